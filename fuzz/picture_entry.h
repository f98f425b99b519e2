// The picture fuzz target's work, shared by the libFuzzer program and by the
// test that replays its findings kept in tests/data/fuzz/picture/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vandrel::fuzz {

// The thumbnail of a picture file, made as the thumbnail lists make it:
// the first byte picks the file's extension among every one the program
// takes for a picture, the rest is the file. "" when it was handled
// soundly; a thumbnail that is not the lists' square, or a picture size of
// nothing, is a finding. Holding more than the pictures' cap ends the
// process at once, naming the input's extension (where AddressSanitizer
// lets the heap be followed).
std::string Picture(const std::uint8_t* data, std::size_t size);

}  // namespace vandrel::fuzz

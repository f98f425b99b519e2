// libFuzzer target: see fuzz/picture_entry.h.
#include <cstdio>
#include <cstdlib>

#include "fuzz/picture_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string finding = vandrel::fuzz::Picture(data, size);
  // A finding is printed and the process aborts, so libFuzzer records this input as a crash.
  if (!finding.empty()) {
    std::fprintf(stderr, "finding: %s\n", finding.c_str());
    std::abort();
  }
  return 0;
}

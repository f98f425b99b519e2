// A second reading of what a rewrite of a pose file keeps, written apart
// from the program's own comparison and as plainly as it can be: the two
// texts are split into lines and blocks, the blocks matched by place, and
// the data lines of each pair of blocks matched as well as they can be (a
// largest matching). The fuzz target holds the program's comparison to it.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace vandrel::fuzz {

struct UnheldLine {
  std::size_t offset;  // where the line starts in the file's text
  bool inShaderTree;   // it stands inside a "shaderTree" block
};

// The data lines of `held` that `written` does not hold, by the rule of
// reader/rewrite_check.h, in the order of `held`; the lines that start at
// an offset in `leftOut` (ascending) are not looked for.
std::vector<UnheldLine> UnheldLines(std::string_view held, std::string_view written,
                                    const std::vector<std::size_t>& leftOut = {});

}  // namespace vandrel::fuzz

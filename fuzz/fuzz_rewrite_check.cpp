// libFuzzer target: see fuzz/entries.h.
#include <cstdio>
#include <cstdlib>

#include "fuzz/entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string finding = vandrel::fuzz::RewriteCheck(data, size);
  // Any non-empty finding is printed before the abort, which libFuzzer counts as a crash of this
  // input.
  if (!finding.empty()) {
    std::fprintf(stderr, "finding: %s\n", finding.c_str());
    std::abort();
  }
  return 0;
}

// Follows what a process holds on its heap, for checks that a step never
// takes more than a bound: through AddressSanitizer's allocator hooks in a
// sanitized build, or through a program's own allocator that reports to it.
// Past the bound, the process names the step on standard error and aborts
// at once (before the memory is used), which the test or the fuzzer sees as
// a failure.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vandrel::test {

// True when this build follows its heap (AddressSanitizer's hooks, or
// allocations reported through HeapAllocated and HeapFreed).
bool HeapWatchAvailable();

// From now on: HeapPeak() is the most held above what is held now, and
// holding more than `limit` above it aborts, naming `step` (copied).
void WatchHeap(std::int64_t limit, const char* step);
// The most held above the start of the watch so far.
std::int64_t HeapPeak();

// For a program's own allocator (a build without AddressSanitizer).
void HeapAllocated(std::size_t bytes);
void HeapFreed(std::size_t bytes);
void OwnAllocatorReports();

}  // namespace vandrel::test

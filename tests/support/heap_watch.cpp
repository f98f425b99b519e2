/*
 * Keeps a running count of heap bytes held, fed by AddressSanitizer's malloc and free hooks in a
 * sanitized build or by a program's own allocator calling HeapAllocated and HeapFreed. Every
 * allocation goes through Added, which raises the peak, measured above the baseline `start`, and
 * aborts once the armed limit is passed. WatchHeap takes the current count as the new baseline,
 * clears the peak and then arms the limit.
 */
#include "support/heap_watch.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define VANDREL_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANDREL_HEAP_HOOKS 1
#endif
#endif

#ifdef VANDREL_HEAP_HOOKS
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                              void (*free_hook)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace vandrel::test {

namespace {

// Plain atomics only: these run inside malloc and free.
std::atomic<std::int64_t> held{0};
std::atomic<std::int64_t> start{0};
std::atomic<std::int64_t> peak{0};
std::atomic<std::int64_t> limit{-1};
std::atomic<bool> ownAllocator{false};
// The step name for the abort message. Byte 511 is never written by the copy in WatchHeap, so the
// text always ends in a zero.
char step[512];

void Say(const char* text) {
  // Writes straight to standard error with no buffering, because this can run inside malloc.
  const ssize_t ignored = ::write(2, text, std::strlen(text));
  (void)ignored;
}

void Added(std::int64_t bytes) {
  const std::int64_t now = held.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  const std::int64_t above = now - start.load(std::memory_order_relaxed);
  std::int64_t most = peak.load(std::memory_order_relaxed);
  // Raises the peak only when it grows, retrying if another thread changed it. For example, a peak
  // of 100 and 150 held above start gives 150.
  while (above > most && !peak.compare_exchange_weak(most, above, std::memory_order_relaxed)) {
  }
  const std::int64_t bound = limit.load(std::memory_order_relaxed);
  if (bound >= 0 && above > bound) {
    Say("heap watch: more than the bound held while ");
    Say(step);
    Say("\n");
    std::abort();
  }
}

#ifdef VANDREL_HEAP_HOOKS
void OnMalloc(const volatile void*, std::size_t size) { Added(std::int64_t(size)); }
void OnFree(const volatile void* p) {
  // The free hook gives no size, so the allocator is asked for the block's size.
  held.fetch_sub(std::int64_t(__sanitizer_get_allocated_size(p)), std::memory_order_relaxed);
}
#endif

}  // namespace

bool HeapWatchAvailable() {
#ifdef VANDREL_HEAP_HOOKS
  return true;
#else
  return ownAllocator.load();
#endif
}

void WatchHeap(std::int64_t bound, const char* what) {
#ifdef VANDREL_HEAP_HOOKS
  // The function-local static installs the hooks once, on the first watch only.
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  (void)installed;
#endif
  // Disarms the limit before the baseline moves, so allocations during the reset are not checked
  // against the old start.
  limit.store(-1);
  std::strncpy(step, what, sizeof step - 1);
  start.store(held.load());
  peak.store(0);
  limit.store(bound);
}

std::int64_t HeapPeak() { return peak.load(); }

void HeapAllocated(std::size_t bytes) { Added(std::int64_t(bytes)); }
void HeapFreed(std::size_t bytes) { held.fetch_sub(std::int64_t(bytes), std::memory_order_relaxed); }
void OwnAllocatorReports() { ownAllocator.store(true); }

}  // namespace vandrel::test

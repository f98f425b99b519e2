// The child process of the hostile-picture tests (tests/maps_qt): makes the
// thumbnails of the picture files it is given through the program's own
// thumbnail calls, under a bound on what it may hold, and says what came of
// each. Holding more than the pictures' cap (and a little for the program
// itself) ends it at once with an abort.
//
//   picture_probe FILE...             each in turn, through LoadThumbNail
//   picture_probe --together FILE...  all at once, a thread each, through
//                                     ReadThumbnail (what the thumbnail
//                                     workers run), however many cores
//
// Prints a line "<n>\t<shown|none>\t<size text>" per file in the order
// given, then "peak\t<bytes>" (the most held above the start, or -1 where
// this build cannot tell).
//
// A build with AddressSanitizer follows its heap through the sanitizer's
// allocator hooks (its shadow memory rules out an address-space limit); a
// build without it runs under an address-space limit (setrlimit) and follows
// its heap through the malloc of its own below.
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "maps/picture_sizes.h"
#include "maps/qt/thumbnails.h"
#include "maps_qt/picture_files.h"
#include "platform/qt/picture_memory.h"
#include "platform/qt/thumbnail_picture.h"
#include "support/heap_watch.h"

#if !defined(__SANITIZE_ADDRESS__) && !(defined(__has_feature) && __has_feature(address_sanitizer))
// Every allocation reported to the heap watch, on top of the C library's own.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

static void* Reported(void* p) {
  if (p) vandrel::test::HeapAllocated(malloc_usable_size(p));
  return p;
}
void* malloc(std::size_t n) { return Reported(__libc_malloc(n)); }
void* calloc(std::size_t n, std::size_t size) { return Reported(__libc_calloc(n, size)); }
void* memalign(std::size_t alignment, std::size_t n) { return Reported(__libc_memalign(alignment, n)); }
void* aligned_alloc(std::size_t alignment, std::size_t n) { return memalign(alignment, n); }
void* valloc(std::size_t n) { return memalign(std::size_t(::getpagesize()), n); }
void* pvalloc(std::size_t n) {
  const std::size_t page = std::size_t(::getpagesize());
  return memalign(page, (n + page - 1) / page * page);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
  void* p = memalign(alignment, n);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void free(void* p) {
  if (p) vandrel::test::HeapFreed(malloc_usable_size(p));
  __libc_free(p);
}
void* realloc(void* p, std::size_t n) {
  const std::size_t old = p ? malloc_usable_size(p) : 0;
  void* moved = __libc_realloc(p, n);
  if (moved || n == 0) vandrel::test::HeapFreed(old);
  return Reported(moved);
}
}

namespace {
// Under an address-space limit of what the process has mapped now, the cap
// and room for the thumbnail workers' stacks and the libraries loaded later.
void LimitAddressSpace() {
  long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  const rlim_t limit =
      rlim_t(pages) * rlim_t(::getpagesize()) + rlim_t(vandrel::kPictureMemoryCap) + (rlim_t(512) << 20);
  const rlimit bound{limit, limit};
  ::setrlimit(RLIMIT_AS, &bound);
}
}  // namespace
#define VANDREL_OWN_MALLOC 1
#endif

int main(int argc, char** argv) {
#ifdef VANDREL_OWN_MALLOC
  ::mallopt(M_ARENA_MAX, 1);  // no address space kept per thread
  vandrel::test::OwnAllocatorReports();
#endif
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  bool together = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--together")
      together = true;
    else
      files.push_back(argv[i]);
  }
  vandrel::ImageList1(0);  // the stock pictures, drawn once
#ifdef VANDREL_OWN_MALLOC
  LimitAddressSpace();
#endif
  const std::int64_t bound = vandrel::kPictureMemoryCap + vandrel::test::kThumbnailProgramRoom;
  std::int64_t peak = 0;
  if (together) {
    std::vector<vandrel::Thumbnail> made(files.size());
    vandrel::test::WatchHeap(bound, "making thumbnails at once");
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < files.size(); ++i)
      threads.emplace_back([&, i] { made[i] = vandrel::ReadThumbnail(files[i]); });
    for (std::thread& t : threads) t.join();
    peak = vandrel::test::HeapPeak();
    for (std::size_t i = 0; i < files.size(); ++i) {
      const QSize size = made[i].size;
      std::printf("%zu\t%s\t%d X %d\n", i, made[i].image.isNull() ? "none" : "shown", size.width(),
                  size.height());
    }
  } else {
    for (std::size_t i = 0; i < files.size(); ++i) {
      vandrel::test::WatchHeap(bound, files[i].c_str());
      const bool shown = vandrel::LoadThumbNail(files[i], 0);
      peak = std::max(peak, vandrel::test::HeapPeak());
      std::printf("%zu\t%s\t%s\n", i, shown ? "shown" : "none", vandrel::PictureSizeOf(files[i]).c_str());
    }
  }
  std::printf("peak\t%lld\n", vandrel::test::HeapWatchAvailable() ? static_cast<long long>(peak) : -1LL);
  return 0;
}

#include "platform/qt/picture_memory.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace vandrel {

namespace {

struct Budget {
  std::mutex lock;
  std::condition_variable changed;
  std::int64_t held = 0;
  std::uint64_t nextTurn = 0;  // the turn the next caller gets
  std::uint64_t serving = 0;   // the turn that may take its share next
};

Budget& TheBudget() {
  static Budget budget;
  return budget;
}

}  // namespace

PictureMemory PictureMemory::Take(std::int64_t bytes) {
  if (bytes <= 0 || bytes > kPictureMemoryCap) return {};
  Budget& b = TheBudget();
  std::unique_lock<std::mutex> lock(b.lock);
  // In turn: a large picture is not kept waiting by small ones asking after it.
  const std::uint64_t turn = b.nextTurn++;
  b.changed.wait(lock, [&] { return b.serving == turn && b.held + bytes <= kPictureMemoryCap; });
  b.held += bytes;
  ++b.serving;
  b.changed.notify_all();
  return PictureMemory(bytes);
}

PictureMemory::PictureMemory(PictureMemory&& other) noexcept : held_(std::exchange(other.held_, 0)) {}

PictureMemory& PictureMemory::operator=(PictureMemory&& other) noexcept {
  if (this != &other) {
    Release();
    held_ = std::exchange(other.held_, 0);
  }
  return *this;
}

PictureMemory::~PictureMemory() { Release(); }

void PictureMemory::Release() {
  if (held_ <= 0) return;
  Budget& b = TheBudget();
  {
    std::lock_guard<std::mutex> lock(b.lock);
    b.held -= held_;
  }
  held_ = 0;
  b.changed.notify_all();
}

}  // namespace vandrel

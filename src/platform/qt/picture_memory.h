// The memory that decoding pictures may take. A picture's decoder works out
// from the file's header what its decoding will hold at most (the pixels it
// makes, at full or at scaled size, and its working buffers) and holds that
// much of one budget shared by every picture being decoded, waiting while
// others hold too much of it: whatever a header claims and however many
// thumbnails are made at once, pictures never take more than the cap
// together. A picture that alone would take more shows no thumbnail.
#pragma once

#include <cstdint>

namespace vandrel {

// Enough for an 8192 x 8192 map decoded at full size in any of its usual
// forms (16 bits a channel with alpha, 512 MB, and its 8-bit copy).
inline constexpr std::int64_t kPictureMemoryCap = std::int64_t(1) << 30;

// A share of the budget, given back when it goes.
class PictureMemory {
 public:
  // Waits until `bytes` fit beside what the pictures being decoded hold
  // (turns are taken in the order asked); an empty share at once when
  // `bytes` alone are more than the cap (or not a size at all).
  static PictureMemory Take(std::int64_t bytes);

  PictureMemory() = default;
  PictureMemory(PictureMemory&& other) noexcept;
  PictureMemory& operator=(PictureMemory&& other) noexcept;
  PictureMemory(const PictureMemory&) = delete;
  PictureMemory& operator=(const PictureMemory&) = delete;
  ~PictureMemory();

  explicit operator bool() const { return held_ > 0; }

 private:
  explicit PictureMemory(std::int64_t held) : held_(held) {}
  void Release();
  std::int64_t held_ = 0;
};

}  // namespace vandrel

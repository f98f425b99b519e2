// A picture file open for reading: its bytes read where a reader asks for
// them, never the whole file at once, and Qt's device on it for Qt's own
// readers. Only regular files open (a named pipe or a device would keep a
// thumbnail waiting for ever), by the bytes of their names.
#pragma once

#include <QFile>
#include <cstdint>
#include <string>
#include <vector>

namespace vandrel {

class PictureFile {
 public:
  // False when `path` is not a regular file or cannot be opened.
  bool Open(const std::string& path);

  std::uint64_t Size() const { return size_; }
  // The `n` bytes at `at` into `out`; false when the file holds fewer.
  bool ReadAt(std::uint64_t at, std::size_t n, char* out) const;
  // Up to `n` bytes from `at` (fewer at the end of the file).
  std::string Bytes(std::uint64_t at, std::size_t n) const;
  // The device for Qt's readers, at the start of the file.
  QFile& Device();

 private:
  QFile file_;
  std::uint64_t size_ = 0;
};

// Bytes of a picture file read one after another from a position, through a
// buffer of its own.
class PictureStream {
 public:
  // The bytes a stream holds of its file at a time (a picture's memory
  // counts them).
  static constexpr std::int64_t kBufferBytes = std::int64_t{64} << 10;

  PictureStream(const PictureFile& file, std::uint64_t at);

  // The next byte, or -1 at the end of the file.
  int Next() {
    if (next_ == buffer_.size() && !Fill()) return -1;
    return static_cast<unsigned char>(buffer_[next_++]);
  }
  // The next `n` bytes into `out`; false when the file holds fewer.
  bool Read(char* out, std::size_t n);
  // Up to `n` next bytes into `out` (fewer at the end of the file): how many.
  std::size_t ReadSome(char* out, std::size_t n);
  // Passes over `n` bytes; false when the file holds fewer.
  bool Skip(std::uint64_t n);
  std::uint64_t Position() const { return start_ + next_; }

 private:
  bool Fill();
  const PictureFile& file_;
  std::uint64_t start_;  // the file position of buffer_[0]
  std::vector<char> buffer_;
  std::size_t next_ = 0;
};

}  // namespace vandrel

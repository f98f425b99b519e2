/*
 * PictureFile opens only regular files and reads bytes at given positions with pread, which leaves
 * the descriptor's offset alone; Device() rewinds Qt's own reads to the start. PictureStream reads
 * forward over it through a buffer of up to kBufferBytes, which Fill refills as next_ reaches the
 * buffer's end. A stream holds a reference to its file, so the file must outlive it.
 */
#include "platform/qt/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vandrel {

namespace {}  // namespace

bool PictureFile::Open(const std::string& path) {
  // Not blocking, so that a pipe does not wait for a writer before it is seen for what it is.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  // fstat checks the descriptor already opened, not the path again; when QFile does not take the
  // descriptor, it is closed here.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      !file_.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return false;
  }
  // The size is fixed at open, so a file that shrinks later shows up as failed reads.
  size_ = static_cast<std::uint64_t>(st.st_size);
  return true;
}

bool PictureFile::ReadAt(std::uint64_t at, std::size_t n, char* out) const {
  // The check is written so that at + n cannot overflow.
  if (at > size_ || n > size_ - at) return false;
  while (n > 0) {
    const ssize_t got = ::pread(file_.handle(), out, n, static_cast<off_t>(at));
    // A read interrupted by a signal is retried.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;  // the file became shorter or cannot be read
    out += got, at += std::uint64_t(got), n -= std::size_t(got);
  }
  return true;
}

std::string PictureFile::Bytes(std::uint64_t at, std::size_t n) const {
  if (at >= size_) return {};
  // The length is clamped to the bytes before the end.
  std::string bytes(std::min<std::uint64_t>(n, size_ - at), '\0');
  if (!ReadAt(at, bytes.size(), bytes.data())) return {};
  return bytes;
}

QFile& PictureFile::Device() {
  // Earlier reads may have moved the device, so each call rewinds it.
  file_.seek(0);
  return file_;
}

PictureStream::PictureStream(const PictureFile& file, std::uint64_t at) : file_(file), start_(at) {}

bool PictureStream::Fill() {
  // Advancing by the old buffer's size moves start_ to the byte after it; after Skip clears the
  // buffer, this adds nothing.
  start_ += buffer_.size();
  next_ = 0;
  buffer_.clear();
  if (start_ >= file_.Size()) return false;
  buffer_.resize(std::min<std::uint64_t>(PictureStream::kBufferBytes, file_.Size() - start_));
  if (file_.ReadAt(start_, buffer_.size(), buffer_.data())) return true;
  buffer_.clear();
  return false;
}

bool PictureStream::Read(char* out, std::size_t n) { return ReadSome(out, n) == n; }

std::size_t PictureStream::ReadSome(char* out, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    // A failed fill ends the copy early, and the shorter count tells the caller.
    if (next_ == buffer_.size() && !Fill()) break;
    const std::size_t part = std::min(n - done, buffer_.size() - next_);
    std::memcpy(out + done, buffer_.data() + next_, part);
    next_ += part, done += part;
  }
  return done;
}

bool PictureStream::Skip(std::uint64_t n) {
  // A skip inside the buffered bytes only moves next_.
  if (n <= buffer_.size() - next_) {
    next_ += std::size_t(n);
    return true;
  }
  const std::uint64_t to = Position() + n;
  if (to > file_.Size()) return false;
  // The buffer is dropped, so the next Fill reads from the new position.
  start_ = to;
  buffer_.clear();
  next_ = 0;
  return true;
}

}  // namespace vandrel

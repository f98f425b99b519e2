/*
 * Reads the composite image of a Photoshop file a row at a time and shrinks it as it goes. The
 * constructor checks the header and the section lengths, and checks that every channel's pixel
 * data lies inside the file. It records where each shown channel's rows start and, for run-length
 * files, where the row-length table starts. Read then walks the rows top to bottom. For each row
 * it reads one row of every shown channel, unpacks it if needed, and hands it to a
 * ShrinkingPicture that averages it into the requested size. BytesFor tells a caller how much
 * memory Read holds, so a share can be taken before reading.
 */
#include "platform/qt/psd_picture.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/qt/picture_formats.h"
#include "platform/qt/shrinking_picture.h"

namespace vandrel {

namespace {

// One PackBits row (Photoshop's run-length code) into `out`; false when the
// row does not give exactly out.size() bytes.
bool UnpackBits(std::string_view row, std::string& out) {
  std::size_t o = 0, i = 0;
  while (i < row.size() && o < out.size()) {
    // Control bytes: n from 0 to 127 copies the next n + 1 bytes, n from -127 to -1 repeats the
    // next byte 1 - n times (-3 gives 4 copies), and -128 is skipped. Input left over once the row
    // is full is ignored.
    const int n = static_cast<signed char>(row[i++]);
    if (n >= 0) {
      const std::size_t count = std::size_t(n) + 1;
      if (i + count > row.size() || o + count > out.size()) return false;
      std::memcpy(out.data() + o, row.data() + i, count);
      i += count, o += count;
    } else if (n != -128) {
      const std::size_t count = std::size_t(1 - n);
      if (i >= row.size() || o + count > out.size()) return false;
      std::memset(out.data() + o, row[i++], count);
      o += count;
    }
  }
  // A code that would run past the input or the row fails at once. Input that ends early leaves o
  // short, and the row fails here.
  return o == out.size();
}

}  // namespace

PsdPicture::PsdPicture(const PictureFile& file) : file_(file) {
  const std::string b = file.Bytes(0, 26);
  // Header fields are big-endian: the signature and version 1, then channels at 12, height at 14,
  // width at 18, bits a sample at 22 and colour mode at 24.
  if (b.size() < 26 || b.substr(0, 4) != "8BPS" || U16BE(b, 4) != 1) return;
  const unsigned channels = U16BE(b, 12), depth = U16BE(b, 22), mode = U16BE(b, 24);
  const std::uint32_t h = U32BE(b, 14), w = U32BE(b, 18);
  if (channels < 1 || channels > 56 || (depth != 8 && depth != 16) || !SanePictureSize(w, h)) return;
  const bool rgb = mode == 3;
  // Only RGB (mode 3) with at least three channels and greyscale (mode 1) are read; any other mode
  // leaves the picture invalid.
  if (!(rgb && channels >= 3) && mode != 1) return;
  // Colour mode data, image resources, layers: each a length and its bytes.
  const std::uint64_t size = file.Size();
  std::uint64_t at = 26;
  for (int section = 0; section < 3; ++section) {
    const std::string length = file.Bytes(at, 4);
    // Each length is checked against what is left after it, so at stays within the file.
    if (length.size() < 4 || U32BE(length, 0) > size - at - 4) return;
    at += 4 + U32BE(length, 0);
  }
  const std::string compression = file.Bytes(at, 2);
  if (compression.size() < 2 || U16BE(compression, 0) > 1) return;
  at += 2;

  // rows counts every channel's rows, hidden channels too, because the data holds them all; only
  // the first used channels are shown.
  const std::uint64_t rowBytes = std::uint64_t(w) * (depth / 8), rows = std::uint64_t(h) * channels;
  const unsigned used = rgb ? (channels >= 4 ? 4 : 3) : 1;
  packed_ = U16BE(compression, 0) == 1;
  if (!packed_) {
    // Raw data stores each channel as one plane after another, rowBytes * h bytes each.
    if (rowBytes * rows > size - at) return;
    for (unsigned c = 0; c < used; ++c) channelStart_[c] = at + c * rowBytes * h;
  } else {
    // Every row's length, each long enough to fill its row (two bytes of
    // PackBits give at most 128) and all of them inside the file.
    if (rows * 2 > size - at) return;
    lengths_ = at;
    // Two bytes for every 128 bytes of row, rounded up: a 300-byte row needs at least 6 bytes.
    const std::uint64_t shortest = 2 * ((rowBytes + 127) / 128);
    PictureStream table(file, at);
    std::uint64_t data = at + rows * 2;
    for (std::uint64_t r = 0; r < rows; ++r) {
      const int high = table.Next(), low = table.Next();
      const std::uint64_t length = std::uint64_t(high << 8 | low);
      // A negative byte means the table ran out. data stays inside the file because each length is
      // at most what is left after it.
      if (high < 0 || low < 0 || length < shortest || length > size - data) return;
      // Rows come channel by channel, so row r with r % h == 0 is the first row of channel r / h.
      if (r % h == 0 && r / h < used) channelStart_[r / h] = data;
      data += length;
    }
  }
  // Fields are set only here, so any failed check above leaves size_ invalid and Valid false.
  depth_ = depth, used_ = used, rowBytes_ = rowBytes;
  size_ = QSize(int(w), int(h));
}

std::int64_t PsdPicture::BytesFor(QSize size) const {
  return ShrinkingPicture::BytesFor(size) + std::int64_t(used_ * rowBytes_) + 65536 +
         (used_ + 1) * PictureStream::kBufferBytes;
}

QImage PsdPicture::Read(QSize size) const {
  if (!Valid()) return {};
  ShrinkingPicture out(size_, size, used_ == 4);
  if (!out.Valid()) return {};
  const std::uint64_t h = std::uint64_t(size_.height());
  std::vector<std::string> rows(used_, std::string(rowBytes_, '\0'));
  // The run-length rows of each channel, one after another.
  std::vector<PictureStream> lengths;
  lengths.reserve(used_);
  std::uint64_t next[4] = {0, 0, 0, 0};
  std::string packed;
  for (unsigned c = 0; packed_ && c < used_; ++c) {
    // Channel c's lengths follow the h two-byte lengths of each earlier channel.
    lengths.emplace_back(file_, lengths_ + 2 * c * h);
    next[c] = channelStart_[c];
  }
  for (std::uint64_t y = 0; y < h; ++y) {
    for (unsigned c = 0; c < used_; ++c) {
      if (!packed_) {
        if (!file_.ReadAt(channelStart_[c] + y * rowBytes_, rowBytes_, rows[c].data())) return {};
        continue;
      }
      const int high = lengths[c].Next(), low = lengths[c].Next();
      packed.resize(std::size_t(high << 8 | low));
      // A failed read, or a row that does not unpack to exactly rowBytes_, gives a null image.
      if (high < 0 || low < 0 || !file_.ReadAt(next[c], packed.size(), packed.data()) ||
          !UnpackBits(packed, rows[c]))
        return {};
      next[c] += packed.size();
    }
    // The high byte of a 16-bit sample comes first.
    const auto channel = [&](unsigned c) { return reinterpret_cast<const unsigned char*>(rows[c].data()); };
    // A grey picture gives channel 0 as red, green and blue. With a step of 2 for 16 bits, only
    // each sample's high byte is read.
    const unsigned grey = used_ == 1 ? 0 : 1;
    out.AddRow({channel(0), channel(grey), channel(2 * grey), used_ == 4 ? channel(3) : nullptr}, depth_ / 8);
  }
  return out.Take();
}

}  // namespace vandrel

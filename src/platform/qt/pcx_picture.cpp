/*
 * Decodes a PCX picture in two steps. The constructor checks the 128-byte header, the trailing
 * 256-colour palette and whether the data can fill every line; on any failure size_ stays empty,
 * so Valid() is false and Read gives a null image. Read decodes from byte 128 through a
 * PictureStream, one line of all planes at a time, expanding run-length codes when packed_. Each
 * line goes to a ShrinkingPicture: indexed lines are first turned into QRgb rows through Colours()
 * and Indexed(), and 8-bit RGB(A) lines are passed as plane pointers.
 */
#include "platform/qt/pcx_picture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/qt/picture_formats.h"
#include "platform/qt/shrinking_picture.h"

namespace vandrel {

PcxPicture::PcxPicture(const PictureFile& file) : file_(file) {
  std::string b = file.Bytes(0, 128);
  // Byte 0 must be 0x0A and byte 2, the encoding, must be 0 (raw) or 1 (run-length).
  if (b.size() < 128 || U8(b, 0) != 0x0A || U8(b, 2) > 1) return;
  const unsigned bits = U8(b, 3), planes = U8(b, 65), bytesPerLine = U16LE(b, 66);
  const int xmin = int(U16LE(b, 4)), ymin = int(U16LE(b, 6)), xmax = int(U16LE(b, 8)),
            ymax = int(U16LE(b, 10));
  if (xmax < xmin || ymax < ymin) return;
  // The bounds are inclusive: xmin 0 and xmax 639 give a width of 640.
  const std::uint64_t w = std::uint64_t(xmax - xmin + 1), h = std::uint64_t(ymax - ymin + 1);
  const bool paletted = bits == 8 && planes == 1;
  const bool truecolour = bits == 8 && (planes == 3 || planes == 4);
  const bool sixteen = (bits == 1 && planes >= 1 && planes <= 4) || ((bits == 2 || bits == 4) && planes == 1);
  // Each plane line must hold its pixels: 640 pixels at 1 bit need at least 80 bytes per line.
  if (!(paletted || truecolour || sixteen) || !SanePictureSize(w, h) ||
      std::uint64_t(bytesPerLine) * 8 < w * bits)
    return;

  // The 256-colour palette follows the pixels, after a byte 12.
  end_ = file.Size();
  if (paletted) {
    // 769 bytes are the marker byte plus 256 RGB triples.
    if (end_ < 128 + 769) return;
    palette_ = file.Bytes(end_ - 769, 769);
    if (palette_.size() != 769 || U8(palette_, 0) != 12) return;
    // Dropping the marker leaves 768 bytes of triples, indexed from 0.
    palette_.erase(0, 1);
    // Moving end_ back stops the run-length decoder before the palette.
    end_ -= 769;
  }
  // The data must be able to give every line: raw bytes one for one, codes
  // at most 63 bytes from every two.
  const std::uint64_t need = std::uint64_t(planes) * bytesPerLine * h, data = end_ - 128;
  packed_ = U8(b, 2) == 1;
  // An odd trailing byte can give only one raw byte, so 5 data bytes allow 2 * 63 + 1 = 127 bytes.
  if (need > (packed_ ? data / 2 * 63 + data % 2 : data)) return;
  // The header is kept for its 16-colour table at bytes 16 to 63.
  header_ = std::move(b);
  bits_ = bits, planes_ = planes, bytesPerLine_ = bytesPerLine;
  size_ = QSize(int(w), int(h));
}

std::int64_t PcxPicture::BytesFor(QSize size) const {
  // This counts one coded line of all planes, one QRgb row of 4 bytes a pixel, and the stream's
  // buffer.
  return ShrinkingPicture::BytesFor(size) + std::int64_t(planes_) * bytesPerLine_ +
         std::int64_t(size_.width()) * 4 + PictureStream::kBufferBytes;
}

// The colours of a picture of indices: the 256 after the pixels, the 16 of
// the header, or black and white.
std::vector<QRgb> PcxPicture::Colours() const {
  std::vector<QRgb> colours(256, qRgb(0, 0, 0));
  // In mono, index 1 is white and every other entry stays black.
  if (bits_ == 1 && planes_ == 1) {
    colours[1] = qRgb(255, 255, 255);
  } else {
    const std::string& table = palette_.empty() ? header_ : palette_;
    // The header's table holds 16 triples from offset 16; palette_ is set only for 8-bit
    // single-plane pictures.
    const std::size_t first = palette_.empty() ? 16 : 0, count = palette_.empty() ? 16 : 256;
    for (std::size_t i = 0; i < count; ++i)
      colours[i] = qRgb(int(U8(table, first + 3 * i)), int(U8(table, first + 3 * i + 1)),
                        int(U8(table, first + 3 * i + 2)));
  }
  return colours;
}

// A line of indices into its colours: a byte each, or each plane giving
// one bit of the index, or one plane its packed bits.
void PcxPicture::Indexed(const unsigned char* line, const QRgb* colours, QRgb* out) const {
  const std::size_t w = std::size_t(size_.width());
  if (bits_ == 8) {
    for (std::size_t x = 0; x < w; ++x) out[x] = colours[line[x]];
    return;
  }
  for (std::size_t x = 0; x < w; ++x) {
    // For 4 bits at x 3, bit is 12: byte 1, shift 8 - 4 - 4 = 0, the low nibble.
    const std::size_t bit = x * bits_;
    unsigned index = 0;
    // Plane p gives bits from p * bits_ upward, so four 1-bit planes make indices 0 to 15.
    for (unsigned p = 0; p < planes_; ++p)
      index |= ((line[p * bytesPerLine_ + bit / 8] >> (8 - bits_ - bit % 8)) & ((1u << bits_) - 1))
               << (p * bits_);
    // The mask keeps the index inside the 256 colours.
    out[x] = colours[index & 255];
  }
}

QImage PcxPicture::Read(QSize size) const {
  if (!Valid()) return {};
  // Only four 8-bit planes carry alpha.
  ShrinkingPicture out(size_, size, planes_ == 4 && bits_ == 8);
  if (!out.Valid()) return {};
  std::string line(std::size_t(planes_) * bytesPerLine_, '\0');
  // Truecolour lines need neither colours nor a row buffer.
  const bool truecolour = bits_ == 8 && planes_ >= 3;
  const std::vector<QRgb> colours = truecolour ? std::vector<QRgb>() : Colours();
  std::vector<QRgb> row(truecolour ? 0 : std::size_t(size_.width()));
  PictureStream data(file_, 128);
  // A run may go on into the next line.
  unsigned run = 0;
  // value and run live outside the line loop so that a run carries over into the next line.
  char value = 0;
  for (int y = 0; y < size_.height(); ++y) {
    if (!packed_) {
      if (!data.Read(line.data(), line.size())) return {};
    } else {
      for (std::size_t o = 0; o < line.size();) {
        if (run == 0) {
          // Stopping at end_ keeps palette bytes from being read as codes.
          if (data.Position() >= end_) return {};
          int c = data.Next();
          if (c < 0) return {};
          run = 1;
          // With the top two bits set, the low six bits are a count and the next byte is the
          // value; a count of 0 writes nothing.
          if ((c & 0xC0) == 0xC0) {
            if (data.Position() >= end_) return {};
            run = unsigned(c & 0x3F);
            c = data.Next();
          }
          if (c < 0) return {};
          value = char(c);
        }
        // A run longer than the rest of the line fills the line, and the remainder stays in run.
        const std::size_t n = std::min<std::size_t>(run, line.size() - o);
        std::memset(line.data() + o, value, n);
        o += n, run -= unsigned(n);
      }
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    if (truecolour) {
      // The planes are passed as red, green, blue and alpha pointers, one byte apart from pixel to
      // pixel.
      out.AddRow({bytes, bytes + bytesPerLine_, bytes + 2 * bytesPerLine_,
                  planes_ == 4 ? bytes + 3 * bytesPerLine_ : nullptr},
                 1);
    } else {
      Indexed(bytes, colours.data(), row.data());
      out.AddRow(row.data());
    }
  }
  return out.Take();
}

}  // namespace vandrel

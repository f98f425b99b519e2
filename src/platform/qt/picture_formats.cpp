/*
 * Judges from headers and codes alone, without decoding pixels, whether a TGA or BMP file's data
 * is all there, and estimates the coefficient memory a JPEG decode needs. Run-length data is
 * walked through a PictureStream, skipping literal bytes, so no more than a buffer of the file is
 * held. BmpComplete says true for a file that is not BMP.
 */
#include "platform/qt/picture_formats.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vandrel {

bool TgaComplete(const PictureFile& file) {
  const std::string b = file.Bytes(0, 18);
  if (b.size() < 18) return false;
  const unsigned idLength = U8(b, 0), mapType = U8(b, 1), type = U8(b, 2);
  const unsigned mapLength = U16LE(b, 5), mapDepth = U8(b, 7), w = U16LE(b, 12), h = U16LE(b, 14),
                 depth = U8(b, 16);
  // Types 1 to 3 are raw, types 9 to 11 run-length; map type 0 means no colour map.
  if (mapType > 1 || !(type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11))
    return false;
  if (!SanePictureSize(w, h) || depth == 0 || depth > 32) return false;
  // Pixels start after the 18-byte header, the ID and the colour map; 256 entries of 24 bits add
  // 768 bytes.
  const std::uint64_t at = 18 + idLength + (mapType ? std::uint64_t(mapLength) * ((mapDepth + 7) / 8) : 0);
  // A depth of 15 or 16 takes 2 bytes a pixel.
  const std::uint64_t pixelBytes = (depth + 7) / 8, pixels = std::uint64_t(w) * h;
  if (at > file.Size()) return false;
  // Raw types need w * h * pixelBytes bytes after the start.
  if (type < 9) return pixels * pixelBytes <= file.Size() - at;
  // Run-length packets: every one there in full, together covering the picture.
  PictureStream data(file, at);
  for (std::uint64_t done = 0; done < pixels;) {
    const int packet = data.Next();
    if (packet < 0) return false;
    // 0x85 is a repeat packet of 6 pixels that gives one pixel value; 0x05 is 6 literal pixels.
    const std::uint64_t count = std::uint64_t(packet & 0x7F) + 1;
    if (!data.Skip(packet & 0x80 ? pixelBytes : count * pixelBytes)) return false;
    // A packet may run past the last pixel, and the loop still ends then.
    done += count;
  }
  return true;
}

bool BmpComplete(const PictureFile& file) {
  const std::string b = file.Bytes(0, 34);
  // A file that is not BMP is left for its own reader to judge.
  if (b.size() < 2 || b.substr(0, 2) != "BM") return true;
  if (b.size() < 26) return false;
  const std::uint32_t offset = U32LE(b, 10), header = U32LE(b, 14);
  std::uint64_t w, h;
  unsigned bits, compression = 0;
  // A 12-byte core header has a 16-bit width, height and bit count.
  if (header == 12) {
    w = U16LE(b, 18), h = U16LE(b, 20), bits = U16LE(b, 24);
  } else {
    if (header < 40 || b.size() < 34) return false;
    w = U32LE(b, 18);
    const auto height = static_cast<std::int32_t>(U32LE(b, 22));
    // A negative height marks top-down rows; only its magnitude counts.
    h = height < 0 ? std::uint64_t(-std::int64_t(height)) : std::uint64_t(height);
    bits = U16LE(b, 28), compression = U32LE(b, 30);
    if (w > 0x7FFFFFFF) return false;
  }
  if (!SanePictureSize(w, h) || offset < 14 + std::uint64_t(header) || offset >= file.Size()) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  if (compression == 0 || compression == 3 || compression == 6)
    return ((w * bits + 31) / 32) * 4 * h <= file.Size() - offset;
  if (compression != 1 && compression != 2) return true;  // JPEG or PNG inside: their reader judges
  // Run-length codes: they must reach the picture's last row (ending a row,
  // or moving down, passes to the next) and then the end-of-picture mark.
  // Codes that end at once describe no picture at all, however large its
  // header says it is.
  PictureStream codes(file, offset);
  std::uint64_t row = 0;
  for (;;) {
    // Codes come in pairs of bytes; a non-zero count is a run with no further bytes.
    const int count = codes.Next(), code = codes.Next();
    if (count < 0 || code < 0) return false;
    if (count != 0) continue;
    if (code == 0) {
      ++row;
    } else if (code == 1) {
      // The end mark counts only once the codes have reached the last row.
      return row + 1 >= h;
    } else if (code == 2) {
      const int right = codes.Next(), down = codes.Next();
      if (right < 0 || down < 0) return false;
      row += unsigned(down);
    } else {
      // Literal bytes: one a pixel in RLE8, two pixels a byte in RLE4, padded to even; RLE4 code 5
      // gives 3 + 1 = 4 bytes.
      const std::uint64_t bytes = compression == 1 ? unsigned(code) : (unsigned(code) + 1) / 2;
      if (!codes.Skip(bytes + (bytes & 1))) return false;
    }
  }
}

std::int64_t JpegCoefficientBytes(const PictureFile& file) {
  PictureStream s(file, 0);
  // The file must start with the start-of-image marker.
  if (s.Next() != 0xFF || s.Next() != 0xD8) return -1;
  struct Component {
    int h, v;
  };
  std::vector<Component> components;
  std::int64_t width = 0, height = 0;
  bool progressive = false;
  for (;;) {
    // A marker: bytes before it are passed over, as the decoder does.
    int marker = s.Next();
    while (marker >= 0 && marker != 0xFF) marker = s.Next();
    while (marker == 0xFF) marker = s.Next();
    // An end of image before any scan, or the end of the file, gives -1.
    if (marker < 0 || marker == 0xD9) return -1;
    // These markers have no length field.
    if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    const int high = s.Next(), low = s.Next();
    // The length counts its own two bytes.
    if (high < 0 || low < 0 || (high << 8 | low) < 2) return -1;
    std::string segment(std::size_t((high << 8 | low) - 2), '\0');
    if (!s.Read(segment.data(), segment.size())) return -1;
    // The frame markers are C0 to CF, except C4, C8 and CC.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (segment.size() < 6) return -1;
      // The frame segment holds the precision at 0, height at 1, width at 3 and count at 5, then 3
      // bytes for each component, its sampling byte in the middle.
      height = U16BE(segment, 1), width = U16BE(segment, 3);
      const unsigned count = U8(segment, 5);
      if (segment.size() < 6 + 3 * std::size_t(count)) return -1;
      components.clear();
      for (unsigned c = 0; c < count; ++c) {
        const unsigned sampling = U8(segment, 6 + 3 * c + 1);
        components.push_back({std::max(1, int(sampling >> 4)), std::max(1, int(sampling & 15))});
      }
      // Progressive and lossless frames are decoded scan after scan.
      progressive = (marker & 3) >= 2;
    } else if (marker == 0xDA) {
      if (components.empty() || segment.empty()) return -1;
      // A sequential first scan holding every component needs no whole-picture coefficient store:
      // 0.
      if (!progressive && U8(segment, 0) >= components.size()) return 0;
      int hMax = 1, vMax = 1;
      for (const Component& c : components) hMax = std::max(hMax, c.h), vMax = std::max(vMax, c.v);
      std::int64_t bytes = 0;
      for (const Component& c : components) {
        // Blocks across for one component: width 100, h 2, hMax 2 gives (200 + 15) / 16 = 13, plus
        // 2 for margin = 15.
        const std::int64_t across = (width * c.h + hMax * 8 - 1) / (hMax * 8) + c.h,
                           down = (height * c.v + vMax * 8 - 1) / (vMax * 8) + c.v;
        bytes += across * down * 128;  // 64 coefficients of 2 bytes a block
      }
      return bytes;
    }
  }
}

}  // namespace vandrel

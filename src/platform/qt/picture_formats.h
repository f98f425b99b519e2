// What the headers of the pictures that Qt and stb_image decode for us say,
// read before any pixel is: whether a BMP or TGA file holds all the pixel
// data its header promises (a cut-off or damaged file would show black where
// its data is missing, and a header may claim a picture far larger than the
// file), and how much a JPEG file's decoding holds. Also the numbers in
// pictures' headers.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/qt/picture_file.h"

namespace vandrel {

// The largest picture read at all: beyond it a "picture" is a damaged header.
inline constexpr std::uint64_t kMaxPicturePixels = std::uint64_t(1) << 28;
inline bool SanePictureSize(std::uint64_t w, std::uint64_t h) {
  return w > 0 && h > 0 && w * h <= kMaxPicturePixels;
}

inline unsigned U8(std::string_view b, std::size_t at) { return static_cast<unsigned char>(b[at]); }
inline unsigned U16LE(std::string_view b, std::size_t at) { return U8(b, at) | (U8(b, at + 1) << 8); }
inline unsigned U16BE(std::string_view b, std::size_t at) { return (U8(b, at) << 8) | U8(b, at + 1); }
inline std::uint32_t U32LE(std::string_view b, std::size_t at) {
  return U16LE(b, at) | (std::uint32_t(U16LE(b, at + 2)) << 16);
}
inline std::uint32_t U32BE(std::string_view b, std::size_t at) {
  return (std::uint32_t(U16BE(b, at)) << 16) | U16BE(b, at + 2);
}

// True when a TGA file's header is sound and its pixel data (raw or
// run-length coded) is all there.
bool TgaComplete(const PictureFile& file);

// True for a file that does not start as a BMP, and for a BMP whose header
// is sound and whose pixel data is all there: raw rows, or run-length codes
// that reach the picture's last row and its end mark.
bool BmpComplete(const PictureFile& file);

// What the decoder of a JPEG file holds besides its rows: the coefficients
// of the whole picture when its scans come one after another (progressive,
// or a component at a time), else 0; -1 when the file is no JPEG or its
// header is damaged.
std::int64_t JpegCoefficientBytes(const PictureFile& file);

}  // namespace vandrel

// Reading picture files for thumbnails: QImageReader for what Qt reads
// (JPEG, PNG, BMP, GIF, TIFF, ...; chosen by the file's content, else by its
// extension, ".bum" bump maps as BMP), stb_image for TGA (with RLE or
// without footer), and readers of our own for PSD and PCX. Files are opened
// by the bytes of their names, only regular files, and a damaged or cut-off
// BMP, TGA, PSD or PCX gives no picture rather than one with black where its
// data is missing. Pictures may be very large (8192 x 8192 TIFF): what a
// picture's decoding would hold is worked out from its header first and
// held from the budget all decoding shares (picture_memory.h); a picture
// that would take more than the cap gives no picture. JPEG and 8-bit PNG
// decode scaled, our own readers shrink the picture row by row as they read
// it, and the rest are decoded at full size and scaled afterwards (the
// kinds whose scaled read Qt gets wrong, such as indexed, 16-bit with alpha
// and grey-alpha PNG, among them).
#pragma once

#include <QImage>
#include <QSize>
#include <functional>
#include <string>

namespace vandrel {

struct DecodedPicture {
  QImage image;  // the picture, possibly already scaled down towards the asked size; null = unreadable
  QSize size;    // the picture's own size in pixels
};

// The size to decode a picture of the given own size at; invalid = full size.
using ScaledSizeFor = std::function<QSize(QSize own)>;

// Decodes `path`, at the size `scaledSizeFor` gives when it gives one (a
// size smaller than the picture's own). Safe to call from several threads.
DecodedPicture DecodePicture(const std::string& path, const ScaledSizeFor& scaledSizeFor = {});

}  // namespace vandrel

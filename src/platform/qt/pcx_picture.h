// A PCX picture (1, 2, 4 or 8 bits, one to four planes: mono, 16 colours,
// 256 colours, RGB and RGBA; raw or run-length coded), read a line at a time
// from the file and made smaller as it is read. Debian has no PCX reader for
// Qt 6.
#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/qt/picture_file.h"

namespace vandrel {

class PcxPicture {
 public:
  // Reads the header (and the 256-colour palette) and checks that the data
  // can hold every line: raw, or run-length codes of which every two bytes
  // give at most 63. Nothing of the picture's size is allocated.
  explicit PcxPicture(const PictureFile& file);

  bool Valid() const { return size_.isValid() && !size_.isEmpty(); }
  QSize Size() const { return size_; }
  // What reading it into a picture of `size` holds.
  std::int64_t BytesFor(QSize size) const;
  // The picture made into `size` (no larger than its own); null when it is
  // cut off.
  QImage Read(QSize size) const;

 private:
  std::vector<QRgb> Colours() const;
  void Indexed(const unsigned char* line, const QRgb* colours, QRgb* out) const;

  const PictureFile& file_;
  QSize size_;
  std::string header_;   // the 128 bytes, with the 16 colours
  std::string palette_;  // the 256 colours after the pixels, when there are
  unsigned bits_ = 0, planes_ = 0, bytesPerLine_ = 0;
  bool packed_ = false;
  std::uint64_t end_ = 0;  // where the pixel data ends
};

}  // namespace vandrel

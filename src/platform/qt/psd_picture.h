// The composite image of a Photoshop file (RGB or greyscale, 8 or 16 bits a
// channel, raw or run-length coded, the fourth RGB channel as alpha), read a
// row at a time from the file and made smaller as it is read.
#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>

#include "platform/qt/picture_file.h"

namespace vandrel {

class PsdPicture {
 public:
  // Reads the header and checks that the pixel data is all there: the raw
  // rows, or run-length rows each long enough to fill its row. Nothing of
  // the picture's size is allocated.
  explicit PsdPicture(const PictureFile& file);

  bool Valid() const { return size_.isValid() && !size_.isEmpty(); }
  QSize Size() const { return size_; }
  // What reading it into a picture of `size` holds.
  std::int64_t BytesFor(QSize size) const;
  // The picture made into `size` (no larger than its own); null when its
  // data proves damaged.
  QImage Read(QSize size) const;

 private:
  const PictureFile& file_;
  QSize size_;
  unsigned depth_ = 8;  // bits a sample
  unsigned used_ = 0;   // channels shown: 1 grey, 3 RGB, 4 RGB and alpha
  bool packed_ = false;
  std::uint64_t rowBytes_ = 0;
  std::uint64_t lengths_ = 0;                     // where the run-length rows' lengths start
  std::uint64_t channelStart_[4] = {0, 0, 0, 0};  // where each shown channel's rows start
};

}  // namespace vandrel

// A picture made smaller row by row while its rows are decoded, so that our
// own readers never hold a picture at full size: each pixel of the result is
// the average of the picture's pixels that fall into it, weighted by their
// alpha (the transparent parts of a map do not bleed into its thumbnail).
#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <vector>

namespace vandrel {

class ShrinkingPicture {
 public:
  // A picture of `own` pixels made into `size` (no larger than `own` either
  // way); `alpha` when its pixels may be less than opaque.
  ShrinkingPicture(QSize own, QSize size, bool alpha);

  // The memory it holds, for the picture's share of the budget.
  static std::int64_t BytesFor(QSize size);

  // False when the result could not be allocated.
  bool Valid() const { return !image_.isNull(); }
  // The picture's next row, top to bottom: own.width() pixels, each channel
  // one byte every `step` bytes from its pointer, not premultiplied; alpha
  // is given exactly when the picture was made with `alpha`.
  struct Channels {
    const unsigned char* red;
    const unsigned char* green;
    const unsigned char* blue;
    const unsigned char* alpha;
  };
  void AddRow(const Channels& row, std::size_t step);
  // The same for a row of ARGB pixels.
  void AddRow(const QRgb* row);
  // The smaller picture (premultiplied when `alpha`); null until every row
  // is in.
  QImage Take();

 private:
  void FlushRow();

  QSize own_;
  bool alpha_;
  QImage image_;
  std::vector<std::int64_t> columnStart_;  // where each column of the result starts in a row
  std::vector<std::uint64_t> sums_;        // four channels a column, for the result's row being made
  int row_ = 0;                            // rows added
  int rowsInSum_ = 0;
  int resultRow_ = 0;
};

}  // namespace vandrel

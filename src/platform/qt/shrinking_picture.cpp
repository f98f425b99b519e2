/*
 * Averages a picture down to a smaller size as its rows arrive. The constructor splits each row
 * into the result's columns. AddRow adds every incoming pixel into sums kept for each column.
 * FlushRow turns those sums into one result row when the incoming rows move on to the next result
 * row, and again after the last row. Take hands over the result only once every source row has
 * been added.
 */
#include "platform/qt/shrinking_picture.h"

#include <algorithm>
#include <utility>

namespace vandrel {

ShrinkingPicture::ShrinkingPicture(QSize own, QSize size, bool alpha)
    : own_(own),
      alpha_(alpha),
      image_(size, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32),
      columnStart_(std::size_t(std::max(0, size.width())) + 1),
      sums_(std::size_t(std::max(0, size.width())) * 4) {
  const std::int64_t w = own.width(), n = size.width();
  // columnStart_[c] is c * w / n rounded up. For 10 pixels into 3 columns it holds 0, 4, 7 and 10,
  // so the columns take 4, 3 and 3 pixels.
  for (std::int64_t c = 0; c <= n && n > 0; ++c) columnStart_[std::size_t(c)] = (c * w + n - 1) / n;
}

std::int64_t ShrinkingPicture::BytesFor(QSize size) {
  const std::int64_t w = size.width(), h = size.height();
  // Four bytes a result pixel, and for each column four 8-byte sums and an 8-byte start.
  return w * h * 4 + w * (4 * 8 + 8) + 1024;
}

void ShrinkingPicture::AddRow(const QRgb* row) {
  // QRgb is 0xAARRGGBB: blue comes first in memory on little-endian machines.
  static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
  const auto* bytes = reinterpret_cast<const unsigned char*>(row);
  AddRow(Channels{bytes + 2, bytes + 1, bytes, alpha_ ? bytes + 3 : nullptr}, 4);
}

void ShrinkingPicture::AddRow(const Channels& row, std::size_t step) {
  if (!Valid() || row_ >= own_.height()) return;
  // Every row of the result takes the picture's rows that fall into it.
  const int resultRow = int(std::int64_t(row_) * image_.height() / own_.height());
  if (resultRow != resultRow_ && rowsInSum_ > 0) FlushRow();
  resultRow_ = resultRow;
  // Plain pointers and sums: this runs for every pixel of every large map.
  const unsigned char *r = row.red, *g = row.green, *b = row.blue, *a = row.alpha;
  const std::int64_t* start = columnStart_.data();
  std::uint64_t* sum = sums_.data();
  const std::size_t columns = columnStart_.size() - 1;
  for (std::size_t c = 0; c < columns; ++c, sum += 4) {
    std::uint64_t sr = 0, sg = 0, sb = 0, sa = 0;
    const std::size_t end = std::size_t(start[c + 1]) * step;
    if (a) {
      for (std::size_t i = std::size_t(start[c]) * step; i < end; i += step) {
        const unsigned alpha = a[i];
        // Channels are summed times their alpha, so transparent pixels add nothing; alpha is
        // summed on its own.
        sr += r[i] * alpha, sg += g[i] * alpha, sb += b[i] * alpha, sa += alpha;
      }
    } else {
      for (std::size_t i = std::size_t(start[c]) * step; i < end; i += step)
        sr += r[i], sg += g[i], sb += b[i];
    }
    sum[0] += sr, sum[1] += sg, sum[2] += sb, sum[3] += sa;
  }
  ++rowsInSum_;
  // No later row comes to trigger the last result row's flush, so it is flushed here.
  if (++row_ == own_.height()) FlushRow();
}

void ShrinkingPicture::FlushRow() {
  auto* out = reinterpret_cast<QRgb*>(image_.scanLine(resultRow_));
  const std::uint64_t* sum = sums_.data();
  for (std::size_t c = 0; c + 1 < columnStart_.size(); ++c, sum += 4) {
    // n counts the source pixels summed into this result pixel.
    const std::uint64_t n = std::uint64_t(columnStart_[c + 1] - columnStart_[c]) * std::uint64_t(rowsInSum_);
    if (alpha_) {
      // The channels were summed times their alpha: their average over 255 is premultiplied.
      const int a = int((sum[3] + n / 2) / n);
      // Dividing by 255 n gives a premultiplied value, capped at a so that rounding cannot exceed
      // alpha. An opaque red pixel beside a clear one gives a = 128, and red = (65025 + 255) / 510
      // = 128.
      const auto channel = [&](std::uint64_t s) { return std::min(a, int((s + 255 * n / 2) / (255 * n))); };
      out[c] = qRgba(channel(sum[0]), channel(sum[1]), channel(sum[2]), a);
    } else {
      out[c] = qRgb(int((sum[0] + n / 2) / n), int((sum[1] + n / 2) / n), int((sum[2] + n / 2) / n));
    }
  }
  std::fill(sums_.begin(), sums_.end(), 0);
  rowsInSum_ = 0;
}

QImage ShrinkingPicture::Take() {
  // Until the last row is in, the image is only partly written.
  if (row_ < own_.height()) return {};
  return std::move(image_);
}

}  // namespace vandrel

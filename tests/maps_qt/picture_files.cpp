/*
 * Builds picture files in memory for tests, each function returning a whole file as a byte string,
 * filled with kRed or with a given QImage's pixels. Saved goes through Qt's writers into a
 * QBuffer. The other functions assemble headers and pixel data byte by byte, with Put16 writing
 * little-endian TGA and GIF fields and Put32BE writing big-endian PNG and Photoshop fields. Planes
 * splits a QImage into one byte per pixel per channel, and both PsdOf(QImage) and PcxOf use it. No
 * state is kept between calls.
 */
#include "maps_qt/picture_files.h"

#include <QBuffer>
#include <QImageWriter>
#include <algorithm>
#include <cstdint>

namespace vandrel::test {

namespace {
// The size is passed explicitly, so zero bytes inside the data are kept.
std::string Bytes(const QByteArray& a) { return std::string(a.constData(), std::size_t(a.size())); }

// Low byte first: Put16(s, 40) appends 0x28 then 0x00.
void Put16(std::string& s, int v) { s += char(v & 0xFF), s += char((v >> 8) & 0xFF); }
// High byte first: 20 appends 00 00 00 14.
void Put32BE(std::string& s, int v) {
  for (int shift : {24, 16, 8, 0}) s += char((v >> shift) & 0xFF);
}

}  // namespace

std::string Saved(int w, int h, const char* format, bool progressive) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(kRed);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (QByteArray(format) == "tiff") writer.setCompression(1);  // LZW keeps big test pictures small
  writer.setProgressiveScanWrite(progressive);
  // An empty string tells the caller that the writer failed.
  return writer.write(image) ? Bytes(bytes) : std::string();
}

std::string Tga(int w, int h, bool rle, bool footer) {
  // Image type 10 is run-length truecolour and 2 is raw; the other header bytes stay zero.
  std::string s{0, 0, char(rle ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Put16(s, w), Put16(s, h);
  // 24 bits a pixel; descriptor 0x20 puts the top row first.
  s += char(24), s += char(0x20);
  const std::string bgr{char(qBlue(kRed)), char(qGreen(kRed)), char(qRed(kRed))};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w;) {
      // A run packet holds at most 128 pixels, so a 300-wide row becomes 128, 128 and 44. The
      // count byte is 0x80 | (run - 1). Raw data writes one pixel a step.
      const int run = rle ? std::min(128, w - x) : 1;
      if (rle) s += char(0x80 | (run - 1));
      s += bgr;
      x += run;
    }
  }
  if (footer) s += std::string(8, '\0') + "TRUEVISION-XFILE." + '\0';
  return s;
}

std::string Gif(int w, int h) {
  std::string s = "GIF89a";
  Put16(s, w), Put16(s, h);
  // Flag 0x80 with size field 0 gives a two-entry colour table, red then black, with background
  // index and aspect ratio 0.
  s += std::string{char(0x80), 0, 0, char(qRed(kRed)), char(qGreen(kRed)), char(qBlue(kRed)), 0, 0, 0};
  // The image descriptor covers the whole picture with no local table. The LZW minimum code size
  // of 2 makes clear code 4 and end code 5, with codes 3 bits wide.
  s += char(0x2C), Put16(s, 0), Put16(s, 0), Put16(s, w), Put16(s, h), s += char(0), s += char(2);
  std::string data;
  unsigned bits = 0, count = 0;
  // Packs the 3-bit codes into bytes, low bits first, flushing whole bytes as they fill.
  const auto code = [&](unsigned c) {
    bits |= c << count, count += 3;
    while (count >= 8) data += char(bits & 0xFF), bits >>= 8, count -= 8;
  };
  // Each step codes two red pixels (index 0) after a clear, so the table is reset before it can
  // grow to 4-bit codes.
  for (int i = 0; i < w * h; i += 2) code(4), code(0), code(0);
  code(5);
  if (count) data += char(bits & 0xFF);
  // The data goes in sub-blocks of at most 255 bytes, each led by its length. A zero block and the
  // ';' trailer end the file.
  for (std::size_t i = 0; i < data.size(); i += 255) {
    const std::string block = data.substr(i, 255);
    s += char(block.size()) + block;
  }
  return s + char(0) + ';';
}

std::string Png(int w, int h, int depth, int colourType,
                const std::function<std::vector<int>(int, int)>& samples, const std::string& palette,
                const std::string& transparency) {
  // Bitwise CRC-32 with the reflected polynomial. 0u - (c & 1u) is all ones only when the low bit
  // is set.
  const auto crc = [](const std::string& bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
      c ^= b;
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
  };
  std::string png = "\x89PNG\r\n\x1a\n";
  // Length counts the data only, while the CRC covers the type and the data.
  const auto chunk = [&](const char* type, const std::string& data) {
    Put32BE(png, int(data.size()));
    const std::string body = type + data;
    png += body;
    Put32BE(png, int(crc(body)));
  };
  std::string header;
  Put32BE(header, w), Put32BE(header, h);
  // Compression, filter and interlace methods are all 0.
  header += {char(depth), char(colourType), 0, 0, 0};
  chunk("IHDR", header);
  if (!palette.empty()) chunk("PLTE", palette);
  if (!transparency.empty()) chunk("tRNS", transparency);
  std::string rows;
  for (int y = 0; y < h; ++y) {
    // Filter byte 0 (none) starts every row.
    rows += '\0';
    unsigned bits = 0, count = 0;
    for (int x = 0; x < w; ++x) {
      for (int v : samples(x, y)) {
        // Sixteen-bit samples are big-endian. Samples under 8 bits pack high bits first: four
        // 2-bit samples fill one byte. count stays 0 at depths 8 and 16.
        if (depth == 16)
          rows += char(v >> 8), rows += char(v & 0xFF);
        else if (depth == 8)
          rows += char(v);
        else
          bits = (bits << depth) | unsigned(v), count += unsigned(depth);
        if (count == 8) rows += char(bits), bits = 0, count = 0;
      }
    }
    // A partial last byte is left-aligned: three 2-bit samples (6 bits) shift left by 2.
    if (count) rows += char(bits << (8 - count));
  }
  const QByteArray packed = qCompress(QByteArray(rows.data(), qsizetype(rows.size())));
  chunk("IDAT", std::string(packed.constData() + 4, std::size_t(packed.size() - 4)));
  chunk("IEND", "");
  return png;
}

std::string PsdOf(int w, int h, int depth, bool rle, bool grey) {
  std::string s = "8BPS";
  const int channels = grey ? 1 : 3;
  // Version 1, six reserved bytes, then the channel count.
  s += std::string{0, 1} + std::string(6, '\0') + std::string{0, char(channels)};
  Put32BE(s, h), Put32BE(s, w);
  // Colour mode 1 is grey and 3 is RGB. Three empty 4-byte section lengths follow, then
  // compression 1 for PackBits or 0 for raw.
  s += std::string{0, char(depth), 0, char(grey ? 1 : 3)} + std::string(12, '\0') +
       std::string{0, char(rle ? 1 : 0)};
  const int values[3] = {qRed(kRed), qGreen(kRed), qBlue(kRed)};
  std::string counts, data;
  for (int c = 0; c < channels; ++c) {
    std::string row;
    for (int x = 0; x < w; ++x) {
      row += char(grey ? qGray(kRed) : values[c]);
      if (depth == 16) row += char(0x5A);
    }
    for (int y = 0; y < h; ++y) {
      std::string packed;
      // n counts bytes. At 8 bits a header of 1 - n repeats one byte (40 wide: 0xD9 then the
      // byte). At 16 bits n - 1 heads n literal bytes.
      for (std::size_t i = 0; rle && i < row.size(); i += 128) {
        const std::size_t n = std::min<std::size_t>(128, row.size() - i);
        if (depth == 8)
          packed += char(1 - int(n)), packed += row[i];
        else
          packed += char(n - 1), packed += row.substr(i, n);
      }
      data += rle ? packed : row;
      // Each row's packed length is big-endian; it is only emitted when rle is set.
      counts += char(packed.size() >> 8), counts += char(packed.size() & 0xFF);
    }
  }
  return s + (rle ? counts : "") + data;
}

std::string Pcx(int w, int h, int bits, int planes) {
  std::string s(128, '\0');
  // Manufacturer 0x0A, version 5 and encoding 1 (run-length). The minimum corner stays 0, so the
  // maximum is w - 1 by h - 1.
  s[0] = 0x0A, s[1] = 5, s[2] = 1, s[3] = char(bits);
  s[8] = char((w - 1) & 0xFF), s[9] = char((w - 1) >> 8), s[10] = char((h - 1) & 0xFF),
  s[11] = char((h - 1) >> 8);
  // Index 5 is red. Bytes a line round up to even: 40 pixels at 1 bit give (40 + 15) / 16 * 2 = 6.
  const int red = 5, bpl = ((w * bits + 15) / 16) * 2;
  for (int i = 0; i < 3; ++i)
    s[std::size_t(16 + 3 * red + i)] = char(i == 0 ? qRed(kRed) : i == 1 ? qGreen(kRed) : qBlue(kRed));
  s[65] = char(planes), s[66] = char(bpl & 0xFF), s[67] = char(bpl >> 8), s[68] = 1;
  const auto rle = [&](const std::string& line) {
    for (std::size_t i = 0; i < line.size();) {
      std::size_t n = 1;
      while (i + n < line.size() && n < 63 && line[i + n] == line[i]) ++n;
      // A single byte with both top bits set also needs a count byte, or a reader would take it as
      // one.
      if (n > 1 || (static_cast<unsigned char>(line[i]) & 0xC0) == 0xC0) s += char(0xC0 | n);
      s += line[i];
      i += n;
    }
  };
  for (int y = 0; y < h; ++y) {
    for (int p = 0; p < planes; ++p) {
      int value = 0xFF;  // mono: white; 16 colours: bit p of index 5
      if (bits == 8)
        value = planes == 1 ? red : p == 0 ? qRed(kRed) : p == 1 ? qGreen(kRed) : qBlue(kRed);
      else if (planes == 4)
        value = (red >> p) & 1 ? 0xFF : 0;
      rle(std::string(std::size_t(bpl), char(value)));
    }
  }
  if (bits == 8 && planes == 1) {
    std::string palette(768, '\0');
    palette[3 * red] = char(qRed(kRed)), palette[3 * red + 1] = char(qGreen(kRed)),
                palette[3 * red + 2] = char(qBlue(kRed));
    // Marker 12 and a 768-byte palette follow the pixels; only entry 5 is red.
    s += char(12) + palette;
  }
  return s;
}

std::string BmpRle8(int w, int h, bool codes) {
  std::string s = "BM";
  const auto put32 = [&s](std::uint32_t v) {
    for (int shift : {0, 8, 16, 24}) s += char((v >> shift) & 0xFF);
  };
  std::string data;
  for (int y = 0; codes && y < h; ++y) {
    // Encoded runs of up to 255 pixels of index 1.
    for (int x = 0; x < w; x += 255) data += char(std::min(255, w - x)), data += char(1);
    data += std::string{0, 0};  // end of the row
  }
  data += std::string{0, 1};  // end of the picture
  // File size, reserved, and pixel data after the 14-byte file header, 40-byte info header and
  // 1024-byte palette.
  put32(std::uint32_t(14 + 40 + 1024 + data.size())), put32(0), put32(14 + 40 + 1024);
  put32(40), put32(std::uint32_t(w)), put32(std::uint32_t(h)), s += std::string{1, 0, 8, 0};
  // Compression 1 is RLE8; 256 colours are used.
  put32(1), put32(std::uint32_t(data.size())), put32(2835), put32(2835), put32(256), put32(0);
  std::string palette(1024, '\0');
  // Entry 1, stored blue-green-red, is red; entry 0 stays black.
  palette[4] = char(qBlue(kRed)), palette[5] = char(qGreen(kRed)), palette[6] = char(qRed(kRed));
  return s + palette + data;
}

namespace {
// The picture's channels, a plane each: red, green, blue, alpha.
std::string Planes(const QImage& picture, int plane) {
  std::string bytes;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb p = picture.pixel(x, y);
      bytes += char(plane == 0 ? qRed(p) : plane == 1 ? qGreen(p) : plane == 2 ? qBlue(p) : qAlpha(p));
    }
  return bytes;
}
}  // namespace

std::string PsdOf(const QImage& picture) {
  // Four channels: red, green and blue planes, then alpha as the extra one.
  std::string s = "8BPS" + std::string{0, 1} + std::string(6, '\0') + std::string{0, 4};
  Put32BE(s, picture.height()), Put32BE(s, picture.width());
  s += std::string{0, 8, 0, 3} + std::string(12, '\0') + std::string{0, 0};
  for (int plane = 0; plane < 4; ++plane) s += Planes(picture, plane);
  return s;
}

std::string TgaOf(const QImage& picture) {
  std::string s{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Put16(s, picture.width()), Put16(s, picture.height());
  s += char(32), s += char(0x28);  // top row first, 8 bits of alpha
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb p = picture.pixel(x, y);
      s += {char(qBlue(p)), char(qGreen(p)), char(qRed(p)), char(qAlpha(p))};
    }
  return s;
}

std::string PcxOf(const QImage& picture) {
  std::string s(128, '\0');
  // Encoding 0 leaves the scanlines raw, and bytes a line equal the width with no rounding.
  s[0] = 0x0A, s[1] = 5, s[2] = 0, s[3] = 8;
  s[8] = char((picture.width() - 1) & 0xFF), s[9] = char((picture.width() - 1) >> 8);
  s[10] = char((picture.height() - 1) & 0xFF), s[11] = char((picture.height() - 1) >> 8);
  s[65] = 4, s[66] = char(picture.width() & 0xFF), s[67] = char(picture.width() >> 8);
  std::string planes[4];
  for (int plane = 0; plane < 4; ++plane) planes[plane] = Planes(picture, plane);
  // Each row holds its red, green, blue and alpha lines in turn.
  for (int y = 0; y < picture.height(); ++y)
    for (const std::string& plane : planes)
      s += plane.substr(std::size_t(y * picture.width()), std::size_t(picture.width()));
  return s;
}

}  // namespace vandrel::test

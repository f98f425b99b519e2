#include "platform/qt/picture_decoder.h"

#include <stb_image.h>

#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "common/text.h"
#include "platform/qt/pcx_picture.h"
#include "platform/qt/picture_file.h"
#include "platform/qt/picture_formats.h"
#include "platform/qt/picture_memory.h"
#include "platform/qt/psd_picture.h"
#include "platform/qt/shrinking_picture.h"

namespace vandrel {

namespace {

// Qt's readers refuse to allocate a picture larger than the cap.
void LimitQtAllocations() {
  static std::once_flag once;
  std::call_once(once, [] { QImageReader::setAllocationLimit(int(kPictureMemoryCap >> 20)); });
}

QSize ScaledSize(QSize own, const ScaledSizeFor& scaledSizeFor) {
  if (!scaledSizeFor || !own.isValid() || own.isEmpty()) return {};
  const QSize scaled = scaledSizeFor(own);
  if (!scaled.isValid() || scaled.isEmpty() || scaled.width() > own.width() ||
      scaled.height() > own.height() || scaled == own)
    return {};
  return scaled;
}

std::int64_t Pixels(QSize size) { return std::int64_t(size.width()) * size.height(); }

// A PNG file's colour type (4 = grey with alpha) and whether it is
// interlaced, from its header; -1 for any other file.
struct PngHeader {
  int colourType = -1;
  bool interlaced = false;
};
PngHeader PngHeaderOf(const std::string& head) {
  if (head.size() < 29 || head.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || head.compare(12, 4, "IHDR") != 0)
    return {};
  return {int(U8(head, 25)), U8(head, 28) != 0};
}

// Whether Qt's scaled read (and QImage::scaled) gives the picture's true
// thumbnail. It does not for indexed pictures (1-, 2-, 4- and 8-bit PNG,
// GIF, BMP: dithered into a fixed palette), 16-bit pictures with alpha
// (alpha applied twice) and grey-alpha PNGs (grey averaged without
// weighting by alpha: a transparency map's clear parts bleed in). RGBA
// pictures of 8 bits a channel are averaged the same way, but only along
// their alpha edges does that show, and a full-size read of them takes
// about three times as long: they are read scaled.
bool ScalesRight(QImage::Format format, int pngColourType) {
  switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_Grayscale8:
    case QImage::Format_RGB888:
    case QImage::Format_RGBX8888:
      return true;
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBA8888:
      return pngColourType != 4;
    default:
      return false;
  }
}

// Formats a full-size picture is scaled down from without a copy of it.
bool ScalesInPlace(QImage::Format format) {
  return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
         format == QImage::Format_ARGB32_Premultiplied;
}

// A full-size picture scaled down in a format that scales right (converted
// in place where it can be: a large picture is not held twice).
QImage ScaledDown(QImage image, QSize size) {
  image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The lower-cased text after the last "." of a path's file name.
std::string Extension(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return {};
  return LCase(path.substr(dot + 1));
}

// What Qt's decoding of a picture holds at most, from its header: the
// picture at the size it is decoded at, a copy where it is converted or
// scaled, and the decoder's own buffers.
std::int64_t QtDecodeBytes(const QByteArray& format, QSize own, QImage::Format decoded, QSize scaled,
                           bool decodesScaled, const PictureFile& file) {
  const std::int64_t pixels = Pixels(own), result = Pixels(scaled) * 4, rows = std::int64_t(own.width()) * 64;
  if (format == "jpeg") {  // no more than 65535 pixels either way
    // The whole picture's coefficients when its scans come one after another
    // (at full size whatever the size decoded), and the picture at the
    // eighths Qt asks for.
    std::int64_t coefficients = JpegCoefficientBytes(file);
    if (coefficients < 0) coefficients = 4 * (own.width() / 8 + 2) * std::int64_t(own.height() / 8 + 2) * 128;
    std::int64_t made = pixels * 4;
    if (decodesScaled) {
      const double f = std::min(double(own.width()) / scaled.width(), double(own.height()) / scaled.height());
      const int eighths = std::clamp(int(std::ceil(8 / f)), 1, 8);
      made = ((std::int64_t(own.width()) * eighths + 7) / 8) *
             ((std::int64_t(own.height()) * eighths + 7) / 8) * 4;
    }
    return coefficients + made + rows + 2 * result;
  }
  if (pixels > kPictureMemoryCap / 4)
    return kPictureMemoryCap + 1;  // more than fits, even counted in 32 bits
  // Qt's PNG reader scales 8-bit RGB and RGBA rows as it reads them.
  if (format == "png" && decodesScaled) return result + rows;
  const QPixelFormat pixel = QImage::toPixelFormat(decoded);
  // GIF does not say before reading: 32 bits; a reader of another format that does not, the most there is.
  const std::int64_t depth = decoded != QImage::Format_Invalid ? std::int64_t(pixel.bitsPerPixel())
                             : format == "gif"                 ? 32
                                                               : 128;
  std::int64_t bytes = (own.width() * depth + 31) / 32 * 4 * own.height() + result + rows;
  if (scaled.isValid() && !ScalesInPlace(decoded)) bytes += pixels * 4;  // the copy scaled from
  // GIF keeps the frames' background, TIFF reads whole strips, the other
  // formats' decoders are not ours to know: as much again as the picture.
  if (format != "png" && format != "bmp") bytes += pixels * 4 + std::int64_t(file.Size());
  return bytes;
}

// Qt's reader on the file: the format by the file's content, else by its
// extension; TGA and BMP data only when all there, and only what the
// picture's memory allows.
DecodedPicture ReadWithQt(PictureFile& file, const std::string& extension,
                          const ScaledSizeFor& scaledSizeFor) {
  const PngHeader png = PngHeaderOf(file.Bytes(0, 29));
  QFile& device = file.Device();
  QByteArray format = QImageReader::imageFormat(&device).toLower();
  device.seek(0);
  if (format.isEmpty())
    format = extension == "bum" ? QByteArray("bmp") : QByteArray::fromStdString(extension);
  if ((format == "tga" && !TgaComplete(file)) || !BmpComplete(file)) return {};
  QImageReader reader(&device, format);
  reader.setAutoDetectImageFormat(false);  // the reader whose memory is counted, no other
  reader.setAutoTransform(false);
  const QSize size = reader.size();
  const QImage::Format decoded = reader.imageFormat();
  const QSize scaled = ScaledSize(size, scaledSizeFor);
  const bool readScaled = scaled.isValid() && ScalesRight(decoded, png.colourType);
  // Qt decodes JPEG and PNG of 8-bit RGB(A) rows scaled; the others it
  // would decode at full size and copy to scale: we scale them ourselves.
  const bool decodesScaled =
      readScaled &&
      (format == "jpeg" || (format == "png" && !png.interlaced &&
                            (decoded == QImage::Format_RGB32 || decoded == QImage::Format_ARGB32)));
  const PictureMemory memory =
      PictureMemory::Take(size.isValid() && !size.isEmpty()
                              ? QtDecodeBytes(format, size, decoded, scaled, decodesScaled, file)
                              : kPictureMemoryCap);  // no size known before reading: the most there is
  if (!memory) return {};
  if (decodesScaled) {
    reader.setScaledSize(scaled);
    reader.setQuality(25);  // lets the JPEG reader take its faster transform for a small picture
  }
  DecodedPicture out;
  out.image = reader.read();
  if (scaled.isValid() && !decodesScaled && !out.image.isNull())
    out.image = ScaledDown(std::move(out.image), scaled);
  out.size = size.isValid() && !size.isEmpty() ? size : out.image.size();
  return out;
}

// A picture of our own readers: made straight into the size asked for.
template <class Picture>
DecodedPicture ReadOwn(const Picture& picture, const ScaledSizeFor& scaledSizeFor) {
  if (!picture.Valid()) return {};
  QSize size = ScaledSize(picture.Size(), scaledSizeFor);
  if (!size.isValid()) size = picture.Size();
  const PictureMemory memory = PictureMemory::Take(picture.BytesFor(size));
  if (!memory) return {};
  DecodedPicture out{picture.Read(size), picture.Size()};
  if (out.image.isNull()) return {};
  return out;
}

// stb_image reading a picture file through a buffer of ours.
struct StbFile {
  explicit StbFile(const PictureFile& file) : file(file), stream(file, 0) {}
  static int Read(void* user, char* data, int size) {
    return int(static_cast<StbFile*>(user)->stream.ReadSome(data, std::size_t(std::max(0, size))));
  }
  static void Skip(void* user, int n) {
    StbFile& f = *static_cast<StbFile*>(user);
    f.pastEnd = f.pastEnd || n < 0 || !f.stream.Skip(std::uint64_t(n));
  }
  static int Eof(void* user) {
    const StbFile& f = *static_cast<StbFile*>(user);
    return f.pastEnd || f.stream.Position() >= f.file.Size();
  }
  const PictureFile& file;
  PictureStream stream;
  bool pastEnd = false;
};
constexpr stbi_io_callbacks kStbCallbacks{&StbFile::Read, &StbFile::Skip, &StbFile::Eof};

// A TGA file through stb_image (Qt's reader knows only part of the format),
// when its header is sound and its data all there. stb_image reads nothing
// else here: no other format it knows starts as a sound TGA header does.
DecodedPicture ReadTga(const PictureFile& file, const ScaledSizeFor& scaledSizeFor) {
  if (!TgaComplete(file)) return {};
  int w = 0, h = 0, channels = 0;
  {
    StbFile header(file);
    if (!stbi_info_from_callbacks(&kStbCallbacks, &header, &w, &h, &channels) || w <= 0 || h <= 0 ||
        channels < 1 || channels > 4 || !SanePictureSize(unsigned(w), unsigned(h)))
      return {};
  }
  const QSize own(w, h);
  QSize size = ScaledSize(own, scaledSizeFor);
  if (!size.isValid()) size = own;
  // stb_image holds the picture at full size in its own channels.
  const PictureMemory memory = PictureMemory::Take(Pixels(own) * channels + ShrinkingPicture::BytesFor(size) +
                                                   std::int64_t(w) * 4 + PictureStream::kBufferBytes);
  if (!memory) return {};
  StbFile data(file);
  int w2 = 0, h2 = 0, channels2 = 0;
  const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_callbacks(&kStbCallbacks, &data, &w2, &h2, &channels2, 0), stbi_image_free);
  if (!pixels || w2 != w || h2 != h || channels2 != channels) return {};
  ShrinkingPicture out(own, size, channels == 2 || channels == 4);
  if (!out.Valid()) return {};
  const bool grey = channels < 3, alpha = channels == 2 || channels == 4;
  for (int y = 0; y < h; ++y) {
    const stbi_uc* p = pixels.get() + std::size_t(y) * std::size_t(w) * std::size_t(channels);
    out.AddRow({p, grey ? p : p + 1, grey ? p : p + 2, alpha ? p + channels - 1 : nullptr},
               std::size_t(channels));
  }
  return DecodedPicture{out.Take(), own};
}

}  // namespace

DecodedPicture DecodePicture(const std::string& path, const ScaledSizeFor& scaledSizeFor) {
  LimitQtAllocations();
  PictureFile file;
  if (!file.Open(path)) return {};
  // Photoshop files by their content, PCX by their extension (the format
  // has no mark of its own); TGA by extension first, as the last try for
  // any other file (it has no mark either); everything else through Qt.
  const std::string extension = Extension(path), head = file.Bytes(0, 4);
  if (head == "8BPS") return ReadOwn(PsdPicture(file), scaledSizeFor);
  if (extension == "pcx" && !head.empty() && head[0] == 0x0A) return ReadOwn(PcxPicture(file), scaledSizeFor);
  if (extension == "tga") {
    if (DecodedPicture tga = ReadTga(file, scaledSizeFor); !tga.image.isNull()) return tga;
    return ReadWithQt(file, extension, scaledSizeFor);
  }
  if (DecodedPicture qt = ReadWithQt(file, extension, scaledSizeFor); !qt.image.isNull()) return qt;
  return ReadTga(file, scaledSizeFor);
}

}  // namespace vandrel

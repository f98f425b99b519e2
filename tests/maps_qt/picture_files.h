// Pictures in every format a map may come in, written byte by byte where Qt
// writes none of them, for the thumbnail tests, the picture fuzz target and
// the thumbnail bench.
#pragma once

#include <QImage>
#include <QRgb>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vandrel::test {

inline constexpr QRgb kRed = 0xFFD02010;

// What a process making thumbnails holds besides the pictures (its lists,
// Qt's readers and the libraries they load on first use): a check of what
// it holds allows the pictures' cap and this.
inline constexpr std::int64_t kThumbnailProgramRoom = std::int64_t(64) << 20;

// Every extension the program takes for a picture.
inline constexpr const char* kPictureExtensions[] = {"bmp", "jpg",  "jpeg", "gif",  "rle", "wmf",
                                                     "emf", "png",  "tif",  "tiff", "bum", "pcx",
                                                     "pgm", "pict", "psd",  "tga"};

// A red w x h picture as Qt writes it in `format` ("jpeg", "png", "bmp",
// "tiff" with LZW); a progressive JPEG when asked; "" when Qt cannot.
std::string Saved(int w, int h, const char* format, bool progressive = false);

// A red w x h TGA, top row first: uncompressed or run-length coded, with or
// without the 2.0 footer.
std::string Tga(int w, int h, bool rle, bool footer);

// A red w x h GIF (Qt writes none): a two-colour table and LZW codes of 3
// bits, a clear code before every two pixels keeping the code size.
std::string Gif(int w, int h);

// A PNG written sample by sample (Qt writes none of 2 or 4 bits, nor
// grey-alpha): colour type 0 grey, 3 indexed, 4 grey-alpha, 6 RGBA; one
// deflate stream from qCompress, whose first four bytes are its own length.
std::string Png(int w, int h, int depth, int colourType,
                const std::function<std::vector<int>(int, int)>& samples, const std::string& palette = {},
                const std::string& transparency = {});

// A w x h Photoshop composite of one colour: RGB or grey, 8 or 16 bits a
// sample (the 16-bit sample's high byte is the colour, its low byte 0x5A),
// raw or in PackBits rows (runs for 8 bits, literal packets for 16).
std::string PsdOf(int w, int h, int depth, bool rle, bool grey);

// A w x h PCX in one colour, run-length coded: `bits` a pixel in `planes`
// planes (8 x 1 with the 256-colour palette after the pixels, 8 x 3 RGB,
// 1 x 4 from the header's 16 colours, 1 x 1 black and white).
std::string Pcx(int w, int h, int bits, int planes);

// A picture with alpha as a raw RGBA Photoshop file, 32-bit TGA (top row
// first) and PCX of four planes.
std::string PsdOf(const QImage& picture);
std::string TgaOf(const QImage& picture);
std::string PcxOf(const QImage& picture);

// A red w x h BMP of 256 colours in run-length codes, a row at a time; with
// `codes` false the codes end at once (the end-of-picture mark alone).
std::string BmpRle8(int w, int h, bool codes = true);

}  // namespace vandrel::test

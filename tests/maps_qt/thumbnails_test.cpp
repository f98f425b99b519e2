// Map thumbnails: the two picture lists, their stock pictures, the picture
// sizes, the letterbox and every picture format a map may come in.
#include "maps/qt/thumbnails.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLabel>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "app/qt_app.h"
#include "common/text.h"
#include "maps/picture_sizes.h"
#include "maps_qt/picture_files.h"
#include "model/model.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace vandrel {
namespace {

using namespace test;

bool Near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) < 12 && std::abs(qGreen(a) - qGreen(b)) < 12 &&
         std::abs(qBlue(a) - qBlue(b)) < 12;
}

class Thumbnails : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    ResetModel();
    CutMainThumbnailsToStock();
    ClearChooserThumbnails();
    gSettings.Poser = dir.path() + "/Poser";
  }
  void TearDown() override { ResetModel(); }
  test::TempDir dir;
};

TEST_F(Thumbnails, ListsKeepStockPicturesSizesAndTheLetterbox) {
  ThumbnailList& main = ImageList1(0);
  ASSERT_EQ(main.Count(), 5u);
  const char* stock[] = {"Black", "NoImage", "PicPrev", "NA", "Loading"};
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_TRUE(main.KeyAt(i) == stock[i] && main.At(i).width == 93 && main.At(i).height == 93)
        << main.KeyAt(i);

  const std::string wide = dir.write("Maps/Wide.PNG", Saved(1024, 512, "png"));
  const std::string tall = dir.write("Maps/tall.png", Saved(512, 1024, "png"));
  EXPECT_TRUE(LoadThumbNail(wide, 0));
  EXPECT_FALSE(LoadThumbNail(wide, 0));  // the same key: nothing read, nothing added
  EXPECT_TRUE(LoadThumbNail(tall, 0));
  EXPECT_TRUE(LoadThumbNail(wide, 1));  // the chooser's list has its own copy
  EXPECT_FALSE(LoadThumbNail(dir.file("Maps/gone.png"), 0));
  ASSERT_EQ(main.Count(), 7u);
  ASSERT_EQ(ImageList1(1).Count(), 1u);
  EXPECT_EQ(ImageList1(1).At(0).width, 97);

  ASSERT_EQ(gPictureSizes.size(), 3u);
  EXPECT_EQ(gPictureSizes[0].Key, wide);
  EXPECT_EQ(gPictureSizes[0].Value, "1024 X 512");
  EXPECT_EQ(gPictureSizes[1].Value, "512 X 1024");
  EXPECT_EQ(PictureSizeOf(LCase(wide)), "1024 X 512");
  EXPECT_EQ(PictureSizeOf(dir.file("Maps/gone.png")), "");

  // 1024 x 512 fills 93 x 47 of the 97 square from y 23: bands above and
  // below; 512 x 1024 bands left and right. Scaled to 93, the picture's
  // edges move by about one pixel.
  const ThumbPicture* w = main.Find(wide);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->width, 93);
  const ThumbPicture* t = main.Find(tall);
  ASSERT_NE(t, nullptr);
  for (int band : {10, 80}) {
    EXPECT_EQ(w->at(46, band), 0xFF000000u) << band;
    EXPECT_EQ(t->at(band, 46), 0xFF000000u) << band;
  }
  EXPECT_TRUE(Near(w->at(46, 46), kRed) && Near(w->at(88, 46), kRed) && Near(t->at(46, 46), kRed));

  CutMainThumbnailsToStock();
  EXPECT_EQ(main.Count(), 5u);
  EXPECT_TRUE(main.Contains("Loading"));
}

// Every map format read right or refused: every picture that shows is its
// own colour (read at the centre and at the bottom, where a cut-off file
// would be black), and no damaged, cut-off or unknown file shows at all.
// Pictures in a folder whose name is not valid UTF-8 read as any others.
TEST_F(Thumbnails, EveryFormatIsReadRightOrRefusedAndBrokenCopiesAreRefused) {
  const std::string bmp = Saved(40, 20, "bmp"), rawTga = Tga(40, 20, false, true),
                    rleTga = Tga(40, 20, true, false);
  const std::string psd8 = PsdOf(40, 20, 8, false, false), psd16Rle = PsdOf(40, 20, 16, true, false);
  const std::string pcx8 = Pcx(40, 20, 8, 1), pcx24 = Pcx(40, 20, 8, 3);
  const QRgb white = 0xFFFFFFFF, grey = qRgb(qGray(kRed), qGray(kRed), qGray(kRed));
  const struct {
    const char* name;
    std::string bytes;
    QRgb colour;  // 0: refused
  } files[] = {
      {"a.jpg", Saved(40, 20, "jpeg"), kRed},
      {"b.jpeg", Saved(40, 20, "jpeg"), kRed},
      {"c.png", Saved(40, 20, "png"), kRed},
      {"d.bmp", bmp, kRed},
      {"e.bum", bmp, kRed},
      {"f.gif", Gif(40, 20), kRed},
      {"g.tif", Saved(40, 20, "tiff"), kRed},
      {"raw footer.tga", rawTga, kRed},
      {"rle footer.tga", Tga(40, 20, true, true), kRed},
      {"rle.tga", rleTga, kRed},
      {"raw.tga", Tga(40, 20, false, false), kRed},
      {"8 raw.psd", psd8, kRed},
      {"8 rle.psd", PsdOf(40, 20, 8, true, false), kRed},
      {"16 raw.psd", PsdOf(40, 20, 16, false, false), kRed},
      {"16 rle.psd", psd16Rle, kRed},
      {"grey 16 rle.psd", PsdOf(40, 20, 16, true, true), grey},
      {"256.pcx", pcx8, kRed},
      {"rgb.pcx", pcx24, kRed},
      {"16.pcx", Pcx(40, 20, 1, 4), kRed},
      {"mono.pcx", Pcx(40, 20, 1, 1), white},
      {"Caf\xe9/a.tif", Saved(40, 20, "tiff"), kRed},
      {"Caf\xe9/b.JPG", Saved(40, 20, "jpeg"), kRed},
      {"Caf\xe9/c.png", Saved(40, 20, "png"), kRed},
      {"Caf\xe9/d.bmp", bmp, kRed},
      {"Caf\xe9/e.tga", rleTga, kRed},
      {"Caf\xe9/f.psd", psd16Rle, kRed},
      {"Caf\xe9/g.pcx", pcx24, kRed},
      {"cut.bmp", bmp.substr(0, bmp.size() * 3 / 4), 0},
      {"header only.bmp", bmp.substr(0, 54), 0},
      {"junk.bmp", "BM" + std::string(60, '\x7F'), 0},
      {"cut raw.tga", rawTga.substr(0, 18 + 40 * 20 * 3 / 2), 0},
      {"cut rle.tga", rleTga.substr(0, rleTga.size() / 2), 0},
      {"cut raw.psd", psd8.substr(0, psd8.size() - 100), 0},
      {"cut 16 rle.psd", psd16Rle.substr(0, psd16Rle.size() * 2 / 3), 0},
      {"junk.psd", "8BPS" + std::string(40, '\x7F'), 0},
      {"cut 256.pcx", pcx8.substr(0, pcx8.size() - 300), 0},
      {"cut rgb.pcx", pcx24.substr(0, pcx24.size() / 2), 0},
      {"junk.pcx", std::string(200, '\x0A'), 0},
      {"junk.tga", "not a picture at all", 0},  // neither reader knows it: the caller shows "NA"
  };
  for (const auto& f : files) {
    const std::string path = dir.write(f.name, f.bytes);
    const bool loaded = LoadThumbNail(path, 0);
    EXPECT_EQ(loaded, f.colour != 0) << f.name;
    if (!loaded || f.colour == 0) {
      EXPECT_EQ(PictureSizeOf(path), "") << f.name;
      continue;
    }
    EXPECT_EQ(PictureSizeOf(path), "40 X 20") << f.name;
    const ThumbPicture& thumb = *ImageList1(0).Find(path);
    for (int y : {46, 60}) EXPECT_TRUE(Near(thumb.at(46, y), f.colour)) << f.name << " at y " << y;
  }
  // A named pipe under a picture's name gives no thumbnail at once: it is
  // not waited on for a writer (one comes after a second, to end a wait).
  const std::string pipe = dir.file("pipe.jpg");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::thread writer([&pipe] {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  });
  const auto before = std::chrono::steady_clock::now();
  EXPECT_FALSE(LoadThumbNail(pipe, 1));
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));
  writer.join();

  // Beyond Qt's default limit of 128 MB for one picture.
  const std::string big = dir.write("Big.tif", Saved(8192, 4200, "tiff"));
  EXPECT_TRUE(LoadThumbNail(big, 0));
  EXPECT_EQ(PictureSizeOf(big), "8192 X 4200");

  // A map reference names that folder in the file's Windows-1252 bytes.
  gSettings.Poser = dir.path();
  dir.write("Runtime/Textures/Caf\xe9/Skin.tif", Saved(20, 40, "tiff"));
  LoadMapReferenceThumbnail(":Runtime:Textures:Caf\xe9:Skin.tif");
  FinishPendingThumbnails();
  const ThumbPicture* skin = MapThumbnail(":Runtime:Textures:Caf\xe9:Skin.tif");
  ASSERT_TRUE(skin);
  EXPECT_TRUE(Near(skin->at(46, 46), kRed));

  // Thumbnails still being made when the next file is read are dropped.
  const std::string pending = dir.write("Big.png", Saved(2048, 2048, "png"));
  RequestThumbnail(pending);
  CutMainThumbnailsToStock();
  FinishPendingThumbnails();
  EXPECT_EQ(ImageList1(0).Count(), std::size_t(kStockPictureCount));
  EXPECT_EQ(PictureSizeOf(pending), "");
}

TEST_F(Thumbnails, MapsOfAReadArriveInTheOrderTheyWereNamedAndMapBoxesShowThem) {
  std::vector<std::string> files;
  for (int i = 0; i < 6; ++i)
    files.push_back(dir.write("Poser/Runtime/Textures/M" + std::to_string(i) + ".jpg",
                              Saved(64 + 200 * (5 - i), 64, "jpeg")));
  for (int i = 0; i < 6; ++i) LoadMapReferenceThumbnail(":m" + std::to_string(i) + ".JPG");
  LoadMapReferenceThumbnail(":M0.jpg");    // named twice: one thumbnail
  LoadMapReferenceThumbnail(":gone.jpg");  // no file: nothing
  const ThumbnailList& main = ImageList1(0);
  ASSERT_EQ(main.Count(), 11u);
  ASSERT_EQ(gPictureSizes.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(main.KeyAt(5 + i), files[i]);
    EXPECT_EQ(gPictureSizes[i].Key, files[i]);
  }
  EXPECT_FALSE(LoadThumbNail(files[2], 0));

  const std::string skin = dir.write("Poser/Runtime/Textures/Skin.jpg", Saved(64, 64, "jpeg"));
  QLabel image, caption;
  ShowMapThumbnail(":Runtime:Textures:skin.jpg", &image, &caption);
  EXPECT_FALSE(image.isEnabled());  // not loaded yet
  ASSERT_TRUE(LoadThumbNail(skin, 0));
  ShowMapThumbnail(":Runtime:Textures:skin.jpg", &image, &caption);
  EXPECT_TRUE(image.isEnabled());
  EXPECT_TRUE(caption.isEnabled());
  EXPECT_EQ(image.pixmap().size(), QSize(93, 93));
  for (const char* path : {"NO_MAP", "", ":Runtime:Textures:gone.jpg"}) {
    ShowMapThumbnail(path, &image, &caption);
    EXPECT_FALSE(image.isEnabled()) << path;
    EXPECT_FALSE(caption.isEnabled()) << path;
    EXPECT_TRUE(image.pixmap().isNull()) << path;
  }
  ShowLoadingPicture(&image);
  EXPECT_FALSE(image.pixmap().isNull());
}

// Low-bit indexed maps (1-bit transparency maps above all), grey-alpha and
// 16-bit pictures: every block of the thumbnail shows the average of its
// block in the full-size picture, over black. Blocks of a fine checker of
// clear white and opaque black average to black; averaging without alpha
// would give grey, and a dithered palette dots.
TEST_F(Thumbnails, LowBitIndexedAndAlphaPicturesMatchTheirFullSizePicture) {
  constexpr int kW = 512, kH = 256, kBlock = 64;
  const auto checker = [](int x, int y) { return (x / kBlock + y / kBlock) % 3 == 2; };
  const auto block = [](int x, int y) { return x / kBlock + 8 * (y / kBlock); };
  std::string palette;
  for (int i = 0; i < 16; ++i) palette += {char(20 + 15 * i), char(200 - 9 * i), char((i * 67) & 0xFF)};
  const auto indexed = [&](int depth) {
    return [&, depth](int x, int y) {
      const int top = (1 << depth) - 1;
      return std::vector<int>{checker(x, y) ? (x + y) % 2 : block(x, y) % (top + 1)};
    };
  };
  // Grey g and alpha a per block; checker: clear white beside opaque black.
  const auto alpha = [&](int depth, int channels) {
    return [&, depth, channels](int x, int y) {
      const int top = (1 << depth) - 1;
      int g = block(x, y) * 7 % 32 * top / 31, a = block(x, y) * 5 % 32 * top / 31;
      if (checker(x, y)) g = (x + y) % 2 ? top : 0, a = (x + y) % 2 ? 0 : top;
      std::vector<int> v(std::size_t(channels - 1), g);
      if (channels == 4) v[1] = top - g;
      v.push_back(a);
      return v;
    };
  };
  // The same with alpha in the formats of our own readers and stb_image's.
  QImage rgba(kW, kH, QImage::Format_ARGB32);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const std::vector<int> v = alpha(8, 4)(x, y);
      rgba.setPixel(x, y, qRgba(v[0], v[1], v[2], v[3]));
    }
  const struct {
    const char* name;
    std::string bytes;
    QImage full;  // null: as Qt reads the file
  } files[] = {
      {"rgba.psd", PsdOf(rgba), rgba},
      {"rgba.tga", TgaOf(rgba), rgba},
      {"rgba.pcx", PcxOf(rgba), rgba},
      {"mono.png", Png(kW, kH, 1, 3, indexed(1), palette.substr(0, 6), std::string(1, '\0')), {}},
      {"two.png", Png(kW, kH, 2, 3, indexed(2), palette.substr(0, 12)), {}},
      {"four.png", Png(kW, kH, 4, 3, indexed(4), palette, std::string{0, char(128)}), {}},
      {"eight.png", Png(kW, kH, 8, 3, indexed(4), palette), {}},
      {"grey alpha.png", Png(kW, kH, 8, 4, alpha(8, 2)), {}},
      {"grey alpha 16.png", Png(kW, kH, 16, 4, alpha(16, 2)), {}},
      {"rgba 16.png", Png(kW, kH, 16, 6, alpha(16, 4)), {}},
  };
  const ThumbRect rect = LetterboxRect(kW, kH);
  for (const auto& f : files) {
    const std::string path = dir.write(f.name, f.bytes);
    const QImage full = (f.full.isNull() ? QImage(QString::fromStdString(path)) : f.full)
                            .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(full.size(), QSize(kW, kH)) << f.name;
    // The chooser's list keeps the thumbnails at their own size.
    ASSERT_TRUE(LoadThumbNail(path, 1)) << f.name;
    const ThumbPicture& thumb = *ImageList1(1).Find(path);
    for (int by = 0; by < kH / kBlock; ++by) {
      for (int bx = 0; bx < kW / kBlock; ++bx) {
        long sum[3] = {0, 0, 0};
        for (int y = by * kBlock; y < (by + 1) * kBlock; ++y) {
          for (int x = bx * kBlock; x < (bx + 1) * kBlock; ++x) {
            const QRgb p = full.pixel(x, y);
            sum[0] += qRed(p) * qAlpha(p), sum[1] += qGreen(p) * qAlpha(p), sum[2] += qBlue(p) * qAlpha(p);
          }
        }
        const long n = long(kBlock) * kBlock * 255;
        const QRgb expected = qRgb(int(sum[0] / n), int(sum[1] / n), int(sum[2] / n));
        const int cx = (bx * kBlock + kBlock / 2) * rect.width / kW,
                  cy = (by * kBlock + kBlock / 2) * rect.height / kH;
        const QRgb shown = thumb.at(rect.x + cx, rect.y + cy);
        EXPECT_TRUE(Near(shown, expected))
            << f.name << " block " << bx << "," << by << ": " << std::hex << shown << " for " << expected;
      }
    }
  }
}

// Two maps whose names differ only in case are two files on Linux: each
// keeps its own thumbnail and size, in the lists and through colon paths.
TEST_F(Thumbnails, NamesDifferingInCaseAreTwoPictures) {
  const std::string upper = dir.write("Poser/Runtime/Textures/Skin.jpg", Saved(64, 32, "jpeg"));
  const std::string lower = dir.file("Poser/Runtime/Textures/skin.jpg");
  QImage blue(32, 64, QImage::Format_RGB32);
  blue.fill(0xFF1030D0);
  ASSERT_TRUE(blue.save(QString::fromStdString(lower), "JPEG"));
  LoadMapReferenceThumbnail(":Runtime:Textures:Skin.jpg");
  LoadMapReferenceThumbnail(":Runtime:Textures:skin.jpg");
  ASSERT_EQ(ImageList1(0).Count(), 7u);
  const ThumbPicture* a = MapThumbnail(":Runtime:Textures:Skin.jpg");
  const ThumbPicture* b = MapThumbnail(":Runtime:Textures:skin.jpg");
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(Near(a->at(46, 46), kRed));
  EXPECT_TRUE(Near(b->at(46, 46), 0xFF1030D0));
  EXPECT_EQ(PictureSizeOf(upper), "64 X 32");
  EXPECT_EQ(PictureSizeOf(lower), "32 X 64");
  EXPECT_TRUE(LoadThumbNail(lower, 1));
  EXPECT_TRUE(LoadThumbNail(upper, 1));
  EXPECT_TRUE(Near(ImageList1(1).Find(lower)->at(46, 46), 0xFF1030D0));
}

}  // namespace
}  // namespace vandrel

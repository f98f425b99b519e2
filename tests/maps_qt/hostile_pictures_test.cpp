// Hostile pictures under every extension a map may have, made into
// thumbnails in a child process (tests/picture_probe) that ends itself the
// moment it holds more than the pictures' cap: none may take it there and
// none shows a thumbnail, while the large maps artists use still show, one
// at a time and many at once.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "maps_qt/picture_files.h"
#include "platform/qt/picture_memory.h"
#include "support/temp_dir.h"

namespace vandrel::test {
namespace {

struct ProbeRun {
  bool finished = false;             // ended by itself, with exit code 0
  std::vector<std::string> results;  // per file: "shown <size>" or "none"
  long long peak = -1;
  std::string errors;
};

ProbeRun Probe(const std::vector<std::string>& files, bool together) {
  QStringList arguments;
  if (together) arguments << "--together";
  for (const std::string& f : files) arguments << QString::fromStdString(f);
  QProcess child;
  child.start(PICTURE_PROBE, arguments);
  ProbeRun run;
  run.finished = child.waitForFinished(10 * 60 * 1000) && child.exitStatus() == QProcess::NormalExit &&
                 child.exitCode() == 0;
  if (child.state() != QProcess::NotRunning) child.kill(), child.waitForFinished();
  run.errors = child.readAllStandardError().toStdString();
  for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> fields = line.split('\t');
    if (fields.size() == 2 && fields[0] == "peak") run.peak = fields[1].toLongLong();
    if (fields.size() == 3 && fields[0] != "peak")
      run.results.push_back(fields[1] == "shown" ? "shown " + fields[2].toStdString() : "none");
  }
  return run;
}

void ExpectWithinTheCap(const ProbeRun& run, const std::string& what) {
  EXPECT_TRUE(run.finished) << what << ": the child did not end by itself\n" << run.errors;
  if (run.peak >= 0) {
    EXPECT_LE(run.peak, kPictureMemoryCap + kThumbnailProgramRoom) << what;
  }
}

std::string Le(std::uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xFF);
  return s;
}

// A PCX header of 4096 x 65536 pixels in four planes of 65535 bytes a line
// (17.2 GB of lines) and 20 bytes of codes: 148 bytes.
std::string HugePcx() {
  std::string s(128, '\0');
  s[0] = 0x0A, s[1] = 5, s[2] = 1, s[3] = 1;
  s.replace(8, 4, Le(4095, 2) + Le(65535, 2));
  s[65] = 4;
  s.replace(66, 2, Le(65535, 2));
  return s + std::string(20, '\xC1');
}

// A TGA header of 20000 x 20000 pixels of 24 bits and two bytes: 20 bytes.
std::string HugeTga() {
  return std::string{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0} + Le(20000, 2) + Le(20000, 2) +
         std::string{24, 0x20} + std::string{'\x10', '\x20'};
}

// The same bytes under every extension, in a folder of their own.
std::vector<std::string> UnderEveryExtension(const TempDir& dir, const std::string& name,
                                             const std::string& bytes) {
  std::vector<std::string> files;
  for (const char* extension : kPictureExtensions)
    files.push_back(dir.write(name + "/map." + extension, bytes));
  return files;
}

TEST(HostilePictures, NoneTakesMoreThanTheCapOrShowsUnderAnyExtension) {
  TempDir dir;
  std::vector<std::pair<std::string, std::string>> shapes = {
      {"huge pcx", HugePcx()},
      {"huge tga", HugeTga()},
      {"rle8 bmp whose codes end at once", BmpRle8(16384, 16384, false)},
  };
  // What the picture fuzzer found.
  const std::filesystem::path findings = std::filesystem::path(VANDREL_TEST_DATA) / "fuzz" / "picture";
  if (std::filesystem::exists(findings))
    for (const auto& f : std::filesystem::directory_iterator(findings))
      shapes.emplace_back("finding " + f.path().filename().string(), ReadFileBytes(f.path().string()));
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const auto& [what, bytes] = shapes[i];
    const ProbeRun run = Probe(UnderEveryExtension(dir, std::to_string(i), bytes), false);
    ExpectWithinTheCap(run, what);
    EXPECT_EQ(run.results, std::vector<std::string>(std::size(kPictureExtensions), "none")) << what;
  }
}

// Two run-length Photoshop files of 16384 x 16384 pixels (12 MB each) and
// maps of 8192 x 8192 pixels in the formats that have no scaled read of
// their own, one at a time and then all at once, a thread each (the three
// BMPs alone would take more than the cap at once): every one shows, and
// together they stay within the cap.
TEST(HostilePictures, LargeMapsShowWithinTheCapAloneAndAtOnce) {
  TempDir dir;
  const std::string psd = PsdOf(16384, 16384, 8, true, false), bmp = BmpRle8(8192, 8192);
  const std::vector<std::string> files = {
      dir.write("a.psd", psd),
      dir.write("b.jpg", psd),
      dir.write("runs.tga", Tga(8192, 8192, true, false)),
      dir.write("256.pcx", Pcx(8192, 8192, 8, 1)),
      dir.write("progressive.jpg", Saved(8192, 8192, "jpeg", true)),
      dir.write("a.bmp", bmp),
      dir.write("b.bmp", bmp),
      dir.write("c.bum", bmp),
  };
  std::vector<std::string> expected(files.size(), "shown 8192 X 8192");
  expected[0] = expected[1] = "shown 16384 X 16384";
  for (bool together : {false, true}) {
    const ProbeRun run = Probe(files, together);
    ExpectWithinTheCap(run, together ? "at once" : "one at a time");
    EXPECT_EQ(run.results, expected) << (together ? "at once" : "one at a time");
  }
}

}  // namespace
}  // namespace vandrel::test

// The pose files of tests/data/rewrite/, each read as "vandrel -s" reads it
// under the preferences' defaults and written back as it was read (Poser 5):
// what the comparison finds lost, in the order a message names the kinds, is
// what cases.txt says ("kept" when nothing; "refused" and the read's error
// when the read refuses the file). The same in every line end.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "model/model.h"
#include "reader/channel_reader.h"
#include "reader/poser_file_reader.h"
#include "reader/rewrite_check.h"
#include "support/temp_dir.h"
#include "writer/round_trip_harness.h"

namespace vandrel::test {
namespace {

std::string Folder() { return std::string(VANDREL_TEST_DATA) + "/rewrite/"; }

// What a rewrite of the file at `path` loses: "kept", the kinds, or the
// read's refusal.
std::string Outcome(const std::string& path) {
  ResetModel();
  gSettings = SettingsRec{};
  // The preferences' defaults: the actors' and channels' properties other
  // than the dial values are not saved.
  gSettings.DisableProperties = true;
  QuietHost host;
  OpenFileOptions options;
  options.fileType = path.ends_with(".lt2") ? kLt2 : kPz2;
  options.path = path;
  options.poser5Format = true;
  std::optional<ChannelReadResult> channels;
  options.objectPartReader = [&](std::string_view text, Host& h) { channels = ReadObjectPart(text, h); };
  const OpenFileResult read = ReadPoserFile(options, host);
  if (!read.ok) return "refused: " + read.errorDescription;
  roundtrip::ReadOutcome outcome;
  outcome.ok = true;
  outcome.noChannels = read.channelsOff && !(channels && channels->ActorsListed);
  outcome.noMaterials = read.noMaterialData;
  outcome.disableThighLength = !channels || channels->DisableThighLength;
  outcome.thighLength = channels ? channels->ThighLengthText : "";
  std::string written;
  EXPECT_EQ(BuildPoseFile(roundtrip::SaveOptions(outcome, path, true, false), written), "") << path;
  const RewriteLoss loss = CompareRewrite(ReadFileBytes(path), written);
  if (loss.empty()) return "kept";
  std::string kinds;
  for (const std::string& kind : loss.Kinds()) kinds += (kinds.empty() ? "" : ", ") + kind;
  return kinds;
}

TEST(RewriteTable, EachFileLosesWhatItsCaseSaysInEveryLineEnd) {
  std::ifstream cases(Folder() + "cases.txt");
  TempDir dir;
  int count = 0;
  for (std::string line; std::getline(cases, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const std::string name = line.substr(0, tab), expected = line.substr(tab + 1);
    const std::string text = ReadFileBytes(Folder() + name);
    for (const char* eol : {"\n", "\r\n", "\r"}) {
      const std::string path = dir.write(name, WithLineEnds(text, eol));
      EXPECT_EQ(Outcome(path), expected) << name << (eol[0] == '\n' ? " LF" : eol[1] ? " CR LF" : " CR");
    }
    ++count;
  }
  EXPECT_GE(count, 20);
  ResetModel();
  gSettings = SettingsRec{};
}

}  // namespace
}  // namespace vandrel::test

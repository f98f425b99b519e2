// What a read notes of its file's rewrite, and what a later write over that
// file, or over a file beside it, may lose.
#include "tools/rewrite_guard.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/text.h"
#include "model/model.h"
#include "platform/files.h"
#include "platform/scripted_ui.h"
#include "support/temp_dir.h"
#include "tools/command_line.h"

namespace vandrel {
namespace {

namespace fs = std::filesystem;

std::string Data(const std::string& name) {
  return test::ReadFileBytes(std::string(VANDREL_TEST_DATA) + "/inplace/" + name);
}

// Reads `path` as the session does for a window or "-s".
SessionResult Read(const std::string& path, bool batchRun = false, bool beside = false) {
  SessionRequest request;
  request.fileType = CommandLineFileType(LCase(path));
  request.path = path;
  request.batchRun = batchRun;
  request.checkBeside = beside;
  QuietHost quiet;
  return OpenDocument(request, quiet);
}

// The text a save of the document as read writes.
std::string Rewrite(const SessionResult& read, bool poser5, bool batchRun) {
  SaveChoices choices;
  choices.poser5 = poser5;
  choices.batchRun = batchRun;
  ApplyReadToChoices(read.read, read.channelsRead ? &read.channels : nullptr, choices);
  std::string bytes;
  EXPECT_EQ(BuildPoseFile(PoseOptionsOf(choices, "", ""), bytes), "");
  return bytes;
}

std::string KindsOf(const std::shared_ptr<const RewriteLoss>& loss) {
  return loss ? DataNotKeptText(loss->Kinds()) : "";
}

class RewriteGuard : public ::testing::Test {
 protected:
  void SetUp() override { ResetModel(); }
  void TearDown() override { ResetModel(); }
  test::TempDir library_;
  ScopedScriptedUi ui_;
};

// The program's own output, read back with the preferences it was written
// with, loses nothing on its next rewrite: every file of the tests and
// examples, in both formats, with and without the actor switches the
// preferences leave out, and by the batch converter's rules.
TEST_F(RewriteGuard, TheProgramsOwnOutputReadsBackLosingNothing) {
  const fs::path tests(VANDREL_TEST_DATA);
  int checked = 0;
  for (const fs::path& root : {tests, tests.parent_path().parent_path() / "examples"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      const std::string path = entry.path().string();
      if (!entry.is_regular_file() || CommandLineFileType(LCase(path)) < 0) continue;
      for (const int variant : {0, 1, 2, 3, 4}) {
        const bool poser5 = variant & 1, batchRun = variant == 4;
        gSettings.DisableProperties = variant & 2;
        ResetModel();
        const SessionResult first = Read(path, batchRun);
        if (first.outcome != SessionOutcome::Read) continue;
        const std::string text = Rewrite(first, poser5, batchRun);
        // The Poser 5 text holds every line of the Poser 4 one: -s compares
        // the Poser 4 text it writes first and needs the other only then.
        if (!poser5) {
          EXPECT_TRUE(CompareRewrite(text, Rewrite(first, true, batchRun)).empty()) << path;
        }
        const std::string own = library_.write("own.pz2", text);
        ResetModel();
        ASSERT_EQ(Read(own, batchRun).outcome, SessionOutcome::Read) << path;
        EXPECT_EQ(KindsOf(gDataNotKept.Loss), "") << path << " variant " << variant;
        EXPECT_TRUE(gDataNotKept.Stamp.known && !SaveMustCompare(own)) << path;
        ++checked;
      }
    }
  }
  gSettings.DisableProperties = false;
  EXPECT_GE(checked, 150);
}

// Save compares only when the file may lose something: of the file read as
// it was read, what its rewrite as read loses too; once another program has
// written over it, every line the save would lose.
TEST_F(RewriteGuard, SaveCountsWhatTheReadsRewriteLosesOrAllOfAFileChangedSince) {
  const std::string kept = library_.write("kept.pz2", Data("kept.pz2"));
  const SessionResult read = Read(kept);
  ASSERT_EQ(read.outcome, SessionOutcome::Read);
  EXPECT_FALSE(SaveMustCompare(kept));
  const std::string p4 = Rewrite(read, false, false);
  QuietHost quiet;
  EXPECT_TRUE(LossOfSaving(kept, p4, quiet).empty());

  // Another program adds animation keys meanwhile.
  library_.write("kept.pz2", Data("wave.hd2"));
  EXPECT_TRUE(SaveMustCompare(kept));
  EXPECT_EQ(DataNotKeptText(LossOfSaving(kept, p4, quiet).Kinds()).rfind("animation keys", 0), 0u);

  // The read of a file with keys: a save after the user's own changes asks
  // only about what the read's rewrite lost too.
  const std::string wave = library_.write("wave.pz2", Data("wave.hd2"));
  const SessionResult animated = Read(wave);
  ASSERT_TRUE(gDataNotKept.Loss);
  EXPECT_TRUE(SaveMustCompare(wave));
  const RewriteLoss lost = LossOfSaving(wave, Rewrite(animated, false, false), quiet);
  EXPECT_EQ(lost.lines.size(), gDataNotKept.Loss->lines.size());
  gActors[0].Dials[0].ValueOn = false;  // the user's own: the value of frame 0 goes too
  const RewriteLoss edited = LossOfSaving(wave, Rewrite(animated, false, false), quiet);
  EXPECT_EQ(edited.lines.size(), lost.lines.size());
  NoteWritten(wave);
  EXPECT_FALSE(SaveMustCompare(wave));

  // A file that can no longer be read back (here a folder in its place) is
  // not taken as holding nothing.
  fs::remove(wave);
  library_.mkdir("wave.pz2");
  EXPECT_EQ(DataNotKeptText(LossOfSaving(wave, p4, quiet).Kinds()), "unread data");
}

// Before "-s" or the converter writes beside the file read, the file there
// is read as a pose while the document waits aside, and put back whole.
TEST_F(RewriteGuard, AFileBesideIsReadAsideAndTheDocumentPutBack) {
  const std::string kept = library_.write("kept.pz2", Data("kept.pz2"));
  const SessionResult read = Read(kept);
  ASSERT_EQ(read.outcome, SessionOutcome::Read);
  gState.Dirty = true;
  const std::string before = Rewrite(read, true, false);
  const ObjectList objects = gObjectList;

  const struct {
    const char* name;
    std::string bytes;
    const char* why;
    bool unread;
  } cases[] = {
      {"earlier.pz2", Data("kept_written.pz2"), "", false},
      {"walk.pz2", Data("wave.hd2"), "animation keys", false},
      {"packed.pz2", std::string("\x1f\x8b\x08\x00", 4), "is a compressed Poser file", true},
      {"cut.pz2", Data("kept.pz2").substr(0, Data("kept.pz2").find("-12.5")), "cannot be read: ", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = library_.write(c.name, c.bytes);
    const ReplaceRefusal refusal = RefusalToReplace(path, false);
    EXPECT_EQ(refusal.refused(), c.why[0] != '\0');
    EXPECT_EQ(refusal.why.rfind(c.why, 0), 0u) << refusal.why;
    EXPECT_EQ(refusal.unread, c.unread);
    EXPECT_EQ(gState.FileName, kept);
    EXPECT_TRUE(gState.Dirty);
    EXPECT_EQ(gObjectList, objects);
    EXPECT_EQ(gDataNotKept.Path, kept);
    EXPECT_EQ(Rewrite(read, true, false), before);
  }
  EXPECT_TRUE(RefusalToReplace(library_.mkdir("folder.pz2"), false).unread);
  EXPECT_FALSE(RefusalToReplace(library_.file("none.pz2"), false).refused());
}

// A window's read is compared beside it: whatever asks first (Save, -s, a
// write beside) gets the outcome the read would have given at once, and the
// next read drops a comparison still running.
TEST_F(RewriteGuard, AComparisonBesideTheWindowGivesTheSameOutcome) {
  const std::string wave = library_.write("wave.pz2", Data("wave.hd2"));
  const std::string kept = library_.write("kept.pz2", Data("kept.pz2"));
  for (const std::string& path : {wave, kept}) {
    SCOPED_TRACE(path);
    Read(path);
    const std::string kinds = KindsOf(gDataNotKept.Loss);
    ResetModel();
    Read(path, false, true);
    EXPECT_TRUE(ReadLossPending());
    EXPECT_FALSE(gDataNotKept.Checked);
    EXPECT_EQ(SaveMustCompare(path), !kinds.empty());
    EXPECT_FALSE(ReadLossPending());
    EXPECT_TRUE(gDataNotKept.Checked);
    EXPECT_EQ(KindsOf(gDataNotKept.Loss), kinds);
  }
  EXPECT_EQ(KindsOf(gDataNotKept.Loss), "");
  // Another program writes over the file before the comparison is asked for:
  // nothing of the read's own counts, Save compares the whole file and -s
  // or the converter leave it.
  Read(kept, false, true);
  library_.write("kept.pz2", Data("wave.hd2"));
  EXPECT_TRUE(SaveMustCompare(kept));
  EXPECT_TRUE(RefusalToReplace(kept, false).refused());

  // A large file, dropped while compared by the next read and by the end.
  std::string large = Data("kept.pz2");
  const std::size_t actors = large.find("actor ");
  const std::string block = large.substr(actors, large.find("figure") - actors);
  for (int i = 0; i < 8000; ++i) large.insert(actors, block);
  const std::string big = library_.write("big.pz2", large);
  Read(big, false, true);
  Read(kept, false, true);
  QuietHost quiet;
  AwaitReadLoss(quiet);
  EXPECT_EQ(gDataNotKept.Path, kept);

  // Esc or a close while the rewrite of the file read is built (the read is
  // whole by then) stops the build: a save compares the whole file.
  struct Cancelling : QuietHost {
    bool CancelRequested() override { return true; }
  } cancelling;
  const SessionResult read = Read(big);
  SaveChoices asRead;
  ApplyReadToChoices(read.read, read.channelsRead ? &read.channels : nullptr, asRead);
  for (const bool beside : {false, true}) {
    NoteReadLoss(big, FileStampOf(big), asRead, cancelling, beside);
    EXPECT_FALSE(ReadLossPending());
    EXPECT_FALSE(gDataNotKept.Checked);
    EXPECT_TRUE(SaveMustCompare(big));
  }
  Read(big, false, true);
}

}  // namespace
}  // namespace vandrel

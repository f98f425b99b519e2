// Rewriting a 100 MB pose of many short channels (790,000 channels of 200 per
// actor, 40 figure materials), as the user meets it: "vandrel -s" over the
// file (read, check, write), opening it in the main window (offscreen), and
// Save in place after an edit. Each once for a pose whose rewrite loses
// nothing and once for the same pose animated (every channel holds a key of
// frame 10, which a material pose does not keep: -s leaves it, Save asks and
// is answered Yes). Each figure is the best of three runs, printed with its
// ratio to one plain pass over the same bytes in the same run.
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "mainwindow/frm_main.h"
#include "model/model.h"
#include "platform/scripted_ui.h"
#include "tools/command_line.h"
#include "tools/document_session.h"
#if __has_include("tools/rewrite_guard.h")
#include "platform/files.h"
#include "reader/model_snapshot.h"
#include "reader/rewrite_check.h"
#include "tools/rewrite_guard.h"
#include "writer/pose_writer.h"
#endif

using namespace vandrel;

namespace {

using vandrel::bench::Best;
using vandrel::bench::PlainPassSeconds;
using vandrel::bench::WriteActorsPose;

void Report(const std::string& what, double seconds, double plain) {
  std::printf("%-40s %7.3f s  plain pass %.3f s  ratio %6.2f\n", what.c_str(), seconds, plain,
              seconds / plain);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::string folder = bench::BenchFolder("rewrite-bench");
  ScopedScriptedUi ui;
  for (const bool animated : {false, true}) {
    const std::string original = folder + (animated ? "/animated.pz2" : "/still.pz2");
    const std::string path = folder + "/pose.pz2";
    WriteActorsPose(original, std::size_t{100} << 20, 0, animated);
    const auto restore = [&] {
      std::filesystem::copy_file(original, path, std::filesystem::copy_options::overwrite_existing);
    };
    restore();
    const double plain = PlainPassSeconds(path);
    const std::string kind = animated ? " (animated)" : " (loses nothing)";
    std::printf("%.1f MB%s\n", static_cast<double>(std::filesystem::file_size(path)) / (1 << 20),
                kind.c_str());

    // "vandrel -s" without its start: read, check, write (or leave).
    // The file read as "-s" reads it.
    const auto openSilently = [&path](WindowlessDocument& document) {
      document.Start();
      gState.FileGiven = true;
      gState.FileType = kPz2;
      return document.Open("-s " + path, path, {});
    };
    bool written = false;
    const double silent = Best(
        [&] {
          restore();
          ResetModel();
        },
        [&] {
          QuietHost host;
          WindowlessDocument document(host);
          document.Save(openSilently(document));
          written = gSilentSaveWritten;
        });
    Report("-s" + kind + (written ? ", written" : ", left"), silent, plain);
#if __has_include("tools/rewrite_guard.h")
    // The parts of the check after a read: the rewrite of the document as
    // read, the file read back, and the comparison of the two.
    {
      restore();
      ResetModel();
      QuietHost host;
      WindowlessDocument document(host);
      openSilently(document);
      SaveChoices asRead = document.choices();
      asRead.poser5 = true;
      std::string rewrite, held;
      const double build = Best(
          [] {},
          [&] { BuildPoseFile(PoseOptionsOf(asRead, path, path), rewrite, RewriteRoom(FileStampOf(path))); });
      Report("  the rewrite as read, built" + kind, build, plain);
      const double reread = Best([] {}, [&] { ReadWholeFileInto(path, held); });
      Report("  the file read back" + kind, reread, plain);
      std::size_t lost = 0;
      const double compared = Best([] {}, [&] { lost = CompareRewrite(held, rewrite).lines.size(); });
      Report("  compared (" + std::to_string(lost) + " lines lost)" + kind, compared, plain);
      // Save writes the text it built and compared.
      const std::string out = folder + "/out.pz2";
      const double writeBuilt =
          Best([] {}, [&] { WriteBuiltPoseFile(PoseOptionsOf(asRead, out, out), rewrite); });
      Report("  the built text written" + kind, writeBuilt, plain);
      const double writeStreamed = Best([] {}, [&] { WritePoseFile(PoseOptionsOf(asRead, out, out)); });
      Report("  built and written as it goes" + kind, writeStreamed, plain);
      // What a check at the first Save would need kept from the open.
      const double copied = Best([] {}, [] { ModelSnapshot::CopyTables(); });
      Report("  a copy of the document as read" + kind, copied, plain);
    }
#endif

    // The open through the main window, and Save in place after an edit.
    FrmMain window;
    const auto open = [&] {
      gState.Dirty = false;  // the bench's edits are dropped
      ui->clear();
      gState.FileGiven = true;
      window.SharedDialog().FileName = path;
      window.mnuOpenPZ2_Click();
    };
    const double opened = Best(
        [&] {
          restore();
          ResetModel();
          window.ResetMainWindow();
        },
        open);
    Report("open in the window" + kind, opened, plain);
#if __has_include("tools/rewrite_guard.h")
    // What a rewrite of the file loses is found beside the window after the
    // open: how long that goes on (a user's edit before Save takes longer).
    const double beside = Best(
        [&] {
          restore();
          ResetModel();
          window.ResetMainWindow();
          open();
        },
        [] {
          QuietHost quiet;
          AwaitReadLoss(quiet);
        });
    Report("  its check, still running after the open" + kind, beside, plain);
#endif
    const double saved = Best(
        [&] {
          restore();
          open();
#if __has_include("tools/rewrite_guard.h")
          QuietHost quiet;
          AwaitReadLoss(quiet);
#endif
          gObjects[0].Materials.Edit()[0].ObjectColor = ColorRec{10, 20, 30};
          gState.Dirty = true;
          ui->clear();
          ui->AnswerMessage(MsgResult::Yes);
        },
        [&] { window.mnuSave_Click(); });
    Report("Save in place after an edit" + kind, saved, plain);
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}

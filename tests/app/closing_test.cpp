// Stopping long work through the windows as a user does: Esc in the
// progress window, or closing a window while the work runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <utility>

#include "app/frm_please_wait.h"
#include "app/qt_app.h"
#include "app/start.h"
#include "mainwindow/frm_main.h"
#include "model/model.h"
#include "platform/cdlg_ex.h"
#include "platform/files.h"
#include "platform/program_folder.h"
#include "platform/scoped_env.h"
#include "platform/scripted_ui.h"
#include "support/temp_dir.h"
#include "tools/qt/frm_batch_converter.h"

namespace vandrel {
namespace {

using test::ReadFileBytes;

std::string Data(const std::string& name) {
  return ReadFileBytes(std::string(VANDREL_TEST_DATA) + "/" + name);
}

class Closing : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    SetProgramFolder(program_.path());
    ResetModel();
    gDlg = CdlgEx{};
    window_ = Main("");
  }
  void TearDown() override {
    window_.reset();
    SetProgramFolder("");
  }
  // Runs `act` at the first turn of the event loop at which `ready` holds.
  static void When(QTimer& timer, std::function<bool()> ready, std::function<void()> act) {
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&timer, ready, act] {
      if (!ready()) return;
      timer.stop();
      act();
    });
    timer.start();
  }
  static void PressEsc(QWidget* window) {
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window, &esc);
  }

  test::TempDir program_, wine_, library_;
  test::ScopedEnv winePrefix_{"WINEPREFIX", wine_.path()};
  ScopedScriptedUi ui_;
  std::unique_ptr<FrmMain> window_;
};

// Esc in the converter's progress window, or a close of the converter, while
// it runs: the run stops after the file in hand (written whole, the later
// files untouched), the end message says after how many files it stopped,
// and a converter that was closed goes once the run has ended.
TEST_F(Closing, TheConverterStopsAfterTheFileInHand) {
  const std::string original = Data("windows/switches.pz2");
  for (const bool closeConverter : {false, true}) {
    std::vector<std::string> files;
    for (const char* name : {"a.pz2", "b.pz2", "c.pz2"}) files.push_back(library_.write(name, original));
    window_->mnuBatchConvert->trigger();
    QPointer<FrmBatchConverter> converter = window_->findChild<FrmBatchConverter*>("frmBatchConverter");
    ASSERT_NE(converter, nullptr);
    converter->ListView1_OLEDragDrop(files);
    ui_->clear();
    QTimer timer;
    When(
        timer, [&] { return ReadFileBytes(files[0]) != original; },
        [&] {
          if (closeConverter) {
            converter->close();
          } else {
            ASSERT_NE(LoadedPleaseWait(), nullptr);
            PressEsc(LoadedPleaseWait());
          }
        });
    converter->Command4->click();
    const std::string what = closeConverter ? "converter closed" : "Esc";
    EXPECT_NE(ReadFileBytes(files[0]).find("shaderTree"), std::string::npos) << what;
    EXPECT_TRUE(ReadFileBytes(files[1]) == original) << what;
    EXPECT_TRUE(ReadFileBytes(files[2]) == original) << what;
    const auto messages = ui_->requestsOf(UiRequest::Message);
    ASSERT_EQ(messages.size(), 1u) << what;
    EXPECT_EQ(messages[0].text, "Batch operations stopped after 1 of 3 files.") << what;
    EXPECT_EQ(LoadedPleaseWait(), nullptr);
    EXPECT_FALSE(window_->IsBusy());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(converter.isNull(), closeConverter) << what;
    if (converter) converter->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Runs `act` at the first cancel poll of each long operation of the main
// window, then lets the real progress window answer.
class ActingAtFirstPoll : public RelayHost {
 public:
  ActingAtFirstPoll(std::unique_ptr<Host> shown, std::function<void()> act)
      : RelayHost(std::move(shown)), act_(std::move(act)) {}
  bool CancelRequested() override {
    if (act_) std::exchange(act_, {})();
    return RelayHost::CancelRequested();
  }

 private:
  std::function<void()> act_;
};

// Closing the main window or the progress window during a read, in each
// way a close arrives (the window system's close event, close() from the
// program): the read stops as after Esc and keeps the document it was
// reading into, then the main window closes through its exit question.
// Cancel keeps it open; No closes it; nothing is written either way.
TEST_F(Closing, ClosingEitherWindowDuringAReadStopsItThenAsksBeforeExiting) {
  enum Way { MainEvent, MainClose, WaitEvent, WaitClose };
  const auto close = [](Way way, FrmMain& main) {
    QWidget* target =
        way == MainEvent || way == MainClose ? static_cast<QWidget*>(&main) : LoadedPleaseWait();
    ASSERT_NE(target, nullptr);
    if (way == MainEvent || way == WaitEvent) {
      QCloseEvent event;
      QApplication::sendEvent(target, &event);
    } else {
      target->close();
    }
  };
  const std::string pose = library_.write("Pose.pz2", Data("channels/figure_pose.pz2"));
  const std::string doll = library_.write("Doll.cr2", Data("channels/doll.cr2"));
  for (const Way way : {MainEvent, MainClose, WaitEvent, WaitClose}) {
    for (const MsgResult answer : {MsgResult::Cancel, MsgResult::No}) {
      const std::string what = std::to_string(way) + (answer == MsgResult::No ? " No" : " Cancel");
      window_ = Main("");
      FrmMain& w = *window_;
      ui_->AnswerOpen(pose);
      w.mnuOpenPZ2_Click();
      ASSERT_FALSE(gState.ReadError);
      const std::size_t actors = gActors.size();
      gState.Dirty = true;  // an edit not saved yet
      const auto real = w.MakeProgressHost;
      w.MakeProgressHost = [&, real]() -> std::unique_ptr<Host> {
        return std::make_unique<ActingAtFirstPoll>(real(), [&] { close(way, w); });
      };
      ui_->clear();
      ui_->AnswerOpen(doll);
      ui_->AnswerMessage(answer);
      gState.FileType = kCr2;
      w.ReadMorphPoseFile(false, false, "", /*append=*/true);
      EXPECT_EQ(gActors.size(), actors) << what;  // stopped: nothing appended
      EXPECT_EQ(LoadedPleaseWait(), nullptr) << what;
      EXPECT_TRUE(w.isVisible()) << what;  // not before the read has ended
      for (int i = 0; i < 20 && ui_->requestsOf(UiRequest::Message).empty(); ++i) {
        QApplication::processEvents();
        QThread::msleep(5);
      }
      const auto asked = ui_->requestsOf(UiRequest::Message);
      ASSERT_EQ(asked.size(), 1u) << what;
      EXPECT_EQ(asked[0].text, "Do you want to save before exiting?") << what;
      EXPECT_EQ(w.isVisible(), answer == MsgResult::Cancel) << what;
      EXPECT_TRUE(ui_->requestsOf(UiRequest::Save).empty()) << what;
      EXPECT_TRUE(ReadFileBytes(pose) == Data("channels/figure_pose.pz2")) << what;
      // Kept open, the window takes the next close as usual.
      if (answer == MsgResult::Cancel) {
        ui_->AnswerMessage(MsgResult::No);
        EXPECT_TRUE(w.close()) << what;
      }
      window_.reset();
      ResetModel();
    }
  }
}

}  // namespace
}  // namespace vandrel

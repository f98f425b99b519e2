// Stopping long work through the real windows: Esc in the progress window,
// or closing a window while the work runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <string>
#include <utility>
#include <vector>

#include "app/frm_please_wait.h"
#include "app/qt_app.h"
#include "app/start.h"
#include "mainwindow/frm_main.h"
#include "maps/qt/thumbnails.h"
#include "model/model.h"
#include "platform/cdlg_ex.h"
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

// Runs `act` at the first cancel poll of the work, then lets the real
// progress window answer.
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

  test::TempDir program_, wine_, library_;
  test::ScopedEnv winePrefix_{"WINEPREFIX", wine_.path()};
  ScopedScriptedUi ui_;
  std::unique_ptr<FrmMain> window_;
};

// Closing the main window or the progress window during a read, as the
// window system sends it or from the program: the read stops as after Esc,
// then the main window closes through its exit question (Cancel keeps it,
// No closes it); nothing is written either way.
TEST_F(Closing, EitherWindowClosedDuringAReadStopsItThenAsksBeforeExiting) {
  const std::string pose = library_.write("Pose.pz2", Data("channels/figure_pose.pz2"));
  const std::string doll = library_.write("Doll.cr2", Data("channels/doll.cr2"));
  for (int way = 0; way < 4; ++way) {
    for (const MsgResult answer : {MsgResult::Cancel, MsgResult::No}) {
      SCOPED_TRACE(std::to_string(way) + (answer == MsgResult::No ? " No" : " Cancel"));
      window_ = Main("");
      FrmMain& w = *window_;
      ui_->AnswerOpen(pose);
      w.mnuOpenPZ2_Click();
      const std::size_t actors = gActors.size();
      gState.Dirty = true;  // an edit not saved yet
      const auto shown = w.MakeProgressHost;
      w.MakeProgressHost = [&, shown]() -> std::unique_ptr<Host> {
        return std::make_unique<ActingAtFirstPoll>(shown(), [&] {
          QWidget* target = way < 2 ? static_cast<QWidget*>(&w) : LoadedPleaseWait();
          ASSERT_NE(target, nullptr);
          QCloseEvent event;
          if (way % 2 == 0)
            QApplication::sendEvent(target, &event);
          else
            target->close();
        });
      };
      ui_->clear();
      ui_->AnswerOpen(doll);
      ui_->AnswerMessage(answer);
      gState.FileType = kCr2;
      w.ReadMorphPoseFile(false, false, "", /*append=*/true);
      EXPECT_EQ(gActors.size(), actors);  // stopped: nothing appended
      EXPECT_EQ(LoadedPleaseWait(), nullptr);
      EXPECT_TRUE(w.isVisible());  // not before the read has ended
      for (int i = 0; i < 20 && ui_->requestsOf(UiRequest::Message).empty(); ++i) {
        QApplication::processEvents();
        QThread::msleep(5);
      }
      const auto asked = ui_->requestsOf(UiRequest::Message);
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0].text, "Do you want to save before exiting?");
      EXPECT_EQ(w.isVisible(), answer == MsgResult::Cancel);
      EXPECT_TRUE(ReadFileBytes(pose) == Data("channels/figure_pose.pz2"));
    }
  }
}

// What the main window shows of its document, one text per part: caption,
// file, changed, Save, the object list, the first material, the actors and
// the map thumbnails.
std::vector<std::string> ShownDocument(FrmMain& w) {
  std::string objects;
  for (const auto& entry : gObjectList) objects += entry.str() + "|";
  return {w.windowTitle().toStdString(),
          gState.FileName,
          gState.Dirty ? "changed" : "unchanged",
          w.mnuSave->isEnabled() ? "Save on" : "Save off",
          objects,
          gObjects[0].Materials.empty() ? std::string() : gObjects[0].Materials[0].Name.str(),
          std::to_string(gActors.size()) + " actors",
          std::to_string(ImageList1(0).Count()) + " thumbnails"};
}

// Esc, or a close of either window, at the first cancel poll of File > Open
// of a pose or a character over a document with an unsaved edit: the read is
// abandoned at once and the document stays as it was, with no message; a
// close then asks the exit question (Cancel keeps the window). Nothing is
// written.
TEST_F(Closing, ACancelBeforeTheChannelsKeepsTheShownDocument) {
  const std::string shownPose = library_.write("Shown.pz2", Data("channels/figure_pose.pz2"));
  struct File {
    const char* name;
    const char* data;
    void (FrmMain::*open)();
  };
  const File files[] = {{"Other.pz2", "windows/switches.pz2", &FrmMain::mnuOpenPZ2_Click},
                        {"Other.cr2", "windows/tall.cr2", &FrmMain::mnuOpenCR2_Click}};
  const char* const ways[] = {"Esc", "main window sent a close", "main window closed",
                              "progress window closed"};
  for (const File& file : files) {
    const std::string other = library_.write(file.name, Data(file.data));
    for (int way = 0; way < 4; ++way) {
      SCOPED_TRACE(std::string(file.name) + ", " + ways[way]);
      window_ = Main("");
      FrmMain& w = *window_;
      ui_->AnswerOpen(shownPose);
      w.mnuOpenPZ2_Click();
      gState.Dirty = true;  // an edit not saved yet
      const std::vector<std::string> before = ShownDocument(w);
      const auto shown = w.MakeProgressHost;
      w.MakeProgressHost = [&, shown]() -> std::unique_ptr<Host> {
        return std::make_unique<ActingAtFirstPoll>(shown(), [&] {
          QWidget* wait = LoadedPleaseWait();
          ASSERT_NE(wait, nullptr);
          if (way == 0) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(wait, &esc);
          } else if (way == 1) {
            QCloseEvent event;
            QApplication::sendEvent(&w, &event);
          } else {
            (way == 2 ? static_cast<QWidget*>(&w) : wait)->close();
          }
        });
      };
      ui_->clear();
      ui_->AnswerMessage(MsgResult::No);  // not saved before the open
      ui_->AnswerOpen(other);
      ui_->AnswerMessage(MsgResult::Cancel);  // the exit question keeps the window
      (w.*file.open)();
      EXPECT_EQ(LoadedPleaseWait(), nullptr);
      std::vector<std::string> expected = {FrmMain::kOpenQuestion};
      if (way != 0) expected.push_back(FrmMain::kExitQuestion);
      std::vector<std::string> asked;
      for (int i = 0; i < 20 && asked.size() < expected.size(); ++i) {
        QApplication::processEvents();
        QThread::msleep(5);
        asked.clear();
        for (const UiRequest& r : ui_->requestsOf(UiRequest::Message)) asked.push_back(r.text);
      }
      EXPECT_EQ(asked, expected);
      EXPECT_TRUE(w.isVisible());
      EXPECT_EQ(ShownDocument(w), before);
      EXPECT_TRUE(ReadFileBytes(shownPose) == Data("channels/figure_pose.pz2"));
    }
  }
}

// Esc in the converter's progress window, or a close of the converter, while
// it runs: the run stops after the file in hand (written whole, the later
// files untouched), the end message says after how many files, and a
// converter that was closed goes once the run has ended.
TEST_F(Closing, TheConverterStopsAfterTheFileInHand) {
  const std::string original = Data("windows/switches.pz2");
  for (const bool closeConverter : {false, true}) {
    SCOPED_TRACE(closeConverter ? "converter closed" : "Esc");
    std::vector<std::string> files;
    for (const char* name : {"a.pz2", "b.pz2", "c.pz2"}) files.push_back(library_.write(name, original));
    window_->mnuBatchConvert->trigger();
    QPointer<FrmBatchConverter> converter = window_->findChild<FrmBatchConverter*>("frmBatchConverter");
    ASSERT_NE(converter, nullptr);
    converter->ListView1_OLEDragDrop(files);
    ui_->clear();
    // Once the first file is written, at the next turn of the event loop.
    QTimer stop;
    QObject::connect(&stop, &QTimer::timeout, [&] {
      if (ReadFileBytes(files[0]) == original) return;
      stop.stop();
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      if (closeConverter)
        converter->close();
      else
        QApplication::sendEvent(LoadedPleaseWait(), &esc);
    });
    stop.start(0);
    converter->Command4->click();
    EXPECT_NE(ReadFileBytes(files[0]).find("shaderTree"), std::string::npos);
    EXPECT_TRUE(ReadFileBytes(files[1]) == original && ReadFileBytes(files[2]) == original);
    const auto told = ui_->requestsOf(UiRequest::Message);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, "Batch operations stopped after 1 of 3 files.");
    EXPECT_FALSE(window_->IsBusy());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(converter.isNull(), closeConverter);
    if (converter) converter->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
}  // namespace vandrel

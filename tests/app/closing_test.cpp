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
#include <functional>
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

// Esc, or a close of either window (as the window system sends it or from
// the program), at the first cancel poll of a read over a document with an
// unsaved edit: a morph read into it (its channel stage), File > Open of a
// pose or a character (before their channels). The read stops, the document
// stays as it was, and a close then asks the exit question once the read
// has ended (Cancel keeps the window, No closes it). Nothing is written.
TEST_F(Closing, EscOrACloseDuringAReadStopsItAndKeepsTheShownDocument) {
  const std::string shownPose = library_.write("Shown.pz2", Data("channels/figure_pose.pz2"));
  const std::string doll = library_.write("Doll.cr2", Data("channels/doll.cr2"));
  const std::string pose = library_.write("Other.pz2", Data("windows/switches.pz2"));
  const std::string character = library_.write("Other.cr2", Data("windows/tall.cr2"));
  const struct {
    const char* what;
    std::function<void(FrmMain&)> read;
    bool asksFirst;  // the open asks whether to save the edit first
  } reads[] = {
      {"morph read",
       [&](FrmMain& w) {
         ui_->AnswerOpen(doll);
         gState.FileType = kCr2;
         w.ReadMorphPoseFile(false, false, "", /*append=*/true);
       },
       false},
      {"pose opened",
       [&](FrmMain& w) {
         ui_->AnswerOpen(pose);
         w.mnuOpenPZ2_Click();
       },
       true},
      {"character opened",
       [&](FrmMain& w) {
         ui_->AnswerOpen(character);
         w.mnuOpenCR2_Click();
       },
       true},
  };
  const char* const ways[] = {"Esc", "main window sent a close", "main window closed",
                              "progress window sent a close", "progress window closed"};
  for (const auto& read : reads) {
    for (int way = 0; way < 5; ++way) {
      for (const MsgResult answer : {MsgResult::Cancel, MsgResult::No}) {
        if (way == 0 && answer == MsgResult::No) continue;  // Esc asks nothing
        SCOPED_TRACE(std::string(read.what) + ", " + ways[way] + (answer == MsgResult::No ? ", No" : ""));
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
            QWidget* target = way <= 2 ? static_cast<QWidget*>(&w) : wait;
            if (way == 0) {
              QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
              QApplication::sendEvent(wait, &esc);
            } else if (way % 2 == 1) {
              QCloseEvent event;
              QApplication::sendEvent(target, &event);
            } else {
              target->close();
            }
          });
        };
        ui_->clear();
        if (read.asksFirst) ui_->AnswerMessage(MsgResult::No);  // not saved before the open
        ui_->AnswerMessage(answer);                             // the exit question
        read.read(w);
        EXPECT_EQ(LoadedPleaseWait(), nullptr);
        EXPECT_TRUE(w.isVisible());  // not closed before the read has ended
        std::vector<std::string> expected;
        if (read.asksFirst) expected.push_back(FrmMain::kOpenQuestion);
        if (way != 0) expected.push_back(FrmMain::kExitQuestion);
        std::vector<std::string> asked;
        for (int i = 0; i < 20 && asked.size() < expected.size(); ++i) {
          QApplication::processEvents();
          QThread::msleep(5);
          asked.clear();
          for (const UiRequest& r : ui_->requestsOf(UiRequest::Message)) asked.push_back(r.text);
        }
        EXPECT_EQ(asked, expected);
        EXPECT_EQ(w.isVisible(), answer == MsgResult::Cancel);
        EXPECT_EQ(ShownDocument(w), before);
        EXPECT_TRUE(ReadFileBytes(shownPose) == Data("channels/figure_pose.pz2"));
      }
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

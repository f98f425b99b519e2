// Stopping long work through the windows as a user does: Esc in the
// progress window, or closing a window while the work runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "app/frm_please_wait.h"
#include "app/qt_app.h"
#include "app/start.h"
#include "mainwindow/frm_main.h"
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

}  // namespace
}  // namespace vandrel

// The real message box, answered by clicking its own buttons: every button
// of every kind reaches the caller as its own answer, and a path from the
// disk (UTF-8) and Poser text (Windows-1252) show as the person wrote them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "app/qt_app.h"
#include "platform/qt/qt_ui.h"
#include "support/temp_dir.h"

namespace vandrel {
namespace {

constexpr QMessageBox::StandardButton kEsc = QMessageBox::NoButton;

TEST(QtUiMessageBox, EveryButtonIsAnsweredAsClickedAndTextShowsAsWritten) {
  test::App();
  using B = MsgButtons;
  using R = MsgResult;
  using Q = QMessageBox;
  const struct {
    MsgButtons buttons;
    QMessageBox::StandardButton click;  // kEsc: the Esc key
    MsgResult answer;
  } cases[] = {
      {B::OK, Q::Ok, R::OK},
      {B::OK, kEsc, R::OK},
      {B::OKCancel, Q::Ok, R::OK},
      {B::OKCancel, Q::Cancel, R::Cancel},
      {B::OKCancel, kEsc, R::Cancel},
      {B::YesNo, Q::Yes, R::Yes},
      {B::YesNo, Q::No, R::No},
      {B::YesNoCancel, Q::Yes, R::Yes},
      {B::YesNoCancel, Q::No, R::No},
      {B::YesNoCancel, Q::Cancel, R::Cancel},
      {B::YesNoCancel, kEsc, R::Cancel},
      {B::RetryCancel, Q::Retry, R::Retry},
      {B::RetryCancel, Q::Cancel, R::Cancel},
      {B::RetryCancel, kEsc, R::Cancel},
  };
  QtUi ui;
  // Asks through the real box and answers with `click`; what the box showed.
  struct Shown {
    MsgResult answer;
    QString text, title;
    int buttons = 0;
  };
  const auto ask = [&ui](const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon,
                         QMessageBox::StandardButton click) {
    Shown shown;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;  // not up yet
      answer.stop();
      shown.text = box->text();
      shown.title = box->windowTitle();
      shown.buttons = static_cast<int>(box->buttons().size());
      if (click == kEsc) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &esc);
      } else {
        ASSERT_NE(box->button(click), nullptr) << static_cast<int>(buttons);
        box->button(click)->click();
      }
    });
    answer.start(5);
    shown.answer = ui.MessageBox(text, title, buttons, icon);
    return shown;
  };
  for (const auto& c : cases) {
    const int kind = static_cast<int>(c.buttons);
    const Shown shown = ask("Do you want to\r\nreplace it?", "Vandrel", c.buttons, MsgIcon::None, c.click);
    EXPECT_EQ(shown.answer, c.answer) << "kind " << kind << ", button " << c.click;
    EXPECT_EQ(shown.text, "Do you want to\nreplace it?");
    EXPECT_EQ(shown.buttons, c.buttons == B::OK ? 1 : c.buttons == B::YesNoCancel ? 3 : 2) << kind;
  }

  const struct {
    std::string text, title;
    QString shownText, shownTitle;
  } texts[] = {
      {"Is /home/j\xC3\xBCrgen/Poser\r\nyour Poser directory?", "Default Poser folder",
       QString::fromUtf8("Is /home/j\xC3\xBCrgen/Poser\nyour Poser directory?"), "Default Poser folder"},
      {"Material P\xEA"
       "che \x80",
       "Caf\xE9",
       QString::fromUtf8("Material P\xC3\xAA"
                         "che \xE2\x82\xAC"),
       QString::fromUtf8("Caf\xC3\xA9")},
  };
  for (const auto& c : texts) {
    const Shown shown = ask(c.text, c.title, B::OK, MsgIcon::Question, Q::Ok);
    EXPECT_EQ(shown.text, c.shownText);
    EXPECT_EQ(shown.title, c.shownTitle);
  }
}

// The end message of a batch run over 400 files on a laptop's 1366 x 768
// screen: the list scrolls, the box and its OK button stay on the screen,
// and OK answers. A short text is shown as before, without scrolling.
TEST(QtUiMessageBox, ALongListScrollsAndTheBoxStaysOnTheScreen) {
  // The screen of this test's windows, when it is the first to start the
  // application (CTest runs each test in a program of its own).
  test::TempDir folder;
  const bool laptop = !QApplication::instance();
  if (laptop) {
    const std::string config = folder.write(
        "screen.json", R"({"screens": [{"name": "Laptop", "x": 0, "y": 0, "width": 1366, "height": 768,
                                        "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.c_str());
  }
  test::App();
  std::string files = "Batch operations completed.\r\nNot written (nothing to save):";
  for (int i = 1; i <= 400; ++i)
    files += "\r\n/home/jo/Poser/Runtime/Libraries/Pose/Sets/Summer " + std::to_string(i) + "/pose.pz2";
  QtUi ui;
  for (const bool longText : {true, false}) {
    const std::string text = longText ? files : "Batch operations completed successfully.";
    bool checked = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;  // not up yet
      answer.stop();
      checked = true;
      const QRect room = box->screen()->availableGeometry();
      if (laptop) {
        EXPECT_EQ(room.size(), QSize(1366, 768));
      }
      EXPECT_TRUE(room.contains(box->frameGeometry())) << box->width() << " x " << box->height();
      QAbstractButton* ok = box->button(QMessageBox::Ok);
      ASSERT_NE(ok, nullptr);
      EXPECT_TRUE(room.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
      EXPECT_EQ(box->text(), QString::fromStdString(text).replace("\r\n", "\n"));
      auto* scroll = box->findChild<QScrollArea*>();
      EXPECT_EQ(scroll != nullptr, longText);
      if (scroll) {
        EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
      }
      ok->click();
    });
    answer.start(5);
    EXPECT_EQ(ui.MessageBox(text, "Job finished", MsgButtons::OK, MsgIcon::Information), MsgResult::OK);
    EXPECT_TRUE(checked);
  }
}

}  // namespace
}  // namespace vandrel

// The windows on small screens and at high desktop scales, as Qt is started
// on them (each screen in a process of its own): the main window and
// Preferences open within the screen's free room and can be shrunk to it,
// and every control of every page can be scrolled into view and clicked.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/frm_settings.h"
#include "app/qt_app.h"
#include "mainwindow/frm_main.h"
#include "model/model.h"
#include "platform/program_folder.h"
#include "platform/scoped_env.h"
#include "platform/scripted_ui.h"
#include "support/temp_dir.h"

namespace vandrel {
namespace {

std::string Size(const QSize& s) { return std::to_string(s.width()) + "x" + std::to_string(s.height()); }

// The controls a user clicks or types into, by their documented names (the
// map rows' Fix buttons among them).
bool IsControl(const QWidget* w) {
  return !w->objectName().isEmpty() && !w->objectName().startsWith("qt_") &&
         (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
          qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
          qobject_cast<const QAbstractSlider*>(w));
}

// Whether `w` can be clicked in `window` once its page is scrolled to it
// with scroll bars in view (OK and Cancel of Preferences without scrolling):
// some of it lies in the window and nothing covers that place.
bool Reachable(QWidget* window, QWidget* w) {
  QApplication::processEvents();
  for (QWidget* up = w->parentWidget(); up; up = up->parentWidget()) {
    auto* scroll = qobject_cast<QScrollArea*>(up);
    if (!scroll) continue;
    scroll->ensureWidgetVisible(w, 0, 0);
    for (const QScrollBar* bar : {scroll->horizontalScrollBar(), scroll->verticalScrollBar()})
      if (bar->value() != 0 && !bar->isVisible()) return false;
  }
  QApplication::processEvents();
  QRect shown(w->mapTo(window, QPoint(0, 0)), w->size());
  for (QWidget* up = w->parentWidget(); up && up != window; up = up->parentWidget())
    shown &= QRect(up->mapTo(window, QPoint(0, 0)), up->size());
  shown &= window->rect();
  if (shown.isEmpty()) return false;
  const QWidget* hit = window->childAt(shown.center());
  return hit && (hit == w || w->isAncestorOf(hit));
}

// The window's size and least size within the screen's free room less a
// title bar (the offscreen platform draws none), and every control of
// `pages` (each shown in turn by `show`) reachable once the window is shrunk
// to that room.
void CheckWindow(QWidget* window, const char* what, int pages, const std::function<void(int)>& show,
                 std::string& faults) {
  const QSize room = window->screen()->availableGeometry().size() - QSize(0, 32);
  if (window->width() > room.width() || window->height() > room.height())
    faults += std::string(what) + " opens at " + Size(window->size()) + " where " + Size(room) + " is free\n";
  const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
  if (least.width() > room.width() || least.height() > room.height())
    faults += std::string(what) + " cannot be shrunk below " + Size(least) + "\n";
  // Shrunk to the screen, as the user would.
  window->resize(window->size().boundedTo(room));
  QApplication::processEvents();
  for (int page = 0; page < pages; ++page) {
    show(page);
    QApplication::processEvents();
    for (QWidget* w : window->findChildren<QWidget*>())
      if (IsControl(w) && w->isVisible() && !Reachable(window, w))
        faults += std::string(what) + ": " + w->objectName().toStdString() + " on page " +
                  std::to_string(page) + " is out of reach\n";
  }
}

// Builds both windows on the screen Qt was started on; exits 0 when every
// check holds, else 1 with the faults on standard error.
[[noreturn]] void ExitWithFaultsOnThisScreen() {
  std::string faults;
  {
    test::App();
    test::TempDir program;
    SetProgramFolder(program.path());
    ResetModel();
    ScopedScriptedUi ui;
    FrmMain main;
    main.show();
    QApplication::processEvents();
    CheckWindow(
        &main, "The main window", 3, [&](int tab) { main.tbsOptions->setCurrentIndex(tab); }, faults);

    FrmSettings settings(&main);
    settings.show();
    QApplication::processEvents();
    auto* tabs = settings.findChild<QTabWidget*>("TabStrip1");
    CheckWindow(
        &settings, "Preferences", tabs->count(), [&](int tab) { tabs->setCurrentIndex(tab); }, faults);
    SetProgramFolder("");
  }
  std::fputs(faults.c_str(), stderr);
  std::_Exit(faults.empty() ? 0 : 1);
}

struct Screen {
  const char* what;
  // The offscreen platform's screen, in tests/data/screens: its size in
  // pixels, and the desktop's scale as its dots per inch (96 at 100 %).
  const char* config;
};

TEST(SmallScreens, BothWindowsFitTheScreenAndEveryControlCanBeScrolledTo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Screen screens[] = {
      {"1366 x 768 at 200 %", "laptop_200.json"},
      {"1366 x 768 at 125 %", "laptop_125.json"},
      {"1920 x 1080 at 150 %", "full_hd_150.json"},
  };
  for (const Screen& screen : screens) {
    const test::ScopedEnv platform("QT_QPA_PLATFORM", std::string("offscreen:configfile=") +
                                                          VANDREL_TEST_DATA + "/screens/" + screen.config);
    EXPECT_EXIT(ExitWithFaultsOnThisScreen(), ::testing::ExitedWithCode(0), "") << screen.what;
  }
}

}  // namespace
}  // namespace vandrel

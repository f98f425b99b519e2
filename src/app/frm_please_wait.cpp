#include "app/frm_please_wait.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>

#include "common/ticks.h"
#include "platform/qt/qt_ui.h"
#include "platform/ui_services.h"

namespace vandrel {

namespace {
QPointer<FrmPleaseWait> gPleaseWait;
std::chrono::steady_clock::time_point gLastTurn;

// Lets every pending event run now.
void TurnEventLoop() {
  gLastTurn = std::chrono::steady_clock::now();
  QCoreApplication::processEvents();
}

// Whether kEventTurnMs have passed since the last TurnEventLoop.
bool EventLoopTurnDue() {
  return std::chrono::steady_clock::now() - gLastTurn >= std::chrono::milliseconds(kEventTurnMs);
}

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

// The top-level window an event for `target` goes to, if it goes to one.
const QWindow* TopWindowOf(QObject* target) {
  if (auto* widget = qobject_cast<QWidget*>(target)) return widget->window()->windowHandle();
  const auto* window = qobject_cast<QWindow*>(target);
  while (window && window->parent()) window = window->parent();
  return window;
}

// While the progress window is up the other windows take no input: what the
// user does in them is dropped, and a click brings the progress window
// forward. Their closing is not input: it still reaches them (Qt's own
// modality would drop it), so that closing a window can stop the work. A
// modal window shown meanwhile (a question) blocks the others itself.
class OtherWindowsInputBlock : public QObject {
 public:
  explicit OtherWindowsInputBlock(FrmPleaseWait& window) : QObject(&window), window_(window) {}

 protected:
  bool eventFilter(QObject* target, QEvent* event) override {
    if (!IsUserInput(event->type()) || window_.isHidden() || QApplication::activeModalWidget()) return false;
    const QWindow* own = window_.windowHandle();
    const QWindow* top = TopWindowOf(target);
    if (!top || !own || top == own || own->isAncestorOf(top, QWindow::IncludeTransients)) return false;
    if (event->type() == QEvent::MouseButtonPress) {
      window_.raise();
      window_.activateWindow();
    }
    // A key meant for a shortcut is taken as a plain key, which goes nowhere.
    if (event->type() == QEvent::ShortcutOverride) event->accept();
    return true;
  }

 private:
  FrmPleaseWait& window_;
};
}  // namespace

FrmPleaseWait::FrmPleaseWait(QWidget* owner, std::function<void()> onUnload)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      owner_(owner),
      onUnload_(std::move(onUnload)) {
  setObjectName("frmPleaseWait");
  setWindowTitle(" Please wait");
  setFocusPolicy(Qt::StrongFocus);
  // Nothing but this window takes input while it is up; the others still
  // repaint, and can be closed.
  qApp->installEventFilter(new OtherWindowsInputBlock(*this));

  lblPleaseWait = new QLabel("Please wait while loading...", this);
  lblPleaseWait->setObjectName("lblPleaseWait");
  lblFigure = new QLabel(this);
  lblFigure->setObjectName("lblFigure");
  lblFigure->setMinimumWidth(320);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setTextVisible(false);

  auto* column = new QVBoxLayout(this);
  column->addWidget(lblPleaseWait);
  column->addWidget(lblFigure);
  column->addWidget(ProgressBar1);
}

void FrmPleaseWait::ShowWindow() {
  // Shown while a modal window is up (a dialog whose work this is), the
  // window is modal itself: otherwise that window would keep Esc from it.
  if (isHidden()) setWindowModality(QApplication::activeModalWidget() ? Qt::ApplicationModal : Qt::NonModal);
  show();
  raise();
  activateWindow();
  setFocus();
  repaint();
  // The windows below (a question just answered) are drawn again too before
  // the work starts.
  TurnEventLoop();
}

void FrmPleaseWait::ShowElapsedTime() {
  const long long t1 = TickCountMs();
  const long long t2 = TickCountMs();
  setWindowTitle(QString::fromStdString(ElapsedTimeText(t1, t2, StartTime)));
}

bool FrmPleaseWait::Cancelling() const { return lblPleaseWait->text() == QLatin1String(kCancelling); }

void FrmPleaseWait::Form_KeyPress(int keyAscii) {
  if (keyAscii == 27) lblPleaseWait->setText(kCancelling);
}

void FrmPleaseWait::Form_Unload() {
  // Whatever goes wrong here must not stop the unloading.
  try {
    if (onUnload_) {
      onUnload_();
    } else if (owner_) {
      owner_->activateWindow();
      owner_->setFocus();
    }
  } catch (...) {
  }
}

void FrmPleaseWait::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) Form_KeyPress(27);
  event->accept();
}

void FrmPleaseWait::closeEvent(QCloseEvent* event) {
  // Closing the window (its close button, Alt+F4, the window manager) asks
  // what Esc asks; the operation unloads the window when it stops.
  event->ignore();
  Form_KeyPress(27);
  if (onClose_) onClose_();
}

FrmPleaseWait& frmPleaseWait(QWidget* owner, std::function<void()> onUnload) {
  if (!gPleaseWait) gPleaseWait = new FrmPleaseWait(owner, std::move(onUnload));
  return *gPleaseWait;
}

FrmPleaseWait* LoadedPleaseWait() { return gPleaseWait.data(); }

void UnloadPleaseWait() {
  FrmPleaseWait* window = gPleaseWait.data();
  if (!window) return;
  gPleaseWait = nullptr;
  window->hide();
  window->Form_Unload();
  delete window;
}

FrmPleaseWait& PleaseWaitHost::Window() {
  FrmPleaseWait& window = frmPleaseWait(owner_.data());
  if (onClose_) window.SetCloseRequest(onClose_);
  return window;
}

FrmPleaseWait& PleaseWaitHost::Show(const std::string& stage) {
  FrmPleaseWait& window = Window();
  if (window.windowTitle().startsWith("Elapsed time: ")) window.setWindowTitle("Please wait");
  window.lblPleaseWait->setText(FromPoserText(stage));
  window.ShowWindow();
  return window;
}

int PleaseWaitHost::StartOperation(int startTime) {
  FrmPleaseWait& window = Window();
  window.StartTime = startTime > 0 ? startTime : TickSeconds();
  return window.StartTime;
}

void PleaseWaitHost::SetStage(const std::string& text) {
  FrmPleaseWait& window = Window();
  window.lblPleaseWait->setText(FromPoserText(text));
  if (window.isHidden()) window.ShowWindow();
}

void PleaseWaitHost::SetItem(const std::string& text) { Window().lblFigure->setText(FromPoserText(text)); }

void PleaseWaitHost::SetRange(long long max) {
  QProgressBar* bar = Window().ProgressBar1;
  if (max <= 0) {
    bar->hide();
    return;
  }
  bar->setRange(0, static_cast<int>(std::min<long long>(max, INT_MAX)));
  bar->show();
}

void PleaseWaitHost::SetValue(long long value) {
  QProgressBar* bar = Window().ProgressBar1;
  bar->setValue(static_cast<int>(std::clamp<long long>(value, bar->minimum(), bar->maximum())));
}

bool PleaseWaitHost::CancelRequested() {
  // Loops poll often; the events run (repaints, a pending Esc) and the title
  // follows the clock once per turn interval, the status text is read every time.
  const bool turn = EventLoopTurnDue();
  if (turn) {
    // Drawn again at every turn, so that it is seen alive even while its
    // texts and bar stay as they are.
    if (FrmPleaseWait* shown = LoadedPleaseWait(); shown && !shown->isHidden()) shown->update();
    TurnEventLoop();
  }
  FrmPleaseWait* window = LoadedPleaseWait();
  if (!window) return false;
  if (window->Cancelling()) return true;
  if (turn) window->ShowElapsedTime();
  return false;
}

MsgResult PleaseWaitHost::Message(const std::string& text, const std::string& title, MsgButtons buttons,
                                  MsgIcon icon) {
  return Ui().MessageBox(text, title, buttons, icon);
}

}  // namespace vandrel

#include "app/start.h"

#include <QApplication>
#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <streambuf>
#include <tuple>
#include <vector>

#include "app/frm_please_wait.h"
#include "app/frm_settings.h"
#include "app/settings_file.h"
#include "app/silent_save.h"
#include "common/text.h"
#include "mainwindow/batch_document.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/tool_windows.h"
#include "model/model.h"
#include "platform/associations.h"
#include "platform/console_ui.h"
#include "platform/earlier_files.h"
#include "platform/files.h"
#include "platform/path_case.h"
#include "platform/program_folder.h"
#include "platform/qt/controls.h"
#include "platform/qt/program_icon.h"
#include "platform/qt/qt_ui.h"
#include "tools/command_line.h"
#include "tools/preferences.h"

namespace vandrel {

namespace {

// The progress window for one long read or batch run: its start time taken
// when the operation begins, unloaded when it ends.
class ProgressWindowHost : public PleaseWaitHost {
 public:
  explicit ProgressWindowHost(QWidget* owner, std::function<void()> onClose = {})
      : PleaseWaitHost(owner, std::move(onClose)) {
    StartOperation();
  }
  ~ProgressWindowHost() override { Unload(); }
};

void ConnectWindows(FrmMain* window, bool silent) {
  // Closing the progress window of the main window's work closes the main
  // window once the work has stopped; the converter's stops its run only.
  window->MakeProgressHost = [window, silent]() -> std::unique_ptr<Host> {
    if (silent) return std::make_unique<UiHost>();
    return std::make_unique<ProgressWindowHost>(window, [window] { window->close(); });
  };
  window->CancelLongOperation = [] {
    if (FrmPleaseWait* wait = LoadedPleaseWait()) wait->Form_KeyPress(27);
  };
  ConnectToolWindows(*window);
  window->SetOtherWindow(OtherWindow::Preferences, [window] {
    ShowPreferences(window, [window](bool on) { window->mnuPoser->setEnabled(on); });
  });
  ConnectBatchConverter(*window, [](QWidget* owner) -> std::unique_ptr<Host> {
    return std::make_unique<ProgressWindowHost>(owner);
  });
}

// Hands the command line's file to the reader; false when it was not one of
// the eight types or a file that does not exist, which is said so.
bool OpenCommandLineFile(FrmMain& window, const std::string& commandLine, const std::string& lastArgument) {
  if (!HasSilentSwitch(commandLine, lastArgument)) {
    // In any letter case, as the reader finds it.
    const std::string path = CommandLinePath(commandLine, lastArgument);
    if (TrueCasePath(path).empty()) {
      Ui().MessageBox(path + "\r\nThis file does not exist.", "Vandrel", MsgButtons::OK,
                      MsgIcon::Exclamation);
      return false;
    }
  }
  gState.FileGiven = true;
  const int type = CommandLineFileType(commandLine);
  switch (type) {
    case kCr2: {
      gState.FileType = kCr2;
      if (HasSilentSwitch(commandLine, lastArgument)) {
        window.OpenFile("");
        return true;
      }
      const std::string path = CommandLinePath(commandLine, lastArgument);
      if (!FileExists(path)) return false;
      gDlg.FileName = TrueCasePath(path);
      if (window.HasOtherWindow(OtherWindow::FigureChooser)) {
        window.mnuMultiFigure_Click();  // takes the known path, reads the chosen figure
      } else {
        // Until the figure chooser exists the file is read as one figure with its props.
        window.mnuOpenCR2Props_Click();
      }
      return true;
    }
    case kPp2:
      window.mnuOpenPP2_Click();
      return true;
    case kHr2:
      window.mnuOpenHR2_Click();
      return true;
    case kPz2:
      window.mnuOpenPZ2_Click();
      return true;
    case kCm2:
      window.mnuOpenCM2_Click();
      return true;
    case kFc2:
      window.mnuOpenFC2_Click();
      return true;
    case kHd2:
      window.mnuOpenHD2_Click();
      return true;
    case kLt2:
      window.mnuOpenLT2_Click();
      return true;
    default:
      return false;
  }
}

// Moves the files an earlier run kept beside the program; what could not be
// moved is told once (it stays where it was).
void MoveEarlierFilesOnce() {
  const std::vector<std::string> problems = MoveEarlierFiles(EarlierProgramFolders());
  if (problems.empty()) return;
  std::string text = "Vandrel keeps its settings, templates and cache in your own folders now.";
  for (const std::string& problem : problems) text += "\n\n" + problem;
  Ui().MessageBox(text, "Vandrel", MsgButtons::OK, MsgIcon::Exclamation);
}

// Standard error, with a copy of everything written to it kept for a
// message window.
class KeptErrors : public std::streambuf {
 public:
  std::string text;

 protected:
  int overflow(int c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    text += static_cast<char>(c);
    return std::cerr.rdbuf()->sputc(static_cast<char>(c));
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    text.append(s, static_cast<std::size_t>(n));
    return std::cerr.rdbuf()->sputn(s, n);
  }
  int sync() override { return std::cerr.rdbuf()->pubsync(); }
};

// "-s FILE": shows nothing and needs no display, so it starts no
// application object, no window system and no fonts; messages go to `err`,
// each naming the file. The exit code is 0 only when the material pose was
// written, 2 when the arguments cannot be run.
int RunSilent(const std::vector<std::string>& args, std::ostream& err) {
  if (const std::string error = SilentArgumentsError(args); !error.empty()) {
    err << "vandrel: " << Replace(error, "\n", "\n  ") << '\n';
    return 2;
  }
  const std::string commandLine = JoinCommandLine(args), lastArgument = args.back();
  // Texts and numbers follow the user's locale as in every other run.
  std::setlocale(LC_ALL, "");
  const std::string file = CommandLinePath(commandLine, lastArgument);
  {
    // Files of an earlier run are none of this file's business.
    ConsoleUi console(err);
    UiServices* previous = SetUi(&console);
    MoveEarlierFilesOnce();
    SetUi(previous);
  }
  if (CommandLineFileType(commandLine) < 0) {
    err << "vandrel: " << file << ": not a Poser file (.cr2 .pz2 .pp2 .hr2 .cm2 .fc2 .hd2 .lt2)\n";
    return 1;
  }
  // The reader finds the file in any letter case.
  const std::string found = TrueCasePath(file);
  if (found.empty()) {
    err << "vandrel: " << file << ": there is no such file\n";
    return 1;
  }
  if (FolderExists(found)) {
    err << "vandrel: " << file << ": is a folder, not a file\n";
    return 1;
  }
  ConsoleUi console(err, file);
  UiServices* previous = SetUi(&console);
  const bool written = RunSilentSave(commandLine, lastArgument);
  SetUi(previous);
  return written ? 0 : 1;
}

// Whether a window can be shown: a display of X11 or Wayland, or a platform
// named in QT_QPA_PLATFORM that needs none (offscreen).
bool DisplayAvailable() {
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const std::string named = platform != nullptr ? platform : "";
  if (StartsWith(named, "xcb")) return set("DISPLAY");
  if (StartsWith(named, "wayland")) return set("WAYLAND_DISPLAY");
  if (!named.empty()) return true;
  return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

constexpr const char* kNoDisplay =
    "vandrel: no display is available (DISPLAY and WAYLAND_DISPLAY are not set)";

// While the application starts, the toolkit's notes are held back: a window
// system that cannot be reached ends the program with them and exit code 1,
// not with an abort; otherwise they go out as usual once it has started.
std::vector<std::tuple<QtMsgType, std::string, QString>>* gHeldMessages = nullptr;
void StartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    std::cerr << "vandrel: the window cannot be shown:";
    for (const auto& held : *gHeldMessages) std::cerr << "\n  " << std::get<2>(held).toStdString();
    std::cerr << "\n  " << text.toStdString() << std::endl;
    std::_Exit(1);
  }
  gHeldMessages->emplace_back(type, context.category ? context.category : "", text);
}

// Creates the application with StartupMessage in charge of the toolkit's notes.
class StartedApplication {
 public:
  StartedApplication(int& argc, char** argv) {
    gHeldMessages = &held_;
    const QtMessageHandler previous = qInstallMessageHandler(StartupMessage);
    app_.emplace(argc, argv);
    qInstallMessageHandler(previous);
    gHeldMessages = nullptr;
    for (const auto& [type, category, text] : held_) {
      const QMessageLogContext context(nullptr, 0, nullptr, category.c_str());
      if (previous != nullptr)
        previous(type, context, text);
      else
        std::cerr << text.toStdString() << '\n';
    }
  }

 private:
  std::vector<std::tuple<QtMsgType, std::string, QString>> held_;
  std::optional<QApplication> app_;
};

// The messages of a "-s" run in one message window (a file manager that
// started it shows no standard error).
void ShowInWindow(const std::string& errors, bool written) {
  std::string text;
  for (std::string_view rest = errors; !rest.empty();) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (StartsWith(line, "vandrel: ")) line.remove_prefix(9);
    text += std::string(line) + (rest.empty() ? "" : "\r\n");
  }
  Ui().MessageBox(text, "Vandrel", MsgButtons::OK, written ? MsgIcon::Information : MsgIcon::Exclamation);
}

}  // namespace

int RunSilentCommand(const std::vector<std::string>& args, bool showMessages) {
  // Standard error carries Vandrel's own messages, not the toolkit's notes.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << text.toStdString() << '\n';
  });
  KeptErrors kept;
  std::ostream err(&kept);
  const int code = RunSilent(args, err);
  err.flush();
  qInstallMessageHandler(nullptr);
  if (!showMessages || kept.text.empty()) return code;
  if (QApplication::instance() != nullptr) {
    ShowInWindow(kept.text, code == 0);
  } else if (DisplayAvailable()) {
    static int argc = 1;
    static char name[] = "vandrel";
    static char* argv[] = {name, nullptr};
    StartedApplication app(argc, argv);
    QApplication::setWindowIcon(ProgramIcon());
    QtUi ui;
    UiServices* previous = SetUi(&ui);
    ShowInWindow(kept.text, code == 0);
    SetUi(previous);
  }
  return code;
}

std::unique_ptr<FrmMain> Main(const std::string& commandLine, bool silent, const std::string& lastArgument) {
  gState.FileGiven = gState.Dirty = gState.LoadProps = false;
  gSilentSaveWritten = gEndProgram = false;
  // Every window, dialog and message box shows the program's icon.
  QApplication::setWindowIcon(ProgramIcon());
  auto frmMain = std::make_unique<FrmMain>();
  ConnectWindows(frmMain.get(), silent);
  if (!silent) frmMain->show();
  LoadSettings(silent);
  frmMain->mnuPoser->setEnabled(IsSetFolder(gSettings.Poser));
  CreateTables();
  controls::setOption(frmMain->optPoserFormat[gSettings.SaveAsType ? 0 : 1]);
  controls::setOption(frmMain->optFileSystem[gSettings.FileSystem ? 0 : 1]);

  if (!commandLine.empty()) {
    gCommandLine = commandLine;
    gLastArgument = lastArgument;
    gStarting = true;
    if (!OpenCommandLineFile(*frmMain, commandLine, lastArgument)) gState.FileGiven = false;
    gStarting = false;
    gCommandLine.clear();
    gLastArgument.clear();
  }
  return frmMain;
}

int RunProgram(int argc, char** argv) {
  bool showMessages = false;
  const std::vector<std::string> args =
      WithoutMessageOptions(std::vector<std::string>(argv + std::min(argc, 1), argv + argc), showMessages);
  switch (RequestOfArguments(args)) {
    case ProgramRequest::Help:
      std::cout << UsageText() << std::flush;
      return 0;
    case ProgramRequest::Version:
      std::cout << "Vandrel " VANDREL_VERSION "\n" << std::flush;
      return 0;
    case ProgramRequest::BadArguments:
      std::cerr << "vandrel: " << UnknownArgument(args) << " is not an option\n\n"
                << UsageText() << std::flush;
      return 2;
    case ProgramRequest::Silent:
      if (const std::string problem = SettleProgramHome(); !problem.empty())
        std::cerr << "vandrel: " << problem << '\n';
      return RunSilentCommand(args, showMessages);
    case ProgramRequest::Run:
      break;
  }
  if (const std::string problem = SettleProgramHome(); !problem.empty())
    std::cerr << "vandrel: " << problem << '\n';
  if (!DisplayAvailable()) {
    std::cerr << kNoDisplay << ": the window cannot be shown.\n";
    return 1;
  }
  const std::string commandLine = JoinCommandLine(args);
  const std::string lastArgument = args.empty() ? "" : args.back();

  StartedApplication app(argc, argv);
  QApplication::setApplicationName("Vandrel");
  // The window system matches the windows with the installed desktop entry.
  QGuiApplication::setDesktopFileName("vandrel");
  QtUi ui;
  UiServices* previous = SetUi(&ui);
  MoveEarlierFilesOnce();
  // A registration of the file types that an earlier version wrote is
  // brought to this version's form.
  if (const std::string failures = UpdateRegisteredAssociations(DefaultAssociationProgram());
      !failures.empty())
    std::cerr << "vandrel: " << Replace(Replace(failures, "\r\n", "\n"), "\n", "\n  ") << '\n';
  int code = 0;
  {
    std::unique_ptr<FrmMain> frmMain = Main(commandLine, false, lastArgument);
    ui.setParent(frmMain.get());
    code = QApplication::exec();
    ui.setParent(nullptr);
  }
  SetUi(previous);
  return code;
}

}  // namespace vandrel

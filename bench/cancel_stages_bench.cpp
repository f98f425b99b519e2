// How soon Esc or a close ends a read through the real main window,
// offscreen, in every stage of it: a generated pose of short channels
// (900 MB by default, the first argument in MB) opened with File > Open >
// Pose File, and a character as large opened with File > Open > Character
// File and "Yes" to the morph question.
//
// Printed for each file: first an open without a cancel, each stage with
// its span and the longest gap between two cancel polls in it; then opens
// with Esc pressed (and the main window closed) at moments spread evenly
// over the whole read (24 and 6 at least, at most the second argument in
// seconds apart), each with the stage it was pressed in and the time from the
// press to the end of the read. The press comes from a thread of its own at
// its moment, as a person's does, and waits in the event queue for the
// read's next turn of the event loop. The read ends when its last progress
// window goes (the open command returns after the work that follows a read,
// printed too); the largest time of each stage closes the list.
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/frm_please_wait.h"
#include "app/start.h"
#include "bench_support.h"
#include "common/host.h"
#include "mainwindow/frm_main.h"
#include "model/model.h"
#include "platform/program_folder.h"
#include "platform/scripted_ui.h"

namespace {

using Clock = std::chrono::steady_clock;
using vandrel::bench::Seconds;

// The stage the progress window shows now: set by the read's hosts, read
// by the thread that presses Esc.
std::mutex gStageMutex;
std::string gStage = "(before the read)";

// When the last progress window of a read went.
Clock::time_point gReadEnd;

void SetStageNow(const std::string& text) {
  std::lock_guard<std::mutex> lock(gStageMutex);
  gStage = text;
}
std::string StageNow() {
  std::lock_guard<std::mutex> lock(gStageMutex);
  return gStage;
}

// Notes each stage and the longest gap between two cancel polls in it.
class StageLog : public vandrel::RelayHost {
 public:
  struct Stage {
    std::string text;
    Clock::time_point from, to;
    double longestGap = 0;
  };
  StageLog(std::unique_ptr<vandrel::Host> shown, std::vector<Stage>& stages)
      : RelayHost(std::move(shown)), stages_(stages) {
    Begin("(start)");
  }
  ~StageLog() override {
    Begin("(after the read)");
    gReadEnd = Clock::now();
  }
  void SetStage(const std::string& text) override {
    Begin(text);
    RelayHost::SetStage(text);
  }
  bool CancelRequested() override {
    Note();
    return RelayHost::CancelRequested();
  }

 private:
  void Begin(const std::string& text) {
    Note();
    SetStageNow(text);
    if (!stages_.empty() && stages_.back().text == text) return;
    stages_.push_back({text, Clock::now(), Clock::now(), 0});
  }
  void Note() {
    if (stages_.empty()) return;
    const auto now = Clock::now();
    Stage& s = stages_.back();
    s.longestGap = std::max(s.longestGap, Seconds(now - s.to));
    s.to = now;
  }
  std::vector<Stage>& stages_;
};

// Presses Esc (or closes the main window) `after` seconds from its start,
// from a thread of its own; the press is handled at the read's next turn of
// the event loop.
class Presser {
 public:
  Presser(vandrel::FrmMain& window, double after, bool closeMain) {
    thread_ = std::thread([this, &window, after, closeMain] {
      std::unique_lock<std::mutex> lock(mutex_);
      if (done_.wait_for(lock, std::chrono::duration<double>(after), [this] { return ended_; })) return;
      pressedAt_ = Clock::now();
      stageAtPress_ = StageNow();
      pressed_ = true;
      QMetaObject::invokeMethod(
          qApp,
          [&window, closeMain, live = live_] {
            if (!*live) return;  // the read and its window are gone
            if (closeMain) {
              QCloseEvent close;
              QApplication::sendEvent(&window, &close);
            } else if (vandrel::FrmPleaseWait* wait = vandrel::LoadedPleaseWait()) {
              QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
              QApplication::sendEvent(wait, &esc);
            }
          },
          Qt::QueuedConnection);
    });
  }
  ~Presser() { End(); }
  // The read has ended: no press after this.
  void End() {
    *live_ = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ended_ = true;
    }
    done_.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  bool pressed() const { return pressed_; }
  Clock::time_point pressedAt() const { return pressedAt_; }
  // The stage shown when the key was pressed (after End).
  const std::string& stageAtPress() const { return stageAtPress_; }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool ended_ = false;
  std::atomic<bool> pressed_{false};
  Clock::time_point pressedAt_;
  std::string stageAtPress_;
  // Read on the main thread only.
  std::shared_ptr<bool> live_ = std::make_shared<bool>(true);
  std::thread thread_;
};

struct Case {
  const char* what;
  std::string path;
  std::function<void(vandrel::FrmMain&)> open;
};

void Measure(const Case& c, vandrel::ScriptedUi& ui, double step) {
  std::printf("\n%s, %.0f MB\n", c.what, static_cast<double>(std::filesystem::file_size(c.path)) / (1 << 20));
  std::vector<StageLog::Stage> stages;
  // One open: a fresh main window whose progress windows report to `stages`.
  // Returns the seconds from the press to the end (below 0: no press) and
  // the stage pressed in and the seconds to the command's end.
  std::string pressedIn;
  double toCommandEnd = 0;
  const auto openOnce = [&](double pressAfter, bool closeMain, double* total) {
    vandrel::ResetModel();
    stages.clear();
    std::unique_ptr<vandrel::FrmMain> window = vandrel::Main("");
    const auto shown = window->MakeProgressHost;
    window->MakeProgressHost = [&stages, shown]() -> std::unique_ptr<vandrel::Host> {
      return std::make_unique<StageLog>(shown(), stages);
    };
    ui.clear();
    ui.AnswerOpen(c.path);
    SetStageNow("(before the read)");
    gReadEnd = Clock::time_point{};
    const auto start = Clock::now();
    double result = -1;
    {
      Presser press(*window, pressAfter, closeMain);
      c.open(*window);
      const auto end = Clock::now();
      press.End();
      if (total) *total = Seconds(end - start);
      if (press.pressed()) {
        result = Seconds(std::max(gReadEnd, press.pressedAt()) - press.pressedAt());
        toCommandEnd = Seconds(end - press.pressedAt());
      }
      pressedIn = press.stageAtPress();
    }
    // A close goes on once the command has ended.
    for (int i = 0; i < 20 && window->isVisible(); ++i) {
      QApplication::processEvents();
      QThread::msleep(2);
    }
    window.reset();
    return result;
  };

  double total = 0;
  openOnce(1e9, false, &total);
  std::printf("  read without a cancel: %.2f s\n", total);
  for (const StageLog::Stage& s : stages)
    std::printf("    %-32s %6.2f s to %6.2f s, longest gap between cancel polls %.3f s\n", s.text.c_str(),
                Seconds(s.from - stages.front().from), Seconds(s.to - stages.front().from), s.longestGap);

  std::map<std::string, std::pair<double, int>> worst;  // stage: longest time, count
  for (const bool closeMain : {false, true}) {
    std::printf("  %s at moments of the read:\n", closeMain ? "main window closed" : "Esc");
    // At least `presses` moments, `step` seconds apart at most.
    const int presses = std::max(closeMain ? 6 : 24, static_cast<int>(total / step));
    for (int i = 0; i < presses; ++i) {
      const double at = total * (i + 0.5) / presses;
      const double took = openOnce(at, closeMain, nullptr);
      if (took < 0) continue;
      const std::string stage = pressedIn;
      std::printf("    %5.2f s in \"%s\": %.3f s to the end of the read (%.3f s to the command's end)\n", at,
                  stage.c_str(), took, toCommandEnd);
      auto& [longest, count] = worst[stage];
      longest = std::max(longest, took);
      ++count;
    }
  }
  std::printf("  longest time from a press to the end of the read, by stage:\n");
  for (const auto& [stage, w] : worst)
    std::printf("    %-32s %.3f s (%d presses)\n", stage.c_str(), w.first, w.second);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each line as it comes, into a file too
  const std::size_t megabytes = argc > 1 ? std::size_t(std::max(1, std::atoi(argv[1]))) : 900;
  const double step = argc > 2 ? std::max(0.01, std::atof(argv[2])) : 0.5;
  const std::string folder = vandrel::bench::BenchFolder("cancel-stages");
  std::filesystem::create_directories(folder + "/home");
  std::filesystem::create_directories(folder + "/wine");
  setenv("WINEPREFIX", (folder + "/wine").c_str(), 1);
  vandrel::SetProgramFolder(folder + "/home");

  QApplication app(argc, argv);
  vandrel::ScriptedUi ui;  // every question answered with its first button (Yes)
  vandrel::UiServices* previous = vandrel::SetUi(&ui);

  // A third argument "pose" or "character" measures that file only.
  const std::string only = argc > 3 ? argv[3] : "";
  if (only != "character") {
    const std::string pose = folder + "/Big.pz2";
    vandrel::bench::WriteActorsPose(pose, megabytes << 20, 0);
    Measure({"pose of short channels, File > Open > Pose File", pose,
             [](vandrel::FrmMain& w) { w.mnuOpenPZ2_Click(); }},
            ui, step);
    std::filesystem::remove(pose);
  }
  if (only != "pose") {
    const std::string character = folder + "/Big.cr2";
    vandrel::bench::WriteCharacter(character, megabytes);
    Measure({"character with morphs, File > Open > Character File, morphs read", character,
             [](vandrel::FrmMain& w) { w.mnuOpenCR2_Click(); }},
            ui, step);
  }

  vandrel::SetUi(previous);
  vandrel::ResetModel();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}

#include "tools/rewrite_guard.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "model/model.h"
#include "platform/files.h"
#include "reader/model_snapshot.h"
#include "reader/poser_file_reader.h"

namespace vandrel {

namespace {

// How much of a file is read back between two polls.
constexpr std::size_t kReadStep = std::size_t{32} << 20;

// A stop poll that lets the windows repaint and never stops.
std::function<bool()> RepaintOnly(Host& host) {
  return [&host] {
    host.CancelRequested();
    return false;
  };
}

// Reads `path` whole for the comparison, letting the windows repaint.
bool ReadForComparison(const std::string& path, std::string& bytes, Host& host) {
  return ReadWholeFileInto(path, bytes, RepaintOnly(host), kReadStep) == 0;
}

std::function<void()> Poll(Host& host) {
  return [&host] { host.CancelRequested(); };
}

// A host that shows nothing and keeps the text of the last message.
class KeepingHost : public QuietHost {
 public:
  MsgResult Message(const std::string& text, const std::string& title, MsgButtons buttons,
                    MsgIcon icon) override {
    last = text;
    return QuietHost::Message(text, title, buttons, icon);
  }
  std::string last;
};

// A file that could not be read as a pose: `what` it is, said of it.
ReplaceRefusal Unread(const std::string& target, std::string what) {
  return {"File " + target + "\r\n" + what + ".\r\nIt was not replaced.", std::move(what), true};
}

constexpr const char* kChangedWhileRead = "changed while it was read";
constexpr const char* kChangedSinceRead = "changed since it was read";

ReplaceRefusal LossRefusal(const std::string& target, const std::vector<std::string>& kinds) {
  return {NotReplacedText(target, kinds), DataNotKeptText(kinds)};
}

}  // namespace

std::size_t RewriteRoom(const FileStamp& stamp) {
  return static_cast<std::size_t>(stamp.size + stamp.size / 4);
}

namespace {

// What `written` loses of the file at `path` as it stood at `stamp`; false
// when the file is no longer that one or could not be read (or `stop`
// answered true).
bool LossOfFile(const std::string& path, const FileStamp& stamp, std::string_view written,
                const std::function<bool()>& stop, RewriteLoss& loss) {
  std::string held;
  if (ReadWholeFileInto(path, held, stop, kReadStep) != 0 || stop() || FileStampOf(path) != stamp)
    return false;
  loss = CompareRewrite(held, written, [&stop] { stop(); });
  return true;
}

// Keeps a comparison's outcome for the document.
void KeepReadLoss(const std::string& path, const FileStamp& stamp, RewriteLoss loss) {
  gDataNotKept = {path, nullptr, stamp, true};
  if (!loss.empty()) gDataNotKept.Loss = std::make_shared<const RewriteLoss>(std::move(loss));
}

}  // namespace

// The comparison after a read that goes on beside the windows: the file is
// read back and compared on a thread of its own, which touches nothing but
// the rewrite it was given and the file. Dropping it (a new read, the
// program's end) stops the thread within a few thousand lines.
struct PendingLossCheck {
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;     // under mutex
  bool checked = false;  // the outcome, once done
  RewriteLoss loss;
  std::thread worker;

  ~PendingLossCheck() {
    stop = true;
    if (worker.joinable()) worker.join();
  }
};

namespace {

// Thrown through the comparison when its check is dropped.
struct Dropped {};

void RunBeside(PendingLossCheck& check, const std::string& path, const FileStamp& stamp,
               const std::string& written) {
  RewriteLoss loss;
  bool checked = false;
  try {
    const auto stop = [&check] {
      if (check.stop) throw Dropped{};
      return false;
    };
    checked = LossOfFile(path, stamp, written, stop, loss);
  } catch (...) {
    // Dropped, or out of memory: nothing is known, and a save compares in full.
    checked = false;
  }
  const std::lock_guard<std::mutex> lock(check.mutex);
  check.checked = checked;
  if (checked) check.loss = std::move(loss);
  check.done = true;
  check.ended.notify_all();
}

}  // namespace

void NoteReadLoss(const std::string& path, const FileStamp& stamp, const SaveChoices& asRead, Host& host,
                  bool beside) {
  auto written = std::make_shared<std::string>();
  PoseWriteOptions options = PoseOptionsOf(asRead, path, path);
  options.Poser5 = true;
  // The rewrite of a large file takes a while: the windows repaint, and Esc
  // or a close leaves what it loses to be found by a save.
  struct Stopped {};
  const auto tick = [&host] {
    if (host.CancelRequested()) throw Stopped{};
  };
  try {
    if (!BuildPoseFile(options, *written, RewriteRoom(stamp), tick).empty()) return NoteReadUnchecked(path);
  } catch (const Stopped&) {
    return NoteReadUnchecked(path);
  }
  if (beside) {
    auto check = std::make_shared<PendingLossCheck>();
    gDataNotKept = {path, nullptr, stamp, false, check};
    check->worker = std::thread([&check = *check, path, stamp, written = std::move(written)] {
      RunBeside(check, path, stamp, *written);
    });
    return;
  }
  RewriteLoss loss;
  // The file changed between its read and now: nothing is known of it.
  if (!LossOfFile(path, stamp, *written, RepaintOnly(host), loss)) return NoteReadUnchecked(path);
  KeepReadLoss(path, stamp, std::move(loss));
}

bool ReadLossPending() { return gDataNotKept.Pending != nullptr; }

void AwaitReadLoss(Host& host) {
  const std::shared_ptr<PendingLossCheck> check = gDataNotKept.Pending;
  if (!check) return;
  {
    std::unique_lock<std::mutex> lock(check->mutex);
    while (!check->ended.wait_for(lock, std::chrono::milliseconds(20), [&check] { return check->done; })) {
      lock.unlock();
      host.CancelRequested();  // the windows repaint meanwhile
      lock.lock();
    }
  }
  check->worker.join();
  if (check->checked)
    KeepReadLoss(gDataNotKept.Path, gDataNotKept.Stamp, std::move(check->loss));
  else
    NoteReadUnchecked(gDataNotKept.Path);
}

void NoteReadUnchecked(const std::string& path) { gDataNotKept = {path, nullptr, {}, false}; }

void NoteReadLeftToSave(const std::string& path, const FileStamp& stamp) {
  gDataNotKept = {path, nullptr, stamp, false};
}

void NoteWritten(const std::string& path) { gDataNotKept = {path, nullptr, FileStampOf(path), true}; }

namespace {

// The file on disk is the one the document's loss was noted for, as it was.
bool StillTheFileChecked(const std::string& target, const FileStamp& now) {
  return SameFile(target, gDataNotKept.Path) && gDataNotKept.Checked && now.known &&
         now == gDataNotKept.Stamp;
}

}  // namespace

bool SaveMustCompare(const std::string& target) {
  QuietHost quiet;
  AwaitReadLoss(quiet);
  const FileStamp now = FileStampOf(target);
  if (!now.known) return false;  // nothing there to lose
  return !StillTheFileChecked(target, now) || gDataNotKept.Loss != nullptr;
}

RewriteLoss LossOfSaving(const std::string& target, std::string_view bytes, Host& host) {
  AwaitReadLoss(host);
  const FileStamp now = FileStampOf(target);
  std::string held;
  if (!now.known) return {};  // nothing there to lose
  if (!ReadForComparison(target, held, host)) {
    // What cannot be read back cannot be shown to be kept: the user decides.
    RewriteLoss unread;
    unread.kindNames = {"unread data"};
    unread.lines = {{0, 0}};
    return unread;
  }
  RewriteLoss lost = CompareRewrite(held, bytes, Poll(host));
  if (lost.empty() || !StillTheFileChecked(target, now) || FileStampOf(target) != now) return lost;
  // What the read's own rewrite kept, the user has dropped since.
  return gDataNotKept.Loss ? CommonLoss(lost, *gDataNotKept.Loss) : RewriteLoss{};
}

std::string SilentRewriteRefusal(const std::string& path, const SaveChoices& choices, std::string_view bytes,
                                 Host& host) {
  std::string held;
  if (!ReadForComparison(path, held, host) || FileStampOf(path) != gDataNotKept.Stamp)
    return Unread(path, kChangedWhileRead).message;
  RewriteLoss loss = CompareRewrite(held, bytes, Poll(host));
  if (!loss.empty() && !choices.poser5) {
    SaveChoices poser5 = choices;
    poser5.poser5 = true;
    std::string rewrite;
    const std::string error =
        BuildPoseFile(PoseOptionsOf(poser5, path, path), rewrite, RewriteRoom(gDataNotKept.Stamp));
    if (!error.empty()) return error;
    loss = CompareRewrite(held, rewrite, Poll(host));
  }
  return loss.empty() ? std::string() : NotReplacedText(path, loss.Kinds());
}

ReplaceRefusal RefusalToReplace(const std::string& target, bool batchRun) {
  {
    QuietHost settling;
    AwaitReadLoss(settling);
  }
  if (SameFile(target, gDataNotKept.Path)) {
    // Unchecked: it changed on disk while it was read, or its rewrite could
    // not be made. Written over since the read: what it holds now is not
    // what the document was read from.
    if (!gDataNotKept.Checked) return Unread(target, kChangedWhileRead);
    if (FileStampOf(target) != gDataNotKept.Stamp) return Unread(target, kChangedSinceRead);
    return gDataNotKept.Loss ? LossRefusal(target, gDataNotKept.Loss->Kinds()) : ReplaceRefusal{};
  }
  if (FolderExists(target)) return Unread(target, "is a folder");
  if (!FileExists(target)) return {};
  if (const std::string why = NotPoserText(target); !why.empty())
    return Unread(target, why == kCompressedPoserFile ? "is a compressed Poser file" : "is not Poser text");

  // The file is read as a pose file while the open document waits aside.
  const bool openCancelled = gOpenCancelled;
  ModelSnapshot open = ModelSnapshot::Take();
  KeepingHost quiet;
  SessionRequest request;
  request.fileType = kPz2;
  request.path = target;
  request.checkText = false;
  request.batchRun = batchRun;
  const SessionResult read = OpenDocument(request, quiet);
  ReplaceRefusal refusal;
  if (read.outcome != SessionOutcome::Read) {
    const std::string& error = read.read.errorDescription.empty() ? quiet.last : read.read.errorDescription;
    refusal = Unread(target, "cannot be read: " + error);
  } else if (gDataNotKept.Loss || !gDataNotKept.Checked) {
    refusal = gDataNotKept.Loss ? LossRefusal(target, gDataNotKept.Loss->Kinds())
                                : Unread(target, kChangedWhileRead);
  }
  open.PutBack(true);
  gOpenCancelled = openCancelled;
  return refusal;
}

}  // namespace vandrel

#include "tools/rewrite_guard.h"

#include <memory>
#include <utility>

#include "model/model.h"
#include "platform/files.h"
#include "reader/model_snapshot.h"
#include "reader/poser_file_reader.h"

namespace vandrel {

namespace {

// Reads `path` whole for the comparison, letting the windows repaint.
bool ReadForComparison(const std::string& path, std::string& bytes, Host& host) {
  return ReadWholeFileInto(
             path, bytes,
             [&host] {
               host.CancelRequested();
               return false;
             },
             std::size_t{32} << 20) == 0;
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

ReplaceRefusal LossRefusal(const std::string& target, const std::vector<std::string>& kinds) {
  return {NotReplacedText(target, kinds), DataNotKeptText(kinds)};
}

}  // namespace

std::size_t RewriteRoom(const FileStamp& stamp) {
  return static_cast<std::size_t>(stamp.size + stamp.size / 4);
}

void NoteReadLoss(const std::string& path, const FileStamp& stamp, const SaveChoices& asRead, Host& host) {
  std::string written, held;
  PoseWriteOptions options = PoseOptionsOf(asRead, path, path);
  options.Poser5 = true;
  const bool built = BuildPoseFile(options, written, RewriteRoom(stamp)).empty();
  // The file changed between its read and now: nothing is known of it.
  if (!built || !ReadForComparison(path, held, host) || FileStampOf(path) != stamp) {
    NoteReadUnchecked(path);
    return;
  }
  RewriteLoss loss = CompareRewrite(held, written, Poll(host));
  gDataNotKept = {path, loss.Kinds(), nullptr, stamp, true};
  if (!loss.empty()) gDataNotKept.Loss = std::make_shared<const RewriteLoss>(std::move(loss));
}

void NoteReadUnchecked(const std::string& path) { gDataNotKept = {path, {}, nullptr, {}, false}; }

void NoteReadLeftToSave(const std::string& path, const FileStamp& stamp) {
  gDataNotKept = {path, {}, nullptr, stamp, false};
}

void NoteWritten(const std::string& path) { gDataNotKept = {path, {}, nullptr, FileStampOf(path), true}; }

namespace {

// The file on disk is the one the document's loss was noted for, as it was.
bool StillTheFileChecked(const std::string& target, const FileStamp& now) {
  return SameFile(target, gDataNotKept.Path) && gDataNotKept.Checked && now.known &&
         now == gDataNotKept.Stamp;
}

}  // namespace

bool SaveMustCompare(const std::string& target) {
  const FileStamp now = FileStampOf(target);
  if (!now.known) return false;  // nothing there to lose
  return !StillTheFileChecked(target, now) || gDataNotKept.Loss != nullptr;
}

RewriteLoss LossOfSaving(const std::string& target, std::string_view bytes, Host& host) {
  const FileStamp now = FileStampOf(target);
  std::string held;
  if (!now.known || !ReadForComparison(target, held, host)) return {};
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
  if (SameFile(target, gDataNotKept.Path)) {
    // Unchecked: it changed on disk while it was read, or its rewrite could
    // not be made.
    if (!gDataNotKept.Checked) return Unread(target, kChangedWhileRead);
    return gDataNotKept.Loss ? LossRefusal(target, gDataNotKept.Kinds) : ReplaceRefusal{};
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
    refusal = gDataNotKept.Loss ? LossRefusal(target, gDataNotKept.Kinds) : Unread(target, kChangedWhileRead);
  }
  open.PutBack(true);
  gOpenCancelled = openCancelled;
  return refusal;
}

}  // namespace vandrel

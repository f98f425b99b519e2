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

ReplaceRefusal Unread(const std::string& target, std::string why) {
  return {"File " + target + "\r\nis there already and " + why + ".\r\nIt was not replaced.", std::move(why),
          true};
}

ReplaceRefusal LossRefusal(const std::string& target, const std::vector<std::string>& kinds) {
  return {NotReplacedText(target, kinds), DataNotKeptText(kinds)};
}

}  // namespace

void NoteReadLoss(const std::string& path, const FileStamp& stamp, const SaveChoices& asRead, Host& host) {
  std::string written, held;
  PoseWriteOptions options = PoseOptionsOf(asRead, path, path);
  options.Poser5 = true;
  const bool built = BuildPoseFile(options, written).empty();
  // The file changed between its read and now: nothing is known of it.
  if (!built || !ReadForComparison(path, held, host) || FileStampOf(path) != stamp) {
    NoteReadUnchecked(path);
    return;
  }
  RewriteLoss loss = CompareRewrite(held, written, Poll(host));
  gDataNotKept = {path, loss.Kinds(), nullptr, stamp};
  if (!loss.empty()) gDataNotKept.Loss = std::make_shared<const RewriteLoss>(std::move(loss));
}

void NoteReadUnchecked(const std::string& path) { gDataNotKept = {path, {}, nullptr, {}}; }

void NoteWritten(const std::string& path) { gDataNotKept = {path, {}, nullptr, FileStampOf(path)}; }

bool SaveMustCompare(const std::string& target) {
  const FileStamp now = FileStampOf(target);
  if (!now.known) return false;  // nothing there to lose
  if (!SameFile(target, gDataNotKept.Path) || !gDataNotKept.Stamp.known || now != gDataNotKept.Stamp)
    return true;
  return gDataNotKept.Loss != nullptr;
}

RewriteLoss LossOfSaving(const std::string& target, std::string_view bytes, Host& host) {
  const FileStamp now = FileStampOf(target);
  std::string held;
  if (!now.known || !ReadForComparison(target, held, host)) return {};
  RewriteLoss lost = CompareRewrite(held, bytes, Poll(host));
  const bool fileRead = SameFile(target, gDataNotKept.Path) && gDataNotKept.Stamp.known &&
                        now == gDataNotKept.Stamp && FileStampOf(target) == now;
  if (lost.empty() || !fileRead) return lost;
  // What the read's own rewrite kept, the user has dropped since.
  return gDataNotKept.Loss ? CommonLoss(lost, *gDataNotKept.Loss) : RewriteLoss{};
}

ReplaceRefusal RefusalToReplace(const std::string& target, bool batchRun) {
  if (SameFile(target, gDataNotKept.Path)) {
    // Unchecked: it changed on disk while it was read, or its rewrite could
    // not be made.
    if (!gDataNotKept.Stamp.known) return Unread(target, "changed while it was read");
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
  } else if (gDataNotKept.Loss || !gDataNotKept.Stamp.known) {
    refusal = gDataNotKept.Loss ? LossRefusal(target, gDataNotKept.Kinds)
                                : Unread(target, "changed while it was read");
  }
  open.PutBack(true);
  gOpenCancelled = openCancelled;
  return refusal;
}

}  // namespace vandrel

/*
 * Keeps a list of pose-type files, each with an operation text, and converts them one by one
 * through a BatchDocument that reads and writes the open document. BatchList holds the rows in
 * items_ and their paths in paths_, and each add or remove updates both. RunBatch calls BeginRun
 * first and EndRun on every way out, and it closes the progress window before any closing message.
 * The helpers for partial materials and empty poses look at the document's global groups and
 * actors, so they describe only the file read last.
 */
#include "tools/batch_conversion.h"

#include <algorithm>
#include <exception>
#include <new>
#include <utility>

#include "common/text.h"
#include "maps/poser_paths.h"
#include "model/model.h"
#include "platform/files.h"
#include "reader/read_fault.h"
#include "tools/rewrite_guard.h"

namespace vandrel {

namespace {

// Used only when no file was stopped by a cancel and none was left unchanged.
constexpr const char* kCompleted = "Batch operations completed successfully.";

}  // namespace

// A linear, case-sensitive search of the four table entries; RunBatch writes nothing for a row
// whose text finds no entry, yet counts it as done.
const BatchOperation* BatchOperationOfText(const std::string& text) {
  for (const BatchOperation& op : kBatchOperations)
    if (text == op.text) return &op;
  return nullptr;
}

std::string BatchCopyPath(const std::string& path, bool poser5) {
  // Only the last four characters are looked at, so the case of the extension is kept:
  // "x/Pose.PZ2" with poser5 false gives "x/Pose_P4.PZ2".
  std::string ext = Right(path, 4);
  if (StartsWith(ext, ".")) ext = ext.substr(1);
  const std::size_t cut = ext.size() + 1;
  // A path no longer than its extension plus one gives an empty base: ".pz2" gives "_P5.pz2".
  const std::string base = path.size() > cut ? path.substr(0, path.size() - cut) : std::string();
  return base + (poser5 ? "_P5." : "_P4.") + ext;
}

bool IsPoseTypeFile(const std::string& path) {
  // Lower-casing lets ".PZ2" pass; a name whose last four characters lack the dot, such as "pz2",
  // does not.
  const std::string ext = LCase(Right(path, 4));
  return ext == ".pz2" || ext == ".cm2" || ext == ".fc2" || ext == ".hd2" || ext == ".lt2";
}

// Stops at the first switch found off, in any group.
bool HasPartialMaterials() {
  for (const ObjectRec& group : gObjects)
    for (const MaterialRec& material : group.Materials)
      for (int i = 0; i < MaterialRec::kSwitchCount; ++i)
        if (!material.SwitchOn(i)) return true;
  return false;
}

// Only actors with a non-empty Name count as read.
bool NothingToWrite(bool materialsLeftOut, bool channelsLeftOut) {
  const bool materials = std::any_of(gObjects.begin(), gObjects.end(),
                                     [](const ObjectRec& group) { return !group.Materials.empty(); });
  const bool actors =
      std::any_of(gActors.begin(), gActors.end(), [](const ActorRec& actor) { return !actor.Name.empty(); });
  // Example: materials not left out and one group holding a material makes the first term false,
  // so the result is false whatever the actors are.
  return (materialsLeftOut || !materials) && (channelsLeftOut || !actors);
}

// ---- The list ---------------------------------------------------------------------

bool BatchList::Contains(const std::string& path) const { return paths_.count(path) != 0; }

// The tests run in order (folder, special file, pose type, duplicate), so a folder named "x.pz2"
// gets the folder message.
int BatchList::Add(const std::vector<std::string>& paths, Host& host) {
  int added = 0;
  for (const std::string& path : paths) {
    if (FolderExists(path)) {
      // A dropped folder (even one named like a pose file) is no file to convert.
      host.Message(path + "\r\nis a folder, not a pose file, and cannot be converted", "Batch converter",
                   MsgButtons::OK, MsgIcon::Exclamation);
      continue;
    }
    if (IsSpecialFile(path)) {
      // A named pipe or a device would never end as a file does.
      host.Message(path + "\r\nis not a regular file and cannot be converted", "Batch converter",
                   MsgButtons::OK, MsgIcon::Exclamation);
      continue;
    }
    if (!IsPoseTypeFile(path)) {
      // A character, prop or hair file would be overwritten with a material pose.
      host.Message("File " + path + "\r\nis not a pose file and cannot be converted", "Batch converter",
                   MsgButtons::OK, MsgIcon::Exclamation);
      continue;
    }
    // insert reports false for a path already present; the paths added before it stay, and the
    // count returned includes them.
    if (!paths_.insert(path).second) {
      host.Message("File " + path + "\r\nis already in the list", "Duplicate file", MsgButtons::OK,
                   MsgIcon::Exclamation);
      break;
    }
    // The path is in paths_ before its row exists, so Contains and items_ agree once the add
    // finishes.
    items_.push_back({path, kBatchOperations[0].text});
    ++added;
  }
  return added;
}

void BatchList::Remove(const std::vector<int>& rows) {
  // Rows are marked first, so duplicate or out-of-range rows do no harm and the order of rows does
  // not matter.
  std::vector<bool> gone(items_.size(), false);
  for (int row : rows)
    if (row >= 0 && static_cast<std::size_t>(row) < items_.size()) gone[static_cast<std::size_t>(row)] = true;
  // One pass compacts in place and keeps order: items [A,B,C] with rows {2,0,0} mark A and C, move
  // B to row 0, and resize to 1.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (gone[i]) {
      paths_.erase(items_[i].path);
      continue;
    }
    // A string moved onto itself is left empty: an item that keeps its row stays.
    if (kept != i) items_[kept] = std::move(items_[i]);
    ++kept;
  }
  items_.resize(kept);
}

// Rows out of range are ignored; the text is stored unchecked, and a text outside the table makes
// the run write nothing for that row.
void BatchList::SetOperation(const std::vector<int>& rows, const std::string& text) {
  for (int row : rows)
    if (row >= 0 && static_cast<std::size_t>(row) < items_.size())
      items_[static_cast<std::size_t>(row)].operation = text;
}

// ---- The run ----------------------------------------------------------------------

BatchRunResult RunBatch(const std::vector<BatchItem>& items, bool askPartial, BatchDocument& document,
                        const BatchProgressFactory& makeProgress, Host& host) {
  BatchRunResult result;
  const std::size_t count = items.size();
  // Called before the progress window exists, so the document is in batch mode for every read and
  // save below.
  document.BeginRun();
  // Without a factory, a QuietHost takes the progress calls.
  std::unique_ptr<Host> progress = makeProgress ? makeProgress() : std::make_unique<QuietHost>();
  progress->SetStage("Running batch conversion...");
  // The range is the file count; the value counts files that were written, listed or left, and a
  // file skipped at the partial question does not count.
  progress->SetRange(static_cast<long long>(count));
  progress->SetValue(0);

  long long done = 0;
  bool askedToStop = false;
  std::size_t handled = count;  // the files gone through when Esc stopped the run
  for (std::size_t i = 0; i < count && !askedToStop; ++i) {
    // Esc (or a close) in the progress window stops the run between two
    // files: the file in hand was read and written whole.
    if (progress->CancelRequested()) {
      // Files 0 to i-1 were handled: with five files and a cancel seen before the third, the
      // message says "after 2 of 5 files".
      handled = i;
      break;
    }
    const BatchItem& item = items[i];
    const bool last = i + 1 == count;
    bool ok = true;
    std::string why;
    // bad_alloc is caught before std::exception because it derives from it, so out of memory gets
    // its own report.
    try {
      // Each file is read as a pz2 with its path given, so the read opens no dialog.
      gState.FileType = kPz2;
      gState.FileGiven = true;
      progress->SetItem(GetFileName(item.path));
      ok = document.Read(item.path);
      gState.FileGiven = false;
      // The question comes only when materials would be written and a Poser 5 option was chosen
      // when the run began.
      if (ok && askPartial && !document.MaterialsLeftOut() && HasPartialMaterials()) {
        const MsgResult answer = host.Message(
            "File " + item.path + "\r\ncontains partial materials which don't always work in Poser 5.\r\n" +
                (last ? "Would you like to cancel the operation?"
                      : "Would you like to skip to the next file?"),
            "Partial MAT exclamation", MsgButtons::YesNo, MsgIcon::None);
        // Yes skips the file without writing; at the last file it also ends the run as Stopped,
        // which shows no "Job finished" message.
        if (answer == MsgResult::Yes) {
          askedToStop = last;
          continue;  // nothing written for it, the bar stays
        }
      }
      // An empty pose is listed for the end message and is no failure.
      if (ok && document.NothingToSave()) {
        result.notWritten.push_back(item.path);
      } else if (ok) {
        if (const BatchOperation* op = BatchOperationOfText(item.operation)) {
          // The file itself, or a copy already beside it, stays when what it
          // holds would be lost.
          const std::string target = op->copy ? BatchCopyPath(item.path, op->poser5) : item.path;
          // A refusal leaves the target untouched and records its reason, and whether it could not
          // be read, for the end message.
          const ReplaceRefusal refusal = RefusalToReplace(target, true);
          if (refusal.refused()) {
            result.leftUnchanged.push_back({target, refusal.why, refusal.unread});
          } else {
            // The format is set per file, because rows may ask for different formats.
            document.SetPoser5(op->poser5);
            ok = op->copy ? document.SaveCopy(target) : document.Save();
          }
        }
      }
    } catch (const std::bad_alloc&) {
      ok = false;
      why = kOutOfMemoryReport;
    } catch (const std::exception& e) {
      ok = false;
      why = e.what();
    }
    // The run ends at the first failure: later files are not read, and ResetAfterRun is not
    // called, so the failed document stays open.
    if (!ok) {
      gState.FileGiven = false;
      // The progress window closes before the error message appears.
      progress.reset();
      document.EndRun();
      // The run showed no report of its own: the message says why.
      if (why.empty()) why = document.Failure();
      host.Message("Could not complete requested operation for " + item.path +
                       "\r\nBatch operations aborted." + (why.empty() ? std::string() : "\r\n" + why),
                   "Error", MsgButtons::OK, MsgIcon::Exclamation);
      result.outcome = BatchOutcome::Failed;
      result.failedPath = item.path;
      return result;
    }
    progress->SetValue(++done);
    // Yield is not called after the last file, since the run ends next.
    if (!last) document.Yield();
  }

  progress.reset();
  // A run stopped at the last question ends quietly: its only message was the question itself.
  if (askedToStop) {
    result.outcome = BatchOutcome::Stopped;
  } else {
    if (handled < count) result.outcome = BatchOutcome::Cancelled;
    // The end message starts with the cancel count if a cancel came; otherwise kCompleted is used
    // only when no file was left unchanged.
    std::string text = handled < count ? "Batch operations stopped after " + std::to_string(handled) +
                                             " of " + std::to_string(count) + " files."
                       : result.leftUnchanged.empty() ? kCompleted
                                                      : "Batch operations completed.";
    if (!result.notWritten.empty()) {
      text += "\r\nNot written (nothing to save):";
      for (const std::string& path : result.notWritten) text += "\r\n" + path;
    }
    // Files that could be read but would lose data are listed first, then unread ones, each group
    // under its own heading.
    for (const bool unread : {false, true}) {
      bool headed = false;
      for (const BatchRunResult::Left& left : result.leftUnchanged) {
        if (left.unread != unread) continue;
        // std::exchange returns the old flag, so each heading is added once, before that group's
        // first file.
        if (!std::exchange(headed, true))
          text += unread ? "\r\nLeft unchanged (they could not be read):"
                         : "\r\nLeft unchanged (they hold data that a material pose does not keep):";
        text += "\r\n" + left.path + " (" + left.why + ")";
      }
    }
    host.Message(text, "Job finished", MsgButtons::OK, MsgIcon::Information);
  }
  // Reached on Completed, Stopped and Cancelled: the document is emptied and batch mode ends.
  document.ResetAfterRun();
  document.EndRun();
  return result;
}

}  // namespace vandrel

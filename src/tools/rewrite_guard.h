// Every write over an existing pose file first makes sure it loses nothing
// the user did not choose to drop: what the write would put there is
// compared, block by block, with what the file holds. A read of a pose-type
// file notes what a rewrite of the document as read would lose of it
// (gDataNotKept); Save in place asks only about what it loses of that and
// not through the user's own edits; "-s" and the batch converter replace a
// file only when nothing is lost, the file read and any file beside it
// alike. No Qt.
#pragma once

#include <string>
#include <string_view>

#include "common/host.h"
#include "model/data_not_kept.h"
#include "reader/rewrite_check.h"
#include "tools/document_session.h"

namespace vandrel {

// The room a rewrite of a file of this stamp is given at once: its size and
// a quarter (claimed only as it is filled).
std::size_t RewriteRoom(const FileStamp& stamp);

// After a read of the pose-type file `path` (whose stamp before the read was
// `stamp`): the document's rewrite as the read left it, in the Poser 5
// format with `asRead`'s boxes, compared with the file's bytes. The loss is
// kept in gDataNotKept with the file's path and stamp. `host` is polled as
// the comparison goes. With `beside`, the rewrite is built now and the
// file is read back and compared on a thread of its own while the windows
// go on (AwaitReadLoss settles it).
void NoteReadLoss(const std::string& path, const FileStamp& stamp, const SaveChoices& asRead, Host& host,
                  bool beside = false);

// Whether the comparison after the read still runs beside the windows.
bool ReadLossPending();
// Waits for that comparison (polling `host`, so that the windows repaint)
// and keeps its outcome in gDataNotKept. The functions below settle it
// themselves.
void AwaitReadLoss(Host& host);

// After the read of a file whose loss is not noted (a figure type, a read
// cancelled): nothing is known of what its rewrite loses.
void NoteReadUnchecked(const std::string& path);
// After a read for "-s": the save that follows at once checks the file.
void NoteReadLeftToSave(const std::string& path, const FileStamp& stamp);

// After the document was written to `path`: the file holds what the
// document holds.
void NoteWritten(const std::string& path);

// Whether a save over `target` must compare what it writes with the file
// first: the file exists and is not the one read as it was read, or the
// rewrite of the file read loses something.
bool SaveMustCompare(const std::string& target);

// What writing `bytes` over `target` loses of what the file holds that is
// not the user's own change since the read: of the file read, as it was
// read, the lines its rewrite as read loses too; of any other file (or the
// file read changed on disk since), every line lost. A file there that
// cannot be read back loses "unread data".
RewriteLoss LossOfSaving(const std::string& target, std::string_view bytes, Host& host);

// "-s" over the file it read, whose check was left to it: why writing
// `bytes` (built with `choices` from the document as read) over `path` may
// not be done, or "". What the Poser 5 rewrite loses decides (the shader
// trees the writer makes are derived); it is built only when `bytes` lose
// anything, which they do whenever it does.
std::string SilentRewriteRefusal(const std::string& path, const SaveChoices& choices, std::string_view bytes,
                                 Host& host);

// Why `target` is not to be replaced by "-s" or the batch converter: the
// file read whose rewrite loses what it holds, or a file beside it that is
// not Poser text, cannot be read, or whose own rewrite would lose what it
// holds. Empty `message`: it may be replaced (or does not exist).
struct ReplaceRefusal {
  std::string message;  // the whole message, naming the file
  std::string why;      // its short form: the kinds held, or why it was not read
  bool unread = false;  // the file there could not be read as a pose file
  bool refused() const { return !message.empty(); }
};
// The document in the model is set aside while a file beside is read and
// put back whole afterwards. `batchRun`: the file would be written by the
// batch converter, with its own rules.
ReplaceRefusal RefusalToReplace(const std::string& target, bool batchRun);

}  // namespace vandrel

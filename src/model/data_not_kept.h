// What the open document's file holds that a rewrite of the document as it
// was read would not, so that a rewrite of that file does not drop it
// without a question.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vandrel {

// The lines a rewrite loses, as the comparison of the file with its rewrite
// gives them (reader/rewrite_check.h); the tools fill it in, the model only
// keeps it with the document.
struct RewriteLoss;
// A comparison that goes on beside the windows after a read (the tools make
// and settle it); the model only keeps it with the document.
struct PendingLossCheck;

// What tells a file on disk from the same name written over since: its
// size, modification time and inode.
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // nanoseconds
  std::uint64_t inode = 0;
  bool known = false;  // the file was there

  bool operator==(const FileStamp&) const = default;
};
FileStamp FileStampOf(const std::string& path);

struct DataNotKeptRec {
  std::string Path;  // the file read (or last written)
  // What a rewrite of the document as read loses of the file; null: nothing.
  std::shared_ptr<const RewriteLoss> Loss{};
  FileStamp Stamp{};     // the file as it was when read
  bool Checked = false;  // Loss is known (else the file was not compared)
  // Set while the comparison still runs beside the windows: Loss and
  // Checked are known once it is settled.
  std::shared_ptr<PendingLossCheck> Pending{};
};
extern DataNotKeptRec gDataNotKept;

// True when the two paths name one file: the same text, or two names of one
// existing file.
bool SameFile(const std::string& a, const std::string& b);

// "animation keys, lightOn, doShadow": the first three kinds, and a word for
// the others.
std::string DataNotKeptText(const std::vector<std::string>& kinds);

// "File <path>" CR LF "holds <kinds> that a material pose does not keep.":
// the start of the question before such a file is replaced, and of the
// message when it is left.
std::string HoldsDataNotKeptText(const std::string& path, const std::vector<std::string>& kinds);
// The message of a write that was not made because of what the file there
// holds.
std::string NotReplacedText(const std::string& path, const std::vector<std::string>& kinds);

}  // namespace vandrel

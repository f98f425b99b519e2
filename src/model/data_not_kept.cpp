/*
 * Stamps a file on disk so a later write over it can be told apart, compares two paths for one
 * file, and builds the messages naming data a material pose does not keep.
 */
#include "model/data_not_kept.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace vandrel {

DataNotKeptRec gDataNotKept;

FileStamp FileStampOf(const std::string& path) {
  FileStamp stamp;
  struct stat st {};
  // An empty path or a failed stat leaves known false and all zeros, so any two missing files give
  // equal stamps.
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return stamp;
  stamp.size = static_cast<std::uint64_t>(st.st_size);
  // Seconds and nanoseconds join into one count: 5 s and 200 ns give 5000000200.
  stamp.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  stamp.inode = static_cast<std::uint64_t>(st.st_ino);
  stamp.known = true;
  return stamp;
}

bool SameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  if (a == b) return true;
  std::error_code error;
  // A path that does not exist sets the error, so false.
  return std::filesystem::equivalent(a, b, error) && !error;
}

std::string DataNotKeptText(const std::vector<std::string>& kinds) {
  constexpr std::size_t kNamed = 3;
  std::string text;
  // Four kinds a, b, c, d give "a, b, c and other data".
  for (std::size_t i = 0; i < kinds.size() && i < kNamed; ++i) text += (i == 0 ? "" : ", ") + kinds[i];
  if (kinds.size() > kNamed) text += " and other data";
  return text;
}

std::string HoldsDataNotKeptText(const std::string& path, const std::vector<std::string>& kinds) {
  return "File " + path + "\r\nholds " + DataNotKeptText(kinds) + " that a material pose does not keep.";
}

std::string NotReplacedText(const std::string& path, const std::vector<std::string>& kinds) {
  return HoldsDataNotKeptText(path, kinds) + "\r\nIt was not replaced.";
}

}  // namespace vandrel

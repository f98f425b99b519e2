/*
 * Creates a uniquely named folder under the system temporary directory and removes it with
 * everything in it on destruction. It also provides path helpers, file writing and reading, and
 * line-end rewriting for test data.
 */
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace vandrel::test {

TempDir::TempDir() {
  std::random_device rd;
  for (;;) {
    // Random names are tried until one is created, because creation fails when the folder already
    // exists.
    fs::path p = fs::temp_directory_path() / ("vandrel-test-" + std::to_string(rd()));
    std::error_code ec;
    if (fs::create_directory(p, ec)) {
      path_ = p.string();
      return;
    }
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // Give back write permission first, so tests that lock a folder still clean up.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // Adds owner read, write and execute permission so that remove_all can enter and empty locked
    // folders. The first error ends the walk.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& name) const { return path_ + "/" + name; }

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
  fs::path p = file(name);
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << bytes;
  return p.string();
}

std::string TempDir::mkdir(const std::string& name) const {
  fs::create_directories(file(name));
  return file(name);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string WithLineEnds(const std::string& text, const std::string& eol) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      // CR LF counts as one line end: "a\r\nb\rc" with "\n" gives "a\nb\nc".
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += eol;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace vandrel::test

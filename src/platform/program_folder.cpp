/*
 * Works out the folders the program reads from and writes to: the home folder, the three XDG base
 * folders, and a "vandrel" subfolder in each. A folder set through SetProgramFolder wins over an
 * absolute VANDREL_HOME, and either one replaces all three subfolders. gOverride is the only
 * shared state and is guarded by gOverrideMutex. SettleProgramHome turns a relative VANDREL_HOME
 * into an absolute one in the environment, because AbsoluteEnv, which ProgramFolderOverride uses,
 * ignores relative values.
 */
#include "platform/program_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/files.h"

namespace vandrel {

namespace {

// Guards gOverride, which both SetProgramFolder and ProgramFolderOverride touch.
std::mutex gOverrideMutex;
// Empty means no override is set.
std::string gOverride;

// A lone "/" is kept: "///" gives "/", "/a//" gives "/a".
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// An environment folder counts only when it holds an absolute path, as the
// XDG base folder rules say.
std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return {};
  return WithoutTrailingSlash(value);
}

std::string XdgHome(const char* variable, const char* fallback) {
  std::string base = AbsoluteEnv(variable);
  if (!base.empty()) return base;
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : JoinPath(home, fallback);
}

// `base`/vandrel, or the override when there is one; created when missing.
std::string OwnFolder(const std::string& base) {
  std::string folder = ProgramFolderOverride();
  if (folder.empty()) {
    if (base.empty()) return {};
    folder = JoinPath(base, "vandrel");
  }
  std::error_code ec;
  // A failed creation is not reported; the path is returned either way.
  std::filesystem::create_directories(folder, ec);
  return folder;
}

}  // namespace

std::string HomeFolder() {
  std::string home = AbsoluteEnv("HOME");
  if (!home.empty()) return home;
  // Used when HOME is unset or relative; pw_dir is returned as it stands, with no absoluteness or
  // trailing-slash check.
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
  return {};
}

std::string XdgDataHome() { return XdgHome("XDG_DATA_HOME", ".local/share"); }
std::string XdgConfigHome() { return XdgHome("XDG_CONFIG_HOME", ".config"); }
std::string XdgCacheHome() { return XdgHome("XDG_CACHE_HOME", ".cache"); }

std::string UserConfigFolder() { return OwnFolder(XdgConfigHome()); }
std::string UserDataFolder() { return OwnFolder(XdgDataHome()); }
std::string UserCacheFolder() { return OwnFolder(XdgCacheHome()); }

std::string ProgramFolderOverride() {
  {
    std::lock_guard lock(gOverrideMutex);
    // The lock is released before the environment is read.
    if (!gOverride.empty()) return gOverride;
  }
  return AbsoluteEnv("VANDREL_HOME");
}

std::string SettleProgramHome() {
  const char* value = std::getenv("VANDREL_HOME");
  // An empty value counts as unset.
  if (value == nullptr || *value == '\0') return {};
  std::string folder = value;
  if (folder.front() != '/') {
    std::error_code ec;
    const std::filesystem::path working = std::filesystem::current_path(ec);
    if (ec)
      return "VANDREL_HOME names \"" + folder + "\", but the working folder is not known: " + ec.message();
    // The absolute path goes back into the environment so that later ProgramFolderOverride calls,
    // which accept only absolute values, see this folder.
    folder = JoinPath(working.string(), folder);
    ::setenv("VANDREL_HOME", folder.c_str(), 1);
  }
  folder = WithoutTrailingSlash(folder);
  const std::string named = "VANDREL_HOME names \"" + folder + "\", ";
  std::error_code ec;
  // Something that exists but is no folder, such as a regular file, gets its own message before
  // any creation is tried.
  if (std::filesystem::exists(folder, ec) && !FolderExists(folder)) return named + "which is not a folder";
  std::filesystem::create_directories(folder, ec);
  // ec still holds the reason create_directories failed.
  if (!FolderExists(folder)) return named + "which cannot be created: " + ec.message();
  if (::access(folder.c_str(), W_OK) != 0) return named + "which cannot be written: " + std::strerror(errno);
  return {};
}

void SetProgramFolder(const std::string& folder) {
  std::lock_guard lock(gOverrideMutex);
  // An empty argument stays empty and so clears the override.
  gOverride = WithoutTrailingSlash(folder);
}

std::string ExecutableFolder() {
  std::error_code ec;
  // On Linux, /proc/self/exe is a link to the running executable; when it cannot be read, the
  // result is "".
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  std::string folder = FolderOf(exe.string());
  // An empty folder part is taken as the root.
  return folder.empty() ? "/" : folder;
}

}  // namespace vandrel

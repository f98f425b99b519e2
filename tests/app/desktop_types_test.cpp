// The eight types as the desktop sees them once Vandrel has registered them:
// shared-mime-info's own database and GIO (what file managers use) decide
// which files are Poser files and what "Open with" offers for them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "platform/associations.h"
#include "platform/files.h"
#include "platform/scoped_env.h"
#include "support/temp_dir.h"
#include "tools/preferences.h"

namespace vandrel {
namespace {

using test::ReadFileBytes;

// Standard output and error of a shell command.
std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

std::string ContentType(const std::string& path) {
  const std::string out = Output("gio info -a standard::content-type " + Quoted(path));
  const std::string key = "standard::content-type: ";
  const std::size_t at = out.find(key);
  if (at == std::string::npos) return "(" + out + ")";
  return out.substr(at + key.size(), out.find('\n', at) - at - key.size());
}

TEST(DesktopTypes, FilesAreClaimedByTheirExtensionAndWriteMaterialPoseIsOfferedForThem) {
  if (!FileExists("/usr/bin/gio") || !FileExists("/usr/bin/update-mime-database"))
    GTEST_SKIP() << "libglib2.0-bin and shared-mime-info are needed (scripts/deps installs them)";
  test::TempDir home, library;
  test::ScopedEnv path("PATH", std::string("/usr/bin:/bin"));
  test::ScopedEnv data("XDG_DATA_HOME", home.file("data"));
  test::ScopedEnv config("XDG_CONFIG_HOME", home.file("config"));
  test::ScopedEnv dirs("XDG_DATA_DIRS", std::string("/usr/share"));
  test::ScopedEnv vandrelHome("VANDREL_HOME", home.mkdir("vandrel"));
  test::ScopedEnv noDisplay("DISPLAY", std::nullopt);

  const AssociationProgram program{VANDREL_EXE, FolderOf(VANDREL_EXE) + "/Icons"};
  const char* const kTypes[][2] = {{".cr2", "Poser Character file"}, {".pz2", "Poser Pose file"},
                                   {".pp2", "Poser Prop file"},      {".hr2", "Poser Hair file"},
                                   {".cm2", "Poser Camera file"},    {".fc2", "Poser Face file"},
                                   {".hd2", "Poser Hand file"},      {".lt2", "Poser Light file"}};
  for (const auto& type : kTypes) ASSERT_EQ(Associate(type[0], type[1], program, false), "") << type[0];
  ASSERT_EQ(RefreshDesktopDatabases(), "");

  const std::string figure = ReadFileBytes(std::string(VANDREL_TEST_DATA) + "/reader/figure_props.cr2");
  const std::string poserText = "{\nversion\n\t{\n\tnumber 4.01\n\t}\n}\n";
  const std::string json = "{ \"version\": 2, \"name\": \"settings\" }\n";
  const std::string raw = std::string("II*\0\x10\0\0\0CR\x02\0", 13) + std::string(600, '\x7f');
  struct Case {
    const char* name;
    const std::string& bytes;
    const char* type;  // "" = any type but one of ours
  };
  const Case cases[] = {{"ball.cr2", figure, "application/x-poser-cr2"},
                        {"BALL.CR2", figure, "application/x-poser-cr2"},
                        {"Ball.Pz2", poserText, "application/x-poser-pz2"},
                        {"camera.cm2", poserText, "application/x-poser-cm2"},
                        {"light.LT2", poserText, "application/x-poser-lt2"},
                        // A camera's raw picture keeps its own type.
                        {"photo.cr2", raw, "image/x-canon-cr2"},
                        // Files that only start like Poser text are not claimed.
                        {"no_extension", poserText, ""},
                        {"settings.json", json, ""},
                        {"notes.txt", poserText, ""},
                        {"pose.pz2.bak", poserText, ""}};
  for (const Case& c : cases) {
    const std::string type = ContentType(library.write(c.name, c.bytes));
    if (*c.type != '\0')
      EXPECT_EQ(type, c.type) << c.name;
    else
      EXPECT_EQ(type.find("poser"), std::string::npos) << c.name << ": " << type;
  }

  // Vandrel opens the type; "Write material pose" is offered beside it but for pose files.
  const std::string cr2 = Output("gio mime application/x-poser-cr2");
  EXPECT_NE(cr2.find("application/x-poser-cr2\xe2\x80\x9d: vandrel-cr2.desktop\n"), std::string::npos) << cr2;
  EXPECT_NE(cr2.find("\tvandrel-cr2.pose.desktop\n"), std::string::npos) << cr2;
  const std::string pz2 = Output("gio mime application/x-poser-pz2");
  EXPECT_NE(pz2.find(": vandrel-pz2.desktop\n"), std::string::npos) << pz2;
  EXPECT_EQ(pz2.find("-pose.desktop"), std::string::npos) << pz2;

  // Started as "Open with" starts it, the entry writes the file's material pose.
  const std::string ball = library.file("ball.cr2");
  Output("gio launch " + Quoted(home.file("data/applications/vandrel-cr2.pose.desktop")) + " " +
         Quoted(ball));
  const std::string written = library.file("ball.pz2");
  for (int i = 0; i < 300 && !FileExists(written); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(FileExists(written));  // written whole, then renamed into place
  EXPECT_NE(ReadFileBytes(written).find("version"), std::string::npos);

  // Unticked, a type claims nothing any more: its files are plain text again.
  ASSERT_EQ(Associate(".pz2", "Poser Pose file", program, true), "");
  ASSERT_EQ(Associate(".cr2", "Poser Character file", program, true), "");
  ASSERT_EQ(RefreshDesktopDatabases(), "");
  EXPECT_EQ(ContentType(library.file("Ball.Pz2")), "text/plain");
  EXPECT_EQ(ContentType(ball).find("poser"), std::string::npos);  // the system's raw pictures claim .cr2
  EXPECT_EQ(ContentType(library.file("photo.cr2")), "image/x-canon-cr2");
  EXPECT_EQ(Output("gio mime application/x-poser-cr2").find("vandrel"), std::string::npos);
  EXPECT_EQ(ContentType(library.file("camera.cm2")), "application/x-poser-cm2");
}

// What the version before this one left of a registration: a content rule
// in the type, the program quoted in the Exec lines, and the material-pose
// entry under a name that sorts before the one that opens the file, listed
// last among the added associations (before that version, an action of the
// entry that opens the file).
void WriteEarlierRegistration(const test::TempDir& home, const std::string& bare, const std::string& exe,
                              bool poseAsAction) {
  const std::string type = "application/x-poser-" + bare;
  home.write(
      "data/mime/packages/vandrel-" + bare + ".xml",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"" +
          type +
          "\">\n    <comment>Poser file</comment>\n    <sub-class-of type=\"text/plain\"/>\n"
          "    <glob pattern=\"*." +
          bare +
          "\"/>\n    <magic priority=\"30\">\n      <match type=\"string\" value=\"{\" offset=\"0:16\">\n"
          "        <match type=\"string\" value=\"version\" offset=\"1:128\"/>\n      </match>\n"
          "    </magic>\n  </mime-type>\n</mime-info>\n");
  const std::string exec = "Exec=\"" + exe + "\"";
  std::string entry = "[Desktop Entry]\nType=Application\nName=Vandrel\n" + exec + " %f\nMimeType=" + type +
                      ";\nNoDisplay=true\nTerminal=false\n";
  const bool pose = bare != "pz2";
  if (pose && poseAsAction)
    entry +=
        "Actions=write-material-pose;\n\n[Desktop Action write-material-pose]\nName=Write material pose\n" +
        exec + " -s %f\n";
  home.write("data/applications/vandrel-" + bare + ".desktop", entry);
  if (pose && !poseAsAction)
    home.write("data/applications/vandrel-" + bare + "-pose.desktop",
               "[Desktop Entry]\nType=Application\nName=Write material pose\n" + exec +
                   " -s %f\nMimeType=" + type + ";\nNoDisplay=true\n");
  const std::string list = ReadFileBytes(home.file("config/mimeapps.list"));
  const std::string added =
      "vandrel-" + bare + ".desktop;" + (pose && !poseAsAction ? "vandrel-" + bare + "-pose.desktop;" : "");
  home.write("config/mimeapps.list", list + "[Default Applications]\n" + type + "=vandrel-" + bare +
                                         ".desktop;\n[Added Associations]\n" + type + "=" + added + "\n");
}

// A registration an earlier version left is brought to today's form when
// Vandrel starts; then every tool that opens a file by its type (GIO,
// xdg-mime and xdg-open in their generic mode, mimeopen) opens each of the
// eight types in the window, and none ever picks "Write material pose",
// which is still offered. The program's path holds a blank.
TEST(DesktopTypes, EveryToolOpensTheWindowAndNeverWritesTheMaterialPose) {
  for (const char* tool :
       {"/usr/bin/gio", "/usr/bin/update-mime-database", "/usr/bin/update-desktop-database",
        "/usr/bin/xdg-mime", "/usr/bin/xdg-open", "/usr/bin/mimeopen"})
    if (!FileExists(tool)) GTEST_SKIP() << tool << " is missing (scripts/deps installs it)";
  test::TempDir home, library;
  // No desktop is detected: the tools take their generic ways.
  std::vector<std::unique_ptr<test::ScopedEnv>> env;
  for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                           "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "XDG_MENU_PREFIX",
                           "BROWSER", "WAYLAND_DISPLAY", "XDG_CONFIG_DIRS", "DBUS_SESSION_BUS_ADDRESS"})
    env.push_back(std::make_unique<test::ScopedEnv>(name, std::nullopt));
  test::ScopedEnv homeEnv("HOME", home.path());
  test::ScopedEnv data("XDG_DATA_HOME", home.file("data"));
  test::ScopedEnv config("XDG_CONFIG_HOME", home.file("config"));
  test::ScopedEnv dirs("XDG_DATA_DIRS", std::string("/usr/share"));
  test::ScopedEnv display("DISPLAY", std::string(":0"));  // named, never reached

  // A stand-in for the program that notes what it was started with.
  const std::string log = home.file("started.log");
  const std::string exe =
      home.write("My Programs/vandrel",
                 "#!/bin/sh\nfor a; do printf '%s|' \"$a\"; done >> '" + log + "'\necho >> '" + log + "'\n");
  ::chmod(exe.c_str(), 0755);
  const auto started = [&log] {
    std::string text = ReadFileBytes(log);
    ::unlink(log.c_str());
    return text;
  };

  for (const AssociationType& type : AssociationTypes()) {
    const std::string bare = type.extension + 1;
    WriteEarlierRegistration(home, bare, exe, bare == "cr2" || bare == "hr2");
  }
  // Vandrel starts; the desktop's cache of entries is not made yet.
  {
    const std::string tools = home.mkdir("tools");
    ::symlink("/usr/bin/update-mime-database", (tools + "/update-mime-database").c_str());
    test::ScopedEnv path("PATH", tools);
    ASSERT_EQ(UpdateRegisteredAssociations({"/not/the/running/program", ""}), "");
  }
  test::ScopedEnv path("PATH", std::string("/usr/bin:/bin"));

  for (int round = 0; round < 2; ++round) {
    if (round == 1) Output("update-desktop-database " + Quoted(home.file("data/applications")));
    for (const AssociationType& type : AssociationTypes()) {
      const std::string bare = type.extension + 1, mime = "application/x-poser-" + bare;
      const std::string ours = "vandrel-" + bare + ".desktop";
      SCOPED_TRACE(bare + (round == 0 ? " before" : " after") + " update-desktop-database");
      if (round == 0) {
        // Today's form, for the program the registration named, with every type kept.
        EXPECT_TRUE(IsCurrentAssociation(type.extension, type.description, {exe, ""}));
        EXPECT_EQ(ReadFileBytes(home.file("data/mime/packages/vandrel-" + bare + ".xml")).find("magic"),
                  std::string::npos);
        EXPECT_FALSE(FileExists(home.file("data/applications/vandrel-" + bare + "-pose.desktop")));
      }
      EXPECT_EQ(Output("xdg-mime query default " + mime), ours + "\n");
      const std::string gio = Output("gio mime " + mime);
      EXPECT_NE(gio.find(mime + "\xe2\x80\x9d: " + ours + "\n"), std::string::npos) << gio;
      EXPECT_EQ(gio.find("-pose.desktop"), std::string::npos) << gio;
      // Offered through its MimeType line, once the desktop's cache lists it.
      if (bare != "pz2" && round == 1) {
        EXPECT_NE(gio.find("\tvandrel-" + bare + ".pose.desktop\n"), std::string::npos) << gio;
      }

      // A Poser file of the type, opened as a file manager's user would.
      const std::string file =
          library.write("Doll " + bare + "." + bare, "{\nversion\n{\nnumber 4.01\n}\n}\n");
      if (round == 1) {
        // Both type a file by its name alone through File::MimeInfo, where
        // the system's own *.cr2 (a camera's raw picture) wins: nothing of
        // ours is started for a .cr2 file, the material pose least of all.
        const std::string expected = bare == "cr2" ? "" : file + "|\n";
        const std::string chosen = Output("mimeopen -n " + Quoted(file));
        EXPECT_EQ(started(), expected) << chosen;
        const std::string opened = Output("xdg-open " + Quoted(file));
        EXPECT_EQ(started(), expected) << opened;
      }
    }
  }
}

}  // namespace
}  // namespace vandrel

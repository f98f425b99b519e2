/*
 * Tests how Poser file types are registered with the desktop: Associate writes a shared-mime-info
 * package, a desktop entry (for .cr2 also a second "material pose" entry), an icon and
 * mimeapps.list lines under XDG_DATA_HOME and XDG_CONFIG_HOME, and with its last argument true
 * removes them again. The fixture points both XDG folders and PATH into a fresh temporary home, so
 * each test starts with no registrations and no database tools. IsAssociated, IsCurrentAssociation
 * and RegisteredProgram read that state back. The text helpers QuoteExecArgument, EditMimeAppsText
 * and MimeAppsEntries are checked on plain strings. RefreshDesktopDatabases runs whichever update
 * tools are on PATH, and fake shell scripts stand in for them.
 */
#include "platform/associations.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/files.h"
#include "platform/scoped_env.h"
#include "support/temp_dir.h"

namespace vandrel {
namespace {

using test::ReadFileBytes;

// Returns the link's target, or an empty string when the path is missing or is not a symlink
// (read_symlink sets ec then), so tests can use "" to mean "no link".
std::string ReadLink(const std::string& path) {
  std::error_code ec;
  const auto target = std::filesystem::read_symlink(path, ec);
  return ec ? std::string() : target.string();
}

// A user's home with its own data and config folders and a PATH of our choosing.
class AssociationsTest : public ::testing::Test {
 protected:
  // Declared first because members are built in declaration order, and the ScopedEnv members below
  // take their values from home's paths.
  test::TempDir home;
  test::ScopedEnv dataEnv{"XDG_DATA_HOME", home.file("data")};
  test::ScopedEnv configEnv{"XDG_CONFIG_HOME", home.file("config")};
  // PATH holds only the empty bin folder, so no real update tool is found unless FakeTool writes
  // one there.
  test::ScopedEnv pathEnv{"PATH", home.mkdir("bin")};  // no database tools unless a test adds them

  std::string data(const std::string& name) const { return home.file("data/" + name); }
  std::string mimeApps() const { return home.file("config/mimeapps.list"); }

  // Only CR2.png is written to the icon folder. The pz2 test relies on this to expect no Icon=
  // line. The program path has a blank in it, which forces the link seen in the first test.
  AssociationProgram Program() const {
    home.write("Program Files/Icons/CR2.png", "icon of cr2");
    return {"/opt/My Programs/vandrel", home.file("Program Files/Icons")};
  }

  // A fake tool on PATH that logs its arguments and ends with `status`.
  void FakeTool(const std::string& name, int status) const {
    // The script appends "name args" to tools.log and exits with status. chmod 0755 lets the shell
    // run it when found on PATH.
    const std::string path =
        home.write("bin/" + name, "#!/bin/sh\necho \"" + name + " $*\" >> \"" + home.file("tools.log") +
                                      "\"\nexit " + std::to_string(status) + "\n");
    ::chmod(path.c_str(), 0755);
  }
};

TEST_F(AssociationsTest, RegisteringWritesTheTypeTheEntryTheIconAndTheDefault) {
  // Associate returns an empty string on success and error text otherwise. The upper-case ".CR2"
  // is lowered for every name below: application/x-poser-cr2, vandrel-cr2.xml, *.cr2.
  ASSERT_EQ(Associate(".CR2", "Poser Character file", Program(), false), "");

  const std::string package = ReadFileBytes(data("mime/packages/vandrel-cr2.xml"));
  EXPECT_NE(package.find("<mime-type type=\"application/x-poser-cr2\">"), std::string::npos);
  EXPECT_NE(package.find("<comment>Poser Character file</comment>"), std::string::npos);
  EXPECT_NE(package.find("<glob pattern=\"*.cr2\"/>"), std::string::npos);

  // A path with a blank is named through a link: xdg-open takes an Exec line
  // apart at its blanks, quotes or not.
  const std::string link = data("vandrel/bin/vandrel");
  EXPECT_EQ(ReadLink(link), "/opt/My Programs/vandrel");
  const std::string entry = ReadFileBytes(data("applications/vandrel-cr2.desktop"));
  EXPECT_NE(entry.find("\nExec=" + link + " %f\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nMimeType=application/x-poser-cr2;\n"), std::string::npos);
  EXPECT_NE(entry.find("\nIcon=application-x-poser-cr2\n"), std::string::npos);
  EXPECT_EQ(entry.find("Actions="), std::string::npos) << entry;
  // "Write material pose" is an entry of its own, started with the file.
  const std::string pose = ReadFileBytes(data("applications/vandrel-cr2.pose.desktop"));
  EXPECT_NE(pose.find("\nName=Write material pose\n"), std::string::npos) << pose;
  EXPECT_NE(pose.find("\nExec=" + link + " --show-messages -s %f\n"), std::string::npos) << pose;
  EXPECT_NE(pose.find("\nMimeType=application/x-poser-cr2;\n"), std::string::npos) << pose;

  // The icon is copied under the type name with '/' turned into '-', so application/x-poser-cr2
  // becomes application-x-poser-cr2.png.
  EXPECT_EQ(ReadFileBytes(data("icons/hicolor/48x48/mimetypes/application-x-poser-cr2.png")), "icon of cr2");
  // The material-pose entry is offered through its MimeType line only.
  EXPECT_EQ(ReadFileBytes(mimeApps()),
            "[Default Applications]\napplication/x-poser-cr2=vandrel-cr2.desktop;\n\n"
            "[Added Associations]\napplication/x-poser-cr2=vandrel-cr2.desktop;\n");
  // Extensions are accepted with or without the leading dot: "cr2" here, ".cr2" elsewhere.
  EXPECT_TRUE(IsAssociated("cr2"));
  EXPECT_TRUE(IsCurrentAssociation("cr2", "Poser Character file", Program()));
  EXPECT_EQ(RegisteredProgram(".cr2"), "/opt/My Programs/vandrel");
  // Without its material-pose entry the type is registered, but not as this version writes it.
  ::unlink(data("applications/vandrel-cr2.pose.desktop").c_str());
  // With the pose entry deleted the plain check still passes, but IsCurrentAssociation fails. That
  // tells a full registration from a partial one.
  EXPECT_TRUE(IsAssociated("cr2"));
  EXPECT_FALSE(IsCurrentAssociation("cr2", "Poser Character file", Program()));
  EXPECT_FALSE(IsAssociated(".pz2"));

  // The link goes with the last registered type; a plain path needs none.
  ASSERT_EQ(Associate(".cr2", "Poser Character file", Program(), true), "");
  // Unregistering the only type that used the link removes it.
  EXPECT_EQ(ReadLink(link), "");
  // A path without blanks goes straight into Exec, so no link is made (checked below).
  ASSERT_EQ(Associate(".cr2", "Poser Character file", {"/opt/vandrel-1.2/vandrel", ""}, false), "");
  EXPECT_NE(
      ReadFileBytes(data("applications/vandrel-cr2.desktop")).find("\nExec=/opt/vandrel-1.2/vandrel %f\n"),
      std::string::npos);
  EXPECT_EQ(ReadLink(link), "");
}

TEST_F(AssociationsTest, PoseFilesGetNoMaterialPoseActionAndNoIconWhenThereIsNone) {
  ASSERT_EQ(Associate(".pz2", "Poser Pose file", Program(), false), "");
  const std::string entry = ReadFileBytes(data("applications/vandrel-pz2.desktop"));
  // No "-s" anywhere: only cr2 gets the material-pose entry.
  EXPECT_EQ(entry.find("-s"), std::string::npos);
  EXPECT_EQ(entry.find("Actions="), std::string::npos);
  EXPECT_EQ(entry.find("Icon="), std::string::npos);  // there is no PZ2.png
  EXPECT_FALSE(FileExists(data("applications/vandrel-pz2.pose.desktop")));
  EXPECT_FALSE(FileExists(data("icons/hicolor/48x48/mimetypes/application-x-poser-pz2.png")));
  EXPECT_TRUE(IsAssociated(".pz2"));
}

TEST_F(AssociationsTest, OtherProgramsRegistrationsSurviveRegisteringAndUnregistering) {
  // A hand-written file in which another program is already the cr2 default; it must come back
  // byte for byte after unregistering.
  const std::string before =
      "# written by hand\n"
      "[Default Applications]\n"
      "text/plain=org.gnome.TextEditor.desktop\n"
      "application/x-poser-cr2=other-poser-tool.desktop;\n"
      "image/x-canon-cr2=darktable.desktop;\n"
      "\n"
      "[Added Associations]\n"
      "image/png=gimp.desktop;eog.desktop;\n";
  home.write("config/mimeapps.list", before);
  home.write("data/applications/darktable.desktop", "[Desktop Entry]\nExec=darktable %U\n");
  home.write("data/mime/packages/other.xml", "<mime-info/>\n");

  ASSERT_EQ(Associate(".cr2", "Poser Character file", Program(), false), "");
  // Our entry is put in front of the existing cr2 list. Comments, other keys and the blank line
  // stay as they were, and the Added Associations key is appended at the end of its section.
  EXPECT_EQ(ReadFileBytes(mimeApps()),
            "# written by hand\n"
            "[Default Applications]\n"
            "text/plain=org.gnome.TextEditor.desktop\n"
            "application/x-poser-cr2=vandrel-cr2.desktop;other-poser-tool.desktop;\n"
            "image/x-canon-cr2=darktable.desktop;\n"
            "\n"
            "[Added Associations]\n"
            "image/png=gimp.desktop;eog.desktop;\n"
            "application/x-poser-cr2=vandrel-cr2.desktop;\n");
  EXPECT_TRUE(IsAssociated(".cr2"));

  // Registering again changes nothing.
  ASSERT_EQ(Associate(".cr2", "Poser Character file", Program(), false), "");
  // A second registration leaves exactly one vandrel-cr2.desktop at the front and does not
  // duplicate it.
  EXPECT_NE(ReadFileBytes(mimeApps()).find("=vandrel-cr2.desktop;other-poser-tool.desktop;\n"),
            std::string::npos);

  // Unregistering deletes only our four files. Other programs' entries and packages are kept.
  ASSERT_EQ(Associate(".cr2", "Poser Character file", Program(), true), "");
  EXPECT_EQ(ReadFileBytes(mimeApps()), before);
  EXPECT_FALSE(IsAssociated(".cr2"));
  EXPECT_FALSE(FileExists(data("applications/vandrel-cr2.desktop")));
  EXPECT_FALSE(FileExists(data("applications/vandrel-cr2.pose.desktop")));
  EXPECT_FALSE(FileExists(data("mime/packages/vandrel-cr2.xml")));
  EXPECT_FALSE(FileExists(data("icons/hicolor/48x48/mimetypes/application-x-poser-cr2.png")));
  EXPECT_TRUE(FileExists(data("applications/darktable.desktop")));
  EXPECT_TRUE(FileExists(data("mime/packages/other.xml")));
}

TEST_F(AssociationsTest, UnregisteringOneTypeLeavesTheOthers) {
  const AssociationProgram program = Program();
  ASSERT_EQ(Associate(".cr2", "Poser Character file", program, false), "");
  ASSERT_EQ(Associate(".lt2", "Poser Light file", program, false), "");
  ASSERT_EQ(Associate(".cr2", "Poser Character file", program, true), "");
  EXPECT_FALSE(IsAssociated(".cr2"));
  EXPECT_TRUE(IsAssociated(".lt2"));
  // After cr2 is unregistered, only the lt2 lines are left in both sections.
  EXPECT_EQ(ReadFileBytes(mimeApps()),
            "[Default Applications]\napplication/x-poser-lt2=vandrel-lt2.desktop;\n\n"
            "[Added Associations]\napplication/x-poser-lt2=vandrel-lt2.desktop;\n");
  // Unregistering a type that is not registered is no error.
  EXPECT_EQ(Associate(".hd2", "Poser Hand file", program, true), "");
}

// IsAssociated needs every part at once: our entry first in Default Applications, a desktop entry
// whose Exec runs vandrel, and the mime package.
TEST_F(AssociationsTest, RegisteredOnlyWhileEveryPartIsFound) {
  ASSERT_EQ(Associate(".fc2", "Poser Face file", Program(), false), "");
  ASSERT_TRUE(IsAssociated(".fc2"));

  // Another program made itself the default.
  const std::string ours = ReadFileBytes(mimeApps());
  // Being listed second behind another program counts as not associated.
  home.write("config/mimeapps.list",
             "[Default Applications]\napplication/x-poser-fc2=other.desktop;vandrel-fc2.desktop;\n");
  EXPECT_FALSE(IsAssociated(".fc2"));
  // Each part is restored before the next one is broken, so each failure has a single cause.
  home.write("config/mimeapps.list", ours);
  ASSERT_TRUE(IsAssociated(".fc2"));

  // The desktop entry no longer runs Vandrel.
  const std::string entry = ReadFileBytes(data("applications/vandrel-fc2.desktop"));
  home.write("data/applications/vandrel-fc2.desktop", "[Desktop Entry]\nExec=other %f\n");
  EXPECT_FALSE(IsAssociated(".fc2"));
  home.write("data/applications/vandrel-fc2.desktop", entry);

  ::unlink(data("mime/packages/vandrel-fc2.xml").c_str());
  EXPECT_FALSE(IsAssociated(".fc2"));
}

TEST_F(AssociationsTest, AFailedRegistrationIsReportedAndTakenBack) {
  // A plain file where the applications folder belongs makes the desktop entry impossible to
  // write. What was already written is taken back, so neither the package nor mimeapps.list
  // remains.
  home.write("data/applications", "a file where the folder should be");
  const std::string error = Associate(".hr2", "Poser Hair file", Program(), false);
  EXPECT_NE(error, "");
  EXPECT_FALSE(FileExists(data("mime/packages/vandrel-hr2.xml")));
  EXPECT_FALSE(FileExists(mimeApps()));
  EXPECT_FALSE(IsAssociated(".hr2"));
}

TEST_F(AssociationsTest, PathsThatCannotBeWrittenIntoADesktopEntryAreRefused) {
  // A newline, an invalid UTF-8 byte and a relative path are each refused before anything is
  // written. Valid UTF-8 with a blank is accepted below.
  EXPECT_NE(Associate(".cm2", "Poser Camera file", {"/opt/two\nlines/vandrel", ""}, false), "");
  EXPECT_NE(Associate(".cm2", "Poser Camera file", {"/opt/bad\xff/vandrel", ""}, false), "");
  EXPECT_NE(Associate(".cm2", "Poser Camera file", {"vandrel", ""}, false), "");  // not absolute
  EXPECT_FALSE(FileExists(data("mime/packages/vandrel-cm2.xml")));
  EXPECT_EQ(Associate(".cm2", "Poser Camera file", {"/opt/Vandrel \xc3\xa9t\xc3\xa9/vandrel", ""}, false),
            "");
}

TEST(AssociationsText, ExecArgumentsAreQuotedAndEscaped) {
  // Every argument is wrapped in double quotes, even one with no blank.
  EXPECT_EQ(QuoteExecArgument("/opt/vandrel"), "\"/opt/vandrel\"");
  EXPECT_EQ(QuoteExecArgument("/opt/My Programs/vandrel"), "\"/opt/My Programs/vandrel\"");
  // In the file: \\" for a quote, \\$ and \\` likewise, four backslashes for one, %% for %.
  EXPECT_EQ(QuoteExecArgument("/a\"b$c`d\\e%f"), "\"/a\\\\\"b\\\\$c\\\\`d\\\\\\\\e%%f\"");
}

TEST(AssociationsText, MimeAppsEditsKeepTheFilesOwnLineEnds) {
  // CR LF lines, no line end after the last one, our key in the middle of a list.
  const std::string crlf =
      "[Default "
      "Applications]\r\nimage/png=eog.desktop;\r\napplication/"
      "x-poser-cr2=a.desktop;vandrel-cr2.desktop;b.desktop";
  // The existing vandrel entry is moved to the front, and the list gains a closing ';'. CRLF ends
  // are kept, and no end is added after the last line.
  const std::string added =
      EditMimeAppsText(crlf, "Default Applications", "application/x-poser-cr2", "vandrel-cr2.desktop", true);
  EXPECT_EQ(added,
            "[Default Applications]\r\nimage/png=eog.desktop;\r\n"
            "application/x-poser-cr2=vandrel-cr2.desktop;a.desktop;b.desktop;");
  // Removal takes our entry out, and the other two keep the closing ';' that the add gave them.
  EXPECT_EQ(
      EditMimeAppsText(added, "Default Applications", "application/x-poser-cr2", "vandrel-cr2.desktop",
                       false),
      "[Default Applications]\r\nimage/png=eog.desktop;\r\napplication/x-poser-cr2=a.desktop;b.desktop;");

  // A new key goes after the section's last line, before the blank line.
  EXPECT_EQ(
      EditMimeAppsText("[Default Applications]\r\nimage/png=eog.desktop\r\n\r\n[Other]\r\nx=y\r\n",
                       "Default Applications", "application/x-poser-pz2", "vandrel-pz2.desktop", true),
      "[Default Applications]\r\nimage/png=eog.desktop\r\napplication/x-poser-pz2=vandrel-pz2.desktop;\r\n"
      "\r\n[Other]\r\nx=y\r\n");
  // A missing section is added at the end, after the last line gets its end.
  EXPECT_EQ(EditMimeAppsText("[Other]\nx=y", "Default Applications", "application/x-poser-pz2",
                             "vandrel-pz2.desktop", true),
            "[Other]\nx=y\n\n[Default Applications]\napplication/x-poser-pz2=vandrel-pz2.desktop;\n");
  // A line that lists only us goes; a key of the same name in another section stays.
  EXPECT_EQ(EditMimeAppsText("[Added Associations]\napplication/x-poser-pz2=vandrel-pz2.desktop;\n"
                             "[Default Applications]\napplication/x-poser-pz2=vandrel-pz2.desktop;\n",
                             "Default Applications", "application/x-poser-pz2", "vandrel-pz2.desktop", false),
            "[Added Associations]\napplication/x-poser-pz2=vandrel-pz2.desktop;\n[Default Applications]\n");
  // Blanks around the key and around each list entry are trimmed.
  EXPECT_EQ(
      MimeAppsEntries("[Default Applications]\na/b = x.desktop ; y.desktop\n", "Default Applications", "a/b"),
      (std::vector<std::string>{"x.desktop", "y.desktop"}));
}

TEST_F(AssociationsTest, RefreshRunsTheDatabaseToolsThatAreInstalled) {
  // No tools: nothing runs and nothing is reported.
  ASSERT_EQ(Associate(".cr2", "Poser Character file", Program(), false), "");
  // With no tools on PATH, nothing runs, nothing is logged, and no error is returned.
  EXPECT_EQ(RefreshDesktopDatabases(), "");
  EXPECT_FALSE(FileExists(home.file("tools.log")));

  FakeTool("update-mime-database", 0);
  FakeTool("update-desktop-database", 0);
  EXPECT_EQ(RefreshDesktopDatabases(), "");
  // The mime tool runs first with data/mime, then the desktop tool with data/applications.
  EXPECT_EQ(ReadFileBytes(home.file("tools.log")), "update-mime-database " + data("mime") + "\n" +
                                                       "update-desktop-database " + data("applications") +
                                                       "\n");

  // Rewriting the script to exit 3 turns the non-zero exit into error text that names the tool and
  // its status.
  FakeTool("update-desktop-database", 3);
  const std::string error = RefreshDesktopDatabases();
  EXPECT_NE(error.find("update-desktop-database ended with status 3"), std::string::npos) << error;
}

TEST_F(AssociationsTest, TheRealMimeDatabaseAcceptsThePackage) {
  // Needs the real shared-mime-info tool, so the test is skipped where it is not installed.
  if (!FileExists("/usr/bin/update-mime-database")) GTEST_SKIP() << "shared-mime-info is not installed";
  // Swaps the fixture's empty PATH for the system folders, so the real tool processes the written
  // packages.
  test::ScopedEnv path("PATH", std::string("/usr/bin:/bin"));
  ASSERT_EQ(Associate(".cr2", "Poser Character file", Program(), false), "");
  ASSERT_EQ(Associate(".hd2", "Poser Hand file", Program(), false), "");
  ASSERT_EQ(RefreshDesktopDatabases(), "");
  const std::string globs = ReadFileBytes(data("mime/globs2"));
  EXPECT_NE(globs.find("application/x-poser-cr2:*.cr2"), std::string::npos) << globs;
  EXPECT_NE(globs.find("application/x-poser-hd2:*.hd2"), std::string::npos) << globs;
  // The package declares cr2 a subclass of text/plain, and the compiled subclasses file shows it.
  EXPECT_NE(ReadFileBytes(data("mime/subclasses")).find("application/x-poser-cr2 text/plain"),
            std::string::npos);
  // No file is claimed by its content alone.
  EXPECT_EQ(ReadFileBytes(data("mime/magic")).find("application/x-poser"), std::string::npos);
}

TEST(AssociationsPaths, XdgFoldersFallBackToTheHomeFolder) {
  test::TempDir home;
  test::ScopedEnv homeEnv("HOME", home.path());
  // With XDG_DATA_HOME given no value, the folder falls back to HOME/.local/share.
  test::ScopedEnv dataEnv("XDG_DATA_HOME", std::nullopt);
  // A relative XDG_CONFIG_HOME is ignored and the HOME/.config fallback is used, as the check
  // below shows.
  test::ScopedEnv configEnv("XDG_CONFIG_HOME", std::string("relative/not/used"));
  EXPECT_EQ(XdgDataHome(), home.path() + "/.local/share");
  EXPECT_EQ(XdgConfigHome(), home.path() + "/.config");
}

}  // namespace
}  // namespace vandrel

// Runs the vandrel program itself with "-s": no display, no input, an exit
// code that tells whether the material pose was written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/text.h"
#include "platform/files.h"
#include "support/temp_dir.h"

extern char** environ;

namespace vandrel {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WithLineEnds;

struct ProgramRun {
  int exitCode = -1;
  bool timedOut = false;  // still running after the time given: ended by the test
  std::string errors, output;
};

// How a run differs from the plain one below.
struct RunOptions {
  bool asUser = false;           // HOME is `home`, no VANDREL_HOME (a user without one)
  std::vector<std::string> env;  // "NAME=value" set, "NAME" unset, after the rest
  std::string folder;            // the working folder; "" = this one
  int seconds = 600;             // a run still going after this is ended
};

// Runs vandrel with `args` and no display, standard input closed, standard
// error captured; the program folder is `home`, or with `asUser` the home
// folder, as for a user without VANDREL_HOME. A run that takes longer than
// its time is ended.
ProgramRun RunVandrel(const std::vector<std::string>& args, const TempDir& home, const RunOptions& options) {
  std::vector<std::string> env;
  const auto named = [](const std::string& entry, const std::string& name) {
    return entry.rfind(name + "=", 0) == 0 || entry == name;
  };
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
        entry.rfind("QT_QPA_PLATFORM=", 0) == 0 || entry.rfind("VANDREL_HOME=", 0) == 0 ||
        entry.rfind("WINEPREFIX=", 0) == 0 ||
        (options.asUser && (entry.rfind("HOME=", 0) == 0 || entry.rfind("XDG_", 0) == 0)))
      continue;
    env.push_back(entry);
  }
  env.push_back((options.asUser ? "HOME=" : "VANDREL_HOME=") + home.path());
  env.push_back("WINEPREFIX=" + home.path() + "/wine");
  for (const std::string& change : options.env) {
    const std::string name = change.substr(0, change.find('='));
    std::erase_if(env, [&](const std::string& entry) { return named(entry, name); });
    if (change.find('=') != std::string::npos) env.push_back(change);
  }
  const std::string errFile = home.file("stderr.txt"), outFile = home.file("stdout.txt");

  std::vector<std::string> argv{VANDREL_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> argp, envp;
  for (auto& a : argv) argp.push_back(a.data());
  argp.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!options.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
  pid_t pid = 0;
  ProgramRun run;
  if (posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data()) == 0) {
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(options.seconds);
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        run.timedOut = true;
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.errors = ReadFileBytes(errFile);
  run.output = ReadFileBytes(outFile);
  return run;
}

ProgramRun RunVandrel(const std::vector<std::string>& args, const TempDir& home, bool asUser = false) {
  RunOptions options;
  options.asUser = asUser;
  return RunVandrel(args, home, options);
}

TEST(SilentCommandLine, WritesThePoseBesideTheFileAndExitsZero) {
  TempDir home, library;
  const std::string source = ReadFileBytes(std::string(VANDREL_TEST_DATA) + "/reader/figure_props.cr2");
  const std::string path = library.write("My Figure.cr2", source);
  const ProgramRun run = RunVandrel({"-s", path}, home);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_TRUE(FileExists(library.file("My Figure.pz2")));
  EXPECT_EQ(ReadFileBytes(path), source);  // the file read is left as it was
  EXPECT_TRUE(FileExists(home.file("Settings.ini")));
  // The Help menu's documents stand beside the program.
  EXPECT_TRUE(FileExists(FolderOf(VANDREL_EXE) + "/VDLLicense.txt"));
  EXPECT_TRUE(FileExists(FolderOf(VANDREL_EXE) + "/VHistory.htm"));
  EXPECT_TRUE(FileExists(FolderOf(VANDREL_EXE) + "/VHelp.htm"));
  EXPECT_TRUE(FileExists(FolderOf(VANDREL_EXE) + "/README.md"));

  // A Linux name holding double quotes is the last argument.
  const std::string quoted = library.write("Vicky \"Sunset\".cr2", source);
  const ProgramRun named = RunVandrel({"-s", quoted}, home);
  EXPECT_EQ(named.exitCode, 0) << named.errors;
  EXPECT_TRUE(FileExists(library.file("Vicky \"Sunset\".pz2")));
}

TEST(SilentCommandLine, FailedReadExitsNonZeroWithTheErrorAndWritesNothing) {
  TempDir home, library;
  const std::string path = library.write("Broken.pp2", "{\nversion\n");
  const ProgramRun run = RunVandrel({"-s", path}, home);
  EXPECT_NE(run.exitCode, 0);
  // One prefix, then the file, then the reader's report.
  EXPECT_EQ(run.errors.rfind("vandrel: " + path + ": Error in the OpenFile function\n", 0), 0u) << run.errors;
  EXPECT_FALSE(FileExists(library.file("Broken.pz2")));

  const ProgramRun notPoser = RunVandrel({"-s", library.write("notes.txt", "x")}, home);
  EXPECT_NE(notPoser.exitCode, 0);
  EXPECT_NE(notPoser.errors.find("not a Poser file"), std::string::npos) << notPoser.errors;
}

// A named pipe is refused at once, never opened (that would wait for a
// writer for ever), and a pose that cannot be written beside its file is
// named with the cause the system gives: exit 1, nothing left beside.
TEST(SilentCommandLine, APipeOrAPoseThatCannotBeWrittenEndsAtOnceWithTheCause) {
  TempDir home, library;
  for (const char* name : {"pipe.pz2", "pipe.cr2"}) {
    const std::string pipe = library.file(name);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    RunOptions bounded;
    bounded.seconds = 60;
    const ProgramRun run = RunVandrel({"-s", pipe}, home, bounded);
    EXPECT_FALSE(run.timedOut) << name;
    EXPECT_EQ(run.exitCode, 1) << name << ": " << run.errors;
    EXPECT_NE(run.errors.find("Path/File access error, error number 75\n  Code line number "),
              std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("Cannot read \"" + pipe + "\": Not a regular file\n"), std::string::npos)
        << run.errors;
    EXPECT_TRUE(IsSpecialFile(pipe));
  }
  EXPECT_FALSE(FileExists(library.file("pipe.pz2")));

  const std::string figure =
      library.write("locked.cr2", ReadFileBytes(std::string(VANDREL_TEST_DATA) + "/reader/figure_props.cr2"));
  const std::string old = "{\nversion\n{\nnumber 4.01\n}\n}\n";
  const std::string locked = library.write("locked.pz2", old);
  ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
  const ProgramRun run = RunVandrel({"-s", figure}, home);
  EXPECT_EQ(run.exitCode, 1) << run.errors;
  EXPECT_NE(run.errors.find("Cannot write \"" + locked + "\": " + std::strerror(EACCES)), std::string::npos)
      << run.errors;
  EXPECT_EQ(ReadFileBytes(locked), old);
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(library.path())) ++files;
  EXPECT_EQ(files, 4u);  // the two pipes, the figure, the locked pose: no temporary file
}

// A file that is not Poser text, or that holds nothing to save, is never
// replaced: -s says why and exits non-zero. The file's own thigh length comes
// back as it was.
TEST(SilentCommandLine, NeverReplacesAFileWithNothing) {
  TempDir home, library;
  std::string random(4096, '\0');
  for (std::size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 7919 + 13) % 251);
  struct Refused {
    const char* name;
    std::string bytes;
    const char* why;
  };
  const std::string gzip = std::string("\x1f\x8b\x08\x00", 4) + "pose";
  for (const Refused& c :
       {Refused{"random.pz2", random, "This is not a Poser text file"},
        Refused{"packed.pz2", gzip, "This is a compressed Poser file; uncompress it first"},
        Refused{"empty.pz2", "", "This is not a Poser text file"},
        Refused{"nul.cr2", std::string("{\nversion\n{\nnumber 4\n}\n\0}\n", 26),
                "This is not a Poser text file"},
        Refused{"late_nul.pz2", "{\n" + std::string(100000, ' ') + std::string(1, '\0') + "}\n",
                "This is not a Poser text file"},
        Refused{"nothing.pz2", "{\nversion\n{\nnumber 4.01\n}\n}\n", "Nothing to save"},
        // A character file is read for its materials only.
        Refused{"bare.cr2", ReadFileBytes(VANDREL_TEST_DATA "/tools/bare_figure.cr2"), "Nothing to save"}}) {
    const std::string path = library.write(c.name, c.bytes);
    const ProgramRun run = RunVandrel({"-s", path}, home);
    EXPECT_NE(run.exitCode, 0) << c.name;
    EXPECT_EQ(run.errors.rfind("vandrel: " + path + ": ", 0), 0u) << c.name << ": " << run.errors;
    EXPECT_NE(run.errors.find(c.why), std::string::npos) << c.name << ": " << run.errors;
    EXPECT_EQ(ReadFileBytes(path), c.bytes) << c.name;
  }
  for (const char* length : {"1.25", "2.5", "-1.5", "0.5"}) {
    const std::string pose =
        std::string("{\r\nversion\r\n{\r\nnumber 4.01\r\n}\r\nthighLength ") + length +
        "\r\nactor BODY:1\r\n{\r\nchannels\r\n{\r\nvalueParm v\r\n{\r\nkeys\r\n{\r\nk  0  1\r\n}"
        "\r\n}\r\n}\r\n}\r\n}\r\n";
    const std::string path = library.write("thigh.pz2", pose);
    const ProgramRun run = RunVandrel({"-s", path}, home);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(ReadFileBytes(path).find(std::string("thighLength ") + length + "\r\n"), std::string::npos)
        << length << ":\n"
        << ReadFileBytes(path);
  }
}

// Every rewrite by -s compares what it would write with what the file there
// holds: over the file it read, and over a pose already beside a file of
// another type. A file that would lose data is left byte for byte, named on
// standard error with what it holds, and the exit code is 1; a file that
// loses nothing (the program's own output among them) is written as before.
// Each case with LF, CR LF and CR line ends.
TEST(SilentCommandLine, ReplacesAFileOnlyWhenItLosesNothing) {
  TempDir home, library;
  const std::string data = std::string(VANDREL_TEST_DATA) + "/inplace/";
  const std::string pose =
      "{\nversion\n{\nnumber 4.01\n}\nactor rHand:1\n{\nchannels\n{\nrotateX xrot\n{\nkeys\n{\n"
      "k  0  5\n}\n}\n}\n}\nprop ball\n{\nchannels\n{\n}\n}\nfigure\n{\nmaterial Skin\n{\n"
      "KdColor 1 1 1 1\n}\n}\n}\n";
  const auto material = [&pose](const std::string& line) {
    return pose.substr(0, pose.find("KdColor")) + line + "\n" + pose.substr(pose.find("KdColor"));
  };
  // The program's own Poser 5 output (its shader trees derived from the
  // materials): a first run with the Poser 5 preference writes it.
  TempDir poser5;
  poser5.write("Settings.ini", "[General]\r\nSaveAsType=P5\r\n");
  const std::string derived = library.write("derived.pz2", ReadFileBytes(data + "kept.pz2"));
  ASSERT_EQ(RunVandrel({"-s", derived}, poser5).exitCode, 0);
  ASSERT_NE(ReadFileBytes(derived).find("shaderTree"), std::string::npos);

  const struct {
    const char* name;
    std::string bytes;
    const char* why;  // "" : written, as the kept pose's rewrite
  } cases[] = {
      {"kept.pz2", ReadFileBytes(data + "kept.pz2"), ""},
      {"derived.pz2", ReadFileBytes(derived), ""},
      {"party.pz2", ReadFileBytes(data + "party_v11.pz2"), "shader nodes"},
      {"wave.pz2", ReadFileBytes(data + "wave.hd2"), "animation keys"},
      // The preferences' default leaves actor switches out: not the user's choice.
      {"hide.pz2", ReadFileBytes(data + "hide.pz2"), "off"},
      {"spot.pz2", ReadFileBytes(data + "spot.lt2"), "light and camera settings"},
      // A dial the pose sets to 0.
      {"zero.pz2", Replace(pose, "k  0  5", "k  0  0.000000"), "holds "},
      {"strong.pz2", material("bumpStrength 12"), "bumpStrength"},
      {"in_keys.pz2", pose.substr(0, pose.find("k  0  5\n") + 8), "The file ends inside a block"},
  };
  const std::string keptWritten = ReadFileBytes(data + "kept_written.pz2");
  for (const auto& c : cases) {
    for (const char* eol : {"\n", "\r\n", "\r"}) {
      SCOPED_TRACE(std::string(c.name) + (eol[0] == '\n' ? " LF" : eol[1] ? " CR LF" : " CR"));
      const std::string bytes = WithLineEnds(c.bytes, eol);
      const std::string path = library.write(c.name, bytes);
      const std::string target = path.substr(0, path.size() - 3) + "pz2";
      const ProgramRun run = RunVandrel({"-s", path}, home);
      if (std::string(c.why).empty()) {
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(ReadFileBytes(path), keptWritten);
        continue;
      }
      EXPECT_EQ(run.exitCode, 1) << run.errors;
      EXPECT_EQ(run.errors.rfind("vandrel: " + path + ": ", 0), 0u) << run.errors;
      EXPECT_NE(run.errors.find(c.why), std::string::npos) << run.errors;
      EXPECT_EQ(ReadFileBytes(path), bytes);
      EXPECT_TRUE(target == path || !FileExists(target));
    }
  }

  // Beside a character file (or a camera file) a pose of its name is
  // replaced only when it is an earlier output, or loses nothing.
  const std::string figure = ReadFileBytes(std::string(VANDREL_TEST_DATA) + "/reader/figure_props.cr2");
  const std::string doll = library.write("doll.cr2", figure);
  const std::string dollPose = library.file("doll.pz2");
  ASSERT_EQ(RunVandrel({"-s", doll}, home).exitCode, 0);
  const std::string earlier = ReadFileBytes(dollPose);
  const std::string recoloured = Replace(figure, "KdColor 1 1 1 1", "KdColor 0 0 1 1");
  ASSERT_NE(recoloured, figure);
  library.write("doll.cr2", recoloured);
  EXPECT_EQ(RunVandrel({"-s", doll}, home).exitCode, 0);
  EXPECT_NE(ReadFileBytes(dollPose), earlier);
  const struct {
    const char* beside;
    std::string bytes;
    const char* why;
  } besides[] = {
      {"doll.cr2", WithLineEnds(ReadFileBytes(data + "wave.hd2"), "\r\n"), "animation keys"},
      {"doll.cr2", "My notes on the doll\n", "is not Poser text"},
      {"doll.cm2", ReadFileBytes(data + "party_v11.pz2"), "shader nodes"},
  };
  library.write("doll.cm2", material("bumpStrength 0.5"));
  for (const auto& b : besides) {
    SCOPED_TRACE(b.beside);
    library.write("doll.pz2", b.bytes);
    const ProgramRun run = RunVandrel({"-s", library.file(b.beside)}, home);
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_NE(run.errors.find("File " + dollPose), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(b.why), std::string::npos) << run.errors;
    EXPECT_EQ(ReadFileBytes(dollPose), b.bytes);
  }

  // The comparison's own table of cases, in each line end: each line the
  // case's file (in that folder), a TAB and "kept", the kinds it holds
  // ("off, hidden") or "refused: " and the read's error.
  const std::string table = std::string(VANDREL_TEST_DATA) + "/rewrite/cases.txt";
  std::istringstream lines(ReadFileBytes(table));
  ASSERT_FALSE(lines.str().empty()) << table;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t tab = line.find('\t');
    if (line.starts_with("#") || tab == std::string::npos) continue;
    const std::string name = line.substr(0, tab), outcome = line.substr(tab + 1);
    const std::string lf =
        Replace(Replace(ReadFileBytes(std::string(VANDREL_TEST_DATA) + "/rewrite/" + name), "\r\n", "\n"),
                "\r", "\n");
    for (const char* eol : {"\n", "\r\n", "\r"}) {
      const std::string bytes = Replace(lf, "\n", eol);
      const std::string path = library.write("case.pz2", bytes);
      const ProgramRun run = RunVandrel({"-s", path}, home);
      EXPECT_EQ(run.exitCode == 0, outcome == "kept") << name << ": " << run.errors;
      if (outcome == "kept") continue;
      const std::string first =
          outcome.starts_with("refused: ") ? outcome.substr(9) : outcome.substr(0, outcome.find(','));
      EXPECT_NE(run.errors.find(first), std::string::npos) << name << ": " << run.errors;
      EXPECT_EQ(ReadFileBytes(path), bytes) << name;
    }
  }
}

// The one-time move of an earlier run's files names an old file that stays
// because a different one is in its new place.
TEST(SilentCommandLine, AnOldFileThatStaysIsNamed) {
  TempDir home, library;
  const std::string old = home.write(".local/share/vandrel/Settings.ini", "[Folders]\r\nPoser=/older\r\n");
  const std::string now = home.write(".config/vandrel/Settings.ini", "[Folders]\r\nPoser=none\r\n");
  const std::string pose =
      library.write("pose.pz2", ReadFileBytes(std::string(VANDREL_TEST_DATA) + "/reader/props_first.pz2"));
  const ProgramRun run = RunVandrel({"-s", pose}, home, true);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_NE(
      run.errors.find("vandrel: Vandrel keeps its settings, templates and cache in your own folders now.\n"),
      std::string::npos)
      << run.errors;
  EXPECT_NE(run.errors.find(old + " stays where it is: " + now + " is there already, and that one is used."),
            std::string::npos)
      << run.errors;
  EXPECT_EQ(ReadFileBytes(old), "[Folders]\r\nPoser=/older\r\n");
}

// Asked for help or the version, the program prints it and starts nothing;
// arguments that -s cannot run are refused, each file named, nothing written.
TEST(SilentCommandLine, HelpVersionAndArgumentsThatCannotBeRun) {
  TempDir home, library;
  const std::string figure = ReadFileBytes(std::string(VANDREL_TEST_DATA) + "/reader/figure_props.cr2");
  const std::string a = library.write("a.cr2", figure), b = library.write("b.cr2", figure);
  const std::string c = library.file("c.cr2"), folder = library.mkdir("Poses.pz2");
  struct Case {
    std::vector<std::string> args;
    bool ok;
    std::string output, errors;  // what they begin with
  };
  const Case cases[] = {
      {{"--help"}, true, "Usage: vandrel [FILE]\n       vandrel -s FILE\n", ""},
      {{"-h"}, true, "Usage: vandrel [FILE]\n", ""},
      {{"--version"}, true, "Vandrel " + std::string(VANDREL_VERSION) + "\n", ""},
      {{"-s"}, false, "", "vandrel: -s needs the file"},
      {{"-s", a, b, c},
       false,
       "",
       "vandrel: -s writes the material pose of one file; nothing was written for these 3:\n  " + a + "\n  " +
           b + "\n  " + c + "\n"},
      {{"-S", c}, false, "", "vandrel: " + c + ": there is no such file\n"},
      {{"-s", folder}, false, "", "vandrel: " + folder + ": is a folder, not a file\n"},
  };
  for (const Case& k : cases) {
    const ProgramRun run = RunVandrel(k.args, home);
    const std::string what = k.args.front() + " ... (" + std::to_string(k.args.size()) + ")";
    EXPECT_EQ(run.exitCode == 0, k.ok) << what << ": " << run.exitCode << run.errors;
    EXPECT_EQ(run.output.rfind(k.output, 0), 0u) << what << ": " << run.output;
    EXPECT_EQ(run.errors.rfind(k.errors, 0), 0u) << what << ": " << run.errors;
    if (k.errors.empty()) {
      EXPECT_EQ(run.errors, "") << what;
    }
    EXPECT_FALSE(FileExists(home.file("Settings.ini"))) << what;  // nothing started
  }
  EXPECT_FALSE(FileExists(library.file("a.pz2")) || FileExists(library.file("b.pz2")));

  // A name with blanks given without quotes is still the one file.
  library.write("my doll.cr2", figure);
  const ProgramRun run = RunVandrel({"-s", library.file("my"), "doll.cr2"}, home);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_TRUE(FileExists(library.file("my doll.pz2")));
}

// UTF-16 of text made of ASCII and two-byte UTF-8 letters, as a Windows
// editor saves it (with its byte order mark when `bom`).
std::string Utf16(const std::string& utf8, bool bigEndian, bool bom = false) {
  std::string out;
  const auto put = [&](unsigned unit) {
    const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  };
  if (bom) put(0xFEFF);
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      put(c);
    } else {
      put(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    }
  }
  return out;
}

// The command line and the preferences file as a user meets them: what the
// program says and returns for arguments it cannot run, without a display,
// with VANDREL_HOME relative or unusable, and with a Settings.ini saved in
// UTF-16 (read, and written back in its own encoding with every line kept).
TEST(SilentCommandLine, ArgumentsDisplaysHomesAndSettingsEncodings) {
  TempDir library;
  const std::string pose =
      library.write("pose.cm2", ReadFileBytes(VANDREL_TEST_DATA "/reader/props_first.pz2"));
  const std::string written = library.file("pose.pz2"), missing = library.file("missing.cr2");
  const std::string aFile = library.write("not a folder", "x");
  const std::string user =
      "; R\xc3\xa9glages \xc3\xa0 moi\r\n[Folders]\r\nPoser=none\r\nMyOwnKey = kept as typed\r\n\r\n"
      "[General]\r\nSaveAsType=P5\r\n";
  const std::string usage = "\n\nUsage: vandrel [FILE]\n";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    RunOptions options;
    std::string settings;  // Settings.ini before the run ("" = none)
    int code;
    std::string errors;               // what standard error begins with
    std::string settingsAfter;        // what Settings.ini holds after ("" = no file in the program folder)
    const char* settingsFolder = "";  // where it is, below `library` ("" = the program folder)
  };
  const Case cases[] = {
      {"empty name", {"-s", ""}, {}, "", 2, "vandrel: -s needs the file whose material pose it writes\n", ""},
      {"blank name", {"-s", "  "}, {}, "", 2, "vandrel: -s needs the file", ""},
      {"unknown option", {"-x", pose}, {}, "", 2, "vandrel: -x is not an option" + usage, ""},
      {"-v", {"-v"}, {}, "", 2, "vandrel: -v is not an option" + usage, ""},
      {"--usage", {"--usage"}, {}, "", 2, "vandrel: --usage is not an option" + usage, ""},
      {"no display", {pose}, {}, "", 1, "vandrel: no display is available", ""},
      {"no display, no file", {}, {}, "", 1, "vandrel: no display is available", ""},
      {"a display that is not there",
       {pose},
       {false, {"DISPLAY=:97"}, ""},
       "",
       1,
       "vandrel: the window cannot be shown:\n  ",
       ""},
      {"no display, -s missing file shown in a window",
       {"--show-messages", "-s", missing},
       {},
       "",
       1,
       "vandrel: " + missing + ": there is no such file\n",
       ""},
      {"relative VANDREL_HOME",
       {"-s", pose},
       {false, {"VANDREL_HOME=portable/vandrel"}, library.path()},
       "",
       0,
       "",
       "[Folders]\r\nPoser=none\r\n",
       "portable/vandrel"},
      {"VANDREL_HOME not a folder",
       {"-s", pose},
       {false, {"VANDREL_HOME=" + aFile}, ""},
       "",
       0,
       "vandrel: VANDREL_HOME names \"" + aFile + "\", which is not a folder\n",
       ""},
      {"UTF-16 LE", {"-s", pose}, {}, Utf16(user, false, true), 0, "", "(as read)"},
      {"UTF-16 BE", {"-s", pose}, {}, Utf16(user, true, true), 0, "", "(as read)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir home;
    ::unlink(written.c_str());
    if (!c.settings.empty()) home.write("Settings.ini", c.settings);
    const ProgramRun run = RunVandrel(c.args, home, c.options);
    EXPECT_EQ(run.exitCode, c.code) << run.errors;
    EXPECT_EQ(run.errors.rfind(c.errors, 0), 0u) << run.errors;
    if (c.errors.empty()) {
      EXPECT_EQ(run.errors, "");
    }
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(FileExists(written), c.code == 0);
    const std::string settings = *c.settingsFolder
                                     ? library.file(std::string(c.settingsFolder) + "/Settings.ini")
                                     : home.file("Settings.ini");
    if (c.settingsAfter.empty()) {
      EXPECT_EQ(FileExists(home.file("Settings.ini")), !c.settings.empty());
      continue;
    }
    // Every line the user wrote stays, in the file's own encoding; the
    // values were read (Poser 5 output), and missing keys added in the same
    // encoding.
    const std::string after = ReadFileBytes(settings);
    if (c.settings.empty()) {
      EXPECT_EQ(after.rfind(c.settingsAfter, 0), 0u) << after;
      continue;
    }
    const bool big = c.settings[0] == '\xFE';
    EXPECT_EQ(after.rfind(Utf16("", big, true), 0), 0u);
    for (std::size_t start = 0, end; (end = user.find("\r\n", start)) != std::string::npos; start = end + 2)
      EXPECT_NE(after.find(Utf16(user.substr(start, end + 2 - start), big)), std::string::npos)
          << user.substr(start, end - start);
    EXPECT_NE(after.find(Utf16("\r\nFileSystem=DOS\r\n", big)), std::string::npos);
    EXPECT_EQ(after.find("FileSystem"), std::string::npos);  // no line in one byte per letter
    EXPECT_EQ(after.size() % 2, 0u);
    EXPECT_NE(ReadFileBytes(written).find("shaderTree"), std::string::npos);
  }
}

}  // namespace
}  // namespace vandrel

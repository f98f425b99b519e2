/*
 * Turns the program's arguments into one blank-joined string and reads a file path and an optional
 * "-s " switch from it, with one exception: the last argument is the file when it exists and the
 * string's own path does not. RequestOfArguments sorts a run into help, version, silent, bad or
 * plain, and UnknownArgument and SilentArgumentsError give the text for the bad cases. The globals
 * carry the line and the silent-save outcome between the start code and the readers.
 * SilentSavePath gives the name a silent save writes.
 */
#include "tools/command_line.h"

#include <algorithm>

#include "common/text.h"
#include "model/state.h"
#include "platform/associations.h"
#include "platform/files.h"

namespace vandrel {

std::string gCommandLine;
std::string gLastArgument;
bool gStarting = false;
bool gEndProgram = false;
bool gSilentSaveWritten = false;

std::string JoinCommandLine(int argc, char** argv) {
  // argv[0], the program's name, is left out of the joined line.
  return JoinCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + std::max(argc, 1)));
}

// {"-s", "my", "pose.pz2"} gives "-s my pose.pz2", so a name split at its blanks joins back
// together.
std::string JoinCommandLine(const std::vector<std::string>& args) {
  std::string line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) line += ' ';
    line += args[i];
  }
  return line;
}

std::string UnquotedCommandLine(const std::string& commandLine) { return Trim(RemoveChar(commandLine, '"')); }

// "\"C:/a/Pose.PZ2\" " unquotes to "C:/a/Pose.PZ2", so its last three characters, lowered, are
// "pz2".
int CommandLineFileType(const std::string& commandLine) {
  return FileTypeOfExtension(LCase(Right(UnquotedCommandLine(commandLine), 3)));
}

namespace {

// A blank must follow the "-s", so "-s" alone is no switch here; "-S x" is one, since the line is
// lowered first.
bool SwitchGiven(const std::string& commandLine) { return StartsWith(LCase(Trim(commandLine)), "-s "); }

// The path by the rules of the one string.
std::string RulePath(const std::string& commandLine) {
  // Quotes are removed before the first three characters are cut, so those three are the "-s " of
  // the unquoted line.
  const std::string unquoted = RemoveChar(commandLine, '"');
  if (SwitchGiven(commandLine)) return Trim(Mid(unquoted, 4));
  return Trim(unquoted);
}

// The last argument is the file: the rules name no existing file, it is one.
bool LastArgumentIsTheFile(const std::string& commandLine, const std::string& lastArgument) {
  // An empty last argument never counts, and a path that exists by the string's rules always wins.
  return !lastArgument.empty() && !FileExists(RulePath(commandLine)) && FileExists(lastArgument);
}

}  // namespace

bool HasSilentSwitch(const std::string& commandLine, const std::string& lastArgument) {
  if (!SwitchGiven(commandLine)) return false;
  // With a single argument, such as one file named "-s pose.pz2", the argument equals the whole
  // line; when it is the file, it is not the switch.
  return lastArgument != commandLine || !LastArgumentIsTheFile(commandLine, lastArgument);
}

std::string CommandLinePath(const std::string& commandLine, const std::string& lastArgument) {
  return LastArgumentIsTheFile(commandLine, lastArgument) ? lastArgument : RulePath(commandLine);
}

std::vector<std::string> WithoutMessageOptions(const std::vector<std::string>& args, bool& showMessages) {
  std::size_t first = 0;
  while (first < args.size() && args[first] == kShowMessagesOption) ++first;
  showMessages = first > 0;
  return {args.begin() + static_cast<std::ptrdiff_t>(first), args.end()};
}

std::string UnknownArgument(const std::vector<std::string>& args) {
  // A file's name may start with "-": given whole, or split at its blanks.
  if (args.empty() || FileExists(UnquotedCommandLine(JoinCommandLine(args)))) return {};
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i].empty() || args[i].front() != '-') continue;
    // A last argument starting with "-" that names a file on its own is accepted.
    if (i + 1 == args.size() && FileExists(args[i])) continue;
    return args[i];
  }
  return {};
}

ProgramRequest RequestOfArguments(const std::vector<std::string>& args) {
  // The checks run in order: help and version only as a lone argument, then silent, then bad
  // arguments.
  if (args.empty()) return ProgramRequest::Run;
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) return ProgramRequest::Help;
  if (args.size() == 1 && args[0] == "--version") return ProgramRequest::Version;
  // "-s" alone, or before a name that is empty, is no switch by the rules of
  // the one line, but it is meant as one.
  if (HasSilentSwitch(JoinCommandLine(args), args.back()) || LCase(args[0]) == "-s")
    return ProgramRequest::Silent;
  if (!UnknownArgument(args).empty()) return ProgramRequest::BadArguments;
  return ProgramRequest::Run;
}

std::string UsageText() {
  return "Usage: vandrel [FILE]\n"
         "       vandrel -s FILE\n"
         "Opens a Poser library file (.cr2 .pz2 .pp2 .hr2 .cm2 .fc2 .hd2 .lt2) in the\n"
         "main window, or starts with an empty one.\n"
         "\n"
         "  -s FILE      writes the material pose of FILE beside it (FILE.pz2; a .pz2\n"
         "               is written over itself) without showing a window, then ends;\n"
         "               exits with 0 only when the file was written; its messages go\n"
         "               to standard error\n"
         "  --show-messages\n"
         "               with -s: shows them in a message window too, when there is\n"
         "               a display (the desktop's Write material pose entry uses it)\n"
         "  -h, --help   shows this text\n"
         "  --version    shows the version\n";
}

std::string SilentArgumentsError(const std::vector<std::string>& args) {
  if (args.empty() || LCase(args[0]) != "-s") return {};
  // Blanks in a name given without quotes split it: such a name is still one file.
  const std::string name = UnquotedCommandLine(JoinCommandLine({args.begin() + 1, args.end()}));
  // An empty name names no file, as no name does.
  if (name.empty()) return "-s needs the file whose material pose it writes";
  // A single name after "-s" is accepted here without an existence check; several names pass only
  // when, joined, they name an existing file.
  if (args.size() == 2 || FileExists(name)) return {};
  // Example: {"-s", "a.pz2", "b.pz2"}, where no file is named "a.pz2 b.pz2", gives the count 2 and
  // then the two names, one per line.
  std::string text = "-s writes the material pose of one file; nothing was written for these " +
                     std::to_string(args.size() - 1) + ":";
  for (std::size_t i = 1; i < args.size(); ++i) text += "\n" + args[i];
  return text;
}

std::string SilentSavePath(const std::string& path) {
  const std::size_t dot = InStrRev(path, ".");
  const std::size_t slash = InStrRev(path, "/");
  // No dot, or a dot only in a folder name, adds an extension: "dir.v/pose" gives
  // "dir.v/pose.pz2", while "dir/pose.cr2" gives "dir/pose.pz2".
  if (dot == 0 || dot < slash) return path + ".pz2";
  return Left(path, dot) + "pz2";
}

}  // namespace vandrel

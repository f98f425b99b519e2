// Vandrel as the program that opens Poser's file types, the freedesktop way.
//
// Registering one type (".cr2") writes, below $XDG_DATA_HOME (default
// ~/.local/share):
//   mime/packages/vandrel-cr2.xml        the type application/x-poser-cr2, glob *.cr2
//   applications/vandrel-cr2.desktop     opens the file with Vandrel
//   applications/vandrel-cr2.pose.desktop
//                                        "Write material pose": runs "vandrel -s" on the
//                                        file (every type but .pz2); its name sorts after
//                                        the first one's, so that tools taking the first
//                                        entry of the desktop's cache open the file
//   vandrel/bin/vandrel                  a link to the program, written in the entries'
//                                        Exec lines in place of a program path that
//                                        would need quoting there (one with a blank),
//                                        which xdg-open's plain word splitting cannot
//                                        take apart
//   icons/hicolor/48x48/mimetypes/application-x-poser-cr2.png
//                                        a copy of Icons/CR2.png beside the executable,
//                                        when there is one
// and makes the first desktop entry the type's default in
// $XDG_CONFIG_HOME/mimeapps.list (default ~/.config), and lists it among the
// type's added associations. The material-pose entry is offered by its own
// MimeType line and never listed there: tools that read mimeapps.list as one
// list (mimeopen takes its last entry for the type) must never pick it. The
// type claims files by their extension only, in any letter case. Only
// Vandrel's own files and its own entries in mimeapps.list are ever written
// or removed; every other line stays as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_file.h"        // the key-file pieces, for the callers and tests
#include "platform/program_folder.h"  // XdgDataHome, XdgConfigHome

namespace vandrel {

// The program registered and where its type icons are.
struct AssociationProgram {
  std::string executable;  // absolute path of the program
  std::string iconFolder;  // folder holding CR2.png, PZ2.png, ...; "" = no icons
};

// The running Vandrel: ExecutableFolder()/vandrel and ExecutableFolder()/Icons.
AssociationProgram DefaultAssociationProgram();

// Names by extension (with or without its dot, any case): "application/x-poser-cr2",
// "vandrel-cr2.desktop", "vandrel-cr2.pose.desktop", "application-x-poser-cr2"
// (the icon name).
std::string AssociationMimeType(std::string_view ext);
std::string AssociationDesktopId(std::string_view ext);
std::string AssociationPoseDesktopId(std::string_view ext);
std::string AssociationIconName(std::string_view ext);

// Name of the desktop entry that writes a material pose beside the file.
inline constexpr const char* kWriteMaterialPoseVerb = "Write material pose";
// The option that entry gives "-s": its messages are shown in a message
// window too, since a file manager shows no standard error.
inline constexpr const char* kShowMessagesOption = "--show-messages";

// Registers (remove = false) or unregisters (remove = true) Vandrel for one
// type. `description` is the type's name ("Poser Character file"). Returns an
// error text, empty on success. A registration that fails halfway is taken
// back, so the type is then not registered at all.
std::string Associate(std::string_view ext, const std::string& description, const AssociationProgram& program,
                      bool remove);

// True when Vandrel's registration of the type is found, in this version's
// form or an earlier one's: its shared-mime-info package, its desktop entry
// running Vandrel, and that entry first among the type's defaults in
// mimeapps.list.
bool IsAssociated(std::string_view ext);

// True when every file of the type's registration is as Associate would
// write it now for `program`.
bool IsCurrentAssociation(std::string_view ext, const std::string& description,
                          const AssociationProgram& program);

// The program the type's desktop entry runs (through Vandrel's link, the
// link's target); "" when there is no entry.
std::string RegisteredProgram(std::string_view ext);

// Brings a registration that is found (IsAssociated) but not in this
// version's form, such as one an earlier version wrote, to today's form for
// the program it runs, or for `fallback` when that program is gone. Sets
// `*changed` when it wrote anything. Returns an error text, empty on success;
// a failure leaves the type registered.
std::string UpdateAssociation(std::string_view ext, const std::string& description,
                              const AssociationProgram& fallback, bool* changed);

// True when any file or mimeapps.list entry of Vandrel's for the type is
// there, such as an incomplete registration or one an earlier version wrote.
bool HasAssociationFiles(std::string_view ext);

// Lets the desktop see the changes: runs update-mime-database and
// update-desktop-database on the user's folders when they are installed
// (skipped quietly when not) and marks the user's icon theme as changed.
// Returns an error text (a tool that failed), empty on success.
std::string RefreshDesktopDatabases();

// The pieces, exposed for tests.
std::string MimePackageText(std::string_view ext, const std::string& description);
// `execProgram` is the program as the Exec line names it (ExecProgramWord).
std::string DesktopEntryText(std::string_view ext, const std::string& description,
                             const std::string& execProgram, const std::string& iconName);
// The material-pose entry; "" for .pz2.
std::string PoseDesktopEntryText(std::string_view ext, const std::string& description,
                                 const std::string& execProgram, const std::string& iconName);
// One argument of a desktop entry's Exec line, quoted and escaped.
std::string QuoteExecArgument(const std::string& argument);
// How the Exec lines name `executable`: the path as it stands when it needs
// no quoting (xdg-open's generic mode splits the line at blanks and takes
// quotes as part of the words); else `link`, a link to the program, when
// that needs none (`*useLink` is then set); else the path quoted.
std::string ExecProgramWord(const std::string& executable, const std::string& link, bool* useLink = nullptr);

}  // namespace vandrel

/*
 * Holds the tables behind the preferences window's folder and association boxes, and the logic
 * that window runs without Qt. Box numbers 0..10 tie together FolderField, kPoserLayout and
 * kFolderLabels, so all three must keep the same order. ApplyForm and UnsavablePreference read a
 * PreferencesForm filled from the controls, and PoserLayoutFills and BrowseStartFolder serve the
 * Browse buttons. ApplyAssociationChanges and UpdateRegisteredAssociations register, unregister or
 * update file types through the platform layer. They gather every failure text into one string
 * instead of stopping at the first.
 */
#include "tools/preferences.h"

#include <algorithm>
#include <charconv>

#include "common/text.h"
#include "platform/files.h"
#include "platform/folder_browser.h"
#include "platform/ini.h"
#include "platform/path_case.h"
#include "platform/program_folder.h"

namespace vandrel {

namespace {

// Each folder box: its key in Settings.ini and its folder below the Poser folder.
struct LayoutRow {
  // The key in the [Folders] section of Settings.ini.
  const char* key;
  // A path relative to the Poser folder, joined by ExistingSubfolder; it is empty for the Poser
  // box.
  const char* subfolder;
};

// Indexed by box number, in the same order as FolderField's fields: 0 is CR2 through 10 FC2, with
// 6 the Poser folder.
constexpr std::array<LayoutRow, kFolderBoxCount> kPoserLayout = {{
    {"CR2", "Runtime/Libraries/Character"},
    {"PZ2", "Runtime/Libraries/Pose"},
    {"PP2", "Runtime/Libraries/Props"},
    {"HR2", "Runtime/Libraries/Hair"},
    {"Save", "Runtime/Libraries/Pose"},
    {"Map", "Runtime/Textures"},
    {"Poser", ""},
    {"CM2", "Runtime/Libraries/Camera"},
    {"LT2", "Runtime/Libraries/Light"},
    {"HD2", "Runtime/Libraries/Hand"},
    {"FC2", "Runtime/Libraries/Face"},
}};

// The boxes' captions, as messages name them.
constexpr std::array<const char*, kFolderBoxCount> kFolderLabels = {
    "Character Folder", "Pose Folder",   "Prop Folder",  "Hair Folder", "Save Folder", "Map Folder",
    "Poser Folder",     "Camera Folder", "Light Folder", "Hand Folder", "Face Folder",
};

// Every box except the Poser box (6), in the order start-up reads them.
constexpr std::array<int, kFolderBoxCount - 1> kLoadOrder = {0, 1, 2, 3, 7, 10, 9, 8, 5, 4};

// The library boxes a newly chosen Poser folder fills, in this order.
constexpr std::array<int, 10> kLayoutFillOrder = {0, 3, 5, 2, 1, 4, 7, 10, 9, 8};

// Indexed like the chkAs boxes; the extension and description are what registration and updating
// pass to the platform layer.
constexpr std::array<AssociationType, kAssociationCount> kAssociationTypes = {{
    {".pz2", "Pose files (*.pz2)", "Poser Pose file", "Pose"},
    {".cr2", "Character files (*.cr2)", "Poser Character file", "Character"},
    {".pp2", "Prop files (*.pp2)", "Poser Prop file", "Prop"},
    {".hr2", "Hair files (*.hr2)", "Poser Hair file", "Hair"},
    {".cm2", "Camera files (*.cm2)", "Poser Camera file", "Camera"},
    {".fc2", "Face files (*.fc2)", "Poser Face file", "Face"},
    {".hd2", "Hand files (*.hd2)", "Poser Hand file", "Hand"},
    {".lt2", "Light files (*.lt2)", "Poser Light file", "Light"},
}};

}  // namespace

// Tries the joined path as written first, then the case-resolved match from ResolvePathCase; an
// empty result means neither exists.
std::string ExistingSubfolder(const std::string& poser, const std::string& sub) {
  const std::string path = JoinPath(poser, sub);
  if (FolderExists(path)) return path;
  const std::string resolved = ResolvePathCase(path);
  return !resolved.empty() && FolderExists(resolved) ? resolved : std::string();
}

std::optional<double> NumericValue(const std::string& text) {
  std::string t = Trim(text);
  // std::from_chars rejects a leading '+', so one is removed here; "++1" still fails below.
  if (!t.empty() && t.front() == '+') t.erase(0, 1);
  // The character filter keeps out words such as "inf" or "nan" that from_chars would parse, and
  // the digit check turns away texts like "." or "e".
  if (t.empty() || t.find_first_not_of("0123456789.eE+-") != std::string::npos ||
      t.find_first_of("0123456789") == std::string::npos)
    return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // The whole text must be consumed: "1-2" parses as 1 but stops at '-', so it gives nullopt.
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return value;
}

std::string& FolderField(SettingsRec& s, int box) {
  // The order must match the box numbers, and box must lie in [0, kFolderBoxCount).
  std::string* fields[kFolderBoxCount] = {&s.CR2,   &s.PZ2, &s.PP2, &s.HR2, &s.Save, &s.Map,
                                          &s.Poser, &s.CM2, &s.LT2, &s.HD2, &s.FC2};
  return *fields[box];
}

const std::string& FolderField(const SettingsRec& s, int box) {
  // Reuses the mutable overload, but the reference is handed back as const, so nothing is written
  // through it.
  return FolderField(const_cast<SettingsRec&>(s), box);
}

const char* PoserLayoutFolder(int box) { return kPoserLayout[box].subfolder; }

const char* FolderLabel(int box) { return kFolderLabels[box]; }

const char* FolderKey(int box) { return kPoserLayout[box].key; }

const std::array<int, kFolderBoxCount - 1>& LoadedFolderBoxes() { return kLoadOrder; }

const std::array<AssociationType, kAssociationCount>& AssociationTypes() { return kAssociationTypes; }

void ApplyForm(const PreferencesForm& form, SettingsRec& s) {
  for (int i = 0; i < kFolderBoxCount; ++i) {
    // A box that is empty or holds kNone leaves the stored folder as it was.
    if (!form.folders[i].empty() && form.folders[i] != kNone) FolderField(s, i) = form.folders[i];
  }
  s.CdlgThumb = form.thumbDialog;
  s.MapThumb = form.thumbMap;
  s.MainThumb = form.thumbMain;
  s.AutoCorrect = form.autoCorrect;
  s.SetNoMap = form.noMap;
  s.SetPoserVersion = form.setVersion;
  s.SetP5Version = form.setP5Version;
  s.PVersionNumber = form.versionNumber;
  s.P5VersionNumber = form.p5VersionNumber;
  s.SaveAsType = form.poser4;
  s.FileSystem = form.dos;
  s.ReportTime = form.reportTime;
  s.DisableProperties = form.disableProperties;
  // With no template selected, the stored default template stays.
  if (form.selectedTemplate) s.DefaultTemplate = *form.selectedTemplate;
}

std::string UnsavablePreference(const PreferencesForm& form) {
  // Pairs each caption with a pointer into the form, so each value is tested as it stands, in box
  // order, then the two versions, then the template.
  std::vector<std::pair<std::string, const std::string*>> values;
  for (int i = 0; i < kFolderBoxCount; ++i) values.emplace_back(kFolderLabels[i], &form.folders[i]);
  values.emplace_back("Poser version for all P4/PP files", &form.versionNumber);
  values.emplace_back("Poser version for all P5 files", &form.p5VersionNumber);
  // The template is checked only when one is selected, the same condition ApplyForm uses.
  if (form.selectedTemplate) values.emplace_back("default template", &*form.selectedTemplate);
  for (const auto& [label, value] : values) {
    // Blanks and quotes around a value are kept; a line break cannot be.
    if (!IsWritableIniEntry("Folders", "Key", *value))
      return "The " + label + " cannot be saved in Settings.ini because it holds a line break.";
  }
  // Empty: every value passed.
  return {};
}

bool RunPoserEnabled(const PreferencesForm& form) {
  const std::string& poser = form.folders[kPoserFolderBox];
  // The same test ApplyForm uses to decide whether the Poser box is stored.
  return !poser.empty() && poser != kNone;
}

std::string BrowseStartFolder(const std::string& boxText, const std::string& poserFolder) {
  std::string start;
  // For example, a box holding a deleted folder falls back to the Poser folder, and when that is
  // gone too, to the home folder.
  if (FolderExists(boxText)) {
    start = boxText;
  } else if (FolderExists(poserFolder)) {
    start = poserFolder;
  } else {
    start = HomeFolder();  // not the folder Vandrel happened to start in
  }
  // Whichever folder was chosen goes through RemoveTrailingBackslash before the dialog gets it.
  return RemoveTrailingBackslash(start);
}

std::vector<std::pair<int, std::string>> PoserLayoutFills(
    const std::array<std::string, kFolderBoxCount>& folders, const std::string& poserFolder) {
  std::vector<std::pair<int, std::string>> fills;
  for (int box : kLayoutFillOrder) {
    // A box that already names an existing folder is never overwritten.
    if (FolderExists(folders[box])) continue;
    std::string found = ExistingSubfolder(poserFolder, kPoserLayout[box].subfolder);
    // Boxes whose layout folder is absent below the Poser folder are left out of the result.
    if (!found.empty()) fills.emplace_back(box, std::move(found));
  }
  return fills;
}

std::vector<int> ChangedAssociations(const std::array<bool, kAssociationCount>& registered,
                                     const std::array<bool, kAssociationCount>& ticked) {
  std::vector<int> changed;
  // Index i of both arrays is chkAs box i.
  for (int i = 0; i < kAssociationCount; ++i)
    if (registered[i] != ticked[i]) changed.push_back(i);
  return changed;
}

namespace {

std::string RegistrationFailure(const AssociationType& type, bool remove, const std::string& error) {
  // Each failure ends in "\r\n", so several can be joined into one message.
  return std::string(remove ? "Vandrel could not be unregistered for "
                            : "Vandrel could not be registered for ") +
         type.extension + " files:\r\n" + error + "\r\n";
}

// Brings the registered types of `which` to today's form; true when one changed.
bool UpdateTypes(const std::array<bool, kAssociationCount>& which, const AssociationProgram& program,
                 std::string& failures) {
  bool changed = false;
  for (int i = 0; i < kAssociationCount; ++i) {
    if (!which[i]) continue;
    const AssociationType& type = kAssociationTypes[i];
    // All the calls share the one `changed` flag, which becomes the return value.
    const std::string error = UpdateAssociation(type.extension, type.description, program, &changed);
    if (!error.empty()) failures += RegistrationFailure(type, false, error);
  }
  return changed;
}

void RefreshAfterChanges(std::string& failures) {
  // A failed refresh adds its own text to the failures already gathered.
  const std::string error = RefreshDesktopDatabases();
  if (!error.empty())
    failures += "The desktop's file type database could not be updated:\r\n" + error + "\r\n";
}

}  // namespace

std::string ApplyAssociationChanges(const std::array<bool, kAssociationCount>& registered,
                                    const std::array<bool, kAssociationCount>& ticked,
                                    const AssociationProgram& program) {
  // Types whose box differs from what load found: the ticked ones get registered and the unticked
  // ones removed below.
  std::vector<int> changed = ChangedAssociations(registered, ticked);
  // An unticked type still claimed by files of an incomplete or earlier
  // registration loses them too: unticked means Vandrel claims nothing of it.
  for (int i = 0; i < kAssociationCount; ++i)
    if (!ticked[i] && !registered[i] && HasAssociationFiles(kAssociationTypes[i].extension))
      changed.push_back(i);
  // Sorted so the work runs in table order. No index appears twice, since the loop above adds only
  // types whose box equals the loaded state.
  std::sort(changed.begin(), changed.end());
  std::string failures;
  for (int i : changed) {
    const AssociationType& type = kAssociationTypes[i];
    // Unticked means remove, for example a type that was registered at load and then unticked.
    const bool remove = !ticked[i];
    const std::string error = Associate(type.extension, type.description, program, remove);
    if (!error.empty()) failures += RegistrationFailure(type, remove, error);
  }
  std::array<bool, kAssociationCount> kept{};
  // Only types that were registered before and are still ticked go through the update pass.
  for (int i = 0; i < kAssociationCount; ++i) kept[i] = ticked[i] && registered[i];
  const bool updated = UpdateTypes(kept, program, failures);
  // The desktop databases are refreshed once, and only when something was registered, removed or
  // updated.
  if (!changed.empty() || updated) RefreshAfterChanges(failures);
  return failures;
}

std::string UpdateRegisteredAssociations(const AssociationProgram& program) {
  std::array<bool, kAssociationCount> all{};
  // Every type is offered to UpdateTypes; the refresh runs only when one changed.
  all.fill(true);
  std::string failures;
  if (UpdateTypes(all, program, failures)) RefreshAfterChanges(failures);
  return failures;
}

std::string CheckedCacheText(const std::string& text, int low, int high, const char* replacement) {
  // An empty box is kept as it is.
  if (text.empty()) return text;
  const auto value = NumericValue(text);
  // The bounds are inclusive and compared as doubles: with 0 and 100, "100" stays, while "100.5"
  // and "abc" become `replacement`.
  if (!value || *value < low || *value > high) return replacement;
  // Returns the text as typed, blanks included, not the parsed number.
  return text;
}

}  // namespace vandrel

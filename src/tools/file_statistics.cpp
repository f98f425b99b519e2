/*
 * Counts the statistics of the loaded tables (gObjects, gActors, gObjectList) into gFileInfo and
 * turns such a record into display texts. CollectFileInfo fills a local FileInfoRec and moves it
 * into gFileInfo only at the end, so the old record stays whole until the new one is ready.
 * FileInfoLabelsOf reads only that record, plus the file's size from a FileFactsSource. Map paths
 * are counted per kind by distinct text through MapOf, and blank materials and dials are skipped
 * as placeholders. Actors find their materials by the name of a group, and the last group of a
 * name wins.
 */
#include "tools/file_statistics.h"

#include <array>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "common/text.h"
#include "maps/poser_paths.h"
#include "model/model.h"
#include "platform/files.h"

namespace vandrel {

namespace {

// Picks one of the material's four map fields; the return after the switch only serves an enum
// value outside the four named ones, and it gives the texture map.
const CompactText& MapOf(const MaterialRec& m, MapField kind) {
  switch (kind) {
    case MapField::Texture:
      return m.TextureMap;
    case MapField::Bump:
      return m.BumpMap;
    case MapField::Reflection:
      return m.ReflectionMap;
    case MapField::Transparency:
      return m.TransparencyMap;
  }
  return m.TextureMap;
}

// The index order here must match the order of `seen` and `counts` in CollectFileInfo, since
// kKinds[k] and counts[k] are paired by k.
constexpr std::array<MapField, 4> kKinds{MapField::Texture, MapField::Bump, MapField::Reflection,
                                         MapField::Transparency};

// An empty path or one IsNoMap accepts is not a map, so it neither counts toward the map totals
// nor appears in DistinctMapPaths.
bool IsMapPath(std::string_view path) { return !path.empty() && !IsNoMap(path); }
bool IsPlaceholder(const MaterialRec& m) { return m.Name.empty(); }
// A dial is blank only when both its name and its channel type are empty; a dial with a type but
// no name still counts.
bool IsPlaceholder(const DialRec& d) { return d.Name.empty() && d.ChannelType.empty(); }

int MaterialCount(const ObjectRec& group) {
  int n = 0;
  for (const MaterialRec& m : group.Materials) n += IsPlaceholder(m) ? 0 : 1;
  return n;
}

// Channel types counted as morph channels; CollectFileInfo counts "valueParm" as null and every
// other type as pose.
bool IsMorphType(std::string_view type) {
  return type == "targetGeom" || type == "geomChan" || type == "handSpread" || type == "thumbGrasp" ||
         type == "handGrasp";
}

std::string Count(int n) { return std::to_string(n); }

}  // namespace

// The set holds views into the material table's own texts, so the table must not change while this
// runs; the first use of each path decides its place in the result.
std::vector<std::string> DistinctMapPaths(MapField kind) {
  std::vector<std::string> paths;
  std::unordered_set<std::string_view> seen;
  for (const ObjectRec& group : gObjects)
    for (const MaterialRec& m : group.Materials) {
      const CompactText& path = MapOf(m, kind);
      if (IsMapPath(path) && seen.insert(path).second) paths.push_back(path.str());
    }
  return paths;
}

void CollectFileInfo() {
  FileInfoRec info;
  info.FileName = gState.FileName;

  // One set per map kind, so one path used as both a texture and a bump map counts once in each
  // kind.
  std::array<std::unordered_set<std::string_view>, 4> seen;
  std::array<int*, 4> counts{&info.TextureMaps, &info.BumpMaps, &info.ReflectionMaps, &info.TransparencyMaps};
  std::unordered_map<std::string_view, int> groupMaterials;  // the last group of a name counts
  for (const ObjectRec& group : gObjects) {
    // Assignment, not addition: a later group with the same name replaces the earlier count. The
    // string_view keys point into gObjects.
    groupMaterials[group.Name] = MaterialCount(group);
    for (const MaterialRec& m : group.Materials)
      for (std::size_t k = 0; k < kKinds.size(); ++k) {
        const CompactText& path = MapOf(m, kKinds[k]);
        if (IsMapPath(path) && seen[k].insert(path).second) ++*counts[k];
      }
  }

  // With no actors one empty entry is kept, and its blank name is what FileInfoLabelsOf reads as
  // "no actors", showing "N/A".
  info.Actors.assign(gActors.empty() ? 1 : gActors.size(), ActorInfoRec{});
  for (std::size_t j = 0; j < gActors.size(); ++j) {
    const ActorRec& actor = gActors[j];
    ActorInfoRec& a = info.Actors[j];
    a.Name = actor.Name;
    // An actor with no name keeps zero counts but still holds its slot, so info.Actors[j] stays
    // aligned with gActors[j].
    if (actor.Name.empty()) continue;
    for (const DialRec& d : actor.Dials) {
      if (IsPlaceholder(d)) continue;
      ++a.Channels;
      if (IsMorphType(d.ChannelType.view()))
        ++a.MorphChannels;
      else if (d.ChannelType == "valueParm")
        ++a.NullChannels;
      else
        ++a.PoseChannels;
    }
    // An actor takes the material count of the group named like it; with no such group it keeps
    // zero.
    if (auto it = groupMaterials.find(actor.Name); it != groupMaterials.end()) a.Materials = it->second;
  }

  // Figure-level groups: those before the first entry of actors, lights and
  // cameras with materials of their own.
  if (!gObjects.empty() && !gObjects[0].Name.empty() && !gObjectList.empty() &&
      !IsOwnMaterialsEntry(gObjectList[0])) {
    // The groups before the first actor, light or camera entry are the figures, capped at the
    // number of groups.
    const std::size_t figures = std::min(FirstActorListIndex(), gObjects.size());
    info.Figures.clear();
    for (std::size_t m = 0; m < figures; ++m)
      info.Figures.push_back(NameIndexRec{gObjects[m].Name, MaterialCount(gObjects[m]), 0});
    // An empty figure list gets one blank entry, which FileInfoLabelsOf later reads as "no
    // figures".
    if (info.Figures.empty()) info.Figures.resize(1);
  }
  gFileInfo = std::move(info);
}

std::string FileTypeText(const std::string& path) {
  static const std::unordered_map<std::string, const char*> kTypes{
      {".cr2", "Character (CR2)"}, {".pz2", "Pose (PZ2)"}, {".pp2", "Prop (PP2)"},   {".hr2", "Hair (HR2)"},
      {".hd2", "Hand (HD2)"},      {".fc2", "Face (FC2)"}, {".cm2", "Camera (CM2)"}, {".lt2", "Light (LT2)"}};
  // For example, "Vicky.CR2" gives ".cr2" and "Character (CR2)"; any ending not in the table gives
  // "N/A".
  const auto it = kTypes.find(LCase(Right(path, 4)));
  return it == kTypes.end() ? "N/A" : it->second;
}

std::string FileSizeText(std::uint64_t bytes, const DisplayLocale& locale) {
  // For example, 123,456 bytes gives "123.5 KB" with one decimal; from 1,000,000 bytes on, the
  // size is given in MB with two decimals.
  if (bytes < 1000000) return FormatRoundedQuotient(bytes, 1000, 1, locale) + " KB";
  return MegabytesText(bytes, locale) + " MB";
}

std::string MegabytesText(std::uint64_t bytes, const DisplayLocale& locale) {
  return FormatRoundedQuotient(bytes, 1000000, 2, locale);
}

std::string CreationDateText(const std::string& path, const FileFactsSource& files,
                             const DisplayLocale& locale) {
  const std::optional<FileFacts> facts = files.Facts(path);
  // A path with no facts, such as a file that is gone, gives "N/A".
  return facts ? FormatDateTime(facts->created, locale) : "N/A";
}

FileInfoLabels FileInfoLabelsOf(const FileInfoRec& info, const FileFactsSource& files,
                                const DisplayLocale& locale) {
  FileInfoLabels l;
  l.FileName = FileNameOf(info.FileName);
  l.FileType = FileTypeText(info.FileName);
  const std::optional<FileFacts> facts = files.Facts(info.FileName);
  l.Size = facts ? FileSizeText(facts->size, locale) : "N/A";

  // A blank first figure is the placeholder CollectFileInfo leaves, so figures and materials show
  // "N/A" rather than "1" and "0".
  const bool figures = !info.Figures.empty() && !info.Figures[0].Name.empty();
  l.Figures = l.Materials = "N/A";
  if (figures) {
    int materials = 0;
    // Each figure's Index carries the material count CollectFileInfo stored for it.
    for (const NameIndexRec& f : info.Figures) materials += f.Index;
    l.Figures = Count(static_cast<int>(info.Figures.size()));
    l.Materials = Count(materials);
  }
  // Same placeholder test for actors: the single blank entry kept for an actor-less file makes
  // every actor label "N/A".
  const bool actors = !info.Actors.empty() && !info.Actors[0].Name.empty();
  l.Actors = l.SdMats = l.Channels = l.Pose = l.Morph = l.Null = "N/A";
  if (actors) {
    ActorInfoRec sum;
    for (const ActorInfoRec& a : info.Actors) {
      sum.Materials += a.Materials;
      sum.Channels += a.Channels;
      sum.PoseChannels += a.PoseChannels;
      sum.MorphChannels += a.MorphChannels;
      sum.NullChannels += a.NullChannels;
    }
    l.Actors = Count(static_cast<int>(info.Actors.size()));
    l.SdMats = Count(sum.Materials);
    l.Channels = Count(sum.Channels);
    l.Pose = Count(sum.PoseChannels);
    l.Morph = Count(sum.MorphChannels);
    l.Null = Count(sum.NullChannels);
  }
  // Map counts always show as numbers, zero included.
  l.Texture = Count(info.TextureMaps);
  l.Bump = Count(info.BumpMaps);
  l.Reflection = Count(info.ReflectionMaps);
  l.Transparency = Count(info.TransparencyMaps);
  return l;
}

}  // namespace vandrel

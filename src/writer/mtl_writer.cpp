/*
 * Writes the material library of the document: each group of gObjects in turn gives one "newmtl"
 * entry per material, with only the switched-on properties and CR LF line ends. ExportMtl writes
 * it atomically and turns running out of memory into an error text.
 */
#include "writer/mtl_writer.h"

#include <new>

#include "common/numbers.h"
#include "model/model.h"
#include "platform/files.h"
#include "writer/line_out.h"
#include "writer/write_format.h"

namespace vandrel {

std::string MapFileName(std::string_view path) {
  // The last backslash, colon or slash ends the folder part, so "C:\maps\skin.jpg" gives
  // "skin.jpg"; a name with none of them is kept whole.
  const std::size_t last = path.find_last_of("\\:/");
  return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

void WriteMtl(std::size_t group, std::string& out) {
  const auto line = [&out](std::string_view text) { PutLine(out, 0, text, kCrLf); };
  for (const MaterialRec& m : gObjects.at(group).Materials) {
    line("newmtl " + m.Name);
    // Ns counts down from 101, so a highlight size of 1 gives 100.
    if (m.HighlightSizeOn) line("Ns " + FormatInt(101 - m.HighlightSize));
    if (m.AmbientColorOn) line("Ka " + ColorFractions(m.AmbientColor));
    if (m.ObjectColorOn) line("Kd " + ColorFractions(m.ObjectColor));
    if (m.HighlightColorOn) line("Ks " + ColorFractions(m.HighlightColor));
    if (MapPresent(m.TextureMapOn, m.TextureMap)) line("map_Kd " + MapFileName(m.TextureMap));
    if (MapPresent(m.BumpMapOn, m.BumpMap)) line("map_Bump " + MapFileName(m.BumpMap));
  }
}

std::string BuildMtlFile() {
  std::string out;
  for (std::size_t group = 0; group < gObjects.size(); ++group) WriteMtl(group, out);
  return out;
}

std::string ExportMtl(const std::string& path) {
  try {
    return WriteFileAtomic(path, BuildMtlFile());
  } catch (const std::bad_alloc&) {
    return CannotWriteText(path, kOutOfMemoryCause);
  }
}

}  // namespace vandrel

// What a rewrite of a pose-type file would lose: the file's text compared,
// line by line within each block, with the text that would replace it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vandrel {

struct RewriteLoss {
  // Every kind of data met among the lost lines, each once ("animation
  // keys", "shader nodes", "off", "initValue", "channel limits", "trackingScale").
  std::vector<std::string> kindNames;
  // One lost data line of the file: where it starts in the file's text and
  // its kind (an index into kindNames).
  struct Line {
    std::size_t offset = 0;
    std::uint32_t kind = 0;
  };
  // Ascending by offset.
  std::vector<Line> lines;

  bool empty() const { return lines.empty(); }
  // The kinds as a message names them: those a user cares about first
  // (animation keys, shader nodes, light and camera settings, hide and
  // on/off switches, morph deltas, initValue, channel limits), then the
  // rest in the order of the file.
  std::vector<std::string> Kinds() const;
};

// Compares a pose-type file's text (`held`, as it stands on disk, any line
// ends) with the text a rewrite would put in its place (`written`): every
// data line of `held` that `written` does not hold, in the same block and
// with the same values, is lost. Differences of spelling only do not count
// (number forms, a colour's step of 1/255 and its fourth number, blank
// lines, "static" lines, comments, line ends, indentation, the version
// block). `tick` is called now and then, so that the windows repaint
// during the pass over a large file.
//
// Both texts are read as reader/pose_lines.h says (the reader's check for a
// cut-off file reads them the same way): lines, comments, braces, headers.
// Then:
//  - A block of `held` stands for the block of `written` that has the same
//    place: its parent stands for that block's parent, its header has the
//    same words (runs of blanks and TABs count as one blank), and it is the
//    same occurrence of that header among its parent's children (the second
//    "actor lHand" of the file with the second of the rewrite). Siblings may
//    stand in any order. The text outside every block is a block too.
//  - A data line of `held` is held when the block it stands for has a data
//    line with the same first word (letter case counts) and the same values:
//    the rest of the line split at runs of blanks and TABs, each value
//    without a double quote at its start and one at its end. Two values that
//    both read whole as finite numbers (std::from_chars, a leading "+"
//    allowed) are the same when they are after rounding to six decimals,
//    halves to even; any other value is compared as text ("0,5" is not 0).
//    The first three numbers of a key ending in "Color" may differ by up to
//    1/255 and its fourth number does not count; "TextureColor" is no colour
//    (its fourth number is the texture strength).
//  - Each line of `written` holds one line of `held` at most: where the two
//    texts run alike the line of the same place, otherwise, when the block
//    ends, the first free line of the written block that holds it (in the
//    order of `held`). Lines only in `written` do not matter.
//  - No data, so never lost: "static" lines anywhere and the lines of a
//    block headed "version" (the version number and build of the program
//    that wrote the file: a rewrite writes its own). A block of `held` that stands for no block
//    of `written` loses every data line in it and in its children.
// The kind of a lost line: inside a "keys" block "animation keys"; inside a
// "shaderTree" block "shader nodes"; inside a "light" or "camera" block
// "light and camera settings"; an "on", "off" or "hidden" line its word;
// inside a "deltas" block, or a "numbDeltas" or "indexes" line, "morph
// deltas"; "initValue"; "min", "max" and "forceLimits" "channel limits"; any
// other line its first word (at most 40 characters, any but printable ASCII
// shown as "?"). The first that applies, in this order.
//
// The pass is linear in the two texts: each is read once where they run
// alike, the lines of a block that do not are looked for when it ends, and
// only when a block's children stand in another order are the rewrite's
// blocks indexed (small state per block) to find them.
RewriteLoss CompareRewrite(std::string_view held, std::string_view written,
                           const std::function<void()>& tick = {});

// The lines lost in both: what a rewrite loses that the file's rewrite as
// it was read lost too (so not a change the user made since).
RewriteLoss CommonLoss(const RewriteLoss& a, const RewriteLoss& b);

}  // namespace vandrel

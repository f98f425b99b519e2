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
// number). `tick` is called now and then, so that the windows repaint
// during the pass over a large file.
RewriteLoss CompareRewrite(std::string_view held, std::string_view written,
                           const std::function<void()>& tick = {});

// The lines lost in both: what a rewrite loses that the file's rewrite as
// it was read lost too (so not a change the user made since).
RewriteLoss CommonLoss(const RewriteLoss& a, const RewriteLoss& b);

}  // namespace vandrel

// The comparison of a pose file with its rewrite, block by block: each data
// line is taken as its block's path and its words, numbers by their value,
// and every line of the file whose twin the rewrite does not hold in the
// same block is lost.
#include "reader/rewrite_check.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace vandrel {

namespace {

constexpr std::uint64_t kSeed = 0xcbf29ce484222325ULL;

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  h ^= h >> 31;
  h *= 0xbf58476d1ce4e5b9ULL;
  return h ^ (h >> 29);
}

std::uint64_t HashBytes(std::string_view s) {
  std::uint64_t h = kSeed;
  for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
  return h;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The next word of `line` from `at` on (blanks, TABs and the double quotes
// around a name or path between words).
bool NextWord(std::string_view line, std::size_t& at, std::string_view& word) {
  const auto between = [](char c) { return IsBlank(c) || c == '"'; };
  while (at < line.size() && between(line[at])) ++at;
  if (at >= line.size()) return false;
  const std::size_t start = at;
  while (at < line.size() && !between(line[at])) ++at;
  word = line.substr(start, at - start);
  return true;
}

// The word read whole as a number.
bool NumberOf(std::string_view word, double& value) {
  const char* end = word.data() + word.size();
  const auto [ptr, ec] = std::from_chars(word.data(), end, value);
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

std::uint64_t NumberKey(double value) {
  if (value == 0) value = 0;  // -0 reads as 0
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return Mix(0x6e756d, bits);
}

bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// A line as compared: its words, a number by its value; a colour's first
// three numbers by their step of 1/255 and its fourth not at all.
std::uint64_t LineKey(std::string_view line) {
  std::size_t at = 0;
  std::string_view word;
  std::uint64_t h = kSeed;
  bool first = true, colour = false;
  int numbers = 0;
  while (NextWord(line, at, word)) {
    double value = 0;
    if (first) {
      colour = EndsWith(word, "Color");
      h = Mix(h, HashBytes(word));
    } else if (NumberOf(word, value)) {
      if (colour) {
        if (++numbers > 3) continue;
        value = std::nearbyint(static_cast<float>(value) * 255.0f);
      }
      h = Mix(h, NumberKey(value));
    } else {
      h = Mix(h, HashBytes(word));
    }
    first = false;
  }
  return h;
}

std::string_view Trimmed(std::string_view line) {
  std::size_t a = 0, b = line.size();
  while (a < b && IsBlank(line[a])) ++a;
  while (b > a && IsBlank(line[b - 1])) --b;
  return line.substr(a, b - a);
}

std::string_view FirstWord(std::string_view line) {
  std::size_t at = 0;
  std::string_view word;
  return NextWord(line, at, word) ? word : std::string_view();
}

// What the blocks around a line are.
enum Context : std::uint8_t {
  kInShader = 1,       // inside a shader tree
  kInDeltas = 2,       // a morph's deltas
  kInKeys = 4,         // a channel's keys
  kLightOrCamera = 8,  // directly in a light's or camera's block
  kInVersion = 16,     // the version block: its number is the preferences'
};

struct Block {
  std::uint64_t path;
  std::uint8_t context;
};

std::uint8_t ContextOf(std::string_view header, std::uint8_t outer) {
  std::uint8_t inner = outer & (kInShader | kInDeltas | kInKeys | kInVersion);
  const std::string_view word = FirstWord(header);
  if (word == "shaderTree") inner |= kInShader;
  if (word == "deltas") inner |= kInDeltas;
  if (word == "keys") inner |= kInKeys;
  if (word == "version") inner |= kInVersion;
  if (word == "light" || word == "camera") inner |= kLightOrCamera;
  return inner;
}

struct DataLine {
  std::size_t offset;
  std::uint64_t key;
  std::uint8_t context;
};

// Walks the lines of a pose text (any line ends, a byte-order mark at its
// start) and hands each data line to `take`: neither blank, brace, comment,
// "static" line nor a block's header, the line before its "{".
template <class Take>
void EachDataLine(std::string_view text, const std::function<void()>& tick, Take&& take) {
  std::size_t pos = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  std::vector<Block> blocks{{kSeed, 0}};
  // The last data line, held back until the next line shows whether it is a
  // block's header.
  DataLine pending{0, 0, 0};
  bool held = false;
  std::string_view pendingText;
  std::size_t count = 0;
  const auto flush = [&] {
    if (held && !(pending.context & kInVersion)) take(pending);
    held = false;
  };
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trimmed(text.substr(pos, end - pos));
    const std::size_t start = pos;
    pos = end;
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
    if (tick && ++count % 65536 == 0) tick();
    if (line.empty() || line.starts_with("#") || line.starts_with("//")) continue;
    if (line == "{") {
      const std::string_view header = held ? pendingText : std::string_view();
      held = false;
      const Block& outer = blocks.back();
      blocks.push_back({Mix(outer.path, LineKey(header)), ContextOf(header, outer.context)});
      continue;
    }
    flush();
    if (line == "}") {
      if (blocks.size() > 1) blocks.pop_back();
      continue;
    }
    // A channel's "static" flag and the count of an actor's materials are
    // no data of their own.
    const std::string_view first = FirstWord(line);
    if (first == "static" || first == "customMaterial") continue;
    const Block& block = blocks.back();
    pending = DataLine{start, Mix(block.path, LineKey(line)), block.context};
    pendingText = line;
    held = true;
  }
  flush();
}

std::string_view LineAt(std::string_view text, std::size_t offset) {
  std::size_t end = text.find_first_of("\r\n", offset);
  if (end == std::string_view::npos) end = text.size();
  return Trimmed(text.substr(offset, end - offset));
}

// The kind a lost line is named by.
std::string KindOf(std::string_view line, std::uint8_t context) {
  std::size_t at = 0;
  std::string_view word, second;
  NextWord(line, at, word);
  if (context & kInShader) return "shader nodes";
  if (context & kInDeltas) return "morph deltas";
  // In a channel's keys only the value at frame 0 is the pose's; the rest
  // (other frames, their splines) animate.
  double frame = 0;
  if ((context & kInKeys) && word == "k" && NextWord(line, at, second) && NumberOf(second, frame) &&
      frame == 0)
    return "channel values";
  if (context & kInKeys) return "animation keys";
  if (word == "min" || word == "max") return "channel limits";
  if (context & kLightOrCamera) return "light and camera settings";
  return std::string(word);
}

// Sorts `items` by their 64-bit `key`, keeping the order of equal keys:
// passes of 11 bits over the whole list, each read and written in order
// (the keys are spread at random, which a table would reach at random).
template <class T, class Key>
void SortByKey(std::vector<T>& items, Key key) {
  constexpr int kBits = 11;
  constexpr std::size_t kBuckets = std::size_t{1} << kBits;
  std::vector<T> sorted(items.size());
  std::vector<std::size_t> start(kBuckets);
  for (int shift = 0; shift < 64; shift += kBits) {
    std::fill(start.begin(), start.end(), 0);
    for (const T& item : items) ++start[(key(item) >> shift) & (kBuckets - 1)];
    std::size_t at = 0;
    for (std::size_t& s : start) at += std::exchange(s, at);
    for (const T& item : items) sorted[start[(key(item) >> shift) & (kBuckets - 1)]++] = item;
    items.swap(sorted);
  }
}

std::uint32_t KindIndex(RewriteLoss& loss, std::unordered_map<std::string, std::uint32_t>& index,
                        std::string kind) {
  const auto [it, added] = index.emplace(std::move(kind), static_cast<std::uint32_t>(loss.kindNames.size()));
  if (added) loss.kindNames.push_back(it->first);
  return it->second;
}

}  // namespace

std::vector<std::string> RewriteLoss::Kinds() const {
  static constexpr std::array<std::string_view, 9> kFirst = {
      "animation keys", "shader nodes",  "light and camera settings", "off", "on", "hidden", "morph deltas",
      "initValue",      "channel limits"};
  std::vector<bool> used(kindNames.size(), false);
  for (const Line& line : lines)
    if (line.kind < used.size()) used[line.kind] = true;
  std::vector<std::string> kinds;
  for (const std::string_view first : kFirst)
    for (std::size_t i = 0; i < kindNames.size(); ++i)
      if (used[i] && kindNames[i] == first) kinds.push_back(kindNames[i]);
  // The rest in the order of the file.
  std::vector<bool> named(kindNames.size(), false);
  for (const Line& line : lines) {
    if (line.kind >= kindNames.size() || named[line.kind]) continue;
    named[line.kind] = true;
    if (std::find(kFirst.begin(), kFirst.end(), kindNames[line.kind]) == kFirst.end())
      kinds.push_back(kindNames[line.kind]);
  }
  return kinds;
}

RewriteLoss CompareRewrite(std::string_view held, std::string_view written,
                           const std::function<void()>& tick) {
  // Room for a line per line end, made once (it is used as it is filled).
  const auto lineEnds = [](std::string_view text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n') +
                                    std::count(text.begin(), text.end(), '\r')) +
           1;
  };
  std::vector<std::uint64_t> twins;
  twins.reserve(lineEnds(written));
  EachDataLine(written, tick, [&twins](const DataLine& line) { twins.push_back(line.key); });
  // A line of the file: its key, and where it stands with its blocks' context.
  struct Held {
    std::uint64_t key;
    std::uint64_t spot;  // offset << 8 | context
  };
  std::vector<Held> lines;
  lines.reserve(lineEnds(held));
  EachDataLine(held, tick, [&lines](const DataLine& line) {
    lines.push_back({line.key, static_cast<std::uint64_t>(line.offset) << 8 | line.context});
  });
  SortByKey(twins, [](std::uint64_t key) { return key; });
  SortByKey(lines, [](const Held& line) { return line.key; });
  if (tick) tick();
  // Of the lines of one key, the first in the file are those the rewrite holds.
  std::vector<std::uint64_t> lost;
  std::size_t t = 0;
  for (std::size_t i = 0; i < lines.size();) {
    const std::uint64_t key = lines[i].key;
    while (t < twins.size() && twins[t] < key) ++t;
    std::size_t left = 0;
    while (t < twins.size() && twins[t] == key) ++left, ++t;
    for (; i < lines.size() && lines[i].key == key; ++i)
      if (left == 0)
        lost.push_back(lines[i].spot);
      else
        --left;
  }
  std::sort(lost.begin(), lost.end());
  RewriteLoss loss;
  std::unordered_map<std::string, std::uint32_t> kinds;
  for (const std::uint64_t spot : lost) {
    const std::size_t offset = static_cast<std::size_t>(spot >> 8);
    const auto context = static_cast<std::uint8_t>(spot & 0xff);
    loss.lines.push_back({offset, KindIndex(loss, kinds, KindOf(LineAt(held, offset), context))});
  }
  return loss;
}

RewriteLoss CommonLoss(const RewriteLoss& a, const RewriteLoss& b) {
  RewriteLoss common;
  std::unordered_map<std::string, std::uint32_t> kinds;
  std::size_t j = 0;
  for (const RewriteLoss::Line& line : a.lines) {
    while (j < b.lines.size() && b.lines[j].offset < line.offset) ++j;
    if (j == b.lines.size()) break;
    if (b.lines[j].offset != line.offset || line.kind >= a.kindNames.size()) continue;
    common.lines.push_back({line.offset, KindIndex(common, kinds, a.kindNames[line.kind])});
  }
  return common;
}

}  // namespace vandrel

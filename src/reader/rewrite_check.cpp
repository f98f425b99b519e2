#include "reader/rewrite_check.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <system_error>
#include <unordered_map>

#include "common/numbers.h"
#include "reader/pose_lines.h"

namespace vandrel {
namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;
constexpr std::size_t kItemsPerTick = 16384;
// How many things of a block the search for a line out of its place looks
// through before it sorts the block's lines once for all later searches.
constexpr std::size_t kScanLimit = 48;

[[gnu::always_inline]] inline bool Blank(char c) { return c == ' ' || c == '\t'; }

// The words of a line, split at runs of blanks and TABs.
class Words {
 public:
  explicit Words(std::string_view text) : rest_(text) {}
  bool Next(std::string_view& word) {
    std::size_t i = 0;
    while (i < rest_.size() && Blank(rest_[i])) ++i;
    if (i == rest_.size()) return false;
    std::size_t j = i;
    while (j < rest_.size() && !Blank(rest_[j])) ++j;
    word = rest_.substr(i, j - i);
    rest_ = rest_.substr(j);
    return true;
  }

 private:
  std::string_view rest_;
};

std::string_view FirstWord(std::string_view line) {
  std::size_t j = 0;
  while (j < line.size() && !Blank(line[j])) ++j;
  return line.substr(0, j);
}

// Two headers are the same when their words are.
bool SameWords(std::string_view a, std::string_view b) {
  if (a == b) return true;
  Words wa(a), wb(b);
  std::string_view x, y;
  for (;;) {
    const bool more = wa.Next(x);
    if (more != wb.Next(y)) return false;
    if (!more) return true;
    if (x != y) return false;
  }
}

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h * 0xFF51AFD7ED558CCDull;
}

// A hash of a header's words, the same for every spelling SameWords allows.
std::uint64_t HashWords(std::string_view text) {
  std::uint64_t h = 1469598103934665603ull;
  Words words(text);
  std::string_view w;
  while (words.Next(w)) {
    for (const char c : w) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    h = (h ^ 0x1F) * 1099511628211ull;
  }
  return h;
}

// A value without the double quotes around it.
std::string_view Unquoted(std::string_view value) {
  if (!value.empty() && value.front() == '"') value.remove_prefix(1);
  if (!value.empty() && value.back() == '"') value.remove_suffix(1);
  return value;
}

// A value that reads whole as a finite number ("+1", ".45", "1e-3" too).
bool ReadNumber(std::string_view value, double& number) {
  const char* from = value.data();
  const char* const to = from + value.size();
  if (from != to && *from == '+') {
    ++from;
    if (from != to && (*from == '-' || *from == '+')) return false;
  }
  if (from == to) return false;
  const auto [end, error] = std::from_chars(from, to, number);
  return error == std::errc() && end == to && std::isfinite(number);
}

// The first three numbers of a colour may differ by a step of 1/255 (the
// tables keep a colour as whole steps); its fourth number does not count.
// The texture strength line is no colour: its fourth number is the strength.
bool ColorKey(std::string_view key) { return key.ends_with("Color") && key != "TextureColor"; }

// Whether the written line holds the line of the file: the same first word
// and the same values (numbers compared as the writer rounds them).
bool SameLine(std::string_view held, std::string_view written) {
  if (held == written) return true;
  Words h(held), w(written);
  std::string_view hv, wv;
  if (!h.Next(hv) || !w.Next(wv) || hv != wv) return false;
  const bool color = ColorKey(hv);
  for (int i = 0;; ++i) {
    const bool moreHeld = h.Next(hv);
    const bool moreWritten = w.Next(wv);
    if (color && i == 3) continue;
    if (moreHeld != moreWritten) return false;
    if (!moreHeld) return true;
    hv = Unquoted(hv);
    wv = Unquoted(wv);
    double a = 0, b = 0;
    if (ReadNumber(hv, a) && ReadNumber(wv, b)) {
      if (a == b) continue;
      if (color && i < 3) {
        if (!(std::fabs(a - b) <= 1.0 / 255.0 + 1e-9)) return false;
      } else if (RoundHalfEven(a, 6) != RoundHalfEven(b, 6)) {
        return false;
      }
    } else if (hv != wv) {
      return false;
    }
  }
}

// What a block's header says of the lines inside it.
enum Flag : std::uint8_t {
  kInKeys = 1,
  kInShaderTree = 2,
  kInLight = 4,
  kInDeltas = 8,
  kVersion = 16,
};
constexpr std::uint8_t kInherited = kInKeys | kInShaderTree | kInLight | kInDeltas;

std::uint8_t FlagsOf(std::uint8_t parent, std::string_view header) {
  std::uint8_t flags = parent & kInherited;
  const std::string_view word = FirstWord(header);
  if (word == "keys") flags |= kInKeys;
  if (word == "shaderTree") flags |= kInShaderTree;
  if (word == "light" || word == "camera") flags |= kInLight;
  if (word == "deltas") flags |= kInDeltas;
  if (SameWords(header, "version")) flags |= kVersion;
  return flags;
}

// "static" lines and the version number are no data.
bool IsData(std::string_view word, std::uint8_t flags) {
  return word != "static" && !((flags & kVersion) != 0 && word == "number");
}

// The kinds by the classes a message names first.
constexpr std::string_view kAnimationKeys = "animation keys";
constexpr std::string_view kShaderNodes = "shader nodes";
constexpr std::string_view kLightSettings = "light and camera settings";
constexpr std::string_view kMorphDeltas = "morph deltas";
constexpr std::string_view kInitValue = "initValue";
constexpr std::string_view kChannelLimits = "channel limits";

int ClassOf(std::string_view kind) {
  if (kind == kAnimationKeys) return 0;
  if (kind == kShaderNodes) return 1;
  if (kind == kLightSettings) return 2;
  if (kind == "on" || kind == "off" || kind == "hidden") return 3;
  if (kind == kMorphDeltas) return 4;
  if (kind == kInitValue) return 5;
  if (kind == kChannelLimits) return 6;
  return 7;
}

// A lost line's kind; `spelled` holds it when it is a word made printable.
std::string_view KindOf(std::uint8_t flags, std::string_view word, std::string& spelled) {
  if (flags & kInKeys) return kAnimationKeys;
  if (flags & kInShaderTree) return kShaderNodes;
  if (flags & kInLight) return kLightSettings;
  if (word == "on" || word == "off" || word == "hidden") return word;
  if ((flags & kInDeltas) || word == "numbDeltas" || word == "indexes") return kMorphDeltas;
  if (word == "initValue") return kInitValue;
  if (word == "min" || word == "max" || word == "forceLimits") return kChannelLimits;
  if (word.size() > 40) word = word.substr(0, 40);
  bool printable = true;
  for (const char c : word) printable = printable && c > 32 && c < 127;
  if (printable) return word;
  spelled.assign(word);
  for (char& c : spelled)
    if (!(c > 32 && c < 127)) c = '?';
  return spelled;
}

// Counts by a number and a header's words, in one table of open addressing.
class HeaderCounts {
 public:
  // The count of (`owner`, `header`) before this call; it then grows by one.
  std::uint32_t Next(std::uint32_t owner, std::string_view header) {
    if ((used_ + 1) * 2 > slots_.size()) Grow();
    const std::uint64_t hash = Mix(HashWords(header), owner);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (!s.taken) {
        s = {hash, header, owner, 1, true};
        ++used_;
        return 0;
      }
      if (s.hash == hash && s.owner == owner && SameWords(s.header, header)) return s.count++;
    }
  }

 private:
  struct Slot {
    std::uint64_t hash = 0;
    std::string_view header;
    std::uint32_t owner = 0;
    std::uint32_t count = 0;
    bool taken = false;
  };
  void Grow() {
    std::vector<Slot> old(std::max<std::size_t>(64, slots_.size() * 2));
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
      if (!s.taken) continue;
      std::size_t i = s.hash & mask;
      while (slots_[i].taken) i = (i + 1) & mask;
      slots_[i] = s;
    }
  }
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

// The blocks of the written text, in the order they open (0: the text
// outside every block).
struct Block {
  std::uint32_t parent = kNone;
  std::uint32_t next = kNone;  // its next sibling
  std::uint32_t headerLength = 0;
  std::uint32_t occurrence = 0;  // among its parent's children of its header
  std::size_t begin = 0;         // its header line, or its brace
  std::size_t end = 0;           // after its closing brace; the text's size when it never closes
};

class Comparison {
 public:
  Comparison(std::string_view held, std::string_view written, const std::function<void()>& tick)
      : held_(held), written_(written), tick_(tick) {}

  RewriteLoss Run() {
    IndexWritten();
    Frame top;
    top.match = 0;
    top.cursor = written_.First();
    top.nextChild = FirstChild(0);
    top.serial = ++serials_;
    frames_.reserve(64);
    frames_.push_back(top);
    for (std::size_t at = held_.First(); at < held_.size();) {
      const PoseItem item = held_.Read(at);
      switch (item.kind) {
        case PoseItem::Data:
          HeldData(item);
          break;
        case PoseItem::Open:
          HeldOpen(item);
          break;
        case PoseItem::Close:
          if (frames_.size() > 1) frames_.pop_back();
          break;
        case PoseItem::End:
          break;
      }
      at = item.next;
      Tick();
    }
    return std::move(loss_);
  }

 private:
  struct Frame {
    std::uint32_t match = kNone;      // the written block it stands for
    std::uint32_t nextChild = kNone;  // that block's first child at or after the cursor
    std::uint32_t serial = 0;
    std::uint8_t flags = 0;
    // Its children so far met the written block's children in the same
    // order, so a child's header has the same occurrence in both.
    bool inStep = true;
    std::size_t cursor = 0;  // the written block's next thing not yet taken
  };

  // One line of a written block, for the sorted search.
  struct Entry {
    std::uint64_t hash;
    std::size_t at;
    bool operator<(const Entry& o) const { return hash != o.hash ? hash < o.hash : at < o.at; }
  };

  void Tick() {
    if (++items_ % kItemsPerTick == 0 && tick_) tick_();
  }

  std::string_view HeaderOf(std::uint32_t id) const {
    return written_.text().substr(blocks_[id].begin, blocks_[id].headerLength);
  }
  std::uint32_t FirstChild(std::uint32_t id) const {
    return id + 1 < blocks_.size() && blocks_[id + 1].parent == id ? id + 1 : kNone;
  }
  std::size_t ContentBegin(std::uint32_t id) const {
    return id == 0 ? written_.First() : written_.Read(blocks_[id].begin).next;
  }
  bool Taken(std::uint32_t id) const { return taken_[id]; }
  bool Used(std::size_t at) const { return !used_.empty() && (used_[at >> 6] >> (at & 63) & 1) != 0; }
  void MarkUsed(std::size_t at) {
    if (used_.empty()) used_.assign(written_.size() / 64 + 1, 0);
    used_[at >> 6] |= std::uint64_t{1} << (at & 63);
  }

  void IndexWritten() {
    blocks_.push_back(Block{kNone, kNone, 0, 0, 0, written_.size()});
    struct Open {
      std::uint32_t id;
      std::uint32_t last;  // its last child so far
    };
    std::vector<Open> open{{0, kNone}};
    for (std::size_t at = written_.First(); at < written_.size();) {
      const PoseItem item = written_.Read(at);
      if (item.kind == PoseItem::Open) {
        const auto id = static_cast<std::uint32_t>(blocks_.size());
        Block b;
        b.parent = open.back().id;
        b.headerLength = static_cast<std::uint32_t>(item.text.size());
        b.begin = item.begin;
        b.end = written_.size();
        blocks_.push_back(b);
        if (open.back().last != kNone) blocks_[open.back().last].next = id;
        open.back().last = id;
        open.push_back({id, kNone});
      } else if (item.kind == PoseItem::Close && open.size() > 1) {
        blocks_[open.back().id].end = item.next;
        open.pop_back();
      }
      at = item.next;
      Tick();
    }
    taken_.assign(blocks_.size(), false);
  }

  // The next thing of a frame's written block not yet taken: its cursor
  // passes over the children taken out of their order, the lines taken
  // ahead and the lines that are no data.
  PoseItem Peek(Frame& f) {
    for (;;) {
      if (f.cursor >= written_.size()) return PoseItem{};
      if (f.nextChild != kNone && blocks_[f.nextChild].begin == f.cursor) {
        if (Taken(f.nextChild)) {
          f.cursor = blocks_[f.nextChild].end;
          f.nextChild = blocks_[f.nextChild].next;
          continue;
        }
        PoseItem child;
        child.kind = PoseItem::Open;
        child.begin = f.cursor;
        return child;
      }
      const PoseItem item = written_.ReadLine(f.cursor);
      if (item.kind == PoseItem::Close) return item;
      if (item.kind == PoseItem::Data && IsData(FirstWord(item.text), f.flags) && !Used(item.begin))
        return item;
      f.cursor = item.next;
    }
  }

  void Lose(std::size_t at, std::uint8_t flags, std::string_view word) {
    std::string spelled;
    const std::string_view kind = KindOf(flags, word, spelled);
    if (lastKind_ == kNone || loss_.kindNames[lastKind_] != kind) {
      const auto found = kinds_.find(kind);
      if (found != kinds_.end()) {
        lastKind_ = found->second;
      } else {
        lastKind_ = static_cast<std::uint32_t>(loss_.kindNames.size());
        loss_.kindNames.emplace_back(kind);
        kinds_.emplace(std::string(kind), lastKind_);
      }
    }
    loss_.lines.push_back({at, lastKind_});
  }

  void HeldData(const PoseItem& item) {
    Frame& f = frames_.back();
    const std::string_view word = FirstWord(item.text);
    if (!IsData(word, f.flags)) return;
    if (f.match != kNone) {
      const PoseItem next = Peek(f);
      if (next.kind == PoseItem::Data && SameLine(item.text, next.text)) {
        f.cursor = next.next;
        return;
      }
      if (TakeAhead(f, item.text)) return;
    }
    Lose(item.begin, f.flags, word);
  }

  // A line of the frame's written block after its cursor that holds the
  // held line, taken; false when there is none.
  bool TakeAhead(Frame& f, std::string_view line) {
    auto sorted = sorted_.find(f.match);
    if (sorted == sorted_.end()) {
      std::size_t at = f.cursor;
      std::uint32_t child = f.nextChild;
      for (std::size_t looked = 0; looked < kScanLimit; ++looked) {
        if (at >= written_.size()) return false;
        if (child != kNone && blocks_[child].begin == at) {
          at = blocks_[child].end;
          child = blocks_[child].next;
          continue;
        }
        const PoseItem item = written_.ReadLine(at);
        if (item.kind == PoseItem::Close) return false;
        if (item.kind == PoseItem::Data && !Used(item.begin) && IsData(FirstWord(item.text), f.flags) &&
            SameLine(line, item.text)) {
          MarkUsed(item.begin);
          return true;
        }
        at = item.next;
      }
      sorted = sorted_.emplace(f.match, SortedLines(f.match, f.flags)).first;
    }
    // The block's lines of the same first word, those after the cursor.
    const std::vector<Entry>& lines = sorted->second;
    const std::uint64_t hash = HashWords(FirstWord(line));
    for (auto it = std::lower_bound(lines.begin(), lines.end(), Entry{hash, f.cursor});
         it != lines.end() && it->hash == hash; ++it) {
      if (Used(it->at)) continue;
      if (SameLine(line, written_.ReadLine(it->at).text)) {
        MarkUsed(it->at);
        return true;
      }
    }
    return false;
  }

  // The data lines of a written block (not those of its children), sorted
  // by their first word.
  std::vector<Entry> SortedLines(std::uint32_t id, std::uint8_t flags) const {
    std::vector<Entry> lines;
    std::size_t at = ContentBegin(id);
    std::uint32_t child = FirstChild(id);
    while (at < written_.size()) {
      if (child != kNone && blocks_[child].begin == at) {
        at = blocks_[child].end;
        child = blocks_[child].next;
        continue;
      }
      const PoseItem item = written_.ReadLine(at);
      if (item.kind == PoseItem::Close) break;
      const std::string_view word = FirstWord(item.text);
      if (item.kind == PoseItem::Data && IsData(word, flags)) lines.push_back({HashWords(word), item.begin});
      at = item.next;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  void HeldOpen(const PoseItem& item) {
    Frame& f = frames_.back();
    Frame child;
    child.flags = FlagsOf(f.flags, item.text);
    child.serial = ++serials_;
    if (f.match != kNone) {
      std::uint32_t id = kNone;
      if (f.inStep) {
        const PoseItem next = Peek(f);
        if (next.kind == PoseItem::Open && SameWords(item.text, HeaderOf(f.nextChild))) {
          id = f.nextChild;
          // Taken in its order: the cursor passes it.
          f.cursor = blocks_[id].end;
          f.nextChild = blocks_[id].next;
        } else {
          LeaveStep(f);
        }
      }
      if (id == kNone) {
        id = Find(f.match, item.text, heldCounts_.Next(f.serial, item.text));
        if (id != kNone) taken_[id] = true;
      }
      if (id != kNone) {
        child.match = id;
        child.cursor = ContentBegin(id);
        child.nextChild = FirstChild(id);
      }
    }
    frames_.push_back(child);
  }

  // From now on the frame's children are counted: those taken in their
  // order so far are those of the written block before its next child.
  void LeaveStep(Frame& f) {
    f.inStep = false;
    for (std::uint32_t c = FirstChild(f.match); c != f.nextChild && c != kNone; c = blocks_[c].next)
      heldCounts_.Next(f.serial, HeaderOf(c));
  }

  // The written block's child with the header and occurrence.
  std::uint32_t Find(std::uint32_t parent, std::string_view header, std::uint32_t occurrence) {
    if (lookup_.empty()) BuildLookup();
    const std::size_t mask = lookup_.size() - 1;
    const std::uint64_t hash = Mix(Mix(HashWords(header), parent), occurrence);
    for (std::size_t i = hash & mask; lookup_[i] != kNone; i = (i + 1) & mask) {
      const std::uint32_t id = lookup_[i];
      const Block& b = blocks_[id];
      if (b.parent == parent && b.occurrence == occurrence && SameWords(HeaderOf(id), header)) return id;
    }
    return kNone;
  }

  void BuildLookup() {
    std::size_t size = 64;
    while (size < blocks_.size() * 2) size *= 2;
    lookup_.assign(size, kNone);
    const std::size_t mask = size - 1;
    HeaderCounts counts;
    for (std::uint32_t id = 1; id < blocks_.size(); ++id) {
      Block& b = blocks_[id];
      const std::string_view header = HeaderOf(id);
      b.occurrence = counts.Next(b.parent, header);
      std::size_t i = Mix(Mix(HashWords(header), b.parent), b.occurrence) & mask;
      while (lookup_[i] != kNone) i = (i + 1) & mask;
      lookup_[i] = id;
      Tick();
    }
  }

  PoseLines held_;
  PoseLines written_;
  const std::function<void()>& tick_;
  std::size_t items_ = 0;
  std::vector<Block> blocks_;
  std::vector<bool> taken_;
  std::vector<std::uint64_t> used_;
  std::vector<std::uint32_t> lookup_;
  std::unordered_map<std::uint32_t, std::vector<Entry>> sorted_;
  std::vector<Frame> frames_;
  HeaderCounts heldCounts_;
  std::uint32_t serials_ = 0;
  RewriteLoss loss_;
  std::map<std::string, std::uint32_t, std::less<>> kinds_;
  std::uint32_t lastKind_ = kNone;
};

}  // namespace

std::vector<std::string> RewriteLoss::Kinds() const {
  std::vector<std::string> kinds = kindNames;
  std::stable_sort(kinds.begin(), kinds.end(),
                   [](const std::string& a, const std::string& b) { return ClassOf(a) < ClassOf(b); });
  return kinds;
}

RewriteLoss CompareRewrite(std::string_view held, std::string_view written,
                           const std::function<void()>& tick) {
  return Comparison(held, written, tick).Run();
}

RewriteLoss CommonLoss(const RewriteLoss& a, const RewriteLoss& b) {
  RewriteLoss common;
  std::vector<std::uint32_t> renumbered(a.kindNames.size(), kNone);
  auto j = b.lines.begin();
  for (const RewriteLoss::Line& line : a.lines) {
    while (j != b.lines.end() && j->offset < line.offset) ++j;
    if (j == b.lines.end()) break;
    if (j->offset != line.offset) continue;
    std::uint32_t& kind = renumbered[line.kind];
    if (kind == kNone) {
      kind = static_cast<std::uint32_t>(common.kindNames.size());
      common.kindNames.push_back(a.kindNames[line.kind]);
    }
    common.lines.push_back({line.offset, kind});
  }
  return common;
}

}  // namespace vandrel

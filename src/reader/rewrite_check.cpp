#include "reader/rewrite_check.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <system_error>

#include "common/numbers.h"
#include "reader/pose_lines.h"

namespace vandrel {
namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;
constexpr std::size_t kItemsPerTick = 16384;
// Above how many written lines a block's lines that waited are looked for
// among them sorted by their first word.
constexpr std::size_t kScanLimit = 32;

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

// "static" lines and the version block (the version number and build of
// the program that wrote the file: a rewrite writes its own) are no data.
[[gnu::always_inline]] inline bool IsDataLine(std::string_view line, std::uint8_t flags) {
  if ((flags & kVersion) != 0) return false;
  return line[0] != 's' || FirstWord(line) != "static";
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
// outside every block); made only when the two texts' blocks part.
struct Block {
  std::uint32_t parent = kNone;
  std::uint32_t next = kNone;  // its next sibling
  std::uint32_t headerLength = 0;
  std::uint32_t occurrence = 0;  // among its parent's children of its header
  std::size_t begin = 0;         // its header line, or its brace
  std::size_t end = 0;           // after its closing brace; the text's size when it never closes
};

// The walk: the file's text item by item, each block of it beside the
// block of the rewrite it stands for, read in step from a cursor. A line of
// the file that is not the rewrite's line at the cursor waits for its
// block's end; the rewrite's lines the cursor passes (to reach a child) and
// those left at the end are then looked through for it. A child whose
// header is not the one at the cursor is found through an index of the
// rewrite's blocks, made then.
class Comparison {
 public:
  Comparison(std::string_view held, std::string_view written, const std::function<void()>& tick)
      : held_(held), written_(written), tick_(tick) {}

  RewriteLoss Run() {
    Frame top;
    top.matched = true;
    top.blockBegin = kFileLevel;
    top.cursor = written_.First();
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
          if (frames_.size() > 1) HeldClose(item);
          break;
        case PoseItem::End:
          break;
      }
      at = item.next;
      Tick();
    }
    // Blocks the file leaves open end with it.
    while (frames_.size() > 1) {
      Finish(frames_.back());
      Pop();
    }
    Finish(frames_.back());
    return Result();
  }

 private:
  static constexpr std::size_t kFileLevel = static_cast<std::size_t>(-1);

  struct Frame {
    std::size_t blockBegin = 0;       // the written block's header or brace
    std::uint32_t block = kNone;      // its number in the index, once asked
    std::uint32_t nextChild = kNone;  // in the index: its first child not before the cursor
    std::uint32_t serial = 0;
    std::uint8_t flags = 0;
    bool matched = false;     // it stands for a written block
    bool inStep = true;       // its children so far met the written children in order
    bool advance = false;     // the parent's cursor waits at its written block
    std::size_t cursor = 0;   // the written block's next thing not yet taken
    std::size_t pending = 0;  // its lines waiting for its end: pending_ from here
    std::size_t passed = 0;   // the written lines its cursor passed: passed_ from here
  };

  struct Passed {
    std::size_t at;
    std::uint64_t hash;  // of its first word, once sorted
    bool taken;
  };

  void Tick() {
    if (++items_ % kItemsPerTick == 0 && tick_) tick_();
  }

  // The next thing of a frame's written block not yet taken: its cursor
  // passes over the lines that are no data and the children taken out of
  // their order.
  PoseItem AtCursor(Frame& f) {
    for (;;) {
      if (f.cursor >= written_.size()) {
        PoseItem end;  // the written text ends inside the block
        end.begin = end.next = written_.size();
        return end;
      }
      if (indexed_) {
        const std::uint32_t next = ChildAtOrAfterCursor(f);
        if (next != kNone && blocks_[next].begin == f.cursor && taken_[next]) {
          f.cursor = blocks_[next].end;
          continue;
        }
      }
      const PoseItem item = written_.Read(f.cursor);
      if (item.kind != PoseItem::Data || IsDataLine(item.text, f.flags)) return item;
      f.cursor = item.next;
    }
  }

  void HeldData(const PoseItem& item) {
    Frame& f = frames_.back();
    if (!IsDataLine(item.text, f.flags)) return;
    if (!f.matched) {
      Lose(item.begin, f.flags, FirstWord(item.text));
      return;
    }
    if (SameBytes(item, f.cursor, true)) {
      f.cursor += item.next - item.begin;
      return;
    }
    const PoseItem next = AtCursor(f);
    if (next.kind == PoseItem::Data && SameLine(item.text, next.text))
      f.cursor = next.next;
    else
      pending_.push_back(item.begin);
  }

  void HeldOpen(const PoseItem& item) {
    Frame& f = frames_.back();
    Frame child;
    child.flags = FlagsOf(f.flags, item.text);
    child.serial = ++serials_;
    if (f.matched && f.inStep && SameBytes(item, f.cursor, false)) {
      child.matched = true;
      child.advance = true;
      child.blockBegin = f.cursor;
      child.cursor = f.cursor + (item.next - item.begin);
      if (indexed_) ChildAtCursor(f, child);
    } else if (f.matched && f.inStep) {
      // The written lines before the next child wait for the block's end.
      PoseItem next = AtCursor(f);
      while (next.kind == PoseItem::Data) {
        passed_.push_back({next.begin, 0, false});
        f.cursor = next.next;
        next = AtCursor(f);
      }
      if (next.kind == PoseItem::Open && SameWords(item.text, next.text)) {
        child.matched = true;
        child.advance = true;
        child.blockBegin = next.begin;
        child.cursor = next.next;
        if (indexed_) ChildAtCursor(f, child);
      } else if (next.kind == PoseItem::Open) {
        LeaveStep(f);
      }
      // At the written block's end no child is left for this one, nor for
      // those after it.
    }
    if (f.matched && !f.inStep) {
      const std::uint32_t id = Find(Locate(f), item.text, heldCounts_.Next(f.serial, item.text));
      if (id != kNone) {
        taken_[id] = true;
        child.matched = true;
        child.blockBegin = blocks_[id].begin;
        child.block = id;
        child.nextChild = FirstChild(id);
        child.cursor = ContentBegin(id);
      }
    }
    child.pending = pending_.size();
    child.passed = passed_.size();
    frames_.push_back(child);
  }

  // The child at a frame's cursor in the index, for the frame of the file's
  // block that stands for it.
  void ChildAtCursor(Frame& f, Frame& child) {
    child.block = ChildAtOrAfterCursor(f);
    child.nextChild = FirstChild(child.block);
  }

  // In the index: the frame's first child that does not begin before its cursor.
  std::uint32_t ChildAtOrAfterCursor(Frame& f) {
    Locate(f);
    while (f.nextChild != kNone && blocks_[f.nextChild].begin < f.cursor)
      f.nextChild = blocks_[f.nextChild].next;
    return f.nextChild;
  }

  // Whether the written text at `at` holds the bytes of the file's item up
  // to where the next thing starts, so that it reads as the same item.
  bool SameBytes(const PoseItem& item, std::size_t at, bool data) const {
    const std::size_t span = item.next - item.begin;
    const std::string_view w = written_.text();
    if (at + span > w.size() || std::memcmp(held_.text().data() + item.begin, w.data() + at, span) != 0)
      return false;
    if (at + span == w.size()) return true;
    // The written text's next thing starts there too, and a data line is
    // no header there.
    const char c = w[at + span];
    return !(Blank(c) || c == '\n' || c == '\r' || c == '#' || c == '/' || (data && c == '{'));
  }

  void HeldClose(const PoseItem& item) {
    Frame& f = frames_.back();
    if (f.matched && pending_.size() == f.pending && SameBytes(item, f.cursor, false))
      f.cursor += item.next - item.begin;  // the written block closes there: nothing waits
    else
      Finish(f);
    Pop();
  }

  void Pop() {
    const Frame child = frames_.back();
    frames_.pop_back();
    pending_.resize(child.pending);
    passed_.resize(child.passed);
    if (child.advance) frames_.back().cursor = child.cursor;
  }

  // The end of a block of the file: the written block's rest is passed to
  // its end, and the lines that waited are looked for among all it passed.
  void Finish(Frame& f) {
    if (!f.matched) return;
    for (;;) {
      const PoseItem next = AtCursor(f);
      if (next.kind == PoseItem::Data) {
        passed_.push_back({next.begin, 0, false});
        f.cursor = next.next;
      } else if (next.kind == PoseItem::Open) {
        f.cursor = SkipBlock(f, next.next);
      } else {
        f.cursor = next.next;
        break;
      }
    }
    const std::size_t waiting = pending_.size() - f.pending;
    const std::size_t candidates = passed_.size() - f.passed;
    if (waiting == 0) return;
    const auto first = passed_.begin() + static_cast<std::ptrdiff_t>(f.passed);
    const bool sorted = candidates > kScanLimit && waiting > 1;
    if (sorted) {
      for (auto p = first; p != passed_.end(); ++p)
        p->hash = HashWords(FirstWord(written_.ReadLine(p->at).text));
      std::sort(first, passed_.end(), [](const Passed& a, const Passed& b) {
        return a.hash != b.hash ? a.hash < b.hash : a.at < b.at;
      });
    }
    for (std::size_t i = f.pending; i < pending_.size(); ++i) {
      const std::string_view line = held_.ReadLine(pending_[i]).text;
      const std::string_view word = FirstWord(line);
      auto p = first;
      std::uint64_t hash = 0;
      if (sorted) {
        hash = HashWords(word);
        p = std::lower_bound(first, passed_.end(), hash,
                             [](const Passed& a, std::uint64_t h) { return a.hash < h; });
      }
      bool found = false;
      for (; !found && p != passed_.end() && (!sorted || p->hash == hash); ++p) {
        if (!p->taken && SameLine(line, written_.ReadLine(p->at).text)) {
          p->taken = true;
          found = true;
        }
      }
      if (!found) Lose(pending_[i], f.flags, word);
      Tick();
    }
  }

  // After a written block that is no block of the file's (its content from
  // `at` on): where the next thing after it starts.
  std::size_t SkipBlock(Frame& f, std::size_t at) {
    if (indexed_) {
      const std::uint32_t next = ChildAtOrAfterCursor(f);
      if (next != kNone && blocks_[next].begin == f.cursor) return blocks_[next].end;
    }
    for (std::size_t depth = 1; at < written_.size();) {
      const PoseItem item = written_.Read(at);
      at = item.next;
      if (item.kind == PoseItem::Open) ++depth;
      if (item.kind == PoseItem::Close && --depth == 0) break;
      Tick();
    }
    return at;
  }

  // From now on the frame's children are counted: those taken in their
  // order so far are its written block's children before the cursor.
  void LeaveStep(Frame& f) {
    f.inStep = false;
    const std::uint32_t id = Locate(f);
    for (std::uint32_t c = FirstChild(id); c != kNone && blocks_[c].begin < f.cursor; c = blocks_[c].next)
      heldCounts_.Next(f.serial, HeaderOf(c));
  }

  // The frame's written block in the index (made now when not yet).
  std::uint32_t Locate(Frame& f) {
    if (!indexed_) IndexWritten();
    if (f.block == kNone) {
      const auto at = std::lower_bound(blocks_.begin() + 1, blocks_.end(), f.blockBegin,
                                       [](const Block& b, std::size_t begin) { return b.begin < begin; });
      f.block = f.blockBegin == kFileLevel ? 0 : static_cast<std::uint32_t>(at - blocks_.begin());
      f.nextChild = FirstChild(f.block);
    }
    return f.block;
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

  void IndexWritten() {
    indexed_ = true;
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
    hashed_.assign(blocks_.size(), false);
  }

  // The written block's child with the header and occurrence.
  std::uint32_t Find(std::uint32_t parent, std::string_view header, std::uint32_t occurrence) {
    if (!hashed_[parent]) HashChildren(parent);
    if (lookup_.empty()) return kNone;  // no block has children
    const std::size_t mask = lookup_.size() - 1;
    const std::uint64_t hash = Mix(Mix(HashWords(header), parent), occurrence);
    for (std::size_t i = hash & mask; lookup_[i] != kNone; i = (i + 1) & mask) {
      const std::uint32_t id = lookup_[i];
      const Block& b = blocks_[id];
      if (b.parent == parent && b.occurrence == occurrence && SameWords(HeaderOf(id), header)) return id;
    }
    return kNone;
  }

  // Puts a block's children into the lookup by header and occurrence.
  void HashChildren(std::uint32_t parent) {
    hashed_[parent] = true;
    std::size_t children = 0;
    for (std::uint32_t c = FirstChild(parent); c != kNone; c = blocks_[c].next) ++children;
    if ((lookupUsed_ + children) * 2 > lookup_.size()) {
      std::size_t size = std::max<std::size_t>(64, lookup_.size());
      while (size < (lookupUsed_ + children) * 2) size *= 2;
      std::vector<std::uint32_t> old(size, kNone);
      old.swap(lookup_);
      for (const std::uint32_t id : old)
        if (id != kNone) Insert(id);
    }
    HeaderCounts counts;
    for (std::uint32_t c = FirstChild(parent); c != kNone; c = blocks_[c].next) {
      blocks_[c].occurrence = counts.Next(0, HeaderOf(c));
      Insert(c);
      ++lookupUsed_;
      Tick();
    }
  }

  void Insert(std::uint32_t id) {
    const std::size_t mask = lookup_.size() - 1;
    const Block& b = blocks_[id];
    std::size_t i = Mix(Mix(HashWords(HeaderOf(id)), b.parent), b.occurrence) & mask;
    while (lookup_[i] != kNone) i = (i + 1) & mask;
    lookup_[i] = id;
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

  // The lost lines in the order of the file, their kinds numbered in the
  // order the file first names them.
  RewriteLoss Result() {
    RewriteLoss out;
    const auto byOffset = [](const RewriteLoss::Line& a, const RewriteLoss::Line& b) {
      return a.offset < b.offset;
    };
    // Lines that waited for their block's end may stand after those of its
    // children.
    if (!std::is_sorted(loss_.lines.begin(), loss_.lines.end(), byOffset))
      std::sort(loss_.lines.begin(), loss_.lines.end(), byOffset);
    std::vector<std::uint32_t> renumbered(loss_.kindNames.size(), kNone);
    for (RewriteLoss::Line& line : loss_.lines) {
      std::uint32_t& kind = renumbered[line.kind];
      if (kind == kNone) {
        kind = static_cast<std::uint32_t>(out.kindNames.size());
        out.kindNames.push_back(std::move(loss_.kindNames[line.kind]));
      }
      line.kind = kind;
    }
    out.lines = std::move(loss_.lines);
    return out;
  }

  PoseLines held_;
  PoseLines written_;
  const std::function<void()>& tick_;
  std::size_t items_ = 0;
  std::vector<Frame> frames_;
  std::vector<std::size_t> pending_;
  std::vector<Passed> passed_;
  HeaderCounts heldCounts_;
  std::uint32_t serials_ = 0;
  bool indexed_ = false;
  std::vector<Block> blocks_;
  std::vector<bool> taken_;
  std::vector<bool> hashed_;
  std::vector<std::uint32_t> lookup_;
  std::size_t lookupUsed_ = 0;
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

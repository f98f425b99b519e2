/*
 * Splits a pose-type text into items (data lines, block opens and block closes) by the rules in
 * the header. First passes a byte-order mark and any leading blanks or comments; each Read or
 * ReadLine then returns one item whose `next`, found through Skip, is where the following item
 * starts. Where SSE2 is available, ReadAt first tries to settle the item from one or two 32-byte
 * looks and otherwise drops to the byte-by-byte path below. EndsInsideBlock walks the items from
 * First to the end and counts how deep the blocks go.
 */
#include "reader/pose_lines.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vandrel {
namespace {

[[gnu::always_inline]] inline bool Blank(char c) { return c == ' ' || c == '\t'; }
[[gnu::always_inline]] inline bool LineBreak(char c) { return c == '\n' || c == '\r'; }
[[gnu::always_inline]] inline bool Space(char c) { return Blank(c) || LineBreak(c); }

#ifdef __SSE2__
// Which of 32 bytes are line ends, blanks, TABs or line ends, and braces.
struct Window {
  // Bit i of each mask stands for byte i of the window; `spaces` also holds every bit of `breaks`.
  unsigned breaks, spaces, braces;
};
// Reads 32 bytes from `p` as two unaligned 16-byte loads, so the caller must have 32 bytes left
// (ReadAt checks at + 32 <= n). The second half's bits are shifted up by 16.
[[gnu::always_inline]] inline Window Classify(const char* p) {
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  const __m128i blank = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t');
  const __m128i open = _mm_set1_epi8('{'), close = _mm_set1_epi8('}');
  Window w{0, 0, 0};
  for (unsigned half = 0; half < 2; ++half) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * half));
    const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr));
    const __m128i spaces =
        _mm_or_si128(breaks, _mm_or_si128(_mm_cmpeq_epi8(v, blank), _mm_cmpeq_epi8(v, tab)));
    const __m128i braces = _mm_or_si128(_mm_cmpeq_epi8(v, open), _mm_cmpeq_epi8(v, close));
    w.breaks |= static_cast<unsigned>(_mm_movemask_epi8(breaks)) << (16 * half);
    w.spaces |= static_cast<unsigned>(_mm_movemask_epi8(spaces)) << (16 * half);
    w.braces |= static_cast<unsigned>(_mm_movemask_epi8(braces)) << (16 * half);
  }
  return w;
}
#endif

// EndsInsideBlock calls its tick once every this many items.
constexpr std::size_t kItemsPerTick = 16384;

}  // namespace

std::size_t PoseLines::First() const {
  // Skip starts in line-start mode, so a comment on the text's first line is passed over too.
  const std::size_t start = text_.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  return Skip(start, true);
}

std::size_t PoseLines::Skip(std::size_t at, bool lineStart) const {
  const std::size_t n = text_.size();
  const char* const t = text_.data();
  // A place right after a CR or LF is a line start, so a comment found there is skipped.
  if (at > 0 && at < n && LineBreak(t[at - 1])) lineStart = true;
  for (;;) {
    // The blanks, TABs and line ends up to the next other byte.
    std::size_t stop = at;
#ifdef __SSE2__
    const __m128i blank = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t');
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    for (;;) {
      // With fewer than 16 bytes left, the rest is scanned byte by byte so that no load reads past
      // the text.
      if (stop + 16 > n) {
        for (; stop < n && Space(t[stop]); ++stop)
          if (LineBreak(t[stop])) lineStart = true;
        break;
      }
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + stop));
      const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr));
      const __m128i space =
          _mm_or_si128(breaks, _mm_or_si128(_mm_cmpeq_epi8(v, blank), _mm_cmpeq_epi8(v, tab)));
      // movemask gives only 16 bits, so the inverse is cut to 16; a set bit marks a byte that is
      // neither a blank nor a line end.
      const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(space)) & 0xFFFFu;
      const unsigned breakMask = static_cast<unsigned>(_mm_movemask_epi8(breaks));
      if (other == 0) {
        lineStart = lineStart || breakMask != 0;
        stop += 16;
        continue;
      }
      const unsigned first = static_cast<unsigned>(__builtin_ctz(other));
      // Only line ends before the first other byte count: if that byte is at index 5, the mask (1
      // << 5) - 1 covers bytes 0 to 4.
      lineStart = lineStart || (breakMask & ((1u << first) - 1)) != 0;
      stop += first;
      break;
    }
#else
    for (; stop < n && Space(t[stop]); ++stop)
      if (LineBreak(t[stop])) lineStart = true;
#endif
    at = stop;
    if (at >= n) return n;
    const char c = t[at];
    // "#" or "//" starts a comment only at a line's start; a lone "/" does not. The loop goes on
    // from the line end, so runs of comments and empty lines are all passed.
    if (lineStart && (c == '#' || (c == '/' && at + 1 < n && t[at + 1] == '/'))) {
      at = LineEnd(at);
      continue;
    }
    return at;
  }
}

// Returns the first CR or LF at or after `at`, or the text's size if none follows.
std::size_t PoseLines::LineEnd(std::size_t at) const {
  const std::size_t n = text_.size();
  const char* const t = text_.data();
#ifdef __SSE2__
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  for (; at + 16 <= n; at += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + at));
    const unsigned mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
    if (mask != 0) return at + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#endif
  while (at < n && !LineBreak(t[at])) ++at;
  return at;
}

// True also for an empty range.
bool PoseLines::BraceLine(std::size_t at, std::size_t end) const {
  for (std::size_t i = at; i < end; ++i) {
    const char c = text_[i];
    if (c != '{' && c != '}' && !Blank(c)) return false;
  }
  return true;
}

PoseItem PoseLines::Read(std::size_t at) const { return ReadAt(at, true); }

PoseItem PoseLines::ReadLine(std::size_t at) const { return ReadAt(at, false); }

// `lookAhead` decides whether a line followed by a brace-only line becomes that block's header;
// ReadLine turns it off.
PoseItem PoseLines::ReadAt(std::size_t at, bool lookAhead) const {
  PoseItem item;
  item.begin = at;
  const std::size_t n = text_.size();
  if (at >= n) {
    item.next = n;
    return item;
  }
  const char* const t = text_.data();
#ifdef __SSE2__
  // Most lines and the line ends and indentation after them lie within 32
  // bytes: read from one look at those bytes.
  if (at + 32 <= n) {
    // The fast path applies only when the line's end lies inside the window. Anything it cannot
    // settle falls through to the scalar code.
    const Window w = Classify(t + at);
    if (w.breaks != 0) {
      const unsigned end = static_cast<unsigned>(__builtin_ctz(w.breaks));
      const unsigned line = (1u << end) - 1;
      const unsigned solid = ~w.spaces & line;  // holds bit 0: `at` starts a thing
      // (2u << end) - 1 covers bits 0 to end, so `after` holds the non-space bytes past the line
      // end. For "x 1\n  y", end is 3, `line` is 0b111 and `after` first has bit 6 ('y').
      const unsigned after = ~w.spaces & ~((2u << end) - 1);
      const char f = after != 0 ? t[at + static_cast<unsigned>(__builtin_ctz(after))] : '#';
      // The next item must start in the window and must not begin a possible comment; otherwise
      // Skip on the scalar path finds it.
      if (after != 0 && f != '#' && f != '/') {
        const std::size_t following = at + static_cast<unsigned>(__builtin_ctz(after));
        const char first = t[at];
        if ((first == '{' || first == '}') && ((w.braces | w.spaces) & line) == line) {
          item.kind = first == '{' ? PoseItem::Open : PoseItem::Close;
          // `next` is the first non-space byte after the brace itself, so "} {" gives a Close and
          // then an Open.
          item.next = at + static_cast<unsigned>(__builtin_ctz(~w.spaces & ~1u));
          return item;
        }
        const unsigned lastSolid = 31u - static_cast<unsigned>(__builtin_clz(solid));
        if (t[at + lastSolid] == '{') {
          const unsigned header = solid & ~(1u << lastSolid);
          item.kind = PoseItem::Open;
          // For "channels{", lastSolid is 8, so `header` holds bits 0 to 7 and the header text is
          // 8 bytes long.
          item.text = text_.substr(at, header == 0 ? 0 : 32u - static_cast<unsigned>(__builtin_clz(header)));
          item.next = following;
          return item;
        }
        item.text = text_.substr(at, lastSolid + 1);
        if (!lookAhead || f != '{') {
          item.kind = PoseItem::Data;
          item.next = following;
          return item;
        }
        if (following + 32 <= n) {
          // A header: its brace line and what follows it, from one more look.
          const Window b = Classify(t + following);
          if (b.breaks != 0) {
            const unsigned braceEnd = static_cast<unsigned>(__builtin_ctz(b.breaks));
            const unsigned braceLine = (1u << braceEnd) - 1;
            // `rest` holds the non-space bytes after the brace. One found before braceEnd is
            // another brace on the same line; one after it must not start a comment.
            const unsigned rest = ~b.spaces & ~1u;
            if (((b.braces | b.spaces) & braceLine) == braceLine && rest != 0) {
              const unsigned nextAt = static_cast<unsigned>(__builtin_ctz(rest));
              const char c = t[following + nextAt];
              if (nextAt < braceEnd || (c != '#' && c != '/')) {
                item.kind = PoseItem::Open;
                item.next = following + nextAt;
                return item;
              }
            }
          }
        }
      }
    }
  }
#endif
  const std::size_t end = LineEnd(at);
  std::size_t last = end;
  while (last > at && Blank(t[last - 1])) --last;
  const char first = t[at];
  // Skip(at + 1) makes each brace of a line such as "} {" an item of its own.
  if ((first == '{' || first == '}') && BraceLine(at, last)) {
    item.kind = first == '{' ? PoseItem::Open : PoseItem::Close;
    item.next = Skip(at + 1);
    return item;
  }
  const std::string_view line = text_.substr(at, last - at);
  // `line` is never empty here because `at` starts an item. Blanks before the brace are dropped,
  // so "actor BODY {" gives the header "actor BODY".
  if (line.back() == '{') {
    std::size_t headerEnd = last - 1;
    while (headerEnd > at && Blank(t[headerEnd - 1])) --headerEnd;
    item.kind = PoseItem::Open;
    item.text = text_.substr(at, headerEnd - at);
    item.next = Skip(end);
    return item;
  }
  item.text = line;
  const std::size_t following = Skip(end);
  if (lookAhead && following < n && t[following] == '{') {
    // The line is the header of the block the next line opens.
    const std::size_t braceEnd = LineEnd(following);
    if (BraceLine(following, braceEnd)) {
      item.kind = PoseItem::Open;
      // `next` goes past the brace, so that brace is not read again as a block without header.
      item.next = Skip(following + 1);
      return item;
    }
  }
  item.kind = PoseItem::Data;
  item.next = following;
  return item;
}

bool EndsInsideBlock(std::string_view text, const std::function<void()>& tick) {
  const PoseLines lines(text);
  std::size_t depth = 0;
  bool opened = false;
  PoseItem::Kind last = PoseItem::End;
  std::size_t count = 0;
  for (std::size_t at = lines.First(); at < lines.size();) {
    const PoseItem item = lines.Read(at);
    if (item.kind == PoseItem::Open) {
      ++depth;
      opened = true;
    } else if (item.kind == PoseItem::Close && depth > 0) {
      --depth;
    }
    last = item.kind;
    at = item.next;
    if (++count % kItemsPerTick == 0 && tick) tick();
  }
  // For "{ a { b } }" the depth ends at 0, giving false. For a text cut off as "{ x", the depth is
  // 1 and the last item is Data, giving true. A text with no "{" at all also gives true.
  return !opened || depth > 1 || (depth == 1 && last != PoseItem::Close);
}

}  // namespace vandrel

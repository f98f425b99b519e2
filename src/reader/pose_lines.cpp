#include "reader/pose_lines.h"

namespace vandrel {
namespace {

[[gnu::always_inline]] inline bool Blank(char c) { return c == ' ' || c == '\t'; }
[[gnu::always_inline]] inline bool LineBreak(char c) { return c == '\n' || c == '\r'; }

constexpr std::size_t kItemsPerTick = 16384;

}  // namespace

std::size_t PoseLines::First() const {
  const std::size_t start = text_.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  return Skip(start, true);
}

std::size_t PoseLines::Skip(std::size_t at, bool lineStart) const {
  const std::size_t n = text_.size();
  const char* const t = text_.data();
  if (at > 0 && at < n && LineBreak(t[at - 1])) lineStart = true;
  for (;;) {
    while (at < n && Blank(t[at])) ++at;
    if (at >= n) return n;
    const char c = t[at];
    if (LineBreak(c)) {
      ++at;
      lineStart = true;
      continue;
    }
    if (lineStart && (c == '#' || (c == '/' && at + 1 < n && t[at + 1] == '/'))) {
      at = LineEnd(at);
      continue;
    }
    return at;
  }
}

std::size_t PoseLines::LineEnd(std::size_t at) const {
  const std::size_t n = text_.size();
  const char* const t = text_.data();
  while (at < n && !LineBreak(t[at])) ++at;
  return at;
}

bool PoseLines::BraceLine(std::size_t at, std::size_t end) const {
  for (std::size_t i = at; i < end; ++i) {
    const char c = text_[i];
    if (c != '{' && c != '}' && !Blank(c)) return false;
  }
  return true;
}

PoseItem PoseLines::Read(std::size_t at) const { return ReadAt(at, true); }

PoseItem PoseLines::ReadLine(std::size_t at) const { return ReadAt(at, false); }

PoseItem PoseLines::ReadAt(std::size_t at, bool lookAhead) const {
  PoseItem item;
  item.begin = at;
  const std::size_t n = text_.size();
  if (at >= n) {
    item.next = n;
    return item;
  }
  const char* const t = text_.data();
  const std::size_t end = LineEnd(at);
  std::size_t last = end;
  while (last > at && Blank(t[last - 1])) --last;
  const char first = t[at];
  if ((first == '{' || first == '}') && BraceLine(at, last)) {
    item.kind = first == '{' ? PoseItem::Open : PoseItem::Close;
    item.next = Skip(at + 1);
    return item;
  }
  const std::string_view line = text_.substr(at, last - at);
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
  return !opened || depth > 1 || (depth == 1 && last != PoseItem::Close);
}

}  // namespace vandrel

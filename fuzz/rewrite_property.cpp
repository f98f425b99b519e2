/*
 * Finds the data lines of one pose text (held) that another text (written) does not hold. Both
 * texts are cut into lines that are not empty and not comments, then parsed into a tree of brace
 * blocks keyed by their headers. Compare walks both trees together, pairing child blocks by header
 * and by order of occurrence. Inside each pair of blocks, lines are matched one to one through
 * Holds with augmenting paths, so a written line can vouch for at most one held line. Offsets
 * listed in leftOut are skipped, and the result is sorted by offset and flags lines inside a
 * shaderTree.
 */
#include "fuzz/rewrite_property.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <string>
#include <system_error>

namespace vandrel::fuzz {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Words are split on spaces and tabs only, and runs of blanks give no empty words. For example, "
// a\tb " gives {"a","b"}.
std::vector<std::string> Split(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : text) {
    if (IsBlank(c)) {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// Joining the words with single spaces lets "material  M1" and "material M1" match as headers.
std::string Joined(std::string_view text) {
  std::string out;
  for (const std::string& w : Split(text)) out += (out.empty() ? "" : " ") + w;
  return out;
}

bool OnlyBraces(const std::string& line) {
  for (const char c : line)
    if (c != '{' && c != '}' && !IsBlank(c)) return false;
  return true;
}

// at is the byte offset of the trimmed line's first character, counted from the start of the whole
// text.
struct Line {
  std::size_t at;
  std::string text;
};

// children are indices into the same node vector. A version block's lines are never kept as data.
struct Node {
  std::string header;
  std::vector<int> children;
  std::vector<Line> lines;
  bool shaderTree = false;
  bool version = false;
};

// Every line that is not empty and no comment, without the blanks at its ends.
std::vector<Line> Lines(std::string_view text) {
  std::vector<Line> lines;
  // A UTF-8 byte order mark is skipped, but offsets still count its three bytes.
  std::size_t i = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  while (i < text.size()) {
    std::size_t end = i;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    std::size_t b = i, e = end;
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    const std::string line(text.substr(b, e - b));
    const bool comment = !line.empty() && (line[0] == '#' || line.starts_with("//"));
    if (!line.empty() && !comment) lines.push_back({b, line});
    // Only one break character is skipped here, so the LF of a CRLF makes an empty line, which is
    // then dropped.
    i = end + 1;
  }
  return lines;
}

std::vector<Node> Parse(std::string_view text) {
  // Node 0 is a root with no header. The stack of open blocks never pops it, because of the size
  // check in braces.
  std::vector<Node> nodes(1);
  std::vector<int> open{0};
  const auto push = [&](const std::string& header) {
    Node node;
    node.header = Joined(header);
    const std::vector<std::string> words = Split(header);
    // A block inside a shaderTree block counts as shader tree too.
    node.shaderTree = nodes[open.back()].shaderTree || (!words.empty() && words[0] == "shaderTree");
    node.version = node.header == "version";
    nodes.push_back(node);
    const int id = static_cast<int>(nodes.size()) - 1;
    nodes[open.back()].children.push_back(id);
    open.push_back(id);
  };
  const auto braces = [&](const std::string& line, std::size_t from) {
    for (std::size_t c = from; c < line.size(); ++c) {
      if (line[c] == '{') push("");
      if (line[c] == '}' && open.size() > 1) open.pop_back();
    }
  };
  const std::vector<Line> lines = Lines(text);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string& line = lines[k].text;
    if (OnlyBraces(line)) {
      braces(line, 0);
    } else if (line.back() == '{') {
      push(line.substr(0, line.size() - 1));
    } else if (k + 1 < lines.size() && OnlyBraces(lines[k + 1].text) && lines[k + 1].text[0] == '{') {
      push(line);
      ++k;
      braces(lines[k].text, 1);
    } else {
      const std::vector<std::string> words = Split(line);
      // The line was trimmed and is not empty, so words[0] exists. Lines starting with static are
      // never treated as data.
      const bool data = words[0] != "static" && !nodes[open.back()].version;
      if (data) nodes[open.back()].lines.push_back(lines[k]);
    }
  }
  return nodes;
}

// One leading '+' is allowed, because from_chars rejects it. For example, "+0.5" reads as 0.5,
// while "++1" and "+-1" are refused. The whole string must parse to a finite number.
bool Number(std::string value, double& x) {
  if (!value.empty() && value[0] == '+') {
    value.erase(0, 1);
    if (!value.empty() && (value[0] == '+' || value[0] == '-')) return false;
  }
  if (value.empty()) return false;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), x);
  return error == std::errc() && end == value.data() + value.size() && std::isfinite(x);
}

double SixDecimals(double x) {
  const double scaled = x * 1e6;
  // At 2^52 or beyond, the scaled value has no fraction left to round, so x is returned unchanged.
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 4503599627370496.0) return x;
  return std::nearbyint(scaled) / 1e6;
}

// The first word must match exactly. After that, values are compared in pairs with one quote
// stripped from each end, and numbers compare by value, so "1" and "1.0" agree.
bool Holds(const std::string& written, const std::string& held) {
  std::vector<std::string> h = Split(held), w = Split(written);
  if (h[0] != w[0]) return false;
  // A keyword ending in Color, except TextureColor, drops its fourth value on both sides. Its
  // first three values then match within 1/255.
  const bool color =
      h[0].size() >= 5 && h[0].compare(h[0].size() - 5, 5, "Color") == 0 && h[0] != "TextureColor";
  h.erase(h.begin());
  w.erase(w.begin());
  if (color && h.size() > 3) h.erase(h.begin() + 3);
  if (color && w.size() > 3) w.erase(w.begin() + 3);
  if (h.size() != w.size()) return false;
  for (std::size_t i = 0; i < h.size(); ++i) {
    for (std::string* v : {&h[i], &w[i]}) {
      if (!v->empty() && v->front() == '"') v->erase(0, 1);
      if (!v->empty() && v->back() == '"') v->pop_back();
    }
    double a = 0, b = 0;
    if (Number(h[i], a) && Number(w[i], b)) {
      if (a == b) continue;
      // For example, KdColor 0.5 against 0.503 differs by 0.003, which is under 1/255, so it is
      // held. Other numbers must agree once rounded to six decimals: 1.0000004 matches 1.0, but
      // 1.0000006 does not.
      if (color && i < 3 ? !(std::fabs(a - b) <= 1.0 / 255.0 + 1e-9) : SixDecimals(a) != SixDecimals(b))
        return false;
    } else if (h[i] != w[i]) {
      return false;
    }
  }
  return true;
}

// A largest matching of a block's lines with the written block's lines.
bool Augment(std::size_t u, const std::vector<std::vector<std::size_t>>& edges, std::vector<int>& owner,
             std::vector<bool>& seen) {
  for (const std::size_t v : edges[u]) {
    if (seen[v]) continue;
    seen[v] = true;
    if (owner[v] < 0 || Augment(static_cast<std::size_t>(owner[v]), edges, owner, seen)) {
      owner[v] = static_cast<int>(u);
      return true;
    }
  }
  return false;
}

// leftOut must be sorted for binary_search. When w is below 0, the held block has no written
// counterpart.
void Compare(const std::vector<Node>& held, int h, const std::vector<Node>& written, int w,
             const std::vector<std::size_t>& leftOut, std::vector<UnheldLine>& unheld) {
  const Node& hn = held[static_cast<std::size_t>(h)];
  std::vector<Line> lines;
  for (const Line& line : hn.lines)
    if (!std::binary_search(leftOut.begin(), leftOut.end(), line.at)) lines.push_back(line);
  if (w < 0) {
    for (const Line& line : lines) unheld.push_back({line.at, hn.shaderTree});
  } else {
    const Node& wn = written[static_cast<std::size_t>(w)];
    std::vector<std::vector<std::size_t>> edges(lines.size());
    for (std::size_t u = 0; u < lines.size(); ++u)
      for (std::size_t v = 0; v < wn.lines.size(); ++v)
        if (Holds(wn.lines[v].text, lines[u].text)) edges[u].push_back(v);
    std::vector<int> owner(wn.lines.size(), -1);
    for (std::size_t u = 0; u < lines.size(); ++u) {
      // Each held line starts with a fresh seen vector. If the augment fails, the line is recorded
      // as unheld.
      std::vector<bool> seen(wn.lines.size(), false);
      if (!Augment(u, edges, owner, seen)) unheld.push_back({lines[u].at, hn.shaderTree});
    }
  }
  std::map<std::string, int> seen;
  for (const int child : hn.children) {
    const std::string& header = held[static_cast<std::size_t>(child)].header;
    // The k-th held child with a given header pairs with the k-th written child with the same
    // header. Held children left over get -1, so all their lines are unheld.
    int k = seen[header]++;
    int match = -1;
    if (w >= 0)
      for (const int c : written[static_cast<std::size_t>(w)].children)
        if (written[static_cast<std::size_t>(c)].header == header && k-- == 0) {
          match = c;
          break;
        }
    Compare(held, child, written, match, leftOut, unheld);
  }
}

}  // namespace

std::vector<UnheldLine> UnheldLines(std::string_view held, std::string_view written,
                                    const std::vector<std::size_t>& leftOut) {
  const std::vector<Node> h = Parse(held), w = Parse(written);
  std::vector<UnheldLine> unheld;
  Compare(h, 0, w, 0, leftOut, unheld);
  // The walk records blocks depth first, not in text order, so sorting puts the offsets in
  // ascending order.
  std::sort(unheld.begin(), unheld.end(),
            [](const UnheldLine& a, const UnheldLine& b) { return a.offset < b.offset; });
  return unheld;
}

}  // namespace vandrel::fuzz

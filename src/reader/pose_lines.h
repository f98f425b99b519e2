// The lines and blocks of a pose-type text as the rewrite comparison and the
// reader's check for a cut-off file both see them:
//  - Lines end at CR, LF or CR LF; blanks and TABs at a line's ends do not
//    count, nor do empty lines, a UTF-8 byte-order mark at the start of the
//    text, or comment lines (a line that starts with "#" or "//").
//  - A line made only of braces (blanks and TABs between them) opens and
//    closes blocks, one brace after the other ("}", "{", "} {", "{}").
//  - A "{" opens a block whose header is the line before it, when that line
//    is no brace line; otherwise (after a "}" or another "{", or at the start
//    of the text) the block has no header.
//  - A line that ends in "{" after other text ("channels{", "actor BODY {")
//    is the header of the block that brace opens.
//  - Every other line is a data line, braces inside it included (a channel
//    named "A}" or "x{" opens and closes nothing).
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace vandrel {

// One thing of a pose text.
struct PoseItem {
  enum Kind : unsigned char { End, Data, Open, Close };
  Kind kind = End;
  // Where it starts: the data or header line (after its indentation), or
  // the brace of a block without header.
  std::size_t begin = 0;
  // Where the next thing starts; the text's size at its end.
  std::size_t next = 0;
  // The data line or the header, blanks and TABs at its ends left out;
  // empty for a closing brace and a block without header.
  std::string_view text;
};

class PoseLines {
 public:
  explicit PoseLines(std::string_view text) : text_(text) {}

  std::string_view text() const { return text_; }
  std::size_t size() const { return text_.size(); }

  // Where the first thing of the text starts.
  std::size_t First() const;
  // The thing at `at`, a place given by First or by a thing's `next`
  // (below the text's size).
  PoseItem Read(std::size_t at) const;
  // Read for a place that is known not to start a block's header: the line
  // there is read without looking at the line after it.
  PoseItem ReadLine(std::size_t at) const;

 private:
  // The first place at or after `at` where a thing starts: blanks, line
  // ends, empty lines and comment lines are passed over (a comment only at
  // a line's start, which `at` is when `lineStart` is set or it follows a
  // line end).
  std::size_t Skip(std::size_t at, bool lineStart = false) const;
  std::size_t LineEnd(std::size_t at) const;
  bool BraceLine(std::size_t at, std::size_t end) const;
  PoseItem ReadAt(std::size_t at, bool lookAhead) const;

  std::string_view text_;
};

// Whether a pose-type text ends inside a block: a block within the file's
// outermost one is still open at the end, or the outermost one is open and
// the text does not end with a closing brace (it stops after a header or
// data line, as a file cut off right after its "figure" line does). The
// outermost block may lack only its own last "}". A text with no block at
// all ends inside one too. `tick` is called now and then.
bool EndsInsideBlock(std::string_view text, const std::function<void()>& tick = {});

}  // namespace vandrel

/*
 * Checks that comparing a held pose text with its rewritten form names exactly the lines the
 * rewrite does not keep. Changes of spelling, order and line ends lose nothing, while changed
 * values, extra keys and unwritten blocks come back with their kind names. Lost turns a loss into
 * one string, so a whole expectation compares at once. Further tests cover keeping only the lines
 * two losses share, polling during a long comparison, and EndsInsideBlock telling a cut-off file
 * from a whole one.
 */
#include "reader/rewrite_check.h"

#include <gtest/gtest.h>

#include "reader/pose_lines.h"
#include "support/temp_dir.h"

namespace vandrel::test {
namespace {

// The lost lines' texts, one per line, then "|" and the kinds in message order.
std::string Lost(const std::string& held, const std::string& written) {
  const RewriteLoss loss = CompareRewrite(held, written);
  std::string out;
  for (const RewriteLoss::Line& line : loss.lines) {
    // Each lost line is cut from the held text at its offset up to the next CR or LF, or to the
    // end when neither follows, and trailing blanks and tabs are dropped, so one expected string
    // fits all three line-end forms.
    const std::size_t end = held.find_first_of("\r\n", line.offset);
    std::string text = held.substr(line.offset, end - line.offset);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    out += text + "\n";
  }
  out += "|";
  for (const std::string& kind : loss.Kinds()) out += kind + ";";
  return out;
}

// The rewrite's own form of a small pose, used as the written side that each held variant is
// measured against.
const std::string kWritten =
    "{\nversion\n\t{\n\tnumber 4.01\n\t}\nthighLength 1.5\nactor lHand:1\n\t{\n\tchannels\n\t\t{\n"
    "\t\ttargetGeom Fist\n\t\t\t{\n\t\t\tname Fist\n\t\t\thidden  0\n\t\t\tkeys\n\t\t\t\t{\n\t\t\t\tk  0  "
    "0.5\n"
    "\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\nfigure\n\t{\n\tmaterial Skin\n\t\t{\n\t\tKdColor 0.501961 0.4 0.298039 "
    "1\n\t\tTextureColor 1 1 1 0.5\n\t\ttextureMap \":Runtime:Textures:my skin.jpg\"\n\t\t\t\t0 "
    "0\n\t\t}\n\t}\n}\n";

TEST(RewriteCheck, SpellingAloneLosesNothingInAnyLineEnds) {
  // Poser's spelling of what the rewrite writes: other numbers forms, a
  // colour within a step and without its fourth number, comments, static
  // lines, another version, blank lines, indentation, blanks in a header,
  // the figure before the actors, an unquoted path, a BOM.
  const std::string held =
      "\xEF\xBB\xBF{\n# notes\n\nversion\n{\nnumber 6\n}\nfigure\n{\nmaterial  Skin\n{\nKdColor .5 0.4 .3\n"
      "TextureColor +1 1 1 .500000\ntextureMap \":Runtime:Textures:my skin.jpg\"\n0 0\n}\n}\n"
      "actor   lHand:1\n{\nchannels\n{\ntargetGeom Fist\n{\n// an old value\nname Fist\nhidden 0\nkeys\n{\n"
      "static  0\nk 0 0.500000\n}\n}\n}\n}\nthighLength 1.50\n}\n";
  // Both sides get the same line ends, so LF, CR LF and lone CR texts must all compare alike.
  for (const char* eol : {"\n", "\r\n", "\r"})
    EXPECT_EQ(Lost(WithLineEnds(held, eol), WithLineEnds(kWritten, eol)), "|") << eol;
  // A lone "|" means no lost lines and no kinds.
  EXPECT_EQ(Lost(kWritten, kWritten), "|");
}

TEST(RewriteCheck, NamesEveryLineTheRewriteDoesNotHold) {
  // Kinds are listed once in message order even when several lines share one: in the second case
  // both KdColor lines are lost, yet "KdColor;" appears once.
  const struct {
    const char* what;
    std::string held;
    std::string lost;
  } cases[] = {
      {"a value read as another: decimal comma, two keys, a texture strength, key in other case",
       "{\nfigure\n{\nmaterial Skin\n{\nKdColor 0.5 0.4 0.3 1\nKdColor 0.5 0.4 0.3 1\nkdcolor 1 1 1 1\n"
       "TextureColor 1 1 1 0,5\n}\n}\n}\n",
       "KdColor 0.5 0.4 0.3 1\nkdcolor 1 1 1 1\nTextureColor 1 1 1 0,5\n|KdColor;kdcolor;TextureColor;"},
      {"a colour out by more than a step, or with a fifth number",
       "{\nfigure\n{\nmaterial Skin\n{\nKdColor 0.51 0.4 0.3 1\nKdColor 0.5 0.4 0.3 1 0\n}\n}\n}\n",
       "KdColor 0.51 0.4 0.3 1\nKdColor 0.5 0.4 0.3 1 0\n|KdColor;"},
      {"keys of other frames, limits, a light, switches, deltas, a second actor of one name",
       "{\nactor lHand:1\n{\noff\nchannels\n{\ntargetGeom Fist\n{\nname Fist\nhidden 1\ninitValue 0\nmin "
       "-1\nmax 1\nnumbDeltas 2\nkeys\n{\nk  0  0.5\nk  30  1\n}\ndeltas\n{\nd 1 0 0 0\n}\n}\n}\n}\n"
       "light LIGHT_1\n{\non\nlightType 1\n}\nactor lHand:1\n{\nname Second\n}\n}\n",
       "off\nhidden 1\ninitValue 0\nmin -1\nmax 1\nnumbDeltas 2\nk  30  1\nd 1 0 0 0\non\nlightType 1\n"
       "name Second\n|animation keys;light and camera settings;off;hidden;morph deltas;initValue;channel "
       "limits;name;"},
      {"a shader tree the rewrite does not write, a block with no data",
       "{\nfigure\n{\nmaterial Skin\n{\nshaderTree\n{\nnode \"poser\" \"PoserSurface\"\n{\npos 10 "
       "20\n}\n}\n}\n"
       "}\nprop empty\n{\n{\n}\n}\n}\n",
       "pos 10 20\n|shader nodes;"},
      {"a first word shown as printable ASCII, cut at 40 characters",
       "{\nweird\xE9word 1\naVeryLongKeyThatGoesOnAndOnForMoreThanFortyCharacters 2\n}\n",
       "weird\xE9word 1\naVeryLongKeyThatGoesOnAndOnForMoreThanFortyCharacters 2\n"
       "|weird?word;aVeryLongKeyThatGoesOnAndOnForMoreThanFo;"},
  };
  for (const auto& c : cases)
    for (const char* eol : {"\n", "\r\n", "\r"})
      EXPECT_EQ(Lost(WithLineEnds(c.held, eol), WithLineEnds(kWritten, eol)), c.lost) << c.what << eol;
}

TEST(RewriteCheck, CommonLossKeepsTheLinesLostBothWays) {
  const std::string held = "{\nactor a\n{\nhidden 1\nname A\nlocked 1\n}\n}\n";
  const RewriteLoss asRead = CompareRewrite(held, "{\nactor a\n{\nhidden 1\n}\n}\n");
  const RewriteLoss edited = CompareRewrite(held, "{\nactor a\n{\nname A\n}\n}\n");
  // held has hidden, name and locked; asRead loses name and locked, edited loses hidden and
  // locked, so only the locked line is common to both.
  const RewriteLoss common = CommonLoss(edited, asRead);
  ASSERT_EQ(common.lines.size(), 1u);
  EXPECT_EQ(common.lines[0].offset, held.find("locked"));
  EXPECT_EQ(common.kindNames, std::vector<std::string>{"locked"});
  // Against an empty loss nothing is shared.
  EXPECT_TRUE(CommonLoss(edited, RewriteLoss{}).empty());
}

TEST(RewriteCheck, ALongTextLetsTheWindowsRepaint) {
  std::string held = "{\nfigure\n{\nmaterial Skin\n{\n";
  for (int i = 0; i < 50000; ++i) held += "KdColor 1 1 1 1\n";
  held += "}\n}\n}\n";
  int ticks = 0;
  // All 50000 KdColor lines differ from the written KdColor 0.501961 0.4 0.298039 1, so each is
  // lost, while the callback must have been called at least three times along the way.
  const RewriteLoss loss = CompareRewrite(held, kWritten, [&ticks] { ++ticks; });
  EXPECT_GE(ticks, 3);
  EXPECT_EQ(loss.lines.size(), 50000u);
  EXPECT_EQ(loss.Kinds(), std::vector<std::string>{"KdColor"});
}

TEST(PoseLines, AFileEndsInsideABlockOnlyWhenCutOff) {
  const std::string whole =
      "{\nversion\n{\nnumber 4\n}\nprop ball\n{\nname Ball\n}\nactor rHand:1\n{\nchannels\n{\nx "
      "A}\n{\nkeys\n{\n"
      "k  0  5\n}\n}\n}\n}\nfigure\n{\nmaterial Skin\n{\nKdColor 1 1 1 1\n}\n}\n}\n";
  for (const char* eol : {"\n", "\r\n", "\r"}) {
    const std::string text = WithLineEnds(whole, eol);
    EXPECT_FALSE(EndsInsideBlock(text)) << eol;
    // Without the file's own last "}", but not cut anywhere else.
    EXPECT_FALSE(EndsInsideBlock(text.substr(0, text.rfind('}')))) << eol;
    // Each cut ends the text just after one line that stands inside an open block, so at least one
    // "{" is left unclosed.
    for (const char* cut : {"k  0  5", "x A}", "rHand:1", "name Ball", "KdColor 1 1 1 1", "figure", "{"}) {
      const std::string line = WithLineEnds(cut, eol);
      EXPECT_TRUE(EndsInsideBlock(text.substr(0, text.rfind(line) + line.size()))) << cut << eol;
    }
  }
  // A text with no "{" at all counts as ending inside a block.
  EXPECT_TRUE(EndsInsideBlock("no block at all\n"));
  // Braces that open on the same line as a word, or close right after "{", are counted too, and a
  // last "}" with no line end after it closes the file.
  EXPECT_FALSE(EndsInsideBlock("{\nactor a {\nchannels{}\n}\n}"));
}

}  // namespace
}  // namespace vandrel::test

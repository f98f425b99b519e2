/*
 * Checks the material-block parser against small texts. Each test gives the global object list one
 * object with one default material, passes a block to ParseMaterialBlock and reads back the
 * MaterialRec it wrote. Colours, scaled numbers, switches and map paths are checked value by
 * value, and bad input must throw ReadFault with a number and a description. Two larger tests
 * build multi-megabyte texts and compare answers. MaterialKeys, the index of a text's keys, must
 * give what a direct read of each block gives. LowerCaseFinder, the windowed case-blind search,
 * must give what a search of the lower-cased text gives, and both must call their yield callback
 * along the way.
 */
#include "reader/material_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "common/text.h"
#include "model/model.h"
#include "reader/read_fault.h"
#include "reader_test_util.h"

namespace vandrel::test {
namespace {

class MaterialParserTest : public ReaderTest {
 protected:
  // Resets gObjects to one object holding one default material, so each call starts from the
  // defaults; the block fills material 0 of object 0, and a copy of it is returned.
  MaterialRec Parse(const std::string& block) {
    gObjects.assign(1, ObjectRec{});
    gObjects[0].Materials.Edit().assign(1, MaterialRec{});
    ParseMaterialBlock(block, 0, 0);
    return gObjects[0].Materials[0];
  }
};

// Each colour channel is its value times 255, rounded half to even: 0.5 gives 127.5 and so 128,
// 0.3 gives 76.5 and so 76, and 0.9 gives 229.5 and so 230.
TEST_F(MaterialParserTest, ColoursAreSinglePrecisionProductsRoundedHalfToEven) {
  const MaterialRec m = Parse(
      "KdColor 1 0.5 0 1\nKaColor 0.3 0.3 0.3 1\nKsColor 0.9 0.9 0.9 1\n"
      "ReflectionColor 0.527451 0.672549 0.845098 1\n}");
  EXPECT_EQ(m.ObjectColor, (ColorRec{255, 128, 0}));
  EXPECT_EQ(m.AmbientColor, (ColorRec{76, 76, 76}));
  EXPECT_EQ(m.HighlightColor, (ColorRec{230, 230, 230}));
  EXPECT_EQ(m.ReflectiveColor, (ColorRec{134, 172, 216}));
  EXPECT_TRUE(m.ObjectColorOn && m.AmbientColorOn && m.HighlightColorOn && m.ReflectiveColorOn);
}

// Colours beyond one are kept; a colour too large for the record overflows,
// and a value without its end fails as an invalid call.
TEST_F(MaterialParserTest, ColoursBeyondOneAreKeptAndBadValuesFail) {
  // Nothing is clamped: 2, -1 and 128 times 255 give 510, -255 and 32640.
  EXPECT_EQ(Parse("KdColor 2 -1 128 1\n}").ObjectColor, (ColorRec{510, -255, 32640}));
  // Runs a block and turns the outcome into text, "none" when it parses and otherwise the fault's
  // number and description, so each case is one string compare.
  const auto fault = [this](const char* block) {
    try {
      Parse(block);
      return std::string("none");
    } catch (const ReadFault& f) {
      return std::to_string(f.number) + " " + f.description;
    }
  };
  // 129 times 255 is 32895, one step past the 32640 that 128 gave, and this read fails with number
  // 6.
  EXPECT_EQ(fault("KdColor 1 129 0 1\n}"), "6 Overflow");
  EXPECT_EQ(fault("KdColor 1e40 0 0 1\n}"), "6 Overflow");
  const std::string invalid = "5 Invalid procedure call or argument";
  EXPECT_EQ(fault("tMin 0.5"), invalid);          // no LF after a number
  EXPECT_EQ(fault("textureMap a.jpg"), invalid);  // nor after a path
}

TEST_F(MaterialParserTest, NumbersScaleRoundAndStayInRange) {
  // Scaled numbers are the value times 100, rounded half to even: 0.75 gives 75, 0.135 gives 13.5
  // and so 14, 0.125 gives 12.5 and so 12, and -10 gives -1000; tExpo keeps two decimals, so 0.125
  // becomes 0.12.
  MaterialRec m = Parse(
      "TextureColor 1 1 1 0.75\nbumpStrength 0.135\nreflectionStrength -10\ntMin 0.125\ntMax 10\n"
      "tExpo 0.125\nNsExponent 30\n}");
  EXPECT_EQ(m.TextureStrength, "75");
  EXPECT_EQ(m.BumpStrength, "14");
  EXPECT_EQ(m.ReflectionStrength, "-1000");
  EXPECT_EQ(m.TransparencyMin, 12);
  EXPECT_EQ(m.TransparencyMax, 1000);
  EXPECT_FLOAT_EQ(m.TransparencyFalloff, 0.12f);
  // NsExponent 30 maps to 71 and NsExponent 0 below maps to 101, each being 101 less the exponent.
  EXPECT_EQ(m.HighlightSize, 71);
  EXPECT_TRUE(m.HighlightSizeOn && m.TextureStrengthOn && m.TransparencyFalloffOn);

  // When a value is out of range, bumpStrength 15 and tMax 10.01 fall to 0 with their switches
  // still on, while NsExponent 101 leaves the default size 1 with its switch off.
  m = Parse("bumpStrength 15\ntMax 10.01\nNsExponent 101\n}");
  EXPECT_EQ(m.BumpStrength, "0");
  EXPECT_TRUE(m.BumpStrengthOn);
  EXPECT_EQ(m.TransparencyMax, 0);
  EXPECT_EQ(m.HighlightSize, 1);
  EXPECT_FALSE(m.HighlightSizeOn);

  m = Parse("NsExponent 0\ntExpo 0.6\n}");
  EXPECT_EQ(m.HighlightSize, 101);
  EXPECT_TRUE(m.HighlightSizeOn);
  EXPECT_FLOAT_EQ(m.TransparencyFalloff, 0.6f);

  // A value that is not a number reads as 0, so the size is 101.
  EXPECT_EQ(Parse("NsExponent x\n}").HighlightSize, 101);
}

// A line gives what it says: its key where the line starts, its numbers
// apart at any run of blanks and TABs, and a number read as far as it reads.
TEST_F(MaterialParserTest, ALineGivesWhatItSays) {
  // Each case gives a block and the object colour, highlight size, bump strength and tMax it must
  // yield. In the fourth case, the lines starting with # or // have their key mid-line, so they
  // are skipped, and "0. 5" reads only "0.". In the last case, a key mid-line or inside a longer
  // word is no key, and the first tMax line wins, read up to its comma as 0.
  const struct {
    const char* block;
    ColorRec color;
    int size;
    const char* bump;
    int tMax;
  } cases[] = {
      {"KdColor 0.5  0.4 0.3 1\n}", {128, 102, 76}, 1, "0", 0},
      {"KdColor\t0.5\t0.4 0.3\t1\nNsExponent\t30\n}", {128, 102, 76}, 71, "0", 0},
      {"  KdColor 1 1\n\tbumpStrength   0.5 \n}", {255, 255, 0}, 1, "50", 0},
      {"# was: KdColor 1 0 0 1\n// bumpStrength 3\nKdColor 0 0 1 1\nbumpStrength 0. 5\n}",
       {0, 0, 255},
       1,
       "0",
       0},
      {"material tMax 1\n{\nmytMax 0.4\nKdColorX 1 1 1 1\ntMax 0,5\ntMax 0.9\n}", {0, 0, 0}, 1, "0", 0},
  };
  for (const auto& c : cases) {
    const MaterialRec m = Parse(c.block);
    EXPECT_EQ(m.ObjectColor, c.color) << c.block;
    EXPECT_EQ(m.HighlightSize, c.size) << c.block;
    EXPECT_EQ(m.BumpStrength, c.bump) << c.block;
    EXPECT_EQ(m.TransparencyMax, c.tMax) << c.block;
  }
}

TEST_F(MaterialParserTest, SwitchesAreTrueOnlyForValuesRoundingToOne) {
  // 1 rounds to one and gives true, while 0 and 1.5 (which rounds to 2) give false; all three
  // switches are on because each key is present.
  MaterialRec m = Parse("ksIgnoreTexture 1\nreflectThruLights 0\nreflectThruKd 1.5\n}");
  EXPECT_TRUE(m.KsIgnoreTexture);
  EXPECT_FALSE(m.MultiplyThroughLights);
  EXPECT_FALSE(m.MultiplyThroughKdColor);
  EXPECT_TRUE(m.KsIgnoreTextureOn && m.MultiplyThroughLightsOn && m.MultiplyThroughKdColorOn);
  // Half rounds to even, so 0.5 gives 0 and false, while 0.51 gives 1 and true.
  m = Parse("ksIgnoreTexture 0.5\nreflectThruKd 0.51\n}");
  EXPECT_FALSE(m.KsIgnoreTexture);
  EXPECT_TRUE(m.MultiplyThroughKdColor);
}

TEST_F(MaterialParserTest, MapsKeepTheirTextWithoutQuotes) {
  // Surrounding quotes are dropped, the spaces inside them are kept and a trailing TAB is cut; the
  // "0 0" line after the path is not part of it. NO_MAP given as text turns its switch on, while
  // the absent transparency map keeps NO_MAP with its switch off.
  const MaterialRec m = Parse(
      "textureMap \"C:\\Poser 4\\Runtime\\Textures\\My Skin.jpg\"\n0 0\nbumpMap NO_MAP\n"
      "reflectionMap :Runtime:Textures:r.jpg\t\n}");
  EXPECT_EQ(m.TextureMap, "C:\\Poser 4\\Runtime\\Textures\\My Skin.jpg");
  EXPECT_EQ(m.BumpMap, "NO_MAP");
  EXPECT_EQ(m.ReflectionMap, ":Runtime:Textures:r.jpg");
  EXPECT_EQ(m.TransparencyMap, "NO_MAP");
  EXPECT_TRUE(m.TextureMapOn && m.BumpMapOn && m.ReflectionMapOn);
  EXPECT_FALSE(m.TransparencyMapOn);
}

// Keys are case-sensitive: a block of none, or of one in the wrong case, keeps the defaults.
TEST_F(MaterialParserTest, ABlockWithoutKeysKeepsTheDefaults) {
  EXPECT_FALSE(Parse("kdcolor 1 1 1 1\n}").ObjectColorOn);
  const MaterialRec m = Parse("{\n}");
  for (int i = 0; i < MaterialRec::kSwitchCount; ++i) EXPECT_FALSE(m.SwitchOn(i)) << i;
  EXPECT_EQ(m.ObjectColor, (ColorRec{0, 0, 0}));
  EXPECT_EQ(m.HighlightSize, 1);
  EXPECT_EQ(m.TextureStrength, "0");
  EXPECT_EQ(m.BumpStrength, "0");
  EXPECT_EQ(m.ReflectionStrength, "0");
  EXPECT_TRUE(IsNoMap(m.TextureMap) && IsNoMap(m.BumpMap) && IsNoMap(m.ReflectionMap) &&
              IsNoMap(m.TransparencyMap));
}

TEST_F(MaterialParserTest, KeyReadersReportAbsenceAndTheMapHookSeesPresentMaps) {
  gObjects.assign(1, ObjectRec{});
  gObjects[0].Materials.Edit().assign(1, MaterialRec{});
  // Key readers take the text and the key with its trailing space. An absent key returns 0, or an
  // empty path, and sets gState.KeyMissing; a found key clears it, and 0.5 reads as 50.
  EXPECT_EQ(ParseMaterialNumber("tMin 0.5\n", "tMax "), 0);
  EXPECT_TRUE(gState.KeyMissing);
  EXPECT_EQ(ParseMaterialNumber("tMin 0.5\n", "tMin "), 50);
  EXPECT_FALSE(gState.KeyMissing);
  EXPECT_EQ(ParseMaterialPath("bumpMap \"a b.jpg\"\n", "textureMap "), "");
  EXPECT_TRUE(gState.KeyMissing);

  std::vector<std::string> seen;
  // The hook sees each map path, NO_MAP included, but only while gSettings.MainThumb is set; it is
  // cleared afterwards so that no later read calls it.
  SetMaterialMapHook([&](const std::string& path) { seen.push_back(path); });
  Parse("textureMap a.jpg\nbumpMap NO_MAP\n}");
  EXPECT_TRUE(seen.empty());  // MainThumb is off
  gSettings.MainThumb = true;
  Parse("textureMap a.jpg\nbumpMap NO_MAP\n}");
  SetMaterialMapHook(nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"a.jpg", "NO_MAP"}));
}

// What a record holds, for comparing two reads of one block.
std::string Fields(const MaterialRec& m) {
  // Puts every colour, number, map text and all 21 flags into one string, so one ASSERT_EQ
  // compares two whole records and shows where they differ.
  std::string out;
  for (const ColorRec& c : {m.ObjectColor, m.HighlightColor, m.AmbientColor, m.ReflectiveColor})
    out += std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + ";";
  out += std::to_string(m.HighlightSize) + ";" + std::to_string(m.TransparencyMin) + ";" +
         std::to_string(m.TransparencyMax) + ";" + std::to_string(m.TransparencyFalloff) + ";";
  out += m.TextureMap + ";" + m.BumpMap + ";" + m.ReflectionMap + ";" + m.TransparencyMap + ";";
  out += m.TextureStrength + ";" + m.BumpStrength + ";" + m.ReflectionStrength + ";";
  for (bool b : {m.KsIgnoreTexture,   m.MultiplyThroughLights,   m.MultiplyThroughKdColor,
                 m.ObjectColorOn,     m.HighlightColorOn,        m.AmbientColorOn,
                 m.ReflectiveColorOn, m.HighlightSizeOn,         m.TransparencyMinOn,
                 m.TransparencyMaxOn, m.TransparencyFalloffOn,   m.TextureMapOn,
                 m.BumpMapOn,         m.ReflectionMapOn,         m.TransparencyMapOn,
                 m.TextureStrengthOn, m.BumpStrengthOn,          m.ReflectionStrengthOn,
                 m.KsIgnoreTextureOn, m.MultiplyThroughLightsOn, m.MultiplyThroughKdColorOn})
    out += b ? "1" : "0";
  return out;
}

// The blocks of one text read through the index of its keys, in order, with
// some read again and some far apart, give what each block gives alone; a
// block of many megabytes (its key lines far apart) yields while its keys
// are looked for.
TEST_F(MaterialParserTest, BlocksReadThroughTheKeyIndexReadAsAlone) {
  // Each of these lines goes into a block with a chance of one in four, so the blocks hold
  // different sets of keys.
  const std::vector<std::string> lines = {"KdColor 0.5 0.25 1 1",
                                          "KaColor 0.1 0.2 0.3 1",
                                          "KsColor 1 1 1 1",
                                          "ReflectionColor 0 1 0 1",
                                          "TextureColor 1 1 1 0.4",
                                          "NsExponent 40",
                                          "tMin 0.2",
                                          "tMax 0.8",
                                          "tExpo 0.6",
                                          "bumpStrength 0.5",
                                          "reflectionStrength 0.7",
                                          "ksIgnoreTexture 1",
                                          "reflectThruLights 1",
                                          "reflectThruKd 1",
                                          "textureMap \":T:a.jpg\"",
                                          "bumpMap \":T:b.jpg\"",
                                          "reflectionMap \":T:r.jpg\"",
                                          "transparencyMap \":T:t.jpg\""};
  // The fixed seed gives the same texts and the same read order on every run.
  std::mt19937 random(11);
  std::string text;
  std::vector<std::pair<std::size_t, std::size_t>> blocks;  // offset, size
  for (int b = 0; b < 400; ++b) {
    const std::size_t at = text.size();
    text += "material M" + std::to_string(b) + "\n";
    for (const std::string& line : lines)
      if (random() % 4 == 0) text += line + "\n";
    // Block 150 gets 9 << 20 bytes of filler before its textureMap line, so that key lies
    // megabytes away from the block's start.
    if (b == 150) text += std::string(9 << 20, 'x') + "\n" + lines[14] + "\n";  // one block of 9 MB
    // Blocks 49, 99 and every fiftieth after them end with 200000 filler bytes, which spreads the
    // blocks apart.
    if (b % 50 == 49) text += std::string(200000, 'y') + "\n";                  // blocks far apart
    text += "}\n";
    blocks.emplace_back(at, text.size() - at);
  }
  std::vector<std::size_t> order;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    order.push_back(b);
    // About one block in ten is followed by a repeat read of a block at or before it, since b -
    // random() % (b + 1) lies in 0..b; this makes the index be read backwards as well.
    if (random() % 10 == 0) order.push_back(b - random() % (b + 1));  // one read before
  }
  int yields = 0;
  // One index over the whole text serves every read, and its callback counts the yields.
  MaterialKeys keys(text, [&yields] { ++yields; });
  gObjects.assign(1, ObjectRec{});
  gObjects[0].Materials.Edit().assign(2, MaterialRec{});
  for (std::size_t b : order) {
    const std::string_view block = std::string_view(text).substr(blocks[b].first, blocks[b].second);
    // Both materials are reset so that neither read sees what an earlier block left behind.
    gObjects[0].Materials.Edit()[0] = MaterialRec{};
    gObjects[0].Materials.Edit()[1] = MaterialRec{};
    // Material 0 is read through the index from a view into the whole text, and material 1 from a
    // copy of the block alone with no index; the two records must match.
    ParseMaterialBlock(block, 0, 0, keys);
    ParseMaterialBlock(std::string(block), 0, 1);
    ASSERT_EQ(Fields(gObjects[0].Materials[0]), Fields(gObjects[0].Materials[1])) << "block " << b;
  }
  EXPECT_GE(yields, 2);
}

// The windowed lower-case search finds what a search of the whole text
// lower-cased finds, from any start, for keys in any case that stand across
// the windows' edges, and yields between windows.
TEST(LowerCaseFinderTest, FindsWhatTheLowerCasedTextHolds) {
  // The text is about 5 << 19 bytes. It holds the key in several casings, near misses such as
  // "materia l" and "material" without its space, and runs of q, some of them up to 300000 bytes
  // long.
  std::mt19937 random(5);
  std::string text;
  const char* spellings[] = {"material ", "MATERIAL ", "Material ", "mAtErIaL ", "materia l", "material"};
  while (text.size() < (std::size_t{5} << 19)) {
    text += spellings[random() % 6];
    text += std::string(random() % 3 == 0 ? random() % 300000 : random() % 40, 'q');
  }
  // At each 1 MiB mark, the 9 bytes starting 4 before it are overwritten with the key, so the key
  // straddles a window edge.
  for (std::size_t edge = std::size_t{1} << 20; edge < text.size(); edge += std::size_t{1} << 20)
    text.replace(edge - 4, 9, "MaTeRiAl ");  // across a window's edge
  const std::string lower = LCase(text);
  int yields = 0;
  LowerCaseFinder finder(text, "material ", [&yields] { ++yields; });
  // Starts include 0, 1, the text's end and one past it, every match place and 300 random places;
  // InStr returns 0 when nothing is found, which ends the loop over matches.
  std::vector<std::size_t> starts = {0, 1, text.size(), text.size() + 1};
  for (std::size_t p = 1; p != 0; p = InStr(p + 1, lower, "material ")) starts.push_back(p);
  for (int i = 0; i < 300; ++i) starts.push_back(random() % (text.size() + 2));
  std::sort(starts.begin(), starts.end());
  for (int pass = 0; pass < 2; ++pass) {  // growing places, then every place again out of order
    for (const std::size_t start : starts)
      ASSERT_EQ(finder.Find(start), InStr(start, lower, "material ")) << "from " << start;
    std::shuffle(starts.begin(), starts.end(), random);
  }
  EXPECT_GE(yields, 2);
  // An empty text holds nothing, so Find returns 0; no callback is given here.
  EXPECT_EQ(LowerCaseFinder("", "material ").Find(1), 0u);
}

}  // namespace
}  // namespace vandrel::test

/*
 * Drives the whole open path. Open reads a test data file after rewriting it in each line ending
 * of kAllLineEnds, and OpenText reads a given text, both through the OpenFileTest fixture. Each
 * test then checks the global model the reader fills (gObjects with their materials, gObjectList,
 * gActors and gState) and the OpenFileResult flags it returns. An optional ObjectPartReader
 * callback is handed the object part of a pose file, letting a test capture that text or add actor
 * entries itself. ResetModel runs before each read because the model is global and would otherwise
 * carry groups from one read into the next.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "common/text.h"
#include "model/model.h"
#include "model/object_list.h"
#include "open_file_fixture.h"
#include "reader/channel_reader.h"
#include "reader/poser_file_reader.h"

namespace vandrel::test {
namespace {

TEST_F(OpenFileTest, APoseFileGivesEveryMaterialKeyInEachLineEnding) {
  // Each line ending gets its own pass over the same file, and every pass must give the same
  // model.
  for (LineEnds ends : kAllLineEnds) {
    SCOPED_TRACE(LineEndsName(ends));
    ResetModel();
    const OpenFileResult r = Open("materials.pz2", kPz2, ends);
    ASSERT_TRUE(r.ok) << r.errorReport;
    // A pose file with no actors lists only its figure.
    EXPECT_EQ(gObjectList, ObjectList{"figure"});
    ASSERT_EQ(gObjects.size(), 1u);
    EXPECT_EQ(gObjects[0].Name, "figure");
    // "material " inside a map path makes no material.
    EXPECT_EQ(MaterialNames(0),
              (std::vector<std::string>{"Full", "Empty", "Ranges", "ZeroExp", "NotANumber", "MapInPath"}));

    const MaterialRec& full = gObjects[0].Materials[0];
    EXPECT_EQ(full.ObjectColor, (ColorRec{255, 128, 0}));
    EXPECT_EQ(full.AmbientColor, (ColorRec{76, 76, 76}));
    EXPECT_EQ(full.HighlightColor, (ColorRec{230, 230, 230}));
    EXPECT_EQ(full.ReflectiveColor, (ColorRec{134, 172, 216}));
    EXPECT_EQ(full.TextureStrength, "75");
    EXPECT_EQ(full.HighlightSize, 71);
    EXPECT_EQ(full.TransparencyMin, 25);
    EXPECT_EQ(full.TransparencyMax, 12);
    EXPECT_FLOAT_EQ(full.TransparencyFalloff, 0.6f);
    EXPECT_EQ(full.BumpStrength, "14");
    EXPECT_EQ(full.ReflectionStrength, "50");
    EXPECT_TRUE(full.KsIgnoreTexture);
    EXPECT_FALSE(full.MultiplyThroughLights);
    EXPECT_FALSE(full.MultiplyThroughKdColor);
    EXPECT_EQ(full.TextureMap, "C:\\Program Files\\Poser 4\\Runtime\\Textures\\Vandrel\\My Skin.jpg");
    EXPECT_EQ(full.BumpMap, "NO_MAP");
    EXPECT_EQ(full.ReflectionMap, ":Runtime:Textures:Vandrel:reflect.jpg");
    EXPECT_EQ(full.TransparencyMap, "::Runtime:Textures:Vandrel:trans map.tif");
    // Full sets every key, so every switch is on.
    for (int i = 0; i < MaterialRec::kSwitchCount; ++i) EXPECT_TRUE(full.SwitchOn(i)) << i;

    const MaterialRec& empty = gObjects[0].Materials[1];
    // A material with an empty block keeps every default, including highlight size 1 and NO_MAP.
    for (int i = 0; i < MaterialRec::kSwitchCount; ++i) EXPECT_FALSE(empty.SwitchOn(i)) << i;
    EXPECT_EQ(empty.HighlightSize, 1);
    EXPECT_EQ(empty.TextureMap, "NO_MAP");

    const MaterialRec& ranges = gObjects[0].Materials[2];
    // Colours are kept unclamped, negatives included, and numbers out of range fall back as in the
    // parser tests: size 1 with its switch off, bump 0 with its switch on.
    EXPECT_EQ(ranges.ObjectColor, (ColorRec{510, -255, 1}));
    EXPECT_EQ(ranges.HighlightSize, 1);
    EXPECT_FALSE(ranges.HighlightSizeOn);
    EXPECT_EQ(ranges.BumpStrength, "0");
    EXPECT_TRUE(ranges.BumpStrengthOn);
    EXPECT_EQ(ranges.ReflectionStrength, "-1000");
    EXPECT_EQ(ranges.TransparencyMin, 1000);
    EXPECT_EQ(ranges.TransparencyMax, 0);
    EXPECT_FLOAT_EQ(ranges.TransparencyFalloff, 0.12f);
    EXPECT_FALSE(ranges.KsIgnoreTexture);
    EXPECT_TRUE(ranges.KsIgnoreTextureOn);

    const MaterialRec& zero = gObjects[0].Materials[3];
    EXPECT_EQ(zero.HighlightSize, 101);
    EXPECT_TRUE(zero.HighlightSizeOn);
    EXPECT_FALSE(zero.ObjectColorOn);       // "kdcolor" is not the key
    EXPECT_EQ(zero.TextureStrength, "50");  // one number: the number itself

    const MaterialRec& nan = gObjects[0].Materials[4];
    // A colour that is not a number reads as black with its switch on, and the size is 101, as for
    // a zero exponent.
    EXPECT_EQ(nan.ObjectColor, (ColorRec{0, 0, 0}));
    EXPECT_TRUE(nan.ObjectColorOn);
    EXPECT_EQ(nan.HighlightSize, 101);
    EXPECT_EQ(nan.TransparencyMax, 90);  // "mytMax" is another key

    const MaterialRec& paths = gObjects[0].Materials[5];
    EXPECT_EQ(paths.TextureMap, "D:\\Textures\\material skins\\face.jpg");
    EXPECT_EQ(paths.BumpMap, "D:\\material \\bump.jpg");

    EXPECT_TRUE(r.channelsOff);  // no actors
    EXPECT_FALSE(r.noMaterialData);
    EXPECT_TRUE(r.enableSave && r.enableSaveAs && r.enableExportMtl && r.selectFirstObject);
    EXPECT_TRUE(r.enableDeleteObject);  // the list has an entry
    // The version comes from the file's version block, and a fresh read leaves the model marked
    // unchanged.
    EXPECT_EQ(gState.ReadVersion, "4.01");
    EXPECT_FALSE(gState.Dirty);
    // With no actors, gActors still holds one entry with an empty name.
    EXPECT_TRUE(gActors.size() == 1 && gActors[0].Name.empty());
  }
}

TEST_F(OpenFileTest, NumbersReadTheSameUnderADecimalCommaLocale) {
  // de_DE writes decimals with a comma, so this checks that numbers are not parsed through the
  // locale; machines without that locale skip the test.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
    GTEST_SKIP() << "no de_DE locale on this machine";
  const OpenFileResult r = Open("materials.pz2", kPz2, LineEnds::CrLf);
  // The locale is restored before any ASSERT can return early, so later tests and gtest's own
  // output run under C.
  std::setlocale(LC_ALL, "C");
  ASSERT_TRUE(r.ok) << r.errorReport;
  const MaterialRec& full = gObjects[0].Materials[0];
  EXPECT_EQ(full.ObjectColor, (ColorRec{255, 128, 0}));
  EXPECT_EQ(full.BumpStrength, "14");
  EXPECT_FLOAT_EQ(full.TransparencyFalloff, 0.6f);
  EXPECT_EQ(gState.ReadVersion, "4.01");
}

// Read from the file in each line ending, and from a text given in place of
// the file, whose own file is never read (its comment lines put the version
// block past the first 50 characters there too).
TEST_F(OpenFileTest, ACharacterWithItsPropsGivesOneGroupEach) {
  const std::string given = DataFile("figure_props.cr2");
  // There is one pass per line ending, then one more, where way equals the count, that reads
  // options.text in place of a file.
  for (std::size_t way = 0; way <= std::size(kAllLineEnds); ++way) {
    const bool fromText = way == std::size(kAllLineEnds);
    SCOPED_TRACE(fromText ? "given text" : LineEndsName(kAllLineEnds[way]));
    const std::string name = fromText ? "chosen.cr2" : "figure_props.cr2";
    ResetModel();
    // Stages are cleared so that the stage check at the end sees only this read's progress
    // messages.
    host.stages.clear();
    // LoadProps asks for the props, and the read clears it again, as checked further down.
    gState.LoadProps = true;
    OpenFileOptions options;
    options.fileType = kCr2;
    options.path = dir.file(name);
    options.text = given;
    // The given-text pass calls ReadPoserFile directly with options naming chosen.cr2; the other
    // passes go through the fixture's Open.
    const OpenFileResult r = fromText ? ReadPoserFile(options, host) : Open(name, kCr2, kAllLineEnds[way]);
    ASSERT_TRUE(r.ok) << r.errorReport;
    // Props from the last in the file to the first; "prop ball" does not eat "prop ball_2".
    EXPECT_EQ(gObjectList, (ObjectList{"figure", "prop ball", "prop ball_2"}));
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"figure", "prop ball", "prop ball_2"}));
    EXPECT_EQ(MaterialNames(0), (std::vector<std::string>{"Preview", "skin"}));
    EXPECT_EQ(MaterialNames(1), (std::vector<std::string>{"Skin2", "Metal"}));
    EXPECT_EQ(MaterialNames(2), std::vector<std::string>{"Rubber"});
    EXPECT_EQ(gObjects[0].Materials[1].TextureMap,
              "C:\\Program Files\\Poser 4\\Runtime\\Textures\\Vandrel\\my skin.jpg");
    EXPECT_EQ(gObjects[0].Materials[1].BumpMap, ":Runtime:Textures:Vandrel:skin bump.bum");
    EXPECT_EQ(gObjects[0].Materials[1].BumpStrength, "2");
    EXPECT_EQ(gObjects[1].Materials[0].TextureMap, ":Runtime:Textures:Vandrel:ball skin.jpg");
    EXPECT_EQ(gObjects[1].Materials[1].ReflectionStrength, "80");
    EXPECT_EQ(gObjects[2].Materials[0].ObjectColor, (ColorRec{255, 0, 0}));

    // Note lines are joined with CR LF whatever the file's own line ending.
    EXPECT_EQ(gState.FileNotes, "Vandrel test figure\r\nmade by hand for the tests  with a hash");
    EXPECT_EQ(gState.ReadVersion, "4.01");
    EXPECT_FALSE(gState.LoadProps);
    EXPECT_TRUE(r.enableObjectList && r.channelsOff && r.enableDeleteObject && r.enableSaveAs);
    // Save stays off after a character file is read, while Save As is on.
    EXPECT_FALSE(r.enableSave);
    // The caption and FileName follow options.path, so the given-text pass shows chosen.cr2 rather
    // than the name of the file its text came from.
    EXPECT_EQ(r.caption, "Vandrel - [" + name + "]");
    EXPECT_EQ(gState.FileName, dir.file(name));
    EXPECT_TRUE(std::find(host.stages.begin(), host.stages.end(), "Looking for props...") !=
                host.stages.end());
  }
}

TEST_F(OpenFileTest, ACharacterWithoutPropsGivesOnlyTheFiguresMaterials) {
  for (LineEnds ends : kAllLineEnds) {
    SCOPED_TRACE(LineEndsName(ends));
    ResetModel();
    // The same file, read without setting LoadProps, gives only the figure's group, and the object
    // list stays off.
    const OpenFileResult r = Open("figure_props.cr2", kCr2, ends);
    ASSERT_TRUE(r.ok) << r.errorReport;
    EXPECT_EQ(gObjectList, ObjectList{"figure"});
    ASSERT_EQ(gObjects.size(), 1u);
    EXPECT_EQ(MaterialNames(0), (std::vector<std::string>{"Preview", "skin"}));
    EXPECT_EQ(gObjects[0].Materials[1].HighlightSize, 71);
    EXPECT_FALSE(r.enableObjectList);
  }
}

// A character file grown far past the reader's blocks: the same groups.
TEST_F(OpenFileTest, ALargeCharacterReadsTheSameAsASmallOne) {
  std::string text = DataFile("figure_props.cr2");
  std::string channels;
  // Each morph channel is a targetGeom block of about 80 bytes with one key. 3000 of them are
  // inserted twice, about a quarter megabyte each time, before the Smile parm and before the
  // rotateX line.
  for (int i = 0; i < 3000; ++i)
    channels += "\t\ttargetGeom Morph" + std::to_string(i) + "\n\t\t\t{\n\t\t\tname Morph" +
                std::to_string(i) + "\n\t\t\tkeys\n\t\t\t\t{\n\t\t\t\tk  0  0\n\t\t\t\t}\n\t\t\t}\n";
  const std::string anchor = "\t\tvalueParm Smile\n";
  text.insert(text.find(anchor), channels);
  const std::string hipAnchor = "\t\trotateX xrot\n";
  text.insert(text.find(hipAnchor), channels);
  for (LineEnds ends : kAllLineEnds) {
    SCOPED_TRACE(LineEndsName(ends));
    // Both with and without props, so the inserted channels must not disturb the material search
    // or the prop search.
    for (bool props : {false, true}) {
      ResetModel();
      gState.LoadProps = props;
      const OpenFileResult r = OpenText("big.cr2", WithLineEnds(text, ends), kCr2);
      ASSERT_TRUE(r.ok) << r.errorReport;
      EXPECT_EQ(MaterialNames(0), (std::vector<std::string>{"Preview", "skin"}));
      if (props) {
        EXPECT_EQ(gObjectList, (ObjectList{"figure", "prop ball", "prop ball_2"}));
        EXPECT_EQ(MaterialNames(1), (std::vector<std::string>{"Skin2", "Metal"}));
        EXPECT_EQ(MaterialNames(2), std::vector<std::string>{"Rubber"});
      }
    }
  }
}

TEST_F(OpenFileTest, PropAndHairFilesAreNamedByTheirPropLine) {
  for (LineEnds ends : kAllLineEnds) {
    SCOPED_TRACE(LineEndsName(ends));
    ResetModel();
    OpenFileResult r = Open("ball.pp2", kPp2, ends);
    ASSERT_TRUE(r.ok) << r.errorReport;
    EXPECT_EQ(gObjectList, ObjectList{"prop ball"});
    EXPECT_EQ(GroupNames(), std::vector<std::string>{"prop ball"});
    EXPECT_EQ(MaterialNames(0), (std::vector<std::string>{"Rubber", "Chrome"}));
    EXPECT_EQ(gObjects[0].Materials[1].ReflectionMap, ":Runtime:Textures:Vandrel:chrome.jpg");
    // gIsHairFile is false after the .pp2 read and true after the .hr2 read.
    EXPECT_FALSE(gIsHairFile);

    ResetModel();
    r = Open("hair.hr2", kHr2, ends);
    ASSERT_TRUE(r.ok) << r.errorReport;
    // The hair file's only group is named by its prop line.
    EXPECT_EQ(gObjectList, ObjectList{"prop figureHair"});
    EXPECT_EQ(MaterialNames(0), std::vector<std::string>{"Hair"});
    EXPECT_EQ(gObjects[0].Materials[0].TransparencyMax, 100);
    EXPECT_EQ(gObjects[0].Materials[0].TransparencyMap, ":Runtime:Textures:Vandrel:hair trans.jpg");
    EXPECT_TRUE(gIsHairFile);
    EXPECT_EQ(gState.ReadVersion, "4.0");
  }
}

TEST_F(OpenFileTest, APoseFileHandsItsObjectPartToTheChannelReader) {
  std::string lfText;
  for (LineEnds ends : kAllLineEnds) {
    SCOPED_TRACE(LineEndsName(ends));
    ResetModel();
    std::string objectText;
    // The callback keeps the object part and adds two actor entries, which the list must then
    // place after the figure and the prop.
    const OpenFileResult r = Open("actors_figure.pz2", kPz2, ends, false, [&](std::string_view text, Host&) {
      objectText = text;
      AddObjectListItem("actor BODY:1", 0);
      AddObjectListItem("actor head:1", 0);
    });
    ASSERT_TRUE(r.ok) << r.errorReport;
    // The object part begins with the first object line, whatever the line
    // ends, and stops before the figure block.
    EXPECT_TRUE(StartsWith(objectText, "actor BODY:1\n")) << objectText;
    // The last character, or the one before a final LF, closes the block; InStr returning 0 shows
    // that "figure" and CR are absent.
    EXPECT_EQ(objectText.back() == '\n' ? objectText[objectText.size() - 2] : objectText.back(), '}');
    EXPECT_EQ(InStr(objectText, "figure"), 0u);
    EXPECT_EQ(InStr(objectText, "\r"), 0u);
    // CR LF files keep an empty line per line end, and lone-CR files their
    // indentation, as the channel reader expects; the content is the same.
    const std::string content = RemoveChar(RemoveChar(objectText, '\n'), '\t');
    // The LF pass stores its content for the other endings to match, and its object part must end
    // with the last key and four closing braces.
    if (ends == LineEnds::Lf) {
      lfText = content;
      EXPECT_TRUE(EndsWith(objectText, "k  0  1\n}\n}\n}\n}")) << objectText;
    } else {
      EXPECT_EQ(content, lfText);
    }
    EXPECT_EQ(gObjectList, (ObjectList{"figure", "prop hat", "actor BODY:1", "actor head:1"}));
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"figure", "prop hat"}));
    EXPECT_EQ(MaterialNames(0), (std::vector<std::string>{"skin", "eyes"}));
    EXPECT_EQ(MaterialNames(1), std::vector<std::string>{"Felt"});
    EXPECT_FALSE(r.channelsOff);  // the channel reader decides
  }
}

TEST_F(OpenFileTest, WithoutAChannelReaderAPoseFileGivesItsMaterialsOnly) {
  for (LineEnds ends : kAllLineEnds) {
    SCOPED_TRACE(LineEndsName(ends));
    ResetModel();
    const OpenFileResult r = Open("actors_figure.pz2", kPz2, ends);
    ASSERT_TRUE(r.ok) << r.errorReport;
    EXPECT_EQ(gObjectList, (ObjectList{"figure", "prop hat"}));
    EXPECT_EQ(MaterialNames(0), (std::vector<std::string>{"skin", "eyes"}));
    // With no callback no actors are read: one unnamed actor remains and channels stay off.
    EXPECT_TRUE(gActors.size() == 1 && gActors[0].Name.empty());
    EXPECT_TRUE(r.channelsOff);
  }
}

TEST_F(OpenFileTest, AFigureBlockAfterThePropBlocksKeepsEveryMaterial) {
  for (LineEnds ends : kAllLineEnds) {
    SCOPED_TRACE(LineEndsName(ends));
    ResetModel();
    // Reading the figure block after the prop blocks must keep both the figure's materials and the
    // props' materials.
    const OpenFileResult r = Open("props_first.pz2", kPz2, ends);
    ASSERT_TRUE(r.ok) << r.errorReport;
    EXPECT_EQ(gObjectList, (ObjectList{"figure", "prop ball_2", "prop ball"}));
    EXPECT_EQ(MaterialNames(0), std::vector<std::string>{"skin"});
    EXPECT_EQ(MaterialNames(1), std::vector<std::string>{"Glass"});
    EXPECT_EQ(MaterialNames(2), std::vector<std::string>{"Rubber"});
    EXPECT_EQ(gState.ReadVersion, "5");
  }
}

TEST_F(OpenFileTest, TheOtherPoseTypesAreReadWhole) {
  for (LineEnds ends : kAllLineEnds) {
    SCOPED_TRACE(LineEndsName(ends));
    std::vector<std::string> seen;
    // One callback collects every object part, and seen grows across the four reads, so its final
    // size of 4 shows that each file type handed over its text once.
    const ObjectPartReader reader = [&](std::string_view text, Host&) { seen.emplace_back(text); };

    ResetModel();
    OpenFileResult r = Open("camera.cm2", kCm2, ends, false, reader);
    ASSERT_TRUE(r.ok) << r.errorReport;
    // A camera file gives no materials and no list entries, yet can still be saved.
    EXPECT_TRUE(r.noMaterialData);
    EXPECT_TRUE(gObjectList.empty());
    EXPECT_TRUE(r.enableSave);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(StartsWith(seen[0], "camera MAIN_CAMERA\n"));

    ResetModel();
    r = Open("face.fc2", kFc2, ends, false, reader);
    ASSERT_TRUE(r.ok) << r.errorReport;
    EXPECT_EQ(gState.FileNotes, "face pose\r\nmade for the tests");
    EXPECT_EQ(MaterialNames(0), std::vector<std::string>{"lips"});
    EXPECT_TRUE(StartsWith(seen.back(), "actor head:1\n"));

    ResetModel();
    r = Open("hand.hd2", kHd2, ends, false, reader);
    ASSERT_TRUE(r.ok) << r.errorReport;
    EXPECT_TRUE(r.noMaterialData);
    EXPECT_TRUE(StartsWith(seen.back(), "actor rHand:1\n"));

    ResetModel();
    r = Open("light.lt2", kLt2, ends, false, reader);
    ASSERT_TRUE(r.ok) << r.errorReport;
    EXPECT_EQ(MaterialNames(0), std::vector<std::string>{"Lamp"});
    EXPECT_TRUE(StartsWith(seen.back(), "light SPOTLIGHT_1\n"));
    EXPECT_EQ(seen.size(), 4u);
  }
}

TEST_F(OpenFileTest, TheVersionComesFromTheFileOrThePreferences) {
  // A pose text with no version block.
  const std::string noVersion = "{\nfigure\n{\nmaterial a\n{\nKdColor 1 1 1 1\n}\n}\n}\n";
  OpenText("a.pz2", noVersion, kPz2);
  // With no version read, RequiredVersion comes from the preference, 4.01 before the preferences
  // are changed below, and the notes stay empty.
  EXPECT_EQ(gState.ReadVersion, "");
  EXPECT_EQ(gState.RequiredVersion, "4.01");
  EXPECT_EQ(gState.FileNotes, "");

  gSettings.PVersionNumber = "4.03";
  gSettings.P5VersionNumber = "5.0.3";
  OpenText("a.pz2", noVersion, kPz2);
  EXPECT_EQ(gState.RequiredVersion, "4.03");
  // The true fourth argument makes the P5 preference the source.
  OpenText("a.pz2", noVersion, kPz2, true);
  EXPECT_EQ(gState.RequiredVersion, "5.0.3");

  const OpenFileResult r = Open("materials.pz2", kPz2, LineEnds::CrLf);
  // A file with its own version sets setRequiredVersion and takes its 4.01.
  EXPECT_TRUE(r.setRequiredVersion);
  EXPECT_EQ(gState.RequiredVersion, "4.01");
  // SetPoserVersion makes the preference win over the file's version, while ReadVersion still
  // shows the file's version.
  gSettings.SetPoserVersion = true;
  Open("materials.pz2", kPz2, LineEnds::Lf);
  EXPECT_EQ(gState.RequiredVersion, "4.03");
  EXPECT_EQ(gState.ReadVersion, "4.01");
  Open("materials.pz2", kPz2, LineEnds::Lf, true);
  EXPECT_EQ(gState.RequiredVersion, "4.01");  // SetP5Version is off
  gSettings.SetP5Version = true;
  Open("materials.pz2", kPz2, LineEnds::Lf, true);
  EXPECT_EQ(gState.RequiredVersion, "5.0.3");
}

TEST_F(OpenFileTest, ObjectListKeepsActorsLast) {
  // With 0, an entry goes in before the first actor entry and actors keep their own order at the
  // end; the 1 used for "first" put it at the head.
  AddObjectListItem("actor a", 0);
  AddObjectListItem("figure", 0);
  AddObjectListItem("prop x", 0);
  AddObjectListItem("actor b", 0);
  AddObjectListItem("first", 1);
  EXPECT_EQ(gObjectList, (ObjectList{"first", "figure", "prop x", "actor a", "actor b"}));
}

// Lights and cameras with their own materials belong with the actors: a
// figure or prop entry goes before the first of them, whichever kind it is.
TEST_F(OpenFileTest, ObjectListKeepsLightsAndCamerasWithTheActors) {
  AddObjectListItem("camera Cam", 1);
  AddObjectListItem("light Spot", 0);
  AddObjectListItem("figure", 0);
  AddObjectListItem("actor hip", 0);
  AddObjectListItem("prop ball", 0);
  AddObjectListItem("Light lower", 0);  // the kinds are case-sensitive
  EXPECT_EQ(gObjectList,
            (ObjectList{"figure", "prop ball", "Light lower", "camera Cam", "light Spot", "actor hip"}));
  // Lights and cameras count with the actors here, so the 0-based index is that of camera Cam, 3.
  EXPECT_EQ(FirstActorListIndex(), 3u);
  // A prop entry whose name starts with "light" is still a prop entry.
  EXPECT_FALSE(IsOwnMaterialsEntry("prop light "));
}

// Texts that once lost their object-list order or read past a block's end.
TEST_F(OpenFileTest, EveryGroupHasItsObjectListEntry) {
  // Passes the object part to ReadObjectPart, so actor groups and their materials come from the
  // text itself.
  const ObjectPartReader channels = [](std::string_view text, Host& h) { ReadObjectPart(text, h); };
  // No version block at the top and no "figure" line: the text's only group
  // is named by its first line, ahead of the group of the actor's own
  // materials, and each has its entry.
  const std::string headerless =
      "{\nmaterial Skin\n{\nKdColor 0 1 0 1\n}\nversion\n{\nnumber 4.01\n}\nactor BODY:1\n{\nchannels\n{\n"
      "valueParm a\n{\nkeys\n{\nk  0  1\n}\n}\n}\ncustomMaterial 1\nmaterial Own\n{\nKdColor 1 0 0 "
      "1\n}\n}\n}\n";
  for (LineEnds ends : kAllLineEnds) {
    ResetModel();
    const OpenFileResult r =
        OpenText("headerless.pz2", WithLineEnds(headerless, ends), kPz2, false, channels);
    ASSERT_TRUE(r.ok) << r.errorReport;
    // One group for the headerless text and one for the actor's own materials.
    ASSERT_EQ(gObjects.size(), 2u) << LineEndsName(ends);
    EXPECT_EQ(gObjectList, (ObjectList{gObjects[0].Name, "actor BODY:1"})) << LineEndsName(ends);
    EXPECT_EQ(MaterialNames(0), std::vector<std::string>{"Skin"});
    EXPECT_EQ(MaterialNames(1), std::vector<std::string>{"Own"});
  }
  // A material without a block of its own before the next group: a
  // material with nothing read.
  ResetModel();
  // Material B has no block before prop x, so it is listed with nothing read, and C's empty block
  // belongs to the prop.
  const OpenFileResult open = OpenText("open.pz2",
                                       "{\nversion\n{\nnumber 4.01\n}\nfigure\n{\nmaterial A\n{\n"
                                       "KdColor 1 1 1 1\n}\nmaterial B\nprop x\n{\nmaterial C\n{\n}\n}\n}\n",
                                       kPz2);
  ASSERT_TRUE(open.ok) << open.errorReport;
  EXPECT_EQ(MaterialNames(0), (std::vector<std::string>{"A", "B"}));
  EXPECT_FALSE(gObjects[0].Materials[1].ObjectColorOn);
}

}  // namespace
}  // namespace vandrel::test

// A file rewritten in place keeps what the tables do not: Save asks first and
// the batch converter leaves such a file, each driven as a user does it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "platform/files.h"
#include "tools/qt/frm_batch_converter.h"
#include "window_fixture.h"

namespace vandrel::test {
namespace {

std::string Data(const std::string& name) {
  return ReadFileBytes(std::string(VANDREL_TEST_DATA) + "/inplace/" + name);
}

class InPlaceSave : public WindowTest {
 protected:
  void Open(const char* menu, const std::string& path) {
    ui->AnswerOpen(path);
    Trigger(menu);
    ASSERT_FALSE(gState.ReadError) << path;
  }
  TempDir library;
};

TEST_F(InPlaceSave, SaveAsksBeforeItDropsWhatTheFileHolds) {
  // What each holds first, as the question names it.
  const struct {
    const char* menu;
    const char* name;
    const char* holds;
  } files[] = {
      {"mnuOpenLT2", "spot.lt2", "light and camera settings"},
      {"mnuOpenCM2", "main.cm2", "light and camera settings"},
      {"mnuOpenHD2", "wave.hd2", "animation keys"},
  };
  for (const auto& f : files) {
    const std::string original = Data(f.name);
    const std::string path = library.write(f.name, original);
    Open(f.menu, path);
    // No, then a cancelled Save as: nothing is written, and the caller learns it.
    ui->clear();
    ui->AnswerMessage(MsgResult::No);
    ui->CancelFileDialog();
    EXPECT_FALSE(window->mnuSave_Click());
    const auto messages = ui->requestsOf(UiRequest::Message);
    ASSERT_EQ(messages.size(), 1u) << f.name;
    EXPECT_EQ(messages[0].text.rfind("File " + path + "\r\nholds ", 0), 0u) << messages[0].text;
    EXPECT_NE(messages[0].text.find(f.holds), std::string::npos) << messages[0].text;
    EXPECT_TRUE(messages[0].text.ends_with(" that a material pose does not keep.\r\nReplace it anyway?"));
    EXPECT_EQ(messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(ui->requestsOf(UiRequest::Save).size(), 1u) << f.name;
    EXPECT_EQ(ReadFileBytes(path), original) << f.name;
  }

  // No, then Save as elsewhere: the copy is the document's file from then on,
  // and Save writes it without a question.
  const std::string wave = library.file("wave.hd2");
  const std::string copy = library.file("wave copy.pz2");
  ui->clear();
  ui->AnswerMessage(MsgResult::No);
  ui->AnswerSave(copy);
  Trigger("mnuSave");
  EXPECT_EQ(ReadFileBytes(wave), Data("wave.hd2"));
  EXPECT_EQ(ReadFileBytes(copy).find("k  15"), std::string::npos);
  EXPECT_EQ(gState.FileName, copy);
  ui->clear();
  Trigger("mnuSave");
  EXPECT_TRUE(ui->requestsOf(UiRequest::Message).empty());

  // Yes replaces the file; it then holds only what is kept, and asks no more.
  Open("mnuOpenHD2", wave);
  ui->clear();
  ui->AnswerMessage(MsgResult::Yes);
  EXPECT_TRUE(window->mnuSave_Click());
  EXPECT_EQ(ReadFileBytes(wave), ReadFileBytes(copy));
  ui->clear();
  EXPECT_TRUE(window->mnuSave_Click());
  EXPECT_TRUE(ui->requestsOf(UiRequest::Message).empty());

  // A file of kept data only is saved at once.
  const std::string kept = library.write("kept.pz2", Data("kept.pz2"));
  Open("mnuOpenPZ2", kept);
  ui->clear();
  EXPECT_TRUE(window->mnuSave_Click());
  EXPECT_TRUE(ui->requestsOf(UiRequest::Message).empty());
  EXPECT_NE(ReadFileBytes(kept).find("k  0  -12.5"), std::string::npos);
}

// A current material pose (version 11: a shader tree with image, bump and a
// procedural node) opened, one colour changed, Save: the question names the
// file and its shader nodes; No, then Save as writes the new file and the
// original stays byte for byte. The program's own Poser 5 output, switched
// to Poser 4, saves without a question: its trees are made from the
// materials. A hide pose read under the preferences' default (actor
// switches left out) asks, unless the user switched "off" back on.
TEST_F(InPlaceSave, AsksOnlyAboutWhatTheUserDidNotChooseToDrop) {
  gSettings.DisableProperties = true;
  const std::string party = library.write("party.pz2", Data("party_v11.pz2"));
  Open("mnuOpenPZ2", party);
  window->optPoserFormat[1]->click();
  window->materials->lstMaterials->setCurrentRow(1);  // Nails
  ui->AnswerColor(Rgb{0, 128, 255});
  window->materials->SHP[0]->click();
  ui->clear();
  ui->AnswerMessage(MsgResult::No);
  const std::string copy = library.file("party blue.pz2");
  ui->AnswerSave(copy);
  Trigger("mnuSave");
  const auto messages = ui->requestsOf(UiRequest::Message);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text.rfind("File " + party + "\r\nholds ", 0), 0u) << messages[0].text;
  EXPECT_NE(messages[0].text.find("shader nodes"), std::string::npos) << messages[0].text;
  EXPECT_TRUE(messages[0].text.ends_with("\r\nReplace it anyway?"));
  EXPECT_EQ(ReadFileBytes(party), Data("party_v11.pz2"));
  EXPECT_NE(ReadFileBytes(copy).find("KdColor 0 0.501961 1 1"), std::string::npos);
  EXPECT_EQ(gState.FileName, copy);

  // The copy is the program's own Poser 5 output: read and saved in Poser 4
  // it loses only the trees made from its materials.
  ASSERT_NE(ReadFileBytes(copy).find("shaderTree"), std::string::npos);
  Open("mnuOpenPZ2", copy);
  window->optPoserFormat[0]->click();
  ui->clear();
  EXPECT_TRUE(window->mnuSave_Click());
  EXPECT_TRUE(ui->requests().empty());
  EXPECT_EQ(ReadFileBytes(copy).find("shaderTree"), std::string::npos);
  EXPECT_NE(ReadFileBytes(copy).find("KdColor 0 0.501961 1 1"), std::string::npos);

  // The hide pose: saved as read, it would show its actors again.
  for (const bool switchedOn : {false, true}) {
    SCOPED_TRACE(switchedOn ? "switched on" : "as read");
    const std::string hide = library.write("hide.pz2", Data("hide.pz2"));
    Open("mnuOpenPZ2", hide);
    if (switchedOn) {
      window->channelsPane->cmdSelectAllActors->click();
      window->channelsPane->chkEnable[1]->click();
    }
    ui->clear();
    ui->AnswerMessage(MsgResult::No);
    ui->CancelFileDialog();
    EXPECT_EQ(window->mnuSave_Click(), switchedOn);
    const auto asked = ui->requestsOf(UiRequest::Message);
    ASSERT_EQ(asked.size(), switchedOn ? 0u : 1u) << (asked.empty() ? "" : asked[0].text);
    if (!switchedOn) {
      EXPECT_EQ(asked[0].text.rfind("File " + hide + "\r\nholds off", 0), 0u) << asked[0].text;
      EXPECT_EQ(ReadFileBytes(hide), Data("hide.pz2"));
    } else {
      EXPECT_NE(ReadFileBytes(hide).find("\toff\r\n"), std::string::npos);
    }
  }
}

TEST_F(InPlaceSave, TheConverterLeavesSuchFilesAndSaysWhy) {
  const std::string spot = library.write("spot.lt2", Data("spot.lt2"));
  const std::string camera = library.write("main.cm2", Data("main.cm2"));
  const std::string wave = library.write("wave.hd2", Data("wave.hd2"));
  const std::string kept = library.write("kept.pz2", Data("kept.pz2"));
  window->mnuBatchConvert->trigger();
  auto* converter = window->findChild<FrmBatchConverter*>("frmBatchConverter");
  ASSERT_NE(converter, nullptr);
  ui->AnswerOpenFiles({spot, camera, wave, kept});
  converter->Command1->click();
  ASSERT_EQ(converter->ListView1->topLevelItemCount(), 4);
  // All converted into Poser 4 in place, but the light copied.
  converter->Command3->click();
  converter->Option[1]->click();
  converter->ListView1->clearSelection();
  converter->ListView1->topLevelItem(0)->setSelected(true);
  converter->Option[3]->click();
  ui->clear();
  converter->Command4->click();

  const auto messages = ui->requestsOf(UiRequest::Message);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "Job finished");
  const std::string left =
      "Batch operations completed.\r\nLeft unchanged (they hold data that a material pose does not "
      "keep):\r\n";
  EXPECT_EQ(messages[0].text.rfind(left + camera + " (light and camera settings", 0), 0u) << messages[0].text;
  EXPECT_TRUE(messages[0].text.ends_with(")\r\n" + wave + " (animation keys)")) << messages[0].text;
  EXPECT_EQ(ReadFileBytes(spot), Data("spot.lt2"));
  EXPECT_EQ(ReadFileBytes(camera), Data("main.cm2"));
  EXPECT_EQ(ReadFileBytes(wave), Data("wave.hd2"));
  EXPECT_NE(ReadFileBytes(library.file("spot_P4.lt2")).find("light LIGHT_1"), std::string::npos);
  EXPECT_NE(ReadFileBytes(kept), Data("kept.pz2"));  // written in Vandrel's own layout
  EXPECT_FALSE(window->BatchRun());
}

}  // namespace
}  // namespace vandrel::test

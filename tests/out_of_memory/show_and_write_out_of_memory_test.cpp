// Memory running out after a good read, while the lists are filled, and while
// a pose is written, as the user meets it through the windows and "-s": the
// step ends with "Out of memory", no temporary file is left, the document
// and the window stay.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>

#include "mainwindow/channels_pane.h"
#include "mainwindow/materials_pane.h"
#include "mainwindow/tool_windows.h"
#include "mainwindow/window_fixture.h"
#include "model/model.h"
#include "out_of_memory/allocation_seam.h"
#include "platform/files.h"
#include "platform/qt/controls.h"
#include "reader/read_fault.h"
#include "support/scripted_host.h"
#include "tools/command_line.h"
#include "tools/document_session.h"
#include "tools/qt/frm_file_info.h"

namespace vandrel::test {
namespace {

// The names in a folder: a temporary file left behind shows here.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A pose whose figure holds `materials` materials and which names `actors`
// actors: lists long enough that filling them needs more than the limit.
std::string LargePose(int materials, int actors) {
  std::string pose = "{\nversion\n\t{\n\tnumber 4.01\n\t}\n";
  for (int a = 0; a < actors; ++a)
    pose += "actor part" + std::to_string(a) +
            "\n\t{\n\tchannels\n\t\t{\n\t\ttargetGeom m\n\t\t\t{\n\t\t\tkeys\n"
            "\t\t\t\t{\n\t\t\t\tk  0  1\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n";
  pose += "figure\n\t{\n";
  for (int m = 0; m < materials; ++m)
    pose += "\tmaterial Mat" + std::to_string(m) + "\n\t\t{\n\t\tKdColor 1 0.5 0.25 1\n\t\t}\n";
  return pose + "\t}\n}\n";
}

constexpr std::size_t kLimit = std::size_t{256} << 10;

class ShowAndWriteOutOfMemory : public WindowTest {
 public:
  void SetUp() override {
    WindowTest::SetUp();
    ConnectToolWindows(*window);
  }
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const UiRequest& r : ui->requestsOf(UiRequest::Message)) texts.push_back(r.text);
    return texts;
  }
};

TEST_F(ShowAndWriteOutOfMemory, ListsThatCannotBeFilledStayEmptyAndTheWindowGoesOn) {
  const std::string pose = program.write("large.pz2", LargePose(20000, 12000));
  ui->AnswerOpen(pose);
  Trigger("mnuOpenPZ2");
  ASSERT_FALSE(gState.ReadError);
  MaterialsPane& m = *window->materials;
  ASSERT_EQ(m.lstMaterials->count(), 20000);
  ASSERT_TRUE(window->mnuFileInfo->isEnabled());

  // The figure chosen again (after an actor without materials), its file
  // counted again, and the file information shown, each without the memory.
  const auto choose = [&m](int item) {
    m.cmbFigures->setCurrentIndex(item);
    emit m.cmbFigures->activated(item);
  };
  ui->clear();
  {
    const AllocationLimit limit(kLimit);
    choose(1);
    choose(0);
    WhenShown<FrmFileInfo>([](FrmFileInfo& info) {
      EXPECT_EQ(info.cmbActors->count(), 0);
      EXPECT_EQ(info.cmbFigures->count(), 0);
      EXPECT_EQ(info.lblActors->text(), "");
      EXPECT_FALSE(info.cmdCreateHTML->isEnabled());
      info.reject();
    });
    Trigger("mnuFileInfo");
    window->CollectFileInfo();
    EXPECT_FALSE(window->channelsPane->ListActors());
  }
  EXPECT_EQ(Messages(), std::vector<std::string>(4, kOutOfMemoryReport));
  EXPECT_EQ(window->channelsPane->lstActors->topLevelItemCount(), 0);
  EXPECT_EQ(m.lstMaterials->count(), 0);
  EXPECT_FALSE(m.cmdDeleteMaterials->isEnabled() || m.cmdInvertSel->isEnabled());
  // The statistics of the file were not counted: none are offered.
  EXPECT_FALSE(window->mnuFileInfo->isEnabled());

  // With the memory back, every list fills as before.
  ui->clear();
  choose(0);
  EXPECT_EQ(m.lstMaterials->count(), 20000);
  EXPECT_TRUE(window->channelsPane->ListActors());
  EXPECT_EQ(window->channelsPane->lstActors->topLevelItemCount(), 12000);
  EXPECT_TRUE(m.lstMaterials->item(0)->isSelected());
  window->CollectFileInfo();
  EXPECT_TRUE(window->mnuFileInfo->isEnabled());
  WhenShown<FrmFileInfo>([](FrmFileInfo& info) {
    EXPECT_EQ(info.cmbActors->count(), 12000);
    EXPECT_EQ(info.lblMaterials->text(), "20000");
    info.reject();
  });
  Trigger("mnuFileInfo");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ShowAndWriteOutOfMemory, ASaveThatRunsOutLeavesNoTemporaryFileAndKeepsTheDocument) {
  const std::string pose = program.write("pose.pz2", LargePose(3, 2));
  ui->AnswerOpen(pose);
  Trigger("mnuOpenPZ2");
  ASSERT_FALSE(gState.ReadError);
  controls::setText(window->materials->TXT[0], "5.5");
  ASSERT_TRUE(gState.Dirty);
  const std::string folder = program.mkdir("poses");
  const std::string target = program.write("poses/saved.pz2", "older");
  const std::vector<std::string> before = Names(folder);

  // Save as and Save in place.
  ui->clear();
  {
    const AllocationLimit limit(std::size_t{1} << 20);
    ui->AnswerSave(target);
    Trigger("mnuSaveAs");
    Trigger("mnuSave");
  }
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Cannot write \"" + target + "\": Out of memory",
                                                  "Cannot write \"" + pose + "\": Out of memory"}));
  EXPECT_EQ(Names(folder), before);
  EXPECT_EQ(ReadFileBytes(target), "older");
  EXPECT_EQ(ReadFileBytes(pose), LargePose(3, 2));
  EXPECT_EQ(window->windowTitle(), "Vandrel - [pose.pz2]");
  EXPECT_TRUE(gState.Dirty);
  EXPECT_TRUE(window->mnuSave->isEnabled());

  // With the memory back the same Save as writes the edited document.
  ui->clear();
  ui->AnswerSave(target);
  Trigger("mnuSaveAs");
  EXPECT_TRUE(Messages().empty());
  EXPECT_NE(ReadFileBytes(target).find("number 5.5"), std::string::npos);
  EXPECT_EQ(window->windowTitle(), "Vandrel - [saved.pz2]");
}

// "-s" writes through the same writer without a window: out of memory is its
// report and a pose not written (the program then exits 1), never an abort.
TEST(SilentSaveOutOfMemory, EndsWithTheReportAndWritesNothing) {
  ResetModel();
  TempDir library;
  const std::string figure =
      library.write("doll.cr2", ReadFileBytes(VANDREL_TEST_DATA "/reader/figure_props.cr2"));
  ScriptedHost host;
  WindowlessDocument document(host);
  document.Start();
  gState.FileGiven = true;
  gState.FileType = kCr2;
  const SessionResult read = document.Open("-s " + figure, {}, {});
  ASSERT_EQ(read.outcome, SessionOutcome::Read);
  {
    const AllocationLimit limit(std::size_t{1} << 20);
    document.Save(read);
  }
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].text, "Cannot write \"" + library.file("doll.pz2") + "\": Out of memory");
  EXPECT_FALSE(gSilentSaveWritten);
  EXPECT_TRUE(gEndProgram);
  EXPECT_EQ(Names(library.path()), std::vector<std::string>{"doll.cr2"});
}

}  // namespace
}  // namespace vandrel::test

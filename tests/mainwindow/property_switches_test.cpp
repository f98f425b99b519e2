// Every material property switched off and on again through the real window,
// by a double-click as the mouse makes it and as some systems deliver it (the
// double-click alone): the pose written carries the property as the file had it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QWindow>

#include "platform/files.h"
#include "platform/qt/controls.h"
#include "window_fixture.h"

namespace vandrel::test {
namespace {

// Given to the window, as the window system gives them: the window finds the
// widget under the point, and the widget a button went down on gets the release.
void DoubleClick(QWidget* target, bool firstClick) {
  std::vector<QEvent::Type> events{QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease};
  if (firstClick)
    events.insert(events.begin(),
                  {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress});
  const QPointF at = target->mapTo(target->window(), QPoint(4, 4));
  for (const QEvent::Type type : events) {
    QMouseEvent event(type, at, at, target->mapToGlobal(QPoint(4, 4)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target->window()->windowHandle(), &event);
  }
}

class PropertySwitches : public WindowTest {
 public:
  // The material's block of the pose saved now.
  std::string SavedBlock() {
    const std::string path = program.file("saved.pz2");
    ui->AnswerSave(path);
    EXPECT_TRUE(window->mnuSaveAs_Click());
    const std::string pose = ReadFileBytes(path);
    const std::size_t start = pose.find("\tmaterial Skin\r\n");
    return start == std::string::npos ? std::string()
                                      : pose.substr(start, pose.find("\t\t}\r\n", start) - start);
  }
};

TEST_F(PropertySwitches, OffAndOnAgainKeepEveryValueAndTheWrittenLines) {
  const std::string file =
      program.write("switches.pz2", ReadFileBytes(std::string(VANDREL_TEST_DATA) + "/windows/switches.pz2"));
  window->Form_OLEDragDrop(file);
  window->show();
  window->materials->lstMaterials->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
  for (const bool poser5 : {false, true}) {
    controls::setOption(window->optPoserFormat[poser5 ? 1 : 0]);
    const std::string expected = SavedBlock();
    // Written in Poser 4 format, the block is the file's own.
    ASSERT_FALSE(expected.empty());
    if (!poser5) {
      ASSERT_NE(ReadFileBytes(file).find(expected), std::string::npos);
    }
    for (const bool firstClick : {true, false}) {
      for (int panel = 0; panel < kPanelCount; ++panel) {
        // Poser 5 materials always carry both colours: they cannot be switched off.
        if (poser5 && (panel == kObjectColorPanel || panel == kHighlightColorPanel)) continue;
        const PropertyPanel& p = window->materials->panels[static_cast<std::size_t>(panel)];
        SCOPED_TRACE(p.caption->objectName().toStdString() + (poser5 ? " P5" : " P4") +
                     (firstClick ? "" : ", alone"));
        DoubleClick(p.caption, firstClick);
        ASSERT_FALSE(gObjects[0].Materials[0].SwitchOn(panel));
        DoubleClick(p.disabled, firstClick);
        ASSERT_TRUE(gObjects[0].Materials[0].SwitchOn(panel));
        EXPECT_EQ(SavedBlock(), expected);
      }
    }
  }
}

}  // namespace
}  // namespace vandrel::test

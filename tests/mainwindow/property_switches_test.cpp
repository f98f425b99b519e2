// Every property of a material switched off and on again through the real
// window, by a double-click as the mouse makes it and as some systems deliver
// it (the double-click alone): the value stays as read, and the pose written
// carries the property again exactly as the file had it.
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

// Mouse events given to the window, as the window system gives them, at a
// point of `target`: the window finds the widget under the point, and the
// widget a button went down on gets the release.
void MouseAt(QWidget* target, QEvent::Type type) {
  QWidget* top = target->window();
  const QPoint local(4, 4);
  const QPointF at = target->mapTo(top, local);
  QMouseEvent event(type, at, at, target->mapToGlobal(local), Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(top->windowHandle(), &event);
}

enum class Shape { Mouse, DoubleClickOnly };

void DoubleClick(QWidget* target, Shape shape) {
  if (shape == Shape::Mouse) {
    MouseAt(target, QEvent::MouseButtonPress);
    MouseAt(target, QEvent::MouseButtonRelease);
    MouseAt(target, QEvent::MouseButtonPress);
  }
  MouseAt(target, QEvent::MouseButtonDblClick);
  MouseAt(target, QEvent::MouseButtonRelease);
  QApplication::processEvents();
}

// The material's block of a written pose, from its "material" line to its "}".
std::string Block(const std::string& pose) {
  const std::size_t start = pose.find("\tmaterial Skin\r\n");
  const std::size_t end = pose.find("\t\t}\r\n", start);
  return start == std::string::npos || end == std::string::npos ? std::string()
                                                                : pose.substr(start, end - start);
}

class PropertySwitches : public WindowTest {
 public:
  std::string SaveAs(const std::string& name) {
    const std::string path = program.file(name);
    ui->AnswerSave(path);
    EXPECT_TRUE(window->mnuSaveAs_Click());
    return ReadFileBytes(path);
  }
};

TEST_F(PropertySwitches, OffAndOnAgainKeepEveryValueAndTheWrittenLines) {
  const std::string file =
      program.write("switches.pz2", ReadFileBytes(std::string(VANDREL_TEST_DATA) + "/windows/switches.pz2"));
  const std::string read = Block(ReadFileBytes(file));
  ASSERT_FALSE(read.empty());
  window->Form_OLEDragDrop(file);
  ASSERT_FALSE(gState.ReadError);
  window->show();
  MaterialsPane& pane = *window->materials;
  pane.lstMaterials->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
  QApplication::processEvents();

  for (const bool poser5 : {false, true}) {
    controls::setOption(window->optPoserFormat[poser5 ? 1 : 0]);
    // In the Poser 5 format the file's own lines are not the written ones:
    // the pose saved before any switching is.
    const std::string expected = poser5 ? Block(SaveAs("p5.pz2")) : read;
    ASSERT_FALSE(expected.empty());
    for (const Shape shape : {Shape::Mouse, Shape::DoubleClickOnly}) {
      for (int panel = 0; panel < kPanelCount; ++panel) {
        // Poser 5 materials always carry both colours: they cannot be switched off.
        if (poser5 && (panel == kObjectColorPanel || panel == kHighlightColorPanel)) continue;
        const PropertyPanel& p = pane.panels[static_cast<std::size_t>(panel)];
        const std::string what = p.caption->objectName().toStdString() + (poser5 ? " P5" : " P4") +
                                 (shape == Shape::Mouse ? ", mouse" : ", double-click alone");
        DoubleClick(p.caption, shape);
        ASSERT_FALSE(gObjects[0].Materials[0].SwitchOn(panel)) << what;
        ASSERT_FALSE(p.disabled->isHidden()) << what;
        DoubleClick(p.disabled, shape);
        ASSERT_TRUE(gObjects[0].Materials[0].SwitchOn(panel)) << what;
        EXPECT_EQ(Block(SaveAs("switched.pz2")), expected) << what;
      }
    }
  }
}

}  // namespace
}  // namespace vandrel::test

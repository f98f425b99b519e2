// Leaving the material copying window without OK, in every way a user has:
// Cancel, Esc wherever the focus stands, the window's close.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QWindow>

#include "mainwindow/frm_create_mat.h"
#include "mainwindow/tool_windows.h"
#include "platform/files.h"
#include "platform/qt/controls.h"
#include "window_fixture.h"

namespace vandrel::test {
namespace {

class CreateMat : public WindowTest {};

// With copies pending for the chosen object, none of these changes a table,
// the object list or the document's changed mark.
TEST_F(CreateMat, EscAndClosingDropThePendingCopiesAsCancelDoes) {
  ConnectToolWindows(*window);
  window->Form_OLEDragDrop(program.write(
      "scene.pz2", ReadFileBytes(std::string(VANDREL_TEST_DATA) + "/mainwindow/lamp_scene.pz2")));
  ASSERT_FALSE(gState.ReadError);
  window->show();
  const ObjectList objects = gObjectList;
  const std::size_t groups = gObjects.size();
  const std::size_t materials = gObjects[0].Materials.size();
  ASSERT_GT(materials, 0u);

  enum Leave { Cancel, EscInSourceList, EscInDestinationList, EscInObjectBox, EscOnAdd, Closed };
  for (const Leave leave :
       {Cancel, EscInSourceList, EscInDestinationList, EscInObjectBox, EscOnAdd, Closed}) {
    gState.Dirty = false;
    bool left = false;
    WhenShown<FrmCreateMat>([&left, leave](FrmCreateMat& w) {
      // Every material of the first object as copies for the last entry.
      controls::setListIndex(w.cmbFigures2, w.cmbFigures2->count() - 1);
      w.lstMaterials1->selectAll();
      w.cmdAdd->click();
      ASSERT_GT(w.lstMaterials2->count(), 0);
      QWidget* focus[] = {nullptr, w.lstMaterials1, w.lstMaterials2, w.cmbFigures2, w.cmdAdd, nullptr};
      if (leave == Cancel) {
        w.cmdCancel->click();
      } else if (leave == Closed) {
        QCloseEvent event;
        QApplication::sendEvent(&w, &event);
      } else {
        focus[leave]->setFocus();
        // As the keyboard sends it: to the window, which gives it to its focus.
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
          QKeyEvent key(type, Qt::Key_Escape, Qt::NoModifier, "\x1b");
          QApplication::sendEvent(w.windowHandle(), &key);
        }
      }
      left = w.isHidden();
      if (!left) w.reject();
    });
    window->materials->cmdCreateMat->click();
    QApplication::processEvents();
    EXPECT_TRUE(left) << leave;
    EXPECT_FALSE(gState.Dirty) << leave;
    EXPECT_EQ(gObjectList, objects) << leave;
    EXPECT_EQ(gObjects.size(), groups) << leave;
    EXPECT_EQ(gObjects[0].Materials.size(), materials) << leave;
    EXPECT_EQ(window->materials->cmbFigures->count(), static_cast<int>(objects.size())) << leave;
  }
}

}  // namespace
}  // namespace vandrel::test

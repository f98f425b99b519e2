/*
 * This modal window reads a figure file, lists its figures by name or by geometry file, and reads
 * the one the user picks. Run builds the window and calls Form_Load, which reads the file into
 * file_. On failure it reports the reason and returns false, and on success it lists by name. With
 * fewer than two entries, Form_Activate goes straight to cmdOK_Click without showing the window;
 * otherwise exec waits for OK. cmdOK_Click hides the window, reads the chosen figure into result_
 * and accepts. Run then always calls ClearFigureModes and returns Result, whether or not anything
 * was read.
 */
#include "mainwindow/frm_figure.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "model/model.h"
#include "platform/qt/controls.h"
#include "platform/qt/qt_ui.h"
#include "platform/ui_services.h"
#include "reader/poser_file_reader.h"
#include "tools/figure_read.h"

namespace vandrel {

// calls_ is kept for Form_Load's read and for cmdOK_Click's reading of the chosen figure.
FrmFigure::FrmFigure(DocumentCalls& calls, QWidget* owner) : QDialog(owner), calls_(calls) {
  setObjectName("frmFigure");
  setWindowTitle("Select Figure");
  setModal(true);
  lblFigure = controls::newLabel(this, "lblFigure", "Select figure");
  cmbFigure = new QComboBox(this);
  cmbFigure->setObjectName("cmbFigure");
  cmbFigure->setMinimumWidth(260);
  Label2 = controls::newLabel(this, "Label2", "List figures by:");
  optName = new QRadioButton(this);
  optName->setObjectName("optName");
  lblByName = controls::newLabel(this, "lblByName", "Figure's name");
  optGeom = new QRadioButton(this);
  optGeom->setObjectName("optGeom");
  Label1 = controls::newLabel(this, "Label1", "Geometry file");
  cmdOK = controls::newButton(this, "cmdOK", "OK");
  cmdOK->setDefault(true);

  auto* grid = new QGridLayout(this);
  grid->addWidget(lblFigure, 0, 0, 1, 4);
  grid->addWidget(cmbFigure, 1, 0, 1, 4);
  grid->addWidget(Label2, 2, 0, 1, 4);
  grid->addWidget(optName, 3, 0);
  grid->addWidget(lblByName, 3, 1);
  grid->addWidget(optGeom, 3, 2);
  grid->addWidget(Label1, 3, 3);
  grid->addWidget(cmdOK, 4, 3, Qt::AlignRight);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);

  // A click on either caption acts on its radio button.
  controls::clickThroughCaption(lblByName, optName);
  controls::clickThroughCaption(Label1, optGeom);
  controls::bindOption(optName, [this] { optName_Click(); });
  controls::bindOption(optGeom, [this] { optGeom_Click(); });
  controls::bindButton(cmdOK, [this] { cmdOK_Click(); });
}

bool FrmFigure::Form_Load() {
  FigureListOutcome outcome;
  {
    // The progress host ends with this block, before any message below is shown.
    std::unique_ptr<Host> host = calls_.ProgressHost();
    outcome = ReadFigureFile(calls_.DialogFileName(), *host, file_);
  }
  if (outcome != FigureListOutcome::Listed) {
    // The reader's reason is taken out before file_ is reset, since the reset would lose it.
    const std::string unreadable = std::move(file_.Unreadable);
    file_ = FigureFile{};
    // Esc in the progress window is the user's choice, not a damaged file;
    // a file that is not Poser text at all gets the reader's refusal, and
    // one that could not be read says why.
    if (outcome == FigureListOutcome::NotValid) {
      // RefuseNonPoserText shows through this host. When it returns false, the generic message is
      // shown instead.
      UiHost shown;
      if (!unreadable.empty())
        Ui().MessageBox(std::string(kNotCharacterFile) + "\r\n" + unreadable, "", MsgButtons::OK,
                        MsgIcon::Exclamation);
      else if (!RefuseNonPoserText(calls_.DialogFileName(), shown))
        Ui().MessageBox(kNotCharacterFile, "", MsgButtons::OK, MsgIcon::Exclamation);
    } else if (outcome == FigureListOutcome::OutOfMemory) {
      Ui().MessageBox(kOutOfMemoryReport, "", MsgButtons::OK, MsgIcon::Exclamation);
    }
    // Any other failed outcome, such as a cancelled read, returns without a message.
    return false;
  }
  // Listed by name when the window opens.
  {
    // The blocker keeps setChecked from running optName_Click, so List runs once, below.
    const QSignalBlocker block(optName);
    optName->setChecked(true);
  }
  List(true);
  return true;
}

void FrmFigure::List(bool byName) {
  QStringList texts;
  for (const FigureEntry& figure : file_.Figures)
    texts << FromPoserText(byName ? figure.Name : figure.Geometry);
  controls::clear(cmbFigure);
  {
    // Filling and clearing the current index raise no change signals. The first entry is then
    // chosen through controls once the list has texts.
    const QSignalBlocker block(cmbFigure);
    cmbFigure->addItems(texts);
    cmbFigure->setCurrentIndex(-1);
  }
  if (!texts.isEmpty()) controls::setListIndex(cmbFigure, 0);
}

void FrmFigure::Form_Activate() {
  // With one figure it is taken without asking. With none, cmdOK_Click returns at its k < 0 check.
  if (cmbFigure->count() < 2) cmdOK_Click();
}

void FrmFigure::optName_Click() { List(true); }
void FrmFigure::optGeom_Click() { List(false); }

void FrmFigure::cmdOK_Click() {
  const int k = cmbFigure->currentIndex();
  if (k < 0 || file_.Figures.empty()) return;
  // Hidden before the read, so the window is not shown while the chosen figure is read.
  hide();
  UiHost shown;
  result_ = ReadChosenFigure(file_, static_cast<std::size_t>(k), calls_, shown);
  // accept ends exec when it is running.
  accept();
}

FigureReadResult FrmFigure::Run(DocumentCalls& calls, QWidget* owner) {
  FrmFigure window(calls, owner);
  if (window.Form_Load()) {
    if (window.cmbFigure->count() < 2)
      window.Form_Activate();
    else
      window.exec();
  }
  // This runs after every outcome, including a failed load.
  ClearFigureModes();
  return window.Result();
}

}  // namespace vandrel

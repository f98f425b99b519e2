/*
 * MainWindowCalls forwards the requests of the tool windows to the main window: opening files,
 * reading channels, the shared file dialog, a progress host, and refreshing the object and actor
 * lists. ConnectToolWindows registers one callback per OtherWindow kind. Each callback either
 * builds a MainWindowCalls over the window and runs the matching dialog with it, or opens a modal
 * editor. The template editor gets a callback that refills the pane's template list.
 */
#include "mainwindow/tool_windows.h"

#include <QComboBox>
#include <QTreeWidget>

#include "mainwindow/channels_pane.h"
#include "mainwindow/frm_create_mat.h"
#include "mainwindow/frm_figure.h"
#include "mainwindow/frm_import.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/materials_pane.h"
#include "model/model.h"
#include "platform/qt/controls.h"
#include "tools/qt/frm_file_info.h"
#include "tools/qt/frm_templates.h"

namespace vandrel {

void MainWindowCalls::OpenFile(const std::string& text) { window_.OpenFile(text); }

bool MainWindowCalls::ReadMorphPoseFile(bool insertOne, bool useCurrentFile, const std::string& text,
                                        bool append) {
  // A channel read that reads anything marks the document changed, and only
  // then: the mark tells whether it did.
  const bool dirty = gState.Dirty;
  gState.Dirty = false;
  window_.ReadMorphPoseFile(insertOne, useCurrentFile, text, append);
  const bool read = gState.Dirty;
  // With Dirty true before and nothing read, the call returns false and Dirty stays true. With
  // Dirty false before and something read, both are true.
  gState.Dirty = dirty || read;
  return read;
}

std::string& MainWindowCalls::DialogFileName() { return window_.SharedDialog().FileName; }

bool MainWindowCalls::ChooseFile(const FileDialogRequest& request) { return window_.ChooseOpenFile(request); }

std::unique_ptr<Host> MainWindowCalls::ProgressHost() { return window_.BusyProgressHost(); }

void MainWindowCalls::ShowObjectList() {
  MaterialsPane& pane = *window_.materials;
  pane.MirrorObjectList();
  // MirrorObjectList restores the old index with its signals blocked, so the material list is
  // refilled here explicitly. When no index survived, the first object is chosen instead.
  if (pane.cmbFigures->currentIndex() >= 0)
    pane.cmbFigures_Click();
  else if (pane.cmbFigures->count() > 0)
    controls::setListIndex(pane.cmbFigures, 0);
}

void MainWindowCalls::ShowActorList() {
  window_.ShowChannelsRead();
  if (window_.channelsPane->lstActors->topLevelItemCount() > 0)
    controls::setSelected(window_.channelsPane->lstActors, 0, true);
}

FigureReadResult MainWindowCalls::RunFigureChooser() { return FrmFigure::Run(*this, &window_); }

// QComboBox gives -1 when nothing is chosen or the list is empty.
int MainWindowCalls::ChosenObject() { return window_.materials->cmbFigures->currentIndex(); }

void ConnectToolWindows(FrmMain& window) {
  window.SetOtherWindow(OtherWindow::FigureChooser, [&window] {
    MainWindowCalls calls(window);
    // A figure read with its channels is a load: the document ends it unchanged.
    if (FrmFigure::Run(calls, &window).MaterialsRead) gState.Dirty = false;
  });
  window.SetOtherWindow(OtherWindow::Import, [&window] {
    MainWindowCalls calls(window);
    FrmImport::Run(calls, &window);
  });
  window.SetOtherWindow(OtherWindow::CreateMat, [&window] {
    MainWindowCalls calls(window);
    FrmCreateMat::Run(calls, &window);
  });
  window.SetOtherWindow(OtherWindow::Templates, [&window] {
    // The callback refills the pane's template list after the editor has changed the templates.
    FrmTemplates editor(&window, [&window] { window.materials->FillTemplateList(); });
    editor.exec();
  });
  window.SetOtherWindow(OtherWindow::FileInfo, [&window] {
    FrmFileInfo info(&window);
    info.exec();
  });
}

}  // namespace vandrel

/*
 * Provides the batch converter tool window. Its file list takes dropped or chosen files, radio
 * options set the operation of the selected rows, and Run hands a copy of the items to RunBatch.
 * list_ holds the data and ListView1 mirrors it row for row, so every change to list_ is followed
 * by the matching change to the view, row by row or through a full FillList. running_ blocks the
 * list commands during a run, and closeRequested_ carries a close request from the window into the
 * progress hosts. gBatchConverter tracks the single open window.
 */
#include "tools/qt/frm_batch_converter.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/model.h"
#include "platform/files.h"
#include "platform/qt/controls.h"
#include "platform/qt/file_drops.h"
#include "platform/qt/poser_text.h"
#include "platform/qt/qt_ui.h"
#include "platform/ui_services.h"

namespace vandrel {

namespace {

// Creates a named push button with a tool tip, owned by parent.
QPushButton* Button(QWidget* parent, const char* name, const char* caption, const char* tip) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setToolTip(tip);
  return button;
}

// QPointer turns null once the window is deleted on close, so ShowBatchConverter then builds a new
// one.
QPointer<FrmBatchConverter> gBatchConverter;

// The list row of an item; a long path shows its whole text as a tool tip.
QTreeWidgetItem* Row(const BatchItem& item) {
  // Column 0 holds the path and column 1 the operation, matching the header labels.
  auto* row = new QTreeWidgetItem({FromUtf8(item.path), FromUtf8(item.operation)});
  row->setToolTip(0, row->text(0));
  return row;
}

}  // namespace

// ---- The list view ----------------------------------------------------------------

BatchFileList::BatchFileList(QWidget* parent) : QTreeWidget(parent) {
  // Drops must be enabled on the viewport too, because the drag events arrive there.
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DropOnly);
}

// The converter only reads the dropped files: it takes them as a copy, so
// that a file manager never deletes them as after a move.
void BatchFileList::dragEnterEvent(QDragEnterEvent* event) {
  // Without acceptance in both the enter and move events, the drop event would not be delivered.
  if (event->mimeData()->hasUrls()) AcceptFilesAsCopy(event);
}

void BatchFileList::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasUrls()) AcceptFilesAsCopy(event);
}

void BatchFileList::dropEvent(QDropEvent* event) {
  const std::vector<std::string> paths = DroppedLocalFiles(event->mimeData());
  // A drop with no local files is ignored, and onDrop is not called.
  if (paths.empty() || !AcceptFilesAsCopy(event)) return;
  // onDrop may be unset; the window sets it in its constructor.
  if (onDrop) onDrop(paths);
}

// ---- The window --------------------------------------------------------------------

FrmBatchConverter::FrmBatchConverter(QWidget* owner, std::unique_ptr<BatchDocument> document,
                                     ProgressFactory progress)
    : QWidget(owner, Qt::Tool), document_(std::move(document)), progress_(std::move(progress)) {
  setObjectName("frmBatchConverter");
  setWindowTitle("P4 <-> P5 batch converter");

  ListView1 = new BatchFileList(this);
  ListView1->setObjectName("ListView1");
  ListView1->setColumnCount(2);
  ListView1->setHeaderLabels({"File name", "Operation"});
  ListView1->setRootIsDecorated(false);
  ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListView1->setUniformRowHeights(true);
  ListView1->setTextElideMode(Qt::ElideMiddle);
  ListView1->header()->resizeSection(0, 380);
  // Dropped paths take the same route as the Add button, without the file dialog.
  ListView1->onDrop = [this](const std::vector<std::string>& paths) { ListView1_OLEDragDrop(paths); };

  Label1 = new QLabel("Operation for selected file(s):", this);
  Label1->setObjectName("Label1");
  auto* options = new QGridLayout;
  options->addWidget(Label1, 0, 0, 1, 2);
  for (int i = 0; i < kBatchOperationCount; ++i) {
    // The option's own caption is hidden; the label beside it carries the text.
    Option[i] = new QRadioButton(this);
    // Object names count from 1, so index 0 is Option1.
    Option[i]->setObjectName(QString("Option%1").arg(i + 1));
    Option[i]->setToolTip(kBatchOperations[i].toolTip);
    lblOption[i] = new QLabel(kBatchOperations[i].label, this);
    lblOption[i]->setObjectName(QString("lblOption%1").arg(i + 1));
    lblOption[i]->setToolTip(kBatchOperations[i].toolTip);
    controls::clickThroughCaption(lblOption[i], Option[i]);
    options->addWidget(Option[i], i + 1, 0);
    options->addWidget(lblOption[i], i + 1, 1);
    // The index is captured by value, giving one handler per option.
    connect(Option[i], &QRadioButton::clicked, this, [this, i] { Option_Click(i); });
  }
  options->setColumnStretch(1, 1);
  // The first option is selected at start.
  Option[0]->setChecked(true);

  Command1 = Button(this, "Command1", "Add file(s)...", "Add file(s) to the list");
  Command2 = Button(this, "Command2", "Remove selected file(s)", "Remove selected files from the list");
  Command3 = Button(this, "Command3", "Select all", "Select all files");
  Command4 = Button(this, "Command4", "Run Batch", "Execute batch operations");
  Command5 = Button(this, "Command5", "Cancel", "Exit without running the batch conversion");
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
  connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });

  auto* side = new QVBoxLayout;
  side->addLayout(options);
  side->addSpacing(12);
  for (QPushButton* b : {Command1, Command2, Command3}) side->addWidget(b);
  side->addStretch(1);
  side->addWidget(Command4);
  side->addWidget(Command5);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(ListView1, 1);
  layout->addLayout(side);
  resize(900, 420);

  // The list starts empty, so Remove, Select all, Run and the options are off; only Add and Cancel
  // work.
  EnableListCommands(false);
  Form_Load();
}

FrmBatchConverter::~FrmBatchConverter() = default;

// The file dialog opens in the Poser folder until a remembered or pose folder exists.
void FrmBatchConverter::Form_Load() { dialogFolder_ = gSettings.Poser; }

void FrmBatchConverter::EnableListCommands(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{Command2, Command3, Command4}) w->setEnabled(on);
  for (QRadioButton* option : Option) option->setEnabled(on);
  for (QLabel* label : lblOption) label->setEnabled(on);
}

// Used after removals, where row indices shift.
void FrmBatchConverter::FillList() {
  // The list is rebuilt in one go: one add of every item.
  ListView1->clear();
  QList<QTreeWidgetItem*> rows;
  rows.reserve(static_cast<qsizetype>(list_.items().size()));
  for (const BatchItem& item : list_.items()) rows.append(Row(item));
  ListView1->addTopLevelItems(rows);
}

// Row indices in view order, which equal list_ indices because the view mirrors list_.
std::vector<int> FrmBatchConverter::SelectedRows() const {
  std::vector<int> rows;
  for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
    if (ListView1->topLevelItem(i)->isSelected()) rows.push_back(i);
  return rows;
}

void FrmBatchConverter::AddFiles(const std::vector<std::string>& paths) {
  const std::size_t before = list_.items().size();
  UiHost shown;
  list_.Add(paths, shown);
  QList<QTreeWidgetItem*> rows;
  // Only items past the old count get rows, so list_.Add must append at the end; a path it does
  // not add gets no row.
  for (std::size_t i = before; i < list_.items().size(); ++i) rows.append(Row(list_.items()[i]));
  ListView1->addTopLevelItems(rows);
}

void FrmBatchConverter::Command1_Click() {
  // Ignored while a run is in progress.
  if (running_) return;
  const DialogOwner dialogs(this);
  FileDialogRequest request;
  request.filter = "Pose files|*.pz2;*.cm2;*.lt2;*.hd2;*.fc2|All files|*.*";
  request.flags = kOfnExplorer | kOfnAllowMultiSelect | kOfnLongNames | kOfnHideReadOnly;
  // The remembered folder, else the preferences' pose folder; a folder that
  // does not exist leaves the dialog where it was.
  const std::string wanted = rememberedFolder_.empty() ? gSettings.PZ2 : rememberedFolder_;
  // For example, with nothing remembered and a deleted PZ2 folder, the dialog opens where
  // dialogFolder_ last pointed, at first the Poser folder.
  if (FolderExists(wanted)) dialogFolder_ = wanted;
  request.initDir = dialogFolder_;
  const FileDialogResult chosen = Ui().ShowOpen(request);
  if (chosen.cancelled || chosen.paths.empty()) return;
  // The folder of the first chosen file is remembered for the next Add.
  rememberedFolder_ = FolderOf(chosen.paths.front());
  AddFiles(chosen.paths);
  // The commands come on once the list holds an item.
  EnableListCommands(!list_.empty());
}

void FrmBatchConverter::ListView1_OLEDragDrop(const std::vector<std::string>& paths) {
  if (running_) return;
  const DialogOwner dialogs(this);
  AddFiles(paths);
  EnableListCommands(!list_.empty());
}

void FrmBatchConverter::Command2_Click() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  // Remove shifts the indices, so the view is rebuilt from list_ instead of deleting rows one by
  // one.
  list_.Remove(rows);
  FillList();
  // An emptied list turns the list commands off again.
  if (list_.empty()) EnableListCommands(false);
}

void FrmBatchConverter::Command3_Click() { ListView1->selectAll(); }

void FrmBatchConverter::Option_Click(int index) {
  const std::vector<int> rows = SelectedRows();
  // Changes the operation both in list_ and in the view's second column, so no rebuild is needed;
  // with nothing selected, nothing changes.
  list_.SetOperation(rows, kBatchOperations[index].text);
  const QString text = kBatchOperations[index].text;
  for (int row : rows) ListView1->topLevelItem(row)->setText(1, text);
}

void FrmBatchConverter::Command4_Click() {
  // Re-entry is refused, and an empty list has nothing to run.
  if (running_ || list_.empty()) return;
  const DialogOwner dialogs(this);
  running_ = true;
  // Disables the whole window for the run, while running_ still guards the handlers.
  setEnabled(false);
  // The selected option, not each file's operation, decides the question.
  const bool askPartial = Option[0]->isChecked() || Option[2]->isChecked();
  // Closing the window stops the run as Esc in its progress window does.
  closeRequested_ = false;
  // Each call makes a fresh host: the given factory's progress window, or a QuietHost when none
  // was given. Either is wrapped in a RelayHost that watches closeRequested_.
  const BatchProgressFactory progress = [this]() -> std::unique_ptr<Host> {
    return std::make_unique<RelayHost>(progress_ ? progress_(this) : std::make_unique<QuietHost>(),
                                       &closeRequested_);
  };
  // A copy: the list stays as it is whatever the run does.
  const std::vector<BatchItem> items = list_.items();
  UiHost shown;
  // RunBatch works on the copy in `items`, not on list_.
  RunBatch(items, askPartial, *document_, progress, shown);
  setEnabled(true);
  running_ = false;
  // A close asked for during the run is carried out here, after RunBatch returns.
  if (closeRequested_) close();
}

void FrmBatchConverter::Command5_Click() {
  if (running_) return;
  close();
}

void FrmBatchConverter::keyPressEvent(QKeyEvent* event) {
  // Plain Esc acts as Cancel, which does nothing during a run.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    Command5->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void FrmBatchConverter::closeEvent(QCloseEvent* event) {
  if (!running_) {
    event->accept();
    return;
  }
  // During a run the window closes once the run has stopped, after the file
  // in hand and the end message.
  closeRequested_ = true;
  // The close is refused for now; Command4_Click closes the window once the run ends.
  event->ignore();
}

FrmBatchConverter& ShowBatchConverter(QWidget* owner,
                                      std::function<std::unique_ptr<BatchDocument>()> document,
                                      FrmBatchConverter::ProgressFactory progress) {
  if (!gBatchConverter) {
    // The document factory is called only when a new window is built.
    gBatchConverter = new FrmBatchConverter(owner, document(), std::move(progress));
    // The window deletes itself on close, which sets gBatchConverter back to null.
    gBatchConverter->setAttribute(Qt::WA_DeleteOnClose);
  }
  gBatchConverter->show();
  gBatchConverter->raise();
  gBatchConverter->activateWindow();
  // When a window is already open, it is shown, raised and returned as it is.
  return *gBatchConverter;
}

}  // namespace vandrel

/*
 * Gives each Qt control a single std::function handler, kept in a hidden child object. Setters
 * write a value with the control's signals blocked and then call that handler themselves, only
 * when the value really changed (an option button always). Each bind function stores the handler
 * and connects the user-facing signal to runHandler, so a user's edit and a write from code reach
 * the same handler by different routes. The list and tree helpers gather rows into QItemSelection
 * ranges and apply them in one clear-then-select step. CaptionClick is an event filter on a label
 * that forwards left clicks to a button and records when it did, for takeCaptionClick.
 */
#include "platform/qt/controls.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QItemSelection>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTreeWidget>
#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace vandrel::controls {

namespace {

// The handler lives in a child object, so it goes away with its control.
class HandlerSlot : public QObject {
 public:
  // Being parented to the control, the slot is deleted with it; the object name lets SlotOf find
  // it among the children.
  explicit HandlerSlot(QObject* parent) : QObject(parent) { setObjectName(kName); }
  Handler handler;
  static constexpr const char* kName = "vandrelHandlerSlot";
};

// Comparing names first means only a likely child pays for the dynamic_cast; the first match is
// returned.
HandlerSlot* SlotOf(QObject* control) {
  for (QObject* child : control->children())
    if (child->objectName() == HandlerSlot::kName)
      if (auto* slot = dynamic_cast<HandlerSlot*>(child)) return slot;
  return nullptr;
}

// Watches a caption label and passes its clicks on to its button.
class CaptionClick : public QObject {
 public:
  // The filter is owned by the caption label; button_ is only pointed to, not owned.
  CaptionClick(QLabel* caption, QAbstractButton* button) : QObject(caption), button_(button) {
    setObjectName(kName);
  }
  static constexpr const char* kName = "vandrelCaptionClick";

  // Whether this caption clicked its button within the last `ms`
  // milliseconds; the click counts once.
  bool TakeClick(int ms) {
    // For example, TakeClick(500) called 200 ms after a click gives true; the invalidate makes a
    // second call give false.
    const bool recent = lastClick_.isValid() && !lastClick_.hasExpired(ms);
    lastClick_.invalidate();
    return recent;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Every path returns false, so the label still receives its events.
    if (event->type() != QEvent::MouseButtonRelease) return false;
    auto* caption = static_cast<QWidget*>(watched);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Released over the caption, as a click on a button counts only there.
    if (mouse->button() != Qt::LeftButton || !caption->rect().contains(mouse->position().toPoint()))
      return false;
    // A click on the caption of a disabled or hidden button does nothing.
    if (!caption->isEnabled() || !button_->isEnabled() || button_->isHidden()) return false;
    // Gives the button focus as a direct mouse click would, but only when its policy accepts click
    // focus.
    if (button_->focusPolicy() & Qt::ClickFocus) button_->setFocus(Qt::MouseFocusReason);
    // The timer starts before click(), so a handler run by the click already sees the click
    // through takeCaptionClick.
    lastClick_.start();
    button_->click();
    return false;
  }

 private:
  QAbstractButton* button_;
  QElapsedTimer lastClick_;
};

}  // namespace

void setHandler(QObject* control, Handler handler) {
  HandlerSlot* slot = SlotOf(control);
  // The slot is reused on later calls, so a control holds one handler at a time.
  if (!slot) slot = new HandlerSlot(control);
  slot->handler = std::move(handler);
}

void runHandler(QObject* control) {
  HandlerSlot* slot = SlotOf(control);
  if (slot && slot->handler) {
    // If the handler calls setHandler on its own control, the copy keeps the running function
    // alive.
    Handler copy = slot->handler;  // the handler may replace itself
    copy();
  }
}

void bindCheckBox(QCheckBox* box, Handler onClick) {
  setHandler(box, std::move(onClick));
  // Qt emits clicked only for user activation or click(), not for setChecked, so setChecked does
  // not run the handler a second time.
  QObject::connect(box, &QCheckBox::clicked, box, [box] { runHandler(box); });
}

void bindOption(QRadioButton* option, Handler onClick) {
  setHandler(option, std::move(onClick));
  // toggled fires for both the option being turned on and the one turning off; only the one turned
  // on runs its handler.
  QObject::connect(option, &QRadioButton::toggled, option, [option](bool on) {
    if (on) runHandler(option);
  });
}

void bindText(QLineEdit* box, Handler onChange) {
  setHandler(box, std::move(onChange));
  // textEdited is not emitted by setText, so only typing reaches this.
  QObject::connect(box, &QLineEdit::textEdited, box, [box] { runHandler(box); });
}

void bindValue(QScrollBar* bar, Handler onChange) {
  setHandler(bar, std::move(onChange));
  // valueChanged also fires for changes from code, which is why setValue and setRange block it.
  QObject::connect(bar, &QScrollBar::valueChanged, bar, [bar] { runHandler(bar); });
}

void bindClick(QComboBox* list, Handler onClick) {
  setHandler(list, std::move(onClick));
  QObject::connect(list, &QComboBox::activated, list, [list] { runHandler(list); });
}

void bindClick(QListWidget* list, Handler onClick) {
  setHandler(list, std::move(onClick));
  // itemSelectionChanged also fires for selection changes from code; the setters below block it.
  QObject::connect(list, &QListWidget::itemSelectionChanged, list, [list] { runHandler(list); });
}

void bindClick(QTabBar* tabs, Handler onClick) {
  setHandler(tabs, std::move(onClick));
  QObject::connect(tabs, &QTabBar::currentChanged, tabs, [tabs] { runHandler(tabs); });
}

void bindButton(QAbstractButton* button, Handler onClick) {
  setHandler(button, std::move(onClick));
  QObject::connect(button, &QAbstractButton::clicked, button, [button] { runHandler(button); });
}

void bindMenu(QAction* entry, Handler onClick) {
  setHandler(entry, std::move(onClick));
  QObject::connect(entry, &QAction::triggered, entry, [entry] { runHandler(entry); });
}

void bindItemClick(QTreeWidget* view, std::function<void(QTreeWidgetItem*)> onItemClick) {
  // Stores no handler slot, so runHandler never reaches this callback.
  QObject::connect(view, &QTreeWidget::itemClicked, view,
                   [onItemClick](QTreeWidgetItem* item) { onItemClick(item); });
}

void setChecked(QCheckBox* box, bool checked) {
  // An unchanged state runs no handler.
  if (box->isChecked() == checked) return;
  {
    const QSignalBlocker block(box);
    box->setChecked(checked);
  }
  runHandler(box);
}

void setOption(QRadioButton* option) {
  {
    // The sibling that clears emits too; block the whole group.
    std::vector<std::unique_ptr<QSignalBlocker>> blocks;
    // The group is taken to be the direct QRadioButton children of the same parent; the blockers
    // live in the vector until the block ends.
    if (QWidget* parent = option->parentWidget())
      for (QRadioButton* sibling : parent->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
        blocks.push_back(std::make_unique<QSignalBlocker>(sibling));
    const QSignalBlocker block(option);
    option->setChecked(true);
  }
  // Runs even when the option was already chosen.
  runHandler(option);
}

void setText(QLineEdit* box, const QString& text) {
  if (box->text() == text) return;
  {
    const QSignalBlocker block(box);
    box->setText(text);
  }
  runHandler(box);
}

void setValue(QScrollBar* bar, int value) {
  const int before = bar->value();
  {
    const QSignalBlocker block(bar);
    bar->setValue(value);
  }
  // Compared after the write because Qt clamps: with a range of 0..10 and a value of 10,
  // setValue(15) leaves 10 and runs nothing.
  if (bar->value() != before) runHandler(bar);
}

void setRange(QScrollBar* bar, int minimum, int maximum) {
  const int before = bar->value();
  {
    const QSignalBlocker block(bar);
    bar->setRange(minimum, maximum);
  }
  // With a value of 80, setRange(0, 50) clamps it to 50, so the handler runs.
  if (bar->value() != before) runHandler(bar);
}

void setListIndex(QComboBox* list, int index) {
  // An index outside the list becomes -1: with 3 items, index 5 clears the choice.
  if (index < -1 || index >= list->count()) index = -1;
  if (list->currentIndex() == index) return;
  {
    const QSignalBlocker block(list);
    list->setCurrentIndex(index);
  }
  runHandler(list);
}

void setListIndex(QListWidget* list, int row) {
  if (row < -1 || row >= list->count()) row = -1;
  if (list->currentRow() == row) return;
  {
    const QSignalBlocker block(list);
    // The selection model is blocked too, since moving the current row signals through it;
    // NoUpdate leaves the selection as it is.
    const QSignalBlocker blockModel(list->selectionModel());
    list->setCurrentRow(row, QItemSelectionModel::NoUpdate);
  }
  runHandler(list);
}

void setSelected(QListWidget* list, int row, bool selected) {
  QListWidgetItem* item = list->item(row);
  if (!item || item->isSelected() == selected) return;
  {
    const QSignalBlocker block(list);
    const QSignalBlocker blockModel(list->selectionModel());
    item->setSelected(selected);
  }
  // Repaints explicitly, because the change was made with signals blocked.
  list->viewport()->update();
  runHandler(list);
}

std::vector<bool> selectedRows(const QListWidget* list) {
  // max(0, ...) keeps the vector size from a negative count.
  std::vector<bool> rows(static_cast<std::size_t>(std::max(0, list->count())), false);
  for (const QItemSelectionRange& range : list->selectionModel()->selection()) {
    const int top = std::max(0, range.top());
    // Clamps each range to the existing rows before indexing.
    const int bottom = std::min(range.bottom(), list->count() - 1);
    for (int i = top; i <= bottom; ++i) rows[static_cast<std::size_t>(i)] = true;
  }
  return rows;
}

void setSelection(QListWidget* list, const std::vector<bool>& selected) {
  const int n = list->count();
  const std::vector<bool> before = selectedRows(list);
  QItemSelection selection;
  bool changed = false;
  int start = -1;
  // i runs to n inclusive, and i == n counts as unselected, which closes a run reaching the last
  // row: with n = 5 and selected = {1,1,0,1}, the ranges become 0–1 and 3–3.
  for (int i = 0; i <= n; ++i) {
    // Rows past the end of `selected` count as unselected; extra flags are ignored.
    const bool on = i < n && i < static_cast<int>(selected.size()) && selected[static_cast<std::size_t>(i)];
    if (i < n && on != before[static_cast<std::size_t>(i)]) changed = true;
    if (on && start < 0) start = i;
    if (!on && start >= 0) {
      selection.select(list->model()->index(start, 0), list->model()->index(i - 1, 0));
      start = -1;
    }
  }
  // An identical selection touches nothing and runs no handler.
  if (!changed) return;
  {
    const QSignalBlocker block(list);
    const QSignalBlocker blockModel(list->selectionModel());
    // Clearing first and then selecting is linear; ClearAndSelect over a
    // selection of many ranges is quadratic in Qt.
    list->selectionModel()->clearSelection();
    list->selectionModel()->select(selection, QItemSelectionModel::Select);
  }
  list->viewport()->update();
  runHandler(list);
}

void setSelected(QTreeWidget* view, int row, bool selected) {
  QTreeWidgetItem* item = view->topLevelItem(row);
  if (!item) return;
  const QSignalBlocker block(view);
  const QSignalBlocker blockModel(view->selectionModel());
  item->setSelected(selected);
  view->viewport()->update();
}

void selectRows(QTreeWidget* view, const std::vector<bool>& rows) {
  QAbstractItemModel* model = view->model();
  // Each range spans every column, so a row shows as fully selected, and selectedRows finds it by
  // its left column of 0.
  const int last = model->columnCount() - 1;
  QItemSelection selection;
  // Rows beyond the vector are left out of the selection and so end up cleared.
  const int count = std::min(static_cast<int>(rows.size()), view->topLevelItemCount());
  for (int first = 0; first < count;) {
    if (!rows[static_cast<std::size_t>(first)]) {
      ++first;
      continue;
    }
    int end = first;
    while (end + 1 < count && rows[static_cast<std::size_t>(end + 1)]) ++end;
    selection.select(model->index(first, 0), model->index(end, last));
    first = end + 1;
  }
  // The items keep their own selected flag from the selection model's signals.
  // Clearing first and then selecting is linear; ClearAndSelect over a
  // selection of many ranges is quadratic in Qt.
  const QSignalBlocker block(view);
  view->selectionModel()->clearSelection();
  view->selectionModel()->select(selection, QItemSelectionModel::Select);
  view->viewport()->update();
}

void selectAll(QTreeWidget* view) {
  const QSignalBlocker block(view);
  // Signals are blocked, so no handler sees the change.
  view->selectAll();
  view->viewport()->update();
}

std::vector<bool> selectedRows(const QTreeWidget* view) {
  std::vector<bool> rows(static_cast<std::size_t>(view->topLevelItemCount()), false);
  for (const QItemSelectionRange& range : view->selectionModel()->selection()) {
    // Only ranges of top-level items starting in column 0 count, which matches the ranges
    // selectRows builds.
    if (range.left() != 0 || range.parent().isValid()) continue;
    for (int r = range.top(); r <= range.bottom() && r < static_cast<int>(rows.size()); ++r)
      rows[static_cast<std::size_t>(r)] = true;
  }
  return rows;
}

int selectedCount(const QTreeWidget* view) {
  const std::vector<bool> rows = selectedRows(view);
  return static_cast<int>(std::count(rows.begin(), rows.end(), true));
}

void setCurrentRow(QTreeWidget* view, int row) {
  const QSignalBlocker block(view);
  // NoUpdate moves the current index without selecting or deselecting anything.
  view->selectionModel()->setCurrentIndex(view->model()->index(row, 0), QItemSelectionModel::NoUpdate);
}

void setItems(QTreeWidget* view, const std::vector<std::pair<QString, QString>>& items) {
  const QSignalBlocker block(view);
  const QSignalBlocker blockModel(view->selectionModel());
  // Both blockers keep the clear and the refill from reporting selection changes.
  view->clear();
  QList<QTreeWidgetItem*> made;
  made.reserve(static_cast<qsizetype>(items.size()));
  for (const auto& [name, type] : items) made.append(new QTreeWidgetItem({name, type}));
  // Added in one call instead of one item at a time.
  view->addTopLevelItems(made);
}

// Goes through insertItem so the same "nothing chosen" rule applies.
void addItem(QComboBox* list, const QString& text) { insertItem(list, list->count(), text); }

void insertItem(QComboBox* list, int index, const QString& text) {
  const QSignalBlocker block(list);
  const int before = list->currentIndex();
  list->insertItem(index, text);
  // Inserting into an empty box makes Qt choose the new item; the choice is set back to none when
  // there was none before.
  if (before < 0) list->setCurrentIndex(-1);
}

void removeItem(QComboBox* list, int index) {
  if (index < 0 || index >= list->count()) return;
  const QSignalBlocker block(list);
  const bool wasChosen = list->currentIndex() == index;
  list->removeItem(index);
  // Removing the chosen item would make Qt choose another one; the choice is set back to none
  // instead.
  if (wasChosen) list->setCurrentIndex(-1);
}

void clear(QComboBox* list) {
  const QSignalBlocker block(list);
  list->clear();
}

void addItem(QListWidget* list, const QString& text) {
  const QSignalBlocker block(list);
  list->addItem(text);
}

void addItems(QListWidget* list, const QStringList& texts) {
  const QSignalBlocker block(list);
  list->addItems(texts);
}

void clear(QListWidget* list) {
  const QSignalBlocker block(list);
  const QSignalBlocker blockModel(list->selectionModel());
  list->clear();
}

void ensureRoomForRows(std::size_t rows) {
  // More than a list's item, its text and the view's record of the row take.
  constexpr std::size_t kRowRoom = 256;
  // Guards the multiplication against wrapping: rows = SIZE_MAX / 256 + 1 would wrap, so it throws
  // as a failed allocation would.
  if (rows > std::numeric_limits<std::size_t>::max() / kRowRoom) throw std::bad_alloc();
  // Asked for, never written to: the pages are not made present. Passed
  // through a volatile, so that the request is not optimised away.
  void* volatile room = ::operator new(rows* kRowRoom);
  ::operator delete(room);
}

void clear(QTreeWidget* view) {
  const QSignalBlocker block(view);
  const QSignalBlocker blockModel(view->selectionModel());
  view->clear();
}

QPushButton* newButton(QWidget* parent, const QString& name, const QString& caption, const QString& tip) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  if (!tip.isEmpty()) b->setToolTip(tip);
  return b;
}

QLabel* newLabel(QWidget* parent, const QString& name, const QString& caption, const QString& tip) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(name);
  if (!tip.isEmpty()) l->setToolTip(tip);
  return l;
}

void clickThroughCaption(QLabel* caption, QAbstractButton* button) {
  caption->setBuddy(button);
  // The filter is parented to the caption, so it is deleted with the label.
  caption->installEventFilter(new CaptionClick(caption, button));
}

bool takeCaptionClick(QLabel* caption, int ms) {
  for (QObject* child : caption->children())
    if (child->objectName() == CaptionClick::kName)
      if (auto* click = dynamic_cast<CaptionClick*>(child)) return click->TakeClick(ms);
  // A label never passed to clickThroughCaption gives false.
  return false;
}

}  // namespace vandrel::controls

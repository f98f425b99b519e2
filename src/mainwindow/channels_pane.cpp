// The Morph and Pose channels pane: building its controls, binding their
// handlers, the states the window's reset, a read and "Don't save morphs or
// poses" give them, and the thigh-length handlers.
#include "mainwindow/channels_pane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <new>

#include "common/numbers.h"
#include "common/text.h"
#include "mainwindow/frm_main.h"
#include "model/channel_edits.h"
#include "model/model.h"
#include "platform/qt/controls.h"
#include "platform/qt/qt_ui.h"
#include "tools/document_session.h"

namespace vandrel {

namespace {

using controls::newButton;
using controls::newLabel;

// A list view whose keyboard moves of the current item (arrows, Home, End,
// Page Up and Down) run the item handler as a click does, and whose Ctrl+A
// is its Select All button.
class ListView : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;
  // Called with the 1-based position of the item that became current, whether by a click or a
  // keyboard move.
  std::function<void(int item)> onItem;
  std::function<void()> onSelectAll;

 protected:
  // Ctrl+A is caught before the tree sees it, so the tree's own select-all does not run; only the
  // Select All handler does.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::SelectAll)) {
      if (onSelectAll) onSelectAll();
      event->accept();
      return;
    }
    // The current item is compared before and after the tree's own handling, so keys that leave it
    // where it was call no handler.
    const QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    QTreeWidgetItem* after = currentItem();
    if (after && after != before && onItem) onItem(indexOfTopLevelItem(after) + 1);
  }
};

// Sorting stays off, so a row's position is the order its item was added in, which is the index
// that the onItem calls report.
ListView* NewListView(QWidget* parent, const QString& name, const QString& tip) {
  auto* view = new ListView(parent);
  view->setObjectName(name);
  view->setToolTip(tip);
  view->setColumnCount(2);
  view->setHeaderLabels({"Name", "Type"});
  view->setRootIsDecorated(false);
  view->setUniformRowHeights(true);
  view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view->setSortingEnabled(false);
  // Whole names: the Name column takes its longest name, Type the rest.
  view->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  view->header()->setStretchLastSection(true);
  QObject::connect(view, &QTreeWidget::itemClicked, view, [view](QTreeWidgetItem* item) {
    if (view->onItem) view->onItem(view->indexOfTopLevelItem(item) + 1);
  });
  return view;
}

// Index 0 is False and index 1 is True; starting at -1 shows no choice until a value is set.
QComboBox* FalseTrue(QWidget* parent, const QString& name, const QString& tip = {}) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->addItems({"False", "True"});
  box->setCurrentIndex(-1);
  if (!tip.isEmpty()) box->setToolTip(tip);
  return box;
}

// Tooltip shared by every Enabled box of both property frames.
constexpr const char* kSwitchTip = "If checked this property's value will be saved with the pose";

// Labels of the channel-type boxes 0..22.
constexpr const char* kChannelLabels[23] = {
    "Rotate",       "Translate",     "Scale",        "Morph",       "Null",      "Translate",
    "Offset",       "Twist",         "Joint",        "Taper",       "Focal",     "Hither",
    "CamAutoScale", "CamAutoCenter", "CamAutoFocal", "LiteFalloff", "LiteAtten", "DepthMapStrength",
    "DepthMapSize", "KdIntensity",   "KdRed",        "KdGreen",     "KdBlue"};

}  // namespace

// Builds every control in one grid: actors and channels on the top row, their properties below,
// and deletion and thigh length beneath. Handlers are bound only once all the controls exist.
ChannelsPane::ChannelsPane(FrmMain& owner) : owner_(owner) {
  QWidget* pane = this;
  auto* top = new QGridLayout(pane);

  // Actors and channels.
  fraActors = new QGroupBox("Actors", pane);
  fraActors->setObjectName("fraActors");
  lstActors = NewListView(fraActors, "lstActors", "Select actor(s)");
  cmdSelectAllActors = newButton(fraActors, "cmdSelectAllActors", "Select All", "Select all actors");
  cmdDeleteActors = newButton(fraActors, "cmdDeleteActors", "Delete", "Delete selected Actor(s)");
  {
    auto* l = new QGridLayout(fraActors);
    l->addWidget(lstActors, 0, 0, 1, 2);
    l->addWidget(cmdSelectAllActors, 1, 0);
    l->addWidget(cmdDeleteActors, 1, 1);
  }
  fraChannels = new QGroupBox("Channels", pane);
  fraChannels->setObjectName("fraChannels");
  lstDials = NewListView(fraChannels, "lstDials", "Select dial(s)");
  cmdSelectAllDials = newButton(fraChannels, "cmdSelectAllDials", "Select All", "Select all Dials");
  cmdDeleteDials = newButton(fraChannels, "cmdDeleteDials", "Delete", "Delete selected Dial(s)");
  {
    auto* l = new QGridLayout(fraChannels);
    l->addWidget(lstDials, 0, 0, 1, 2);
    l->addWidget(cmdSelectAllDials, 1, 0);
    l->addWidget(cmdDeleteDials, 1, 1);
  }
  top->addWidget(fraActors, 0, 0);
  top->addWidget(fraChannels, 0, 1);

  // Actor's properties: caption, value control, switch, "Enabled", Apply.
  fraActorProperties = new QGroupBox("Actor's properties", pane);
  fraActorProperties->setObjectName("fraActorProperties");
  {
    auto* l = new QGridLayout(fraActorProperties);
    const char* rows[7] = {"Ext. name", "On/Off", "Hidden", "Locked", "DoShadow", "DepthMapSize", "LightOn"};
    txtActorProperties[0] = new QLineEdit(fraActorProperties);
    txtActorProperties[0]->setObjectName("txtActorProperties(0)");
    txtActorProperties[0]->setToolTip("This is the actor's name that's visible in Poser");
    txtActorProperties[1] = new QLineEdit(fraActorProperties);
    txtActorProperties[1]->setObjectName("txtActorProperties(1)");
    cmbActorProperties[0] = new QComboBox(fraActorProperties);
    cmbActorProperties[0]->setObjectName("cmbActorProperties(0)");
    cmbActorProperties[0]->addItems({"Off (invisible)", "On (visible)"});
    cmbActorProperties[0]->setCurrentIndex(-1);
    cmbActorProperties[0]->setToolTip("Toggle visibility of the actor");
    cmbActorProperties[1] =
        FalseTrue(fraActorProperties, "cmbActorProperties(1)", "Toggle visibility of actor's dial controls");
    // Boxes 2 to 4 serve the Locked, DoShadow and LightOn rows and get no tooltip.
    for (int i = 2; i < 5; ++i)
      cmbActorProperties[i] = FalseTrue(fraActorProperties, QString("cmbActorProperties(%1)").arg(i));
    // This gives the value control for each row i. Row 1 (On/Off) uses cmbActorProperties[0] and
    // row 5 (DepthMapSize) uses txtActorProperties[1], so a row's index is the index of its
    // chkEnable and cmdApplyProperty, not of its value control.
    QWidget* value[7] = {txtActorProperties[0], cmbActorProperties[0], cmbActorProperties[1],
                         cmbActorProperties[2], cmbActorProperties[3], txtActorProperties[1],
                         cmbActorProperties[4]};
    for (int i = 0; i < 7; ++i) {
      lblActorProperty[i] = newLabel(fraActorProperties, QString("lblActorProperty(%1)").arg(i), rows[i]);
      chkEnable[i] = new QCheckBox(fraActorProperties);
      chkEnable[i]->setObjectName(QString("chkEnable(%1)").arg(i));
      chkEnable[i]->setToolTip(kSwitchTip);
      lblDisable[i] = newLabel(fraActorProperties, QString("lblDisable(%1)").arg(i), "Enabled");
      controls::clickThroughCaption(lblDisable[i], chkEnable[i]);
      cmdApplyProperty[i] = newButton(fraActorProperties, QString("cmdApplyProperty(%1)").arg(i), "Apply");
      l->addWidget(lblActorProperty[i], i, 0);
      l->addWidget(value[i], i, 1);
      l->addWidget(chkEnable[i], i, 2);
      l->addWidget(lblDisable[i], i, 3);
      l->addWidget(cmdApplyProperty[i], i, 4);
    }
  }
  top->addWidget(fraActorProperties, 1, 0);

  // Channel's properties.
  fraDialValue = new QGroupBox("Channel's properties", pane);
  fraDialValue->setObjectName("fraDialValue");
  {
    auto* l = new QGridLayout(fraDialValue);
    const char* rows[3] = {"Dial value", "Ext. name", "Hidden"};
    txtDialProperties[0] = new QLineEdit(fraDialValue);
    txtDialProperties[0]->setObjectName("txtDialProperties(0)");
    txtDialProperties[0]->setToolTip("Type a value between -10000 and 10000");
    txtDialProperties[1] = new QLineEdit(fraDialValue);
    txtDialProperties[1]->setObjectName("txtDialProperties(1)");
    txtDialProperties[1]->setToolTip("This is the dial's name that's visible in Poser");
    cmbDialProperties =
        FalseTrue(fraDialValue, "cmbDialProperties", "Toggle visibility of channel's dial controls");
    // Here row i uses value[i], chkEnableDial[i] and cmdApplyDial[i] alike: dial value, external
    // name, Hidden.
    QWidget* value[3] = {txtDialProperties[0], txtDialProperties[1], cmbDialProperties};
    for (int i = 0; i < 3; ++i) {
      lblDialProperty[i] = newLabel(fraDialValue, QString("lblDialProperty(%1)").arg(i), rows[i]);
      chkEnableDial[i] = new QCheckBox(fraDialValue);
      chkEnableDial[i]->setObjectName(QString("chkEnableDial(%1)").arg(i));
      chkEnableDial[i]->setToolTip(kSwitchTip);
      lblEnableDial[i] = newLabel(fraDialValue, QString("lblEnableDial(%1)").arg(i), "Enabled");
      controls::clickThroughCaption(lblEnableDial[i], chkEnableDial[i]);
      cmdApplyDial[i] = newButton(fraDialValue, QString("cmdApplyDial(%1)").arg(i), "Apply",
                                  "Apply value for selected Dial(s)");
      l->addWidget(lblDialProperty[i], i, 0);
      l->addWidget(value[i], i, 1);
      l->addWidget(chkEnableDial[i], i, 2);
      l->addWidget(lblEnableDial[i], i, 3);
      l->addWidget(cmdApplyDial[i], i, 4);
    }
    // The boxes take the frame's width (wide enough for a channel's name);
    // the rows stay together at its top.
    for (QLineEdit* box : txtDialProperties) box->setMinimumWidth(110);
    l->setColumnStretch(1, 1);
    l->setRowStretch(3, 1);
  }
  top->addWidget(fraDialValue, 1, 1);

  // Thigh length.
  fraThighLength = new QGroupBox("Figure's ThighLength", pane);
  fraThighLength->setObjectName("fraThighLength");
  {
    auto* l = new QHBoxLayout(fraThighLength);
    txtThighLength = new QLineEdit(fraThighLength);
    txtThighLength->setObjectName("txtThighLength");
    chkDisableThighLength = new QCheckBox(fraThighLength);
    chkDisableThighLength->setObjectName("chkDisableThighLength");
    chkDisableThighLength->setToolTip("Disable ThighLength property. Usually you can disable it.");
    lblDisableThighLength = newLabel(fraThighLength, "lblDisableThighLength", "Disable ThighLength");
    controls::clickThroughCaption(lblDisableThighLength, chkDisableThighLength);
    l->addWidget(txtThighLength);
    l->addWidget(chkDisableThighLength);
    l->addWidget(lblDisableThighLength);
    l->addStretch(1);
  }
  top->addWidget(fraThighLength, 2, 1);

  // Channel deletion: three groups of boxes, each with its "Check all".
  fraDeleteChannels = new QGroupBox("Delete channels from selected actors", pane);
  fraDeleteChannels->setObjectName("fraDeleteChannels");
  {
    auto* l = new QGridLayout(fraDeleteChannels);
    const char* groups[3] = {"Common channels:", "Camera channels:", "Light channels:"};
    const char* groupTips[3] = {"Check/uncheck all common channels", "Check/uncheck all camera channels",
                                "Check/uncheck all light channels"};
    // First and last box of each group, and where its second column starts.
    const int first[3] = {0, 10, 15}, last[3] = {9, 14, 22}, secondColumn[3] = {5, 13, 19};
    int column = 0;
    for (int g = 0; g < 3; ++g) {
      // The group headings are lblChannels 23 to 25, after the 23 channel labels, each spanning
      // its group's four grid columns.
      lblChannels[23 + g] = newLabel(fraDeleteChannels, QString("lblChannels(%1)").arg(23 + g), groups[g]);
      l->addWidget(lblChannels[23 + g], 0, column, 1, 4);
      for (int b = first[g]; b <= last[g]; ++b) {
        const bool second = b >= secondColumn[g];
        // Worked: box 7 of the common group has 7 >= 5, so its row is 1 + (7 - 5) = 3 and its
        // column is 0 + 2 = 2, beside box 2.
        const int row = 1 + (second ? b - secondColumn[g] : b - first[g]);
        const int col = column + (second ? 2 : 0);
        chkDelChannels[b] = new QCheckBox(fraDeleteChannels);
        chkDelChannels[b]->setObjectName(QString("chkDelChannels(%1)").arg(b));
        lblChannels[b] = newLabel(fraDeleteChannels, QString("lblChannels(%1)").arg(b), kChannelLabels[b]);
        controls::clickThroughCaption(lblChannels[b], chkDelChannels[b]);
        l->addWidget(chkDelChannels[b], row, col);
        l->addWidget(lblChannels[b], row, col + 1);
      }
      cmdCheckAll[g] =
          newButton(fraDeleteChannels, QString("cmdCheckAll(%1)").arg(g), "Check all", groupTips[g]);
      // Row 7 lies below the longest group, since the common group fills rows 1 to 5, which leaves
      // row 6 empty.
      l->addWidget(cmdCheckAll[g], 7, column, 1, 4);
      // Each group takes four grid columns: a box and its label, then a second box and its label.
      column += 4;
    }
    cmdDelChannels = newButton(fraDeleteChannels, "cmdDelChannels", "Delete",
                               "Delete checked channels from selected actors");
    // The Delete button sits under the common group's first two columns.
    l->addWidget(cmdDelChannels, 8, 0, 1, 2);
  }
  // The deletion frame spans rows 2 and 3; with row 3 stretching, extra height goes below the
  // thigh-length frame of row 2.
  top->addWidget(fraDeleteChannels, 2, 0, 2, 1);
  top->setRowStretch(3, 1);
  // Room beyond the deletion frame's width goes to the channel side too.
  top->setColumnStretch(0, 1);
  top->setColumnStretch(1, 1);

  // Never in view.
  cmdCreateDial = newButton(pane, "cmdCreateDial", "Create new Morph channel...");
  cmdCreateDial->setHidden(true);
  cmdZerAll = newButton(pane, "cmdZerAll", "Zero everything", "Set every dial value of every actor to 0.");
  cmdZerAll->setHidden(true);

  BindHandlers();
}

void ChannelsPane::BindHandlers() {
  // lstActors and lstDials were made by NewListView, so both are ListView objects and the cast
  // reaches their onItem and onSelectAll.
  auto* actors = static_cast<ListView*>(lstActors);
  actors->onItem = [this](int item) { lstActors_ItemClick(item); };
  actors->onSelectAll = [this] { cmdSelectAllActors_Click(); };
  auto* dials = static_cast<ListView*>(lstDials);
  dials->onItem = [this](int item) { lstDials_ItemClick(item); };
  dials->onSelectAll = [this] { cmdSelectAllDials_Click(); };
  controls::bindButton(cmdSelectAllActors, [this] { cmdSelectAllActors_Click(); });
  controls::bindButton(cmdSelectAllDials, [this] { cmdSelectAllDials_Click(); });
  controls::bindButton(cmdDeleteActors, [this] { cmdDeleteActors_Click(); });
  controls::bindButton(cmdDeleteDials, [this] { cmdDeleteDials_Click(); });
  // Each lambda captures its index, so one handler serves every row of a kind.
  for (int i = 0; i < 7; ++i) {
    controls::bindCheckBox(chkEnable[i], [this, i] { chkEnable_Click(i); });
    controls::bindButton(cmdApplyProperty[i], [this, i] { cmdApplyProperty_Click(i); });
  }
  for (int i = 0; i < 3; ++i) {
    controls::bindCheckBox(chkEnableDial[i], [this, i] { chkEnableDial_Click(i); });
    controls::bindButton(cmdApplyDial[i], [this, i] { cmdApplyDial_Click(i); });
    controls::bindButton(cmdCheckAll[i], [this, i] { cmdCheckAll_Click(i); });
  }
  for (int i = 0; i < kChannelFamilyCount; ++i)
    controls::bindCheckBox(chkDelChannels[i], [this, i] { chkDelChannels_Click(i); });
  controls::bindButton(cmdDelChannels, [this] { cmdDelChannels_Click(); });
  controls::bindButton(cmdCreateDial, [this] { cmdCreateDial_Click(); });
  controls::bindButton(cmdZerAll, [this] { cmdZerAll_Click(); });
  controls::bindCheckBox(chkDisableThighLength, [this] { chkDisableThighLength_Click(); });
  controls::bindText(txtThighLength, [this] { txtThighLength_Change(); });
}

// Also switches the deletion boxes, their Check all buttons and the Delete button;
// EnableChannelControls re-enables that button afterward when a box is still checked.
void ChannelsPane::EnablePropertyControls(bool enabled) {
  for (QComboBox* c : cmbActorProperties) c->setEnabled(enabled);
  for (QPushButton* c : cmdApplyProperty) c->setEnabled(enabled);
  for (QCheckBox* c : chkEnable) c->setEnabled(enabled);
  for (QPushButton* c : cmdApplyDial) c->setEnabled(enabled);
  for (QCheckBox* c : chkEnableDial) c->setEnabled(enabled);
  for (QCheckBox* c : chkDelChannels) c->setEnabled(enabled);
  cmdDelChannels->setEnabled(enabled);
  for (QPushButton* c : cmdCheckAll) c->setEnabled(enabled);
  for (QLineEdit* c : txtActorProperties) c->setEnabled(enabled);
  for (QLineEdit* c : txtDialProperties) c->setEnabled(enabled);
  cmbDialProperties->setEnabled(enabled);
}

// True when any deletion box is checked; EnableChannelControls uses this to keep the Delete button
// usable.
bool ChannelsPane::AnyDelChannelChecked() const {
  for (const QCheckBox* box : chkDelChannels)
    if (box->isChecked()) return true;
  return false;
}

void ChannelsPane::ClearActorAndDialLists() {
  controls::clear(lstActors);
  controls::clear(lstDials);
  // 0 is no item, since list positions count from 1.
  gCurrentActor = gCurrentDial = 0;
}

// Puts the pane in its state with no document. It disables the lists, the buttons and the value
// boxes, empties the lists and blanks every value.
void ChannelsPane::ResetPane() {
  EnablePropertyControls(false);
  ClearActorAndDialLists();
  lstActors->setEnabled(false);
  lstDials->setEnabled(false);
  for (QWidget* w : std::initializer_list<QWidget*>{cmdApplyDial[0], cmdDeleteActors, cmdDelChannels,
                                                    cmdDeleteDials, cmdSelectAllActors, cmdSelectAllDials,
                                                    chkDisableThighLength, cmdZerAll, cmdCreateDial})
    w->setEnabled(false);
  txtDialProperties[0]->setEnabled(false);
  // The property boxes keep nothing of the actors and channels read before.
  for (QLineEdit* box :
       {txtActorProperties[0], txtActorProperties[1], txtDialProperties[0], txtDialProperties[1]})
    controls::setText(box, "");
  // -1 leaves each list with no entry shown, as when it was built.
  for (QComboBox* list : cmbActorProperties) controls::setListIndex(list, -1);
  controls::setListIndex(cmbDialProperties, -1);
  {
    // These boxes are unchecked inside an EventsOff scope, which ends at the closing brace before
    // the thigh-length box is cleared.
    controls::EventsOff off;
    for (QCheckBox* box : chkEnable) controls::setChecked(box, false);
    for (QCheckBox* box : chkEnableDial) controls::setChecked(box, false);
  }
  controls::setText(txtThighLength, "");
  txtThighLength->setEnabled(false);
}

void ChannelsPane::EnableChannelControls(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{lstActors, lstDials, cmdSelectAllActors,
                                                    cmdSelectAllDials, txtDialProperties[0], cmdApplyDial[0],
                                                    chkDisableThighLength, cmdZerAll, cmdCreateDial})
    w->setEnabled(on);
  EnablePropertyControls(on);
  txtThighLength->setEnabled(on && !chkDisableThighLength->isChecked());
  // Turning off also disables the two list Delete buttons. EnablePropertyControls has just
  // disabled the channel Delete button too, so that button is turned back on when any deletion box
  // is checked.
  if (!on) {
    cmdDeleteDials->setEnabled(false);
    cmdDeleteActors->setEnabled(false);
    if (AnyDelChannelChecked()) cmdDelChannels->setEnabled(true);
  }
}

// ---- After a read ---------------------------------------------------------------------

void ChannelsPane::ShowThighLengthRead(const ChannelReadResult& result) {
  {
    // The box is set inside an EventsOff scope; chkDisableThighLength_Click, bound to this box, is
    // what marks the document dirty.
    controls::EventsOff off;
    controls::setChecked(chkDisableThighLength, result.DisableThighLength);
  }
  txtThighLength->setEnabled(!result.DisableThighLength);
  // When thigh length is disabled, the box keeps whatever text it had; only its enabled state
  // changes.
  if (!result.DisableThighLength) {
    // The file's own thigh length is kept as read (1.25 stays 1.25): the
    // box's 0-to-1 rule is for what the user types.
    showingRead_ = true;
    controls::setText(txtThighLength, FromPoserText(OneLineText(result.ThighLengthText)));
    showingRead_ = false;
  }
}

// Lists gActorList in one setItems call and returns true only when at least one row was added. The
// dial list is emptied and the current actor and dial are reset first, even when listing fails.
bool ChannelsPane::ListActors() {
  controls::clear(lstDials);
  gCurrentActor = gCurrentDial = 0;
  try {
    // Room for the rows is made before the items are built; a bad_alloc from anything in this
    // block lands in the catch below.
    controls::ensureRoomForRows(gActorList.size());
    std::vector<std::pair<QString, QString>> items;
    items.reserve(gActorList.size());
    // Each entry's text and kind are converted from Poser text for display.
    for (const ActorListItem& actor : gActorList)
      items.emplace_back(FromPoserText(actor.Text()), FromPoserText(actor.Kind()));
    controls::setItems(lstActors, items);
  } catch (const std::bad_alloc&) {
    // No actor is listed, so none is chosen or changed.
    controls::clear(lstActors);
    // After the owner window's out-of-memory report, the function returns false, as it does for an
    // empty list.
    owner_.TellOutOfMemory();
    return false;
  }
  return lstActors->topLevelItemCount() > 0;
}

// Enables the lists and the controls that a read makes usable; the lists' Delete buttons are left
// as they were.
void ChannelsPane::EnableAfterRead() {
  lstActors->setEnabled(true);
  lstDials->setEnabled(true);
  // Row 0 is selected and at once deselected, so no row is left selected.
  controls::setSelected(lstActors, 0, true);
  controls::setSelected(lstActors, 0, false);
  cmdDelChannels->setEnabled(true);
  for (QWidget* w :
       std::initializer_list<QWidget*>{txtDialProperties[0], chkDisableThighLength, cmdZerAll, cmdCreateDial,
                                       cmdApplyDial[0], cmdSelectAllActors, cmdSelectAllDials})
    w->setEnabled(true);
  EnablePropertyControls(true);
}

// ---- Handlers ---------------------------------------------------------------------------

void ChannelsPane::chkDisableThighLength_Click() {
  // Any toggle marks the document changed; the value box is usable only while thigh length is not
  // disabled.
  gState.Dirty = true;
  txtThighLength->setEnabled(!chkDisableThighLength->isChecked());
}

// Normalizes what the user types and then limits it to 0 through 1. A comma becomes a point ("0,5"
// gives "0.5"), and a leading point gets a 0 (".5" gives "0.5"). Text left empty, starting with no
// digit or lying outside 0 to 1 becomes "0".
void ChannelsPane::txtThighLength_Change() {
  if (showingRead_) return;
  std::string text = ToPoserText(txtThighLength->text());
  if (text.find(',') != std::string::npos) {
    controls::setText(txtThighLength, FromPoserText(Replace(text, ",", ".")));
    // The text is read back from the box after each rewrite, so the next check sees exactly what
    // the box now holds.
    text = ToPoserText(txtThighLength->text());
  }
  if (StartsWith(text, ".")) {
    controls::setText(txtThighLength, FromPoserText("0" + text));
    text = ToPoserText(txtThighLength->text());
  }
  const double value = LeadingNumber(text);
  // Worked: "-0.3" fails the digit test and leaves "0". "1.25" passes it but exceeds 1 when
  // LeadingNumber returns 1.25, so it also leaves "0". The empty test comes first, so text[0] is
  // never read on empty text.
  if (text.empty() || text[0] < '0' || text[0] > '9' || value < 0 || value > 1)
    controls::setText(txtThighLength, "0");
  // The document counts as changed after every edit, even one that was reset to "0".
  gState.Dirty = true;
}

}  // namespace vandrel

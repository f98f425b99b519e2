// The actor and dial lists of the channels pane and the property rows that
// show and change the current actor and dial: item clicks, Select All, the
// "saved with the pose" switches and the Apply buttons.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <new>

#include "common/numbers.h"
#include "mainwindow/channels_pane.h"
#include "mainwindow/frm_main.h"
#include "model/channel_edits.h"
#include "model/model.h"
#include "platform/qt/controls.h"
#include "platform/qt/qt_ui.h"

namespace vandrel {

namespace {

// Goes through DialValueText's std::string to get the text that the dial value box shows.
QString ValueText(double value) { return QString::fromStdString(DialValueText(value)); }

}  // namespace

// ---- Helpers -------------------------------------------------------------------------

bool ChannelsPane::CurrentActorIndex(std::size_t& k) const {
  // gCurrentActor counts from 1. It is accepted only when it names both a row of lstActors and a
  // record in gActors. For example, 3 with two listed rows gives false and leaves k untouched.
  if (gCurrentActor < 1 || gCurrentActor > lstActors->topLevelItemCount() ||
      gCurrentActor > static_cast<int>(gActors.size()))
    return false;
  // Converts the 1-based row to a gActors index: actor 3 becomes k = 2.
  k = static_cast<std::size_t>(gCurrentActor - 1);
  return true;
}

std::vector<bool> ChannelsPane::SelectedActors() const {
  std::vector<bool> rows = controls::selectedRows(lstActors);
  // The resize with min can only shorten the vector, never lengthen it. Each kept position is then
  // a valid gActors index, and callers still check k < size for the shorter case.
  rows.resize(std::min(rows.size(), gActors.size()));
  return rows;
}

std::vector<bool> ChannelsPane::SelectedDials() const {
  std::size_t k = 0;
  // An empty result makes every caller's loop over the dials run zero times.
  if (!CurrentActorIndex(k) || HasNoChannels(k)) return {};
  std::vector<bool> rows = controls::selectedRows(lstDials);
  // Trimmed to the current actor's Dials, so each kept position indexes a record.
  rows.resize(std::min(rows.size(), gActors[k].Dials.size()));
  return rows;
}

void ChannelsPane::SelectOnly(QTreeWidget* view, int row) {
  // Every row starts unselected. A row outside the list, such as -1 when gCurrentActor is 0,
  // therefore clears the whole selection.
  std::vector<bool> rows(static_cast<std::size_t>(view->topLevelItemCount()), false);
  if (row >= 0 && row < view->topLevelItemCount()) rows[static_cast<std::size_t>(row)] = true;
  controls::selectRows(view, rows);
}

QWidget* ChannelsPane::ActorValueControl(int row) const {
  // The order follows the actor property rows: the name box, combos 0 to 3, the depth map box,
  // then combo 4. The row must be 0 to 6, since nothing checks it.
  QWidget* value[7] = {txtActorProperties[0], cmbActorProperties[0], cmbActorProperties[1],
                       cmbActorProperties[2], cmbActorProperties[3], txtActorProperties[1],
                       cmbActorProperties[4]};
  return value[row];
}

QWidget* ChannelsPane::DialValueControl(int row) const {
  // The dial rows are the value box, the name box and the hidden combo; the row must be 0 to 2.
  QWidget* value[3] = {txtDialProperties[0], txtDialProperties[1], cmbDialProperties};
  return value[row];
}

// ---- The lists ---------------------------------------------------------------------------

void ChannelsPane::FillDialList() {
  // A bad_alloc from reserve or from building the item texts lands in the handler below.
  try {
    std::vector<std::pair<QString, QString>> items;
    std::size_t k = 0;
    if (CurrentActorIndex(k)) {
      controls::ensureRoomForRows(gActors[k].Dials.size());
      items.reserve(gActors[k].Dials.size());
      // A dial with an empty name gets no row.
      for (const DialRec& dial : gActors[k].Dials)
        if (!dial.Name.empty())
          items.emplace_back(FromPoserText(dial.Name.str()), FromPoserText(dial.ChannelType));
    }
    // With no current actor, items stays empty and the list is cleared.
    controls::setItems(lstDials, items);
  } catch (const std::bad_alloc&) {
    // No dial is listed, so none is chosen or changed.
    controls::clear(lstDials);
    // Zero means no current dial.
    gCurrentDial = 0;
    owner_.TellOutOfMemory();
    return;
  }
  // The dial rows may go on showing the earlier dial, but never one outside the list.
  if (gCurrentDial > lstDials->topLevelItemCount()) gCurrentDial = 0;
}

// item is the 1-based row. Anything outside both the list and gActors is ignored.
void ChannelsPane::lstActors_ItemClick(int item) {
  if (item < 1 || item > lstActors->topLevelItemCount() || item > static_cast<int>(gActors.size())) return;
  gCurrentActor = item;
  const controls::EventsOff eventsOff;  // given back as they were when the click ends
  controls::setSelected(lstActors, item - 1, true);
  controls::setCurrentRow(lstActors, item - 1);
  cmdDeleteActors->setEnabled(true);
  // Delete Channels is only enabled here, never disabled.
  if (AnyDelChannelChecked()) cmdDelChannels->setEnabled(true);
  // gSelectingDials is raised while lstDials_ItemClick narrows the actor selection. The dial list
  // is then left as it is, so the dial in hand is not lost.
  if (!gSelectingDials) {
    FillDialList();
    ShowActorProperties();
    if (lstDials->topLevelItemCount() > 0) {
      cmdDeleteDials->setEnabled(false);
      // The flag tells lstDials_ItemClick that this selection of the first dial comes from the
      // actor click. It then keeps the actor selection and may enable Delete Dials.
      gSelectingActors = true;
      controls::setSelected(lstDials, 0, true);
      controls::setCurrentRow(lstDials, 0);
      gSelectingActors = false;
    }
  }
  // This shows the first dial's value, matching the first row selected above.
  const std::size_t k = static_cast<std::size_t>(item - 1);
  if (lstDials->topLevelItemCount() == 0 || HasNoChannels(k))
    cmdDeleteDials->setEnabled(false);
  else
    controls::setText(txtDialProperties[0], ValueText(gActors[k].Dials[0].Value));
}

void ChannelsPane::lstDials_ItemClick(int item) {
  std::size_t k = 0;
  if (!CurrentActorIndex(k) || HasNoChannels(k)) return;
  if (item < 1 || item > lstDials->topLevelItemCount() || item > static_cast<int>(gActors[k].Dials.size()))
    return;
  // gCurrentDial counts from 1, like gCurrentActor.
  gCurrentDial = item;
  const controls::EventsOff eventsOff;  // given back as they were when the click ends
  controls::setCurrentRow(lstDials, item - 1);
  controls::setText(txtDialProperties[0],
                    ValueText(gActors[k].Dials[static_cast<std::size_t>(item - 1)].Value));
  ShowDialProperties();
  const int n = controls::selectedCount(lstDials);
  // n counts the selected dials. Delete Dials is enabled when at least one is selected, or while
  // an actor click selects the first dial.
  cmdDeleteDials->setEnabled(n > 0 || gSelectingActors);
  if (!gSelectingActors && controls::selectedCount(lstActors) >= 2) {
    // Dial work is on one actor: the actor selection narrows to the current one.
    gSelectingDials = true;
    SelectOnly(lstActors, gCurrentActor - 1);
    gSelectingDials = false;
  }
  const std::vector<bool> rows = controls::selectedRows(lstDials);
  // item - 1 is within rows, since item was checked against the row count above.
  if (!rows[static_cast<std::size_t>(item - 1)] && n > 1) {
    // Deselected with Ctrl: the first selected dial becomes current.
    const int first = static_cast<int>(std::find(rows.begin(), rows.end(), true) - rows.begin());
    lstDials_ItemClick(first + 1);
  }
}

void ChannelsPane::cmdSelectAllActors_Click() {
  const int count = lstActors->topLevelItemCount();
  if (count == 0) return;
  // After everything is selected, the click on the last row makes the last actor current: with 5
  // rows, actor 5.
  controls::selectAll(lstActors);
  lstActors_ItemClick(count);
}

void ChannelsPane::cmdSelectAllDials_Click() {
  const int count = lstDials->topLevelItemCount();
  if (count == 0) return;
  // Dial work is on one actor, so the actor selection narrows to the current one first.
  SelectOnly(lstActors, gCurrentActor - 1);
  controls::selectAll(lstDials);
  // The last dial becomes current, with every dial still selected.
  lstDials_ItemClick(count);
}

// ---- Showing the properties ----------------------------------------------------------------

void ChannelsPane::ShowRowSwitch(QCheckBox* box, QLabel* caption, QWidget* value, QPushButton* apply,
                                 bool on) {
  // The checkbox state also enables or disables the row's caption, value control and Apply button.
  controls::setChecked(box, on);
  caption->setEnabled(on);
  value->setEnabled(on);
  apply->setEnabled(on);
}

void ChannelsPane::ShowActorProperties() {
  std::size_t k = 0;
  if (!CurrentActorIndex(k)) return;
  const ActorRec& a = gActors[k];
  const ActorProperties& p = a.Props();
  // An empty name, or a stored number of zero or less, leaves the control showing whatever it
  // showed before.
  if (!p.ExtName.empty()) controls::setText(txtActorProperties[0], FromPoserText(p.ExtName.str()));
  // These numbers are stored from 1. The list index is one less, so 1 selects the first entry.
  const int listed[5] = {p.OnOff, p.Hidden, p.Locked, p.DoShadow, p.LightOn};
  for (int i = 0; i < 5; ++i)
    if (listed[i] > 0) controls::setListIndex(cmbActorProperties[i], listed[i] - 1);
  // The depth map box shows the stored number less one: a stored 257 shows 256.
  if (p.DepthMapSize > 0) controls::setText(txtActorProperties[1], QString::number(p.DepthMapSize - 1));
  // All seven actor rows take their switch from the record's PropertyOn.
  for (int i = 0; i < 7; ++i)
    ShowRowSwitch(chkEnable[i], lblActorProperty[i], ActorValueControl(i), cmdApplyProperty[i],
                  a.PropertyOn[i]);
}

void ChannelsPane::ShowDialProperties() {
  std::size_t k = 0;
  if (!CurrentActorIndex(k) || gCurrentDial < 1 || gCurrentDial > static_cast<int>(gActors[k].Dials.size()))
    return;
  const DialRec& d = gActors[k].Dials[static_cast<std::size_t>(gCurrentDial - 1)];
  if (!d.ExtName.empty()) controls::setText(txtDialProperties[1], FromPoserText(d.ExtName.str()));
  // Hidden is stored from 1, like the actor list numbers.
  if (d.Hidden > 0) controls::setListIndex(cmbDialProperties, d.Hidden - 1);
  const bool on[3] = {d.ValueOn, d.ExtNameOn, d.HiddenOn};
  for (int i = 0; i < 3; ++i)
    ShowRowSwitch(chkEnableDial[i], lblDialProperty[i], DialValueControl(i), cmdApplyDial[i], on[i]);
}

// ---- Switches ---------------------------------------------------------------------------------

void ChannelsPane::chkEnable_Click(int index) {
  // While events are off, the code is setting the box itself, as ShowRowSwitch does. Only a user's
  // click reaches the records.
  if (!gState.EventsOn) return;
  const bool ticked = chkEnable[index]->isChecked();
  ActorValueControl(index)->setEnabled(ticked);
  lblActorProperty[index]->setEnabled(ticked);
  // Trimmed to gActors, so positions past the list's rows are never switched.
  const std::vector<bool> selected = SelectedActors();
  std::vector<bool> marked(gActors.size(), false);
  bool anyMarked = false;
  for (std::size_t k = 0; k < gActors.size(); ++k) {
    // A blank placeholder record is never switched or marked.
    if (gActors[k].Name.empty()) continue;
    // The row's switch changes only on the selected actors.
    if (k < selected.size() && selected[k]) gActors[k].PropertyOn[static_cast<std::size_t>(index)] = ticked;
    // The chained assignment marks the actor and records that at least one is marked. It applies
    // to any actor left with no channels and nothing to write after unticking.
    if (!ticked && HasNoChannels(k) && ActorIsEmpty(k)) anyMarked = marked[k] = true;
  }
  cmdApplyProperty[index]->setEnabled(ticked);
  gState.Dirty = true;
  if (anyMarked) {
    // An actor with nothing left to write goes, selected or not.
    controls::selectRows(lstActors, marked);
    // The marked rows replace the user's actor selection before the delete runs.
    cmdDeleteActors_Click();
  }
}

void ChannelsPane::chkEnableDial_Click(int index) {
  if (!gState.EventsOn) return;
  const bool ticked = chkEnableDial[index]->isChecked();
  DialValueControl(index)->setEnabled(ticked);
  lblDialProperty[index]->setEnabled(ticked);
  // The row's controls follow the tick even when no actor is current and the records stay
  // unchanged.
  cmdApplyDial[index]->setEnabled(ticked);
  std::size_t k = 0;
  if (!CurrentActorIndex(k) || HasNoChannels(k)) return;
  const std::vector<bool> selected = SelectedDials();
  DialList& dials = gActors[k].Dials;
  std::vector<bool> marked(dials.size(), false);
  bool anyMarked = false;
  for (std::size_t j = 0; j < dials.size(); ++j) {
    if (j < selected.size() && selected[j]) {
      // Row 0 is the value, row 1 the name and any other row the hidden switch.
      if (index == 0)
        dials[j].ValueOn = ticked;
      else if (index == 1)
        dials[j].ExtNameOn = ticked;
      else
        dials[j].HiddenOn = ticked;
    }
    // Every dial is tested, selected or not. An empty one is marked for the delete below, which
    // runs on a selection of just the marked rows.
    if (!ticked && DialIsEmpty(k, j)) anyMarked = marked[j] = true;
  }
  gState.Dirty = true;
  if (anyMarked) {
    controls::selectRows(lstDials, marked);
    cmdDeleteDials_Click();
  }
}

// ---- Apply ---------------------------------------------------------------------------------------

namespace {

// The number each property row but the name's sets, by ActorSwitch.
int ActorProperties::*const kPropertyNumbers[kActorSwitchCount] = {nullptr,
                                                                   &ActorProperties::OnOff,
                                                                   &ActorProperties::Hidden,
                                                                   &ActorProperties::Locked,
                                                                   &ActorProperties::DoShadow,
                                                                   &ActorProperties::DepthMapSize,
                                                                   &ActorProperties::LightOn};

// Refuses a display name that would not read back from the saved pose, with a
// message; true when the name can be written.
bool NameCanBeSaved(const std::string& name, const char* whose) {
  // When the name can be saved, no message is shown.
  if (IsSavableDisplayName(name)) return true;
  // whose starts the sentence, giving for example "An actor name cannot contain ...".
  Ui().MessageBox(std::string(whose) +
                      " name cannot contain \"{\", \"}\" or a line break, or end in the word \"channels\"",
                  "", MsgButtons::OK, MsgIcon::Exclamation);
  return false;
}

}  // namespace

void ChannelsPane::cmdApplyProperty_Click(int index) {
  const std::vector<bool> selected = SelectedActors();
  int stored = 0;
  // Row 5 is the depth map size. It is parsed and checked before anything changes.
  if (index == 5) {
    const std::optional<int> size = StoredDepthMapSize(ToPoserText(txtActorProperties[1]->text()));
    if (!size) {
      // Too large for the file's 16-bit field: nothing changes, the box shows the current value.
      std::size_t k = 0;
      const bool present = CurrentActorIndex(k) && gActors[k].Props().DepthMapSize > 0;
      // The box is reset to the stored size less one, or left blank when the current actor has
      // none.
      controls::setText(txtActorProperties[1],
                        present ? QString::number(gActors[k].Props().DepthMapSize - 1) : QString());
      return;
    }
    stored = *size;
  } else if (index != 0) {
    // Rows 1 to 4 use combos 0 to 3 and row 6 uses combo 4. The list index is stored plus one, so
    // the second entry stores 2, matching ShowActorProperties' minus one.
    const int combo = index == 6 ? 4 : index - 1;
    stored = cmbActorProperties[combo]->currentIndex() + 1;
  }
  const std::string extName = ToPoserText(txtActorProperties[0]->text());
  // A refused name returns before any record changes.
  if (index == 0 && !NameCanBeSaved(extName, "An actor")) return;
  for (std::size_t k = 0; k < selected.size(); ++k) {
    if (!selected[k]) continue;
    // Writes go through EditProps, while the display reads through Props.
    ActorProperties& p = gActors[k].EditProps();
    // The name row writes the text. Every other row writes stored through kPropertyNumbers, so row
    // 2 sets Hidden.
    if (index == kExtNameSwitch)
      p.ExtName = extName;
    else
      p.*kPropertyNumbers[index] = stored;
  }
  // Dirty is set even when no actor is selected.
  gState.Dirty = true;
}

void ChannelsPane::cmdApplyDial_Click(int index) {
  double value = 0;
  if (index == 0) {
    // A refused value returns before the current actor is even looked up.
    const std::optional<double> accepted = AcceptedDialValue(ToPoserText(txtDialProperties[0]->text()));
    if (!accepted) {
      Ui().MessageBox("Use a value between -10000 and 10000", "", MsgButtons::OK, MsgIcon::Exclamation);
      return;
    }
    value = *accepted;
  }
  std::size_t k = 0;
  // The value message can therefore appear with no actor current, yet nothing changes here.
  if (!CurrentActorIndex(k) || HasNoChannels(k)) return;
  const std::vector<bool> selected = SelectedDials();
  const std::string extName = ToPoserText(txtDialProperties[1]->text());
  if (index == 1 && !NameCanBeSaved(extName, "A dial")) return;
  // Stored from 1, like ShowDialProperties reads it.
  const int hidden = cmbDialProperties->currentIndex() + 1;
  for (std::size_t j = 0; j < selected.size(); ++j) {
    if (!selected[j]) continue;
    // selected was trimmed to Dials, so j indexes a record.
    DialRec& d = gActors[k].Dials[j];
    if (index == 0)
      d.Value = value;
    else if (index == 1)
      d.ExtName = extName;
    else
      d.Hidden = hidden;
  }
  gState.Dirty = true;
}

}  // namespace vandrel

// Channel-mode panels and speaker drive: layout, indicators, store and send.

#include "engine/engine_channel_mode.h"

#include <string>
#include <vector>

#include "common/app.h"
#include "common/tables.h"
#include "controls/editor_controls.h"
#include "engine/editor_lock.h"
#include "link/commands.h"
#include "link/rxtx.h"

namespace {

const char* const kPairNames[] = {"Ch1-2", "Ch3-4"};

int Colour(bool on) { return on ? editor_colors::kOn : editor_colors::kOff; }

// A lamp index the array does not hold is skipped.
void Lamp(ui::ControlArray<ui::Shape>& lamps, int k, bool on) {
  if (ui::Shape* s = lamps.Find(k)) s->SetFillColor(Colour(on));
}

}  // namespace

// An entry's position is the value kept in the 2-bit field, so reordering a list would change what
// stored bytes select. For model code 3, position 1 means 70 V on a Normal pair and 100 V on a
// bridged one.
std::vector<const char*> SpeakerDriveEntries(int model, bool bridged) {
  switch (model) {
    case 0:
    case 2:
      return {"Standard", "70 V"};
    case 1:
      return {"Standard", "70 V", "100 V"};
    case 3:
      return {"Standard", bridged ? "100 V" : "70 V"};
    case 4:
      if (SpeakerDriveStandardOnly(model, bridged)) return {"Standard"};
      return {"Standard", "70 V", "100 V"};
    default:
      return {};
  }
}

std::uint8_t SpeakerDriveIntoModelLists(std::uint8_t stored, int model, std::uint8_t bridgeCh12,
                                        std::uint8_t bridgeCh34) {
  if (model < 0 || model > 4) return SpeakerDriveIntoSomeList(stored);
  int byte = 0;
  for (int k = 0; k < 4; ++k) {
    const bool bridged = (k < 2 ? bridgeCh12 : bridgeCh34) != 0;
    const int field = SpeakerDriveField(stored, k);
    const bool kept = SpeakerDriveStandardOnly(model, bridged);
    // A pair that offers "Standard" alone is measured against its bridged list, because its
    // one-entry list would turn each stored field into 0. Example: byte 6 holds field 2 for output
    // 1 and field 1 for output 2. Model code 3 has two positions, so the 2 becomes 0 and the
    // result is 4; model code 4 keeps 6 in either mode.
    const int positions = static_cast<int>(SpeakerDriveEntries(model, kept || bridged).size());
    byte |= (field < positions ? field : 0) << (2 * k);
  }
  return static_cast<std::uint8_t>(byte);
}

// Reads the bridge byte stored in the header, not the mode handed to SetupChannelModePanel. The
// lamps go by this and the lists by the mode, so the header has to hold the new mode before the
// panel is laid out.
bool ModChannelMode::PairBridged(int pair) const {
  const DeviceHeader& hdr = app_.devices.DeviceHeaders[static_cast<std::size_t>(app_.shell.CurrentDevice)];
  return (pair == 0 ? hdr.BridgeCh12 : hdr.BridgeCh34) != 0;
}

// Clears the boxes that hold the pair's link: the stereo box (2 or 3) if its flag is set,
// otherwise both output boxes (4 and 5, or 6 and 7). It uses the editor pointer unchecked and
// relies on the caller's test.
void ModChannelMode::Unlink(int pair) {
  EditorControls* ed = app_.views.Editor;
  const auto dev = static_cast<std::size_t>(app_.shell.CurrentDevice);
  const int stereoPair = 2 + pair;
  if (app_.links.StereoFlags[dev][static_cast<std::size_t>(stereoPair)] == 1) {
    ed->CheckLinkStereo[stereoPair].SetValue(0);
  } else {
    ed->CheckLinkOut[4 + 2 * pair].SetValue(0);
    ed->CheckLinkOut[5 + 2 * pair].SetValue(0);
  }
}

void ModChannelMode::SetupChannelModePanel(int pair, int mode) {
  EditorControls* ed = app_.views.Editor;
  if (ed == nullptr || pair < 0 || pair > 1) return;
  const int p = pair;
  const auto dev = static_cast<std::size_t>(app_.shell.CurrentDevice);
  const int model = app_.devices.DeviceSettings[dev].ModelCode;
  const bool bridging = model == 3 || model == 4;
  const bool bridged = ModelPairBridged(model, mode);
  // Pair 0 gives channel 5 and pair 1 gives channel 7.
  const int second = 2 * p + 5;  // channel of the pair's second output

  // 1. The mode button.
  ed->LabelBtnChMode[p].SetVisible(bridging);
  ed->ImageBtnChMode[p].SetVisible(bridging);
  if (bridging) {
    // Both frames are named whichever pair is being laid out.
    for (int q = 0; q < 2; ++q) ed->FrameChMode[q].SetCaption(kPairNames[q]);
    // A byte other than 0 and 1 is laid out, and named, as Bridge.
    ed->LabelBtnChMode[p].SetCaption(std::string(BridgeModeNames[bridged ? 1 : 0]));
  } else {
    ed->FrameChMode[p].SetCaption("");
  }
  // 2. The pair's output link boxes.
  ed->CheckLinkOut[second].SetVisible(true);
  ed->LblLinkOut[second].SetVisible(true);
  ed->CheckLinkStereo[p + 2].SetVisible(true);
  ed->LblLinkStereo[p + 2].SetVisible(true);
  // 3.
  if (app_.admin.BridgePairIsCh34 == kTrue) Unlink(p);
  // 4. Lock frames and the second output's tab.
  ed->FrameOutputLock[p].SetVisible(bridged);
  ed->Line1[p].SetVisible(bridged);
  ed->FrameOutputLevelLock[p].SetVisible(bridged);
  ed->FrameOutputLevelLock[p + 2].SetVisible(bridged);
  // The frames hide the second output's controls only while they lie in front of them.
  if (bridged) {
    ed->FrameOutputLock[p].ZOrder(0);
    ed->FrameOutputLevelLock[p].ZOrder(0);
    ed->FrameOutputLevelLock[p + 2].ZOrder(0);
  }
  ed->ImgNameTab[second].SetVisible(!bridged);
  ed->LblImgNameTab[second].SetVisible(!bridged);
  // The other models' lists are not filled here; only model codes 3 and 4 have lists that change
  // with the mode.
  if (!bridging) return;

  // 5. The pair's speaker-drive lists and indicators.
  const int stored = app_.devices.DeviceHeaders[dev].SpeakerDrive;
  for (int k = 2 * p; k <= 2 * p + 1; ++k) {
    ui::ComboBox& list = ed->ComboVoltage[k];
    list.Clear();
    for (const char* entry : SpeakerDriveEntries(model, bridged)) list.AddItem(entry);
    // A stored field that the list does not offer leaves the list without a selection.
    const int position = SpeakerDriveStandardOnly(model, bridged) ? 0 : SpeakerDriveField(stored, k);
    // The flag is up just for the selection, which shows a stored value and must not be taken for
    // an edit and sent.
    app_.editor.RefreshInProgress = kTrue;
    list.SetListIndex(position);
    app_.editor.RefreshInProgress = kFalse;
    // The lamps are read from the list's selection, so they are coloured only after it has been
    // set.
    if (model == 3) {
      ShowSpeakerDriveModel3(k);
    } else {
      ShowSpeakerDriveModel4(k);
    }
  }
  // 6.
  if (model == 3) ed->Label8[22 - p].SetCaption(bridged ? "100V" : "70V");
}

void ModChannelMode::ShowSpeakerDriveModel3(int index) {
  EditorControls* ed = app_.views.Editor;
  if (ed == nullptr || index < 0 || index > 3) return;
  const int p = index / 2;
  if (!PairBridged(p)) {
    Lamp(ed->ShapeSpeakerDrive4_2, index, ed->ComboVoltage[index].ListIndex() != 0);
    return;
  }
  // Either index of a bridged pair leads to the first output's list: index 3 reads list 2 and
  // colours lamps 2 and 3 alike.
  const bool on = ed->ComboVoltage[2 * p].ListIndex() != 0;
  Lamp(ed->ShapeSpeakerDrive4_2, 2 * p, on);
  Lamp(ed->ShapeSpeakerDrive4_2, 2 * p + 1, on);
}

void ModChannelMode::ShowSpeakerDriveModel4(int index) {
  EditorControls* ed = app_.views.Editor;
  if (ed == nullptr || index < 0 || index > 3) return;
  const int p = index / 2;
  // Both lamps start dark and stay so for a Normal pair, which offers "Standard" alone.
  bool lit70 = false;
  bool lit100 = false;
  if (PairBridged(p)) {
    const int position = ed->ComboVoltage[2 * p].ListIndex();
    if (position != 0 && position != 1 && position != 2) return;  // no entry chosen: lamps unchanged
    lit70 = position == 1;
    lit100 = position == 2;
  }
  for (int k = 2 * p; k <= 2 * p + 1; ++k) {
    Lamp(ed->ShapeSpeakerDrive4_2_100, k, lit100);
    Lamp(ed->ShapeSpeakerDrive4_2_70, k, lit70);
  }
}

// Rebuilds the whole byte from the four lists, stores it, recolours the lamps of the edited output
// or pair and sends the byte.
void ModChannelMode::SendSpeakerDrive(int index) {
  if (!ModEditorLock(app_).EditAllowed()) return;
  EditorControls* ed = app_.views.Editor;
  if (ed == nullptr || index < 0 || index > 3) return;
  const auto dev = static_cast<std::size_t>(app_.shell.CurrentDevice);
  DeviceHeader& hdr = app_.devices.DeviceHeaders[dev];
  const int model = app_.devices.DeviceSettings[dev].ModelCode;
  int byte = 0;
  for (int j = 0; j < 4; ++j) {
    // The stored field is the starting value, and a list replaces it only with a valid selection.
    // Positions 1, 0, 2 and none, with a stored 1 for the last output, pack to 1 + 0 + 32 + 64 =
    // 97.
    int field = SpeakerDriveField(hdr.SpeakerDrive, j);
    const int position = ed->ComboVoltage[j].ListIndex();
    // A Normal pair of model code 4 shows "Standard" whatever it has stored; taking that position
    // would wipe the choice kept for its bridged mode.
    const bool kept = SpeakerDriveStandardOnly(model, PairBridged(j / 2));
    if (!kept && position >= 0 && position < kSpeakerDriveField) field = position;
    byte |= field << (2 * j);
  }
  hdr.SpeakerDrive = static_cast<std::uint8_t>(byte);

  const int position = ed->ComboVoltage[index].ListIndex();
  // Each model has its own lamp arrays; a model code outside 0..4 colours none, but the byte is
  // still sent.
  switch (model) {
    case 0:
    case 2:
      Lamp(ed->ShapeSpeakerDrive, index, position != 0);
      break;
    case 1:
      Lamp(ed->ShapeSpeakerDrive70, index, position == 1);
      Lamp(ed->ShapeSpeakerDrive100, index, position != 0 && position != 1);
      break;
    case 3:
      ShowSpeakerDriveModel3(index);
      break;
    case 4:
      ShowSpeakerDriveModel4(index);
      break;
    default:
      break;
  }
  // One command carries the fields of all four outputs, so the unedited ones must be right in the
  // header as well.
  ModRxTx(app_).SendCommand(app_.shell.CurrentDevice, CmdSetSpeakerDrive, args::OneByte(hdr.SpeakerDrive));
}

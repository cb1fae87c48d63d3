/*
 * Offers a copy of one channel onto another of the same side of the current device. Loading stores
 * the channels on offer once and fills both lists from them in the same order, so a list index is
 * also an index into that store. Confirming turns the two indexes back into channel numbers and
 * passes them to the device copy, with the one device as source and destination. Either button
 * closes the dialog.
 */
#include "editor/frm_copy_out.h"

#include "common/app.h"
#include "common/edit_lock.h"
#include "common/tables.h"
#include "controls/editor_controls.h"
#include "editor/program_dialogs.h"
#include "engine/flag_scope.h"
#include "programs/device_copy.h"
#include "programs/program_store.h"
#include "ui/form_runner.h"

using namespace program_dialogs;

namespace {

// Serves as the channel count of a side and as the first output's number: inputs are 0..3, outputs
// 4..7.
constexpr int kSideChannels = 4;
constexpr int kOutputsTarget = 1;

}  // namespace

FrmCopyOut::FrmCopyOut(App& app) : ui::Form("FrmCopyOut", app.svc), app_(app) {
  SetBorderStyle(3);
  SetClientSize(4200, 2340);
  Frame1.Place(nullptr, 120, 60, 3960, 1560);
  for (int k = 0; k < 2; ++k) {
    Label1.Add(k, &Frame1, 180, 300 + 600 * k, 1800, 255);
    Combo1.Add(k, &Frame1, 2040, 255 + 600 * k, 1740, 315);
  }
  PlaceButtonPair(ImgBtnCursor, LblShowCursor, 1320, 1770, 0, "Confirm", "Cancel",
                  [this](int Index) { LblShowCursor_Click(Index); });
  SetCancelControl(&LblShowCursor[1]);   // Escape cancels
  SetDefaultControl(&LblShowCursor[0]);  // Enter confirms
}

// Without a valid current device the result is empty, and the range tests of the confirm then let
// no copy through.
std::vector<int> FrmCopyOut::Channels() const {
  const int dev = app_.shell.CurrentDevice;
  const int first = app_.shell.DialogTarget == kOutputsTarget ? kSideChannels : 0;
  std::vector<int> out;
  if (!ValidDevice(dev)) return out;
  const int model = app_.devices.DeviceSettings[static_cast<std::size_t>(dev)].ModelCode;
  const DeviceHeader& header = app_.devices.DeviceHeaders[static_cast<std::size_t>(dev)];
  for (int ch = first; ch < first + kSideChannels; ++ch)
    if (EditorShowsChannel(model, header.BridgeCh12, header.BridgeCh34, ch)) out.push_back(ch);
  return out;
}

void FrmCopyOut::Form_Load() {
  const bool outputs = app_.shell.DialogTarget == kOutputsTarget;
  EditorControls* editor = app_.views.Editor;
  offered_ = Channels();
  for (int k = 0; k < 2; ++k) {
    ui::ComboBox& list = Combo1[k];
    list.Clear();
    for (int ch : offered_) {
      // A missing editor or label still adds an item, with an empty text: leaving it out would
      // shift the later items against offered_.
      const ui::Label* name = editor != nullptr ? editor->Label300.Find(ch) : nullptr;
      list.AddItem(name != nullptr ? name->Caption() : std::string());
    }
  }
  Combo1[0].SetListIndex(0);
  Combo1[1].SetListIndex(1);
  Label1[0].SetCaption(outputs ? "Output Source" : "Input Source");
  Label1[1].SetCaption(outputs ? "Output Destination" : "Input Destination");
  SetCaption(outputs ? "Copy Output" : "Copy Input");
}

void FrmCopyOut::ImgBtnCursor_Click(int Index) { LblShowCursor_Click(Index); }

void FrmCopyOut::LblShowCursor_Click(int Index) {
  // The range tests keep a negative or too large index away from offered_. The lock check stands
  // last, so it runs only for a choice that could be copied. Picking the same entry twice copies
  // nothing and closes the dialog as Cancel does.
  const int count = static_cast<int>(offered_.size());
  const int from = Combo1[0].ListIndex(), to = Combo1[1].ListIndex();
  const int dev = app_.shell.CurrentDevice;
  // The device may have locked while the dialog stood open.
  if (Index == 0 && from >= 0 && to >= 0 && from < count && to < count && from != to && ValidDevice(dev) &&
      !RefuseIfLocked(app_, LockRule::EditorDevice)) {
    SetMousePointer(ui::vbArrowHourglass);
    // The copy shows the records in the editor itself, good or failed.
    DeviceCopy(app_).CopyChannel(dev, offered_[static_cast<std::size_t>(from)], dev,
                                 offered_[static_cast<std::size_t>(to)]);
    SetMousePointer(ui::vbDefault);
  }
  Unload();
}

void ShowCopyOutDialog(App& app) {
  // Declared before the dialog and so destroyed after it: the flag also covers the dialog's own
  // destruction.
  FlagScope busy(app.listFlags.EditorBusy, kTrue);
  FrmCopyOut dialog(app);
  app.svc.forms->ShowModal(dialog);
}

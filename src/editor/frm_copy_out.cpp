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
}

int FrmCopyOut::FirstChannel() const { return app_.shell.DialogTarget == kOutputsTarget ? kSideChannels : 0; }

int FrmCopyOut::ChannelCount() const {
  const int dev = app_.shell.CurrentDevice;
  const int model = ValidDevice(dev) ? app_.devices.DeviceSettings[static_cast<std::size_t>(dev)].ModelCode : 0;
  int count = 0;
  while (count < kSideChannels && ModelHasChannel(model, FirstChannel() + count)) ++count;
  return count;
}

void FrmCopyOut::Form_Load() {
  const bool outputs = app_.shell.DialogTarget == kOutputsTarget;
  EditorControls* editor = app_.views.Editor;
  for (int k = 0; k < 2; ++k) {
    ui::ComboBox& list = Combo1[k];
    list.Clear();
    for (int ch = FirstChannel(); ch < FirstChannel() + ChannelCount(); ++ch) {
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
  const int from = Combo1[0].ListIndex(), to = Combo1[1].ListIndex();
  const int dev = app_.shell.CurrentDevice;
  // The device may have locked while the dialog stood open.
  if (Index == 0 && from >= 0 && to >= 0 && from != to && ValidDevice(dev) &&
      !RefuseIfLocked(app_, LockRule::EditorDevice)) {
    SetMousePointer(ui::vbArrowHourglass);
    DeviceCopy(app_).CopyChannel(dev, FirstChannel() + from, dev, FirstChannel() + to);
    RefreshEditorFromRecords(app_, true);
    SetMousePointer(ui::vbDefault);
  }
  Unload();
}

void ShowCopyOutDialog(App& app) {
  FlagScope busy(app.listFlags.EditorBusy, kTrue);
  FrmCopyOut dialog(app);
  app.svc.forms->ShowModal(dialog);
}

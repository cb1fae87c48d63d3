#include "devices/frm_edit_name.h"

#include "common/app.h"
#include "common/edit_lock.h"
#include "devices/dialog_buttons.h"
#include "devices/frm_password.h"
#include "devices/mod_id_list.h"
#include "link/rxtx.h"
#include "ui/text.h"

namespace {

constexpr const char* kTitle = "Edit Device Name";

}  // namespace

FrmEditName::FrmEditName(App& app) : ui::Form("FrmEditName", app.svc), app_(app) {
  SetBorderStyle(3);
  SetCaption(kTitle);
  SetClientSize(3600, 1500);
  Label1.Place(nullptr, 240, 180, 700, 255);
  Label1.SetCaption("Name");
  TextName.Place(nullptr, 960, 150, 2400, 315);
  const char* captions[] = {"OK", "Cancel"};
  for (int i = 0; i < 2; ++i) {
    devices::PlaceDialogButton(LabelButton, LabelScan, i, nullptr, 480 + 1440 * i, 840, captions[i]);
  }
  LabelButton.Wire([this](ui::Image& b) { b.Click = [this](int Index) { LabelButton_Click(Index); }; });
  LabelScan.Wire([this](ui::Label& b) { b.Click = [this](int Index) { LabelButton_Click(Index); }; });
  SetCancelControl(&LabelScan[1]);   // Escape cancels
  SetDefaultControl(&LabelScan[0]);  // Enter in the name box presses OK
}

void FrmEditName::Form_Load() { TextName.SetText(ModIdList(app_).GetDeviceName(app_.shell.CurrentDevice)); }

void FrmEditName::LabelButton_Click(int Index) {
  if (Index == 0) {
    Rename();
  } else {
    Unload();
  }
}

void FrmEditName::Rename() {
  // The device may have locked while the dialog stood open (the auto-lock ticks inside it).
  if (RefuseIfLocked(app_, LockRule::EditorDevice)) {
    Unload();
    return;
  }
  std::string typed = TextName.Text();
  const std::string trimmed = ui::Trim(typed);
  if (trimmed.empty()) {
    app_.svc.messages->Show("Please input a name", kTitle, ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
    return;
  }
  if (trimmed.size() < 3) {
    app_.svc.messages->Show("Please input min. 3 characters", kTitle, ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
    return;
  }
  const std::int16_t dev = app_.shell.CurrentDevice;
  ModIdList rows(app_);
  rows.SetDeviceName(dev, typed);  // the text itself, leading blanks included, padded or cut to 16
  const auto& name = app_.devices.DeviceHeaders[static_cast<std::size_t>(dev)].DeviceName;
  std::copy(name.begin(), name.end(), app_.link.TxData.begin());
  if (ModRxTx(app_).SendCommand(dev, CmdWriteMemory,
                                args::Memory(kBankLive, kDeviceNameAddress, static_cast<std::uint8_t>(name.size()))) !=
      0) {
    return;
  }
  rows.RefreshDeviceName(dev);
  ShowNewNameInEditorCaption();
  Unload();
}

// The editor's caption holds the old display name: the first place it stands is replaced by the new one.
void FrmEditName::ShowNewNameInEditorCaption() {
  const std::size_t dev = static_cast<std::size_t>(app_.shell.CurrentDevice);
  const std::string old = ui::Trim(app_.list.DisplayNames[dev]);
  const std::string& fresh = app_.list.DeviceList[dev].DisplayName;
  if (old.empty()) {
    // Nothing to find in the caption (an empty text "occurs" at its very start, which would only prefix
    // the caption with the name); the list's name is still taken.
    app_.list.DisplayNames[dev] = fresh;
    return;
  }
  const std::string caption = app_.views.GetEditorCaption ? app_.views.GetEditorCaption() : std::string();
  const std::size_t at = caption.find(old);
  if (at == std::string::npos) return;
  app_.list.DisplayNames[dev] = fresh;
  if (app_.views.SetEditorCaption) {
    app_.views.SetEditorCaption(caption.substr(0, at) + fresh + caption.substr(at + old.size()));
  }
}

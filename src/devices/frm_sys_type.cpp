/*
 * Switches one channel pair between Normal and Bridge, sends the choice to the device and updates
 * the channel mode panel. Form_Load reads the stored mode, Option1_Click records a choice, and
 * LblBtn_Click confirms, stores and sends it. PairByte looks up the header byte afresh at each
 * use, so CurrentDevice and BridgePairToEdit must not change while the dialog is open.
 */
#include "devices/frm_sys_type.h"

#include "common/app.h"
#include "common/edit_lock.h"
#include "devices/dialog_buttons.h"
#include "devices/frm_password.h"
#include "engine/editor_lock.h"
#include "engine/engine_channel_mode.h"
#include "link/rxtx.h"

namespace {

constexpr int kGrey = 0xC0C0C0;    // RGB 192, 192, 192
constexpr int kOrange = 0x0080FF;  // RGB 255, 128, 0

}  // namespace

FrmSysType::FrmSysType(App& app) : ui::Form("FrmSysType", app.svc), app_(app) {
  SetBorderStyle(3);
  SetClientSize(3300, 1905);
  Frame1.Place(nullptr, 240, 120, 2820, 975);
  Option1.Add(0, &Frame1, 240, 300, 1100, 255).SetCaption("Normal");
  Option1.Add(1, &Frame1, 1440, 300, 1100, 255).SetCaption("Bridge");
  Option1.Add(2, &Frame1, 240, 600, 1100, 255).SetVisible(false);
  const char* captions[] = {"OK", "Cancel"};
  for (int i = 0; i < 2; ++i) devices::PlaceDialogButton(ImgBtn, LblBtn, i, nullptr, 240 + 1605 * i, 1320, captions[i]);
  Option1.Wire([this](ui::OptionButton& o) { o.Click = [this](int Index) { Option1_Click(Index); }; });
  LblBtn.Wire([this](ui::Label& b) { b.Click = [this](int Index) { LblBtn_Click(Index); }; });
  ImgBtn.Wire([this](ui::Image& b) { b.Click = [this](int Index) { LblBtn_Click(Index); }; });
  SetCancelControl(&LblBtn[1]);   // Escape cancels
  SetDefaultControl(&LblBtn[0]);  // Enter presses OK (while it is enabled)
}

// Returns a reference, so the same lookup serves reading and storing. Any BridgePairToEdit other
// than 1 selects Ch12.
std::uint8_t& FrmSysType::PairByte() {
  DeviceHeader& header = app_.devices.DeviceHeaders[static_cast<std::size_t>(app_.shell.CurrentDevice)];
  return app_.admin.BridgePairToEdit == 1 ? header.BridgeCh34 : header.BridgeCh12;
}

void FrmSysType::SetOkEnabled(bool enabled) {
  LblBtn[0].SetEnabled(enabled);
  ImgBtn[0].SetEnabled(enabled);
}

void FrmSysType::Form_Load() {
  SetCaption(app_.admin.BridgePairToEdit == 1 ? "Mode Ch34" : "Mode Ch12");
  const int current = PairByte();
  chosenMode_ = static_cast<std::int16_t>(current);
  // Orange marks the mode stored at opening; it does not follow the user's clicks.
  for (int i = 0; i < 2; ++i) Option1[i].SetForeColor(current == i ? kOrange : kGrey);
  for (int i = 0; i <= 2; ++i) Option1[i].SetValue(false);
  if (current <= 2) Option1[current].SetValue(true);  // its Click makes it the chosen mode
  SetOkEnabled(false);
}

void FrmSysType::Option1_Click(int Index) {
  chosenMode_ = static_cast<std::int16_t>(Index);
  // Choosing the stored mode again leaves nothing to send: with 0 stored, clicking 1 enables OK
  // and clicking 0 disables it.
  SetOkEnabled(Index != PairByte());
}

void FrmSysType::LblBtn_Click(int Index) {
  if (Index != 0) {
    Unload();
    return;
  }
  if (!LblBtn[0].Enabled()) return;
  const std::string question = std::string(chosenMode_ == 1 ? "Set Bridge mode." : "Remove Bridge mode.") +
                               "\nAre you sure you want to proceed?";
  if (app_.svc.messages->Show(question, "Change Mode", ui::MsgButtons::YesNo, ui::MsgIcon::None) !=
      ui::MsgResult::Yes) {
    return;
  }
  if (RefuseIfLocked(app_, LockRule::EditorDevice)) {  // locked while the question stood: the mode stays
    Unload();
    return;
  }
  PairByte() = static_cast<std::uint8_t>(chosenMode_);
  // The command carries both pairs, so the new mode has to be in the header first: Ch12 at 0 and
  // Ch34 just set to 1 are sent as 0, 1.
  const DeviceHeader& header = app_.devices.DeviceHeaders[static_cast<std::size_t>(app_.shell.CurrentDevice)];
  if (ModRxTx(app_).SendCommand(app_.shell.CurrentDevice, CmdSetBridgeMode,
                                args::BridgeMode(header.BridgeCh12, header.BridgeCh34)) != 0) {
    return;
  }
  const int pair = app_.admin.BridgePairToEdit;
  // The flag is raised just for the panel setup below and lowered again straight after.
  app_.admin.BridgePairIsCh34 = ToBool16(pair == 1);
  ModChannelMode(app_).SetupChannelModePanel(pair, chosenMode_);
  app_.admin.BridgePairIsCh34 = kFalse;
  Unload();
}

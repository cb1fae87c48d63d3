/*
 * Shows the address settings of the device in CurrentDevice and writes new ones to it. Form_Load
 * puts the current octets and the selected mode into app_.admin, and ShowIpSettings draws both
 * frames from there and from the device's header copy. A click on a mode changes only app_.admin
 * and redraws. Save is the one place that changes the header: it collects the boxes, asks, looks
 * at the lock again, copies the octets and then sends three commands in a row.
 */
#include "devices/frm_ip_setting.h"

#include "common/app.h"
#include "common/edit_lock.h"
#include "devices/dialog_buttons.h"
#include "devices/frm_id_list.h"
#include "devices/frm_password.h"
#include "link/rxtx.h"
#include "ui/format.h"

namespace {

constexpr int kGrey = 0xC0C0C0;    // RGB 192, 192, 192
// The bytes run blue, green, red from the high end: 0x0080FF is blue 0, green 128, red 255.
constexpr int kOrange = 0x0080FF;  // RGB 255, 128, 0
constexpr const char* kTitle = "IP settings";

// Octet ranges of the address and gateway boxes (octet 0, 1..2, 3); the mask takes 0..255 everywhere.
constexpr int kAddressLow[4] = {1, 0, 0, 1};
// A first octet up to 223 leaves out the multicast and reserved ranges from 224 on, and a last
// octet of 1..254 leaves out 0 and 255.
constexpr int kAddressHigh[4] = {223, 255, 255, 254};

// Copies a header field into the plain array that app_.admin and the command arguments take.
std::array<std::uint8_t, 4> Octets(const ByteField<4>& field) { return {field[0], field[1], field[2], field[3]}; }

}  // namespace

FrmIPSetting::FrmIPSetting(App& app) : ui::Form("FrmIPSetting", app.svc), app_(app) {
  SetBorderStyle(3);
  SetCaption("IP Settings (only USB mode)");
  SetClientSize(5400, 4200);
  FrameMode.Place(nullptr, 240, 120, 4920, 615);
  FrameMode.SetCaption("Mode");
  const char* modes[] = {"STATIC", "DHCP"};
  for (int i = 0; i < 2; ++i) {
    ui::Image& picture = ImgMode.Add(i, &FrameMode, 480 + 2040 * i, 240, 1215, 315);
    picture.SetPicture(list_pictures::kCommand);
    picture.SetStretch(true);
    // The label lies over the button picture with the same left edge and width, and both lead to
    // LblMode_Click, so it does not matter which of the two receives the click.
    ui::Label& mode = LblMode.Add(i, &FrameMode, 480 + 2040 * i, 270, 1215, 255);
    mode.SetCaption(modes[i]);
    mode.SetAlignment(ui::vbCenter);
    mode.SetBackStyle(0);
    mode.SetActsAsButton(true);
  }
  const char* frames[] = {"New IP settings", "Current IP settings"};
  const char* rows[] = {"IP address:", "Subnet Mask:", "Gateway:"};
  for (int f = 0; f < 2; ++f) {
    ui::Frame& frame = FrameIp.Add(f, nullptr, 240, 840 + 1380 * f, 4920, 1260);
    frame.SetCaption(frames[f]);
    auto& titles = f == 0 ? LabelRowNew : LabelRowCurrent;
    for (int r = 0; r < 3; ++r) titles.Add(r, &frame, 120, 270 + 330 * r, 1300, 255).SetCaption(rows[r]);
  }
  // Row by row, each left to right, as Tab goes through the boxes.
  ui::ControlArray<ui::TextBox>* boxRows[] = {&TextIPnew, &TextNetMasknew, &TextGatewaynew};
  ui::ControlArray<ui::Label>* labelRows[] = {&LabelIp, &LabelNetMask, &LabelGateway};
  for (int r = 0; r < 3; ++r) {
    for (int i = 0; i < 4; ++i) {
      // Columns are 840 apart and 700 wide. The last one ends at 1500 + 2520 + 700 = 4720, inside
      // the frame's 4920.
      const int left = 1500 + 840 * i;
      boxRows[r]->Add(i, &FrameIp[0], left, 240 + 330 * r, 700, 285);
      // A label starts 30 lower than the box of its row and is 30 less high, so both end level:
      // 240 + 285 and 270 + 255 are both 525 in the first row.
      labelRows[r]->Add(i, &FrameIp[1], left, 270 + 330 * r, 700, 255);
    }
  }
  const char* buttons[] = {"Save", "Cancel"};
  for (int i = 0; i < 2; ++i) devices::PlaceDialogButton(ImgBtn, LblBtn, i, nullptr, 960 + 2040 * i, 3660, buttons[i]);

  LblMode.Wire([this](ui::Label& l) { l.Click = [this](int Index) { LblMode_Click(Index); }; });
  ImgMode.Wire([this](ui::Image& l) { l.Click = [this](int Index) { LblMode_Click(Index); }; });
  TextIPnew.Wire([this](ui::TextBox& b) { b.Change = [this](int Index) { TextIPnew_Change(Index); }; });
  TextNetMasknew.Wire([this](ui::TextBox& b) { b.Change = [this](int Index) { TextNetMasknew_Change(Index); }; });
  TextGatewaynew.Wire([this](ui::TextBox& b) { b.Change = [this](int Index) { TextGatewaynew_Change(Index); }; });
  LblBtn.Wire([this](ui::Label& b) { b.Click = [this](int Index) { LblBtn_Click(Index); }; });
  ImgBtn.Wire([this](ui::Image& b) { b.Click = [this](int Index) { LblBtn_Click(Index); }; });
  SetCancelControl(&LblBtn[1]);   // Escape cancels
  SetDefaultControl(&LblBtn[0]);  // Enter saves
}

// The result stays a double so that a number far too large for an octet can still be compared with
// the limits; Save narrows it only after its range check.
std::optional<double> FrmIPSetting::BoxNumber(const std::string& text) {
  // An optional sign, digits and one decimal separator ("." or "," whatever the locale), no exponent.
  if (text.find_first_of("eE") != std::string::npos) return std::nullopt;
  const std::optional<double> value = ui::ParseNumber(text, ',');
  if (!value) return std::nullopt;
  // Halves go to the even neighbour: 12.5 gives 12 and 13.5 gives 14.
  return ui::RoundHalfEven(*value);
}

// Text that is within the limits stays as typed, so "12.5" remains in the box and is rounded only
// when Save reads it. With the limits of the first address octet, "0" becomes "1" and "300"
// becomes "223". The limits themselves are in range, so a second pass leaves them alone.
void FrmIPSetting::KeepInRange(ui::TextBox& box, int low, int high) {
  const std::optional<double> n = BoxNumber(box.Text());
  if (!n) {
    box.SetText("");
  } else if (*n < low) {
    box.SetText(std::to_string(low));
  } else if (*n > high) {
    box.SetText(std::to_string(high));
  }
}

// Index is the octet's position and picks its limits: box 0 takes 1..223, boxes 1 and 2 take
// 0..255, box 3 takes 1..254.
void FrmIPSetting::TextIPnew_Change(int Index) {
  KeepInRange(TextIPnew[Index], kAddressLow[Index], kAddressHigh[Index]);
}
void FrmIPSetting::TextNetMasknew_Change(int Index) { KeepInRange(TextNetMasknew[Index], 0, 255); }
void FrmIPSetting::TextGatewaynew_Change(int Index) {
  KeepInRange(TextGatewaynew[Index], kAddressLow[Index], kAddressHigh[Index]);
}

// The current octets and SelectedIpMode must be in app_.admin before ShowIpSettings runs, since it
// draws from them.
void FrmIPSetting::Form_Load() {
  const std::int16_t d = app_.shell.CurrentDevice;
  const DeviceHeader& header = app_.devices.DeviceHeaders[static_cast<std::size_t>(d)];
  const DeviceListEntry& entry = app_.list.DeviceList[static_cast<std::size_t>(d)];
  AdminState& s = app_.admin;
  const bool oldFirmware = app_.devices.OldFirmware[static_cast<std::size_t>(d)] == kTrue;
  // Old firmware is offered STATIC only. Picture and label are hidden together because each of
  // them can be clicked.
  ImgMode[1].SetVisible(!oldFirmware);
  LblMode[1].SetVisible(!oldFirmware);
  // The PC's copy is the only source for old firmware, and for a device that is off-line (the sender
  // then sends nothing and leaves no reply to read).
  if (oldFirmware || entry.Connected != kTrue || app_.link.SendSuspended == kTrue) {
    s.CurrentIpAddress = Octets(header.IpAddress);
    s.CurrentSubnetMask = Octets(header.SubnetMask);
    s.CurrentGateway = Octets(header.Gateway);
  } else if (ModRxTx(app_).SendCommand(d, CmdGetIpSettings, args::None()) == 0) {
    const auto& rx = app_.link.RxBuffer;
    // The reply carries the address in bytes 4..7, the mask in 8..11 and the gateway in 12..15;
    // for i = 2 the bytes read are 6, 10 and 14.
    for (int i = 0; i < 4; ++i) {
      s.CurrentIpAddress[static_cast<std::size_t>(i)] = rx[static_cast<std::size_t>(4 + i)];
      s.CurrentSubnetMask[static_cast<std::size_t>(i)] = rx[static_cast<std::size_t>(8 + i)];
      s.CurrentGateway[static_cast<std::size_t>(i)] = rx[static_cast<std::size_t>(12 + i)];
    }
  }
  // The mode comes from the header copy in both cases; only the octets are taken from the reply.
  s.SelectedIpMode = header.IpMode;
  ShowIpSettings();
  // Over any other link the dialog only shows the settings: Save is disabled, and Save() tests the
  // label's state again.
  const bool usb = entry.LinkKind == kLinkUsb;
  LblBtn[0].SetEnabled(usb);
  ImgBtn[0].SetEnabled(usb);
}

// Redraws everything, so text typed into the boxes is replaced. The lower frame shows the octets
// in app_.admin, while the boxes start from the header copy; the two can differ when the device
// itself was read.
void FrmIPSetting::ShowIpSettings() {
  const AdminState& s = app_.admin;
  const DeviceHeader& header = app_.devices.DeviceHeaders[static_cast<std::size_t>(app_.shell.CurrentDevice)];
  // Any mode other than 0 counts as DHCP.
  const bool dhcp = s.SelectedIpMode != 0;
  LblMode[dhcp ? 1 : 0].SetForeColor(kOrange);
  LblMode[dhcp ? 0 : 1].SetForeColor(kGrey);
  FrameIp[1].SetCaption("Current IP settings");
  for (int i = 0; i < 4; ++i) {
    const auto k = static_cast<std::size_t>(i);
    LabelIp[i].SetCaption(std::to_string(s.CurrentIpAddress[k]));
    LabelNetMask[i].SetCaption(std::to_string(s.CurrentSubnetMask[k]));
    LabelGateway[i].SetCaption(std::to_string(s.CurrentGateway[k]));
    ui::TextBox* boxes[] = {&TextIPnew[i], &TextNetMasknew[i], &TextGatewaynew[i]};
    const std::uint8_t stored[] = {header.IpAddress[k], header.SubnetMask[k], header.Gateway[k]};
    for (int b = 0; b < 3; ++b) {
      // With DHCP there is nothing to type, so the boxes are emptied and disabled.
      boxes[b]->SetEnabled(!dhcp);
      boxes[b]->SetText(dhcp ? std::string() : std::to_string(stored[b]));
    }
    // Puts the stored octets through the same limits as typed ones: a stored gateway of four zeros
    // appears as 1, 0, 0, 1. The emptied DHCP boxes are left out.
    if (!dhcp) {
      TextIPnew_Change(i);
      TextNetMasknew_Change(i);
      TextGatewaynew_Change(i);
    }
  }
}

void FrmIPSetting::LblMode_Click(int Index) {
  // A click on the mode already selected must not redraw, or the octets typed so far would be
  // lost.
  if (Index == app_.admin.SelectedIpMode) return;
  app_.admin.SelectedIpMode = static_cast<std::uint8_t>(Index);
  ShowIpSettings();
}

void FrmIPSetting::LblBtn_Click(int Index) {
  if (Index == 0) {
    Save();
  } else {
    Unload();
  }
}

void FrmIPSetting::Save() {
  if (!LblBtn[0].Enabled()) return;
  // The device may have locked while the dialog or its question stood open (the auto-lock ticks inside both).
  if (RefuseIfLocked(app_, LockRule::EditorDevice)) {
    Unload();
    return;
  }
  const std::int16_t d = app_.shell.CurrentDevice;
  DeviceHeader& header = app_.devices.DeviceHeaders[static_cast<std::size_t>(d)];
  const bool dhcp = app_.admin.SelectedIpMode != 0;
  // Rows are address, mask and gateway. The octets wait here until the question is answered, so an
  // incomplete box or a No leaves the header untouched.
  std::array<std::array<std::uint8_t, 4>, 3> typed{};
  if (!dhcp) {
    // Every box must hold a number; an emptied box would otherwise reach the device as some octet.
    for (int i = 0; i < 4; ++i) {
      ui::TextBox* boxes[] = {&TextIPnew[i], &TextNetMasknew[i], &TextGatewaynew[i]};
      for (int b = 0; b < 3; ++b) {
        const std::optional<double> n = BoxNumber(boxes[b]->Text());
        // The value is already rounded here, so this test makes the narrowing below exact: "255.4"
        // passes as 255, "255.6" is refused as 256.
        if (!n || *n < 0 || *n > 255) {
          app_.svc.messages->Show("Please fill in every box of the new IP settings.", kTitle, ui::MsgButtons::OK,
                                  ui::MsgIcon::Exclamation);
          return;
        }
        typed[static_cast<std::size_t>(b)][static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(*n);
      }
    }
  }
  // Any answer but Yes returns to the open dialog with the typed octets still in place.
  if (app_.svc.messages->Show("       Are you sure?", kTitle, ui::MsgButtons::YesNo, ui::MsgIcon::None) !=
      ui::MsgResult::Yes) {
    return;
  }
  if (RefuseIfLocked(app_, LockRule::EditorDevice)) {
    Unload();
    return;
  }
  if (!dhcp) {
    for (std::size_t i = 0; i < 4; ++i) {
      header.IpAddress[i] = typed[0][i];
      header.SubnetMask[i] = typed[1][i];
      header.Gateway[i] = typed[2][i];
    }
  }
  // With DHCP the header keeps its earlier octets, and the commands below send those along with
  // the new mode.
  header.IpMode = app_.admin.SelectedIpMode;
  ModRxTx rxtx(app_);
  // The mode travels with the address. A command that fails ends the sequence and leaves the
  // dialog open; another Save starts again from the address.
  if (rxtx.SendCommand(d, CmdSetIpAddress, args::IpAddress(Octets(header.IpAddress), header.IpMode)) != 0) return;
  if (rxtx.SendCommand(d, CmdSetSubnetMask, args::FourOctets(Octets(header.SubnetMask))) != 0) return;
  if (rxtx.SendCommand(d, CmdSetGateway, args::FourOctets(Octets(header.Gateway))) != 0) return;
  Unload();
}

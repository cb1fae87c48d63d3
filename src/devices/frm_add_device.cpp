/*
 * Lets the user choose USB or a typed address, and on OK turns the choice into a list entry with
 * default settings. OK runs in a fixed order: the lock is checked again, the address is built and
 * compared with those listed, and only then are the records at NewDeviceNumber written, the
 * defaults loaded and the row shown. A refused address leaves the dialog open with no record
 * changed, so the user can correct it.
 */
#include "devices/frm_add_device.h"

#include "common/app.h"
#include "common/edit_lock.h"
#include "common/tables.h"
#include "devices/dialog_buttons.h"
#include "devices/frm_id_list.h"
#include "devices/mod_id_list.h"
#include "ui/format.h"
#include "link/device_memory.h"

FrmAddDevice::FrmAddDevice(App& app) : ui::Form("FrmAddDevice", app.svc), app_(app) {
  SetCaption("Add Device");
  SetBorderStyle(3);
  SetClientSize(4215, 2400);
  Label1.Add(2, nullptr, 120, 120, 1500, 255).SetCaption("Connection Mode");
  Option2.Add(0, nullptr, 1740, 90, 900, 285).SetCaption("USB");
  Option2.Add(1, nullptr, 2760, 90, 1200, 285).SetCaption("TCP/IP");
  Label1.Add(0, nullptr, 120, 600, 1500, 255).SetCaption("Device Type");
  ComboTypeDev.Place(nullptr, 1740, 555, 2220, 315);
  Label1.Add(1, nullptr, 120, 1080, 1500, 255).SetCaption("Device IP");
  ui::Frame& boxes = Frame1.Add(0, nullptr, 1740, 1020, 2340, 375);
  boxes.SetBorderStyle(0);
  // Boxes are 465 wide at a pitch of 585, which leaves a gap of 120 for a dot of 90: box 0 ends at
  // 465, its dot spans 480 to 570 and box 1 starts at 585. The last box ends at 2220, within the
  // frame's 2340.
  for (int k = 0; k < 4; ++k) {
    TextSeveralIP.Add(k, &boxes, k * 585, 30, 465, 315).SetAlignment(ui::vbCenter);
    if (k < 3) LabelDot.Add(k, &boxes, k * 585 + 480, 60, 90, 255).SetCaption(".");
  }
  devices::PlaceDialogButton(ImageButton, LabelScan, LabelButton, 0, nullptr, 660, 1800, "OK");
  devices::PlaceDialogButton(ImageButton, LabelScan, LabelButton, 1, nullptr, 2340, 1800, "Cancel");
  Option2.Wire([this](ui::OptionButton& o) { o.Click = [this](int i) { Option2_Click(i); }; });
  LabelButton.Wire([this](ui::Label& l) { l.Click = [this](int i) { LabelButton_Click(i); }; });
  SetCancelControl(&LabelButton[1]);   // Escape cancels
  SetDefaultControl(&LabelButton[0]);  // Enter presses OK
}

void FrmAddDevice::Form_Load() {
  ComboTypeDev.Clear();
  ComboTypeDev.AddItem("Talvex");
  ComboTypeDev.SetListIndex(0);
  const char* octets[] = {"192", "168", "0", "100"};
  for (int k = 0; k < 4; ++k) TextSeveralIP[k].SetText(octets[k]);
  ConnectionMode = 1;
  // With TCP/IP already chosen the handler is called directly, so that the address row's
  // visibility and ConnectionMode are set in this case too.
  if (Option2[1].Value()) {
    Option2_Click(1);
  } else {
    Option2[1].SetValue(true);
  }
}

// The option's index is itself the ConnectionMode value, so the indexes given in the constructor
// must stay 0 for USB and 1 for TCP/IP.
void FrmAddDevice::Option2_Click(int Index) {
  const bool tcp = Index == 1;
  Label1[1].SetVisible(tcp);
  Frame1[0].SetVisible(tcp);
  ConnectionMode = static_cast<std::int16_t>(Index);
}

// Compares the text exactly. Without a list window the records are used instead, where an unlisted
// entry counts as an empty text and so cannot match "USB" or a dotted address.
bool FrmAddDevice::AddressListed(const std::string& address) const {
  const FrmIdList* list = app_.views.DeviceListWindow;
  for (int dev = 1; dev <= kMaxDevice; ++dev) {
    const std::string shown = list != nullptr ? list->LabelIp[dev].Caption()
                                              : (app_.list.DeviceList[dev].Listed == kTrue ? app_.list.DeviceList[dev].Address : "");
    if (shown == address) return true;
  }
  return false;
}

void FrmAddDevice::LabelButton_Click(int Index) {
  if (Index == 1) {
    Unload();
    return;
  }
  if (Index != 0) return;
  // The list may have locked while the dialog stood open (the auto-lock ticks inside it).
  if (RefuseIfLocked(app_, LockRule::List)) {
    Unload();
    return;
  }
  ui::MessageBoxService& messages = *app_.svc.messages;
  std::string address;
  if (ConnectionMode != 1) {
    // The fixed text takes the place of an address, so the duplicate check below admits one USB
    // device to the list.
    address = "USB";
    if (AddressListed(address)) {
      messages.Show("Device with USB already on the list!", "Add", ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
      return;
    }
  } else {
    const char separator = app_.svc.locale != nullptr ? app_.svc.locale->DecimalSeparator() : '.';
    for (int k = 0; k < 4; ++k) {
      // A number beyond 16 bits is refused like a text that is not a number.
      const std::optional<int> value = ui::ParseWholeNumber16(TextSeveralIP[k].Text(), separator);
      if (!value) {
        messages.Show("IP address not correct", "Add", ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
        return;
      }
      // Writing the parsed number back gives each box one plain spelling, which matters because
      // AddressListed compares texts, not numbers. Boxes ahead of a refused one keep their
      // rewritten text.
      TextSeveralIP[k].SetText(std::to_string(*value));
    }
    address = TextSeveralIP[0].Text() + "." + TextSeveralIP[1].Text() + "." + TextSeveralIP[2].Text() + "." +
              TextSeveralIP[3].Text();
    if (AddressListed(address)) {
      messages.Show("IP address already on the list!", "Add", ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
      return;
    }
  }

  const std::int16_t d = app_.listFlags.NewDeviceNumber;
  // The number indexes the device arrays below, so it is checked before the first record is
  // touched.
  if (d < 1 || d > kMaxDevice) return;
  DeviceListEntry& entry = app_.list.DeviceList[d];
  entry.Connected = kFalse;
  entry.EditorOpen = kFalse;
  entry.DeviceNumber = d;
  entry.Address = address;
  entry.LinkKind = ConnectionMode != 1 ? kLinkUsb : kLinkTcp;
  entry.Listed = kTrue;
  // A negative list index, meaning no selection, becomes model 0 rather than wrapping to 255 in
  // the unsigned byte.
  entry.ModelCode = static_cast<std::uint8_t>(std::max(0, ComboTypeDev.ListIndex()));
  entry.Standby = 1;
  app_.devices.DeviceSettings[d].ModelCode = entry.ModelCode;
  DeviceMemory(app_).LoadDefaultImage(d);
  // The model is read back after the default image has been loaded, so the display name follows
  // what the settings hold now, not what the combo box said.
  const int model = app_.devices.DeviceSettings[d].ModelCode;
  entry.DisplayName = std::string(ModelNameOf(model));
  app_.list.DisplayNames[d] = entry.DisplayName;
  ModIdList rows(app_);
  std::string name = app_.list.DisplayNames[d];
  rows.SetDeviceName(d, name);
  rows.ShowDeviceRow(d);
  Unload();
}

/*
 * Runs one device search: OK first tries the serial ports for a single USB device, then scans an
 * IP range, and what is found goes into DeviceListBuffer from entry 0 upward. The USB part
 * finishes inside the click, while the TCP part outlives it: the scan's answer arrives in
 * TCP1_ScanResponse, which identifies the addresses and closes the form. LastResult is the write
 * position shared by both parts. CloseAllowed keeps the form open from the scan's start until its
 * answer or the watchdog's tick. Form_Load must have run before a search, as it creates TCP1 and
 * resets the results.
 */
#include "devices/frm_search.h"

#include <algorithm>

#include "common/app.h"
#include "common/init_config.h"
#include "devices/dialog_buttons.h"
#include "devices/frm_connect.h"
#include "ui/format.h"
#include "devices/search_rules.h"
#include "link/commands.h"
#include "link/frames.h"
#include "link/rxtx.h"
#include "platform/serial_link.h"
#include "platform/tcp_link.h"

namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr int kGreyBox = 0xE0E0E0;
constexpr int kBoxWidth = 465;
constexpr int kBoxStep = 585;

}  // namespace

FrmSearch::FrmSearch(App& app) : ui::Form("FrmSearch", app.svc), app_(app) {
  SetCaption("Search Device(s)");
  SetBorderStyle(3);
  SetClientSize(5520, 3180);
  Check1.Add(0, nullptr, 240, 240, 1100, 285).SetCaption("USB");
  Check1.Add(1, nullptr, 240, 720, 1100, 285).SetCaption("TCP/IP");
  LabelHostTxt.Place(nullptr, 1560, 240, 1200, 255);
  LabelHostTxt.SetCaption("Host Address:");
  LabelHost.Add(1, nullptr, 2820, 240, 2400, 255);

  ui::Frame& range = FrameIp.Add(1, nullptr, 1440, 600, 3840, 1140);
  range.SetCaption("Search IP on the range:");
  range.SetVisible(false);
  LabelRange.Add(0, &range, 120, 345, 540, 255).SetCaption("From:");
  LabelRange.Add(1, &range, 120, 765, 540, 255).SetCaption("To:");
  for (int k = 0; k < 8; ++k) {
    const int row = k / 4;
    const int col = k % 4;
    ui::TextBox& box = TextSeveralIP.Add(k, &range, 720 + col * kBoxStep, 300 + row * 420, kBoxWidth, 315);
    box.SetAlignment(ui::vbCenter);
    if (k >= 4 && k <= 6) {
      // The end's first three octets follow the start's: shown greyed, passed by Tab.
      box.SetBackColor(kGreyBox);
      box.SetTabStop(false);
    }
    // Dots follow the first three boxes of a row. Subtracting the row closes the gap left by the
    // fourth box: k 0, 1, 2 give labels 2, 3, 4 and k 4, 5, 6 give 5, 6, 7.
    if (col < 3) LabelRange.Add(2 + k - row, &range, 720 + col * kBoxStep + kBoxWidth + 15, 345 + row * 420, 90, 255).SetCaption(".");
  }

  Label1.Place(nullptr, 240, 1920, 5040, 255);
  Label1.SetVisible(false);
  devices::PlaceDialogButton(ImageButton, LabelScan, LabelButton, 0, nullptr, 1260, 2520, "OK");
  devices::PlaceDialogButton(ImageButton, LabelScan, LabelButton, 1, nullptr, 3060, 2520, "Cancel");
  Timer1.SetEnabled(false);
  Timer1.SetInterval(kScanWatchdogMs);

  Check1.Wire([this](ui::CheckBox& c) { c.Click = [this](int i) { Check1_Click(i); }; });
  TextSeveralIP.Wire([this](ui::TextBox& t) { t.Change = [this](int i) { TextSeveralIP_Change(i); }; });
  LabelButton.Wire([this](ui::Label& l) { l.Click = [this](int i) { LabelButton_Click(i); }; });
  SetCancelControl(&LabelButton[1]);   // Escape cancels
  SetDefaultControl(&LabelButton[0]);  // Enter searches
  Timer1.Tick = [this](int) { Timer1_Timer(); };
}

FrmSearch::~FrmSearch() = default;

// MaxReplyWaitMs can shorten a reply wait but not lengthen it, and zero or less means no cap: with
// a cap of 50 a wait of 200 becomes 50, with 0 it stays 200.
int FrmSearch::Wait(int timeoutMs) const {
  const int cap = app_.link.MaxReplyWaitMs;
  return cap > 0 ? std::min(cap, timeoutMs) : timeoutMs;
}

void FrmSearch::Form_Load() {
  InitConfigRecord& config = app_.init.InitConfig;
  ReadInitConfig(app_.shell, config);
  // Results of an earlier search must not be merged again, so the slots are marked unused. The old
  // address text stays in them.
  for (int r = 0; r < kSearchResultSlots; ++r) {
    DeviceListEntry& result = app_.list.DeviceListBuffer[r];
    result.LinkKind = kLinkNone;
    result.ModelCode = 0;
    result.Listed = kFalse;
  }

  TCP1 = app_.views.CreateSearchTcpLink
             ? app_.views.CreateSearchTcpLink()
             : std::make_unique<TcpLinkComponent>(TcpLinkOptions{}, app_.svc.events, app_.svc.network);
  if (TCP1) TCP1->ScanResponse = [this](const std::vector<std::string>& answered) { TCP1_ScanResponse(answered); };
  if (!TCP1 || TCP1->Init(kDeviceCount) != 0) {
    app_.svc.messages->Show("Wrong TCP initialization!", "Wirelane", ui::MsgButtons::OK, ui::MsgIcon::Critical);
    // Form_QueryUnload cancels the Unload below unless this is true.
    CloseAllowed = true;
    Unload();
    return;
  }
  LocalAddresses = TCP1->GetLocalAddresses();
  // Loopback stands for "no network" here: with it the TCP/IP box starts unticked, and
  // Check1_Click refuses a later tick.
  HostAddress = LocalAddresses.empty() ? std::string(kLoopback) : LocalAddresses[0];
  LabelHost[1].SetCaption(HostAddress);

  // The saved range, each octet within its box's bounds and the start not above the end.
  std::array<int, 8> values{};
  for (int k = 0; k < 8; ++k) {
    values[k] = config.SearchRange[k];
    const devices::AddressBoxBounds bounds = devices::SearchBoxBounds(k);
    if (bounds.hasRule) values[k] = std::clamp(values[k], bounds.low, bounds.high);
  }
  // The start gives way to the end: a saved range of 200 to 50 opens as 50 to 50.
  if (values[3] > values[7]) values[3] = values[7];
  // The boxes still hold what the last opening left in them (a cancelled edit too), which the start and
  // end rules would compare the saved values with: they are emptied first, so each rule sees only saved
  // values and every box shows its own.
  for (int k = 0; k < 8; ++k) TextSeveralIP[k].SetText("");
  // Ascending order matters: writing boxes 0 to 2 also fills boxes 4 to 6 through the Change
  // handler, and the later passes then put the saved octets of 4 to 6 over those copies.
  for (int k = 0; k < 8; ++k) TextSeveralIP[k].SetText(std::to_string(values[k]));

  Label1.SetCaption("Searching Device, please wait.....");
  Label1.SetVisible(false);
  Timer1.SetEnabled(false);
  SetInputsEnabled(true);
  Check1[0].SetValue(1);
  Check1[1].SetValue(0);
  if (HostAddress != kLoopback) Check1[1].SetValue(1);
  LastResult = -1;
  CloseAllowed = true;
}

void FrmSearch::Form_QueryUnload(int& Cancel, int /*UnloadMode*/) {
  if (!CloseAllowed) Cancel = 1;
}

// Ticking TCP/IP shows the range frame when there is a network address; otherwise the user gets a
// message and the tick is taken back. The USB box needs no action of its own until OK.
void FrmSearch::Check1_Click(int Index) {
  if (Index != 1) return;
  ui::CheckBox& box = Check1[1];
  if (box.Value() != 1) {
    FrameIp[1].SetVisible(false);
    return;
  }
  if (HostAddress != kLoopback) {
    FrameIp[1].SetVisible(true);
    return;
  }
  app_.svc.messages->Show("WLAN or LAN not found", "TCP/IP", ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
  box.SetValue(0);
}

// Applies the rules in a fixed order: bounds of the box itself, copying of the first three octets,
// then start against end. The later rules therefore work on text that has already passed the
// bounds.
void FrmSearch::TextSeveralIP_Change(int Index) {
  const devices::AddressBoxBounds bounds = devices::SearchBoxBounds(Index);
  if (!bounds.hasRule) return;
  ui::TextBox& box = TextSeveralIP[Index];
  const std::string ruled = devices::ApplyBoxBounds(box.Text(), bounds.low, bounds.high);
  if (ruled != box.Text()) {
    box.SetText(ruled);  // raises Change again, which runs the follow-up with the new text
    // Writing the text put the caret at the start: the next key goes after the corrected value.
    box.SetSelStart(static_cast<int>(box.Text().size()));
    return;
  }
  if (Index <= 2) {
    // The scan stays within one prefix, so typing 192 in box 0 puts 192 in box 4 as well.
    TextSeveralIP[Index + 4].SetText(box.Text());
    return;
  }
  const std::optional<int> start = ui::ParseWholeNumber16(TextSeveralIP[3].Text());
  const std::optional<int> end = ui::ParseWholeNumber16(TextSeveralIP[7].Text());
  // An emptied box gives no number, and the comparison waits until both ends have one.
  if (!start || !end) return;
  ui::TextBox* corrected = nullptr;
  if (Index == 3 && *start > *end) corrected = &TextSeveralIP[3];
  if (Index == 7 && *end < *start) corrected = &TextSeveralIP[7];
  if (corrected == nullptr) return;
  // The box being edited yields, not its partner: a start of 120 against an end of 100 becomes
  // 100. The two are then equal, so the Change raised by this write finds nothing more to correct.
  corrected->SetText(TextSeveralIP[Index == 3 ? 7 : 3].Text());
  corrected->SetSelStart(static_cast<int>(corrected->Text().size()));
}

// Boxes 4 to 6 without a number take the octet of the start box four places lower, and that box
// falls back on its lower bound. The recursion therefore ends after one step.
int FrmSearch::BoxValue(int box) const {
  const std::optional<int> value = ui::ParseWholeNumber16(TextSeveralIP[box].Text());
  if (value) return *value;
  if (box >= 4 && box <= 6) return BoxValue(box - 4);
  return devices::SearchBoxBounds(box).low;
}

// The range boxes are left alone: StartScan is given a finished candidate list, so typing during a
// scan does not alter it.
void FrmSearch::SetInputsEnabled(bool enabled) {
  for (int k = 0; k < 2; ++k) {
    LabelButton[k].SetEnabled(enabled);
    Check1[k].SetEnabled(enabled);
  }
}

void FrmSearch::LabelButton_Click(int Index) {
  if (Index == 1) {
    Unload();
    return;
  }
  if (Index != 0) return;
  Label1.SetVisible(true);
  Label1.Refresh();
  // SearchNumCom closes the shared serial link and overwrites InitConfig.ComPort, so it is kept
  // away from a USB device that is already listed.
  if (Check1[0].Value() == 1 && !devices::UsbDeviceListed(app_.list)) SearchNumCom();
  if (Check1[1].Value() != 1) {
    CloseAllowed = true;
    Unload();
    return;
  }
  InitConfigRecord& config = app_.init.InitConfig;
  // The range is stored before the scan, so the next opening shows it whatever the scan finds.
  for (int k = 0; k < 8; ++k) config.SearchRange[k] = static_cast<std::int16_t>(BoxValue(k));
  IpPrefix = std::to_string(config.SearchRange[0]) + "." + std::to_string(config.SearchRange[1]) + "." +
             std::to_string(config.SearchRange[2]) + ".";
  WriteInitConfig(app_.shell, config);
  // The start's octets 192, 168, 1 give the prefix "192.168.1."; boxes 3 and 7 supply the first
  // and last host number.
  const std::vector<std::string> candidates =
      devices::BuildScanCandidates(IpPrefix, config.SearchRange[3], config.SearchRange[7], app_.list);
  if (candidates.empty()) {
    // Every address of the range is listed already: nothing to scan.
    CloseAllowed = true;
    Unload();
    return;
  }
  // Locking the form and arming the watchdog come before StartScan, so that even an immediate
  // answer finds the state it has to undo.
  SetInputsEnabled(false);
  CloseAllowed = false;
  Timer1.SetInterval(kScanWatchdogMs);
  Timer1.SetEnabled(true);
  TCP1->StartScan(candidates, kDeviceTcpPort, kScanProbeMs, false);
}

// LastResult is advanced before it is used as the index: from -1 the first result lands in entry
// 0. A full buffer leaves it unchanged.
bool FrmSearch::AddResult(const std::string& address, std::int16_t linkKind, std::uint8_t modelCode) {
  if (LastResult + 1 >= kDeviceCount) return false;
  ++LastResult;
  DeviceListEntry& result = app_.list.DeviceListBuffer[LastResult];
  result.Address = address;
  result.LinkKind = linkKind;
  result.ModelCode = modelCode;
  result.Listed = kTrue;
  return true;
}

// Stops at the first port whose device identifies itself, so one search yields at most one USB
// device. That port stays open and its number stays in InitConfig.ComPort.
bool FrmSearch::SearchNumCom() {
  app_.link.SendSuspended = kFalse;
  SerialLinkComponent* serial = app_.SerialLink.get();
  if (serial == nullptr) return false;
  InitConfigRecord& config = app_.init.InitConfig;
  for (int n = 1; n <= kComPortCount; ++n) {
    if (serial->IsOpen()) serial->Close();
    // Set before the exchange because TxTmpCheckCom reopens the port by this number if it finds
    // the link closed.
    config.ComPort = static_cast<std::int16_t>(n);
    if (serial->Open("COM" + std::to_string(n), kSerialBaud) != 0) continue;
    // The second identify is sent only when the first fails, so one lost reply does not rule a
    // port out. A silent port costs up to 2 x 200 ms, less if the wait is capped.
    if (TxTmpCheckCom(CmdIdentify) != kTrue && TxTmpCheckCom(CmdIdentify) != kTrue) continue;
    // The model code is byte 7 of the identify reply. It must be read before the logout, whose
    // reply also goes into RxBuffer.
    if (!AddResult("USB", kLinkUsb, app_.link.RxBuffer[7])) return true;
    TxTmpCheckCom(CmdLogout);
    return true;
  }
  return false;
}

// Identify is addressed to id 0 and, when answered, stores the device's own id; other commands go
// to that stored id. A logout therefore has to follow the identify of the same device.
Bool16 FrmSearch::TxTmpCheckCom(std::uint8_t command) {
  SerialLinkComponent* serial = app_.SerialLink.get();
  if (serial == nullptr) return kFalse;
  if (!serial->IsOpen() &&
      serial->Open("COM" + std::to_string(app_.init.InitConfig.ComPort), kSerialBaud) != 0)
    return kFalse;
  if (command == CmdIdentify) SearchDeviceId = 0;
  const auto id = static_cast<std::uint8_t>(command == CmdIdentify ? 0 : SearchDeviceId);
  const auto frame = BuildFrameFor(id, command, args::None(), app_.link.TxData.data());
  if (!frame) return kFalse;
  // A failed send leaves the port open, and what a flooding peer sent would be read as the reply.
  if (serial->Send(*frame) != 0) return kFalse;
  std::vector<std::uint8_t> reply(kReplyLength);
  if (serial->Receive(reply, Wait(kSearchSerialMs)) != 0) return kFalse;
  return TakeReply(reply, id, command);
}

Bool16 FrmSearch::TakeReply(const std::vector<std::uint8_t>& reply, std::uint8_t id, std::uint8_t command) {
  // Only a sane answer to the frame sent counts: junk of the right length is no device.
  if (!TakeSaneAnswer(app_.link, reply, id, command)) return kFalse;
  // Reached only after the sanity check, so a rejected reply cannot change the id that the next
  // command uses.
  if (command == CmdIdentify) SearchDeviceId = reply[2];
  return kTrue;
}

// TCP counterpart of TxTmpCheckCom: slot picks the connection and a1 to a8 fill the frame's
// arguments. Both share SearchDeviceId, so finish the exchange with one device before identifying
// the next.
Bool16 FrmSearch::TxTmpCheckTcpIp(std::uint8_t slot, std::uint8_t command, std::uint8_t a1, std::uint8_t a2,
                                  std::uint8_t a3, std::uint8_t a4, std::uint8_t a5, std::uint8_t a6,
                                  std::uint8_t a7, std::uint8_t a8) {
  if (!TCP1) return kFalse;
  if (command == CmdIdentify) SearchDeviceId = 0;
  const auto id = static_cast<std::uint8_t>(command == CmdIdentify ? 0 : SearchDeviceId);
  const auto frame = BuildFrameFor(id, command, {a1, a2, a3, a4, a5, a6, a7, a8}, app_.link.TxData.data());
  if (!frame) return kFalse;
  TCP1->Send(slot, *frame);
  std::vector<std::uint8_t> reply(kReplyLength);
  if (TCP1->Receive(slot, reply, Wait(kSearchIdentifyTcpMs)) != 0) return kFalse;
  return TakeReply(reply, id, command);
}

bool FrmSearch::ConnectCheckTcpIp(const std::string& address, std::int16_t slot) {
  app_.link.SendSuspended = kFalse;
  // A failed identify leaves the slot connected; the retry drops that connection and starts on a
  // fresh one.
  if (TCP1->IsConnected(slot)) TCP1->Disconnect(slot);
  if (TCP1->Connect(slot, address, kDeviceTcpPort, kSearchConnectMs) != 0) return false;
  return TxTmpCheckTcpIp(static_cast<std::uint8_t>(slot), CmdIdentify) == kTrue;
}

void FrmSearch::TCP1_ScanResponse(const std::vector<std::string>& answered) {
  // Stopped before the identify round, because a tick in the middle of it would enable the buttons
  // and allow the form to close.
  Timer1.SetEnabled(false);
  if (!answered.empty() && !answered[0].empty()) {
    std::int16_t slot = -1;
    for (const std::string& address : answered) {
      if (LastResult + 1 >= kDeviceCount) break;  // the results buffer is full
      // The slot is given back when an address fails, which keeps the used slots consecutive: if
      // the first address fails on slot 0, the second also uses slot 0, and after its success the
      // third gets slot 1.
      ++slot;
      Label1.SetCaption("Searching device [IP:" + address + "], please wait.....");
      Label1.Refresh();
      // Two attempts of up to 1000 ms to connect and 2000 ms to identify: an unresponsive address
      // can hold the loop for about 6 seconds.
      if (!ConnectCheckTcpIp(address, slot) && !ConnectCheckTcpIp(address, slot)) {
        --slot;
        continue;
      }
      AddResult(address, kLinkTcp, app_.link.RxBuffer[7]);
      TxTmpCheckTcpIp(static_cast<std::uint8_t>(slot), CmdLogout);
      TCP1->Disconnect(slot);
    }
  }
  SetInputsEnabled(true);
  CloseAllowed = true;
  Unload();
}

// Runs when the scan has not answered within kScanWatchdogMs. It hands the buttons back and
// permits closing, but leaves the form open, so the user decides what to do next.
void FrmSearch::Timer1_Timer() {
  Timer1.SetEnabled(false);
  SetInputsEnabled(true);
  CloseAllowed = true;
}

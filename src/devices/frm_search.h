#pragma once
// The search dialog: finds devices over USB (COM1..COM64) and over a TCP/IP address range on port 1001,
// and leaves every device found in the results buffer DeviceListBuffer for the device list to merge. It
// owns a TCP component of its own and sends only identify and logout frames, with its own frame routines.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/types.h"
#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/timer.h"

struct App;
class TcpLinkComponent;

inline constexpr int kSearchResultSlots = 33;  // entries 0..32 of DeviceListBuffer are reset and merged
inline constexpr int kSearchIdentifyTcpMs = 2000;
inline constexpr int kSearchSerialMs = 200;
inline constexpr int kSearchConnectMs = 1000;
inline constexpr int kScanProbeMs = 500;
inline constexpr int kScanWatchdogMs = 10000;

class FrmSearch : public ui::Form {
 public:
  explicit FrmSearch(App& app);
  ~FrmSearch() override;

  void Form_Load() override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void Check1_Click(int Index);
  void LabelButton_Click(int Index);
  void TextSeveralIP_Change(int Index);
  void Timer1_Timer();
  void TCP1_ScanResponse(const std::vector<std::string>& answered);

  bool SearchNumCom();
  bool ConnectCheckTcpIp(const std::string& address, std::int16_t slot);
  Bool16 TxTmpCheckTcpIp(std::uint8_t slot, std::uint8_t command, std::uint8_t a1 = 0, std::uint8_t a2 = 0,
                         std::uint8_t a3 = 0, std::uint8_t a4 = 0, std::uint8_t a5 = 0, std::uint8_t a6 = 0,
                         std::uint8_t a7 = 0, std::uint8_t a8 = 0);
  Bool16 TxTmpCheckCom(std::uint8_t command);
  // Takes a reply of the search's own exchange into RxBuffer (and the id an identify reply gives) when it
  // is a sane answer to the frame sent; False otherwise.
  Bool16 TakeReply(const std::vector<std::uint8_t>& reply, std::uint8_t id, std::uint8_t command);

  std::vector<std::string> LocalAddresses;
  std::string HostAddress;
  std::string IpPrefix;
  std::int16_t LastResult = -1;
  bool CloseAllowed = true;
  std::int16_t SearchDeviceId = 0;
  std::unique_ptr<TcpLinkComponent> TCP1;

  ui::ControlArray<ui::CheckBox> Check1{*this, "Check1"};  // 0 "USB", 1 "TCP/IP"
  ui::ControlArray<ui::Frame> FrameIp{*this, "FrameIp"};
  ui::ControlArray<ui::TextBox> TextSeveralIP{*this, "TextSeveralIP"};
  ui::ControlArray<ui::Label> LabelRange{*this, "LabelRange"};  // "From:", "To:" and the dots
  ui::Label LabelHostTxt{*this, "LabelHostTxt"};
  ui::ControlArray<ui::Label> LabelHost{*this, "LabelHost"};
  ui::Label Label1{*this, "Label1"};
  ui::ControlArray<ui::Image> ImageButton{*this, "ImageButton"};
  ui::ControlArray<ui::Label> LabelScan{*this, "LabelScan"};
  ui::ControlArray<ui::Label> LabelButton{*this, "LabelButton"};
  ui::Timer Timer1{*this, "Timer1"};

 private:
  // The whole number a box holds; an empty box reads as its lower bound.
  int BoxValue(int box) const;
  // Writes one result after LastResult; false when the results buffer is full.
  bool AddResult(const std::string& address, std::int16_t linkKind, std::uint8_t modelCode);
  void SetInputsEnabled(bool enabled);
  int Wait(int timeoutMs) const;

  App& app_;
};

#pragma once
// The two command senders, device identification and the serial port scan. Every call makes at most one
// transaction per frame and blocks the calling thread until the reply has arrived or its wait expired;
// nothing else runs meanwhile.

#include <cstdint>
#include <string>
#include <vector>

#include "common/types.h"
#include "link/commands.h"

struct App;
struct LinkState;

inline constexpr const char* kCommProblemTitle = "Communication problem";
inline constexpr const char* kCommCloseMessage = " The system will be close the communication with this device";
inline constexpr const char* kCommClosedStrictMessage = " The system closed the communication with the device ";
inline constexpr const char* kOfflineCaption = "Off-line";
inline constexpr int kSerialBaud = 57600;
inline constexpr int kDeviceTcpPort = 1001;
inline constexpr int kDeviceConnectTimeoutMs = 200;
inline constexpr int kIdentifyTcpTimeoutMs = 500;
inline constexpr int kIdentifySerialTimeoutMs = 200;
inline constexpr int kComPortCount = 64;

// Takes `reply` as the last reply (RxBuffer, from index 0) only when it is a sane answer to cmd sent to
// device `deviceId` (IsSaneAnswer); false, RxBuffer untouched, for any other. Every exchange with a device,
// the senders' and the dialogs' own, takes its reply here.
bool TakeSaneAnswer(LinkState& link, const std::vector<std::uint8_t>& reply, std::uint8_t deviceId, DeviceCommand cmd);

class ModRxTx {
 public:
  explicit ModRxTx(App& app) : app_(app) {}

  // One command to device dev; 0 = done (or skipped while sending is suspended or the device is
  // off-line), -1 = failed. The reply is in RxBuffer from index 0 after a 0. For CmdWriteMemory the a5
  // data bytes come from TxData. A frame the command set does not list (FrameInCommandSet) is not sent:
  // it fails as an unanswered frame does. Both senders take only a reply that is a sane answer to the frame
  // sent (IsReplyFrameOf: start bytes, the device's id, the command echoed, the end byte); any other fails
  // as no reply does, and the device's link is closed. A device taken off-line has its link closed too.
  std::int16_t SendCommand(std::int16_t dev, std::uint8_t cmd, std::uint8_t a1 = 0, std::uint8_t a2 = 0,
                           std::uint8_t a3 = 0, std::uint8_t a4 = 0, std::uint8_t a5 = 0, std::uint8_t a6 = 0,
                           std::uint8_t a7 = 0, std::uint8_t a8 = 0);
  // The sender of work over several devices: a failure (a serial port that cannot be opened included)
  // always takes the device off-line and tells the user with the device's address; TransactionDone is left
  // alone.
  std::int16_t SendCommandStrict(std::int16_t dev, std::uint8_t cmd, std::uint8_t a1 = 0, std::uint8_t a2 = 0,
                                 std::uint8_t a3 = 0, std::uint8_t a4 = 0, std::uint8_t a5 = 0, std::uint8_t a6 = 0,
                                 std::uint8_t a7 = 0, std::uint8_t a8 = 0);
  // The same with the arguments built by the args:: helpers.
  std::int16_t SendCommand(std::int16_t dev, DeviceCommand cmd, const CommandArgs& a);
  std::int16_t SendCommandStrict(std::int16_t dev, DeviceCommand cmd, const CommandArgs& a);

  // Asks the device who it is; True when it answered (IsIdentifyReply: 0x55 at byte 4 of a sane frame).
  // Then DeviceIds(dev) and the identify fields of DeviceSettings(dev) are set and the reply is in RxBuffer. Sends whatever
  // SendSuspended and Connected say, and never marks the device off-line or shows a message.
  Bool16 IdentifyDevice(std::int16_t dev);
  // Device dev off-line, its link closed (its TCP slot, or the serial port of the USB device): whatever
  // failed, its next connect opens a fresh link and reads or loads it.
  void TakeOffline(std::int16_t dev);
  // A fresh TCP connection to device dev (slot dev, its listed address, port 1001): one still open from
  // before is closed first, as it may carry bytes of an old exchange. True when the connection opened.
  bool ConnectTcpAfresh(std::int16_t dev);
  // Tries COM1..COM64 in turn until one answers IdentifyDevice; then InitConfig.ComPort holds it and
  // "\init.cfg" is written. The serial port is closed on return.
  Bool16 FindComPort(std::int16_t dev);

 private:
  enum class Outcome { Done, OpenFailed, Failed };
  Outcome Transact(int dev, DeviceCommand cmd, const CommandArgs& a);
  // Closes the device's link: its TCP slot, or the serial port for the USB device.
  void CloseLink(int dev);
  // Opens "COM" & InitConfig.ComPort when the serial port is closed; false when that fails.
  bool EnsureSerialOpen();
  // Opens the device's TCP slot afresh when a failed receive (or the peer) closed it; false when that fails.
  bool EnsureTcpOpen(int dev);
  int CappedWait(int timeoutMs) const;
  void ShowCommMessage(const std::string& text);

  App& app_;
};

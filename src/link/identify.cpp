// Device identification and the serial port scan.

#include <exception>
#include <vector>

#include "common/app.h"
#include "link/frames.h"
#include "link/rxtx.h"
#include "platform/serial_link.h"
#include "platform/tcp_link.h"

Bool16 ModRxTx::IdentifyDevice(std::int16_t dev) {
  if (dev < 0 || dev > kMaxDevice) return kFalse;
  try {
    const std::vector<std::uint8_t> frame = BuildIdentifyFrame();
    std::vector<std::uint8_t> reply(kReplyLength);
    if (app_.list.DeviceList[dev].LinkKind != kLinkUsb) {
      if (!EnsureTcpOpen(dev)) return kFalse;
      TcpLinkComponent* tcp = app_.TcpLink.get();
      if (tcp->Send(dev, frame) != 0) return kFalse;
      if (tcp->Receive(dev, reply, CappedWait(kIdentifyTcpTimeoutMs)) != 0) return kFalse;
    } else {
      if (!EnsureSerialOpen()) return kFalse;
      if (app_.SerialLink->Send(frame) != 0) return kFalse;
      if (app_.SerialLink->Receive(reply, CappedWait(kIdentifySerialTimeoutMs)) != 0) return kFalse;
    }
    if (!TakeSaneAnswer(app_.link, reply, 0, CmdIdentify)) return kFalse;
    // The model code is kept as sent; every user of it checks its range before it indexes a table.
    DeviceSettingsRecord& settings = app_.devices.DeviceSettings[static_cast<std::size_t>(dev)];
    settings.IdentifyByte5 = reply[5];
    settings.IdentifyByte6 = reply[6];
    settings.ModelCode = reply[7];
    app_.link.DeviceIds[dev] = reply[2];
    return kTrue;
  } catch (const std::exception&) {
    return kFalse;
  }
}

Bool16 ModRxTx::FindComPort(std::int16_t dev) {
  Bool16 found = kFalse;
  SerialLinkComponent* serial = app_.SerialLink.get();
  if (serial == nullptr) return kFalse;
  for (int n = 1; n <= kComPortCount; ++n) {
    if (serial->IsOpen()) serial->Close();
    app_.init.InitConfig.ComPort = static_cast<std::int16_t>(n);
    if (serial->Open("COM" + std::to_string(n), kSerialBaud) != 0) continue;
    if (IdentifyDevice(dev) == kTrue) {
      // The port number stays in InitConfig even when the file cannot be written.
      WriteInitConfig(app_.shell, app_.init.InitConfig);
      found = kTrue;
      break;
    }
  }
  if (serial->IsOpen()) serial->Close();
  return found;
}

#pragma once
// Flashes a firmware file (.sfu) into a device over its serial port with the protocol of
// docs/firmware-protocol.md, reporting progress and errors through the FwLoadProgress event.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// Codes of the FwLoadProgress event: 0 = progress, 1..8 = the reason an update failed. Update returns
// 0 or the failure code it reported.
enum FwLoadCode : std::int32_t {
  kFwProgress = 0,
  kFwWrongFile = 1,
  kFwFlashProtected = 2,
  kFwEraseFailed = 3,
  kFwWriteFailed = 4,
  kFwCannotConnect = 5,
  kFwTimeout = 6,
  kFwChecksumError = 7,
  kFwNotAvailable = 8,
};

struct FirmwareLoaderOptions {
  // Folder that maps "COMn" to device paths, as for the serial link; unset reads TALVEX_PORTS.
  std::optional<std::string> portsFolder;
  int startTimeoutMs = 3000;  // the start reply comes after the device erased its flash
  int startAttempts = 3;
  int blockTimeoutMs = 1000;   // one data block's acknowledgement
  int blockAttempts = 4;       // sends of one block before the update is given up
  int finishTimeoutMs = 5000;  // the device checks the whole image before it answers
};

class FirmwareLoaderComponent {
 public:
  // code, status text, percent done (0..100)
  using ProgressHandler = std::function<void(std::int32_t code, const std::string& text, std::int32_t percent)>;

  FirmwareLoaderComponent();
  explicit FirmwareLoaderComponent(FirmwareLoaderOptions options);
  ~FirmwareLoaderComponent();
  FirmwareLoaderComponent(const FirmwareLoaderComponent&) = delete;
  FirmwareLoaderComponent& operator=(const FirmwareLoaderComponent&) = delete;

  // The first byte of every protocol frame. Returns 0.
  std::int32_t SetFrameStart(std::uint8_t frameStart);

  // Loads the firmware file at `filePath` into the device on `portName` ("COMn") at `baudRate`. Blocks
  // until the update ended; progress and errors are raised on the calling thread from inside the call.
  // 0 = loaded; otherwise the FwLoadCode that was reported.
  std::int32_t Update(const std::string& filePath, const std::string& portName, std::int32_t baudRate);

  // The event; raised only from inside Update.
  ProgressHandler FwLoadProgress;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

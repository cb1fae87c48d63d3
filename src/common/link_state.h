#pragma once
// State of the device link shared by the senders, identification and the dialogs' private exchanges:
// the device ids learnt by identification, the data of the next memory write, the last reply and the
// send flags.

#include <array>
#include <cstdint>
#include <vector>

#include "common/types.h"

class StrictFailureReport;

inline constexpr int kTxDataSize = 64;     // TxData 0..63: the most data bytes one memory write carries
inline constexpr int kRxBufferSize = 673;  // RxBuffer 0..672

struct LinkState {
  std::array<std::int16_t, kDeviceCount> DeviceIds{};  // id byte put into byte 2 of every frame
  std::array<std::uint8_t, kTxDataSize> TxData{};      // data bytes of the next memory-write frame
  std::array<std::uint8_t, kRxBufferSize> RxBuffer{};  // the last reply, byte for byte from index 0

  Bool16 SendSuspended = kFalse;    // both senders send nothing and report success
  Bool16 TransactionDone = kFalse;  // False while a SendCommand transaction is under way
  Bool16 SilentOffline = kFalse;    // set around the device poll's status requests
  Bool16 ShowCommError = kFalse;    // set once the device editor has been set up

  // While set, SendCommandStrict adds a device whose command failed here instead of telling the user at
  // once: a run over a group's members tells the user once, naming every member that failed.
  std::vector<std::int16_t>* StrictFailures = nullptr;
  // The outermost report while one lives: the one that tells, and holds what each failed operation left.
  StrictFailureReport* StrictReport = nullptr;

  // Upper bound on every reply wait in ms; 0 keeps each command's own time-out. Tests shorten the waits
  // with it; the program leaves it at 0.
  int MaxReplyWaitMs = 0;
};

#pragma once
// What the PC holds of one device's settings, taken whole, for comparing before and after a read or a
// load: a read that fails must leave every one of these as it was. Beside it, a device and a PC copy
// unlike each other, and the frames of a connect's read where it may fail.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/app.h"
#include "common/tables.h"
#include "emulator/device.h"
#include "link/device_image.h"
#include "change/records_copy.h"

namespace testsupport {

// The records are the copy an operation takes and puts back after a failure: one list serves both, so a
// comparison sees every record a restore puts back.
using PcRecords = DeviceRecordsCopy;

inline PcRecords HeldRecords(const App& app, int dev) { return DeviceRecordsCopy::Take(app, dev); }

// The names of the records that differ, for a failure's message ("" when none does).
inline std::string RecordsThatDiffer(const PcRecords& a, const PcRecords& b) {
  std::string out;
  for (const std::string& name : a.RecordsThatDiffer(b)) out += (out.empty() ? "" : ", ") + name;
  return out;
}

// Where the device's memory differs from what the PC holds of it: the header and the program block as the
// records pack, and every output's taps ("" when the device holds the PC's copy).
inline std::string DeviceUnlikeThePc(App& app, int dev, emu::Device& d) {
  DeviceImagePacking packing(app);
  packing.PackDeviceHeader(static_cast<std::int16_t>(dev));
  packing.PackProgramBlock(static_cast<std::int16_t>(dev));
  const auto& image = app.devices.ImageBuffer;
  std::string out;
  auto check = [&out](bool same, const std::string& name) {
    if (!same) out += out.empty() ? name : ", " + name;
  };
  check(d.MemoryRange(0, 0, kHeaderSize) == std::vector<std::uint8_t>(image.begin(), image.begin() + kHeaderSize),
        "header");
  check(d.MemoryRange(0, kHeaderSize, kProgramBlockSize) ==
            std::vector<std::uint8_t>(image.begin() + kHeaderSize, image.begin() + kImageSize),
        "program block");
  for (int o = 0; o < kOutputCount; ++o) {
    const auto taps = EncodeTaps(app.devices.FirTaps[static_cast<std::size_t>(dev)][static_cast<std::size_t>(o)]);
    check(d.MemoryRange(0, FirTapAddresses[static_cast<std::size_t>(o)], kTapBytes) ==
              std::vector<std::uint8_t>(taps.begin(), taps.end()),
          "output " + std::to_string(o + 1) + "'s taps");
  }
  return out;
}

// A connect asks the device who it is before it reads or writes anything and keeps the answer however the
// rest goes: the records a failed connect leaves are those from before it with that identity.
inline PcRecords WithIdentityOf(PcRecords records, const PcRecords& identified) {
  records.settings.IdentifyByte5 = identified.settings.IdentifyByte5;
  records.settings.IdentifyByte6 = identified.settings.IdentifyByte6;
  records.settings.ModelCode = identified.settings.ModelCode;
  return records;
}

// A program block's bytes in record order, to compare two of them.
inline std::vector<std::uint8_t> BlockBytes(const ProgramBlock& block) {
  std::vector<std::uint8_t> bytes(kProgramBlockSize);
  ProgramBlockToBytes(block, bytes.data(), FieldOrder::Record);
  return bytes;
}

// The device's settings unlike a PC copy: its own block (master gain 99, outputs 1 and 3 on imported FIRs
// with taps of their own), header (program 31, firmware 2.7, its own name, locked) and program names.
inline void GiveDeviceSettingsUnlikeThePc(emu::Device& d) {
  d.SetMemory(0, kProgramBlockAddress + 28, {99});
  d.SetMemory(0, kProgramBlockAddress + 536, {1, kFirTypeExtFir, 0, kFirTypeExtFir});
  d.SetMemory(0, 1, {0x80 | 30, 2, 7});
  const std::string name = "Device's own    ";
  d.SetMemory(0, 22, std::vector<std::uint8_t>(name.begin(), name.end()));
  d.SetMemory(0, 62, {1});
  for (int o : {1, 3}) {
    std::vector<std::uint8_t> taps(kTapBytes);
    for (int i = 0; i < kTapBytes; ++i) taps[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7 + o);
    d.SetMemory(0, FirTapAddresses[static_cast<std::size_t>(o)], taps);
  }
  for (int k = 0; k < kProgramSlotCount; ++k) {
    const std::string n = "Dev program " + std::to_string(k + 10) + "  ";
    d.SetMemory(1, 8192 * k + 632, std::vector<std::uint8_t>(n.begin(), n.begin() + 16));
  }
}

// The PC's records of dev that a header read takes, unlike what the device above holds (whatever a load
// before took from it).
inline void GivePcHeaderRecordsUnlikeTheDevice(App& app, int dev) {
  const auto u = static_cast<std::size_t>(dev);
  DeviceHeader& header = app.devices.DeviceHeaders[u];
  header.CurrentProgram = 2;
  header.FirmwareVersion[0] = 3;
  header.FirmwareVersion[1] = 4;
  SetFieldText(header.DeviceName, "PC's name       ");
  header.Locked = 0;
  DeviceSettingsRecord& pc = app.devices.DeviceSettings[u];
  pc.ProgramNames.fill("PC program      ");
  pc.LoadedProgramName = "PC loaded       ";
  app.devices.FirmwareVersions[u] = "3.4";
  app.devices.OldFirmware[u] = kFalse;
  app.devices.ExtendedProgramLoaded[u] = kFalse;
  app.devices.HideLockButtons[u] = kFalse;
  app.devices.NoSourcePriority[u] = kTrue;
  app.list.DisplayNames[u] = "PC's name       ";
}

// The read frames of a connect's read of that device (after its identify) answered before the one that
// fails: the program block (14), the taps of outputs 1 and 3 (32 each), the header (2), the names (50).
struct ReadFailurePoint {
  const char* what;
  int answered;
};
inline constexpr ReadFailurePoint kReadFailurePoints[] = {{"first program block read", 0},
                                                          {"program block read", 5},
                                                          {"last program block read", 13},
                                                          {"output 1's first tap read", 14},
                                                          {"output 1's tap read", 14 + 11},
                                                          {"output 3's first tap read", 14 + 32},
                                                          {"last tap read", 14 + 63},
                                                          {"first header read", 14 + 64},
                                                          {"second header read", 14 + 64 + 1},
                                                          {"first program name read", 14 + 64 + 2},
                                                          {"program name read", 14 + 64 + 2 + 30},
                                                          {"last program name read", 14 + 64 + 2 + 49}};

}  // namespace testsupport

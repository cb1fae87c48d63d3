/*
 * Reads a device's header, program names, program block and FIR taps over the link in small
 * chunks, and brings the program's records into line with them. The work has two halves: the
 * reading methods fill a DeviceReading and set its flags, and TakeReading then copies the flagged
 * parts through the shared ImageBuffer into the records, so a failed read leaves those records as
 * they were. Taps also yield a magnitude response, which ApplyTaps reuses where it can.
 * LoadDefaultImage fills the same records from a built-in image without the link.
 */
#include "link/device_memory.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "common/default_image.h"
#include "common/numeric.h"
#include "common/tables.h"
#include "link/commands.h"
#include "link/device_image.h"
#include "link/rxtx.h"
#include "platform/filter_design.h"

namespace {

constexpr std::uint8_t kCurrentProgramMask = 127;
constexpr int kFirstExtendedProgram = 20;

std::int16_t EdgeHz(const ChannelField<2>& edge, int out) {
  // High byte first: 3 and 232 give 1000 Hz. Two bytes can reach 65535, which the signed 16-bit
  // result cannot hold, so larger values stop at 32767.
  const int hz = edge(out, 0) * 256 + edge(out, 1);
  return static_cast<std::int16_t>(std::min(hz, 32767));
}

// The name of stored program p, or an empty name for a slot number the device does not have.
std::string ProgramNameAt(const DeviceSettingsRecord& settings, int p) {
  return p >= 0 && p < kProgramSlotCount ? settings.ProgramNames[static_cast<std::size_t>(p)] : std::string();
}

}  // namespace

FirSettings FirSettingsFromProgramBlock(const ProgramBlock& block, int out) {
  FirSettings s;
  const auto o = static_cast<std::size_t>(out);
  s.TapsIndex = block.FirTapsIndex[o];
  s.FirType = block.FirType[o];
  s.HighPassEdge = EdgeHz(block.FirHighPassEdge, out);
  s.LowPassEdge = EdgeHz(block.FirLowPassEdge, out);
  s.WindowIndex = block.FirWindowIndex[o];
  s.AttenuationIndex = block.FirAttenuationIndex[o];
  s.Name = block.FirName.Text(out);
  return s;
}

void RebuildFirSettings(App& app, std::int16_t dev) {
  if (!ValidDevice(dev)) return;
  const auto d = static_cast<std::size_t>(dev);
  for (int o = 0; o < kOutputCount; ++o) {
    const FirSettings s = FirSettingsFromProgramBlock(app.devices.ProgramBlocks[d], o);
    // The edited and the applied settings get the same value, so edits not yet applied for this
    // device are lost.
    app.fir.FirSettingsEdit[d][static_cast<std::size_t>(o)] = s;
    app.fir.FirSettingsApplied[d][static_cast<std::size_t>(o)] = s;
  }
}

// The result refers to the shared designer's own data, or to a static empty vector when the
// designer refuses, so a caller must copy it before the next call.
const std::vector<double>& SharedFirMagnitude(App& app, const std::vector<double>& coefficients) {
  static const std::vector<double> kRefused;
  if (!app.SharedFilterDesign) app.SharedFilterDesign = std::make_unique<FilterDesignComponent>();
  FilterDesignComponent& designer = *app.SharedFilterDesign;
  const auto& grid = app.shell.GraphFrequencies;
  // GraphPointLast is an index, hence the + 1; a negative one counts as 0. With 199 and a grid of
  // 512 the first 200 frequencies are used.
  const std::size_t points =
      std::min(grid.size(), static_cast<std::size_t>(std::max<int>(app.shell.GraphPointLast, 0) + 1));
  if (points == grid.size()) designer.FrequencyGrid(grid);
  else designer.FrequencyGrid(std::vector<float>(grid.begin(), grid.begin() + static_cast<std::ptrdiff_t>(points)));
  if (designer.ComputeMagnitude(coefficients, kResponseTransformSize, kDesignSampleRate) != 0) return kRefused;
  return designer.Magnitude();
}

void StoreExternalFirResponse(App& app, std::int16_t dev, std::int16_t out, const std::vector<double>& magnitude) {
  if (!ValidDevice(dev) || out < 0 || out >= kOutputCount) return;
  auto& graph = app.fir.FirGraphCurve[static_cast<std::size_t>(dev)];
  auto& response = app.fir.ExternalFirResponse[static_cast<std::size_t>(dev)][static_cast<std::size_t>(out)];
  // The rows grow but never shrink here, so points past the end of a shorter magnitude keep their
  // older values. An empty magnitude changes no point.
  graph.resize(std::max(graph.size(), magnitude.size()));
  response.resize(std::max(response.size(), magnitude.size()));
  std::copy(magnitude.begin(), magnitude.end(), graph.begin());
  std::copy(magnitude.begin(), magnitude.end(), response.begin());
  // The row may now come from coefficients other than the taps noted as its source, so ApplyTaps
  // must not take it for a match.
  app.fir.ForgetExternalFirResponseSource(static_cast<std::size_t>(dev), static_cast<std::size_t>(out));
}

bool DeviceMemory::ReadMemory(int dev, std::uint8_t bank, std::int32_t address, int count, std::uint8_t* dest) {
  // A sender that sends nothing (sending suspended, device off-line) reports success without a reply;
  // the buffer would then hold an old reply, so such a read counts as failed.
  if (!ValidDevice(dev) || app_.link.SendSuspended == kTrue ||
      app_.list.DeviceList[static_cast<std::size_t>(dev)].Connected != kTrue)
    return false;
  // Checked before it is narrowed to the frame's one byte, where 304 would go out as 48.
  if (!MemoryReadCountListed(count)) return false;
  auto& ab = app_.devices.AddressBytes;
  // Big-endian, so ab[0] holds the top byte, which is not sent; 0x012345 goes out as 0x01, 0x23,
  // 0x45 from ab[1..3].
  PutLongBE(ab, address, 0);
  ModRxTx rx(app_);
  const auto d = static_cast<std::int16_t>(dev);
  const auto n = static_cast<std::uint8_t>(count);
  const std::int16_t r = sender_ == Sender::Strict ? rx.SendCommandStrict(d, CmdReadMemory, bank, ab[1], ab[2], ab[3], n)
                                                   : rx.SendCommand(d, CmdReadMemory, bank, ab[1], ab[2], ab[3], n);
  if (r != 0) return false;
  // The data begin at reply byte 4: of the 53 bytes of a 48-byte read, bytes 4..51 are copied.
  // dest must have room for count bytes and stays untouched on failure.
  std::copy_n(app_.link.RxBuffer.begin() + 4, count, dest);
  return true;
}

bool DeviceMemory::ReadHeaderAndProgramNames(std::int16_t dev, DeviceReading& reading) {
  // Cleared first and set at the very end, so a read that fails half way leaves chunks in the
  // image but no flag that would let TakeReading use them.
  reading.headerRead = false;
  if (!ValidDevice(dev)) return false;
  // kMemoryChunk has to be a count ReadMemory accepts and divide the header size, or the last
  // chunk would run past the header.
  for (int a = 0; a < kHeaderSize; a += kMemoryChunk)
    if (!ReadMemory(dev, kBankLive, a, kMemoryChunk, reading.image.data() + a)) return false;
  for (int k = 0; k < kProgramSlotCount; ++k) {
    std::uint8_t name[kProgramNameLength];
    if (!ReadMemory(dev, kBankPrograms, kStoredProgramSpacing * k + kStoredProgramNameOffset, kProgramNameLength, name))
      return false;
    reading.programNames[static_cast<std::size_t>(k)] = std::string(name, name + kProgramNameLength);
  }
  reading.headerRead = true;
  return true;
}

bool DeviceMemory::ReadProgramBlock(std::int16_t dev, DeviceReading& reading, TapsRead taps) {
  reading.blockRead = false;
  reading.tapsRead.fill(false);
  if (!ValidDevice(dev)) return false;
  for (int a = kProgramBlockAddress; a < kImageSize; a += kMemoryChunk)
    if (!ReadMemory(dev, kBankLive, a, kMemoryChunk, reading.image.data() + a)) return false;
  // The outputs whose taps are read are the ones the block just read sets to an external FIR, whatever
  // the PC holds of them.
  ProgramBlock block;
  ProgramBlockFromBytes(block, reading.image.data() + kProgramBlockAddress, FieldOrder::Device);
  for (int o = 0; o < kOutputCount; ++o) {
    const auto u = static_cast<std::size_t>(o);
    if (taps == TapsRead::Imported && block.FirType[u] != kFirTypeExtFir) continue;
    if (!ReadTapBytes(dev, static_cast<std::int16_t>(o), reading.taps[u])) return false;
    reading.tapsRead[u] = true;
  }
  // Set after the taps, so one failed tap read discards the block as well.
  reading.blockRead = true;
  return true;
}

void DeviceMemory::TakeReading(std::int16_t dev, const DeviceReading& reading) {
  if (!ValidDevice(dev)) return;
  const auto d = static_cast<std::size_t>(dev);
  auto& buffer = app_.devices.ImageBuffer;
  DeviceImagePacking packing(app_);
  if (reading.blockRead) {
    // Unpacking reads from ImageBuffer, so the bytes go there first; its header part is left alone
    // until the header is taken below.
    std::copy(reading.image.begin() + kProgramBlockAddress, reading.image.end(), buffer.begin() + kProgramBlockAddress);
    packing.UnpackProgramBlock(dev);
    RebuildFirSettings(app_, dev);
    // The responses of every imported FIR are worked out in a row, where the transform's tables are still
    // at hand.
    for (int o = 0; o < kOutputCount; ++o)
      if (reading.tapsRead[static_cast<std::size_t>(o)])
        ApplyTaps(dev, static_cast<std::int16_t>(o), reading.taps[static_cast<std::size_t>(o)]);
  }
  if (!reading.headerRead) return;
  std::copy_n(reading.image.begin(), kHeaderSize, buffer.begin());
  packing.UnpackDeviceHeader(dev);
  const DeviceHeader& header = app_.devices.DeviceHeaders[d];
  const int major = header.FirmwareVersion[0];
  const int minor = header.FirmwareVersion[1];
  app_.devices.FirmwareVersions[d] = std::to_string(major) + "." + std::to_string(minor);
  app_.devices.OldFirmware[d] = ToBool16(major < 3);
  app_.devices.NoSourcePriority[d] = kFalse;
  app_.devices.HideLockButtons[d] = kTrue;
  app_.list.DisplayNames[d] = FieldText(header.DeviceName);

  DeviceSettingsRecord& settings = app_.devices.DeviceSettings[d];
  settings.ProgramNames = reading.programNames;
  // With CurrentProgram 148, p is 20: the extended flag is set, and the name is that of slot 20 if
  // the device has one, else empty.
  const int p = header.CurrentProgram & kCurrentProgramMask;
  settings.LoadedProgramName = ProgramNameAt(settings, p);
  app_.devices.ExtendedProgramLoaded[d] = ToBool16(p >= kFirstExtendedProgram);
}

bool DeviceMemory::ReadHeaderAndProgramNames(std::int16_t dev) {
  DeviceReading reading;
  if (!ReadHeaderAndProgramNames(dev, reading)) return false;
  TakeReading(dev, reading);
  return true;
}

bool DeviceMemory::ReadProgramBlock(std::int16_t dev) {
  DeviceReading reading;
  if (!ReadProgramBlock(dev, reading)) return false;
  TakeReading(dev, reading);
  return true;
}

bool DeviceMemory::ReadTapBytes(std::int16_t dev, std::int16_t out, TapBytes& bytes) {
  const std::int32_t base = FirTapAddresses[static_cast<std::size_t>(out)];
  // The division drops a remainder, so kTapBytes must be a multiple of kMemoryChunk for all taps
  // to be read.
  for (int k = 0; k < kTapBytes / kMemoryChunk; ++k) {
    const int at = kMemoryChunk * k;
    if (!ReadMemory(dev, kBankLive, base + at, kMemoryChunk, bytes.data() + at)) return false;
  }
  return true;
}

// Decodes the taps into the device's records, then finds their magnitude the cheapest way: the row
// already held, then the kept responses, then a new computation. dev and out must be valid, as
// they index arrays unchecked.
void DeviceMemory::ApplyTaps(std::int16_t dev, std::int16_t out, const TapBytes& bytes) {
  const auto d = static_cast<std::size_t>(dev);
  const auto o = static_cast<std::size_t>(out);
  OutputTaps& taps = app_.devices.FirTaps[d][o];
  DecodeTaps(bytes.data(), taps);
  FirState::ResponseSource& source = app_.fir.ExternalFirResponseSource[d][o];
  const int last = app_.shell.GraphPointLast;
  // last belongs to the comparison because it sets how many points a magnitude has.
  if (last == source.last && std::equal(taps.begin(), taps.end(), source.taps.begin(), source.taps.end())) {
    // The row already holds these taps' magnitude: only the FIR graph's curve takes it again.
    const auto& response = app_.fir.ExternalFirResponse[d][o];
    auto& graph = app_.fir.FirGraphCurve[d];
    graph.resize(std::max(graph.size(), source.pointsWritten));
    std::copy_n(response.begin(), source.pointsWritten, graph.begin());
    return;
  }
  FirState::TapsKey key{std::vector<std::int32_t>(taps.begin(), taps.end()), last};
  const std::vector<double>* magnitude = app_.fir.TapResponses.Find(key);
  if (magnitude == nullptr) {
    const std::vector<double>& computed = SharedFirMagnitude(app_, TapCoefficients(taps));
    magnitude = &computed;
    // A refused computation is not kept, so the same taps are tried again next time.
    if (!computed.empty()) {
      std::vector<double>& kept = app_.fir.TapResponses.Keep(key);
      kept.assign(computed.begin(), computed.end());
    }
  }
  StoreExternalFirResponse(app_, dev, out, *magnitude);
  // Has to follow StoreExternalFirResponse, which makes the row forget its source; after an empty
  // magnitude it stays forgotten. key.taps may be moved because Find and Keep are done with it.
  if (!magnitude->empty()) source = {std::move(key.taps), last, magnitude->size()};
}

bool DeviceMemory::ReadFirTaps(std::int16_t dev, std::int16_t out) {
  // Checked here because out indexes FirTapAddresses and the tap arrays without a further test.
  if (!ValidDevice(dev) || out < 0 || out >= kOutputCount) return false;
  TapBytes bytes;  // on the stack: a read made for every recall need not ask the heap for its buffer
  if (!ReadTapBytes(dev, out, bytes)) return false;
  ApplyTaps(dev, out, bytes);
  return true;
}

void DeviceMemory::LoadDefaultImage(std::int16_t dev) {
  if (!ValidDevice(dev)) return;
  const auto d = static_cast<std::size_t>(dev);
  auto& buffer = app_.devices.ImageBuffer;
  buffer = DefaultDeviceImage(app_.settings.DefaultDevicePassword);
  // Patched before unpacking so that the records get it too: 450 + 4 * 2 is byte 458, inside the
  // program block's 96..767.
  if (app_.devices.DeviceSettings[d].ModelCode == 2) {
    // Model 2 has three outputs: inputs 1 and 2 reach output 3 at 0 dB.
    buffer[450 + 4 * 2 + 0] = 158;
    buffer[450 + 4 * 2 + 1] = 158;
  }
  DeviceImagePacking packing(app_);
  packing.UnpackProgramBlock(dev);
  packing.UnpackDeviceHeader(dev);

  DeviceHeader& header = app_.devices.DeviceHeaders[d];
  app_.list.DeviceList[d].Standby = header.Standby;
  RebuildFirSettings(app_, dev);
  // A first tap of unity with zeros after it passes the signal unchanged.
  for (OutputTaps& taps : app_.devices.FirTaps[d]) {
    taps.fill(0);
    taps[0] = kTapUnity;
  }
  // Replaces whatever the default image set, so it has to come after the unpacking.
  header.DelayUnit = 0;
  DeviceSettingsRecord& settings = app_.devices.DeviceSettings[d];
  // A device new under this number: the identity an earlier one gave here is not its own.
  settings.IdentifyByte6 = kIdentityUnknown;
  settings.ProgramNames.fill("Default");
  // The names are filled first, so this gives "Default" for a slot the device has and an empty
  // name otherwise.
  settings.LoadedProgramName = ProgramNameAt(settings, header.CurrentProgram & kCurrentProgramMask);
}

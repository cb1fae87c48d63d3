#pragma once
// Fills the PC's copy of a device from its memory (header, program names, program block, FIR taps), and
// gives a device listed without reading it the default image. A read gathers into a DeviceReading of its
// own and is taken into the PC's records only once every read of it has succeeded.
//
// Device memory, bank 0: 0..95 header, 96..767 program block (FIR settings block 632..727, program name
// 728..743), FIR taps of output o from 768 + 1536 o, 3 bytes a tap, high byte first. Bank 1: stored
// program k in the 8192 bytes from 8192 k, its name at + 632.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/app.h"
#include "common/fir_settings.h"

inline constexpr int kMemoryChunk = 48;  // bytes of every header, program block and tap read or write
inline constexpr int kStoredProgramSpacing = 8192;
inline constexpr int kStoredProgramNameOffset = 632;

// The FIR settings of output `out` as the program block's FIR fields hold them. An edge frequency above
// 32767 Hz does not fit the 16-bit field and is held at 32767.
FirSettings FirSettingsFromProgramBlock(const ProgramBlock& block, int out);
// Both copies (edited and applied) of the four outputs' FIR settings of `dev`, from its program block.
void RebuildFirSettings(App& app, std::int16_t dev);

// Magnitude in dB at the grid points 0..GraphPointLast of a FIR's coefficients, computed by the shared
// filter design component (a transform of kResponseTransformSize points at kDesignSampleRate); empty when
// the component refuses. The component's own values, until its next response.
const std::vector<double>& SharedFirMagnitude(App& app, const std::vector<double>& coefficients);
// Stores an output's FIR magnitude as its external-FIR response and as the device's FIR graph curve,
// points 0..magnitude.size() - 1 (points beyond are kept).
void StoreExternalFirResponse(App& app, std::int16_t dev, std::int16_t out, const std::vector<double>& magnitude);

// What a read of a device's memory gathered, held apart from the PC's records until it is taken whole
// (DeviceMemory::TakeReading): a read that fails part-way is dropped, and no PC record has changed.
struct DeviceReading {
  using TapBytes = std::array<std::uint8_t, kTapBytes>;
  bool headerRead = false;  // the header and the 50 stored program names
  bool blockRead = false;   // the program block and the taps of its imported-FIR outputs (or of every output)
  DeviceImage image{};      // header at 0..95, program block at 96..767, in device order, as ImageBuffer
  std::array<std::string, kProgramSlotCount> programNames;
  std::array<bool, kOutputCount> tapsRead{};  // the outputs whose taps were read
  std::array<TapBytes, kOutputCount> taps{};
};

class DeviceMemory {
 public:
  // Which sender the reads go through: the plain one (as the editor's reads), or the strict one of a
  // connect and of work over several devices, whose failure always takes the device off-line.
  enum class Sender { Plain, Strict };
  explicit DeviceMemory(App& app, Sender sender = Sender::Plain) : app_(app), sender_(sender) {}
  // Whose taps a program block read reads with the block: the outputs the block just read sets to an
  // external FIR (a designed FIR's taps are the design of its settings), or every output.
  enum class TapsRead { Imported, Every };

  // Read into `reading` alone, the PC's records untouched; each stops at the first failed read and is
  // false then. The header (2 reads) and the 50 stored program names (50 reads):
  bool ReadHeaderAndProgramNames(std::int16_t dev, DeviceReading& reading);
  // The program block (14 reads) and the taps (32 reads each) of every output the block sets to an
  // external FIR, or of all four:
  bool ReadProgramBlock(std::int16_t dev, DeviceReading& reading, TapsRead taps = TapsRead::Imported);
  // Takes what `reading` holds into the PC's records of `dev`: the program block (and the FIR settings of
  // the four outputs rebuilt from it, the taps read and their responses in the FIR curves), then the
  // header, firmware version and its flags, display name, program names and the loaded program's name.
  // The taps of outputs not read keep the PC's values.
  void TakeReading(std::int16_t dev, const DeviceReading& reading);

  // One part read and taken whole, or (false) not at all: every PC record stays as it was.
  bool ReadHeaderAndProgramNames(std::int16_t dev);
  bool ReadProgramBlock(std::int16_t dev);
  // Reads the 512 taps of output `out` (32 reads) and computes their response into the FIR curves (the
  // taps its response row was worked out from, read again, keep the row). False when a read failed; then
  // neither the taps nor the curves have changed.
  bool ReadFirTaps(std::int16_t dev, std::int16_t out);
  // Gives a device new in the list the default image, adjusted for its model code (set by the caller
  // beforehand); the identity an earlier device under its number gave is forgotten (kIdentityUnknown).
  void LoadDefaultImage(std::int16_t dev);
  // One memory read of `count` bytes into dest; false when the read failed or could not be made (a count
  // the command set does not list is never sent, nor narrowed to one that it lists).
  bool ReadMemory(int dev, std::uint8_t bank, std::int32_t address, int count, std::uint8_t* dest);

 private:
  using TapBytes = DeviceReading::TapBytes;
  // The 1536 tap bytes of output `out` (32 reads); false when a read failed.
  bool ReadTapBytes(std::int16_t dev, std::int16_t out, TapBytes& bytes);
  // Decodes tap bytes read from output `out` into its taps and computes their response into the FIR curves.
  void ApplyTaps(std::int16_t dev, std::int16_t out, const TapBytes& bytes);

  App& app_;
  Sender sender_;
};

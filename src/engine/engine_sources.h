#pragma once
// The input sources and source priorities of the device open in the editor (app.shell.CurrentDevice).
// Each input A..D has its own source (program block bytes 0..3: 0 "Analog", 1 "Digital", 2 "Network")
// and, for each source it can have, a second and third source for the device's automatic switching,
// packed into one priority byte (bits 0-1 second, bits 2-3 third; 3 = "None"). The PC keeps the twelve
// priority bytes channel fastest (record byte 64 + input + 4 x source); the device keeps them input by
// input (address 64 + 3 x input + source), so every priority write reorders all twelve.
//
// A device is offered the "Network" input as NetworkInputOffered says (its identify reply byte 6 is 0, or
// it has not identified itself since its records were taken); without it the lists offer no "Network" and
// the third priority row is not shown.

#include <cstdint>
#include <vector>

struct App;

// Texts of the source codes 0..3.
inline constexpr const char* kSourceNames[] = {"Analog", "Digital", "Network", "None"};
inline constexpr int kSourceNone = 3;
inline constexpr int kSourceAutoSwitchAddress = 63;
inline constexpr int kSourcePriorityAddress = 64;
inline constexpr int kSourcePriorityBytes = 12;

// The source codes of the priority lists' positions for an input whose own source is `own`: the other
// sources in code order ("Network" only with a Network input), then "None". Empty when `own` is no source
// the device can have.
std::vector<int> PriorityListCodes(int own, bool network);

// A priority byte as the lists of an input whose own source is `own` show it: each choice (bits 0-1 and
// bits 2-3) that PriorityListCodes offers stays, any other becomes "None", and the bits above, which
// nothing reads, are cleared. Without lists (`own` no source the device can have) both choices are "None".
std::uint8_t PriorityAsOffered(std::uint8_t stored, int own, bool network);

class ModSources {
 public:
  explicit ModSources(App& app) : app_(app) {}

  // True when CurrentDevice has a Network input.
  bool HasNetwork() const;

  // CheckSrcPriority -> header byte 63 and the box's colour; one-byte write at 63.
  void SendSourcePriorityEnable();
  // The second (third) priority list of `input` chosen: the other list moves to "None" when both name the
  // same source; the pair is stored for the input's own source and all twelve bytes are written at 64.
  void SendSourcePriority2(int input);
  void SendSourcePriority3(int input);
  // Both priority lists of `input` refilled for its own source and selected from the stored byte; a code
  // the lists do not offer shows as "None". Stores and sends nothing.
  void FillSourcePriorityLists(int input);
  // ComboInSource(input) -> program byte `input`; the priority lists refilled; CmdSetInputSource.
  // Returns SendCommand's result (-1 for an input outside 0..3 or a locked device).
  std::int16_t SendInputSource(int input);

  // The editor's set-up: every ComboInSource list filled for the device and its entry selected from the
  // program block without raising a send, and each input's priority lists filled for its source. A stored source that is no entry of the list (a byte above 2, or
  // "Network" on a device without it) selects the list's last entry; the program block keeps its byte
  // until the user chooses, and the user is told once which inputs were affected.
  void FillInputSourceLists();
  // Selects the entry of ComboInSource(input) for the stored source byte, clamped to the list; true when
  // the byte had to be clamped.
  bool SelectStoredInputSource(int input);

 private:
  void SendSourcePriority(int input, bool second);
  void WritePriorityBytes();

  App& app_;
};

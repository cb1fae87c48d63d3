#pragma once
// The delay of the editor's current channel: whole milliseconds A on UpDownDlyA and fine steps F on
// UpDownDlyF (0.0104 ms on an input, 0.0208 ms on an output), shown in TextDly in milliseconds or metres
// by the device's DelayUnit, stored in the program block and sent with CmdSetChannelDelay.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "common/types.h"

struct App;
namespace ui {
class UpDown;
}

inline constexpr int kInputDelayMaxMs = 500;
inline constexpr int kInputDelayMaxFine = 96;
inline constexpr int kOutputDelayMaxMs = 340;
inline constexpr int kOutputDelayMaxFine = 48;

struct DelayParts {
  int ms = 0;    // A
  int fine = 0;  // F
};

// A typed delay (ms, or metres when metres is set) as whole milliseconds and fine steps, cut to the side's
// range.
DelayParts DelayBytes(double value, bool output, bool metres);

// The shown delay, worked out in whole microseconds so that no binary rounding cuts a step short
// (input 0 ms + 65 steps shows 0.676). Metres are the microseconds x 0.34, not cut again. Out-of-range A
// or F are clamped to the side's range first.
std::string DelayText(int ms, int fine, bool output, bool metres, bool decimalComma);

// The delay box's key rule: digits, Backspace and the blank pass, "." and "," become the locale's
// separator, every other key becomes a blank. Enter is taken from the box (KeyAscii 0) and returns true.
bool DelayBoxKey(int& KeyAscii, bool decimalComma);
// The delay typed in the box: the text without blanks at either end, cut before its first blank (in a
// comma locale a point counts as the comma), read as ms (or metres) and split by DelayBytes. Empty when
// the text is not a number.
std::optional<DelayParts> ReadTypedDelay(const std::string& text, bool output, bool metres, bool decimalComma);

// Enter in a delay box: the typed delay put into the two up-downs with RefreshInProgress set around the
// writes; true when the caller should apply it. Text that is not a number shows "  Incorrect value"
// (title "Warning") and returns false.
bool TakeTypedDelay(App& app, const std::string& text, ui::UpDown& whole, ui::UpDown& fine, bool output, bool metres);

// The up-downs run to the inputs' limits; an output's delay stops at 340 ms and 48 fine steps, so its
// up-down is brought back to `max`, with RefreshInProgress set so that no second change runs.
void HoldOutputDelayUpDown(ui::UpDown& upDown, int max, Bool16& refreshInProgress);

class ModDelay {
 public:
  explicit ModDelay(App& app) : app_(app) {}

  // The up-downs -> TextDly, the program block's delay bytes of the current channel; CmdSetChannelDelay.
  void SendDelay();
  // unit (0 ms, 1 m) -> DeviceHeader.DelayUnit, option colours, TextDly and FrameDly's caption. Sends
  // nothing.
  void SetDelayUnit(int unit);
  // The delay panel from the stored records of the current channel, for the channel page refresh: the
  // unit option, the up-downs (an output's stored values above 340 ms or 48 fine steps cut to those) with
  // RefreshInProgress set, then SendDelay and FrameDly's caption. A stored unit other than 1 shows ms.
  void LoadDelay();

 private:
  void ShowDelay();
  void ColourUnitOptions(int chosen);  // 0 ms, 1 metres orange, the other light grey
  void CaptionFrame(std::size_t unit);  // "Delay [ ms ]" or "Delay [ m ]"
  App& app_;
};

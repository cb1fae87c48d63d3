// Delay of a channel: split, show, store, send.

#include "engine/engine_delay.h"

#include <algorithm>
#include <cmath>

#include "common/app.h"
#include "common/tables.h"
#include "controls/editor_controls.h"
#include "engine/editor_lock.h"
#include "engine/flag_scope.h"
#include "engine/knob_strip.h"
#include "ui/services.h"
#include "link/commands.h"
#include "link/rxtx.h"
#include "ui/format.h"
#include "ui/text.h"

namespace {

// A whole number n / 10^places in its shortest decimal form.
std::string FixedText(long long n, int places, bool comma) {
  // n must not be negative, because a minus sign would end up among the fraction digits; DelayText
  // passes clamped values only.
  long long scale = 1;
  for (int i = 0; i < places; ++i) scale *= 10;
  std::string text = std::to_string(n / scale);
  long long frac = n % scale;
  if (frac == 0) return text;
  std::string digits = std::to_string(frac);
  // The remainder has lost its leading zeros and gets them back here: 1020 with 3 places splits
  // into 1 and 20, the 20 becomes "020", and the trailing zero is then dropped to give "1.02". The
  // remainder is below 10^places, so the subtraction cannot go under zero.
  digits.insert(0, static_cast<std::size_t>(places) - digits.size(), '0');
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  return text + (comma ? "," : ".") + digits;
}

}  // namespace

DelayParts DelayBytes(double value, bool output, bool metres) {
  const int maxMs = output ? kOutputDelayMaxMs : kInputDelayMaxMs;
  const int maxFine = output ? kOutputDelayMaxFine : kInputDelayMaxFine;
  const double step = output ? 0.0208 : 0.0104;
  double v = value;
  if (metres) {
    // The metre caps are the millisecond caps times 0.34, with the speed of sound taken as 0.34 m
    // per ms.
    v = std::min(v, output ? 115.93932 : 170.33932);
    v /= 0.34;
  }
  // The cap lands on the last fine step: 500.9981 ms leaves 0.9981 / 0.0104 = 95.97, so 96 steps,
  // and 340.9981 leaves 0.9981 / 0.0208 = 47.99, so 48. std::min returns its first argument when
  // the comparison fails, so a NaN passes through to the test below.
  v = std::min(v, output ? 340.9981 : 500.9981);
  if (!(v >= 0)) v = 0;  // negative or not a number
  // A value a hair below a whole millisecond by binary rounding (3.4 m / 0.34 = 9.999999999999998) counts
  // as that millisecond: 10 ms, not 9 ms and 96 fine steps.
  const double a = std::floor(v + 1e-9);
  // When the nudge above lifts a to the next millisecond, v - a is slightly negative, and the max
  // turns it into 0 steps. A fraction close to 1 rounds to the last step (0.9999 / 0.0104 = 96.1,
  // so 96) and does not carry into the milliseconds.
  const double f = std::nearbyint(std::max(0.0, v - a) / step);  // ties to even in the default rounding mode
  DelayParts parts;
  parts.ms = std::clamp(static_cast<int>(a), 0, maxMs);
  parts.fine = std::clamp(static_cast<int>(f), 0, maxFine);
  return parts;
}

std::string DelayText(int ms, int fine, bool output, bool metres, bool decimalComma) {
  const int a = std::clamp(ms, 0, output ? kOutputDelayMaxMs : kInputDelayMaxMs);
  const int f = std::clamp(fine, 0, output ? kOutputDelayMaxFine : kInputDelayMaxFine);
  // Steps in tenths of a microsecond: 104 (input) or 208 (output); cut to whole microseconds.
  const long long us = 1000LL * a + (static_cast<long long>(f) * (output ? 208 : 104)) / 10;
  // Multiplying by 34 and moving the point five places keeps this exact: 10 ms is 10000 us, 340000
  // / 10^5, shown as "3.4".
  if (metres) return FixedText(us * 34, 5, decimalComma);  // m = us x 0.34 / 1000
  return FixedText(us, 3, decimalComma);
}

bool DelayBoxKey(int& KeyAscii, bool decimalComma) {
  if ((KeyAscii >= '0' && KeyAscii <= '9') || KeyAscii == 8 || KeyAscii == ' ') return false;
  if (KeyAscii == '.' || KeyAscii == ',') {
    KeyAscii = decimalComma ? ',' : '.';
    return false;
  }
  if (KeyAscii != 13) {
    KeyAscii = ' ';  // the box takes no other key, not even a minus sign
    return false;
  }
  KeyAscii = 0;
  return true;
}

std::optional<DelayParts> ReadTypedDelay(const std::string& text, bool output, bool metres, bool decimalComma) {
  std::string t = ui::Trim(text);
  // DelayBoxKey turns a refused key into a blank, so a stray letter ends the number: "12x5"
  // arrives as "12 5" and is read as 12. Without a blank, find gives npos and the whole text
  // stays.
  t = t.substr(0, t.find(' '));
  if (decimalComma) std::replace(t.begin(), t.end(), '.', ',');
  const std::optional<double> v = t.empty() ? std::nullopt : ui::ParseNumber(t, decimalComma ? ',' : '.');
  if (!v) return std::nullopt;
  return DelayBytes(*v, output, metres);
}

bool TakeTypedDelay(App& app, const std::string& text, ui::UpDown& whole, ui::UpDown& fine, bool output, bool metres) {
  // The text is read before either up-down is touched, so a refused entry leaves the old delay
  // standing.
  const std::optional<DelayParts> parts = ReadTypedDelay(text, output, metres, app.shell.DecimalComma != 0);
  if (!parts) {
    if (app.svc.messages != nullptr)
      app.svc.messages->Show(kIncorrectValueMessage, kWarningTitle, ui::MsgButtons::OK, ui::MsgIcon::None);
    return false;
  }
  // Work done between the two writes would pair the new milliseconds with the old fine steps. The
  // caller applies the finished pair after a true return.
  FlagScope quiet(app.editor.RefreshInProgress, kTrue);
  whole.SetValue(parts->ms);
  fine.SetValue(parts->fine);
  return true;
}

void HoldOutputDelayUpDown(ui::UpDown& upDown, int max, Bool16& refreshInProgress) {
  FlagScope quiet(refreshInProgress, kTrue);
  if (upDown.Value() > max) upDown.SetValue(max);
}

// Makes no check of its own: SendDelay and SetDelayUnit turn away a missing editor or a negative
// device before they call it. It reads the up-downs, not the program block.
void ModDelay::ShowDelay() {
  EditorControls* ed = app_.views.Editor;
  const int ch = app_.editor.CurrentChannel;
  const auto dev = static_cast<std::size_t>(app_.shell.CurrentDevice);
  const bool metres = app_.devices.DeviceHeaders[dev].DelayUnit == 1;
  ed->TextDly.SetText(DelayText(ed->UpDownDlyA.Value(), ed->UpDownDlyF.Value(), ch >= 4, metres,
                                app_.shell.DecimalComma != 0));
  ed->TextDly.Refresh();
}

void ModDelay::SendDelay() {
  if (!ModEditorLock(app_).EditAllowed()) return;
  EditorControls* ed = app_.views.Editor;
  const int ch = app_.editor.CurrentChannel;
  const int dev = app_.shell.CurrentDevice;
  if (!ed || ch < 0 || ch > 7 || dev < 0 || static_cast<std::size_t>(dev) >= app_.devices.ProgramBlocks.size()) {
    return;
  }
  const int a = ed->UpDownDlyA.Value();
  const int f = ed->UpDownDlyF.Value();
  // Only the width of the stored bytes is tested here. The 340 ms and 48 step limits of an output
  // must already hold in the up-downs, through LoadDelay or HoldOutputDelayUpDown.
  if (a < 0 || a > 0xFFFF || f < 0 || f > 0xFF) return;  // does not fit its field: nothing stored or sent
  ShowDelay();
  ProgramBlock& pb = app_.devices.ProgramBlocks[static_cast<std::size_t>(dev)];
  // High byte first: 500 ms is stored as 1 and 244, which LoadDelay joins again as 1 * 256 + 244.
  const auto hi = static_cast<std::uint8_t>(a >> 8);
  const auto lo = static_cast<std::uint8_t>(a & 0xFF);
  const auto fine = static_cast<std::uint8_t>(f);
  const bool output = ch >= 4;
  // The block and the command count channels within their side, so channel 5 is output 1.
  const auto oc = static_cast<std::size_t>(output ? ch - 4 : ch);
  if (output) {
    pb.OutputDelayHi[oc] = hi;
    pb.OutputDelayLo[oc] = lo;
    pb.OutputDelayFine[oc] = fine;
  } else {
    pb.InputDelayHi[oc] = hi;
    pb.InputDelayLo[oc] = lo;
    pb.InputDelayFine[oc] = fine;
  }
  ModRxTx(app_).SendCommand(dev, CmdSetChannelDelay,
                            args::ChannelDelay(static_cast<std::uint8_t>(oc), output ? kSideOutput : kSideInput,
                                               hi, lo, fine));
}

void ModDelay::SetDelayUnit(int unit) {
  if (!ModEditorLock(app_).EditAllowed()) return;
  EditorControls* ed = app_.views.Editor;
  const int dev = app_.shell.CurrentDevice;
  if (!ed || dev < 0 || static_cast<std::size_t>(dev) >= app_.devices.DeviceHeaders.size()) return;
  const auto stored = static_cast<std::uint8_t>(unit);
  // Must come before ShowDelay, which reads the unit back from the header.
  app_.devices.DeviceHeaders[static_cast<std::size_t>(dev)].DelayUnit = stored;
  ColourUnitOptions(stored == 0 ? 0 : 1);
  ShowDelay();
  CaptionFrame(stored);
}

void ModDelay::ColourUnitOptions(int chosen) {
  EditorControls* ed = app_.views.Editor;
  for (int i = 0; i < 2; ++i) {
    if (ui::OptionButton* o = ed->OptionDly.Find(i)) o->SetForeColor(i == chosen ? editor_colors::kOn : editor_colors::kOff);
  }
}

void ModDelay::CaptionFrame(std::size_t unit) {
  EditorControls* ed = app_.views.Editor;
  // A unit past the end of the name table takes the first name.
  const std::string_view name = unit < DelayUnitNames.size() ? DelayUnitNames[unit] : DelayUnitNames[0];
  ed->FrameDly.SetCaption("Delay [" + std::string(name) + " ]");
  ed->FrameDly.Refresh();
}

void ModDelay::LoadDelay() {
  EditorControls* ed = app_.views.Editor;
  const int ch = app_.editor.CurrentChannel;
  const int dev = app_.shell.CurrentDevice;
  if (!ed || ch < 0 || ch > 7 || dev < 0 || static_cast<std::size_t>(dev) >= app_.devices.ProgramBlocks.size()) {
    return;
  }
  const ProgramBlock& pb = app_.devices.ProgramBlocks[static_cast<std::size_t>(dev)];
  const bool output = ch >= 4;
  const auto n = static_cast<std::size_t>(output ? ch - 4 : ch);
  const int a = output ? pb.OutputDelayHi[n] * 256 + pb.OutputDelayLo[n] : pb.InputDelayHi[n] * 256 + pb.InputDelayLo[n];
  const int f = output ? pb.OutputDelayFine[n] : pb.InputDelayFine[n];
  const std::size_t unit = app_.devices.DeviceHeaders[static_cast<std::size_t>(dev)].DelayUnit == 1 ? 1 : 0;
  // The flag is set and cleared outright, not restored, so it is clear after this call even if it
  // was set before.
  app_.editor.RefreshInProgress = kTrue;
  if (ui::OptionButton* option = ed->OptionDly.Find(static_cast<int>(unit))) option->SetValue(true);
  ed->UpDownDlyA.SetValue(a);
  ed->UpDownDlyF.SetValue(f);
  if (output) {
    if (ed->UpDownDlyA.Value() > kOutputDelayMaxMs) ed->UpDownDlyA.SetValue(kOutputDelayMaxMs);
    if (ed->UpDownDlyF.Value() > kOutputDelayMaxFine) ed->UpDownDlyF.SetValue(kOutputDelayMaxFine);
  }
  app_.editor.RefreshInProgress = kFalse;
  // SendDelay reads the up-downs, so a stored output delay of 400 ms goes back into the block as
  // 340. It also fills TextDly; if the edit lock refuses, the text and the bytes stay as they
  // were, while the colours and caption below still change.
  SendDelay();
  // The option's click did nothing under the flag: the chosen unit is coloured here.
  ColourUnitOptions(static_cast<int>(unit));
  CaptionFrame(unit);
}

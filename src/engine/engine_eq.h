#pragma once
// The EQ senders of the device open in the editor (app.shell.CurrentDevice, app.editor.CurrentChannel):
// one parametric band, the channel's whole-EQ bypass, flat EQ, the per-band bypass and the band markers.
//
// Band control index: 0..12 the 13 bands of the input shown, 13..16 the 4 bands of the output shown; the
// index must lie on the current channel's side, another index does nothing. Stored bytes from a program
// (Q code, type, frequency) are clamped into their ranges at use. The edits (band, bypass, flat EQ, band
// bypass) do nothing while the device is locked (ModEditorLock::EditAllowed).

#include <cstdint>
#include <optional>
#include <string>

struct App;

inline constexpr int kEqBandControls = 17;
inline constexpr int kFirstOutputBandControl = 13;
inline constexpr int kEqKnobTop = 720;
inline constexpr int kEqKnobSpan = 1200;
inline constexpr int kEqGainSteps = 60;

class ModEq {
 public:
  explicit ModEq(App& app) : app_(app) {}

  // The EQ band number (0..67) that band control `index` shows on `channel`, or -1 when the index does
  // not lie on the channel's side (or either is out of range).
  static int BandOfSet(int channel, int index);
  // Whether band type `type` has a gain (its gain controls are enabled and its marker moves vertically);
  // a type outside the table is read as the nearest one.
  static bool TypeHasGain(int type);
  // The Q kind of a band type (0 bell, 1 shelves and low and high passes, 2 band pass, notch and all
  // passes), the kind NearestQIndex takes; a type outside the table is read as the nearest one.
  static int QKindOf(int type);
  // Whether band type `type` has a Q (its Q box and up-down are enabled); a type outside the table is read
  // as the nearest one.
  static bool TypeHasQ(int type);
  // The Q that code q (0..100, clamped) stands for with band type `type`: the bell's table, 0.1 + 0.05 q
  // for the shelves and the low and high passes, q + 4 for the band pass, notch and all passes.
  static double QValueOf(int q, int type);
  // The Q a user typed into a Q box: the trimmed text's first four characters (the whole text, every point
  // read as a comma, where the locale writes a decimal comma); empty when that is no number.
  static std::optional<double> TypedQ(const std::string& text, bool decimalComma);

  // Band controls -> boxes in canonical form, DeviceSettingsRecord, program block, marker, knob, enabled
  // states; CmdSetInputEqBand or CmdSetOutputEqBand. No curve is recomputed here.
  void SendEqBand(int index);
  // The Q box of band control `index` shows the Q its up-down's code stands for with the band's type.
  void ShowEqQ(int index);
  // CheckEqByp(index) (0 input page, 1 output page) -> flag and program-block bit; CmdSetEqBypass.
  std::int16_t SendEqBypass(int index);
  void ShowEqBypassState();
  void UpdateEqCurves();
  // Every band gain of the channel to 0 dB, each band sent.
  void FlatEq();
  void ToggleEqBandBypass(int index);
  void ShowEqBandBypass(int index);
  void ToggleBandMarkers();
  void ShowBandMarkerState();
  void ApplyBandMarkerVisibility();

 private:
  App& app_;
};

#pragma once
// The knob strip: one numeric parameter of the editor edited through a knob picture dragged along a
// track, a value box the user types into, and an out-of-sight slider (the value holder) whose value s is
// the knob position counted from the top; the code a section stores and sends is Max - s.
//
// Every knob of the editor (gains, gate, limiter, compressor, EQ band gain, noise level, mix level) is one
// KnobStrip. The strip owns the gestures; the section keeps its sender, link routine and curve update and
// hands them in as one callback, `Apply`, which the strip runs after it has put the new value into the
// slider. How a section uses it:
//
//   KnobSpec spec;                      // the parameter's column of the knob tables
//   spec.Max = 240; spec.Top = 380; spec.Span = 3180;
//   spec.ResetValue = 120;              // double click: 0 dB (leave empty where the knob has none)
//   spec.Rule = EnterRule::Continuous(-12, 12, SnapLevel12, 120, -10);   // s := 120 - 10 v
//   KnobEnv env{app.editor.DragActive, &app.editor.DragStartY, app.editor.RefreshInProgress,
//               app.shell.DecimalComma};  // one env for the whole window
//   strip.Bind(GainSl[i], GainText[i], Slider1[i], spec, env,
//              [this, i] { engine.SendGain(i); links.CopyGainToLinkedChannels(i); });
//
// Bind installs the handlers on the three controls (knob MouseDown/MouseMove/MouseUp/DblClick/LostCapture,
// slider GotFocus/LostFocus/Change, box KeyPress); a form that wants its own named handlers can instead
// call the strip's members of the same names from them.
//
// What the strip does (drag, keys, typing):
// - Press on the knob (any button): DragActive := True, DragStartY := Y, focus to the slider (the knob
//   shows its focused picture while the slider has the focus). No RefreshInProgress test.
// - Move while DragActive: Top := Top + Y - DragStartY, kept within Top .. Top + Span; s := the whole
//   steps below the top, floor(Max x (Top - top) / Span); then Apply. Every move applies, also when the
//   step did not change. With StepPerMove (the mix level, whose knob is its value box): one step up or
//   down per move with a vertical movement, applied only when s changed, and DragStartY := Y each move.
// - Release on the knob, or the capture lost (a message box or dialog opened): DragActive := False.
// - Slider keys (arrows 1, Page Up/Down 5) raise its Change: Apply, unless ChangeTestsRefresh and
//   RefreshInProgress is set.
// - Double click (when ResetValue is given): nothing while RefreshInProgress; else s := ResetValue, Apply.
// - Value box keys (the numeric key filter): while RefreshInProgress every key passes and Enter does
//   nothing. Else digits, Backspace, "-", "+" and Ctrl+C/V/X/Z pass, "." and "," become the locale's
//   separator (DecimalComma), Enter applies the Rule, every other key is dropped. Enter on text that is
//   not a number shows "  Incorrect value" titled "Warning", stores and sends nothing, and the Enter key
//   reaches the box as "?".
//
// The sender, not the strip, writes the box's display text and puts the knob at its step: it uses
// KnobTop() so that a knob placed at step s reads back as s on the next move.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/types.h"
#include "ui/controls.h"

// A flag held as bool or as a 16-bit Boolean (-1 True): the strip reads and writes both alike.
class FlagRef {
 public:
  FlagRef() = default;
  FlagRef(bool& flag) : bool_(&flag) {}             // NOLINT: implicit on purpose
  FlagRef(std::int16_t& flag) : word_(&flag) {}     // NOLINT
  bool Get() const { return bool_ ? *bool_ : (word_ ? *word_ != 0 : false); }
  void Set(bool v) const {
    if (bool_) *bool_ = v;
    if (word_) *word_ = v ? kTrue : kFalse;
  }
  bool Bound() const { return bool_ || word_; }

 private:
  bool* bool_ = nullptr;
  std::int16_t* word_ = nullptr;
};

// The window state every strip of a window shares.
struct KnobEnv {
  FlagRef DragActive;          // one drag at a time, for every knob and marker of the window
  float* DragStartY = nullptr;  // the pointer's Y in the knob at the press (twips)
  FlagRef RefreshInProgress;
  FlagRef DecimalComma;        // True: the locale writes numbers with a decimal comma
};

// What Enter in the value box does with the number v read from it.
struct EnterRule {
  // A continuous parameter: v above High rewrites the box to High, below Low to Low (whole numbers as the
  // ends are); then the box shows Snap(v) (when Snap is set and RewriteSnapped) and the slider gets
  // nearest(SliderAtZero + SliderPerUnit x Snap(v)), halves to even.
  static EnterRule Continuous(double low, double high, double (*snap)(double), double sliderAtZero,
                              double sliderPerUnit);
  // A value from a list: the slider gets Max - NearestIndex(v); the box is left as typed.
  static EnterRule FromList(std::int16_t (*nearestIndex)(double));

  double Low = 0;
  double High = 0;
  std::function<double(double)> Snap;
  bool RewriteSnapped = true;
  double SliderAtZero = 0;
  double SliderPerUnit = 0;
  std::function<int(double)> NearestIndex;
  // The part of the box's text read as the number (the whole text when unset); the ratio box reads what
  // stands before its ":".
  std::function<std::string(const std::string&)> NumberPart;
};

struct KnobSpec {
  int Max = 0;       // step count: slider 0..Max
  int Top = 480;     // knob Top at s = 0, twips
  int Span = 2020;   // knob travel from s = 0 to s = Max, twips
  bool StepPerMove = false;  // the value box is the knob: one step per move event, no focus, no pictures
  std::string NormalPicture = "knob";
  std::string FocusedPicture = "knob_focus";
  std::optional<int> ResetValue;  // slider value a double click sets
  bool ChangeTestsRefresh = true; // the slider's Change does nothing while RefreshInProgress
  EnterRule Rule;
};

inline constexpr const char* kIncorrectValueMessage = "  Incorrect value";
inline constexpr const char* kWarningTitle = "Warning";

// The knob's Top for slider value s: top + Span x s / Max, rounded up to a whole twip so that the drag's
// floor reads the same step back.
int KnobTop(int s, int max, int top, int span);
// A value in tenths as the editor shows numbers (no trailing zeros, the locale's separator): 7 -> "0.7".
std::string TenthsText(int tenths, bool decimalComma);
// Any value as the editor shows numbers.
std::string NumberText(double value, bool decimalComma);

class KnobStrip {
 public:
  KnobStrip() = default;
  KnobStrip(const KnobStrip&) = delete;
  KnobStrip& operator=(const KnobStrip&) = delete;

  // Binds the strip and installs its handlers. `knob` is the knob image (with StepPerMove the value box
  // itself); `apply` runs the section's sender, link routine and curve update.
  void Bind(ui::Control& knob, ui::TextBox& box, ui::Slider& slider, KnobSpec spec, KnobEnv env,
            std::function<void()> apply);
  // Binds without installing any handler (the form forwards its own).
  void Attach(ui::Control& knob, ui::TextBox& box, ui::Slider& slider, KnobSpec spec, KnobEnv env,
              std::function<void()> apply);

  const KnobSpec& Spec() const { return spec_; }
  ui::Slider* Slider() const { return slider_; }

  // The gestures (the handlers Bind installs).
  void MouseDown(int Button, int Shift, float X, float Y);
  void MouseMove(int Button, int Shift, float X, float Y);
  void MouseUp(int Button, int Shift, float X, float Y);
  void DblClick();
  void LostCapture();
  void SliderGotFocus();
  void SliderLostFocus();
  void SliderChange();
  void KeyPress(int& KeyAscii);

 private:
  bool Refreshing() const { return env_.RefreshInProgress.Get(); }
  char Separator() const { return env_.DecimalComma.Get() ? ',' : '.'; }
  // Enter: false when the text is not a number (nothing stored or sent).
  bool Enter();
  void Run() const {
    if (apply_) apply_();
  }

  ui::Control* knob_ = nullptr;
  ui::TextBox* box_ = nullptr;
  ui::Slider* slider_ = nullptr;
  KnobSpec spec_;
  KnobEnv env_;
  float ownStartY_ = 0;
  std::function<void()> apply_;
};

// The knob strip's gestures: drag, focus pictures, slider keys, double click and the value box.

#include "engine/knob_strip.h"

#include <cmath>

#include "ui/form.h"
#include "ui/format.h"

// The slider mapping is linear: with sliderAtZero 120 and sliderPerUnit -10, a typed 3 gives 120 -
// 30 = 90 and 12 gives 0, the top of the track. A null snap leaves Snap empty, and Enter then uses
// the limited value as it is.
EnterRule EnterRule::Continuous(double low, double high, double (*snap)(double), double sliderAtZero,
                                double sliderPerUnit) {
  EnterRule r;
  r.Low = low;
  r.High = high;
  if (snap) r.Snap = snap;
  r.SliderAtZero = sliderAtZero;
  r.SliderPerUnit = sliderPerUnit;
  return r;
}

EnterRule EnterRule::FromList(std::int16_t (*nearestIndex)(double)) {
  EnterRule r;
  // Setting NearestIndex is what sends Enter down its list path, where Low, High and Snap play no
  // part.
  r.NearestIndex = [nearestIndex](double v) { return static_cast<int>(nearestIndex(v)); };
  return r;
}

// With max 240 and span 3180, step 7 lies at 92.75 twips and is placed at 93, which the drag reads
// back as 93 x 240 / 3180 = 7. Placed at 92 it would read back as 6. The round trip holds while
// max is not larger than span.
int KnobTop(int s, int max, int top, int span) {
  if (max <= 0) return top;
  const long long scaled = static_cast<long long>(span) * s;
  // Ceiling of span x s / max for s >= 0; a negative s (never held by a slider) rounds towards zero.
  const long long steps = scaled >= 0 ? (scaled + max - 1) / max : scaled / max;
  return top + static_cast<int>(steps);
}

std::string NumberText(double value, bool decimalComma) { return ui::FormatNumber(value, decimalComma ? ',' : '.'); }

// Written from the integer: the shortest text of tenths / 10 that NumberText gives, digit for digit (a whole
// number without a separator, otherwise one decimal), without going through the formatted print that
// every value refreshed on a recall would otherwise cost.
std::string TenthsText(int tenths, bool decimalComma) {
  // Widened before the sign is dropped, because the lowest int has no positive counterpart in an
  // int.
  const long long t = tenths;
  const unsigned long long magnitude = static_cast<unsigned long long>(t < 0 ? -t : t);
  char buf[24];
  char* end = buf + sizeof buf;
  char* p = end;
  if (magnitude % 10 != 0) {
    *--p = static_cast<char>('0' + magnitude % 10);
    *--p = decimalComma ? ',' : '.';
  }
  unsigned long long whole = magnitude / 10;
  // The digits are written backwards from the buffer's end. The loop runs at least once, so a
  // value below one keeps its leading zero: -7 gives "-0.7" and 0 gives "0".
  do {
    *--p = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  if (t < 0) *--p = '-';
  return std::string(p, end);
}

void KnobStrip::Attach(ui::Control& knob, ui::TextBox& box, ui::Slider& slider, KnobSpec spec, KnobEnv env,
                       std::function<void()> apply) {
  // The strip keeps plain pointers, so the three controls must outlive its use.
  knob_ = &knob;
  box_ = &box;
  slider_ = &slider;
  spec_ = std::move(spec);
  env_ = env;
  apply_ = std::move(apply);
}

void KnobStrip::Bind(ui::Control& knob, ui::TextBox& box, ui::Slider& slider, KnobSpec spec, KnobEnv env,
                     std::function<void()> apply) {
  Attach(knob, box, slider, std::move(spec), env, std::move(apply));
  // The handlers capture this strip's address, so it must stay alive for as long as the controls
  // can raise events.
  knob.MouseDown = [this](int, int b, int s, float x, float y) { MouseDown(b, s, x, y); };
  knob.MouseMove = [this](int, int b, int s, float x, float y) { MouseMove(b, s, x, y); };
  knob.MouseUp = [this](int, int b, int s, float x, float y) { MouseUp(b, s, x, y); };
  knob.LostCapture = [this](int) { LostCapture(); };
  // The tests read spec_ because Attach has already taken the contents of spec.
  if (spec_.ResetValue) knob.DblClick = [this](int) { DblClick(); };
  if (!spec_.StepPerMove) {
    slider.GotFocus = [this](int) { SliderGotFocus(); };
    slider.LostFocus = [this](int) { SliderLostFocus(); };
  }
  slider.Change = [this](int) { SliderChange(); };
  box.KeyPress = [this](int, int& key) { KeyPress(key); };
}

void KnobStrip::MouseDown(int /*Button*/, int /*Shift*/, float /*X*/, float Y) {
  if (!knob_) return;
  env_.DragActive.Set(true);
  if (env_.DragStartY) *env_.DragStartY = Y;
  ownStartY_ = Y;
  // The mix box takes the focus itself as a text box; the other knobs give it to their slider.
  if (!spec_.StepPerMove) slider_->SetFocus();
}

void KnobStrip::MouseMove(int /*Button*/, int /*Shift*/, float /*X*/, float Y) {
  if (!knob_ || !env_.DragActive.Get()) return;
  float& startY = env_.DragStartY ? *env_.DragStartY : ownStartY_;
  if (spec_.StepPerMove) {
    // Upward movement makes d positive and lowers s, which raises the code Max - s. At either end
    // s stays as it was and nothing is applied.
    const float d = startY - Y;
    int s = slider_->Value();
    const int before = s;
    if (d > 0 && s > 0) --s;
    if (d < 0 && s < spec_.Max) ++s;
    if (s != before) {
      slider_->SetValue(s);
      Run();
    }
    startY = Y;
    return;
  }
  if (spec_.Max <= 0 || spec_.Span <= 0) return;
  // Y is measured inside the knob, which moves along with the pointer, so the start Y is kept for
  // the whole drag. The limits are applied before the conversion to int.
  double top = std::nearbyint(knob_->Top() + static_cast<double>(Y) - startY);
  const int bottom = spec_.Top + spec_.Span;
  if (top > bottom) top = bottom;
  if (top < spec_.Top) top = spec_.Top;
  knob_->SetTop(static_cast<int>(top));
  const long long below = static_cast<long long>(knob_->Top()) - spec_.Top;
  // The distance is not negative after the limits, so the division rounds down: 100 twips of 3180
  // with Max 240 give 24000 / 3180, step 7.
  slider_->SetValue(static_cast<int>(below * spec_.Max / spec_.Span));
  Run();
}

void KnobStrip::MouseUp(int, int, float, float) { env_.DragActive.Set(false); }

void KnobStrip::LostCapture() { env_.DragActive.Set(false); }

void KnobStrip::DblClick() {
  if (!slider_ || !spec_.ResetValue || Refreshing()) return;
  slider_->SetValue(*spec_.ResetValue);
  Run();
}

void KnobStrip::SliderGotFocus() {
  // A knob that is no Image gives a null pointer here and keeps its look.
  if (auto* image = dynamic_cast<ui::Image*>(knob_); image && !spec_.FocusedPicture.empty())
    image->SetPicture(spec_.FocusedPicture);
}

void KnobStrip::SliderLostFocus() {
  if (auto* image = dynamic_cast<ui::Image*>(knob_); image && !spec_.NormalPicture.empty())
    image->SetPicture(spec_.NormalPicture);
}

void KnobStrip::SliderChange() {
  if (spec_.ChangeTestsRefresh && Refreshing()) return;
  Run();
}

void KnobStrip::KeyPress(int& KeyAscii) {
  if (!box_ || Refreshing()) return;
  switch (KeyAscii) {
    // The numbers are control characters: 3 is Ctrl+C, 8 Backspace, 22 Ctrl+V, 24 Ctrl+X and 26
    // Ctrl+Z.
    case 3: case 8: case 22: case 24: case 26: case '+': case '-':
      return;
    case '.':
    case ',':
      KeyAscii = Separator();
      return;
    case 13:
      KeyAscii = Enter() ? 0 : '?';
      return;
    default:
      if (KeyAscii >= '0' && KeyAscii <= '9') return;
      KeyAscii = 0;
  }
}

bool KnobStrip::Enter() {
  const EnterRule& rule = spec_.Rule;
  const char sep = Separator();
  auto read = [&]() -> std::optional<double> {
    const std::string text = rule.NumberPart ? rule.NumberPart(box_->Text()) : box_->Text();
    return ui::ParseNumber(text, sep);
  };
  std::optional<double> v = read();
  if (!v) {
    if (ui::MessageBoxService* m = box_->Parent().Svc().messages)
      m->Show(kIncorrectValueMessage, kWarningTitle, ui::MsgButtons::OK, ui::MsgIcon::None);
    return false;
  }
  // List positions count from the other end than the slider: with Max 20, list index 5 puts the
  // slider at 15.
  if (rule.NearestIndex) {
    slider_->SetValue(spec_.Max - rule.NearestIndex(*v));
  } else {
    double x = *v;
    if (x > rule.High) {
      box_->SetText(NumberText(rule.High, sep == ','));
      x = rule.High;
    }
    if (x < rule.Low) {
      box_->SetText(NumberText(rule.Low, sep == ','));
      x = rule.Low;
    }
    if (rule.Snap) {
      // Snapping follows the limits, so it works on a value already in range, and the snapped
      // number replaces a limit just written to the box.
      x = rule.Snap(x);
      if (rule.RewriteSnapped) {
        box_->SetText(NumberText(x, sep == ','));
        box_->Refresh();
      }
    }
    slider_->SetValue(static_cast<int>(ui::RoundHalfEven(rule.SliderAtZero + rule.SliderPerUnit * x)));
  }
  // Setting the slider from code raises no Change, so the section's callback has to be run here.
  Run();
  return true;
}

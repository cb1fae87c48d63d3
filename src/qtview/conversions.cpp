/*
 * Translates between the toolkit's values (twips, packed colours, button, shift and key codes,
 * ANSI text) and Qt's own types. Nearly everything is a stateless mapping that falls back to a
 * neutral value, such as 0 or the arrow cursor, for input it doesn't know. The exception is the
 * fading of a colour towards its background, which searches for a readable shade by contrast ratio
 * and remembers results per colour pair. Key events take two separate routes: one to a key code,
 * one to a character code.
 */
#include "qtview/conversions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <QKeyEvent>

#include "common/recent_results.h"
#include "qtview/pictures.h"
#include "qtview/text.h"
#include "ui/text.h"

namespace qtview {

// 1440 twips make an inch, so 120 twips at 96 dpi give 8 px. Under the default rounding mode exact
// halves go to the even pixel: 0.5 becomes 0, 1.5 becomes 2.
int TwipsToPx(double twips, int dpi) { return static_cast<int>(std::nearbyint(twips * dpi / 1440.0)); }

// A dpi of zero or less counts as 96, which keeps the division finite.
double PxToTwips(double px, int dpi) { return px * 1440.0 / (dpi > 0 ? dpi : 96); }

// Only a top byte of exactly 0x80 marks a system colour. The cast matters because such values are
// negative as int.
bool IsSystemColor(int vbColor) { return (static_cast<unsigned>(vbColor) & 0xFF000000u) == 0x80000000u; }

QColor ToQColor(int vbColor, const QPalette& palette) {
  if (IsSystemColor(vbColor)) {
    switch (vbColor & 0xFF) {
      case 0x05: return palette.color(QPalette::Base);             // window background
      case 0x08: return palette.color(QPalette::Text);             // window text
      case 0x0D: return palette.color(QPalette::Highlight);
      case 0x0E: return palette.color(QPalette::HighlightedText);
      case 0x11: return palette.color(QPalette::Disabled, QPalette::Text);
      case 0x12: return palette.color(QPalette::ButtonText);
      case 0x14: return palette.color(QPalette::Light);
      case 0x10: return palette.color(QPalette::Dark);
      case 0x18: return palette.color(QPalette::ToolTipBase);
      case 0x17: return palette.color(QPalette::ToolTipText);
      case 0x0C: return palette.color(QPalette::Dark);             // MDI background
      default: return palette.color(QPalette::Button);             // button face and the rest
    }
  }
  // Red sits in the lowest byte, the reverse of Qt's QRgb: 0x00FF8000 becomes red 0, green 128,
  // blue 255.
  const auto v = static_cast<unsigned>(vbColor);
  return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

namespace {

// Undoes the sRGB transfer curve, giving linear light from 0 to 1; luminance weights are valid
// only on linear values.
double Linear(int channel) {
  const double s = channel / 255.0;
  return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c) {
  return 0.2126 * Linear(c.red()) + 0.7152 * Linear(c.green()) + 0.0722 * Linear(c.blue());
}

// `a` moved the part `t` (0..1) of the way to `b`.
QColor Toward(const QColor& a, const QColor& b, double t) {
  auto mix = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

}  // namespace

// The order of the arguments doesn't matter. Results run from 1 for equal luminance to 21 for
// black on white (1.05 / 0.05).
double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {

QColor FadedWorkedOut(const QColor& fg, const QColor& bg) {
  const QColor half((fg.red() + bg.red()) / 2, (fg.green() + bg.green()) / 2, (fg.blue() + bg.blue()) / 2);
  if (ContrastRatio(half, bg) >= kMinFadedContrast) return half;
  // White or black, whichever stands out more from the background; on the way there the contrast only
  // grows once it has passed the background's own shade, so the least step that reaches the minimum is
  // found by halving.
  const double lb = Luminance(bg);
  // White's contrast is 1.05 / (lb + 0.05) and black's is (lb + 0.05) / 0.05. Cross-multiplying
  // gives this test, which picks white up to a background luminance of about 0.179.
  const QColor end = (lb + 0.05) * (lb + 0.05) <= 1.05 * 0.05 ? QColor(255, 255, 255) : QColor(0, 0, 0);
  // lo stays on the side that misses the minimum and hi on the side that meets it, so hi is the
  // one used at the end. Sixteen halvings narrow the gap to 1/65536, far finer than one step of an
  // 8-bit channel.
  double lo = 0.0, hi = 1.0;
  for (int i = 0; i < 16; ++i) {
    const double mid = (lo + hi) / 2;
    (ContrastRatio(Toward(half, end, mid), bg) >= kMinFadedContrast ? hi : lo) = mid;
  }
  return Toward(half, end, hi);
}

}  // namespace

// The search above costs some thousand operations a colour, and a window's controls share a few pairs of
// colours: each pair is worked out once while it is in use (the renderer runs on the GUI thread alone).
QColor Faded(const QColor& fg, const QColor& bg) {
  static RecentResults<std::uint64_t, QRgb> known(256);
  // Foreground in the upper 24 bits, background in the lower: 0x112233 on 0x445566 gives
  // 0x112233445566. Widening must come before the shift, or the high bits would be lost. Alpha is
  // masked out, so it doesn't distinguish pairs.
  const std::uint64_t key = (static_cast<std::uint64_t>(fg.rgb() & 0xFFFFFFu) << 24) | (bg.rgb() & 0xFFFFFFu);
  if (const QRgb* kept = known.Find(key)) return QColor(qRed(*kept), qGreen(*kept), qBlue(*kept));
  const QColor faded = FadedWorkedOut(fg, bg);
  known.Keep(key) = faded.rgb();
  return faded;
}

int ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return ui::vbLeftButton;
    case Qt::RightButton: return ui::vbRightButton;
    case Qt::MiddleButton: return ui::vbMiddleButton;
    default: return 0;
  }
}

// Unlike ButtonOf, which names a single button, this combines all held buttons into one mask.
int ButtonsOf(Qt::MouseButtons buttons) {
  int b = 0;
  if (buttons & Qt::LeftButton) b |= ui::vbLeftButton;
  if (buttons & Qt::RightButton) b |= ui::vbRightButton;
  if (buttons & Qt::MiddleButton) b |= ui::vbMiddleButton;
  return b;
}

int ShiftOf(Qt::KeyboardModifiers modifiers) {
  int s = 0;
  if (modifiers & Qt::ShiftModifier) s |= ui::vbShiftMask;
  if (modifiers & Qt::ControlModifier) s |= ui::vbCtrlMask;
  if (modifiers & Qt::AltModifier) s |= ui::vbAltMask;
  return s;
}

// Letters, digits and function keys are consecutive in Qt, so an offset suffices: F5 gives 112 + 4
// = 116. Letters give the capital's code whatever the shift state. Unmapped keys give 0.
int VbKeyCode(const QKeyEvent& event) {
  const int key = event.key();
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return ui::vbKeyBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return ui::vbKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return ui::vbKeyReturn;
    case Qt::Key_Escape: return ui::vbKeyEscape;
    case Qt::Key_Space: return ui::vbKeySpace;
    case Qt::Key_PageUp: return ui::vbKeyPageUp;
    case Qt::Key_PageDown: return ui::vbKeyPageDown;
    case Qt::Key_End: return ui::vbKeyEnd;
    case Qt::Key_Home: return ui::vbKeyHome;
    case Qt::Key_Left: return ui::vbKeyLeft;
    case Qt::Key_Up: return ui::vbKeyUp;
    case Qt::Key_Right: return ui::vbKeyRight;
    case Qt::Key_Down: return ui::vbKeyDown;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return ui::vbKeyDelete;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Minus: return 189;
    case Qt::Key_Plus: return 187;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Period: return 190;
    default: return 0;
  }
}

int KeyAsciiOf(const QKeyEvent& event) {
  const int key = event.key();
  // Ctrl is tested first, so Ctrl+C gives 3 and Ctrl with a non-letter gives 0, even for the keys
  // handled below.
  if (event.modifiers() & Qt::ControlModifier) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 1 + (key - Qt::Key_A);
    return 0;
  }
  // These keys are settled by key code because KeyAsciiOfText discards control characters and
  // would turn Enter into 0.
  switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0;
    default: break;
  }
  return KeyAsciiOfText(event.text());
}

int KeyAsciiOfText(const QString& text) {
  std::vector<int> codes;
  const std::string ansi = ToAnsi(text, &codes);
  if (ansi.size() != 1) return 0;  // no character, or more than one
  if (codes[0] != 0) return codes[0];  // outside the code page: the toolkit's double-byte key
  // Going through unsigned char keeps bytes above 127 positive, as 128 to 255.
  const auto c = static_cast<unsigned char>(ansi[0]);
  if (c < 32 || c == 127) return 0;
  return c;
}

QCursor CursorFor(int mousePointer, const std::string& mouseIcon, const PictureRegistry& pictures) {
  switch (mousePointer) {
    case ui::vbCrosshair: return QCursor(Qt::CrossCursor);
    case ui::vbIbeam: return QCursor(Qt::IBeamCursor);
    case ui::vbSizeNS: return QCursor(Qt::SizeVerCursor);
    case ui::vbSizeWE: return QCursor(Qt::SizeHorCursor);
    case ui::vbHourglass: return QCursor(Qt::WaitCursor);
    case ui::vbNoDrop: return QCursor(Qt::ForbiddenCursor);
    case ui::vbArrowHourglass: return QCursor(Qt::BusyCursor);
    case ui::vbSizeAll: return QCursor(Qt::SizeAllCursor);
    case ui::vbCustom:
      // This built-in name wins over a registered picture of the same name; an icon found in
      // neither place leaves the arrow.
      if (mouseIcon == "pointer_hand") return QCursor(Qt::PointingHandCursor);
      if (pictures.Has(mouseIcon)) return QCursor(pictures.Render(mouseIcon, QSize(24, 24)));
      return QCursor(Qt::ArrowCursor);
    default: return QCursor(Qt::ArrowCursor);
  }
}

QFont FontFor(const ui::FontInfo& font, int dpi, const QFont& base) {
  QFont f = base;
  // An empty name or "MS Sans Serif" keeps the family of the base font.
  if (font.name != "MS Sans Serif" && !font.name.empty()) f.setFamily(FromAnsi(font.name));
  // Points are 1/72 inch, so 8.25 points at 96 dpi give 11 px. The floor of 1 is needed because Qt
  // rejects pixel sizes of zero or less.
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(font.size * dpi / 72.0))));
  f.setBold(font.bold);
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  return f;
}

QString LabelDisplayText(const std::string& caption) { return FromAnsi(ui::LabelDisplayText(caption)); }

}  // namespace qtview

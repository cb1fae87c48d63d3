#pragma once
// Small conversions between the toolkit's units and Qt's: twips and pixels, colours, mouse buttons,
// shift states, key codes, pointers and fonts.

#include <string>

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QPalette>

#include "ui/control.h"

class QKeyEvent;
class QMouseEvent;

namespace qtview {

class PictureRegistry;

// twips / 15 x (dpi / 96), halves to even.
int TwipsToPx(double twips, int dpi);
double PxToTwips(double px, int dpi);

// A 0x00BBGGRR colour; the system colours (0x800000nn) come from the palette.
QColor ToQColor(int vbColor, const QPalette& palette);
bool IsSystemColor(int vbColor);

// The contrast ratio of two colours, 1 (alike) to 21 (black on white), by their relative luminance.
double ContrastRatio(const QColor& a, const QColor& b);
// The least contrast a faded text keeps against its background: about that of the light grey texts faded
// halfway on the editors' pages (2.99:1), where white fades to 4.5:1.
inline constexpr double kMinFadedContrast = 3.0;
// A text colour of our own as a disabled control shows it: `fg` faded halfway into its background `bg`.
// A text that would fade to less than kMinFadedContrast against `bg` (a dark blue or red on the editors'
// dark pages) is lightened on a dark background, darkened on a light one, just enough to keep it.
QColor Faded(const QColor& fg, const QColor& bg);

int ButtonOf(Qt::MouseButton button);
int ButtonsOf(Qt::MouseButtons buttons);
int ShiftOf(Qt::KeyboardModifiers modifiers);

// The toolkit's key code of a key (vbKeyLeft, 65 for "A" ...), 0 when it has none.
int VbKeyCode(const QKeyEvent& event);
// The character a key types as the toolkit sees it (8 Backspace, 13 Enter, 27 Escape, Ctrl+C 3, ...);
// 0 for keys that type nothing. A character the code page cannot hold comes as its negative code
// (ui::UnheldCharCode), as the toolkit hands a double-byte character to KeyPress.
int KeyAsciiOf(const QKeyEvent& event);
// The same for the one character of `text` (0 when it holds none or more than one).
int KeyAsciiOfText(const QString& text);

QCursor CursorFor(int mousePointer, const std::string& mouseIcon, const PictureRegistry& pictures);
QFont FontFor(const ui::FontInfo& font, int dpi, const QFont& base);

// A label's caption as shown: "&&" is one "&", a single "&" only marks the access key.
QString LabelDisplayText(const std::string& caption);

}  // namespace qtview

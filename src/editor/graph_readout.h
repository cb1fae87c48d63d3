#pragma once
// The cursor readout the graph windows share: while a mouse button is held on the graph, a label in the
// picture's top-left corner shows the level and the frequency under the pointer, clamped to the picture and
// rounded to one decimal (halves to even), and the pointer is a cross-hair.

#include <string>

namespace ui {
class Label;
class PictureBox;
}  // namespace ui

namespace graph_readout {

// A single-precision value as the readouts write it: up to seven significant digits, no trailing zeros, no
// leading blank, the locale's decimal separator.
std::string SingleText(float v, char decimalSeparator);

// The readout of position X, Y on a picture of w x h twips whose level axis spans `span` units with `top`
// at the upper edge, on the 20 Hz .. 20 kHz log axis: "<level><unit><frequency>Hz". X and Y are clamped to
// the picture and written back.
std::string Text(float& X, float& Y, float w, float h, double span, double top, const char* unit,
                 char decimalSeparator);

// Mouse down: the label shown in front with the text, the cross-hair on the picture.
void Begin(ui::Label& readout, ui::PictureBox& picture, const std::string& text);
// Mouse up: the label hidden, the default pointer.
void End(ui::Label& readout, ui::PictureBox& picture);

}  // namespace graph_readout

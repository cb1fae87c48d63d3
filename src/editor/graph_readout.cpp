/*
 * Turns a pointer position on a graph into a level and frequency text, and switches the label and
 * the pointer shape that go with it. Text does the arithmetic and hands the clamped position back
 * to the caller; Begin and End touch only the controls.
 */
#include "editor/graph_readout.h"

#include <cmath>
#include <cstdio>

#include "common/numeric.h"
#include "ui/controls.h"
#include "ui/picture_box.h"

namespace graph_readout {

namespace {

float Clamped(float v, float high) { return v < 0 ? 0 : (v > high ? high : v); }
float RoundedToTenth(double v) { return static_cast<float>(std::nearbyint(v * 10) / 10); }

}  // namespace

std::string SingleText(float v, char decimalSeparator) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  std::string t(buf);
  for (char& c : t)
    if (c == '.') c = decimalSeparator;
  return t;
}

std::string Text(float& X, float& Y, float w, float h, double span, double top, const char* unit,
                 char decimalSeparator) {
  Y = Clamped(Y, h);
  X = Clamped(X, w);
  const float perUnit = static_cast<float>(h / span);
  // The width covers three decades: at w = 3000 one decade is 1000 wide, and X = 1500 gives 20 *
  // 10^1.5, shown as 632.5.
  const float perDecade = static_cast<float>(w / (Log10(20000.0) - Log10(20.0)));
  const float level = RoundedToTenth(top - Y / perUnit);
  const float freq = RoundedToTenth(20 * std::pow(10.0, X / perDecade));
  return SingleText(level, decimalSeparator) + unit + SingleText(freq, decimalSeparator) + "Hz";
}

void Begin(ui::Label& readout, ui::PictureBox& picture, const std::string& text) {
  readout.SetVisible(true);
  readout.ZOrder(0);
  readout.SetCaption(text);
  picture.SetMousePointer(ui::vbCrosshair);
}

void End(ui::Label& readout, ui::PictureBox& picture) {
  readout.SetVisible(false);
  picture.SetMousePointer(ui::vbDefault);
}

}  // namespace graph_readout

/*
 * Clears a response graph and draws its level and frequency lines, storing in the scale the
 * factors that turn levels and frequencies into picture coordinates. ClearGraph runs first because
 * DrawGrid uses the pen it finds, and curves come last because they read that scale.
 */
#include "curves/graph_grid.h"

#include <cmath>
#include <string>

#include "common/numeric.h"
#include "curves/phase.h"
#include "ui/controls.h"
#include "ui/picture_box.h"

namespace curves {

namespace {

// Top to bottom, one caption for every second level line: lines are 5 dB apart, captions 10.
constexpr std::array<const char*, 7> kMagnitudeCaptions = {"+30", "+20", "+10", " 0", "-10", "-20", "-30"};
constexpr std::array<const char*, 7> kPhaseCaptions = {"+180", "+120", "+60", " 0", "-60", "-120", "-180"};
constexpr std::array<double, 4> kFreqLabelLefts = {3160, 7300, 11500, 12700};  // labels 1..4; label 0 at 240

// Coordinates go to the picture and the labels as single-precision values.
double Single(double v) { return static_cast<double>(static_cast<float>(v)); }
int LabelPosition(double v) { return static_cast<int>(std::nearbyint(static_cast<float>(v))); }

void SetLeft(ui::Label* label, int left) {
  if (label != nullptr && label->Left() != left) label->SetLeft(left);
}
void SetTop(ui::Label* label, int top) {
  if (label != nullptr && label->Top() != top) label->SetTop(top);
}
void SetCaption(ui::Label* label, const char* caption) {
  if (label != nullptr && label->Caption() != caption) label->SetCaption(caption);
}

}  // namespace

void ClearGraph(ui::PictureBox& picture) {
  ClearVectorUpperState();  // the redraw that follows is a loop of scalar floating-point work
  picture.Cls();
  // DrawChannelCurve leaves its own colour and, in the magnitude view, width 2 behind; without
  // this reset the next grid would inherit them.
  picture.SetDrawWidth(1);
  picture.SetForeColor(kGridLineColor);
}

void DrawGrid(ui::PictureBox& picture, const GridLabels& labels, bool phaseView,
              const std::array<double, 7>& levelLabelTops, GraphScale& scale) {
  const double w = picture.Width();
  const double h = picture.Height();
  const double range = phaseView ? 360 : 60;  // level span of the view
  const double half = range / 2;
  const float ky = static_cast<float>(h / range);

  scale.GraphZeroY = static_cast<float>(static_cast<float>(half) * ky);
  // The axis spans three decades, so 20 Hz falls at 0, 200 Hz at w / 3 and 20 kHz at w.
  scale.GraphLogScale = w / (Log10(20000.0) - Log10(20.0));
  scale.GraphMarkerLogScale = scale.GraphLogScale;
  scale.GraphMarkerDbScale = 60;
  scale.GraphMidY = h / 2;
  if (phaseView) {
    // Only the drawn view's factor is refreshed, so a curve must be painted in the same view as
    // the latest grid.
    scale.GraphPhaseScale = ky;
  } else {
    scale.GraphDbScale = ky;
  }
  scale.GraphWidth = w;
  scale.GraphHeight = h;

  // Level lines: the bottom one just above the lower edge, then one every twelfth of the range up to the
  // top edge.
  auto levelLine = [&](double level) {
    const double y = Single(scale.GraphZeroY - ky * level);
    picture.Line(Single(w), y, 0, y);
  };
  levelLine(phaseView ? -179.0 : -29.8);
  // In the magnitude view k = 1 gives 5 - 30 = -25 dB and k = 12 gives +30 dB, which lands on y =
  // 0.
  for (int k = 1; k <= 12; ++k) levelLine(k / 12.0 * range - half);

  const double yBottom = Single(scale.GraphZeroY + half * ky);
  const double yTop = Single(scale.GraphZeroY - half * ky);
  for (double f : GridLineFrequencies) {
    const double x = Single(scale.GraphLogScale * Log10(f / 20));
    picture.Line(x, yBottom, x, yTop);
  }

  const double s = w / kGridLabelReferenceWidth;
  SetLeft(labels.Freq[0], 240);
  for (std::size_t j = 1; j < labels.Freq.size(); ++j) SetLeft(labels.Freq[j], LabelPosition(s * kFreqLabelLefts[j - 1]));
  const auto& captions = phaseView ? kPhaseCaptions : kMagnitudeCaptions;
  for (std::size_t k = 0; k < 7; ++k) {
    // Tops scale with the picture's width, not its height: at width 6300, s is 0.5 and a top of
    // 700 becomes 350.
    const int top = LabelPosition(s * levelLabelTops[k]);
    for (ui::Label* label : {labels.LevelLeft[k], labels.LevelRight[k]}) {
      SetCaption(label, captions[k]);
      SetTop(label, top);
    }
  }
}

}  // namespace curves

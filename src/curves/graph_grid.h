#pragma once
// The grid of a response graph: 13 level lines, 24 frequency lines on a log axis from 20 Hz to 20 kHz, the
// level and frequency labels beside the picture and the graph scale that the curve painters and the EQ
// band markers read. Shared by the editor's graph and the all-channel graph window.

#include <array>

#include "common/curve_state.h"

namespace ui {
class PictureBox;
class Label;
}  // namespace ui

namespace curves {

inline constexpr std::array<double, 24> GridLineFrequencies = {
    20,   30,   40,   50,   100,  200,  300,  400,  500,  600,  700,   800,
    900,  1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 19900};
inline constexpr double kGridLabelReferenceWidth = 12600;  // label positions scale with W / 12600
inline constexpr int kGridLineColor = 0x505050;             // RGB(80, 80, 80)

// Vertical positions of the level label pairs at the reference width.
inline constexpr std::array<double, 7> EditorLevelLabelTops = {160, 700, 1220, 1780, 2320, 2880, 3400};
inline constexpr std::array<double, 7> ViewGraphLevelLabelTops = {160, 1110, 2060, 3010, 3960, 4910, 5860};

// The labels a grid positions; a missing one is skipped.
struct GridLabels {
  std::array<ui::Label*, 5> Freq{};        // LblFreqGraph(0..4): Left only
  std::array<ui::Label*, 7> LevelLeft{};   // LblAmpGraph(0..6): Caption and Top
  std::array<ui::Label*, 7> LevelRight{};  // LblAmpGraph(10..16)
};

// Draws the grid on picture in its current pen, writes the scale and sets the labels (only the properties
// whose value changes). phaseView selects 360 degrees instead of 60 dB.
void DrawGrid(ui::PictureBox& picture, const GridLabels& labels, bool phaseView,
              const std::array<double, 7>& levelLabelTops, GraphScale& scale);

// The redraw frame every curve redraw starts with: clear, pen width 1, pen colour RGB(80, 80, 80) (and the
// vector registers' upper state cleared, curves/phase.h).
void ClearGraph(ui::PictureBox& picture);

}  // namespace curves

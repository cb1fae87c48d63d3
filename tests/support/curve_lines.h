#pragma once
// Reading a curve back from the lines a picture's display list holds: a curve is drawn at the picture's
// resolution (curves/curve_pen.h), so a point of the curve lies on its lines but need not end one.

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "ui/picture_box.h"

namespace testsupport {

// The lowest and highest level at x of the lines that span x; {inf, -inf} when none does.
inline std::pair<double, double> LevelsAt(const std::vector<ui::DrawOp>& lines, double x) {
  double low = std::numeric_limits<double>::infinity(), high = -low;
  for (const ui::DrawOp& op : lines) {
    if (op.kind != ui::DrawOp::Kind::Line || x < std::min(op.x1, op.x2) || x > std::max(op.x1, op.x2)) continue;
    const double y = op.x1 == op.x2 ? std::min(op.y1, op.y2) : op.y1 + (op.y2 - op.y1) * (x - op.x1) / (op.x2 - op.x1);
    const double y2 = op.x1 == op.x2 ? std::max(op.y1, op.y2) : y;
    low = std::min(low, y);
    high = std::max(high, y2);
  }
  return {low, high};
}

// Whether the lines reach level y within `reach` of x (in x), as a pixel column around x shows it: some
// line over x - reach .. x + reach comes as low as y and some as high, within `tolerance`.
inline bool Reaches(const std::vector<ui::DrawOp>& lines, double x, double y, double reach, double tolerance = 1e-6) {
  double low = std::numeric_limits<double>::infinity(), high = -low;
  for (const ui::DrawOp& op : lines) {
    if (op.kind != ui::DrawOp::Kind::Line) continue;
    const double from = std::max(x - reach, std::min(op.x1, op.x2)), to = std::min(x + reach, std::max(op.x1, op.x2));
    if (from > to) continue;
    for (double at : {from, to}) {
      const double level = op.x1 == op.x2 ? op.y1 : op.y1 + (op.y2 - op.y1) * (at - op.x1) / (op.x2 - op.x1);
      low = std::min({low, level, op.x1 == op.x2 ? std::min(op.y1, op.y2) : level});
      high = std::max({high, level, op.x1 == op.x2 ? std::max(op.y1, op.y2) : level});
    }
  }
  return y >= low - tolerance && y <= high + tolerance;
}

// Whether every line starts where the one before it ends.
inline bool Joined(const std::vector<ui::DrawOp>& lines) {
  for (std::size_t k = 1; k < lines.size(); ++k)
    if (lines[k].x1 != lines[k - 1].x2 || lines[k].y1 != lines[k - 1].y2) return false;
  return true;
}

}  // namespace testsupport

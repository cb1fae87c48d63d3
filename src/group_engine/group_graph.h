#pragma once
// The group editor's graph and the group curve cache: the group's band and channel curves drawn on the
// group editor's picture, and kept between openings in "tmp/yfg" + group number.

struct App;

class ModGroupGraph {
 public:
  explicit ModGroupGraph(App& app) : app_(app) {}

  void PlotFilterGrp(int ch);
  void ComputeGroupAllBandCurves(int g);
  void LoadGroupCurveCache(int g);
  void SaveGroupCurveCache(int g);

 private:
  App& app_;
};

#pragma once
// The group editor's response curves, its graph and the group curve cache.
//
// Curves: app.groupEditor.Curves holds the band curves (68) and channel totals (8) of the group open in
// the group editor, computed from that group's parameter set (group_engine/group_response.h).
// They never touch the device editor's curves (app.curves' families); the turn counter, the drawing switch
// SuppressDrawing and the graph scale of the grid drawn last are the ones the device editor shares.
//
// Entry points:
//   ComputeGroupAllBandCurves(g)       every band of group g, no totals (a group opened for the first time)
//   ComputeGroupBandCurve(g, ch, b)    one band of group g
//   CalcfiltriGrp(curve)               band `curve` (0..67) of the open group and its channel's totals
//   Grafica_filtro_Grp(curve)          the same, then the graph redrawn for the band's channel
//   PlotFilterGrp(ch)                  channel ch's totals rebuilt from its bands and drawn (tab change)
//   GraficaVolGrp(ch)                  channel ch's stored totals (the sums CalcfiltriGrp left) drawn,
//                                      after the phase view's polarity and wrap (after a flat EQ)
//   GraficaDelayLinkGrp(band)          the totals of the band's channel rebuilt, no drawing (polarity link)
//   GroupRecalcChannelCurves()         every band of the channel on show and its redraw (EQ bypass)
//   GroupUpdateBandMarkers()           the band markers of the channel on show shown or hidden
//   Load/SaveGroupCurveCache(g)        the file "tmp/yfg<g>" (152 records of 6827 doubles)
// In the phase view (GroupGraphViewMode not 0) the rebuilt total phase carries the channel's polarity
// and is wrapped into -180..+180; in the magnitude view it stays the plain sum of the band phases.
//
// Drawing goes to the group editor's picture Picture1(0) through app.views.GroupEditor; without the
// window everything is computed and nothing drawn.

#include <cstdint>
#include <string>

struct App;
struct GroupCurveFamilies;
struct GroupParams;

namespace ui {
class PictureBox;
}

// The group curve cache file: 68 band records (magnitude, phase) then 8 channel total records (magnitude,
// phase), each a curve of 6827 little-endian doubles, no header.
inline constexpr int kGroupCacheRecordCount = 152;
inline constexpr std::size_t kGroupCacheFileBytes = 8301632;

class ModGroupGraph {
 public:
  explicit ModGroupGraph(App& app) : app_(app) {}

  // ---- Curve cache: "tmp/yfg<g>" in the base directory, g 0..7.
  // Reads the file into the group curves (creating it empty when absent) and flags it for deletion at
  // exit (GroupCurveCacheSaved). A missing, short or unreadable file clears GroupCurvesComputed(g), so the
  // editor computes the curves again.
  void LoadGroupCurveCache(int g);
  // Writes the group curves to the file (only those that differ from what it holds) and flags it;
  // GroupCurvesComputed(g) is cleared while it writes and stays cleared when the file cannot be written
  // whole (the next opening computes).
  void SaveGroupCurveCache(int g);
  // The editor leaves group g: its curves are saved as SaveGroupCurveCache does, once the windows have
  // painted (held back meanwhile; CurveStores::Leave). A load or save of g's file, or the next leave,
  // writes them first.
  void LeaveGroup(int g);
  // Forgets the curves held back (the exit, which deletes their file).
  void DropHeldCurves();
  // The cache read and, when the group's curves were not computed in this run, their computation.
  void LoadOrComputeGroupCurves(int g);
  // The same for the window's opening on channel `shown`: of the curves to compute, that channel's bands
  // are computed at once and the other channels' once the window has painted (with no event poster, at
  // once). Whatever reaches a channel's curves before then (its totals, a save, a leave, the file's read)
  // computes them first (GroupCurveSets).
  void LoadOrComputeGroupCurves(int g, int shown);

  // ---- Band curves.
  void ComputeGroupAllBandCurves(int g);
  void ComputeGroupBandCurve(int g, int ch, int band);
  void CalcfiltriGrp(int curve);
  void Grafica_filtro_Grp(int curve);
  void GroupRecalcChannelCurves();

  // ---- Channel totals and drawing.
  void PlotFilterGrp(int ch);
  void GraficaVolGrp(int ch);
  void GraficaDelayLinkGrp(int band);
  // Draws the grid of the view (0 magnitude, any other value phase) with its labels and sets the graph
  // scale; the caller has cleared the picture and set the pen.
  void InitGrigliaGraph(int view);
  // Shows the band markers Label5 of the channel on show, from its last band down to its first, each
  // brought to the front, when its markers are switched on (GroupMarkersShown) and its EQ bypass byte is
  // not 1; hides them otherwise, and always hides the other side's.
  void GroupUpdateBandMarkers();

  // The name of group g's cache file below the base directory ("\tmp\yfg" + g).
  static std::string GroupCacheName(int g);

 private:
  // The group open in the editor (GroupEditorGroup, taken as 0 when out of range).
  int EditorGroup() const;
  GroupParams& Params(int g) const;
  int PointLast() const;
  bool PhaseView() const;
  ui::PictureBox* Graph() const;
  void BeginRedraw();
  void DrawTotals(int ch);
  void DrawCurve(int ch, bool phaseView);
  // Sweeps channel ch's bands, or one band, of group g into `c`.
  void SweepChannel(GroupCurveFamilies& c, int g, int ch);
  void SweepBand(GroupCurveFamilies& c, int g, int ch, int band);
  App& app_;
};

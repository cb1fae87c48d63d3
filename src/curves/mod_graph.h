#pragma once
// The response curves of the editor's device and the editor's response graph: recomputing a band, a
// channel total or a crossover edge over the frequency grid, drawing the grid and the channel's curve, and
// the per-device curve cache file. All work on the editor's device, app.shell.CurrentDevice, and draw on
// the editor's main graph picture when the editor exists (without it they compute and draw nothing).
//
// Entry points after an edit:
//   UpdateBandCurve(band)          a band changed: the band, its channel's total, redraw
//   UpdateChannelCurve(ch)         show another channel, or after a whole program was refreshed
//   ComputeChannelCurve(band)      the total of the band's channel, no redraw (polarity copied by a link)
//   ComputeBandCurveAndTotal(ch)   every band of the channel and its total, no drawing
//   ComputeAllBandCurves(shown)    every channel's, the one shown first (program load)
//   ComputeBandCurve(band)         the band alone
//   UpdateCrossoverCurve(k)        crossover filter k = 2 x output + edge changed: recompute, redraw
//   ComputeCrossoverCurve(k)       the filter alone, no drawing (program load)
//   RedrawChannelGraph(ch)         redraw from the stored curves (IIR/FIR switch, FIR type, flat EQ, upload)
// Callers that recompute many curves in a row set app.curves.SuppressDrawing to 1 around the work.
//
// The graph scale of the grid drawn last (GraphMidY, GraphMarkerDbScale, GraphMarkerLogScale, ...) is in
// app.curves.Scale; the grid's last point is app.shell.GraphPointLast; app.devices.CurvesComputed(dev)
// says whether the device's band curves were computed since its parameters last changed wholesale.

#include <cstdint>

#include "common/curve_state.h"

struct App;

namespace ui {
class PictureBox;
}

// Colours of the channels' curves, inputs A..D then outputs 1..4 (0x00BBGGRR).
inline constexpr int kChannelCurveColors[kCurveChannels] = {0x0000FF, 0xFF0000, 0xFF00FF, 0x00FFFF,
                                                             0xC0C000, 0x00FF00, 0xC00000, 0x0080FF};

class ModGraph {
 public:
  explicit ModGraph(App& app) : app_(app) {}

  // ---- Curve cache: "tmp/yf<dev>" in the base directory.
  // Reads the file into the curve families (creating it empty when absent) and marks it for deletion at
  // exit. A missing, short or unreadable file clears CurvesComputed(dev), so the curves are computed again.
  void LoadCurveCache(std::int16_t dev);
  // Writes the curve families to the file (only the curves that differ from what it holds) and marks it
  // for deletion at exit; CurvesComputed(dev) is cleared while it writes and stays cleared when the file
  // cannot be written whole.
  void SaveCurveCache(std::int16_t dev);
  // The editor leaves dev: its curves are saved as SaveCurveCache does, but once the windows have painted
  // (the curves are held back meanwhile, and the families are the other set; CurveStores::Leave). A load
  // or save of dev's file, or the next leave, writes them first, so the file is never read without them.
  void LeaveDevice(std::int16_t dev);
  // Forgets the curves held back (the exit, which deletes their file).
  void DropHeldCurves();

  // ---- EQ bands (band = EQ band number 0..67).
  void ComputeBandCurve(std::int16_t band);

  // ---- Channel totals.
  void UpdateBandCurve(std::int16_t band);
  void UpdateChannelCurve(std::int16_t ch);
  void ComputeChannelCurve(std::int16_t band);
  void ComputeBandCurveAndTotal(std::int16_t ch);
  // Every channel's bands and totals, no drawing (a program block brought into the editor): channel
  // `shown` at once, the others once the windows have painted (with no event poster, or no channel 0..7
  // shown, all at once). Whatever reaches a channel's rows before then computes them first
  // (CurveState::Families).
  void ComputeAllBandCurves(int shown);

  // ---- IIR crossovers (k = 0..7).
  void UpdateCrossoverCurve(std::int16_t k);
  void ComputeCrossoverCurve(std::int16_t k);

  // ---- Painting on the editor's graph.
  // Whether output `output` (0..3) of device `dev`, running its FIR crossover, adds its FIR curve to its
  // total on a magnitude graph: every applied kind does (an imported FIR too) but the bypass.
  static bool FirCurveCounts(const App& app, int dev, int output);
  // Draws channel ch's curve in the device's view from the stored curves as they stand, at the graph's
  // resolution (curves/curve_pen.h); nothing while drawing is suppressed.
  void DrawChannelCurve(std::int16_t ch);
  void RedrawChannelGraph(std::int16_t ch);
  // Draws the editor's grid for the view (0 magnitude, any other value phase), its labels and the scale.
  void DrawGraphGrid(std::int16_t view);

  // The channel 0..7 of an EQ band number; -1 for a number outside 0..67.
  static int BandChannel(int band);

 private:
  void BeginRedraw();
  App& app_;
};

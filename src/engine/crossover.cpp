/*
 * Moves edits of the crossover panel into the decoded settings and the program block, then sends
 * them. Both senders ask the edit lock first, check the editor and the current channel, update
 * both stores and send one command built from the stored values. The result of the send is not
 * examined, so the local values stay as edited whatever the outcome.
 */
#include "engine/crossover.h"

#include <algorithm>
#include <cmath>

#include "common/app.h"
#include "common/tables.h"
#include "controls/editor_controls.h"
#include "engine/editor_lock.h"
#include "link/commands.h"
#include "link/rxtx.h"
#include "ui/format.h"

void ModCrossover::SendIirCrossover(int edge) {
  if (!ModEditorLock(app_).EditAllowed()) return;
  EditorControls* ed = app_.views.Editor;
  const int ch = app_.editor.CurrentChannel;
  if (ed == nullptr || ch < 4 || ch > 7 || (edge != 0 && edge != 1)) return;
  const int oc = ch - 4;
  const char sep = app_.shell.DecimalComma ? ',' : '.';
  const auto typed = ui::ParseNumber(ed->TextHpLpF[edge].Text(), sep);
  if (!typed) return;  // the panel stops a text that is no number before it calls
  // Whole hertz within what two bytes hold (the panel has already limited it to 20..20000).
  const double hz = std::clamp(std::floor(*typed), 0.0, 65535.0);
  // The box shows the value that is really stored: 80.7 becomes 80.
  ed->TextHpLpF[edge].SetText(ui::FormatNumber(hz, sep));
  ed->TextHpLpF[edge].Refresh();
  auto& ds = app_.devices.DeviceSettings[static_cast<std::size_t>(app_.shell.CurrentDevice)];
  auto& pb = app_.devices.ProgramBlocks[static_cast<std::size_t>(app_.shell.CurrentDevice)];
  // Each output has two neighbouring entries, high-pass then low-pass: the low-pass edge of output
  // 2 is entry 5.
  const auto i = static_cast<std::size_t>(2 * oc + edge);
  // A list without a selection reports a negative index, which the clamp turns into slope 0.
  const int slope = std::clamp(ed->ComboHpLpS[edge].ListIndex(), 0, static_cast<int>(CrossoverSlopeNames.size()) - 1);
  ds.CrossoverFreq[i] = hz;
  ds.CrossoverSlope[i] = slope;
  const auto code = static_cast<std::uint16_t>(hz);
  const auto o = static_cast<std::size_t>(oc);
  auto& hi = edge == 0 ? pb.HighPassFreqHi : pb.LowPassFreqHi;
  auto& lo = edge == 0 ? pb.HighPassFreqLo : pb.LowPassFreqLo;
  auto& sl = edge == 0 ? pb.HighPassSlope : pb.LowPassSlope;
  // The frequency is split high byte first: 1000 is stored as 3 and 232, and the command joins
  // them again as 3 * 256 + 232.
  hi[o] = static_cast<std::uint8_t>(code >> 8);
  lo[o] = static_cast<std::uint8_t>(code & 0xFF);
  sl[o] = static_cast<std::uint8_t>(slope);
  ModRxTx(app_).SendCommand(app_.shell.CurrentDevice, CmdSetIirCrossover,
                            args::IirCrossover(static_cast<std::uint8_t>(oc), static_cast<std::uint8_t>(edge),
                                               static_cast<std::uint16_t>(hi[o] << 8 | lo[o]), sl[o]));
}

void ModCrossover::SendCrossoverMode() {
  if (!ModEditorLock(app_).EditAllowed()) return;
  EditorControls* ed = app_.views.Editor;
  const int ch = app_.editor.CurrentChannel;
  if (ed == nullptr || ch < 4 || ch > 7) return;
  const int oc = ch - 4;
  auto& ds = app_.devices.DeviceSettings[static_cast<std::size_t>(app_.shell.CurrentDevice)];
  auto& pb = app_.devices.ProgramBlocks[static_cast<std::size_t>(app_.shell.CurrentDevice)];
  // The output's bit is cleared first and set again only for list index 1, so index 0 and an empty
  // selection both end as IIR.
  pb.FirModeBits = static_cast<std::uint8_t>(pb.FirModeBits & BitClearMasks[static_cast<std::size_t>(oc)]);
  // This array is indexed by channel (4..7), unlike the block's bits, which go by output (0..3).
  ds.CrossoverMode[static_cast<std::size_t>(ch)] = 0;
  if (ed->ComboSelIirFir.ListIndex() == 1) {
    pb.FirModeBits = static_cast<std::uint8_t>(pb.FirModeBits | BitMasks[static_cast<std::size_t>(oc)]);
    ds.CrossoverMode[static_cast<std::size_t>(ch)] = 1;
  }
  ModRxTx(app_).SendCommand(
      app_.shell.CurrentDevice, CmdSetCrossoverMode,
      args::CrossoverMode(static_cast<std::uint8_t>(oc),
                          static_cast<std::uint8_t>(ds.CrossoverMode[static_cast<std::size_t>(ch)])));
}

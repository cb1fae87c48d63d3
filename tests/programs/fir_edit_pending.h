#pragma once
// The device the editor shows, its outputs on designed FIR crossovers, with a FIR edit pending there: a
// band pass chosen on output 1's page and not yet sent. An operation on that device must leave the FIR
// curves of what the device plays, never curves worked out of the pending edit.

#include <cstdint>

#include "common/fir_settings.h"
#include "editor/frm_device_editor.h"
#include "fir/fir_internal.h"
#include "fir/mod_fir.h"
#include "programs_fixture.h"

namespace progtest {

// A designed low pass on every output of dev (its edge 2000 Hz, and 1000 Hz more for each output after the
// first), in the PC's records as edited and as applied, with the outputs set to their FIR crossovers.
inline void GiveDesignedFirs(App& app, int dev) {
  const auto d = static_cast<std::size_t>(dev);
  ProgramBlock& block = app.devices.ProgramBlocks[d];
  block.FirModeBits = 0x0F;
  for (int o = 0; o < kOutputCount; ++o) {
    FirSettings s;
    s.TapsIndex = 8;
    s.FirType = kFirTypeLowPass;
    s.LowPassEdge = static_cast<std::int16_t>(2000 + 1000 * o);
    s.WindowIndex = 1;
    s.AttenuationIndex = 59;
    app.fir.FirSettingsEdit[d][static_cast<std::size_t>(o)] =
        app.fir.FirSettingsApplied[d][static_cast<std::size_t>(o)] = s;
    fir::StoreFirFields(block, o, s);
    app.devices.DeviceSettings[d].CrossoverMode[static_cast<std::size_t>(4 + o)] = 1;
  }
}

// The editor set up on dev, and on output 1's page a band pass chosen and not yet sent, found by the FIR
// timer, which offers the update. False when a step did not take (a page the standby cover hides, say).
inline bool PendBandPassOnOutputOne(ProgramsBench& b, FrmDeviceEditor& editor, int dev) {
  App& app = b.app();
  const auto d = static_cast<std::size_t>(dev);
  app.shell.EditorDevice = static_cast<std::int16_t>(dev);
  app.list.DeviceList[d].EditorOpen = kTrue;
  editor.Show();
  if (app.shell.CurrentDevice != dev) return false;
  editor.ImgNameTab[4].UserClick();
  ModFir(app).ShowFirPanel();
  editor.ImgFirType[kFirTypeBandPass].UserClick();
  b.t.services.clock.Advance(2000);
  return app.fir.FirUpdatePending[d][0] == kTrue && app.fir.FirSettingsEdit[d][0] != app.fir.FirSettingsApplied[d][0] &&
         editor.ComboHpLpType.ListIndex() == kFirTypeBandPass;
}

}  // namespace progtest

#pragma once
// The device editor against the PC's records of the device open in it, after an operation that changed
// them or put them back: what the editor shows must be what the PC holds, so that a click on a switch does
// what the switch shows. Checked: the master mute picture, every channel's mute pictures, the standby
// switch, the level page's gain knobs and, on an output page in FIR mode, the FIR panel's fields.

#include <gtest/gtest.h>

#include <string>

#include "common/app.h"
#include "controls/editor_controls.h"
#include "engine/engine_level.h"

namespace testsupport {

inline void ExpectEditorShowsRecords(App& app) {
  ASSERT_NE(app.views.Editor, nullptr);
  EditorControls& e = *app.views.Editor;
  const auto d = static_cast<std::size_t>(app.shell.CurrentDevice);
  const DeviceHeader& h = app.devices.DeviceHeaders[d];
  const ProgramBlock& pb = app.devices.ProgramBlocks[d];
  auto mutePicture = [&e](bool muted) { return muted ? e.ImgMuteON.Picture() : e.ImgMuteOFF.Picture(); };
  EXPECT_EQ(e.ImageMuteMaster.Picture(), mutePicture(h.MasterMute == 1)) << "master mute";
  EXPECT_EQ(e.ImageStandby.Picture(), h.Standby == 1 ? e.ImgStandbyOn.Picture() : e.ImgStandbyOff.Picture())
      << "standby switch";
  for (int ch = 0; ch < 8; ++ch) {
    const std::uint8_t bits = ch < 4 ? pb.InputMutes : pb.OutputMutes;
    const bool muted = ((bits >> (ch % 4)) & 1) != 0;
    EXPECT_EQ(e.ImgMuteG[ch].Picture(), mutePicture(muted)) << "level page mute of channel " << ch;
    EXPECT_EQ(e.ImgMute[ch].Picture(), mutePicture(muted)) << "signal-flow mute of channel " << ch;
    const int code =
        ch < 4 ? pb.InputGain[static_cast<std::size_t>(ch)] : pb.OutputGain[static_cast<std::size_t>(ch - 4)];
    EXPECT_EQ(e.Slider1[ch].Value(), kGainMax - code) << "gain knob of channel " << ch;
  }
  EXPECT_EQ(e.Slider1[kMasterGainKnob].Value(), kGainMax - pb.MasterGain) << "master gain knob";

  const int out = app.editor.CurrentChannel - 4;
  if (out < 0 || out > 3 || !e.FrameFIR.Visible()) return;
  const FirSettings& s = app.fir.FirSettingsEdit[d][static_cast<std::size_t>(out)];
  EXPECT_EQ(e.ComboNtaps.ListIndex(), s.TapsIndex) << "FIR taps";
  EXPECT_EQ(e.ComboWinType.ListIndex(), s.WindowIndex) << "FIR window";
  EXPECT_EQ(e.ComboAtt.ListIndex(), s.AttenuationIndex) << "FIR attenuation";
  const std::string lit[kFirTypeCount] = {e.ImgFirLPON.Picture(), e.ImgFirHPON.Picture(), e.ImgFirBPON.Picture(),
                                          e.ImgFirBypON.Picture(), e.ImgFirExtON.Picture()};
  for (int k = 0; k < kFirTypeCount; ++k)
    EXPECT_EQ(e.ImgFirType[k].Picture() == lit[k], k == s.FirType) << "FIR kind picture " << k;
  if (s.FirType != kFirTypeLowPass) {
    EXPECT_EQ(e.TextHpLpFir[0].Text(), std::to_string(s.HighPassEdge)) << "lower edge";
  }
  if (s.FirType != kFirTypeHighPass) {
    EXPECT_EQ(e.TextHpLpFir[1].Text(), std::to_string(s.LowPassEdge)) << "upper edge";
  }
}

}  // namespace testsupport

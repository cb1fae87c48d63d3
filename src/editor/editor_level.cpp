// The device editor's level handlers: the gain knobs of the level page (inputs, outputs, master gain,
// master volume) and of the channel page, the mute images, the polarity boxes and the master mute.

#include "editor/frm_device_editor.h"

#include "common/app.h"
#include "common/numeric.h"
#include "common/tables.h"
#include "curves/mod_graph.h"
#include "engine/engine_level.h"
#include "engine/linking.h"

namespace {

// Builds the spec for one gain strip. Every index starts with the dB scale, where typed v goes to
// slider position 120 - 10 * v: +12 dB gives 0, 0 dB gives 120 and -12 dB gives 240. The master
// volume replaces range, reset value and rule (5 gives 100 - 50 = 50), while the channel page knob
// changes only its geometry.
KnobSpec GainKnob(int index) {
  KnobSpec spec;
  spec.Max = kGainMax;
  spec.Top = kLevelKnobTop;
  spec.Span = kLevelKnobSpan;
  spec.ResetValue = 120;  // 0 dB
  spec.Rule = EnterRule::Continuous(-12, 12, SnapLevel12, 120, -10);
  if (index == kMasterVolumeKnob) {
    spec.Max = kVolumeMax;
    spec.ResetValue = 50;  // 5
    spec.Rule = EnterRule::Continuous(0, 10, SnapLevel10, 100, -10);
  } else if (index == kChannelPageKnob) {
    spec.Top = kChannelKnobTop;
    spec.Span = kChannelKnobSpan;
  }
  return spec;
}

}  // namespace

// DragStartY goes in by address, so the strips bound with this environment share one drag origin.
KnobEnv FrmDeviceEditor::KnobEnvironment() {
  return KnobEnv{app_.editor.DragActive, &app_.editor.DragStartY, app_.editor.RefreshInProgress,
                 app_.shell.DecimalComma};
}

// An image that does not exist leaves its picture in the spec unset.
KnobSpec FrmDeviceEditor::WithKnobPictures(KnobSpec spec) {
  if (ui::Image* normal = Image12.Find(0)) spec.NormalPicture = normal->Picture();
  if (ui::Image* focused = Image12.Find(1)) spec.FocusedPicture = focused->Picture();
  return spec;
}

void FrmDeviceEditor::WireLevelHandlers() {
  for (int i = 0; i <= kChannelPageKnob; ++i) {
    // A strip needs all three of its controls; an index lacking one stays unbound.
    if (!GainSl.Exists(i) || !GainText.Exists(i) || !Slider1.Exists(i)) continue;
    gainStrips_[static_cast<std::size_t>(i)].Bind(GainSl[i], GainText[i], Slider1[i], WithKnobPictures(GainKnob(i)),
                                                  KnobEnvironment(), [this, i] {
                                                    // The knob's own channel is sent before its gain is
                                                    // copied to the linked channels.
                                                    ModLevel(app_).SendGain(i);
                                                    ModLinking(app_).CopyGainToLinkedChannels(i);
                                                  });
  }
  ImgMute.Wire([this](ui::Image& c) { c.Click = [this](int i) { ImgMute_Click(i); }; });
  ImgMuteG.Wire([this](ui::Image& c) { c.Click = [this](int i) { ImgMuteG_Click(i); }; });
  Check2.Wire([this](ui::CheckBox& c) { c.Click = [this](int i) { Check2_Click(i); }; });
  ImageMuteMaster.Click = [this](int) { ImageMuteMaster_Click(); };
}

void FrmDeviceEditor::ImgMute_Click(int Index) {
  ModLevel(app_).ToggleMute(Index);
  ModLinking(app_).CopyMuteToLinkedChannels(Index);
}

void FrmDeviceEditor::ImgMuteG_Click(int Index) { ImgMute_Click(Index); }

void FrmDeviceEditor::Check2_Click(int Index) {
  // During a refresh a click neither sends nor copies.
  if (app_.editor.RefreshInProgress != kFalse) return;
  ModLevel(app_).SendPolarity(Index);
  ModLinking(app_).CopyPolarityToLinkedChannels(Index);
  // The channel page's box stands for whichever channel is current, so the channel comes from the
  // editor state, not from Index.
  if (Index == kChannelPageControl) {
    const int ch = app_.editor.CurrentChannel;
    if (ch >= 0 && ch <= 7) ModGraph(app_).UpdateBandCurve(ChannelFirstBand[static_cast<std::size_t>(ch)]);
  } else if (Index >= 0 && Index <= 7) {
    ModGraph(app_).ComputeChannelCurve(ChannelFirstBand[static_cast<std::size_t>(Index)]);
  }
}

void FrmDeviceEditor::ImageMuteMaster_Click() { ModLevel(app_).ToggleMasterMute(); }

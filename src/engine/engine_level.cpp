// Gains, mutes, master mute and polarity: store, show, send.

#include "engine/engine_level.h"

#include <algorithm>

#include "common/app.h"
#include "common/numeric.h"
#include "common/tables.h"
#include "controls/editor_controls.h"
#include "engine/editor_lock.h"
#include "engine/engine_standby.h"
#include "engine/flag_scope.h"
#include "engine/knob_strip.h"
#include "link/commands.h"
#include "link/rxtx.h"

namespace {

// Carries a level edit to the stored record, to the controls that show it and to the device
// command. Gains and polarity start from a control and write the program block; mutes run the
// other way, the toggles changing the stored bit or byte and the mute senders reading it back for
// the picture and the command. Each sender first asks the editor lock and returns if editing is
// not allowed or there is no editor. In the commands a channel is a side plus a number 0 to 3
// within that side.
bool IsChannel(int ch) { return ch >= 0 && ch <= 7; }

std::uint8_t SideOf(int ch) { return ch < 4 ? kSideInput : kSideOutput; }
// Channel 6 gives 2, which serves both as its bit in the output masks and as its number in the
// command.
std::uint8_t WithinSide(int ch) { return static_cast<std::uint8_t>(ch < 4 ? ch : ch - 4); }

void SetText(ui::TextBox* box, const std::string& text) {
  if (!box) return;
  box->SetText(text);
  box->Refresh();
}

void SetTop(ui::Image* knob, int top) {
  if (knob) knob->SetTop(top);
}

}  // namespace

void ModLevel::SendGain(int index) {
  if (!ModEditorLock(app_).EditAllowed()) return;
  EditorControls* ed = app_.views.Editor;
  if (!ed || index < 0 || index > kChannelPageKnob) return;
  ui::Slider* slider = ed->Slider1.Find(index);
  if (!slider) return;
  const auto dev = static_cast<std::size_t>(app_.shell.CurrentDevice);
  ProgramBlock& pb = app_.devices.ProgramBlocks[dev];
  const bool comma = app_.shell.DecimalComma != 0;
  ModRxTx link(app_);

  if (index == kMasterVolumeKnob) {
    // The master volume has its own scale and leaves the method before the gain formula: slider 30
    // gives code 70, shown as 70 tenths.
    const int s = std::clamp(slider->Value(), 0, kVolumeMax);
    const auto code = static_cast<std::uint8_t>(kVolumeMax - s);
    SetText(ed->GainText.Find(index), TenthsText(code, comma));
    pb.MasterVolume = code;
    SetTop(ed->GainSl.Find(index), KnobTop(s, kVolumeMax, kLevelKnobTop, kLevelKnobSpan));
    link.SendCommand(app_.shell.CurrentDevice, CmdSetMasterVolume, args::MasterVolume(code));
    return;
  }

  const int s = std::clamp(slider->Value(), 0, kGainMax);
  // The slider runs against the code, so position 0 is the largest gain. Slider 113 gives code
  // 127, shown as 127 - 120 = 7 tenths; slider 240 gives code 0, shown as -120 tenths.
  const auto code = static_cast<std::uint8_t>(kGainMax - s);
  // Figures come from the integer code: code 127 shows 0.7, not the 0.699.. of (240 - s) / 10 - 12.
  const std::string text = TenthsText(code - 120, comma);

  if (index == kChannelPageKnob) {
    const int ch = app_.editor.CurrentChannel;
    // This knob stands for whichever channel is current, so the channel is checked before anything
    // is shown or stored; a number outside 0 to 7 would index past the gain arrays.
    if (!IsChannel(ch)) return;
    SetText(ed->GainText.Find(index), text);
    // One slider value moves two knobs of different travel: this one over kChannelKnobSpan, the
    // strip's knob below over kLevelKnobSpan.
    SetTop(ed->GainSl.Find(index), KnobTop(s, kGainMax, kChannelKnobTop, kChannelKnobSpan));
    SetText(ed->GainText.Find(ch), text);
    if (ch < 4) {
      pb.InputGain[static_cast<std::size_t>(ch)] = code;
    } else {
      pb.OutputGain[static_cast<std::size_t>(ch - 4)] = code;
    }
    SetTop(ed->GainSl.Find(ch), KnobTop(s, kGainMax, kLevelKnobTop, kLevelKnobSpan));
    // The level page's value holder follows too, so that its next keyboard step starts from this value
    // rather than from the one it held before (a slider write raises no notification; the flag guards it
    // all the same).
    if (ui::Slider* level = ed->Slider1.Find(ch)) {
      FlagScope quiet(app_.editor.RefreshInProgress, kTrue);
      level->SetValue(s);
    }
    link.SendCommand(app_.shell.CurrentDevice, CmdSetChannelGain, args::ChannelGain(WithinSide(ch), SideOf(ch), code));
    return;
  }

  SetText(ed->GainText.Find(index), text);
  if (index == kMasterGainKnob) {
    pb.MasterGain = code;
  } else if (index < 4) {
    pb.InputGain[static_cast<std::size_t>(index)] = code;
  } else {
    pb.OutputGain[static_cast<std::size_t>(index - 4)] = code;
  }
  SetTop(ed->GainSl.Find(index), KnobTop(s, kGainMax, kLevelKnobTop, kLevelKnobSpan));
  if (index == kMasterGainKnob) {
    link.SendCommand(app_.shell.CurrentDevice, CmdSetMasterGain, args::MasterGain(code));
  } else {
    link.SendCommand(app_.shell.CurrentDevice, CmdSetChannelGain,
                     args::ChannelGain(WithinSide(index), SideOf(index), code));
  }
}

// Takes the mute state from the program block and not from a control, so a caller that changes the
// state must store it first. Called without a change, it shows and sends what is stored.
void ModLevel::SendMute(int index) {
  if (!ModEditorLock(app_).EditAllowed()) return;
  EditorControls* ed = app_.views.Editor;
  if (!ed || index < 0 || index > kChannelPageControl) return;
  const int ch = index == kChannelPageControl ? app_.editor.CurrentChannel : index;
  if (!IsChannel(ch)) return;
  const auto dev = static_cast<std::size_t>(app_.shell.CurrentDevice);
  const ProgramBlock& pb = app_.devices.ProgramBlocks[dev];
  const std::uint8_t bits = ch < 4 ? pb.InputMutes : pb.OutputMutes;
  // Channel 5 is number 1 of its side, so its state is the bit BitMasks[1] of OutputMutes.
  const bool muted = (bits & BitMasks[WithinSide(ch)]) != 0;
  const std::string& picture = muted ? ed->ImgMuteON.Picture() : ed->ImgMuteOFF.Picture();
  if (ui::Image* img = ed->ImgMute.Find(ch)) img->SetPicture(picture);
  if (ui::Image* img = ed->ImgMuteG.Find(ch)) img->SetPicture(picture);
  const std::int16_t sent = ModRxTx(app_).SendCommand(
      app_.shell.CurrentDevice, CmdSetChannelMute, args::ChannelMute(WithinSide(ch), SideOf(ch), muted ? 1 : 0));
  if (index == kChannelPageControl && sent == 0) {
    ui::Image* own = ed->ImgMuteG.Find(kChannelPageControl);
    ui::Image* level = ed->ImgMuteG.Find(ch);
    if (own && level) own->SetPicture(level->Picture());
  }
}

// Flips the bit before SendMute, which reads it back. The lock is asked here as well, because
// SendMute's own check would come too late to keep the bit of a locked device unchanged.
void ModLevel::ToggleMute(int index) {
  if (!ModEditorLock(app_).EditAllowed() || index < 0 || index > kChannelPageControl) return;
  const int ch = index == kChannelPageControl ? app_.editor.CurrentChannel : index;
  if (!IsChannel(ch)) return;
  ProgramBlock& pb = app_.devices.ProgramBlocks[static_cast<std::size_t>(app_.shell.CurrentDevice)];
  ToggleBit(ch < 4 ? pb.InputMutes : pb.OutputMutes, WithinSide(ch));
  SendMute(index);
}

void ModLevel::ToggleMasterMute() {
  if (!ModEditorLock(app_).EditAllowed()) return;
  std::uint8_t& mute = app_.devices.DeviceHeaders[static_cast<std::size_t>(app_.shell.CurrentDevice)].MasterMute;
  mute = ToggledSwitch(mute);
  SendMasterMute();
}

void ModLevel::SendMasterMute() {
  if (!ModEditorLock(app_).EditAllowed()) return;
  EditorControls* ed = app_.views.Editor;
  if (!ed) return;
  const auto dev = static_cast<std::size_t>(app_.shell.CurrentDevice);
  const std::uint8_t mute = app_.devices.DeviceHeaders[dev].MasterMute;
  ed->ImageMuteMaster.SetPicture(SwitchOn(mute) ? ed->ImgMuteON.Picture() : ed->ImgMuteOFF.Picture());
  // A stored byte such as 5 shows as muted and goes out as 1, so the picture and the command
  // agree.
  ModRxTx(app_).SendCommand(app_.shell.CurrentDevice, CmdSetMasterMute, args::MasterMute(SwitchByte(mute)));
}

void ModLevel::SendPolarity(int index) {
  if (!ModEditorLock(app_).EditAllowed()) return;
  EditorControls* ed = app_.views.Editor;
  if (!ed || index < 0 || index > kChannelPageControl) return;
  ui::CheckBox* box = ed->Check2.Find(index);
  const int ch = index == kChannelPageControl ? app_.editor.CurrentChannel : index;
  if (!box || !IsChannel(ch)) return;
  const int value = box->Value();
  box->SetForeColor(value != 0 ? editor_colors::kOn : editor_colors::kOff);
  const auto dev = static_cast<std::size_t>(app_.shell.CurrentDevice);
  ProgramBlock& pb = app_.devices.ProgramBlocks[dev];
  std::uint8_t& bits = ch < 4 ? pb.InputPolarity : pb.OutputPolarity;
  const int bit = WithinSide(ch);
  // The bit is cleared and then set only for a value of 1, so sending the same box state twice
  // leaves the same bit; a toggle here would undo it on the second call.
  bits = static_cast<std::uint8_t>(bits & BitClearMasks[static_cast<std::size_t>(bit)]);
  if (value == 1) bits = static_cast<std::uint8_t>(bits | BitMasks[static_cast<std::size_t>(bit)]);
  const std::int16_t sent = ModRxTx(app_).SendCommand(
      app_.shell.CurrentDevice, CmdSetChannelPolarity,
      args::ChannelPolarity(WithinSide(ch), SideOf(ch), static_cast<std::uint8_t>(value)));
  // For indexes 0 to 7 the box just read is the level page's own, so there is nothing left to
  // copy.
  if (index != kChannelPageControl || sent != 0) return;
  ui::CheckBox* level = ed->Check2.Find(ch);
  if (!level) return;
  {
    // The level box's click handler must not send a second time.
    FlagScope quiet(app_.editor.RefreshInProgress, kTrue);
    level->SetValue(box->Value());
  }
  level->SetForeColor(level->Value() != 0 ? editor_colors::kOn : editor_colors::kOff);
}

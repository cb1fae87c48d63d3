#pragma once
// The level senders of the device open in the editor (app.shell.CurrentDevice): channel gains with
// master gain and master volume, channel mutes, the master mute and channel polarity. Each stores the
// edited value in the device's program block (master mute: header), brings the editor's controls that
// show it up to date and sends the parameter's command. Failed sends are handled inside SendCommand; a
// sender goes on as if it had succeeded, except where said.
//
// Control indexes: 0..3 inputs A..D, 4..7 outputs 1..4, 8 the channel page's polarity box or mute image
// (acting on the current channel), for the gain knobs 8 master gain, 9 master volume and 10 the channel
// page's knob. An index outside a sender's range does nothing.

#include <cstdint>

struct App;

// The gain knobs' travel: knobs 0..9 on the level page, 10 on the channel page.
inline constexpr int kGainMax = 240;
inline constexpr int kVolumeMax = 100;
inline constexpr int kLevelKnobTop = 380;
inline constexpr int kLevelKnobSpan = 3180;
inline constexpr int kChannelKnobTop = 480;
inline constexpr int kChannelKnobSpan = 2020;
inline constexpr int kMasterGainKnob = 8;
inline constexpr int kMasterVolumeKnob = 9;
inline constexpr int kChannelPageKnob = 10;
inline constexpr int kChannelPageControl = 8;  // polarity box and mute image of the channel page

class ModLevel {
 public:
  explicit ModLevel(App& app) : app_(app) {}

  // Slider1(index) -> gain code 240 - s (volume 100 - s): GainText, GainSl and the program block;
  // CmdSetChannelGain, CmdSetMasterGain or CmdSetMasterVolume. Knob 10 also shows the value on the
  // current channel's level-page strip and keeps that strip's slider in step.
  void SendGain(int index);
  // The stored mute bit of the channel on ImgMute and ImgMuteG; CmdSetChannelMute. Index 8 also copies the
  // picture to ImgMuteG(8) after a successful send.
  void SendMute(int index);
  // A click on mute image `index`: the channel's stored mute bit toggled, then SendMute(index); nothing
  // while the device is locked.
  void ToggleMute(int index);
  // DeviceHeader.MasterMute on ImageMuteMaster as SwitchOn reads it (any byte but 0 muted); CmdSetMasterMute
  // with the byte as read, 0 or 1.
  void SendMasterMute();
  // A click on the master mute: DeviceHeader.MasterMute toggled, then SendMasterMute; nothing while the
  // device is locked.
  void ToggleMasterMute();
  // Check2(index) -> the channel's polarity bit and the box's colour; CmdSetChannelPolarity. Index 8 also
  // sets the level page's box of the current channel after a successful send.
  void SendPolarity(int index);

 private:
  App& app_;
};

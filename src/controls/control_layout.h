#pragma once
// Placing controls in the editors' look: the helpers both editor windows' control classes build their
// layouts with (dark frames with light captions, labels without background, black value boxes, hidden
// value sliders, knobs and knob strips). Geometry in twips from the container's top left corner.

#include <string>

#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/picture_box.h"

// Picture ids the editors' images use (drawn by the renderer).
namespace editor_pictures {
inline constexpr const char* kTabOn = "tab_on";
inline constexpr const char* kTabOff = "tab_off";
inline constexpr const char* kKnob = "knob";
inline constexpr const char* kKnobFocused = "knob_focus";
inline constexpr const char* kTrack = "fader_track";
inline constexpr const char* kMuteOn = "mute_on";
inline constexpr const char* kMuteOff = "mute_off";
inline constexpr const char* kRoutOn = "route_on";
inline constexpr const char* kRoutOff = "route_off";
inline constexpr const char* kStandbyOn = "standby_on";
inline constexpr const char* kStandbyOff = "standby_off";
inline constexpr const char* kButton = "button";
inline constexpr const char* kButtonDark = "button_dark";
inline constexpr const char* kLogo = "logo";
inline constexpr const char* kOnline = "led_on";
inline constexpr const char* kOffline = "led_off";
inline constexpr const char* kFirLowPassOn = "fir_lp_on";
inline constexpr const char* kFirLowPassOff = "fir_lp_off";
inline constexpr const char* kFirHighPassOn = "fir_hp_on";
inline constexpr const char* kFirHighPassOff = "fir_hp_off";
inline constexpr const char* kFirBandPassOn = "fir_bp_on";
inline constexpr const char* kFirBandPassOff = "fir_bp_off";
inline constexpr const char* kFirBypassOn = "fir_byp_on";
inline constexpr const char* kFirBypassOff = "fir_byp_off";
inline constexpr const char* kFirExternalOn = "fir_ext_on";
inline constexpr const char* kFirExternalOff = "fir_ext_off";
inline constexpr const char* kStoreOn = "store_on";
inline constexpr const char* kStoreOff = "store_off";
inline constexpr const char* kUpdateFir = "update_fir";
inline constexpr const char* kUpdateFirLit = "update_fir_lit";
inline constexpr const char* kFirRevert = "fir_revert";
inline constexpr const char* kLock = "lock_closed";
}  // namespace editor_pictures

// State colours of the editors (0x00BBGGRR).
namespace editor_colors {
inline constexpr int kOn = 33023;          // orange: a switch that is on, a choice that is made
inline constexpr int kOff = 12632256;      // light grey: off, not chosen, an unlit LED
inline constexpr int kRed = 255;           // clip, thermal warning, a locked device, a bypassed band
inline constexpr int kYellow = 65535;      // limiter active
inline constexpr int kGreen = 65280;       // level LEDs
inline constexpr int kBlock = 14737632;    // signal-flow diagram blocks
inline constexpr int kBack = 0x404040;     // window and frame background
inline constexpr int kPanel = 0x303030;    // page background
inline constexpr int kText = 0xFFFFFF;
inline constexpr int kBlack = 0;
}  // namespace editor_colors

namespace control_layout {

// A frame in the editors' look: dark, with a light caption.
ui::Frame& Panel(ui::Frame& f, ui::Control* container, int left, int top, int width, int height,
                 const std::string& caption = "");
// A frame without border or caption: a group that only holds other controls.
ui::Frame& Group(ui::Frame& f, ui::Control* container, int left, int top, int width, int height);
ui::Label& Text(ui::Label& l, ui::Control* container, int left, int top, int width, int height,
                const std::string& caption, int color = editor_colors::kText, int align = ui::vbLeftJustify);
ui::Image& Picture(ui::Image& i, ui::Control* container, int left, int top, int width, int height,
                   const std::string& picture, const std::string& tip = "");
ui::TextBox& Box(ui::TextBox& t, ui::Control* container, int left, int top, int width, int height,
                 const std::string& text);
ui::CheckBox& Check(ui::CheckBox& c, ui::Control* container, int left, int top, int width, int height,
                    const std::string& caption);
ui::ComboBox& List(ui::ComboBox& c, ui::Control* container, int left, int top, int width);
// A vertical slider that only holds a value (0..max); it lies where it is never seen, bound to the face it
// stands for (the knob, or the box the user drags): it takes the focus, keys and wheel only while that face
// is enabled and on screen, through every container of it.
ui::Slider& Holder(ui::Slider& s, ui::Control* container, int left, int top, int max, ui::Control& face);
ui::Image& Knob(ui::Image& k, ui::Control* container, int left, int top);
// One knob strip: the value box on top, the track under the knob, the knob at the top of its travel.
void Strip(ui::Frame& strip, ui::TextBox& box, ui::Image& track, ui::Image& knob, int width, int trackTop,
           int trackHeight, int knobTop);

// The response graph's picture placed in its frame with the band markers 0..16 (hidden, captioned with the
// band's number in its channel), the marker-drag read-out and the axis labels: frequencies 0..4 under the
// picture, levels 0..6 left and 10..16 right of it (the grid painter sets their places and captions).
struct GraphBox {
  int left, top, width, height;
};
void ResponseGraph(ui::Frame& graph, ui::PictureBox& picture, ui::ControlArray<ui::Label>& markers,
                   ui::Label& readout, ui::ControlArray<ui::Label>& freqLabels,
                   ui::ControlArray<ui::Label>& levelLabels, GraphBox box);

}  // namespace control_layout

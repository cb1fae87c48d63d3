#include "controls/control_layout.h"

#include <string>

namespace control_layout {

namespace col = editor_colors;
namespace pic = editor_pictures;

// A frame in the editor's look: dark, with a light caption.
ui::Frame& Panel(ui::Frame& f, ui::Control* container, int left, int top, int width, int height,
                 const std::string& caption) {
  f.Place(container, left, top, width, height);
  f.SetCaption(caption);
  f.SetBackColor(col::kBack);
  f.SetForeColor(col::kText);
  return f;
}

// A frame without border or caption: a group that only holds other controls.
ui::Frame& Group(ui::Frame& f, ui::Control* container, int left, int top, int width, int height) {
  Panel(f, container, left, top, width, height);
  f.SetBorderStyle(0);
  return f;
}

ui::Label& Text(ui::Label& l, ui::Control* container, int left, int top, int width, int height,
                const std::string& caption, int color, int align) {
  l.Place(container, left, top, width, height);
  l.SetCaption(caption);
  l.SetBackStyle(0);
  l.SetForeColor(color);
  l.SetAlignment(align);
  return l;
}

ui::Image& Picture(ui::Image& i, ui::Control* container, int left, int top, int width, int height,
                   const std::string& picture, const std::string& tip) {
  i.Place(container, left, top, width, height);
  i.SetPicture(picture);
  i.SetStretch(true);
  i.SetToolTipText(tip);
  return i;
}

ui::TextBox& Box(ui::TextBox& t, ui::Control* container, int left, int top, int width, int height,
                 const std::string& text) {
  t.Place(container, left, top, width, height);
  t.SetText(text);
  t.SetAlignment(ui::vbCenter);
  t.SetBackColor(col::kBlack);
  t.SetForeColor(col::kText);
  return t;
}

ui::CheckBox& Check(ui::CheckBox& c, ui::Control* container, int left, int top, int width, int height,
                    const std::string& caption) {
  c.Place(container, left, top, width, height);
  c.SetCaption(caption);
  c.SetBackColor(col::kBack);
  c.SetForeColor(col::kOff);
  return c;
}

ui::ComboBox& List(ui::ComboBox& c, ui::Control* container, int left, int top, int width) {
  c.Place(container, left, top, width, 315);
  c.SetStyle(2);
  return c;
}

ui::Slider& Holder(ui::Slider& s, ui::Control* container, int left, int top, int max, ui::Control& face) {
  s.Place(container, left, top, 255, 1500);
  s.SetFace(&face);
  s.SetOrientation(ui::sldVertical);
  s.SetMax(max);
  s.SetSmallChange(1);
  s.SetLargeChange(5);
  return s;
}

ui::Image& Knob(ui::Image& k, ui::Control* container, int left, int top) {
  Picture(k, container, left, top, 255, 255, pic::kKnob);
  k.SetMousePointer(ui::vbCustom);
  k.SetMouseIcon("knob_pointer");
  return k;
}

// One knob strip: the value box on top, the track under the knob, the knob at the top of its travel.
void Strip(ui::Frame& strip, ui::TextBox& box, ui::Image& track, ui::Image& knob, int width, int trackTop,
           int trackHeight, int knobTop) {
  strip.SetBorderStyle(0);
  strip.SetBackColor(col::kBack);
  Box(box, &strip, 0, 0, width, 285, "0");
  Picture(track, &strip, (width - 240) / 2, trackTop, 240, trackHeight, pic::kTrack);
  Knob(knob, &strip, (width - 255) / 2, knobTop);
}

void ResponseGraph(ui::Frame& graph, ui::PictureBox& picture, ui::ControlArray<ui::Label>& markers,
                   ui::Label& readout, ui::ControlArray<ui::Label>& freqLabels,
                   ui::ControlArray<ui::Label>& levelLabels, GraphBox box) {
  picture.Place(&graph, box.left, box.top, box.width, box.height);
  picture.SetBackColor(col::kBlack);
  picture.SetForeColor(0x505050);
  for (int i = 0; i <= 16; ++i) {
    ui::Label& m = markers.Add(i);
    m.Place(&picture, 600 + 400 * (i % 13), 1200, 120, 120);
    m.SetCaption(std::to_string(i < 13 ? i + 1 : i - 12));
    m.SetBackColor(col::kOn);
    m.SetForeColor(col::kBlack);
    m.SetAlignment(ui::vbCenter);
    m.SetFont({"Small Fonts", 5.0f});
    m.SetVisible(false);
  }
  // Wide enough for "Freq=20000Hz; Gain=-14.5dB" inside the graph's right edge.
  Text(readout, &picture, box.width - 3000, 60, 2880, 255, "", col::kText, ui::vbRightJustify);
  readout.SetVisible(false);
  // Axis labels: frequencies under the picture (the grid painter sets their Left), levels in a column on
  // either side (it sets their Caption and Top).
  const char* freqs[] = {"20Hz", "100Hz", "1 kHz", "10 kHz", "20 kHz"};
  const int freqWidths[] = {375, 465, 420, 510, 510};
  const ui::FontInfo axis{"MS Sans Serif", 6.75f};
  const ui::FontInfo levelAxis{"MS Sans Serif", 6.0f};  // "+180" whole in the column beside the picture
  for (int j = 0; j < 5; ++j)
    Text(freqLabels.Add(j), &graph, 240, box.top + box.height + 30, freqWidths[j], 195, freqs[j], col::kOff).SetFont(axis);
  for (int k = 0; k < 7; ++k) {
    Text(levelLabels.Add(k), &graph, 0, 0, box.left - 15, 195, "", col::kOff, ui::vbRightJustify).SetFont(levelAxis);
    Text(levelLabels.Add(k + 10), &graph, box.left + box.width + 15, 0, 375, 195, "", col::kOff).SetFont(levelAxis);
  }
}

}  // namespace control_layout

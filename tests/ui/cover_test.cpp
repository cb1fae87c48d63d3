// A control that frames drawn over it hide is not on screen and takes no input: the standby cover over a
// page, a lock frame over a box, two frames side by side over one box, a frame over the part of a container
// where a box lies; a value holder out of sight follows the container it lies outside of, and its face.
// A control partly covered, under a frame behind it, under a hidden one or under one drawn as its border
// only, and the controls on the cover and beside it, take input as before.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ui/controls.h"
#include "ui/form.h"
#include "ui/headless.h"
#include "ui/picture_box.h"

namespace ui {
namespace {

// An editor's shape in small: a page with a box, a gain frame holding its knob and (lying outside the
// frame's bounds) the knob's value holder and a holder with no face; the standby cover over the whole page
// with a button on it; a switch beside the page; and spare frames and a picture box to lay over the box.
class CoverForm : public Form {
 public:
  explicit CoverForm(Services s) : Form("CoverForm", s) {
    SetClientSize(9000, 5000);
    Page.Place(nullptr, 0, 0, 6000, 4000);
    Box.Place(&Page, 3500, 100, 1000, 300);
    Gain.Place(&Page, 500, 1000, 1000, 2000);
    Knob.Place(&Gain, 300, 500, 255, 255);
    Holder.Place(&Gain, 1200, 240, 255, 1500);  // right of the frame's edge: out of sight
    Holder.SetFace(&Knob);
    BareHolder.Place(&Gain, 1500, 240, 255, 1500);
    Lock.Place(&Page, 0, 0, 1, 1);
    Lock.SetVisible(false);
    Half.Place(&Page, 0, 0, 1, 1);
    Half.SetVisible(false);
    Picture.Place(&Page, 0, 0, 1, 1);
    Picture.SetVisible(false);
    Cover.Place(nullptr, 0, 0, 6000, 4000);
    Cover.SetVisible(false);
    OnCover.Place(&Cover, 2000, 2000, 1200, 375);
    Switch.Place(nullptr, 7000, 100, 1200, 300);
    for (Frame* f : {&Page, &Gain, &Lock, &Half, &Cover}) f->SetBackColor(0x404040);
  }
  Frame Page{*this, "Page"};
  TextBox Box{*this, "Box"};
  Frame Gain{*this, "Gain"};
  Image Knob{*this, "Knob"};
  Slider Holder{*this, "Holder"};
  Slider BareHolder{*this, "BareHolder"};
  Frame Lock{*this, "Lock"};
  Frame Half{*this, "Half"};
  PictureBox Picture{*this, "Picture"};
  Frame Cover{*this, "Cover"};
  CommandButton OnCover{*this, "OnCover"};
  CheckBox Switch{*this, "Switch"};
};

// Every Tab stop, once round from the start.
std::vector<const Control*> Stops(const Form& f) {
  std::vector<const Control*> stops;
  const Control* at = nullptr;
  while (const Control* next = f.NextTabStop(at)) {
    if (std::find(stops.begin(), stops.end(), next) != stops.end()) break;
    stops.push_back(next);
    at = next;
  }
  return stops;
}

struct Took {
  bool focus, tab, keys, click;
};

// What the control takes of the user's focus, Tab, keys and a press or click (its handlers counting),
// the control having the focus from code when the keys come.
Took Play(CoverForm& f, Control& c) {
  int events = 0;
  c.KeyDown = [&](int, int&, int) { ++events; };
  c.KeyPress = [&](int, int&) { ++events; };
  c.MouseDown = [&](int, int, int, float, float) { ++events; };
  c.Click = [&](int) { ++events; };
  Took t{};
  const std::vector<const Control*> stops = Stops(f);
  t.tab = std::find(stops.begin(), stops.end(), &c) != stops.end();
  f.Switch.SetFocus();
  t.focus = c.UserFocus();
  c.SetFocus();
  for (int key : {vbKeyUp, vbKeyPageUp, vbKeyDown, vbKeyEnd, vbKeySpace}) f.UserKeyDown(key);
  f.UserKeyPress('5');
  t.keys = events >= 6;  // a check box's or a button's Space also clicks it
  events = 0;
  c.UserMouseDown(vbLeftButton, 0, 10, 10);
  c.UserMouseUp(vbLeftButton, 0, 10, 10);
  c.UserClick();
  t.click = events >= 2;
  // A press where input is blocked takes the focus to no control.
  if (!t.click) {
    EXPECT_EQ(f.ActiveControl(), nullptr) << c.FullName();
  }
  c.KeyDown = nullptr;
  c.KeyPress = nullptr;
  c.MouseDown = nullptr;
  c.Click = nullptr;
  return t;
}

TEST(CoverTest, WhatFramesDrawnOverItHideWhollyTakesNoInput) {
  HeadlessServices hs;
  CoverForm f{hs.Services()};
  f.Load();
  const auto over = [](Control& frame, int left, int top, int width, int height) {
    frame.Move(left, top, width, height);
    frame.SetVisible(true);
    frame.ZOrder(0);
  };
  struct Case {
    const char* what;
    std::function<void()> set;
    bool box, holder, bareHolder;
    bool onCover = true;  // the button on the cover, while the cover is shown
  } const cases[] = {
      {"no cover", [] {}, true, true, true},
      {"the standby cover shown on top", [&] { over(f.Cover, 0, 0, 6000, 4000); }, false, false, false},
      {"the cover shown, then sent behind the page",
       [&] {
         over(f.Cover, 0, 0, 6000, 4000);
         f.Cover.ZOrder(1);
       },
       true, true, true, false},  // the page is drawn over the cover's button
      {"the cover shown on top, then hidden",
       [&] {
         over(f.Cover, 0, 0, 6000, 4000);
         f.Cover.SetVisible(false);
       },
       true, true, true},
      {"a lock frame exactly over the box", [&] { over(f.Lock, 3500, 100, 1000, 300); }, false, true, true},
      {"a lock frame over the box's left half only", [&] { over(f.Lock, 3400, 0, 600, 500); }, true, true, true},
      {"two frames side by side over the box",
       [&] {
         over(f.Lock, 3400, 0, 600, 500);
         over(f.Half, 4000, 50, 600, 400);
       },
       false, true, true},
      {"a picture box over the box", [&] { over(f.Picture, 3000, 0, 2000, 1000); }, false, true, true},
      {"a frame left in the system's colour over the box (drawn as its border only)",
       [&] {
         over(f.Lock, 3000, 0, 2000, 1000);
         f.Lock.SetBackColor(static_cast<int>(0x8000000F));
       },
       true, true, true},
      {"a frame under the box in z-order",
       [&] {
         over(f.Lock, 3000, 0, 2000, 1000);
         f.Lock.ZOrder(1);
       },
       true, true, true},
      {"a frame over the part of the page where the box lies", [&] { over(f.Cover, 3000, 0, 3000, 1000); }, false,
       true, true},
      {"a frame over the gain frame only (the holders lie outside its edge)",
       [&] { over(f.Cover, 400, 900, 1200, 2200); }, true, false, false},
      {"a frame over the knob only", [&] { over(f.Cover, 750, 1450, 400, 400); }, true, false, true},
      {"a frame over where the holders lie, but not over the gain frame",
       [&] { over(f.Cover, 1600, 1000, 1000, 2000); }, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    EXPECT_EQ(f.Box.Covered(), !c.box);
    for (auto [control, takes] : {std::pair<Control*, bool>{&f.Box, c.box}, {&f.Holder, c.holder},
                                  {&f.BareHolder, c.bareHolder}}) {
      SCOPED_TRACE(control->FullName());
      EXPECT_EQ(control->Usable(), takes);
      EXPECT_EQ(control->TakesFocus(), takes);
      const Took t = Play(f, *control);
      EXPECT_EQ(t.focus, takes);
      EXPECT_EQ(t.tab, takes);
      EXPECT_EQ(t.keys, takes);
      EXPECT_EQ(t.click, takes);
    }
    // What lies on the cover and beside it works, whatever the cover hides.
    for (auto [control, takes] : {std::pair<Control*, bool>{&f.OnCover, c.onCover}, {&f.Switch, true}}) {
      if (!control->Shown()) continue;
      SCOPED_TRACE(control->FullName());
      const Took t = Play(f, *control);
      EXPECT_EQ(t.focus && t.tab && t.keys && t.click, takes);
    }
    for (Control* frame : {static_cast<Control*>(&f.Cover), static_cast<Control*>(&f.Lock),
                           static_cast<Control*>(&f.Half), static_cast<Control*>(&f.Picture)})
      frame->SetVisible(false);
    f.Lock.SetBackColor(0x404040);
  }
}

// Code still writes what a cover hides, and still gives it the focus; only the user's input is kept out.
TEST(CoverTest, CodeStillWritesWhatACoverHides) {
  HeadlessServices hs;
  CoverForm f{hs.Services()};
  f.Load();
  f.Cover.SetVisible(true);
  f.Cover.ZOrder(0);
  int changes = 0;
  f.Box.Change = [&](int) { ++changes; };
  f.Box.SetText("12");
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(f.Box.SetFocus());
  f.UserKeyPress('3');
  EXPECT_EQ(f.Box.Text(), "12");
  EXPECT_EQ(f.UserTab(), &f.OnCover);
  EXPECT_EQ(f.UserTab(), &f.Switch);
  EXPECT_EQ(f.UserTab(), &f.OnCover);
}

}  // namespace
}  // namespace ui

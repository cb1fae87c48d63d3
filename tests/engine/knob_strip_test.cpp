// The knob strip on a small form: drags, slider keys, typed values and the double click end in the
// slider's step, the section's frame to an emulated device (and its memory) and the box's text; the mix
// box steps once per move; the drag stops when the capture is lost or a message box opens.

#include "engine/knob_strip.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "common/numeric.h"
#include "link/rxtx.h"
#include "link_app.h"
#include "ui/form.h"
#include "ui/modal_watch.h"

namespace {

using testsupport::LinkTestApp;

constexpr int kDev = 3;
constexpr int kInputGainAddress = 96 + 30;  // input A's gain in device memory

// A gain strip (input A, 0..240 over 3180 twips from Top 380), a volume strip (0..100) and a mix box.
class StripForm : public ui::Form {
 public:
  explicit StripForm(App& app) : ui::Form("FrmStrip", app.svc), app_(app) {
    SetClientSize(6000, 5000);
    FrameGainSl.Place(nullptr, 100, 100, 735, 4035);
    GainText.Place(&FrameGainSl, 0, 0, 735, 285);
    GainSl.Place(&FrameGainSl, 240, 380, 255, 255);
    GainSl.SetPicture("knob");
    Slider1.Place(nullptr, 7000, 100, 300, 1500);
    Slider1.SetOrientation(ui::sldVertical);
    Slider1.SetMax(240);
    VolText.Place(nullptr, 1000, 100, 735, 285);
    VolSl.Place(nullptr, 1240, 380, 255, 255);
    VolSlider.Place(nullptr, 7400, 100, 300, 1500);
    VolSlider.SetMax(100);
    TextMix.Place(nullptr, 2000, 100, 555, 285);
    SliderMix.Place(nullptr, 7800, 100, 300, 1500);
    SliderMix.SetMax(30);

    env.DragActive = DragActive;
    env.DragStartY = &DragStartY;
    env.RefreshInProgress = RefreshInProgress;
    env.DecimalComma = app.shell.DecimalComma;

    KnobSpec gain;
    gain.Max = 240;
    gain.Top = 380;
    gain.Span = 3180;
    gain.ResetValue = 120;
    gain.Rule = EnterRule::Continuous(-12, 12, SnapLevel12, 120, -10);
    gainStrip.Bind(GainSl, GainText, Slider1, gain, env, [this] { SendGain(); });

    KnobSpec vol = gain;
    vol.Max = 100;
    vol.ResetValue = 50;
    vol.Rule = EnterRule::Continuous(0, 10, SnapLevel10, 100, -10);
    volStrip.Bind(VolSl, VolText, VolSlider, vol, env, [this] { SendVolume(); });

    KnobSpec mix;
    mix.Max = 30;
    mix.StepPerMove = true;
    mix.ChangeTestsRefresh = false;
    mix.Rule = EnterRule::Continuous(-30, 0, SnapMixLevel, 0, -1);
    mixStrip.Bind(TextMix, TextMix, SliderMix, mix, env, [this] { SendMix(); });
  }

  // Stand-ins for the sections' senders: the box's text, the knob's step position, the frame.
  void SendGain() {
    const int code = 240 - Slider1.Value();
    GainText.SetText(TenthsText(code - 120, app_.shell.DecimalComma != 0));
    GainSl.SetTop(KnobTop(Slider1.Value(), 240, 380, 3180));
    ModRxTx(app_).SendCommand(kDev, CmdSetChannelGain, 0, 0, static_cast<std::uint8_t>(code));
  }
  void SendVolume() {
    const int code = 100 - VolSlider.Value();
    VolText.SetText(TenthsText(code, app_.shell.DecimalComma != 0));
    VolSl.SetTop(KnobTop(VolSlider.Value(), 100, 380, 3180));
    ModRxTx(app_).SendCommand(kDev, CmdSetMasterVolume, static_cast<std::uint8_t>(code));
  }
  void SendMix() {
    TextMix.SetText(NumberText(-SliderMix.Value(), false));
    ModRxTx(app_).SendCommand(kDev, CmdSetRouting, 0, 0, static_cast<std::uint8_t>(30 - SliderMix.Value()));
  }

  ui::Frame FrameGainSl{*this, "FrameGainSl"};
  ui::TextBox GainText{*this, "GainText"};
  ui::Image GainSl{*this, "GainSl"};
  ui::Slider Slider1{*this, "Slider1"};
  ui::TextBox VolText{*this, "VolText"};
  ui::Image VolSl{*this, "VolSl"};
  ui::Slider VolSlider{*this, "VolSlider"};
  ui::TextBox TextMix{*this, "TextMix"};
  ui::Slider SliderMix{*this, "SliderMix"};

  bool DragActive = false;
  float DragStartY = 0;
  Bool16 RefreshInProgress = kFalse;
  KnobEnv env;
  KnobStrip gainStrip, volStrip, mixStrip;

 private:
  App& app_;
};

class KnobStripTest : public ::testing::Test {
 public:
  KnobStripTest() {
    link.peer.device = &device;
    t.AddFakeTcpDevice(kDev);
    form.Show();
    // Start at 0 dB, the knob in the middle, nothing sent yet.
    form.Slider1.SetValue(120);
    form.GainSl.SetTop(KnobTop(120, 240, 380, 3180));
    form.VolSlider.SetValue(50);
    form.VolSl.SetTop(KnobTop(50, 100, 380, 3180));
    device.ClearLog();
  }
  int Frames() const { return static_cast<int>(link.peer.sent.size()); }
  std::vector<std::uint8_t> LastFrame() const { return link.peer.sent.empty() ? std::vector<std::uint8_t>{} : link.peer.sent.back(); }
  void TypeAndEnter(ui::TextBox& box, const std::string& text) {
    box.SetText("");
    box.UserFocus();
    box.UserType(text);
    box.UserKeyPress(13);
  }

  LinkTestApp t;
  testsupport::FakeTcpLink& link = t.UseFakeTcp();
  emu::Device device;
  StripForm form{t.app};
};

struct GainCase {
  std::string name;
  std::function<void(KnobStripTest&, StripForm&)> act;
  int code;           // stored and sent (-1: nothing sent)
  std::string text;   // the box afterwards
};

TEST_F(KnobStripTest, GainTable) {
  auto drag = [](float dy) {
    return [dy](KnobStripTest&, StripForm& f) {
      f.GainSl.UserMouseDown(ui::vbLeftButton, 0, 100, 100);
      f.GainSl.UserMouseMove(ui::vbLeftButton, 0, 100, 100 + dy);
      f.GainSl.UserMouseUp(ui::vbLeftButton, 0, 100, 100 + dy);
    };
  };
  auto key = [](int code) {
    return [code](KnobStripTest&, StripForm& f) {
      f.Slider1.UserFocus();
      f.Slider1.UserKeyDown(code);
    };
  };
  auto type = [](std::string text) {
    return [text](KnobStripTest& t, StripForm& f) { t.TypeAndEnter(f.GainText, text); };
  };
  const GainCase cases[] = {
      // A move that stays within the step still sends the value.
      {"drag 0", drag(0), 120, "0"},
      // 13.25 twips per step, counted in whole steps below the grabbed point.
      {"drag 13 down", drag(13), 120, "0"},
      {"drag 14 down", drag(14), 119, "-0.1"},
      // Upwards any part of a step already reaches the step above (floor).
      {"drag 1 up", drag(-1), 121, "0.1"},
      {"drag 27 up", drag(-27), 123, "0.3"},
      {"drag far up", drag(-5000), 240, "12"},
      {"drag far down", drag(5000), 0, "-12"},
      {"Up arrow", key(ui::vbKeyUp), 121, "0.1"},
      {"Down arrow", key(ui::vbKeyDown), 119, "-0.1"},
      {"Page Up", key(ui::vbKeyPageUp), 125, "0.5"},
      {"Page Down", key(ui::vbKeyPageDown), 115, "-0.5"},
      {"typed 15", type("15"), 240, "12"},
      {"typed -20", type("-20"), 0, "-12"},
      {"typed 3.14", type("3.14"), 151, "3.1"},
      {"typed 3,14", type("3,14"), 151, "3.1"},
      {"typed 0.7", type("0.7"), 127, "0.7"},
      {"typed -0.05 (tie to the lower point)", type("-0.05"), 119, "-0.1"},
      {"typed +5", type("+5"), 170, "5"},
      {"typed letters are refused", type("1a2"), 240, "12"},
      {"double click", [](KnobStripTest&, StripForm& f) {
         f.Slider1.SetValue(7);
         f.GainSl.UserDblClick();
       }, 120, "0"},
  };
  for (const GainCase& c : cases) {
    SCOPED_TRACE(c.name);
    form.Slider1.SetValue(120);
    form.GainSl.SetTop(KnobTop(120, 240, 380, 3180));
    link.peer.sent.clear();
    c.act(*this, form);
    ASSERT_GE(Frames(), 1);
    const std::vector<std::uint8_t> f = LastFrame();
    ASSERT_EQ(f.size(), 13u);
    EXPECT_EQ(f[3], 0x07);
    EXPECT_EQ(f[4], 0);  // input A
    EXPECT_EQ(f[5], 0);  // input side
    EXPECT_EQ(f[6], c.code);
    EXPECT_EQ(device.Memory(0, kInputGainAddress), c.code);
    EXPECT_EQ(form.Slider1.Value(), 240 - c.code);
    EXPECT_EQ(form.GainText.Text(), c.text);
    EXPECT_EQ(form.GainSl.Top(), KnobTop(240 - c.code, 240, 380, 3180));
  }
  EXPECT_EQ(t.services.messages.Count(), 0);
}

TEST_F(KnobStripTest, DragStopsAtTheEndsOfTheTravel) {
  form.GainSl.UserMouseDown(ui::vbLeftButton, 0, 100, 100);
  form.GainSl.UserMouseMove(ui::vbLeftButton, 0, 100, -4000);
  EXPECT_EQ(form.GainSl.Top(), 380);
  form.GainSl.UserMouseMove(ui::vbLeftButton, 0, 100, 9000);
  EXPECT_EQ(form.GainSl.Top(), 3560);
  EXPECT_EQ(form.Slider1.Value(), 240);
  form.GainSl.UserMouseUp(ui::vbLeftButton, 0, 100, 9000);
  EXPECT_FALSE(form.DragActive);
  // After the release, moves over the knob send nothing.
  const int before = Frames();
  form.GainSl.UserMouseMove(0, 0, 100, 50);
  EXPECT_EQ(Frames(), before);
}

TEST_F(KnobStripTest, VolumeTypedValuesAndReset) {
  struct Case { std::string typed; int code; std::string text; };
  const Case cases[] = {{"12.5", 100, "10"}, {"-1", 0, "0"}, {"2.46", 25, "2.5"}, {"7", 70, "7"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TypeAndEnter(form.VolText, c.typed);
    EXPECT_EQ(form.VolSlider.Value(), 100 - c.code);
    EXPECT_EQ(LastFrame()[3], 0x05);
    EXPECT_EQ(LastFrame()[4], c.code);
    EXPECT_EQ(form.VolText.Text(), c.text);
  }
  form.VolSl.UserDblClick();
  EXPECT_EQ(form.VolSlider.Value(), 50);
  EXPECT_EQ(form.VolText.Text(), "5");
}

TEST_F(KnobStripTest, DecimalCommaLocale) {
  t.app.shell.DecimalComma = kTrue;
  TypeAndEnter(form.GainText, "3.14");  // the point is typed as a comma
  EXPECT_EQ(device.Memory(0, kInputGainAddress), 151);
  EXPECT_EQ(form.GainText.Text(), "3,1");
  TypeAndEnter(form.GainText, "-2,55");
  EXPECT_EQ(device.Memory(0, kInputGainAddress), 94);  // -2.6: the tie goes to the lower point
  EXPECT_EQ(form.GainText.Text(), "-2,6");
}

TEST_F(KnobStripTest, UnreadableTextWarnsAndSendsNothing) {
  for (const std::string text : {"", "-", "x"}) {
    SCOPED_TRACE("'" + text + "'");
    t.services.messages.ClearTranscript();
    link.peer.sent.clear();
    form.GainText.SetText("");
    form.GainText.UserFocus();
    form.GainText.UserPaste(text);  // pasted, so the key filter does not see it
    form.GainText.SetSelStart(static_cast<int>(form.GainText.Text().size()));
    form.GainText.UserKeyPress(13);
    ASSERT_EQ(t.services.messages.Count(), 1);
    EXPECT_EQ(t.services.messages.Transcript()[0].text, "  Incorrect value");
    EXPECT_EQ(t.services.messages.Transcript()[0].title, "Warning");
    EXPECT_EQ(form.GainText.Text(), text + "?");
    EXPECT_EQ(Frames(), 0);
    EXPECT_EQ(form.Slider1.Value(), 120);
    // Enter again: the warning again and another "?".
    form.GainText.UserKeyPress(13);
    EXPECT_EQ(t.services.messages.Count(), 2);
    EXPECT_EQ(form.GainText.Text(), text + "??");
  }
}

TEST_F(KnobStripTest, RefreshInProgressKeepsKeysDoubleClickAndChangeQuiet) {
  form.RefreshInProgress = kTrue;
  form.GainText.SetText("");
  form.GainText.UserFocus();
  form.GainText.UserType("a.");
  form.GainText.UserKeyPress(13);
  EXPECT_EQ(form.GainText.Text(), "a.");  // every key passes, Enter does nothing
  form.GainSl.UserDblClick();
  form.Slider1.UserFocus();
  form.Slider1.UserKeyDown(ui::vbKeyUp);
  EXPECT_EQ(form.Slider1.Value(), 119);  // the slider moved, the gain handler kept quiet
  EXPECT_EQ(Frames(), 0);
  // A drag does not test the flag.
  form.GainSl.UserMouseDown(ui::vbLeftButton, 0, 100, 100);
  form.GainSl.UserMouseMove(ui::vbLeftButton, 0, 100, 100);
  EXPECT_EQ(Frames(), 1);
  // The mix slider's change does not test it either.
  form.SliderMix.UserFocus();
  form.SliderMix.UserKeyDown(ui::vbKeyDown);
  EXPECT_EQ(Frames(), 2);
}

TEST_F(KnobStripTest, FocusPictures) {
  form.GainSl.UserMouseDown(ui::vbLeftButton, 0, 100, 100);
  form.GainSl.UserMouseUp(ui::vbLeftButton, 0, 100, 100);
  EXPECT_EQ(form.GainSl.Picture(), "knob_focus");  // stays lit after the release
  EXPECT_TRUE(form.Slider1.HasFocus());
  form.GainText.UserFocus();
  EXPECT_EQ(form.GainSl.Picture(), "knob");
}

TEST_F(KnobStripTest, MixBoxStepsOncePerMove) {
  form.SliderMix.SetValue(30);  // -30 dB
  form.TextMix.UserMouseDown(ui::vbLeftButton, 0, 100, 200);
  form.TextMix.UserMouseMove(ui::vbLeftButton, 0, 100, 100);  // up by 100 twips: one step
  EXPECT_EQ(form.TextMix.Text(), "-29");
  form.TextMix.UserMouseMove(ui::vbLeftButton, 0, 100, 99);   // up by 1 twip: one step too
  EXPECT_EQ(form.TextMix.Text(), "-28");
  const int before = Frames();
  form.TextMix.UserMouseMove(ui::vbLeftButton, 0, 300, 99);   // sideways: nothing
  EXPECT_EQ(Frames(), before);
  for (int i = 0; i < 40; ++i) form.TextMix.UserMouseMove(ui::vbLeftButton, 0, 100, 98 - i);
  EXPECT_EQ(form.TextMix.Text(), "0");
  EXPECT_EQ(Frames(), before + 28);  // nothing more at the top of the range
  EXPECT_FALSE(form.Slider1.HasFocus());
  form.TextMix.UserMouseUp(ui::vbLeftButton, 0, 100, 0);

  // Typed levels: above 0 gives 0, below -30 gives -30, -12.5 goes to the lower step.
  struct Case { std::string typed; std::string text; };
  for (const Case& c : {Case{"5", "0"}, Case{"-40", "-30"}, Case{"-12.5", "-13"}, Case{"-12.3", "-12"}}) {
    SCOPED_TRACE(c.typed);
    TypeAndEnter(form.TextMix, c.typed);
    EXPECT_EQ(form.TextMix.Text(), c.text);
    EXPECT_EQ(LastFrame()[6], 30 + std::stoi(c.text));
  }
}

TEST_F(KnobStripTest, LostCaptureEndsTheDrag) {
  form.UserMouseDownAt(ui::vbLeftButton, 0, 100 + 240 + 100, 100 + form.GainSl.Top() + 100);
  ASSERT_TRUE(form.DragActive);
  ASSERT_EQ(form.MouseCapture(), &form.GainSl);
  form.ReleaseCapture();
  EXPECT_FALSE(form.DragActive);
  EXPECT_EQ(form.MouseCapture(), nullptr);
}

// A message box during a drag (a failed send's "Communication problem") ends the drag: the moves of a
// pointer that hovers over the knob without a button afterwards send nothing.
TEST_F(KnobStripTest, MessageBoxDuringADragEndsIt) {
  t.app.link.ShowCommError = kTrue;
  const float x = 100 + 240 + 100;
  float y = 100 + form.GainSl.Top() + 100;
  form.UserMouseDownAt(ui::vbLeftButton, 0, x, y);
  form.UserMouseMoveAt(ui::vbLeftButton, 0, x, y + 30);
  EXPECT_EQ(Frames(), 1);
  link.peer.answer = false;  // the device stops answering: the next send fails and tells the user
  form.UserMouseMoveAt(ui::vbLeftButton, 0, x, y + 60);
  ASSERT_EQ(t.services.messages.Count(), 1);
  EXPECT_EQ(t.services.messages.Transcript()[0].title, "Communication problem");
  EXPECT_FALSE(form.DragActive);
  EXPECT_EQ(form.MouseCapture(), nullptr);
  // The device is back; the pointer hovers over the knob with no button down.
  link.peer.answer = true;
  t.app.list.DeviceList[kDev].Connected = kTrue;
  const int top = form.GainSl.Top();
  const int sent = Frames();
  for (int i = 0; i < 5; ++i) form.UserMouseMoveAt(0, 0, x, 100 + top + 100 + 40 * i);
  EXPECT_EQ(Frames(), sent);
  EXPECT_EQ(form.GainSl.Top(), top);
}

TEST(KnobTop, ReadsBackTheSameStep) {
  struct Span { int max, top, span; };
  for (const Span k : {Span{240, 380, 3180}, Span{100, 380, 3180}, Span{240, 480, 2020}, Span{6, 480, 2020},
                       Span{150, 480, 2020}, Span{60, 720, 1200}, Span{40, 360, 1220}}) {
    for (int s = 0; s <= k.max; ++s) {
      const int top = KnobTop(s, k.max, k.top, k.span);
      ASSERT_EQ((top - k.top) * k.max / k.span, s) << k.max << " " << s;
    }
    EXPECT_EQ(KnobTop(k.max, k.max, k.top, k.span), k.top + k.span);
  }
  // Texts from integer codes: gain code 127 is 0.7, not 0.699999999999999.
  EXPECT_EQ(TenthsText(127 - 120, false), "0.7");
  EXPECT_EQ(TenthsText(-35, true), "-3,5");
  // The same text as the general number format gives for every code a control can hold, and at the ends of
  // the integers.
  for (int t = -3000; t <= 3000; ++t) {
    ASSERT_EQ(TenthsText(t, false), NumberText(t / 10.0, false)) << t;
    ASSERT_EQ(TenthsText(t, true), NumberText(t / 10.0, true)) << t;
  }
  for (int t : {std::numeric_limits<int>::min(), std::numeric_limits<int>::min() + 1, -1000000001, 999999999,
                std::numeric_limits<int>::max()})
    EXPECT_EQ(TenthsText(t, false), NumberText(t / 10.0, false)) << t;
}

}  // namespace

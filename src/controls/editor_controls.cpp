/*
 * Builds the complete control tree of the device editor: toolbar, tab strip, three stacked pages,
 * test panel and the off-screen controls that only hold values or pictures. The constructor calls
 * Build, which runs one Build step per area; each step places controls through the control_layout
 * helpers and sets the captions, colours, ranges and visibility the editor starts with. Control
 * arrays are shared between areas, so an element's index carries meaning: it names a channel, band
 * or parameter, and two areas must not claim the same one. Panels that exclude each other lie on
 * the same rectangle and are switched by visibility or z-order. The code reads no device data;
 * list items and texts set here are starting values.
 */
#include "controls/editor_controls.h"

#include <array>
#include <string>

#include "common/tables.h"
#include "controls/control_layout.h"

namespace {

namespace pic = editor_pictures;
namespace col = editor_colors;
using namespace control_layout;

constexpr int kPageLeft = 262;
constexpr int kPageTop = 1110;
// The 13695 wide sections leave 14655 - 13695 = 960 twips, so kSectionLeft comes to 480. A change
// of the page width moves the channel page's sections with it, while the level and routing pages
// use fixed positions.
constexpr int kPageWidth = 14655;
constexpr int kPageHeight = 7875;
// The channel page's sections (13695 wide) stand centred on the page.
constexpr int kSectionLeft = (kPageWidth - 13695) / 2;

// Width of the gain and polarity frames of the level page's columns.
constexpr int kGainWidth = 1140;
// Left edge of each channel's column on the level page (the meter bars stand here).
constexpr std::array<int, 8> kMeterLeft = {300, 1500, 2640, 3840, 5280, 6420, 7680, 8880};
// Signal-flow diagram: row tops per channel within a side, stage lefts and widths.
constexpr std::array<int, 4> kDiagramRowTop = {420, 1260, 2100, 2940};
// Blocks are 585 wide at a pitch of 600, which leaves a gap of 15. The last one ends at 5640 + 585
// = 6225, just before the mute picture at 6300.
constexpr std::array<int, 6> kInputStageLeft = {2640, 3240, 3840, 4440, 5040, 5640};
// Blocks are 615 wide at a pitch of 660. The last one ends at 11580 + 615 = 12195, which keeps it
// clear of the pair lock frames that start at 12240.
constexpr std::array<int, 6> kOutputStageLeft = {8280, 8940, 9600, 10260, 10920, 11580};
// Runs parallel to kInputStageLeft: the position in this array is also the last digit of the
// block's element number, so reordering the names changes which element stands for which stage.
constexpr std::array<const char*, 6> kInputStages = {"NG", "Level", "Delay", "Polarity", "PEQ", "Cmp"};
// The outputs run through their stages in another order than the inputs: PEQ is stage 4 of an
// input but stage 1 of an output. An element number therefore has to be worked out with the array
// of its own side.
constexpr std::array<const char*, 6> kOutputStages = {"HP/LP", "PEQ", "Delay", "Polarity", "Level", "Limiter"};
// Colours are 0x00BBGGRR, so the first entry is red and the second blue. Entries 0..3 belong to
// inputs A..D and 4..7 to outputs 1..4; labels, wires and the routing matrix share them so that a
// channel can be followed by its colour.
constexpr std::array<int, 8> kChannelColor = {0x0000FF, 0xFF0000, 0xFF00FF, 0x00FFFF,
                                              0xC0C000, 0x00FF00, 0xC00000, 0x0080FF};

// Makes a rectangular indicator with a dark border that does not depend on the colour passed in.
// The fill alone shows the state, so switching a lamp means changing its fill colour.
ui::Shape& Lamp(ui::Shape& s, ui::Control* container, int left, int top, int width, int height, int color) {
  s.Place(container, left, top, width, height);
  s.SetShapeType(0);
  s.SetFillStyle(0);
  s.SetFillColor(color);
  s.SetBorderColor(0x202020);
  return s;
}

// A line has two end points instead of a box, so it gets its container and points separately
// rather than through Place. The coordinates are twips within the container, as for the other
// controls.
ui::Line& Wire(ui::Line& l, ui::Control* container, int x1, int y1, int x2, int y2, int color) {
  l.SetContainer(container);
  l.SetPoints(x1, y1, x2, y2);
  l.SetBorderColor(color);
  return l;
}

}  // namespace

// The whole tree is built here, so the array elements exist as soon as construction is done. Code
// that works through a plain EditorControls, such as the engine tests, needs no further set-up
// call.
EditorControls::EditorControls(ui::Services services) : ui::Form("FrmDeviceEditor", services) { Build(); }

EditorControls::~EditorControls() = default;

// The pages have to be added before the steps that follow them, because those steps look up
// FramePage[0..2] as containers. ShowPage comes last, when the pages are filled.
void EditorControls::Build() {
  SetCaption("");
  SetMdiChild(true);
  SetBorderStyle(3);
  SetClientSize(kClientWidth, kClientHeight);
  SetBackColor(col::kBack);

  BuildHolders();
  BuildTopStrip();
  // The three pages share one rectangle: 0 is the channel page, 1 the level page and 2 the routing
  // page. Group gives them the frame colour first, which is then replaced by the darker page
  // colour.
  for (int p = 0; p < 3; ++p) {
    ui::Frame& page = Group(FramePage.Add(p), nullptr, kPageLeft, kPageTop, kPageWidth, kPageHeight);
    page.SetBackColor(col::kPanel);
  }
  BuildChannelPage();
  BuildInputSections();
  BuildOutputSections();
  BuildLevelPage();
  BuildRoutingPage();
  BuildTestPanel();
  // One page on screen at a time: the one in front is shown, the others hidden, so that nothing on a page
  // behind takes the focus or keys.
  ShowPage(2);
  // The FIR type's list stands for the type buttons of the FIR frame; the focus sink is no Tab stop.
  ComboHpLpType.SetFace(&FrameFIR);
  TextFocus.SetTabStop(false);
}

// Hides the other two pages before showing page p, so two pages are not visible together even for
// a moment. p must be 0..2, as no other element of FramePage exists.
void EditorControls::ShowPage(int p) {
  for (int q = 0; q < 3; ++q) {
    if (q != p) FramePage[q].SetVisible(false);
  }
  FramePage[p].SetVisible(true);
  FramePage[p].ZOrder(0);
}

void EditorControls::BuildHolders() {
  // Out of sight: right of the client area, also in test mode.
  Group(Frame3, nullptr, 16140, 120, 735, 855);
  Group(Frame12, nullptr, 17460, 120, 3135, 855);
  Group(Frame9, nullptr, 17820, 1200, 3135, 2400);

  // The focus sink lies far to the right but is not made invisible, because a hidden control
  // cannot take the focus.
  TextFocus.Place(nullptr, 18000, 4000, 255, 285);
  ProgressBar1.Place(nullptr, 5400, 8970, 4200, 240);
  ProgressBar1.SetMax(35);
  ProgressBar1.SetVisible(false);
  // The array gets element 35 alone, so Timer1 has to be addressed with that index; there is no
  // element 0.
  Timer1.Add(35);
  // Starts switched off, so that it does not tick until something enables it.
  TimerFIR.SetEnabled(false);

  // Off-screen images that keep the two states of each switchable picture side by side, in the
  // order on, off. They sit in Frame9, out of the user's sight.
  const std::pair<ui::Image*, const char*> holders[] = {
      {&TabOn, pic::kTabOn},           {&TabOff, pic::kTabOff},         {&ImgMuteON, pic::kMuteOn},
      {&ImgMuteOFF, pic::kMuteOff},    {&ImgRoutOn, pic::kRoutOn},      {&ImgRoutOff, pic::kRoutOff},
      {&ImgStandbyOn, pic::kStandbyOn}, {&ImgStandbyOff, pic::kStandbyOff},
      {&ImgFirLPON, pic::kFirLowPassOn}, {&ImgFirLPOFF, pic::kFirLowPassOff},
      {&ImgFirHPON, pic::kFirHighPassOn}, {&ImgFirHPOFF, pic::kFirHighPassOff},
      {&ImgFirBPON, pic::kFirBandPassOn}, {&ImgFirBPOFF, pic::kFirBandPassOff},
      {&ImgFirBypON, pic::kFirBypassOn}, {&ImgFirBypOFF, pic::kFirBypassOff},
      {&ImgFirExtON, pic::kFirExternalOn}, {&ImgFirExtOFF, pic::kFirExternalOff},
      {&ImgStoreON, pic::kUpdateFirLit}, {&ImgStoreOFF, pic::kUpdateFir},  // the FIR update button's blink
  };
  int k = 0;
  for (const auto& [image, id] : holders) {
    // Lays the 20 holders out in two rows of ten. For example k = 13 gives column 3 and row 1, so
    // Left is 60 + 900 = 960 and Top is 60 + 300 = 360. The second row ends at 615, above the knob
    // pictures at 700; a third row would run into them.
    Picture(*image, &Frame9, 60 + 300 * (k % 10), 60 + 300 * (k / 10), 255, 255, id);
    ++k;
  }
  Picture(Image12.Add(0), &Frame9, 60, 700, 255, 255, pic::kKnob);
  Picture(Image12.Add(1), &Frame9, 360, 700, 255, 255, pic::kKnobFocused);
  List(ComboHpLpType, &Frame9, 60, 1100, 1500);
  // The item positions 0..4 are the FIR type numbers and match the elements of ImgFirType: 0 low
  // pass, 1 high pass, 2 band pass, 3 bypass, 4 external. Changing the order here without changing
  // the buttons in BuildOutputSections would make list and buttons disagree.
  for (const char* item : {"Low Pass", "High Pass", "Band Pass", "Bypass", "ExtFIR"}) ComboHpLpType.AddItem(item);
}

void EditorControls::BuildTopStrip() {
  // Toolbar: the program buttons 0..3 and the two channel-copy buttons (11 inputs, 8 outputs) in
  // FrameBtnIcon, 4 and 6 at the top right; 5, 7, 9 and 10 have no action here and stay hidden in holder
  // frames beyond the right edge. FrameBtnIcon reaches into the empty left end of the tab strip and lies
  // in front of it.
  Group(FrameBtnIcon, nullptr, 240, 150, 3660, 855);
  struct Tool {
    int i;
    const char* caption;
    const char* tip;
    const char* picture;
    ui::Control* container;
    int left, top;
  };
  // The first value is the element number in ImageBtn and LblBtn, not a position on screen: 11
  // stands left of 8 although it comes last here. A null container puts the tool on the form
  // itself, and its Left and Top then count from the form's corner.
  const Tool tools[] = {
      {0, "Load", "Load Program from PC", "tool_open", &FrameBtnIcon, 120, 0},
      {1, "Save", "Save Program to PC", "tool_save", &FrameBtnIcon, 720, 0},
      {2, "Store", "Store Program to device", "tool_store", &FrameBtnIcon, 1260, 0},
      {3, "Recall", "Recall Program from device", "tool_recall", &FrameBtnIcon, 1860, 0},
      {4, "Lock", "Lock Device", pic::kLock, nullptr, 13275, 180},
      {5, " Pwd", "Change password", "tool_password", &Frame3, 120, 0},
      {6, " Version", "Info version", "logo", nullptr, 13860, 180},
      {7, "User", "Set new Password", "tool_password", &Frame12, 120, 0},
      {8, "Copy", "Copy output(s) channel", "tool_copy", &FrameBtnIcon, 3000, 0},
      {9, "Setup", "Output Limiter/Compressor Setup", "tool_open", &Frame9, 2400, 60},
      {10, "Default", "Set Default Program", "tool_open", &Frame12, 1320, 0},
      {11, "Copy", "Copy Input channel(s)", "tool_copy", &FrameBtnIcon, 2400, 0},
  };
  // The caption is 240 wider than the 495 wide picture and starts 120 further left, so both share
  // one centre. For "Load" the picture spans 120..615 and the caption 0..735, both centred at
  // about 367.
  for (const Tool& t : tools) {
    Picture(ImageBtn.Add(t.i), t.container, t.left, t.top, 495, 495, t.picture, t.tip);
    Text(LblBtn.Add(t.i), t.container, t.left - 120, t.top + 510, 735, 255, t.caption, col::kOff, ui::vbCenter);
  }
  // Tool 5 is not switched invisible here; it is out of sight because its container Frame3 lies
  // beyond the right edge.
  for (int i : {7, 9, 10}) {
    ImageBtn[i].SetVisible(false);
    LblBtn[i].SetVisible(false);
  }

  // Tab strip.
  Group(FrameBtnPage, nullptr, 2880, 60, 4740, 1020);
  // The position in these arrays is the tab number: 0..3 are the inputs, 4..11 the outputs, 12 the
  // level page and 13 the routing page. The captions, tips and left edges must stay in step.
  const char* captions[] = {" A", " B", " C", " D", " 1", " 2", "3", "4", "5", "6", "7", "8", " L", " R"};
  const char* tips[] = {"View Channel: Input A", "View Channel: Input B", "View Channel: Input C",
                        "View Channel: Input D", "View Channel: Output 1", "View Channel: Output 2",
                        "View Channel: Output 3", "View Channel: Output 4", "View Channel Output 5",
                        "View Channel Output 6", "View Channel Output 7", "View Channel Output 8",
                        "View Gains", "View Routing/Mute"};
  // Tabs 8..11 have no place on screen: they lie right of the client area.
  const int tabLeft[] = {1080, 1380, 1680, 1980, 2520, 2820, 3120, 3420, 20000, 20300, 20600, 20900, 3900, 4320};
  for (int k = 0; k < 14; ++k) {
    // Tabs 8..11 go on the form itself, since their left edges of 20000 and more are meant as form
    // coordinates. The elements still exist, so a loop over tabs 0..13 finds every index.
    ui::Control* where = k >= 8 && k <= 11 ? nullptr : &FrameBtnPage;
    Picture(ImgNameTab.Add(k), where, tabLeft[k], 480, 300, 420, pic::kTabOff, tips[k]);
    Text(LblImgNameTab.Add(k), where, tabLeft[k], 570, 300, 255, captions[k], col::kOff, ui::vbCenter);
    // The label lies over the middle of the tab picture, so it needs the same tip; otherwise the
    // tip would show only near the picture's edges.
    LblImgNameTab[k].SetToolTipText(tips[k]);
  }
  Text(LblNameTab.Add(0), &FrameBtnPage, 1020, 240, 1260, 195, "---------Input---------", col::kOff, ui::vbCenter);
  Text(LblNameTab.Add(7), &FrameBtnPage, 2460, 240, 1260, 195, "------ Output -------", col::kOff, ui::vbCenter);
  Text(LblNameTab.Add(12), &FrameBtnPage, 3840, 240, 420, 195, "Level", col::kOff, ui::vbCenter);
  Text(LblNameTab.Add(13), &FrameBtnPage, 4260, 240, 420, 195, "Rout", col::kOff, ui::vbCenter);
  for (int k : {0, 7, 12, 13}) LblNameTab[k].SetFont({"MS Sans Serif", 6.75f});
  // The two frames overlap from 2880 to 3900, and the output copy button stands at 3240..3735,
  // inside that stretch. Bringing the icon frame forward keeps the button reachable. No tab is
  // covered, because the first one starts at 2880 + 1080 = 3960.
  FrameBtnIcon.ZOrder(0);

  // Link boxes.
  Group(FrameInLink, nullptr, 7620, 120, 1755, 855);
  Group(FrameOutLink, nullptr, 9420, 120, 1755, 855);
  Text(LabelInLink, &FrameInLink, 0, 0, 1695, 195, "-------- Input Link -------", col::kOff, ui::vbCenter);
  Text(LabelOutLink, &FrameOutLink, 0, 0, 1695, 195, "----- Output Link ------", col::kOff, ui::vbCenter);
  for (ui::Label* l : {&LabelInLink, &LabelOutLink}) l->SetFont({"MS Sans Serif", 6.75f});
  const char* linkCaptions[] = {"  A", "  B", "  C", "  D", "  1", "  2", "  3", "  4"};
  const int linkLeft[] = {0, 240, 480, 720, 60, 300, 540, 780};
  // One index runs over both link boxes: 0..3 are the inputs in FrameInLink, 4..7 the outputs in
  // FrameOutLink. The output column is shifted 60 to the right.
  for (int i = 0; i < 8; ++i) {
    ui::Frame* f = i < 4 ? &FrameInLink : &FrameOutLink;
    Check(CheckLinkOut.Add(i), f, linkLeft[i], 255, 225, 225, "");
    Text(LblLinkOut.Add(i), f, linkLeft[i], 480, 255, 195, linkCaptions[i], col::kOff);
  }
  const char* stereoCaptions[] = {" A&&B", "C&&D", " 1&&2", "3&&4"};
  // Pairs 0 and 1 are A/B and C/D, pairs 2 and 3 are outputs 1/2 and 3/4. The remainder p % 2
  // picks the row within the box: pair 3 goes into FrameOutLink at Top 240 + 300 = 540.
  for (int p = 0; p < 4; ++p) {
    ui::Frame* f = p < 2 ? &FrameInLink : &FrameOutLink;
    Check(CheckLinkStereo.Add(p), f, 1080, 240 + 300 * (p % 2), 225, 225, "");
    Text(LblLinkStereo.Add(p), f, 1320, 255 + 300 * (p % 2), 435, 195, stereoCaptions[p], col::kOff);
  }

  // Standby: the switch, and the cover over the pages with the logo, shown while the device sleeps.
  ui::Frame& cover = Group(FrameStandByON, nullptr, kPageLeft, kPageTop, kPageWidth, kPageHeight);
  // The cover has exactly the pages' rectangle. ShowPage brings a page to the front, so whether
  // cover or page is on top depends on which of them was raised last.
  cover.SetBackColor(col::kPanel);
  cover.SetVisible(false);
  Picture(ImageTorvelIFir, &cover, (kPageWidth - 4800) / 2, (kPageHeight - 1440) / 2, 4800, 1440, pic::kLogo);

  // Connection state.
  Picture(ImageStandby, nullptr, 11400, 240, 495, 495, pic::kStandbyOff, "Standby");
  // Element 0 says "On-line" and element 1 "Off-line", both on the same spot, so the one in front
  // is the one the user reads.
  for (int c = 0; c < 2; ++c) {
    ui::Frame& f = Group(FrameConnected.Add(c), nullptr, 11940, 300, 1275, 375);
    Picture(Image4.Add(c), &f, 60, 60, 255, 255, c == 0 ? pic::kOnline : pic::kOffline);
    Text(Label6.Add(c), &f, 375, 60, 855, 255, c == 0 ? "On-line" : "Off-line", c == 0 ? col::kGreen : col::kRed);
  }
  // The editor is built with the on-line indicator in front and the off-line one disabled. A
  // change of state has to treat the two frames as a pair.
  FrameConnected[1].SetEnabled(false);
  FrameConnected[0].ZOrder(0);
}

void EditorControls::BuildChannelPage() {
  ui::Frame& page = FramePage[0];

  // Response graph with its buttons.
  ui::Frame& graph = Panel(Frame6.Add(0), &page, kSectionLeft, 0, 8115, 3435, "");
  ResponseGraph(graph, Picture1.Add(0), Label5, LblFreqGain, LblFreqGraph, LblAmpGraph,
                {kGraphLeft, kGraphTop, kGraphWidth, kGraphHeight});
  OptionGraph.Add(0).Place(&graph, 180, 3000, 735, 315);
  OptionGraph.Add(1).Place(&graph, 960, 3000, 855, 315);
  for (int v = 0; v < 2; ++v) {
    OptionGraph[v].SetCaption(v == 0 ? "Mag" : "Phase");
    OptionGraph[v].SetBackColor(col::kBack);
    // The orange text marks the chosen view in addition to the option's value. The two are set
    // separately, so the colour here has to agree with the SetValue(true) on element 0 below.
    OptionGraph[v].SetForeColor(v == 0 ? col::kOn : col::kOff);
  }
  OptionGraph[0].SetValue(true);
  Picture(ImgViewAll, &graph, 6060, 3000, 915, 375, pic::kButtonDark, "View all channels");
  Text(LblViewAll, &graph, 6060, 3060, 915, 255, "View All", col::kOff, ui::vbCenter);
  Text(LblShowCursor, &graph, 7080, 3060, 915, 255, "Cursor", col::kOff, ui::vbCenter);
  LblShowCursor.SetBorderStyle(1);

  // Delay.
  ui::Frame& dly = Panel(FrameDly, &page, 8640, 0, 2475, 2055, "Delay [ms]");
  Box(TextDly, &dly, 240, 300, 1215, 285, "0.000");
  Text(Label2.Add(8), &dly, 240, 720, 495, 255, "Adj");
  UpDownDlyA.Place(&dly, 720, 660, 255, 375);
  UpDownDlyA.SetMax(500);
  Text(Label3.Add(8), &dly, 1140, 720, 495, 255, "Fine");
  UpDownDlyF.Place(&dly, 1620, 660, 255, 375);
  UpDownDlyF.SetMax(96);
  Group(FrameDlyUnit, &dly, 120, 1140, 2295, 795);
  Text(Label15, &FrameDlyUnit, 120, 0, 1215, 255, "Delay Unit");
  OptionDly.Add(0).Place(&FrameDlyUnit, 120, 300, 855, 315);
  OptionDly.Add(1).Place(&FrameDlyUnit, 1080, 300, 1095, 315);
  OptionDly[0].SetCaption("ms");
  OptionDly[1].SetCaption("meter");
  for (int u = 0; u < 2; ++u) {
    OptionDly[u].SetBackColor(col::kBack);
    OptionDly[u].SetForeColor(u == 0 ? col::kOn : col::kOff);
  }
  OptionDly[0].SetValue(true);

  // Polarity and mute of the current channel.
  Panel(FramePhase.Add(8), &page, 8640, 2115, 2475, 615, "Polarity");
  // Element 8 of Check2, FramePhase, ImgMuteG and ShapeLedLim stands for the channel now shown on
  // this page. Elements 0..7 of the same arrays are the fixed channels of the level page.
  Check(Check2.Add(8), &FramePhase[8], 600, 240, 1335, 285, "Inverted");
  Panel(Frame17, &page, 8640, 2790, 2475, 645, "Mute");
  Picture(ImgMuteG.Add(8), &Frame17, 1020, 240, 375, 315, pic::kMuteOff, "Mute");

  // Meter 8: the current channel.
  ui::Frame& meter = Panel(FrameMeter, &page, 11175, 0, 1395, 3435, "Meter");
  Lamp(ShapeLedLim.Add(8), &meter, 60, 240, 255, 135, col::kYellow);
  Text(Label4.Add(14), &meter, 360, 225, 975, 150, " Limit", col::kOff);
  Label4[14].SetFont({"Small Fonts", 5.25f});
  const char* ledCaptions[] = {" Clip",    "+12 dBu", "+ 9 dBu", "+ 6 dBu", "+ 3 dBu", "   0 dBu", "- 3 dBu",
                               "- 6 dBu",  "- 9 dBu", "-12 dBu", "-18 dBu", "-24 dBu", "-30 dBu", "-36 dBu"};
  for (int k = 0; k < 14; ++k) {
    // Meter m owns the LEDs 14 * m to 14 * m + 13, so meter 8 starts at 14 * 8 = 112 and ends at
    // 125. The lamps are 135 high at a pitch of 120 and overlap by 15, which leaves no gap in the
    // bar.
    Lamp(ShapeLed.Add(112 + k), &meter, 60, 360 + 120 * k, 255, 135,
         k == 0 ? col::kRed : k == 1 ? col::kOn : col::kGreen);
    Text(Label4.Add(k), &meter, 360, 345 + 120 * k, 975, 150, ledCaptions[k], col::kOff);
    Label4[k].SetFont({"Small Fonts", 5.25f});
  }

  // Gain of the current channel.
  ui::Frame& gain = Panel(FrameGain.Add(12), &page, 12630, 0, 1545, 3435, "Gain");
  Group(FrameGainCommon, &gain, 435, 240, 675, 2895);
  // The current channel's gain uses element 10 of GainText, GainSl and Slider1, while its outer
  // frame is FrameGain(12). Elements 0..9 of these arrays belong to the level page. The track is
  // ImgCmpbase(11), a number the compressor's tracks leave out.
  Strip(FrameGainCommon, GainText.Add(10), ImgCmpbase.Add(11), GainSl.Add(10), 675, 480, 2250, 480);
  Text(LabelGain.Add(10), &gain, 60, 3150, 1425, 255, "Level [dB]", col::kOff, ui::vbCenter);
  // Left 1800 lies outside the 1545 wide gain frame, so the slider is clipped away. Strip has to
  // run first, because it is what creates the GainSl(10) this slider is bound to.
  Holder(Slider1.Add(10), &gain, 1800, 240, 240, GainSl[10]);
}

void EditorControls::BuildInputSections() {
  ui::Frame& in = Group(FrameIn0, &FramePage[0], kSectionLeft, 3495, 13695, 4335);

  // Noise gate.
  Panel(FrameNGByp, &in, 0, 0, 2235, 555, "Noise Gate");
  // The bypass box has its own frame apart from FrameNG, so it does not depend on whether the
  // gate's parameter frame is enabled.
  Check(CheckNGByp, &FrameNGByp, 1080, 180, 975, 315, "Bypass");
  ui::Frame& ng = Panel(FrameNG, &in, 0, 600, 2235, 3735, "Noise Gate");
  const int ngLeft[] = {120, 780, 1440};
  Group(Frame20.Add(4), &ng, 2640, 240, 1095, 3135);
  // One index ties a gate parameter together across frame, box, track, knob and slider: 0 is
  // threshold, 1 release, 2 attack. The sliders go into Frame20(4), whose Left of 2640 is beyond
  // the 2235 wide gate frame.
  for (int i = 0; i < 3; ++i) {
    ui::Frame& strip = NGFrame.Add(i, &ng, ngLeft[i], 300, 675, 2895);
    Strip(strip, NGText.Add(i), ImgCmpbase.Add(i), NGSl.Add(i), 675, 480, 2250, 480);
    Holder(SliderNG.Add(i), &Frame20[4], 60 + 330 * i, 60, GateSliderMax[static_cast<std::size_t>(i)], NGSl[i]);
  }
  // The caption elements do not follow the parameter numbers: Label2(1) names strip 0, Label2(0)
  // strip 1 and Label2(3) strip 2.
  Text(Label2.Add(1), &ng, 120, 3210, 675, 420, "Thr [dBu]", col::kOff, ui::vbCenter);
  Text(Label2.Add(0), &ng, 780, 3210, 675, 420, "Release [ms]", col::kOff, ui::vbCenter);
  Text(Label2.Add(3), &ng, 1440, 3210, 675, 420, " Attack [ms]", col::kOff, ui::vbCenter);
  for (int i : {0, 1, 3}) Label2[i].SetWordWrap(true);

  // EQ of the input: 13 band sets.
  BuildEqBands(0, in, 2280, 7500, 13, 480);

  // RMS compressor.
  Panel(FrameCmpByp, &in, 9840, 0, 3855, 555, "RMS Compressor");
  Check(CheckCmpByp, &FrameCmpByp, 2700, 180, 975, 315, "Bypass");
  ui::Frame& cmp = Panel(FrameCmp, &in, 9840, 600, 3855, 3735, "RMS Compressor");
  Group(Frame8.Add(2), &cmp, 4680, 240, 2100, 3135);
  const char* cmpCaptions[] = {"Make-up [dB]", "Thr [dBu]", "Ratio [In:Out]", " Knee  [%]", "Release [sec]",
                               " Attack [ms]"};
  // Strips from left to right: threshold, ratio, knee, release, attack, make-up.
  const int cmpOrder[] = {0, 1, 2, 3, 4, 5};
  // ImgCmpbase is shared by several sections: 0..2 gate, 3..5 limiter, 6..10 and 12 compressor, 11
  // the current channel's gain, and from 20 on the EQ bands. The jump from 10 to 12 keeps the
  // make-up strip off the gain's track.
  const int trackIndex[] = {6, 7, 8, 9, 10, 12};
  for (int n = 0; n < 6; ++n) {
    const int i = cmpOrder[n];
    ui::Frame& strip = FrameCmpPar.Add(i, &cmp, 120 + 615 * n, 300, 615, 2775);
    Strip(strip, CmpText.Add(i), ImgCmpbase.Add(trackIndex[n]), CmpSl.Add(i), 615, 480, 2250, 480);
    Holder(SliderCmp.Add(i), &Frame8[2], 60 + 330 * i, 60, CompSliderMax[static_cast<std::size_t>(i)], CmpSl[i]);
    // LabelCmpPar(1..5) caption strips 0..4, LabelCmpPar(0) the make-up strip.
    const int label = n == 5 ? 0 : n + 1;
    // cmpCaptions is indexed by label number, not by strip. Strip 0 gets label 1, "Thr [dBu]";
    // strip 5 gets label 0, "Make-up [dB]". Code that changes a caption must use the label number.
    Text(LabelCmpPar.Add(label), &cmp, 120 + 615 * n, 3120, 615, 420, cmpCaptions[label], col::kOff, ui::vbCenter);
    LabelCmpPar[label].SetWordWrap(true);
  }
}

// Lays out the bands of one side as equal columns. Side 0 is the input and side 1 the output; left
// places the frame within the container, while the band positions count from the frame itself. The
// pitch must be well above 45, since each cell is 45 narrower than it.
void EditorControls::BuildEqBands(int side, ui::Frame& container, int left, int width, int bands, int pitch) {
  ui::Frame& eq = Panel(FrameEq.Add(side), &container, left, 0, width, 4335, "EQ Filters");
  // Both sides share the band arrays: the input owns elements 0..12 and the output 13..16. The
  // second output band (b = 1) is element 14; with a pitch of 600 its cell is 555 wide, x is 720
  // and its middle 997. More than 13 input bands would collide with the output's.
  const int first = side == 0 ? 0 : 13;
  const int cell = pitch - 45;
  const ui::FontInfo small{"MS Sans Serif", 7.0f};
  const ui::FontInfo frequencyType{"MS Sans Serif", 6.0f};
  for (int b = 0; b < bands; ++b) {
    const int i = first + b;
    const int x = 120 + pitch * b;
    const int mid = x + cell / 2;
    // The gain knob travels from Top 720 (+15 dB) to 1920 (-15 dB): type and gain box stand above it, the
    // band's number at the foot of the column.
    Text(LabelEqBand.Add(i), &eq, x, 3510, cell, 195, std::to_string(b + 1), col::kOff, ui::vbCenter);
    ui::Label& type = Text(LblEQType.Add(i), &eq, x, 210, cell, 225, "Bell", col::kText, ui::vbCenter);
    type.SetBorderStyle(1);
    type.SetFont(small);
    Box(TxtEqGain.Add(i), &eq, x, 450, cell, 255, "0").SetFont(small);
    Picture(ImgCmpbase.Add(20 + i), &eq, mid - 120, 780, 240, 1335, pic::kTrack);
    // Top 1320 is halfway between 720 and 1920, which is 0 dB and agrees with the "0" in the gain
    // box. The 255 high knob has its centre at about 847 and 2047 at the ends of its travel, so it
    // stays on the track from 780 to 2115.
    Knob(ImgEQGain.Add(i), &eq, mid - 127, 1320);
    // The range 0..60 over the 30 dB of travel makes half a dB a step. The sliders start 60 beyond
    // the frame's width, so they are clipped out of sight.
    Holder(Slider2.Add(i), &eq, width + 60 + 300 * b, 300, 60, ImgEQGain[i]);
    // A frequency takes up to five digits ("20000"): its box takes a smaller type and most of the gap.
    Box(TxtEqFreq.Add(i), &eq, x - 15, 2280, cell + 30, 255, "1000").SetFont(frequencyType);
    Box(TxtEqQ.Add(i), &eq, x, 2580, cell, 255, "1").SetFont(small);
    ui::UpDown& q = UDEqQ.Add(i);
    q.Place(&eq, mid - 127, 2865, 255, 315);
    q.SetMax(100);
    ui::Label& byp = Text(LblEQsByp.Add(i), &eq, x, 3240, cell, 225, "Byp", col::kOff, ui::vbCenter);
    // Text makes labels transparent, so the back style must be set to 1 before a back colour can
    // show. This label is a switch whose background tells the state: light grey here, for a band
    // that is not bypassed.
    byp.SetBackStyle(1);
    byp.SetBackColor(col::kOff);
    byp.SetForeColor(col::kBlack);
    byp.SetFont(small);
  }
  // Bypass and "EQ Flat": a column right of the input's bands, a row under the output's. The bypass box
  // stands beside the frame, not in it: the bypass disables the frame, and the box must stay clickable.
  const bool column = side == 0;
  // For the input this gives 120 + 480 * 13 + 60 = 6420, just right of the last band. The bypass
  // box is placed in the container and so needs the frame's left added; the "EQ Flat" frame lies
  // inside the EQ frame and takes the value as it is.
  const int byLeft = column ? 120 + pitch * bands + 60 : 120;
  const int byTop = column ? 450 : 3810;
  Check(CheckEqByp.Add(side), &container, left + byLeft, byTop, 975, 315, "Bypass");
  ui::Frame& btn = Group(FrameEqBtn.Add(side), &eq, column ? byLeft : width - 1215, column ? 990 : 3750, 1095, 435);
  Picture(BtnFlatEQ.Add(side), &btn, 0, 0, 1095, 435, pic::kButtonDark, "Set all bands to 0 dB");
  Text(LblFlatEQ.Add(side), &btn, 0, 90, 1095, 255, "EQ Flat", col::kOff, ui::vbCenter);
}

void EditorControls::BuildOutputSections() {
  ui::Frame& out = Group(FrameOut, &FramePage[0], kSectionLeft, 3495, 13695, 4335);
  // Takes the same rectangle as FrameIn0 and starts hidden, so the channel page opens with the
  // input sections. Exactly one of the two should be visible at a time.
  out.SetVisible(false);

  BuildEqBands(1, out, 0, 2655, 4, 600);

  // Peak limiter.
  Panel(FrameLimByp, &out, 2700, 0, 2055, 555, "Peak Limiter");
  // The caption reads "Enable", where the gate's and compressor's boxes read "Bypass": a tick has
  // the opposite sense for the user, although the control's name follows the others.
  Check(CheckLimByp, &FrameLimByp, 960, 180, 975, 315, "Enable");
  ui::Frame& lim = Panel(FrameLim, &out, 2700, 600, 2055, 3735, "Peak Limiter");
  Group(Frame8.Add(1), &lim, 5160, 240, 1095, 3135);
  const char* limCaptions[] = {"Thr [dBu]", "Release [sec]", " Attack [ms]"};
  for (int i = 0; i < 3; ++i) {
    ui::Frame& strip = FrameLimPar.Add(i, &lim, 120 + 600 * i, 240, 615, 2775);
    Strip(strip, LimText.Add(i), ImgCmpbase.Add(3 + i), LimSl.Add(i), 615, 480, 2250, 480);
    Holder(SliderLim.Add(i), &Frame8[1], 60 + 330 * i, 60, LimSliderMax[static_cast<std::size_t>(i)], LimSl[i]);
    // The limiter's captions continue the compressor's array, which uses LabelCmpPar(0..5), and so
    // take elements 6..8. Parameter order is the gate's: threshold, release, attack.
    Text(LabelCmpPar.Add(6 + i), &lim, 120 + 600 * i, 3180, 615, 420, limCaptions[i], col::kOff, ui::vbCenter);
    LabelCmpPar[6 + i].SetWordWrap(true);
  }

  // IIR crossover and the IIR/FIR choice.
  Panel(FrameSelIIRFIR, &out, 4800, 0, 2355, 555, "Select IIR/FIR");
  List(ComboSelIirFir, &FrameSelIIRFIR, 600, 180, 1095);
  ComboSelIirFir.AddItem("IIR");
  ComboSelIirFir.AddItem("FIR");
  ui::Frame& iir = Panel(FrameIIR, &out, 4800, 600, 2355, 3735, "IIR Filter");
  // Edge 0 is the high pass and edge 1 the low pass, 1680 further down. The same index selects the
  // slope list, the frequency box and their labels.
  for (int e = 0; e < 2; ++e) {
    ui::Frame& edge = Panel(FrameHpLp.Add(e), &iir, 120, 300 + 1680 * e, 2115, 1575,
                            e == 0 ? "High Pass Filter" : "Low Pass Filter");
    Text(LabelHpLpSlope.Add(e), &edge, 120, 240, 1815, 255, "Slope/Type", col::kOff);
    List(ComboHpLpS.Add(e), &edge, 120, 480, 1875);
    for (std::string_view s : CrossoverSlopeNames) ComboHpLpS[e].AddItem(std::string(s));
    Text(LabelHpLpFreq.Add(e), &edge, 120, 900, 1815, 255, "Frequency [Hz]", col::kOff);
    Box(TextHpLpF.Add(e), &edge, 120, 1140, 1095, 285, "1000");
  }

  // FIR crossover panel; the FIR graph beside it.
  ui::Frame& fir = Panel(FrameFIR, &out, 4800, 600, 2355, 3735, "FIR Filter");
  // Shares its rectangle with the IIR panel and starts hidden, which fits the IIR entry being
  // first in the IIR/FIR list. Switching the choice has to show one panel and hide the other.
  fir.SetVisible(false);
  Text(LabelXovType, &fir, 120, 180, 1935, 255, "Type", col::kOff);
  // Listed in the order on screen; the number is the FIR type and the element of ImgFirType.
  // kindPictures is indexed by that type, not by position: the leftmost button (n = 0) is type 3
  // and takes the bypass picture.
  const std::pair<int, const char*> kinds[] = {
      {3, "Bypass"}, {1, "High Pass"}, {2, "Band Pass"}, {0, "Low Pass"}, {4, "Import FIR"}};
  const char* kindPictures[] = {pic::kFirLowPassOff, pic::kFirHighPassOff, pic::kFirBandPassOff,
                                pic::kFirBypassOff, pic::kFirExternalOff};
  for (int n = 0; n < 5; ++n)
    Picture(ImgFirType.Add(kinds[n].first), &fir, 120 + 420 * n, 420, 405, 405, kindPictures[kinds[n].first],
            kinds[n].second);
  for (int e = 0; e < 2; ++e) {
    Text(LabelXovFreq.Add(e), &fir, 120 + 1080 * e, 900, 855, 255, "Freq [Hz]", col::kOff);
    Box(TextHpLpFir.Add(e), &fir, 120 + 1080 * e, 1140, 795, 285, "1000");
  }
  Text(LabelNTaps, &fir, 120, 1560, 975, 255, "Num. Taps", col::kOff);
  Text(LabelAtt, &fir, 1200, 1560, 855, 255, "Att. [dB]", col::kOff);
  List(ComboNtaps, &fir, 120, 1800, 795);
  // The list runs from 256 to 512 taps in steps of 32, so the item index is (taps - 256) / 32; 384
  // taps is item 4.
  for (int t = 0; t < 9; ++t) ComboNtaps.AddItem(std::to_string(256 + 32 * t));
  List(ComboAtt, &fir, 1140, 1800, 915);
  // The list starts at 21 dB, so the item index is the attenuation minus 21: 60 dB is item 39, and
  // the last item, 99, is 120 dB.
  for (int a = 21; a <= 120; ++a) ComboAtt.AddItem(std::to_string(a));
  Text(LblLatency, &fir, 120, 2100, 1635, 255, "Latency = ", col::kOff);
  Text(LabelWinType, &fir, 120, 2400, 1575, 255, "Window Type", col::kOff);
  List(ComboWinType, &fir, 120, 2640, 1875);
  for (const char* w : {"Rect", "Kaiser", "Sinc", "Hanning", "Hamming", "Blackman", "Blackman-Harris",
                        "Blackman-Nuttal", "Nuttal", "Kaiser-Bessel", "Sine"})
    ComboWinType.AddItem(w);
  Picture(ImageLoadFIR, &fir, 60, 3240, 435, 405, "tool_open", "Load FIR from PC");
  Picture(ImageSaveFIR, &fir, 540, 3240, 405, 375, "tool_save", "Save FIR to PC");
  Picture(ImagePrec, &fir, 1260, 3300, 420, 360, pic::kFirRevert, "Reload preview settings");
  Picture(ImgUpdateFIR, &fir, 1800, 3240, 465, 435, pic::kUpdateFir, "Update FIR to Device");
  ui::Frame& ext = Panel(FrameExtFir, &fir, 120, 900, 2115, 2115, "");
  // When shown, this panel lies over the frequency, taps, attenuation, latency and window controls
  // (Top 900 to 3015) and leaves the type buttons above and the file buttons below it free.
  ext.SetVisible(false);
  Text(Label8.Add(2), &ext, 180, 240, 1830, 735, "External FIR loaded", col::kOn, ui::vbCenter);
  Text(LabelExtName, &ext, 60, 960, 1935, 195, "", col::kText);
  Text(LabelExtTaps, &ext, 60, 1320, 1935, 195, "", col::kText);

  ui::Frame& firGraph = Panel(FrameFirGraph, &out, 7200, 0, 6495, 4335, "FIR Response");
  ui::PictureBox& pic2 = Picture1.Add(1);
  pic2.Place(&firGraph, 420, 240, 5685, 3720);
  pic2.SetBackColor(col::kBlack);
  const char* firFreqs[] = {"20Hz", "100Hz", "1 kHz", "10 kHz", "20k"};
  const int firFreqWidths[] = {375, 465, 420, 510, 510};
  const ui::FontInfo firAxis{"MS Sans Serif", 6.75f};
  for (int k = 0; k < 5; ++k)
    Text(LblFreqGraph1.Add(k), &firGraph, 240, 4020, firFreqWidths[k], 195, firFreqs[k], col::kOff).SetFont(firAxis);
  const char* firLevels[] = {"+10", "-10", "-30", "-50", "-70", "-90", "-110"};
  // Element k is the label left of the picture and k + 10 its twin on the right, the same
  // numbering as for the main graph. These captions are fixed from the start, whereas the main
  // graph's level labels are created empty. The loop gives all of them the same Top; they are not
  // spread along the axis here.
  for (int k = 0; k < 7; ++k) {
    Text(LblAmpGraph1.Add(k), &firGraph, 0, 160, 405, 195, firLevels[k], col::kOff, ui::vbRightJustify).SetFont(firAxis);
    // Right of the picture (which ends at 6105), so that no sign hides under it.
    Text(LblAmpGraph1.Add(k + 10), &firGraph, 6120, 160, 360, 195, firLevels[k], col::kOff).SetFont(firAxis);
  }
}

void EditorControls::BuildLevelPage() {
  ui::Frame& page = FramePage[1];
  const char* meterHeading[] = {
      "------------------------------------------ Inputs Meter ------------------------------------------",
      "---------------------------------------- Outputs Meter -----------------------------------------"};

  // Meter strip.
  for (int m = 0; m < 8; ++m) {
    // Each meter is a frame of its own, so its LEDs are placed relative to the bar. LED 3 of meter
    // 2 is element 14 * 2 + 3 = 31.
    ui::Frame& bar = Group(FrameLedMeter.Add(m), &page, kMeterLeft[m], 60, 255, 1935);
    Lamp(ShapeLedLim.Add(m), &bar, 0, 0, 255, 135, col::kYellow);
    for (int k = 0; k < 14; ++k)
      Lamp(ShapeLed.Add(14 * m + k), &bar, 0, 120 + 120 * k, 255, 135,
           k == 0 ? col::kRed : k == 1 ? col::kOn : col::kGreen);
  }
  const char* scale[] = {"Clip", "+12", "+9", "+6", "+3", "0", "-3", "-6", "-9", "-12", "-18", "-24", "-30", "-36"};
  for (int k = 0; k < 14; ++k) {
    Text(LabelLedScale.Add(k), &page, 600, 160 + 120 * k, 555, 150, scale[k], col::kOff, ui::vbCenter);
    Text(LabelLedScale.Add(14 + k), &page, 5580, 160 + 120 * k, 555, 150, scale[k], col::kOff, ui::vbCenter);
    LabelLedScale[k].SetFont({"Small Fonts", 5.0f});
    LabelLedScale[14 + k].SetFont({"Small Fonts", 5.0f});
  }
  Text(Label10.Add(0), &page, 60, 2040, 4455, 195, meterHeading[0], col::kOff, ui::vbCenter);
  Text(Label10.Add(1), &page, 5040, 2040, 4455, 195, meterHeading[1], col::kOff, ui::vbCenter);
  for (int c = 0; c < 2; ++c) {
    // Cover 0 spans 2640..4935 and hides the meters of inputs C and D; cover 1 spans 7680..9975
    // and hides those of outputs 3 and 4. The bottom at 60 + 1815 = 1875 is exactly where the
    // lowest LED ends.
    ui::Frame& cover = Group(FrameCover.Add(c), &page, c == 0 ? 2640 : 7680, 60, 2295, 1815);
    cover.SetBackColor(col::kPanel);
    cover.SetVisible(false);
  }

  // Gain strips and polarity of every channel; master gain and volume.
  for (int i = 0; i < 10; ++i) {
    // Elements 0..7 are the channels, each 270 left of its meter bar; 8 is the master gain at
    // 10800 and 9 the master volume at 12060. Moving a meter in kMeterLeft moves its gain and
    // polarity frames too.
    const int left = i < 8 ? kMeterLeft[i] - 270 : 10800 + 1260 * (i - 8);
    const char* caption = i < 8 ? "Gain" : i == 8 ? "Master Gain" : "Master Vol";
    ui::Frame& f = Panel(FrameGain.Add(i), &page, left, 2280, kGainWidth, 4920, caption);
    ui::Frame& strip = Group(FrameGainSl.Add(i), &f, (kGainWidth - 735) / 2, 240, 735, 4035);
    Strip(strip, GainText.Add(i), ImgGainSl.Add(i), GainSl.Add(i), 735, 380, 3435, 380);
    // The master volume runs 0..100 and the gains 0..240, so a slider value cannot be carried over
    // between element 9 and the others. Left 1200 is beyond the 1140 wide frame.
    Holder(Slider1.Add(i), &f, 1200, 240, i == 9 ? 100 : 240, GainSl[i]);
    Text(LabelGain.Add(i), &f, 60, 4290, kGainWidth - 120, 255, i == 9 ? "Level" : "Level [dB]", col::kOff,
         ui::vbCenter);
    // The two master strips have no polarity box and no ImgMuteG element; the master mute is a
    // picture of its own, made after the loop.
    if (i < 8) {
      Picture(ImgMuteG.Add(i), &f, (kGainWidth - 375) / 2, 4560, 375, 315, pic::kMuteOff, "Mute");
      Panel(FramePhase.Add(i), &page, left, 7230, kGainWidth, 615, "Polarity");
      Check(Check2.Add(i), &FramePhase[i], 90, 270, kGainWidth - 120, 255, "Inverted");
    }
  }
  Text(LabelMasterMute, &FrameGain[9], 60, 4530, 705, 375, "Master Mute", col::kOff);
  LabelMasterMute.SetWordWrap(true);
  LabelMasterMute.SetFont({"MS Sans Serif", 6.75f});
  Picture(ImageMuteMaster, &FrameGain[9], 720, 4560, 375, 315, pic::kMuteOff, "Master Mute");
  for (int p = 0; p < 4; ++p) {
    // Element p covers the gain of the pair's second output, p + 2 its polarity box.
    const int ch = 5 + 2 * (p % 2);
    // Covers 0 and 1 lie over the gain frames of outputs 2 and 4, covers 2 and 3 over their
    // polarity frames. For p = 3 the channel is 5 + 2 * 1 = 7, so Left is 8880 - 270 = 8610 and
    // Top 7230.
    const bool gainCover = p < 2;
    ui::Frame& lock = Group(FrameOutputLevelLock.Add(p), &page, kMeterLeft[ch] - 270, gainCover ? 2280 : 7230,
                            kGainWidth, gainCover ? 4920 : 615);
    lock.SetBackColor(col::kPanel);
    lock.SetVisible(false);
  }

  // Speaker-drive panels (one shown), temperatures.
  Panel(FrameSpeakerDrive, &page, 11100, 0, 3195, 975, "Speaker Drive [ 70 Volt ]");
  Panel(QVR2_FrameSpeakerDrive, &page, 11100, 0, 3195, 975, "Speaker Drive ");
  Panel(QVR4_2_FrameSpeakerDrive, &page, 11100, 0, 3195, 975, "Speaker Drive ");
  Panel(QVR4_7_FrameSpeakerDrive, &page, 11100, 0, 3195, 975, "Speaker Drive ");
  const int shapeLeft[] = {300, 1080, 1920, 2700};
  const int driveCaption[] = {6, 7, 8, 9};
  for (int o = 0; o < 4; ++o) {
    Lamp(ShapeSpeakerDrive.Add(o), &FrameSpeakerDrive, shapeLeft[o], 540, 255, 135, col::kOff);
    Text(Label8.Add(driveCaption[o]), &FrameSpeakerDrive, shapeLeft[o] - 120, 300, 495, 195,
         "Ch " + std::to_string(o + 1), col::kOff);
    const std::string ch = "Ch " + std::to_string(o + 1);
    Lamp(ShapeSpeakerDrive4_2.Add(o), &QVR4_2_FrameSpeakerDrive, shapeLeft[o], 540, 255, 135, col::kOff);
    Text(LabelSpeakerVolt.Add(20 + o), &QVR4_2_FrameSpeakerDrive, shapeLeft[o] - 120, 300, 495, 195, ch, col::kOff);
    // QVR4-700HS: a "100V" row above a "70V" row, the row captions at the right.
    const int left47 = 300 + 600 * o;
    Lamp(ShapeSpeakerDrive4_2_100.Add(o), &QVR4_7_FrameSpeakerDrive, left47, 480, 255, 135, col::kOff);
    Lamp(ShapeSpeakerDrive4_2_70.Add(o), &QVR4_7_FrameSpeakerDrive, left47, 720, 255, 135, col::kOff);
    Text(LabelSpeakerVolt.Add(10 + o), &QVR4_7_FrameSpeakerDrive, left47 - 120, 240, 495, 195, ch, col::kOff);
    // QVR2-2400H: two channels, each with a "100V" and a "70V" lamp.
    if (o < 2) {
      const int left2 = 1200 + 1200 * o;
      Text(LabelSpeakerVolt.Add(30 + o), &QVR2_FrameSpeakerDrive, left2 - 120, 240, 495, 195, ch, col::kOff);
      Lamp(ShapeSpeakerDrive100.Add(o), &QVR2_FrameSpeakerDrive, left2, 480, 255, 135, col::kOff);
      Lamp(ShapeSpeakerDrive70.Add(o), &QVR2_FrameSpeakerDrive, left2, 720, 255, 135, col::kOff);
    } else {
      // Outputs 3 and 4 have no lamps on this model: they lie out of sight.
      Lamp(ShapeSpeakerDrive100.Add(o), &QVR2_FrameSpeakerDrive, 20000, 480, 255, 135, col::kOff);
      Lamp(ShapeSpeakerDrive70.Add(o), &QVR2_FrameSpeakerDrive, 20000, 720, 255, 135, col::kOff);
    }
  }
  Text(LabelSpeakerVolt.Add(0), &QVR2_FrameSpeakerDrive, 180, 450, 615, 195, "100V", col::kOff);
  Text(LabelSpeakerVolt.Add(1), &QVR2_FrameSpeakerDrive, 180, 690, 615, 195, "70V", col::kOff);
  Text(LabelSpeakerVolt.Add(3), &QVR4_7_FrameSpeakerDrive, 2640, 450, 495, 195, "100V", col::kOff);
  Text(LabelSpeakerVolt.Add(4), &QVR4_7_FrameSpeakerDrive, 2640, 690, 495, 195, "70V", col::kOff);
  // Voltage captions of the pairs: element 22 under Ch1-2, 21 under Ch3-4.
  Text(Label8.Add(22), &QVR4_2_FrameSpeakerDrive, 480, 780, 735, 165, "100V", col::kOff, ui::vbCenter);
  Text(Label8.Add(21), &QVR4_2_FrameSpeakerDrive, 2100, 780, 735, 165, "100V", col::kOff, ui::vbCenter);
  // The four drive panels share one rectangle and none of them is hidden here, so z-order decides
  // which one is seen: the 70 Volt panel until another is raised.
  FrameSpeakerDrive.ZOrder(0);

  ui::Frame& temp = Panel(Frame27, &page, 11100, 1020, 3195, 915, "Temperature ['C]");
  const int thermLeft[] = {300, 1080, 1920, 2700};
  // The caption elements of channels 1..4 are Label8(5), (1), (0) and (3), out of order. Label8
  // also serves the drive panels and the external FIR panel, so its free numbers have to be
  // checked before an element is added.
  const int thermCaption[] = {5, 1, 0, 3};
  for (int t = 0; t < 4; ++t) {
    Lamp(ShapeLedTherm.Add(t), &temp, thermLeft[t], 300, 255, 135, col::kOff);
    Text(Label8.Add(thermCaption[t]), &temp, thermLeft[t] - 120, 480, 495, 195, "Ch " + std::to_string(t + 1),
         col::kOff);
    Text(LabelTemp.Add(t), &temp, thermLeft[t] - 120, 660, 495, 195, "25", col::kText);
  }
}

void EditorControls::BuildRoutingPage() {
  ui::Frame& page = FramePage[2];

  // Signal-flow diagram.
  for (int n = 0; n < 4; ++n) {
    const int y = kDiagramRowTop[n];
    Text(Label300.Add(n), &page, 1860, y, 615, 255, std::string("In ") + static_cast<char>('A' + n),
         kChannelColor[n]);
    Text(LabelNGenFix.Add(n), &page, 600, y, 1215, 255, "Analog", kChannelColor[n]);
    Wire(LineIn.Add(n), &page, 1860, y + 300, 6600, y + 300, kChannelColor[n]);
    for (int s = 0; s < 6; ++s) {
      // An input block's element is ten times the row plus the stage: "Delay" of input B is 10 * 1
      // + 2 = 12. ImgBlock and Label100 share the number.
      const int e = 10 * n + s;
      Picture(ImgBlock.Add(e), &page, kInputStageLeft[s], y, 585, 255, "");
      ui::Label& b = Text(Label100.Add(e), &page, kInputStageLeft[s], y, 585, 255, kInputStages[s], col::kBlack,
                          ui::vbCenter);
      b.SetBackStyle(1);
      b.SetBackColor(col::kBlock);
    }
    Picture(ImgMute.Add(n), &page, 6300, y, 375, 255, pic::kMuteOff, "Mute");
  }
  for (int o = 0; o < 4; ++o) {
    const int ch = 4 + o;
    const int y = kDiagramRowTop[o];
    Text(Label300.Add(ch), &page, 14100, y, 555, 255, "Out" + std::to_string(o + 1), kChannelColor[ch]);
    Wire(LineIn.Add(ch), &page, 7920, y + 300, 14500, y + 300, kChannelColor[ch]);
    for (int s = 0; s < 6; ++s) {
      // Output blocks start at 100 to stay clear of the input numbers: "Limiter" of output 3 is
      // 100 * 3 + 5 = 305.
      const int e = 100 * (o + 1) + s;
      Picture(ImgBlock.Add(e), &page, kOutputStageLeft[s], y, 615, 255, "");
      ui::Label& b = Text(Label100.Add(e), &page, kOutputStageLeft[s], y, 615, 255, kOutputStages[s],
                          col::kBlack, ui::vbCenter);
      b.SetBackStyle(1);
      b.SetBackColor(col::kBlock);
    }
    Picture(ImgMute.Add(ch), &page, 12300, y, 375, 255, pic::kMuteOff, "Mute");
    Text(Label9.Add(o), &page, 12720, y - 240, 1335, 195, "Speaker Drive", col::kOff);
    List(ComboVoltage.Add(o), &page, 12720, y, 1335);
    // Draws a wire from every input row to this output, 16 in total. Element 4 * o + n joins input
    // n to output o, the same numbering as the routing matrix: input C to output 2 is 4 * 1 + 2 =
    // 6. The colour is the input's.
    for (int n = 0; n < 4; ++n)
      Wire(LineOut1.Add(4 * o + n), &page, 6720, kDiagramRowTop[n] + 300, 7920, y + 300, kChannelColor[n]);
  }
  // The two "All Pass" blocks lie out of sight.
  for (int e : {6, 16}) {
    Picture(ImgBlock.Add(e), &page, 20000, 420 + 840 * (e / 10), 585, 255, "");
    Text(Label100.Add(e), &page, 20000, 420 + 840 * (e / 10), 585, 255, "All Pass", col::kBlack, ui::vbCenter);
  }
  for (int p = 0; p < 2; ++p) {
    // Joins the voltage lists of an output pair: it runs from the lower edge of the first list
    // (row top + 315) to the upper edge of the second, close to their middle. It starts hidden.
    Wire(Line1.Add(p), &page, 13380, kDiagramRowTop[2 * p] + 315, 13380, kDiagramRowTop[2 * p + 1], col::kOn);
    Line1[p].SetVisible(false);
    // Lies over the mute picture and the voltage list of the pair's second output. For pair 0 it
    // covers 12240..14100 across and 1200..1575 down, the latter being the lower edge of that
    // list.
    ui::Frame& lock = Group(FrameOutputLock.Add(p), &page, 12240, kDiagramRowTop[2 * p + 1] - 60, 1860, 375);
    lock.SetBackColor(col::kPanel);
    lock.SetVisible(false);
  }

  // Routing matrix.
  ui::Frame& rout = Panel(FrameRout, &page, 10320, 4680, 4035, 3015, "Routing");
  Group(FrameMixHolder, &rout, 4200, 240, 5400, 1500);
  const int mixLeft[] = {660, 1440, 2220, 3000};
  const int mixTop[] = {780, 1260, 1740, 2220};
  for (int k = 0; k < 16; ++k) {
    // k / 4 is the column and thus the output, k % 4 the row and thus the input. k = 6 gives
    // column 1 and row 2, the cell where Ch.C feeds Out2.
    ui::Frame& cell = Group(FrameMix.Add(k), &rout, mixLeft[k / 4], mixTop[k % 4], 735, 435);
    Picture(ImgCheckRouting.Add(k), &cell, 30, 90, 240, 240, pic::kRoutOff);
    Box(TextMix.Add(k), &cell, 300, 60, 435, 285, "-30");
    TextMix[k].SetMousePointer(ui::vbSizeNS);
    // The user drags the box itself up and down, so the box is the slider's face instead of a
    // knob. The slider holds 0..30, and the 16 of them lie in a frame beyond the matrix's 4035
    // wide panel.
    Holder(SliderMix.Add(k), &FrameMixHolder, 60 + 330 * k, 0, 30, TextMix[k]);
  }
  const char* rows[] = {"Ch.A", "Ch.B", "Ch.C", "Ch.D"};
  for (int n = 0; n < 4; ++n) {
    Text(LabelRoutIn.Add(n), &rout, 120, mixTop[n] + 120, 495, 195, rows[n], kChannelColor[n]);
    Text(LabelRoutIn.Add(4 + n), &rout, mixLeft[n] + 120, 480, 615, 195, "Out" + std::to_string(n + 1),
         kChannelColor[4 + n]);
  }
  Text(LabelMix.Add(13), &rout, 120, 360, 495, 195, "[dB]", col::kOff);
  // Grid: row lines 2, 3, 4, 6 under inputs A..D, column lines 7..10 right of outputs 1..4.
  const int rowLine[] = {2, 3, 4, 6};
  const int colLine[] = {7, 8, 9, 10};
  for (int n = 0; n < 4; ++n) {
    Wire(Line100.Add(rowLine[n]), &rout, 60, mixTop[n] + 450, 3975, mixTop[n] + 450, 0x606060);
    Wire(Line100.Add(colLine[n]), &rout, mixLeft[n] + 750, 720, mixLeft[n] + 750, 2700, 0x606060);
  }

  // Source priority.
  ui::Frame& src = Panel(FrameSourcePriority, &page, 60, 4680, 5175, 3015, "Source Priority");
  Check(CheckSrcPriority, &src, 240, 420, 2415, 315, "Enable Auto Switch");
  const int srcLeft[] = {360, 1560, 2760, 3960};
  for (int i = 0; i < 4; ++i) {
    Text(LabelInputSrc.Add(i), &src, srcLeft[i], 840, 855, 255, std::string("In ") + static_cast<char>('A' + i),
         kChannelColor[i], ui::vbCenter);
    // Three lists per input, one for each numbered row of the panel, with the input as the index
    // in all three arrays. They are created empty, so they need items before an entry can be
    // selected.
    List(ComboInSource.Add(i), &src, srcLeft[i] - 60, 1140, 1095);
    List(ComboSourcePriority2.Add(i), &src, srcLeft[i] - 60, 1800, 1095);
    List(ComboSourcePriority3.Add(i), &src, srcLeft[i] - 60, 2460, 1095);
  }
  const int rowTop[] = {1200, 1860, 2520};
  for (int r = 0; r < 3; ++r) Text(Label7.Add(r), &src, 90, rowTop[r], 195, 255, std::to_string(r + 1), col::kOff);

  // Noise generator.
  ui::Frame& gen = Panel(FrameGenLev.Add(0), &page, 5340, 4680, 2535, 3015, "Noise Generator");
  Check(CheckNoiseGenEnable, &gen, 120, 300, 1095, 315, "Enable");
  Group(Frame11, &gen, 120, 780, 1455, 795);
  OptionNoiseGenType.Add(0).Place(&Frame11, 0, 0, 1455, 315);
  OptionNoiseGenType.Add(1).Place(&Frame11, 0, 420, 1455, 315);
  OptionNoiseGenType[0].SetCaption("White Noise");
  OptionNoiseGenType[1].SetCaption("Pink Noise");
  for (int t = 0; t < 2; ++t) {
    OptionNoiseGenType[t].SetBackColor(col::kBack);
    // Both options start grey and neither is set to true, unlike the graph view and delay unit
    // options, which are built with their first entry chosen.
    OptionNoiseGenType[t].SetForeColor(col::kOff);
  }
  ui::Frame& lev = Group(Frame22.Add(8), &gen, 1680, 240, 735, 1935);
  Box(TextNoiseLev, &lev, 0, 0, 735, 285, "0");
  Picture(ImgNoiseTrack, &lev, 247, 360, 240, 1475, pic::kTrack);
  Knob(SlNoiseLev, &lev, 240, 360);
  Text(Label13.Add(0), &gen, 1440, 2220, 1215, 255, "Level [dBu]", col::kOff, ui::vbCenter);
  // Left 2700 is beyond the 2535 wide generator frame, so only the knob and the box above it are
  // seen. The value runs 0..40.
  Holder(SliderNoiseLev, &gen, 2700, 240, 40, SlNoiseLev);

  // Device panels.
  Panel(Frame5, &page, 7980, 4680, 2235, 735, "ADC Headroom [+12dB]");
  Check(CheckADC, &Frame5, 240, 300, 1095, 315, "Enable");
  Panel(Frame2, &page, 7980, 5460, 2235, 735, "Device Name");
  Text(LabelEditNameDevice, &Frame2, 1620, 300, 495, 285, "Edit", col::kOn, ui::vbCenter);
  LabelEditNameDevice.SetBorderStyle(1);
  Panel(FrameIPConfig, &page, 7980, 6240, 2235, 735, "IP Address");
  Text(LblBtnIP, &FrameIPConfig, 1620, 300, 495, 285, "Edit", col::kOn, ui::vbCenter);
  LblBtnIP.SetBorderStyle(1);
  // Element 0 is the pair Ch1-2 and element 1 the pair Ch3-4. The label lies over the button
  // picture, so a click can land on either control.
  for (int p = 0; p < 2; ++p) {
    ui::Frame& f = Panel(FrameChMode.Add(p), &page, 10320 + 2085 * p, 3660, 1950, 855, p == 0 ? "Ch1-2" : "Ch3-4");
    Picture(ImageBtnChMode.Add(p), &f, 420, 300, 1110, 390, pic::kButtonDark, "Channel mode");
    Text(LabelBtnChMode.Add(p), &f, 420, 360, 1110, 255, "Normal", col::kOff, ui::vbCenter);
  }
  Panel(Frame7, &page, 7980, 7020, 2235, 675, "FW Update");
  Picture(ImageFwUpdate, &Frame7, 870, 225, 495, 375, "tool_recall", "Firmware Update");
}

void EditorControls::BuildTestPanel() {
  ui::Frame& t = Panel(FrameTest, nullptr, 15660, 1110, 1935, 5775, "Send Coefficient");
  // Hidden at start. The panel sits on the form to the right of the pages, which end at 262 +
  // 14655 = 14917, so showing it does not cover them.
  t.SetVisible(false);
  const int left[] = {180, 720, 1320};
  const int sliderLeft[] = {120, 720, 1320};
  for (int k = 0; k < 3; ++k) {
    Box(Text1Test.Add(k), &t, left[k], 360, 495, 285, "0");
    // Unlike the value holders elsewhere, these sliders are meant to be seen and dragged, so they
    // are placed directly and have no face bound to them.
    ui::Slider& s = Slider3Test.Add(k);
    s.Place(&t, sliderLeft[k], 600, 495, 2775);
    s.SetOrientation(ui::sldVertical);
    // The first value stops at 127 and the other two at 255, so the three sliders cannot be
    // treated as equal when their values are put together.
    s.SetMax(k == 0 ? 127 : 255);
    s.SetSmallChange(1);
    s.SetLargeChange(5);
  }
  Command1Test.Place(&t, 180, 3600, 1575, 435);
  Command1Test.SetCaption("Send");
  Text(Label16, &t, 240, 4260, 1515, 255, "DSP Number");
  List(Combo1Test, &t, 240, 4500, 1515);
  Text(Label12, &t, 240, 4980, 1515, 255, "DSP Address");
  List(Combo2Test, &t, 240, 5280, 1515);
}

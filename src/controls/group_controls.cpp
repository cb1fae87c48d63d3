/*
 * Lays out the group editor window in code: the constructor runs Build, which sets the form's
 * properties and calls one builder per region. The builders put controls into control arrays under
 * fixed element numbers and hand them to the layout helpers, parent frame before children. Band
 * controls take their numbers from a side's first set plus the band's position, so the two EQ
 * sides share arrays without overlapping. Both sides occupy the same rectangle, and stacking order
 * and visibility decide which one is seen. Starting values are set here too, before a derived
 * window's constructor body runs.
 */
#include "controls/group_controls.h"

#include <string>

namespace {

namespace pic = editor_pictures;
namespace col = editor_colors;
using namespace control_layout;

// Right column: master gain, graph options, channel mute and polarity, delay.
constexpr int kColumnA = 12360;
// Column A ends at 12360 + 1260 = 13620, which leaves a gap of 60 before column B. B ends at
// 14940, inside the client width of 15180.
constexpr int kColumnB = 13680;
constexpr int kColumnWidth = 1260;
// Lower row: the EQ frames of the two sides lie on top of each other, their switches beside them.
constexpr int kEqTop = 4680;
constexpr int kEqLeft = 240;
constexpr int kEqWidth = 10440;
constexpr int kEqHeight = 3780;
// Thirteen columns must fit in kEqWidth: the last starts at 960 + 60 + 12 x 720 = 9660 and ends at
// 10320 of 10440. A wider band or pitch has to be checked against this sum.
constexpr int kBandWidth = 660;
constexpr int kBandHeight = 3480;
constexpr int kEqRowLabelsWidth = 960;

const ui::FontInfo kSmall{"MS Sans Serif", 7.0f};

}  // namespace

// The member controls are constructed before this body runs, so Build can use any of them whatever
// their order in the class.
GroupEditorControls::GroupEditorControls(ui::Services services) : ui::Form("FrmEditGroup", services) { Build(); }

GroupEditorControls::~GroupEditorControls() = default;

void GroupEditorControls::Build() {
  SetCaption("Edit Group: ");
  SetMdiChild(true);
  SetBorderStyle(3);
  SetClientSize(kClientWidth, kClientHeight);
  SetBackColor(col::kBack);

  BuildHolders();
  BuildTopStrip();
  BuildGraph();
  BuildLevels();
  BuildDelay();
  BuildEq(0, 13, 720);
  BuildEq(1, 4, 2880);
  // The two EQ frames have identical bounds, so the input side is raised explicitly instead of
  // leaving it to creation order. ShowEqSwitches doesn't touch these frames; switching sides takes
  // both steps.
  FrameEq[0].ZOrder(0);
  ShowEqSwitches(0);
}

// side must be 0 or 1, because 1 - side picks the other element. Both FrameEqBtn elements must
// already exist, so Build calls this after the second BuildEq.
void GroupEditorControls::ShowEqSwitches(int side) {
  FrameEqBtn[1 - side].SetVisible(false);
  FrameEqBtn[side].SetVisible(true);
  FrameEqBtn[side].ZOrder(0);
}

void GroupEditorControls::BuildHolders() {
  Group(FramePictures, nullptr, kClientWidth + 600, 120, 1935, 855);
  const std::pair<ui::Image*, const char*> holders[] = {
      {&TabOn, pic::kTabOn},          {&TabOff, pic::kTabOff},         {&ImgMuteON, pic::kMuteOn},
      {&ImgMuteOFF, pic::kMuteOff},   {&ImgStandbyOn, pic::kStandbyOn}, {&ImgStandbyOff, pic::kStandbyOff}};
  int k = 0;
  for (const auto& [image, id] : holders) {
    // Six pictures at a spacing of 300: the last spans 1560 to 1815 and fits the frame's width of
    // 1935. A seventh would need a wider frame.
    Picture(*image, &FramePictures, 60 + 300 * k, 60, 255, 255, id);
    ++k;
  }
  Picture(Image12.Add(0), &FramePictures, 60, 420, 255, 255, pic::kKnob);
  Picture(Image12.Add(1), &FramePictures, 360, 420, 255, 255, pic::kKnobFocused);
}

void GroupEditorControls::BuildTopStrip() {
  // Channel tabs.
  Group(FrameBtnPage, nullptr, 240, 60, 3000, 1020);
  const char* captions[] = {" A", " B", " C", " D", " 1", " 2", "3", "4"};
  const char* tips[] = {"View Channel: Input A",  "View Channel: Input B",  "View Channel: Input C",
                        "View Channel: Input D",  "View Channel: Output 1", "View Channel: Output 2",
                        "View Channel: Output 3", "View Channel: Output 4"};
  for (int k = 0; k < 8; ++k) {
    // The outputs restart at 1620, not 1380, leaving a gap of 240 between the two groups. Output 2
    // (k = 5) lands at 1620 + 300 = 1920.
    const int left = k < 4 ? 180 + 300 * k : 1620 + 300 * (k - 4);
    Picture(ImgNameTab.Add(k), &FrameBtnPage, left, 480, 300, 420, pic::kTabOff, tips[k]);
    Text(LblImgNameTab.Add(k), &FrameBtnPage, left, 570, 300, 255, captions[k], col::kOff, ui::vbCenter);
    // The caption label covers the middle of the tab picture, so it carries the same tip;
    // otherwise the tip would be missing over the text.
    LblImgNameTab[k].SetToolTipText(tips[k]);
  }
  Text(LblNameTab.Add(0), &FrameBtnPage, 30, 240, 1500, 195, "--------------- Input ---------------", col::kOff,
       ui::vbCenter);
  Text(LblNameTab.Add(7), &FrameBtnPage, 1470, 240, 1500, 195, "------------ Output -------------", col::kOff,
       ui::vbCenter);
  // Element numbers have gaps here: just 0 and 7 exist, so a loop over 0..7 would ask for labels
  // that were never added.
  for (int k : {0, 7}) LblNameTab[k].SetFont({"MS Sans Serif", 6.0f});

  // Link boxes.
  Panel(FrameInLink, nullptr, 3420, 120, 1815, 855, "Input Link");
  Panel(FrameOutLink, nullptr, 5355, 120, 1815, 855, "Output Link");
  const char* linkCaptions[] = {" A", " B", " C", " D", " 1", " 2", " 3", " 4"};
  for (int i = 0; i < 8; ++i) {
    ui::Frame* f = i < 4 ? &FrameInLink : &FrameOutLink;
    // The position restarts in each frame: i = 5 is the second box of Output Link, at 90 + 240 =
    // 330.
    const int left = 90 + 240 * (i % 4);
    Check(CheckLinkOut.Add(i), f, left, 300, 225, 225, "");
    Text(LblLinkOut.Add(i), f, left, 540, 255, 195, linkCaptions[i], col::kOff);
  }
  // A doubled ampersand shows as one; a single one would be taken as an access key mark.
  const char* stereoCaptions[] = {" A&&B", " C&&D", " 1&&2", " 3&&4"};
  for (int p = 0; p < 4; ++p) {
    ui::Frame* f = p < 2 ? &FrameInLink : &FrameOutLink;
    // Pairs stack two to a frame: p = 3 goes to Output Link at a top of 270 + 270 = 540.
    Check(CheckLinkStereo.Add(p), f, 1080, 270 + 270 * (p % 2), 225, 225, "");
    Text(LblLinkStereo.Add(p), f, 1320, 285 + 270 * (p % 2), 435, 195, stereoCaptions[p], col::kOff);
  }

  // Master mute and standby, at the right end of the strip.
  Panel(FramePhase.Add(1), nullptr, 11520, 120, 1620, 855, "Master Mute");
  Picture(ImageMuteMaster, &FramePhase[1], (1620 - 375) / 2, 330, 375, 315, pic::kMuteOff, "Master Mute");
  Panel(FramePhase.Add(2), nullptr, 13320, 120, 1620, 855, "Stand-by");
  Picture(ImageStandBy, &FramePhase[2], (1620 - 495) / 2, 270, 495, 495, pic::kStandbyOff, "Standby");
}

void GroupEditorControls::BuildGraph() {
  ui::Frame& graph = Panel(Frame10.Add(0), nullptr, 240, 1110, kGraphLeft + kGraphWidth + 420, 3450, "");
  ResponseGraph(graph, Picture1.Add(0), Label5, LblFreqGain, LblFreqGraph, LblAmpGraph,
                {kGraphLeft, kGraphTop, kGraphWidth, kGraphHeight});

  // Graph options, right of the graph.
  ui::Frame& opts = Panel(Frame6, nullptr, kColumnB, 1110, kColumnWidth, 2220, "Graph");
  for (int v = 0; v < 2; ++v) {
    ui::OptionButton& o = OptionGraph.Add(v);
    o.Place(&opts, 180, 300 + 360 * v, 975, 315);
    o.SetCaption(v == 0 ? "Mag" : "Phase");
    o.SetBackColor(col::kBack);
    // The "on" colour goes to the option that is selected after the loop; change the two together.
    // The delay unit options follow the same pattern.
    o.SetForeColor(v == 0 ? col::kOn : col::kOff);
  }
  OptionGraph[0].SetValue(true);
  Picture(ImgBtnCursor, &opts, 165, 1080, 930, 375, pic::kButtonDark, "Show/hide the band markers");
  Text(LblShowCursor, &opts, 165, 1140, 930, 255, "Cursor", col::kOff, ui::vbCenter);
  Picture(ImgViewAll, &opts, 165, 1620, 930, 375, pic::kButtonDark, "");
  Text(LblViewAll, &opts, 165, 1680, 930, 255, "View All", col::kOff, ui::vbCenter);
}

void GroupEditorControls::BuildLevels() {
  // Master gain: the knob's Top runs from 380 (+12 dB) to 3560 (-12 dB) in its strip.
  ui::Frame& gain = Panel(FrameGain.Add(8), nullptr, kColumnA, 1110, kColumnWidth, 4620, "Master Gain");
  ui::Frame& strip = Group(FrameGainSl.Add(8), &gain, (kColumnWidth - 735) / 2, 240, 735, 4035);
  // The track height 3435 is the knob travel, 3560 - 380 = 3180, plus 255. It has to follow if the
  // travel constants change.
  Strip(strip, GainText.Add(8), ImgGainSl.Add(8), GainSl.Add(8), 735, kMasterKnobTop, 3435, kMasterKnobTop);
  // Right of the frame's visible area: a value holder only.
  Holder(Slider1.Add(8), &gain, kColumnWidth + 120, 240, 240, GainSl[8]);
  // The slider stores 240 minus the gain code, so 120 stands for gain code 120.
  Slider1[8].SetValue(120);
  Text(LabelGainSl.Add(8), &gain, 60, 4290, kColumnWidth - 120, 255, "Level [dB]", col::kOff, ui::vbCenter);

  // Mute and polarity of the channel on show.
  Panel(FramePhase.Add(8), nullptr, kColumnB, 3390, kColumnWidth, 1110, "Mute");
  Picture(ImgMuteG, &FramePhase[8], (kColumnWidth - 375) / 2, 480, 375, 315, pic::kMuteOff, "Mute");
  Panel(FramePhase.Add(0), nullptr, kColumnB, 4560, kColumnWidth, 1170, "Polarity");
  Check(Check2, &FramePhase[0], 150, 540, kColumnWidth - 210, 285, "Inverted");
}

void GroupEditorControls::BuildDelay() {
  // Spans both right columns: 13680 + 1260 - 12360 = 2580. Its bottom, 5790 + 2670 = 8460, lines
  // up with the bottom of the EQ frames.
  ui::Frame& dly = Panel(FrameDly, nullptr, kColumnA, 5790, kColumnB + kColumnWidth - kColumnA, 2670, "Delay [ms]");
  Box(TextDly, &dly, 300, 360, 1980, 315, "0.000");
  Text(LblDlyAdj, &dly, 300, 900, 495, 255, "Adj", col::kOff);
  UpDownDlyA.Place(&dly, 780, 840, 255, 375);
  UpDownDlyA.SetMax(500);
  Text(LblDlyFine, &dly, 1320, 900, 495, 255, "Fine", col::kOff);
  UpDownDlyF.Place(&dly, 1860, 840, 255, 375);
  UpDownDlyF.SetMax(96);
  Group(FrameDlyUnit, &dly, 180, 1440, 2220, 975);
  Text(LblDlyUnit, &FrameDlyUnit, 120, 60, 1215, 255, "Delay Unit", col::kOff);
  for (int u = 0; u < 2; ++u) {
    ui::OptionButton& o = OptionDly.Add(u);
    o.Place(&FrameDlyUnit, 120 + 1020 * u, 420, u == 0 ? 855 : 1035, 315);
    o.SetCaption(u == 0 ? "ms" : "meter");
    o.SetBackColor(col::kBack);
    o.SetForeColor(u == 0 ? col::kOn : col::kOff);
  }
  OptionDly[0].SetValue(true);
}

// Builds one side's row captions, hidden sliders, band columns and switches. The pitch is the
// distance between column starts: 13 bands at 720 and 4 bands at 2880 both put the last column at
// 9660, so each output band lies where input band 1, 5, 9 or 13 does.
void GroupEditorControls::BuildEq(int side, int bands, int pitch) {
  ui::Frame& eq = Panel(FrameEq.Add(side), nullptr, kEqLeft, kEqTop, kEqWidth, kEqHeight, "EQ Filters");
  // Row captions at the left; each band's controls in a column frame captioned with its number.
  const char* rows[] = {"Shape", "Gain [dB]", "Frequency [Hz]", "Q Factor"};
  // Tops inside a band frame, equal to those of the type button, gain box, frequency box and Q box
  // below. Move a row in both places, or its caption drifts away from it.
  const int rowTop[] = {210, 450, 2280, 2580};
  for (int r = 0; r < 4; ++r) {
    // "Frequency [Hz]" takes two lines beside its box.
    const bool twoLines = r == 2;
    // The added 240 is the band frames' own top within the EQ frame. For the gain row this gives
    // 240 + 450 + 15 = 705.
    ui::Label& l = Text(LblEqColumn.Add(4 * side + r), &eq, 90, 240 + rowTop[r] + (twoLines ? -90 : 15),
                        kEqRowLabelsWidth - 90, twoLines ? 420 : 225, rows[r], col::kOff);
    l.SetFont(kSmall);
    l.SetWordWrap(twoLines);
  }
  // The hidden gain sliders of the side, out of sight.
  ui::Frame& holders = Panel(FrameEqsl.Add(side), nullptr, kClientWidth + 600, 1200 + 1800 * side, 5400, 1695,
                             "Equalizer");
  // Must agree with the band counts passed by Build: inputs fill sets 0..12, so outputs start at
  // 13.
  const int first = side == 0 ? 0 : 13;
  const int cell = kBandWidth - 60;
  const int mid = kBandWidth / 2;
  for (int b = 0; b < bands; ++b) {
    // k numbers the set in the shared arrays, while b gives the place and caption. For side 1 and
    // b = 2, set 15 is captioned "3" and starts at 1020 + 5760 = 6780.
    const int k = first + b;
    ui::Frame& f = Panel(Frame280.Add(k), &eq, kEqRowLabelsWidth + 60 + pitch * b, 240, kBandWidth, kBandHeight,
                         std::to_string(b + 1));
    Picture(ImgEQType.Add(k), &f, 30, 210, cell, 225, pic::kButtonDark, "Filter Type");
    ui::Label& type = Text(LblEQType.Add(k), &f, 30, 225, cell, 195, "Bell", col::kText, ui::vbCenter);
    type.SetFont(kSmall);
    type.SetToolTipText("Filter Type");
    Box(TxtEqGain.Add(k), &f, 30, 450, cell, 255, "0").SetFont(kSmall);
    Picture(ImgEQTrack.Add(k), &f, mid - 120, kBandKnobTop + 60, 240, kBandKnobBottom - kBandKnobTop + 135,
            pic::kTrack);
    // The knob starts midway, at (720 + 1920) / 2 = 1320, together with a gain box of "0" and a
    // slider value of 30. Keep these three in step.
    Knob(ImgEQGain.Add(k), &f, mid - 127, (kBandKnobTop + kBandKnobBottom) / 2);
    Holder(Slider2.Add(k), &holders, 60 + 300 * b, 120, 60, ImgEQGain[k]);
    // The slider stores 60 minus the gain code, so 30 stands for gain code 30.
    Slider2[k].SetValue(30);
    // A frequency takes up to five digits ("20000"): its box takes a smaller type and the whole column.
    Box(TxtEqFreq.Add(k), &f, 15, 2280, kBandWidth - 30, 255, "1000").SetFont({"MS Sans Serif", 6.0f});
    Box(TxtEqQ.Add(k), &f, 30, 2580, cell, 255, "1").SetFont(kSmall);
    ui::UpDown& q = UDEqQ.Add(k);
    q.Place(&f, mid - 127, 2865, 255, 315);
    q.SetMax(100);
    Picture(ImgEQSByps.Add(k), &f, 30, 3210, cell, 225, pic::kButtonDark, "Band bypass");
    ui::Label& byp = Text(LblEQsByp.Add(k), &f, 30, 3225, cell, 195, "Byp", col::kOff, ui::vbCenter);
    // The label was created with kOff as its text colour. Here kOff becomes the background, so the
    // text has to turn black to stay readable.
    byp.SetBackStyle(1);
    byp.SetBackColor(col::kOff);
    byp.SetForeColor(col::kBlack);
    byp.SetFont(kSmall);
  }

  // The side's EQ bypass and "EQ Flat", beside the bands; the bypass disables the band frame, not this one.
  ui::Frame& btn = Panel(FrameEqBtn.Add(side), nullptr, kEqLeft + kEqWidth + 120, kEqTop, 1440, kEqHeight,
                         "EQ Filters");
  Check(CheckEqByp.Add(side), &btn, 180, 420, 1140, 315, "Bypass");
  ui::Image& flat = Picture(BtnFlatEQ.Add(side), &btn, 165, 960, 1110, 435, pic::kButtonDark, "Set all bands to 0 dB");
  flat.SetMousePointer(ui::vbCustom);
  flat.SetMouseIcon("pointer_hand");
  Text(LblFlatEQ.Add(side), &btn, 165, 1050, 1110, 255, "EQ Flat", col::kOff, ui::vbCenter);
}

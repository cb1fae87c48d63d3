// The editor's layout for a device model: which optional channels it shows, where the remaining tabs,
// link boxes and indicators stand, the routing matrix's size, the cover frames over missing meters, the
// meter headings, the speaker-drive panel and the third source-priority row.

#include <array>
#include <string>

#include "common/app.h"
#include "editor/frm_device_editor.h"

namespace {

enum class Layout { FourChannel, TwoByTwo, TwoByThree };

struct Geometry {
  int left, top, width, height;
};

// Positions written per layout; -1: not written (the element is hidden and keeps its last place).
struct LayoutTable {
  bool hasInC, hasInD, hasOut3, hasOut4;
  const char* inputsHeading;
  const char* outputsHeading;
  Geometry routing;
  std::array<int, 5> tabLeft;   // tabs 0, 1, 4, 5, 6
  std::array<int, 5> linkLeft;  // link boxes 0, 1, 4, 5, 6
  int driveCh2Shape, driveCh2Label, driveCh3Shape, driveCh3Label;
  int tempCh2Shape, tempCh2Label, tempCh2Reading;
  int tempCh3Shape, tempCh3Label, tempCh3Reading;
  bool covers;
  int cover1Width, cover1Left;
  int inCLeft, inDLeft;
};

const LayoutTable& TableFor(Layout l) {
  static const LayoutTable kFour = {
      true, true, true, true,
      "------------------------------------------ Inputs Meter ------------------------------------------",
      "---------------------------------------- Outputs Meter -----------------------------------------",
      {10320, 4680, 4035, 3015},
      {1080, 1380, 2520, 2820, 3120},
      {0, 240, 60, 300, 540},
      1080, 960, 1920, 1800,
      1080, 960, 960,
      1920, 1800, 1800,
      false, 0, 0,
      2760, 3960};
  static const LayoutTable kTwoByTwo = {
      false, false, false, false,
      "---------------- Inputs Meter --------------",
      "-------------- Outputs Meter --------------",
      {12060, 6000, 2355, 1755},
      {1380, 1680, 2820, 3120, -1},
      {600, 840, 600, 840, -1},
      2760, 2640, -1, -1,
      2760, 2640, 2640,
      -1, -1, -1,
      true, 2295, 7680,
      12760, 13960};
  static const LayoutTable kTwoByThree = {
      false, false, true, false,
      "---------------- Inputs Meter --------------",
      "--------------------------- Outputs Meter ---------------------------",
      {11280, 6000, 3075, 1755},
      {1380, 1680, 2700, 3000, 3300},
      {600, 840, 480, 720, 960},
      1560, 1440, 2760, 2640,
      1560, 1440, 1440,
      2760, 2700, 2640,
      true, 1095, 8880,
      12760, 13960};
  switch (l) {
    case Layout::TwoByTwo:
      return kTwoByTwo;
    case Layout::TwoByThree:
      return kTwoByThree;
    default:
      return kFour;
  }
}

void SetLeftIfWritten(ui::Control& c, int left) {
  if (left >= 0) c.SetLeft(left);
}

}  // namespace

void FrmDeviceEditor::ConfigureGUI(std::int16_t& modelCode) {
  Layout layout;
  ui::Frame* drivePanel;
  switch (modelCode) {
    case 0:
      layout = Layout::FourChannel, drivePanel = &FrameSpeakerDrive;
      break;
    case 1:
      layout = Layout::TwoByTwo, drivePanel = &QVR2_FrameSpeakerDrive;
      break;
    case 2:
      layout = Layout::TwoByThree, drivePanel = &FrameSpeakerDrive;
      break;
    case 3:
      layout = Layout::FourChannel, drivePanel = &QVR4_2_FrameSpeakerDrive;
      break;
    case 4:
      layout = Layout::FourChannel, drivePanel = &QVR4_7_FrameSpeakerDrive;
      break;
    default:
      return;  // an unknown model keeps the layout the window has
  }
  const LayoutTable& t = TableFor(layout);
  // Optional channels: input C (2), input D (3), output 3 (6), output 4 (7).
  const std::array<std::pair<int, bool>, 4> optional = {
      {{2, t.hasInC}, {3, t.hasInD}, {6, t.hasOut3}, {7, t.hasOut4}}};

  // 1. Meter headings.
  Label10[0].SetCaption(t.inputsHeading);
  Label10[1].SetCaption(t.outputsHeading);

  // 2. Speaker-drive panel.
  for (ui::Frame* f : {&FrameSpeakerDrive, &QVR2_FrameSpeakerDrive, &QVR4_2_FrameSpeakerDrive, &QVR4_7_FrameSpeakerDrive})
    if (f != drivePanel) f->SetVisible(false);
  drivePanel->SetVisible(true);
  drivePanel->ZOrder(0);

  // 3. Optional channels in the signal-flow diagram and the first source row.
  for (const auto& [ch, shown] : optional) {
    LineIn[ch].SetVisible(shown);
    const int base = ch < 4 ? 10 * ch : 100 * (ch - 3);
    for (int k = 0; k < 6; ++k) {
      Label100[base + k].SetVisible(shown);
      ImgBlock[base + k].SetVisible(shown);
    }
    ImgMute[ch].SetVisible(shown);
    Label300[ch].SetVisible(shown);
    if (ch < 4) {
      LabelNGenFix[ch].SetVisible(shown);
      for (int o = 0; o < 4; ++o) LineOut1[4 * o + ch].SetVisible(shown);
      ComboInSource[ch].SetVisible(shown);
    } else {
      ComboVoltage[ch - 4].SetVisible(shown);
      Label9[ch - 4].SetVisible(shown);
    }
  }

  // 4. Cross-point cells.
  for (int i = 0; i < 16; ++i) {
    const bool base = i < 2 || i == 4 || i == 5;
    switch (layout) {
      case Layout::FourChannel:
        FrameMix[i].SetVisible(true);
        break;
      case Layout::TwoByThree:
        FrameMix[i].SetVisible(base || i == 8 || i == 9);
        break;
      case Layout::TwoByTwo:
        if (!base) FrameMix[i].SetVisible(false);
        break;
    }
  }

  // 5. Routing captions and grid lines, then the routing frame (Height, Width, Top, Left).
  const std::array<int, 4> gridLine = {4, 6, 9, 10};  // grid lines of inputs C, D and outputs 3, 4
  for (std::size_t n = 0; n < optional.size(); ++n) {
    LabelRoutIn[optional[n].first].SetVisible(optional[n].second);
    Line100[gridLine[n]].SetVisible(optional[n].second);
  }
  FrameRout.SetHeight(t.routing.height);
  FrameRout.SetWidth(t.routing.width);
  FrameRout.SetTop(t.routing.top);
  FrameRout.SetLeft(t.routing.left);

  // 6. Tabs; 7. stereo link boxes; 8. channel link boxes.
  for (const auto& [ch, shown] : optional) {
    ImgNameTab[ch].SetVisible(shown);
    LblImgNameTab[ch].SetVisible(shown);
  }
  const std::array<int, 5> placed = {0, 1, 4, 5, 6};
  for (std::size_t n = 0; n < placed.size(); ++n) {
    SetLeftIfWritten(ImgNameTab[placed[n]], t.tabLeft[n]);
    SetLeftIfWritten(LblImgNameTab[placed[n]], t.tabLeft[n]);
  }
  for (int p = 0; p < 4; ++p) {
    CheckLinkStereo[p].SetVisible(layout == Layout::FourChannel);
    LblLinkStereo[p].SetVisible(layout == Layout::FourChannel);
  }
  for (const auto& [ch, shown] : optional) {
    CheckLinkOut[ch].SetVisible(shown);
    LblLinkOut[ch].SetVisible(shown);
  }
  for (std::size_t n = 0; n < placed.size(); ++n) {
    SetLeftIfWritten(CheckLinkOut[placed[n]], t.linkLeft[n]);
    SetLeftIfWritten(LblLinkOut[placed[n]], t.linkLeft[n]);
  }

  // 9. Level page: gain and polarity frames.
  for (const auto& [ch, shown] : optional) {
    FrameGain[ch].SetVisible(shown);
    FramePhase[ch].SetVisible(shown);
  }

  // 10. Indicators of FrameSpeakerDrive (for every model, shown or not).
  ShapeSpeakerDrive[2].SetVisible(t.hasOut3);
  Label8[8].SetVisible(t.hasOut3);
  ShapeSpeakerDrive[3].SetVisible(t.hasOut4);
  Label8[9].SetVisible(t.hasOut4);
  SetLeftIfWritten(ShapeSpeakerDrive[1], t.driveCh2Shape);
  SetLeftIfWritten(Label8[7], t.driveCh2Label);
  SetLeftIfWritten(ShapeSpeakerDrive[2], t.driveCh3Shape);
  SetLeftIfWritten(Label8[8], t.driveCh3Label);

  // 11. Temperature panel: "Ch 3" is element 2 with caption Label8(0), "Ch 4" element 3 with Label8(3).
  ShapeLedTherm[2].SetVisible(t.hasOut3);
  LabelTemp[2].SetVisible(t.hasOut3);
  Label8[0].SetVisible(t.hasOut3);
  ShapeLedTherm[3].SetVisible(t.hasOut4);
  LabelTemp[3].SetVisible(t.hasOut4);
  Label8[3].SetVisible(t.hasOut4);
  if (layout == Layout::FourChannel) {
    ShapeLedTherm[0].SetLeft(300);
    Label8[5].SetLeft(180);
    LabelTemp[0].SetLeft(180);
  }
  SetLeftIfWritten(ShapeLedTherm[1], t.tempCh2Shape);
  SetLeftIfWritten(Label8[1], t.tempCh2Label);
  SetLeftIfWritten(LabelTemp[1], t.tempCh2Reading);
  SetLeftIfWritten(ShapeLedTherm[2], t.tempCh3Shape);
  SetLeftIfWritten(Label8[0], t.tempCh3Label);
  SetLeftIfWritten(LabelTemp[2], t.tempCh3Reading);

  // 12. Meter bars and the cover frames over the missing ones.
  for (const auto& [ch, shown] : optional) FrameLedMeter[ch].SetVisible(shown);
  if (t.covers) {
    FrameCover[0].SetWidth(2295);
    FrameCover[0].SetLeft(2640);
    FrameCover[0].SetVisible(true);
    FrameCover[0].ZOrder(0);
    FrameCover[1].SetWidth(t.cover1Width);
    FrameCover[1].SetLeft(t.cover1Left);
    FrameCover[1].SetVisible(true);
    FrameCover[1].ZOrder(0);
  } else {
    FrameCover[0].SetVisible(false);
    FrameCover[1].SetVisible(false);
  }

  // 13. Source priority of inputs C and D; the "In C" and "In D" captions stay visible.
  for (int i = 2; i < 4; ++i) {
    const bool shown = i == 2 ? t.hasInC : t.hasInD;
    ComboSourcePriority2[i].SetVisible(shown);
    ComboSourcePriority3[i].SetVisible(shown);
  }
  LabelInputSrc[2].SetLeft(t.inCLeft);
  LabelInputSrc[3].SetLeft(t.inDLeft);

  // 14. The third priority row only for a device with the network-audio input.
  const int dev = app_.shell.CurrentDevice;
  const bool network = ValidDevice(dev) && NetworkInputOffered(app_.devices.DeviceSettings[static_cast<std::size_t>(dev)]);
  if (network) {
    ComboSourcePriority3[0].SetVisible(true);
    ComboSourcePriority3[1].SetVisible(true);
    ComboSourcePriority3[2].SetVisible(t.hasInC);
    ComboSourcePriority3[3].SetVisible(t.hasInD);
    Label7[2].SetVisible(true);
  } else {
    for (int i = 0; i < 4; ++i) ComboSourcePriority3[i].SetVisible(false);
    Label7[2].SetVisible(false);
  }
}

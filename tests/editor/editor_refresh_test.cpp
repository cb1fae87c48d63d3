// The device editor filled from the PC's copy of a device: the whole editor at set-up and every channel
// page, from a program block with distinctive values, for each model; nothing reaches the device, and a
// live refresh stores and shows exactly what a suspended one does. Random blocks and headers of any byte
// values load without a fault (run under the sanitizers).

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "editor/frm_device_editor.h"
#include "engine/engine_refresh.h"
#include "link/commands.h"
#include "link/device_image.h"
#include "link_app.h"
#include "ui/picture_box.h"

namespace {

constexpr int kDev = 4;

const char* const kNames[8] = {"Kick01", "Snare2", "HiHat3", "Tom--4", "Sub-L1", "Sub-R2", "Top-L3", "Top-R4"};

// Every field of the program block and the editor's header bytes with a value of its own.
void FillDistinctive(ProgramBlock& pb, DeviceHeader& hdr) {
  pb = ProgramBlock{};
  for (int c = 0; c < 4; ++c) {
    const auto i = static_cast<std::size_t>(c);
    pb.InputSource[i] = static_cast<std::uint8_t>(c % 3);
    pb.InputName.SetText(c, kNames[c]);
    pb.OutputName.SetText(c, kNames[4 + c]);
    pb.InputGain[i] = static_cast<std::uint8_t>(100 + 10 * c);   // -2, -1, 0, +1 dB
    pb.OutputGain[i] = static_cast<std::uint8_t>(200 - 20 * c);  // +8, +6, +4, +2 dB
    pb.InputDelayHi[i] = 0;
    pb.InputDelayLo[i] = static_cast<std::uint8_t>(3 + c);
    pb.InputDelayFine[i] = static_cast<std::uint8_t>(7 + c);
    pb.OutputDelayHi[i] = 0;
    pb.OutputDelayLo[i] = static_cast<std::uint8_t>(20 + c);
    pb.OutputDelayFine[i] = static_cast<std::uint8_t>(30 + c);
    pb.GateThreshold[i] = static_cast<std::uint8_t>(1 + c);
    pb.GateRelease[i] = static_cast<std::uint8_t>(5 + c);
    pb.GateAttack[i] = static_cast<std::uint8_t>(10 + c);
    pb.CompThreshold[i] = static_cast<std::uint8_t>(100 + c);
    pb.CompRatio[i] = static_cast<std::uint8_t>(10 + c);
    pb.CompKnee[i] = static_cast<std::uint8_t>(50 + c);
    pb.CompRelease[i] = static_cast<std::uint8_t>(5 + c);
    pb.CompAttack[i] = static_cast<std::uint8_t>(6 + c);
    pb.CompMakeUp[i] = static_cast<std::uint8_t>(120 + c);
    pb.LimiterThreshold[i] = static_cast<std::uint8_t>(60 + c);
    pb.LimiterAttack[i] = static_cast<std::uint8_t>(20 + c);
    pb.LimiterRelease[i] = static_cast<std::uint8_t>(30 + c);
    for (int b = 0; b < 13; ++b) {
      const int hz = 100 * (b + 1) + c;
      pb.InputBandType(c, b) = static_cast<std::uint8_t>((b + c) % 17);
      pb.InputBandFreqHi(c, b) = static_cast<std::uint8_t>(hz >> 8);
      pb.InputBandFreqLo(c, b) = static_cast<std::uint8_t>(hz & 0xFF);
      pb.InputBandQ(c, b) = static_cast<std::uint8_t>(6 + b);
      pb.InputBandGain(c, b) = static_cast<std::uint8_t>(30 + b - c);
    }
    for (int b = 0; b < 4; ++b) {
      const int hz = 1000 * (b + 1) + c;
      pb.OutputBandType(c, b) = static_cast<std::uint8_t>(13 + b);
      pb.OutputBandFreqHi(c, b) = static_cast<std::uint8_t>(hz >> 8);
      pb.OutputBandFreqLo(c, b) = static_cast<std::uint8_t>(hz & 0xFF);
      pb.OutputBandQ(c, b) = static_cast<std::uint8_t>(6);
      pb.OutputBandGain(c, b) = static_cast<std::uint8_t>(40 + b);
    }
    pb.HighPassSlope[i] = static_cast<std::uint8_t>(1 + c);
    pb.HighPassFreqHi[i] = 0;
    pb.HighPassFreqLo[i] = static_cast<std::uint8_t>(80 + c);
    pb.LowPassSlope[i] = static_cast<std::uint8_t>(5 + c);
    const int lp = 16000 + c;
    pb.LowPassFreqHi[i] = static_cast<std::uint8_t>(lp >> 8);
    pb.LowPassFreqLo[i] = static_cast<std::uint8_t>(lp & 0xFF);
    for (int o = 0; o < 4; ++o)
      pb.Routing(o, c) = static_cast<std::uint8_t>(((o + c) % 2 == 0 ? 0x80 : 0) + 30 - (4 * o + c));
  }
  pb.MasterGain = 150;  // +3 dB
  pb.MasterVolume = 75;
  pb.InputMutes = 0b0010;
  pb.OutputMutes = 0b0001;
  pb.InputPolarity = 0b0101;
  pb.OutputPolarity = 0b1000;
  pb.GateBypass = 0b0100;
  pb.CompBypass = 0b0001;
  pb.LimiterFlags = 0b0010;
  pb.InputEqBypass = 0b1000;
  pb.OutputEqBypass = 0b0100;
  pb.InputBandBypass(0, 0) = 1 << 2;  // input A: bands 2 and 9 bypassed
  pb.InputBandBypass(0, 1) = 1 << 1;
  pb.OutputBandBypass[1] = 0b0010;    // output 2: band 1
  pb.FirModeBits = 0b0010;            // output 2 on its FIR
  pb.FirType[3] = 4;                  // output 4: an external FIR of 512 taps
  pb.FirTapsIndex[3] = 8;
  // Output 1's delay lies beyond the output range.
  pb.OutputDelayHi[0] = 1;
  pb.OutputDelayLo[0] = 85;  // 341 ms
  pb.OutputDelayFine[0] = 49;
  // Input A holds the longest input delay.
  pb.InputDelayHi[0] = 1;
  pb.InputDelayLo[0] = 244;  // 500 ms
  pb.InputDelayFine[0] = 96;

  hdr.AdcHeadroom = 1;
  hdr.SpeakerDrive = 0x41;  // output 1 on entry 1, output 4 on entry 1
  hdr.SourceAutoSwitch = 1;
  hdr.NoiseGenOn = 1;
  hdr.NoiseGenType = 1;
  hdr.NoiseGenLevel = 12;
  hdr.MasterMute = 1;
  hdr.DelayUnit = 0;
  hdr.InputLinks = 0x05;   // inputs A and B in the link set
  hdr.OutputLinks = 0xA0;  // outputs 3 and 4 stereo-linked
}

// Everything the editor shows, control by control, as one text (compared between two runs).
std::string Snapshot(const ui::Form& form) {
  std::ostringstream out;
  for (const ui::Control* c : form.Controls()) {
    out << c->FullName() << ' ' << c->Visible() << c->Enabled() << ' ' << c->Caption() << ' ' << c->ForeColor()
        << ' ' << c->BackColor() << ' ' << c->Left() << ',' << c->Top();
    if (auto* t = dynamic_cast<const ui::TextBox*>(c)) out << " t=" << t->Text();
    if (auto* b = dynamic_cast<const ui::CheckBox*>(c)) out << " v=" << b->Value();
    if (auto* o = dynamic_cast<const ui::OptionButton*>(c)) out << " v=" << o->Value();
    if (auto* r = dynamic_cast<const ui::RangeControl*>(c)) out << " v=" << r->Value();
    if (auto* l = dynamic_cast<const ui::ListControl*>(c)) out << " i=" << l->ListIndex();
    if (auto* m = dynamic_cast<const ui::Image*>(c)) out << " p=" << m->Picture();
    out << '\n';
  }
  return out.str();
}

std::string Records(App& app) {
  DeviceImagePacking(app).PackDeviceHeader(kDev);
  DeviceImagePacking(app).PackProgramBlock(kDev);
  std::ostringstream out;
  for (std::uint8_t b : app.devices.ImageBuffer) out << int{b} << ',';
  const DeviceSettingsRecord& ds = app.devices.DeviceSettings[kDev];
  for (int i = 0; i < kBandCount; ++i)
    out << ds.BandGain[i] << ' ' << ds.BandFreq[i] << ' ' << ds.BandQ[i] << ' ' << ds.BandType[i] << ' '
        << ds.BandBypass[i] << ';';
  for (int i = 0; i < 8; ++i) out << ds.CrossoverFreq[i] << ' ' << ds.CrossoverSlope[i] << ' ' << ds.CrossoverMode[i];
  return out.str();
}

class EditorRefreshTest : public ::testing::Test {
 protected:
  void List(int model, std::uint8_t byte6 = 0) {
    emulated.device().SetIdentity(emu::Identity{9, static_cast<std::uint8_t>(model), 0, byte6});
    ASSERT_TRUE(t.AddTcpDevice(kDev, emulated));
    t.app.link.DeviceIds[kDev] = 9;
    t.app.list.DeviceList[kDev].ModelCode = static_cast<std::uint8_t>(model);
    t.app.devices.DeviceSettings[kDev].ModelCode = static_cast<std::int16_t>(model);
    t.app.devices.DeviceSettings[kDev].IdentifyByte6 = byte6;
    FillDistinctive(pb(), hdr());
  }
  void Open() {
    emulated.device().ClearLog();
    t.app.shell.EditorDevice = kDev;
    editor.Show();
    t.app.list.DeviceList[kDev].EditorOpen = kTrue;
  }
  ProgramBlock& pb() { return t.app.devices.ProgramBlocks[kDev]; }
  DeviceHeader& hdr() { return t.app.devices.DeviceHeaders[kDev]; }
  DeviceSettingsRecord& ds() { return t.app.devices.DeviceSettings[kDev]; }
  std::size_t Frames() { return emulated.device().FrameLog().size(); }

  testsupport::LinkTestApp t;
  testsupport::EmulatedTcpDevice emulated;
  FrmDeviceEditor editor{t.app};
};

TEST_F(EditorRefreshTest, SetUpShowsTheWholeBlockForEachModelAndSendsNothing) {
  for (int model = 0; model < 5; ++model) {
    SCOPED_TRACE("model " + std::to_string(model));
    List(model);
    Open();
    EXPECT_EQ(Frames(), 0u);
    EXPECT_EQ(t.app.editor.RefreshInProgress, kFalse);
    EXPECT_EQ(t.app.curves.SuppressDrawing, 0);

    // Routing and mix: cross-point k holds -k dB; even output + input sums are routed.
    for (int k = 0; k < 16; ++k) {
      SCOPED_TRACE("cross-point " + std::to_string(k));
      EXPECT_EQ(editor.SliderMix[k].Value(), k);
      EXPECT_EQ(editor.TextMix[k].Text(), k == 0 ? std::string("0") : std::string("-") + std::to_string(k));
      const bool routed = (k / 4 + k % 4) % 2 == 0;
      EXPECT_EQ(editor.ImgCheckRouting[k].Picture(), routed ? editor.ImgRoutOn.Picture() : editor.ImgRoutOff.Picture());
    }
    // Lines of the cross-points a model lacks are hidden whatever their routed bit.
    const bool twoOutputs = model == 1;
    const bool threeOutputs = model == 2;
    for (int k : {0, 5}) EXPECT_TRUE(editor.LineOut1[k].Visible()) << k;
    EXPECT_EQ(editor.LineOut1[2].Visible(), !(twoOutputs || threeOutputs));     // input C
    EXPECT_EQ(editor.LineOut1[10].Visible(), !(twoOutputs || threeOutputs));    // output 3, input C
    EXPECT_EQ(editor.LineOut1[8].Visible(), !twoOutputs);                        // output 3, input A
    EXPECT_EQ(editor.LineOut1[15].Visible(), !(twoOutputs || threeOutputs));    // output 4, input D
    EXPECT_EQ(editor.LineOut1[13].Visible(), !(twoOutputs || threeOutputs));    // output 4, input B

    // Gains, master gain and volume.
    const char* const gains[8] = {"-2", "-1", "0", "1", "8", "6", "4", "2"};
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(editor.GainText[i].Text(), gains[i]) << i;
      EXPECT_EQ(editor.Slider1[i].Value(), i < 4 ? 140 - 10 * i : 40 + 20 * (i - 4)) << i;
    }
    EXPECT_EQ(editor.Slider1[8].Value(), 90);
    EXPECT_EQ(editor.GainText[8].Text(), "3");
    EXPECT_EQ(editor.Slider1[9].Value(), 25);

    // Polarity, ADC headroom, source priority, noise generator.
    const int polarity[8] = {1, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(editor.Check2[i].Value(), polarity[i]) << i;
    EXPECT_EQ(editor.CheckADC.Value(), 1);
    EXPECT_EQ(editor.CheckSrcPriority.Value(), 1);
    EXPECT_EQ(editor.CheckNoiseGenEnable.Value(), 1);
    EXPECT_TRUE(editor.OptionNoiseGenType[1].Value());
    EXPECT_EQ(editor.SliderNoiseLev.Value(), 28);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(editor.ComboInSource[i].ListIndex(), i % 3) << i;

    // Mutes.
    EXPECT_EQ(editor.ImageMuteMaster.Picture(), editor.ImgMuteON.Picture());
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(editor.ImgMute[i].Picture(), i == 1 || i == 4 ? editor.ImgMuteON.Picture() : editor.ImgMuteOFF.Picture())
          << i;

    // Speaker drive: an unbridged pair of model code 4 offers "Standard" alone.
    EXPECT_EQ(editor.ComboVoltage[0].ListIndex(), model == 4 ? 0 : 1);
    EXPECT_EQ(editor.ComboVoltage[1].ListIndex(), 0);
    EXPECT_EQ(editor.ComboVoltage[3].ListIndex(), model == 4 ? 0 : 1);

    // Links: A and B in the input set, outputs 3-4 stereo.
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(editor.CheckLinkOut[i].Value(), i < 2 ? 1 : 0) << i;
      EXPECT_EQ(editor.LblLinkOut[i].ForeColor(), i < 2 ? editor_colors::kOn : editor_colors::kOff) << i;
    }
    for (int p = 0; p < 4; ++p) EXPECT_EQ(editor.CheckLinkStereo[p].Value(), p == 3 ? 1 : 0) << p;
    EXPECT_TRUE(editor.FrameInLink.Enabled());

    // Channel names on the routing page's labels.
    for (int ch = 0; ch < 8; ++ch) EXPECT_EQ(editor.Label300[ch].Caption(), kNames[ch]) << ch;

    // Decoded values: bypass, Q by type, gain, crossover.
    EXPECT_EQ(ds().ChannelEqBypass[3], 1);
    EXPECT_EQ(ds().ChannelEqBypass[6], 1);
    EXPECT_EQ(ds().CrossoverMode[5], 1);
    EXPECT_EQ(ds().BandBypass[2], 1);
    EXPECT_EQ(ds().BandBypass[9], 1);
    EXPECT_EQ(ds().BandBypass[3], 0);
    EXPECT_EQ(ds().BandGain[2], 0);            // bypassed: 0 dB ...
    EXPECT_EQ(pb().InputBandGain(0, 2), 32);   // ... while the stored code stays
    EXPECT_EQ(ds().BandGain[4], 2);            // code 34
    EXPECT_EQ(ds().BandQ[0], EqQValues[6]);    // bell, code 6
    EXPECT_DOUBLE_EQ(ds().BandQ[1], 0.45);     // type 1, code 7
    EXPECT_EQ(ds().BandQ[52], 10);             // output 1 band 0: type 13, code 6
    EXPECT_EQ(ds().BandFreq[13 + 5], 601);     // input B band 5
    EXPECT_EQ(ds().CrossoverFreq[2], 81);      // output 2 high-pass
    EXPECT_EQ(ds().CrossoverSlope[3], 6);      // output 2 low-pass
    EXPECT_EQ(ds().CrossoverFreq[7], 16003);
    EXPECT_EQ(t.app.devices.CurvesComputed[kDev], kTrue);
    editor.Unload();
  }
}

TEST_F(EditorRefreshTest, DeviceWithoutNetworkInputFallsBackToAnalog) {
  List(0, 1);
  pb().InputSource[0] = 2;
  Open();
  EXPECT_EQ(editor.ComboInSource[0].ListIndex(), 0);
  EXPECT_EQ(editor.ComboInSource[0].ListCount(), 2);
  EXPECT_EQ(pb().InputSource[0], 0);
  EXPECT_EQ(pb().InputSource[1], 1);
}

TEST_F(EditorRefreshTest, EveryChannelPageShowsItsChannelAndSendsNothing) {
  for (int model : {0, 3}) {
    SCOPED_TRACE("model " + std::to_string(model));
    List(model);
    Open();
    for (int ch = 0; ch < 8; ++ch) {
      SCOPED_TRACE("channel " + std::to_string(ch));
      editor.ImgNameTab[ch].UserClick();
      EXPECT_EQ(t.app.editor.CurrentChannel, ch);
      EXPECT_EQ(t.app.editor.RefreshInProgress, kFalse);
      const int side = ch % 4;
      EXPECT_EQ(editor.Check2[8].Value(), editor.Check2[ch].Value());
      EXPECT_EQ(editor.Check2[8].ForeColor(), editor.Check2[ch].Value() ? editor_colors::kOn : editor_colors::kOff);
      EXPECT_EQ(editor.ImgMuteG[8].Picture(), editor.ImgMuteG[ch].Picture());
      EXPECT_EQ(editor.GainText[10].Text(), editor.GainText[ch].Text());
      EXPECT_EQ(editor.FrameDly.Caption(), "Delay [ ms ]");
      if (ch < 4) {
        EXPECT_EQ(editor.UpDownDlyA.Value(), ch == 0 ? 500 : 3 + side);
        EXPECT_EQ(editor.UpDownDlyF.Value(), ch == 0 ? 96 : 7 + side);
        EXPECT_EQ(editor.CheckNGByp.Value(), ch == 2 ? 1 : 0);
        EXPECT_EQ(editor.SliderNG[0].Value(), 6 - (1 + side));
        EXPECT_EQ(editor.SliderNG[1].Value(), 12 - (5 + side));
        EXPECT_EQ(editor.SliderNG[2].Value(), 28 - (10 + side));
        EXPECT_EQ(editor.CheckCmpByp.Value(), ch == 0 ? 1 : 0);
        EXPECT_EQ(editor.SliderCmp[0].Value(), 150 - (100 + side));
        EXPECT_EQ(editor.SliderCmp[1].Value(), 30 - (10 + side));
        EXPECT_EQ(editor.SliderCmp[5].Value(), 240 - (120 + side));
        EXPECT_EQ(editor.CheckEqByp[0].Value(), ch == 3 ? 1 : 0);
        EXPECT_EQ(editor.FrameEq[0].Enabled(), ch != 3);
        for (int b = 0; b < 13; ++b) {
          EXPECT_EQ(editor.TxtEqFreq[b].Text(), std::to_string(100 * (b + 1) + side)) << b;
          EXPECT_EQ(editor.UDEqQ[b].Value(), 6 + b) << b;
          EXPECT_EQ(editor.Slider2[b].Value(), 60 - (30 + b - side)) << b;
        }
        EXPECT_EQ(editor.LblEQsByp[2].BackColor(), ch == 0 ? editor_colors::kRed : editor_colors::kOff);
        EXPECT_TRUE(editor.FrameIn0.Visible());
      } else {
        // Output 1's 341 ms and 49 fine steps are shown and stored back as 340 and 48.
        EXPECT_EQ(editor.UpDownDlyA.Value(), ch == 4 ? 340 : 20 + side);
        EXPECT_EQ(editor.UpDownDlyF.Value(), ch == 4 ? 48 : 30 + side);
        if (ch == 4) {
          EXPECT_EQ(pb().OutputDelayHi[0] * 256 + pb().OutputDelayLo[0], 340);
          EXPECT_EQ(pb().OutputDelayFine[0], 48);
        }
        EXPECT_EQ(editor.ComboSelIirFir.ListIndex(), ch == 5 ? 1 : 0);
        EXPECT_EQ(editor.CheckLimByp.Value(), ch == 5 ? 1 : 0);
        EXPECT_EQ(editor.SliderLim[0].Value(), 150 - (60 + side));
        EXPECT_EQ(editor.SliderLim[1].Value(), 49 - (30 + side));
        EXPECT_EQ(editor.SliderLim[2].Value(), 40 - (20 + side));
        EXPECT_EQ(editor.TextHpLpF[0].Text(), std::to_string(80 + side));
        EXPECT_EQ(editor.TextHpLpF[1].Text(), std::to_string(16000 + side));
        EXPECT_EQ(editor.ComboHpLpS[0].ListIndex(), 1 + side);
        EXPECT_EQ(editor.ComboHpLpS[1].ListIndex(), 5 + side);
        EXPECT_EQ(editor.CheckEqByp[1].Value(), ch == 6 ? 1 : 0);
        for (int b = 0; b < 4; ++b) {
          EXPECT_EQ(editor.TxtEqFreq[13 + b].Text(), std::to_string(1000 * (b + 1) + side)) << b;
          EXPECT_EQ(editor.Slider2[13 + b].Value(), 20 - b) << b;
        }
        // An output whose EQ is bypassed: band frame off, markers off, marker button on.
        EXPECT_EQ(editor.FrameEq[1].Enabled(), ch != 6);
        EXPECT_TRUE(editor.LblShowCursor.Enabled());
        if (ch == 6) {
          EXPECT_EQ(ds().ShowBandMarkers[6], 0);
        }
        if (ch == 7) {
          EXPECT_EQ(editor.LabelExtTaps.Caption(), "Taps = 512");
        }
        EXPECT_TRUE(editor.FrameIIR.Enabled());
        EXPECT_TRUE(editor.FrameOut.Visible());
      }
    }
    EXPECT_EQ(Frames(), 0u);
    editor.Unload();
  }
}

TEST_F(EditorRefreshTest, ExtendedProgramWithoutExtendedEditingDisablesThePanels) {
  List(0);
  Open();
  // A recall of position 21..50 (the set-up's lock display afterwards enables the link frames again).
  t.app.devices.ExtendedProgramLoaded[kDev] = kTrue;
  t.app.devices.DeviceSettings[kDev].ShowBandMarkers[4] = 1;
  t.app.link.SendSuspended = kTrue;
  ModEditorRefresh(t.app).LoadProgramBlockIntoEditor();
  t.app.link.SendSuspended = kFalse;
  for (ui::Control* c : {static_cast<ui::Control*>(&editor.FrameOutLink), static_cast<ui::Control*>(&editor.FrameInLink),
                         static_cast<ui::Control*>(&editor.LabelOutLink), static_cast<ui::Control*>(&editor.LabelInLink)})
    EXPECT_FALSE(c->Enabled()) << c->FullName();
  editor.ImgNameTab[0].UserClick();
  EXPECT_FALSE(editor.FrameNG.Enabled());
  EXPECT_FALSE(editor.FrameCmpByp.Enabled());
  EXPECT_FALSE(editor.FramePhase[8].Enabled());
  EXPECT_TRUE(editor.LblShowCursor.Enabled());  // the input page keeps its marker button
  editor.ImgNameTab[4].UserClick();
  EXPECT_FALSE(editor.FrameLim.Enabled());
  EXPECT_FALSE(editor.FrameIIR.Enabled());
  EXPECT_FALSE(editor.FrameSelIIRFIR.Enabled());
  EXPECT_FALSE(editor.FrameEq[1].Enabled());
  EXPECT_FALSE(editor.FrameEqBtn[1].Enabled());
  EXPECT_FALSE(editor.LblShowCursor.Enabled());
  EXPECT_EQ(ds().ShowBandMarkers[4], 0);

  // With extended programs offered everything is editable again.
  t.app.shell.ExtendedPrograms = kTrue;
  editor.InitGUI();
  EXPECT_TRUE(editor.FrameInLink.Enabled());
  editor.ImgNameTab[5].UserClick();
  EXPECT_TRUE(editor.FrameLim.Enabled());
  EXPECT_TRUE(editor.FrameEq[1].Enabled());
}

// The same refresh run live stores and shows what the suspended one does; only the suspended one sends
// nothing. The live run reaches the device: its memory holds what the editor shows.
TEST_F(EditorRefreshTest, SuspendedRefreshStoresAndShowsWhatALiveOneDoes) {
  List(3);
  Open();
  const ProgramBlock block = pb();
  const DeviceHeader header = hdr();
  auto run = [&](bool suspended) {
    pb() = block;
    hdr() = header;
    emulated.device().ClearLog();
    t.app.link.SendSuspended = suspended ? kTrue : kFalse;
    ModEditorRefresh refresh(t.app);
    refresh.LoadProgramBlockIntoEditor();
    for (int ch = 0; ch < 8; ++ch) {
      t.app.editor.CurrentChannel = static_cast<std::int16_t>(ch);
      refresh.RefreshChannelPage();
    }
    t.app.link.SendSuspended = kFalse;
    return Snapshot(editor) + Records(t.app);
  };
  const std::string suspended = run(true);
  EXPECT_EQ(Frames(), 0u);
  const std::string live = run(false);
  EXPECT_GT(Frames(), 100u);
  EXPECT_EQ(live, suspended);
  EXPECT_EQ(emulated.device().Memory(0, 96 + 396), 200);  // output 1's gain byte
  EXPECT_EQ(emulated.device().Memory(0, 96 + 28), 150);   // master gain
}

// Program blocks and headers of any byte values: every page loads without a fault; what is stored back
// lies within the ranges the editor offers.
TEST_F(EditorRefreshTest, RandomBlocksAndHeadersLoadIntoEveryPage) {
  List(0);
  Open();
  std::mt19937 random(20261215);
  std::uniform_int_distribution<int> byte(0, 255);
  ModEditorRefresh refresh(t.app);
  for (int round = 0; round < 2000; ++round) {
    std::array<std::uint8_t, kImageSize> image{};
    for (auto& b : image) b = static_cast<std::uint8_t>(byte(random));
    HeaderFromBytes(hdr(), image.data(), FieldOrder::Device);
    ProgramBlockFromBytes(pb(), image.data() + kHeaderSize, FieldOrder::Device);
    ds().ModelCode = static_cast<std::int16_t>(byte(random) % 6);
    ds().IdentifyByte6 = static_cast<std::int16_t>(byte(random) % 2);
    t.app.devices.CurvesComputed[kDev] = round % 50 == 0 ? kFalse : kTrue;
    t.app.link.SendSuspended = kTrue;
    refresh.LoadProgramBlockIntoEditor();
    for (int ch = 0; ch < 8; ++ch) {
      t.app.editor.CurrentChannel = static_cast<std::int16_t>(ch);
      refresh.RefreshChannelPage();
    }
    t.app.link.SendSuspended = kFalse;
    ASSERT_EQ(t.app.editor.RefreshInProgress, kFalse);
    for (int c = 0; c < 4; ++c) {
      ASSERT_LE(pb().InputGain[c], 240);
      ASSERT_LE(pb().InputBandQ(c, 0), 100);
      ASSERT_LE(pb().InputBandType(c, 12), 16);
      ASSERT_LE(pb().OutputDelayHi[c] * 256 + pb().OutputDelayLo[c], 340);
      ASSERT_LE(pb().Routing(c, 0) & 0x7F, 30);
    }
  }
  EXPECT_EQ(Frames(), 0u);
}

}  // namespace

namespace {
// The types whose Q box is enabled: bell, the Q shelves, the Q passes, band pass, notch, the second all
// pass.
bool TypeTakesQ(int type) {
  for (int t : {0, 3, 6, 9, 12, 13, 14, 16})
    if (type == t) return true;
  return false;
}
}  // namespace

TEST_F(EditorRefreshTest, EachBandsQBoxFollowsItsTypeAfterSetUpAndTabClicks) {
  for (int model = 0; model < 5; ++model) {
    for (std::uint8_t locked : {0, 1}) {
      SCOPED_TRACE("model " + std::to_string(model) + (locked ? " locked" : ""));
      List(model);
      hdr().Locked = locked;
      t.app.editor.EditorPage = 0;
      t.app.editor.CurrentChannel = 0;
      Open();
      for (int ch : {1, 0, 2, 5, 4, 3, 7, 6, 0}) {
        SCOPED_TRACE("channel " + std::to_string(ch));
        if (!editor.ImgNameTab[ch].Visible()) continue;  // a channel the model lacks
        editor.ImgNameTab[ch].UserClick();
        ASSERT_EQ(t.app.editor.CurrentChannel, ch);
        const int first = ch < 4 ? 0 : 13;
        for (int b = 0; b < (ch < 4 ? 13 : 4); ++b) {
          const int k = ChannelFirstBand[static_cast<std::size_t>(ch)] + b;
          const bool on = ds().BandBypass[static_cast<std::size_t>(k)] == 0;
          EXPECT_EQ(editor.TxtEqQ[first + b].Enabled(), on && TypeTakesQ(ds().BandType[static_cast<std::size_t>(k)]))
              << "band " << b << " type " << ds().BandType[static_cast<std::size_t>(k)];
        }
      }
      editor.Unload();
    }
  }
}

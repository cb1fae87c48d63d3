// Input sources, source priorities, the automatic switch and the noise generator against an emulated
// device over loopback TCP: the lists offered for each model and Network capability, the priority byte at
// its PC offset and its device address, the frames, and the copies to linked inputs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/app.h"
#include "controls/editor_controls.h"
#include "engine/engine_noise_generator.h"
#include "engine/engine_sources.h"
#include "engine/linking.h"
#include "link_app.h"

namespace {

using testsupport::EmulatedTcpDevice;
using testsupport::LinkTestApp;

constexpr int kDev = 6;

class SourceSenders : public ::testing::Test {
 protected:
  SourceSenders() {
    EXPECT_TRUE(t.AddTcpDevice(kDev, emulated));
    t.app.link.DeviceIds[kDev] = 3;
    t.app.shell.CurrentDevice = kDev;
    t.app.views.Editor = &ed;
    emulated.device().ClearLog();
  }
  ~SourceSenders() override { t.app.views.Editor = nullptr; }

  emu::Device& device() { return emulated.device(); }
  DeviceHeader& hdr() { return t.app.devices.DeviceHeaders[kDev]; }
  ProgramBlock& pb() { return t.app.devices.ProgramBlocks[kDev]; }
  DeviceSettingsRecord& settings() { return t.app.devices.DeviceSettings[kDev]; }
  int Mem(int address) { return device().Memory(0, address); }
  std::vector<std::uint8_t> Last() {
    const auto log = device().FrameLog();
    return log.empty() ? std::vector<std::uint8_t>{} : log.back().bytes;
  }
  static std::vector<std::string> Items(const ui::ComboBox& list) {
    std::vector<std::string> items;
    for (int i = 0; i < list.ListCount(); ++i) items.push_back(list.List(i));
    return items;
  }
  // Sets the input's own source through its list (as a user choice would, without the handler).
  void ChooseSource(int input, int source) {
    ModSources(t.app).FillInputSourceLists();
    ed.ComboInSource[input].SetListIndex(source);
    ModSources(t.app).SendInputSource(input);
  }

  EmulatedTcpDevice emulated{emu::Identity{3, 0}, "127.0.0.1"};
  LinkTestApp t;
  EditorControls ed{t.app.svc};
};

TEST_F(SourceSenders, PriorityListsAndBytesByCapability) {
  struct Case {
    int byte6, input, own;
    std::vector<std::string> items;
    int second, third;  // positions chosen, the second list last
    int record, value, address;
  };
  const Case cases[] = {
      // Input B Digital with Network: second "Network", third "Analog".
      {0, 1, 1, {"Analog", "Network", "None"}, 1, 0, 69, 2, 68},
      {0, 3, 2, {"Analog", "Digital", "None"}, 1, 0, 75, 1, 75},
      {0, 0, 0, {"Digital", "Network", "None"}, 2, 1, 64, 3 + 4 * 2, 64},
      // Without Network: the other source and "None".
      {5, 2, 1, {"Analog", "None"}, 0, 1, 70, 0 + 4 * 3, 71},
      {1, 3, 0, {"Digital", "None"}, 1, 0, 67, 3 + 4 * 1, 73},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("byte 6 " + std::to_string(c.byte6) + " input " + std::to_string(c.input));
    settings().IdentifyByte6 = static_cast<std::int16_t>(c.byte6);
    hdr().SourcePriority.raw.fill(15);
    ChooseSource(c.input, c.own);
    EXPECT_EQ(Last()[3], 0x02);
    EXPECT_EQ(Mem(96 + c.input), c.own);  // CmdSetInputSource reached program byte `input`
    EXPECT_EQ(Items(ed.ComboSourcePriority2[c.input]), c.items);
    EXPECT_EQ(Items(ed.ComboSourcePriority3[c.input]), c.items);
    device().ClearLog();
    ed.ComboSourcePriority3[c.input].SetListIndex(c.third);
    ed.ComboSourcePriority2[c.input].SetListIndex(c.second);
    ModSources(t.app).SendSourcePriority2(c.input);
    const auto raw = hdr().SourcePriority.raw;
    EXPECT_EQ(raw[static_cast<std::size_t>(c.record - 64)], c.value);
    EXPECT_EQ(Mem(c.address), c.value);
    // One write of all twelve bytes at 64, in device order.
    ASSERT_EQ(device().CountOf(0x20), 1);
    const auto f = Last();
    ASSERT_EQ(f.size(), 22u);
    EXPECT_EQ(std::vector<int>(f.begin() + 4, f.begin() + 9), (std::vector<int>{0, 0, 0, 64, 12}));
    EXPECT_EQ(f[9 + c.address - 64], c.value);
    for (int a = 64; a < 76; ++a) EXPECT_EQ(Mem(a), a == c.address ? c.value : 15) << "address " << a;
  }
}

TEST_F(SourceSenders, ChoicesStayApart) {
  ChooseSource(0, 0);  // lists "Digital", "Network", "None"
  // Second "Digital" while the third is "Digital": the third gives way; 3 x 4 + 1 = 13.
  ed.ComboSourcePriority3[0].SetListIndex(0);
  ed.ComboSourcePriority2[0].SetListIndex(0);
  ModSources(t.app).SendSourcePriority2(0);
  EXPECT_EQ(ed.ComboSourcePriority3[0].ListIndex(), 2);
  EXPECT_EQ(Mem(64), 13);
  // Third "Digital" now: the second gives way.
  ed.ComboSourcePriority3[0].SetListIndex(0);
  ModSources(t.app).SendSourcePriority3(0);
  EXPECT_EQ(ed.ComboSourcePriority2[0].ListIndex(), 2);
  EXPECT_EQ(Mem(64), 3 + 4 * 1);
  // "None" on both is allowed and moves nothing.
  ed.ComboSourcePriority3[0].SetListIndex(2);
  ModSources(t.app).SendSourcePriority3(0);
  EXPECT_EQ(ed.ComboSourcePriority2[0].ListIndex(), 2);
  EXPECT_EQ(Mem(64), 15);
  EXPECT_EQ(t.app.editor.RefreshInProgress, kFalse);
}

TEST_F(SourceSenders, OwnSourceBringsBackItsStoredPairAndSendsOnlyTheSource) {
  hdr().SourcePriority(2, 0) = 1 + 4 * 2;  // Analog: Digital, then Network
  hdr().SourcePriority(2, 1) = 3 + 4 * 0;  // Digital: None, then Analog
  ChooseSource(2, 0);
  EXPECT_EQ(ed.ComboSourcePriority2[2].Text(), "Digital");
  EXPECT_EQ(ed.ComboSourcePriority3[2].Text(), "Network");
  device().ClearLog();
  ed.ComboInSource[2].SetListIndex(1);
  ModSources(t.app).SendInputSource(2);
  EXPECT_EQ(ed.ComboSourcePriority2[2].Text(), "None");
  EXPECT_EQ(ed.ComboSourcePriority3[2].Text(), "Analog");
  const auto log = device().FrameLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].bytes, (std::vector<std::uint8_t>{0xF0, 0x55, 3, 0x02, 2, 1, 0, 0, 0, 0, 0, 0, 0xF7}));
  EXPECT_EQ(pb().InputSource[2], 1);
}

TEST_F(SourceSenders, StoredCodesTheListsDoNotOfferShowAsNone) {
  // Own source Digital with a stored second of Digital (itself) and a third of Network on a device
  // without it: both show "None", and the byte stays until the user chooses.
  settings().IdentifyByte6 = 1;
  hdr().SourcePriority(1, 1) = 1 + 4 * 2;
  ChooseSource(1, 1);
  EXPECT_EQ(ed.ComboSourcePriority2[1].Text(), "None");
  EXPECT_EQ(ed.ComboSourcePriority3[1].Text(), "None");
  EXPECT_EQ(hdr().SourcePriority(1, 1), 1 + 4 * 2);
  // A stored source of Network on that device has no lists: they keep what they hold, no byte is stored,
  // and a priority click still writes the twelve bytes.
  pb().InputSource[1] = 2;
  ModSources(t.app).FillSourcePriorityLists(1);
  EXPECT_EQ(Items(ed.ComboSourcePriority2[1]), (std::vector<std::string>{"Analog", "None"}));
  device().ClearLog();
  ModSources(t.app).SendSourcePriority2(1);
  EXPECT_EQ(device().CountOf(0x20), 1);
  EXPECT_EQ(hdr().SourcePriority(1, 2), 0);
}

TEST_F(SourceSenders, StoredSourceOutsideTheListIsClampedAndReported) {
  settings().IdentifyByte6 = 1;
  pb().InputSource = {0, 1, 2, 9};
  ModSources(t.app).FillInputSourceLists();
  EXPECT_EQ(Items(ed.ComboInSource[0]), (std::vector<std::string>{"Analog", "Digital"}));
  EXPECT_EQ(ed.ComboInSource[1].ListIndex(), 1);
  EXPECT_EQ(ed.ComboInSource[2].ListIndex(), 1);
  EXPECT_EQ(ed.ComboInSource[3].ListIndex(), 1);
  ASSERT_EQ(t.services.messages.Count(), 1);
  EXPECT_EQ(t.services.messages.Transcript()[0].text,
            "  The stored input source of In C, In D is not available on this device; the nearest source is "
            "shown.");
  EXPECT_EQ(pb().InputSource[3], 9);  // kept until the user chooses
  EXPECT_TRUE(device().FrameLog().empty());
  // With Network all three entries are offered and a valid byte reports nothing.
  settings().IdentifyByte6 = 0;
  pb().InputSource = {2, 0, 1, 2};
  ModSources(t.app).FillInputSourceLists();
  EXPECT_EQ(Items(ed.ComboInSource[3]), (std::vector<std::string>{"Analog", "Digital", "Network"}));
  EXPECT_EQ(ed.ComboInSource[0].ListIndex(), 2);
  EXPECT_EQ(t.services.messages.Count(), 1);
}

TEST_F(SourceSenders, AutoSwitchWritesOneByte) {
  for (int v : {1, 0}) {
    device().ClearLog();
    ed.CheckSrcPriority.SetValue(v);
    ModSources(t.app).SendSourcePriorityEnable();
    EXPECT_EQ(hdr().SourceAutoSwitch, v);
    EXPECT_EQ(Mem(63), v);
    EXPECT_EQ(ed.CheckSrcPriority.ForeColor(), v ? 33023 : 12632256);
    EXPECT_EQ(Last(), (std::vector<std::uint8_t>{0xF0, 0x55, 3, 0x20, 0, 0, 0, 63, 1,
                                                 static_cast<std::uint8_t>(v), 0xF7}));
  }
}

TEST_F(SourceSenders, LinkedInputsGetTheSourceThenThePriorities) {
  ModSources(t.app).FillInputSourceLists();
  for (int i = 0; i < 4; ++i) ChooseSource(i, 0);
  // Inputs C and D stereo-linked: C to Digital sends (2, 1) then (3, 1) and D's priorities again.
  t.app.links.StereoFlags[kDev][1] = 1;
  ed.ComboInSource[2].SetListIndex(1);
  ed.ComboSourcePriority2[2].SetListIndex(0);  // rebuilt by the sender below
  device().ClearLog();
  ModSources(t.app).SendInputSource(2);
  ed.ComboSourcePriority2[2].SetListIndex(0);  // "Analog"
  ModLinking links(t.app);
  links.CopyInputSourceToLinkedChannels(2);
  links.CopySourcePriorityToLinkedChannels(2);
  std::vector<std::vector<int>> sent;
  for (const auto& f : device().FrameLog()) sent.push_back({f.bytes[3], f.bytes[4], f.bytes[5]});
  const std::vector<std::vector<int>> expected = {{0x02, 2, 1}, {0x02, 3, 1}, {0x20, 0, 0}, {0x20, 0, 0}};
  EXPECT_EQ(sent, expected);
  EXPECT_EQ(pb().InputSource[3], 1);
  EXPECT_EQ(ed.ComboInSource[3].ListIndex(), 1);
  EXPECT_EQ(ed.ComboSourcePriority2[3].Text(), "Analog");
  EXPECT_EQ(Mem(64 + 3 * 3 + 1), 0 + 4 * 3);  // D's pair for Digital: Analog, None
  // Not linked: no other input is touched.
  t.app.links.StereoFlags[kDev][1] = 0;
  device().ClearLog();
  links.CopyInputSourceToLinkedChannels(2);
  links.CopySourcePriorityToLinkedChannels(2);
  EXPECT_TRUE(device().FrameLog().empty());
}

TEST_F(SourceSenders, NoiseGeneratorCarriesAllThreeBytes) {
  struct Case {
    bool enable;
    int type, s;
    std::string text;
    int code, top;
  };
  const Case cases[] = {
      {true, 1, 0, "0", 40, 360},
      {true, 0, 40, "-40", 0, 1580},
      {false, 1, 12, "-12", 28, 726},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ed.CheckNoiseGenEnable.SetValue(c.enable ? 1 : 0);
    ModNoiseGenerator(t.app).SendNoiseGenEnable();
    ed.OptionNoiseGenType[c.type].SetValue(true);
    ed.SliderNoiseLev.SetValue(c.s);
    device().ClearLog();
    ModNoiseGenerator(t.app).SendNoiseGenTypeLevel();
    EXPECT_EQ(Last(), (std::vector<std::uint8_t>{0xF0, 0x55, 3, 0x15, static_cast<std::uint8_t>(c.enable),
                                                 static_cast<std::uint8_t>(c.type), static_cast<std::uint8_t>(c.code),
                                                 0, 0, 0, 0, 0, 0xF7}));
    EXPECT_EQ(Mem(50), c.enable ? 1 : 0);
    EXPECT_EQ(Mem(51), c.type);
    EXPECT_EQ(Mem(52), c.code);
    EXPECT_EQ(ed.TextNoiseLev.Text(), c.text);
    EXPECT_EQ(ed.SlNoiseLev.Top(), c.top);
    EXPECT_EQ(ed.OptionNoiseGenType[c.type].ForeColor(), 33023);
    EXPECT_EQ(ed.OptionNoiseGenType[1 - c.type].ForeColor(), 12632256);
  }
}

TEST_F(SourceSenders, NoiseGeneratorDisablesTheSourcePanelAndShowsTheModelsLists) {
  struct Case {
    int model, byte6;
    std::vector<bool> source, third;  // inputs A..D
  };
  const Case cases[] = {
      {0, 0, {true, true, true, true}, {true, true, true, true}},
      {3, 2, {true, true, true, true}, {false, false, false, false}},
      {4, 0, {true, true, true, true}, {true, true, true, true}},
      {1, 0, {true, true, false, false}, {true, true, false, false}},
      {2, 1, {true, true, false, false}, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("model " + std::to_string(c.model));
    settings().ModelCode = static_cast<std::int16_t>(c.model);
    settings().IdentifyByte6 = static_cast<std::int16_t>(c.byte6);
    for (int i = 0; i < 4; ++i) ed.ComboInSource[i].SetVisible(true);
    ed.CheckNoiseGenEnable.SetValue(1);
    ModNoiseGenerator(t.app).SendNoiseGenEnable();
    EXPECT_FALSE(ed.FrameSourcePriority.Enabled());
    EXPECT_TRUE(ed.ComboInSource[3].Visible());  // switching on hides nothing
    ed.CheckNoiseGenEnable.SetValue(0);
    ModNoiseGenerator(t.app).SendNoiseGenEnable();
    EXPECT_TRUE(ed.FrameSourcePriority.Enabled());
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(ed.ComboInSource[i].Visible(), c.source[static_cast<std::size_t>(i)]) << i;
      EXPECT_EQ(ed.ComboSourcePriority2[i].Visible(), c.source[static_cast<std::size_t>(i)]) << i;
      EXPECT_EQ(ed.ComboSourcePriority3[i].Visible(), c.third[static_cast<std::size_t>(i)]) << i;
    }
  }
}

// Noise bytes off their lists, as a device's junk could leave them, show as the generator off, white, at
// -40 dBu, and the header takes what is shown: never the generator on.
TEST_F(SourceSenders, NoiseBytesFromTheDeviceOffTheirListsShowTheGeneratorOff) {
  hdr().NoiseGenOn = 3;
  hdr().NoiseGenType = 7;
  hdr().NoiseGenLevel = 90;
  t.app.link.SendSuspended = kTrue;
  ModNoiseGenerator(t.app).ShowNoiseGenerator();
  t.app.link.SendSuspended = kFalse;
  EXPECT_EQ(ed.CheckNoiseGenEnable.Value(), 0);
  EXPECT_TRUE(ed.OptionNoiseGenType[0].Value());
  EXPECT_EQ(ed.TextNoiseLev.Text(), "-40");
  EXPECT_EQ(ed.SlNoiseLev.Top(), 360 + 1220);
  EXPECT_EQ(hdr().NoiseGenOn, 0);
  EXPECT_EQ(hdr().NoiseGenType, 0);
  EXPECT_EQ(hdr().NoiseGenLevel, 0);
  EXPECT_TRUE(device().FrameLog().empty());
  EXPECT_EQ(t.app.editor.RefreshInProgress, kFalse);
}

}  // namespace

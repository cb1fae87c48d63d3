// A locked device in the editor against an emulated device over loopback TCP: every sender, link routine
// and toggling handler, reached directly rather than through the disabled frames, stores nothing in the
// PC's records and sends no frame; the same call on the unlocked device does send or store, so each row
// of the table is an edit that the lock really stops. The answer to a question that stood while the lock
// landed changes nothing either.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/channel_links.h"
#include "common/edit_lock.h"
#include "editor/frm_copy_out.h"
#include "editor/frm_device_editor.h"
#include "devices/frm_sys_type.h"
#include "editor/frm_edit_label.h"
#include "editor/frm_read.h"
#include "editor/frm_store.h"
#include "engine/channel_names.h"
#include "engine/crossover.h"
#include "engine/engine_channel_mode.h"
#include "engine/engine_delay.h"
#include "engine/engine_dynamics.h"
#include "engine/engine_eq.h"
#include "engine/engine_level.h"
#include "engine/engine_noise_generator.h"
#include "engine/engine_routing.h"
#include "engine/engine_sources.h"
#include "engine/engine_standby.h"
#include "engine/linking.h"
#include "fir/mod_fir.h"
#include "link_app.h"
#include "programs/preset_files.h"
#include "ui/modal_watch.h"
#include "shell/mdi_frm_main.h"

namespace {

using testsupport::EmulatedTcpDevice;
using testsupport::LinkTestApp;

constexpr int kDev = 4;

// What the PC holds of the device: the records an edit may change.
struct Stored {
  std::array<std::uint8_t, kHeaderSize> header{};
  std::array<std::uint8_t, kProgramBlockSize> block{};
  DeviceSettingsRecord settings;
  std::array<std::string, 8> names;
  std::array<std::int16_t, 8> linkFlags{};
  std::array<std::int16_t, kStereoPairCount> stereoFlags{};
  FirSettingsTable::value_type firEdit{};
  FirSettingsTable::value_type firApplied{};
};

// The first part in which two states differ, "" when they agree.
std::string Difference(const Stored& a, const Stored& b) {
  for (int i = 0; i < kHeaderSize; ++i)
    if (a.header[i] != b.header[i]) return "header byte " + std::to_string(i);
  for (int i = 0; i < kProgramBlockSize; ++i)
    if (a.block[i] != b.block[i]) return "program block byte " + std::to_string(i);
  const DeviceSettingsRecord& s = a.settings;
  const DeviceSettingsRecord& t = b.settings;
  if (s.BandGain != t.BandGain || s.BandFreq != t.BandFreq || s.BandQ != t.BandQ || s.BandBypass != t.BandBypass ||
      s.BandType != t.BandType)
    return "decoded bands";
  if (s.ChannelEqBypass != t.ChannelEqBypass) return "decoded EQ bypass";
  if (s.CrossoverMode != t.CrossoverMode || s.CrossoverFreq != t.CrossoverFreq || s.CrossoverSlope != t.CrossoverSlope)
    return "decoded crossovers";
  if (a.names != b.names) return "channel names";
  if (a.linkFlags != b.linkFlags || a.stereoFlags != b.stereoFlags) return "link flags";
  if (a.firEdit != b.firEdit || a.firApplied != b.firApplied) return "FIR settings";
  return "";
}

class LockedDevice : public ::testing::Test {
 protected:
  LockedDevice() {
    EXPECT_TRUE(t.AddTcpDevice(kDev, emulated));
    t.app.link.DeviceIds[kDev] = 1;
    t.app.shell.EditorDevice = kDev;
    for (FirSettings& s : t.app.fir.FirSettingsEdit[kDev]) s.FirType = kFirTypeBypass;
    // Inputs A and B stereo-linked, outputs 1 and 3 in the outputs' link set: every link routine has a
    // target on either page.
    auto& flags = t.app.links.LinkFlags[kDev];
    flags.fill(0);
    flags[4] = flags[6] = 1;
    DeviceHeader& h = hdr();
    h.InputLinks = EncodeLinkByte(flags, 0, 1, 0);
    h.OutputLinks = EncodeLinkByte(flags, 4, 0, 0);
    // Input A muted and its partner not: the mute's link routine has a bit to copy.
    t.app.devices.ProgramBlocks[kDev].InputMutes = 0x01;
    // The device holds the master mute, standby and noise generator the PC holds, as after a read: an
    // operation such as the preset load ends with the device's own.
    const DeviceHeader& own = t.app.devices.DeviceHeaders[kDev];
    emulated.device().SetMemory(0, 48, {own.MasterMute, own.Standby, own.NoiseGenOn, own.NoiseGenType, own.NoiseGenLevel});
    editor.Show();
    t.app.list.DeviceList[kDev].EditorOpen = kTrue;  // as the editor's opening marks it
  }
  DeviceHeader& hdr() { return t.app.devices.DeviceHeaders[kDev]; }
  Stored Snapshot() const {
    Stored s;
    const DeviceState& d = t.app.devices;
    HeaderToBytes(d.DeviceHeaders[kDev], s.header.data(), FieldOrder::Record);
    ProgramBlockToBytes(d.ProgramBlocks[kDev], s.block.data(), FieldOrder::Record);
    s.settings = d.DeviceSettings[kDev];
    s.names = d.ChannelNames[kDev];
    s.linkFlags = t.app.links.LinkFlags[kDev];
    s.stereoFlags = t.app.links.StereoFlags[kDev];
    s.firEdit = t.app.fir.FirSettingsEdit[kDev];
    s.firApplied = t.app.fir.FirSettingsApplied[kDev];
    return s;
  }
  std::size_t Dialogs() const { return t.services.forms.Modals().size() + t.services.files.Requests().size(); }
  // Rows run in an order in which the tabs can still be clicked (the standby rows hide them).
  void ShowChannel(int ch) {
    if (t.app.editor.CurrentChannel != ch) editor.ImgNameTab[ch].UserClick();
    EXPECT_EQ(t.app.editor.CurrentChannel, ch);
  }

  EmulatedTcpDevice emulated{emu::Identity{1, 0}, "127.0.0.1"};
  LinkTestApp t;
  MDIFrmMain main{t.app};
  FrmDeviceEditor editor{t.app};
};

// What the call does to the unlocked device.
enum class Effect { Sends, Stores, OpensDialog };

struct Row {
  const char* name;
  int channel;  // the channel page shown for the call
  Effect unlocked;
  std::function<void()> call;
};

TEST_F(LockedDevice, NoSenderLinkRoutineOrToggleStoresOrSendsAnything) {
  App& a = t.app;
  // Each call below would change a channel's field by its own value, so the rows leave the controls as
  // the set-up filled them; the unlocked run shows that each one is a real edit.
  const std::vector<Row> rows = {
      // Senders.
      {"SendGain level knob", 0, Effect::Sends, [&] { ModLevel(a).SendGain(0); }},
      {"SendGain channel page", 0, Effect::Sends, [&] { ModLevel(a).SendGain(kChannelPageKnob); }},
      {"SendGain master gain", 0, Effect::Sends, [&] { ModLevel(a).SendGain(kMasterGainKnob); }},
      {"SendGain master volume", 0, Effect::Sends, [&] { ModLevel(a).SendGain(kMasterVolumeKnob); }},
      {"SendMute", 0, Effect::Sends, [&] { ModLevel(a).SendMute(1); }},
      {"SendMasterMute", 0, Effect::Sends, [&] { ModLevel(a).SendMasterMute(); }},
      {"SendPolarity", 0, Effect::Sends, [&] { ModLevel(a).SendPolarity(kChannelPageControl); }},
      {"SendRouting", 0, Effect::Sends, [&] { ModRouting(a).SendRouting(5); }},
      {"SendDelay", 0, Effect::Sends, [&] { ModDelay(a).SendDelay(); }},
      {"SetDelayUnit", 0, Effect::Stores, [&] { ModDelay(a).SetDelayUnit(hdr().DelayUnit == 1 ? 0 : 1); }},
      {"SendNoiseGate", 0, Effect::Sends, [&] { ModDynamics(a).SendNoiseGate(); }},
      {"SendCompressor", 0, Effect::Sends, [&] { ModDynamics(a).SendCompressor(); }},
      {"SendLimiter", 4, Effect::Sends, [&] { ModDynamics(a).SendLimiter(); }},
      {"SendIirCrossover", 4, Effect::Sends, [&] { ModCrossover(a).SendIirCrossover(1); }},
      {"SendCrossoverMode", 4, Effect::Sends, [&] { ModCrossover(a).SendCrossoverMode(); }},
      {"IIR/FIR choice", 4, Effect::Sends, [&] { editor.ComboSelIirFir_Click(); }},
      {"SendEqBand input", 0, Effect::Sends, [&] { ModEq(a).SendEqBand(3); }},
      {"SendEqBand output", 4, Effect::Sends, [&] { ModEq(a).SendEqBand(14); }},
      {"SendEqBypass", 0, Effect::Sends, [&] { ModEq(a).SendEqBypass(0); }},
      {"FlatEq", 0, Effect::Sends, [&] { ModEq(a).FlatEq(); }},
      {"ToggleEqBandBypass", 0, Effect::Stores, [&] { ModEq(a).ToggleEqBandBypass(2); }},
      {"SendInputSource", 0, Effect::Sends, [&] { ModSources(a).SendInputSource(2); }},
      {"SendSourcePriority2", 0, Effect::Sends, [&] { ModSources(a).SendSourcePriority2(2); }},
      {"SendSourcePriority3", 0, Effect::Sends, [&] { ModSources(a).SendSourcePriority3(2); }},
      {"SendSourcePriorityEnable", 0, Effect::Sends, [&] { ModSources(a).SendSourcePriorityEnable(); }},
      {"SendNoiseGenEnable", 0, Effect::Sends, [&] { ModNoiseGenerator(a).SendNoiseGenEnable(); }},
      {"SendNoiseGenTypeLevel", 0, Effect::Sends, [&] { ModNoiseGenerator(a).SendNoiseGenTypeLevel(); }},
      {"SendSpeakerDrive", 0, Effect::Sends, [&] { ModChannelMode(a).SendSpeakerDrive(1); }},
      {"SendStandby", 0, Effect::Sends, [&] { ModStandby(a).SendStandby(); }},
      {"SendAdcEnable", 0, Effect::Sends, [&] { ModStandby(a).SendAdcEnable(); }},
      {"SendChannelNames", 0, Effect::Sends, [&] { EditorChannelNames(a).SendChannelNames(); }},
      {"SetChannelNames", 0, Effect::Sends,
       [&] { EditorChannelNames(a).SetChannelNames({"Kick", "Snare", "Hat", "Tom", "L", "R", "Sub", "Mon"}); }},
      {"SendInputLink", 0, Effect::Sends, [&] { ModLinking(a).SendInputLink(2); }},
      {"SendOutputLink", 0, Effect::Sends, [&] { ModLinking(a).SendOutputLink(5); }},
      {"SendStereoLink", 0, Effect::Sends, [&] { ModLinking(a).SendStereoLink(1); }},
      {"SendLinkSettings", 0, Effect::Sends, [&] { ModLinking(a).SendLinkSettings(); }},
      {"UploadFir", 4, Effect::Sends, [&] { ModFir(a).UploadFir(4); }},
      {"UpdateFIRExt", 4, Effect::Sends, [&] { ModFir(a).UpdateFIRExt(4); }},
      // Link routines: input A's partner B, output 1's fellow member output 3.
      {"CopyPolarity", 0, Effect::Sends, [&] { ModLinking(a).CopyPolarityToLinkedChannels(0); }},
      {"CopyPolarity channel page", 0, Effect::Sends,
       [&] { ModLinking(a).CopyPolarityToLinkedChannels(kChannelPageControl); }},
      {"CopyMute", 0, Effect::Sends, [&] { ModLinking(a).CopyMuteToLinkedChannels(0); }},
      {"CopyGain", 0, Effect::Sends, [&] { ModLinking(a).CopyGainToLinkedChannels(kChannelPageKnob); }},
      {"CopyInputSource", 0, Effect::Sends, [&] { ModLinking(a).CopyInputSourceToLinkedChannels(0); }},
      {"CopySourcePriority", 0, Effect::Sends, [&] { ModLinking(a).CopySourcePriorityToLinkedChannels(0); }},
      {"CopyNoiseGate", 0, Effect::Sends, [&] { ModLinking(a).CopyNoiseGateToLinkedChannels(); }},
      {"CopyCompressor", 0, Effect::Sends, [&] { ModLinking(a).CopyCompressorToLinkedChannels(); }},
      {"CopyDelay", 0, Effect::Sends, [&] { ModLinking(a).CopyDelayToLinkedChannels(); }},
      {"CopyEqBypass", 0, Effect::Sends, [&] { ModLinking(a).CopyEqBypassToLinkedChannels(); }},
      {"CopyFlatEq", 0, Effect::Sends, [&] { ModLinking(a).CopyFlatEqToLinkedChannels(); }},
      {"CopyEqBand", 0, Effect::Sends, [&] { ModLinking(a).CopyEqBandToLinkedChannels(3); }},
      {"CopyLimiter", 4, Effect::Sends, [&] { ModLinking(a).CopyLimiterToLinkedChannels(); }},
      {"CopyCrossover", 4, Effect::Sends, [&] { ModLinking(a).CopyCrossoverToLinkedChannels(0); }},
      {"CopyCrossoverMode", 4, Effect::Sends, [&] { ModLinking(a).CopyCrossoverModeToLinkedChannels(); }},
      // Handlers that toggle a stored byte, and the other ways an edit starts in the window.
      {"routing switch", 0, Effect::Sends, [&] { editor.ImgCheckRouting_Click(6); }},
      {"mute image", 0, Effect::Sends, [&] { editor.ImgMute_Click(2); }},
      {"channel page mute", 0, Effect::Sends, [&] { editor.ImgMuteG_Click(kChannelPageControl); }},
      {"master mute", 0, Effect::Sends, [&] { editor.ImageMuteMaster_Click(); }},
      {"standby button", 0, Effect::Sends, [&] { editor.ImageStandby_Click(); }},
      {"filter-type menu", 0, Effect::Sends,
       [&] {
         a.editor.SelectedEqBand = 4;
         const int k = ModEq::BandOfSet(0, 4);
         main.ShapeEqFilter_Click((a.devices.DeviceSettings[kDev].BandType[static_cast<std::size_t>(k)] + 1) % 17);
       }},
      {"channel-name dialog", 0, Effect::Sends,
       [&] {
         // Names typed and confirmed, once the dialog opens (it does not for a locked device).
         if (hdr().Locked != 1) {
           t.services.forms.QueueModal([](ui::Form& form) {
             auto& dialog = static_cast<FrmEditLabel&>(form);
             for (int ch = 0; ch < 8; ++ch) dialog.Text1[ch].SetText("Ch" + std::to_string(ch));
             dialog.ButtonAction(0);
           });
           t.services.messages.QueueAnswer(ui::MsgResult::Yes);
         }
         editor.Label300_DblClick(0);
       }},
      {"channel-mode button", 0, Effect::OpensDialog, [&] { editor.ImageBtnChMode_Click(0); }},
      {"preset load", 0, Effect::OpensDialog, [&] { editor.ImageBtn_Click(0); }},
      {"program store", 0, Effect::OpensDialog, [&] { editor.ImageBtn_Click(2); }},
      {"program recall", 0, Effect::OpensDialog, [&] { editor.ImageBtn_Click(3); }},
  };
  emu::Device& device = emulated.device();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ShowChannel(row.channel);
    hdr().Locked = 1;
    const Stored before = Snapshot();
    const std::size_t dialogs = Dialogs();
    device.ClearLog();
    row.call();
    EXPECT_TRUE(device.FrameLog().empty());
    EXPECT_EQ(Difference(before, Snapshot()), "");
    EXPECT_EQ(Dialogs(), dialogs);

    hdr().Locked = 0;
    const Stored unlocked = Snapshot();
    row.call();
    switch (row.unlocked) {
      case Effect::Sends: EXPECT_FALSE(device.FrameLog().empty()); break;
      case Effect::Stores: EXPECT_NE(Difference(unlocked, Snapshot()), ""); break;
      case Effect::OpensDialog: EXPECT_GT(Dialogs(), dialogs); break;
    }
    t.services.messages.ClearTranscript();
  }
}

// A question, a dialog, a menu or a file dialog stands between the editor's lock check and the sends of a
// program store, a recall, a preset load, a flat EQ, an output's FIR settings file, the channel names, a
// copy within the device, a band's filter type and a channel-mode change; timers tick inside it, so the
// list's lock can land while it is open. Its answer then changes nothing, and the user is told why exactly
// once, although the same answer without the lock does change the device or its records.
TEST_F(LockedDevice, AnAnswerAfterALockThatLandedWhileTheQuestionStoodChangesNothing) {
  App& a = t.app;
  const std::string preset = t.base.File("Preset/live.q41");
  std::filesystem::create_directories(t.base.File("Preset"));
  t.services.files.QueueResult(preset);
  PresetFiles(a).SavePresetFile();
  FirSettings chf = a.fir.FirSettingsApplied[kDev][0];
  chf.Name = "Loaded";
  chf.TapsIndex = static_cast<std::int16_t>((chf.TapsIndex + 1) % 9);
  const std::string chfPath = t.base.File("FIR/loaded.chf");
  std::filesystem::create_directories(t.base.File("FIR"));
  std::ofstream(chfPath, std::ios::binary) << FirChfBytes(chf);
  struct QuestionRow {
    const char* name;
    std::function<void(const std::function<void()>& lockLands)> run;
    bool sends = true;  // unlocked, the answer sends frames; else it changes the records only
  };
  const std::vector<QuestionRow> rows = {
      {"program store",
       [&](auto& lock) {
         t.services.forms.QueueModal([](ui::Form& form) {
           auto& dialog = static_cast<FrmStore&>(form);
           dialog.Text1.SetText("Live");
           dialog.ButtonAction(1);
         });
         t.services.messages.QueueAnswer(ui::MsgResult::Yes, lock);
         editor.ImageBtn_Click(2);
       }},
      {"program recall",
       [&](auto& lock) {
         t.services.forms.QueueModal([](ui::Form& form) { static_cast<FrmRead&>(form).ButtonAction(1); });
         t.services.messages.QueueAnswer(ui::MsgResult::Yes, lock);
         editor.ImageBtn_Click(3);
       }},
      {"preset load",
       [&](auto& lock) {
         // The lock lands as the file dialog opens.
         const ui::ModalWatch::Subscription opening = a.modals->Listen([&lock] { lock(); });
         t.services.files.QueueResult(preset);
         editor.ImageBtn_Click(0);
       }},
      {"flat EQ",
       [&](auto& lock) {
         ShowChannel(0);
         t.services.messages.QueueAnswer(ui::MsgResult::Yes, lock);
         editor.SetFlatEQ();
       }},
      {"FIR settings file",
       [&](auto& lock) {
         ShowChannel(4);
         const ui::ModalWatch::Subscription opening = a.modals->Listen([&lock] { lock(); });
         t.services.files.QueueResult(chfPath);
         editor.ImageLoadFIR_Click();
       },
       false},
      {"channel names",
       [&](auto& lock) {
         t.services.forms.QueueModal([](ui::Form& form) {
           auto& dialog = static_cast<FrmEditLabel&>(form);
           for (int ch = 0; ch < 8; ++ch) dialog.Text1[ch].SetText("Ch" + std::to_string(ch));
           dialog.ButtonAction(0);
         });
         t.services.messages.QueueAnswer(ui::MsgResult::Yes, lock);
         editor.Label300_DblClick(0);
       }},
      {"copy within the device",
       [&](auto& lock) {
         t.services.forms.QueueModal([&lock](ui::Form& form) {
           auto& dialog = static_cast<FrmCopyOut&>(form);
           dialog.Combo1[1].UserChoose(2);  // output 1 onto output 3
           lock();
           dialog.LblShowCursor[0].UserClick();
         });
         editor.ImageBtn_Click(8);
       }},
      {"filter-type menu",
       [&](auto& lock) {
         // The band's type label opens the menu; the lock lands while it stands, before the choice.
         ShowChannel(0);
         a.editor.SelectedEqBand = 4;
         const int k = ModEq::BandOfSet(0, 4);
         lock();
         main.ShapeEqFilter_Click((a.devices.DeviceSettings[kDev].BandType[static_cast<std::size_t>(k)] + 1) % 17);
       }},
      {"channel mode",  // last: the unlocked run bridges the pair
       [&](auto& lock) {
         t.services.forms.QueueModal([](ui::Form& form) {
           auto& dialog = static_cast<FrmSysType&>(form);
           dialog.Option1[1].UserClick();
           dialog.LblBtn[0].UserClick();
         });
         t.services.messages.QueueAnswer(ui::MsgResult::Yes, lock);
         editor.ImageBtnChMode_Click(0);
       }},
  };
  emu::Device& device = emulated.device();
  for (const QuestionRow& row : rows) {
    SCOPED_TRACE(row.name);
    hdr().Locked = 0;
    const Stored before = Snapshot();
    device.ClearLog();
    t.services.messages.ClearTranscript();
    row.run([&] { hdr().Locked = 1; });  // what the list's lock does to the editor's device
    EXPECT_TRUE(device.FrameLog().empty());
    EXPECT_EQ(hdr().Locked, 1);
    hdr().Locked = 0;
    EXPECT_EQ(Difference(before, Snapshot()), "");
    EXPECT_EQ(t.services.messages.PendingAnswers(), 0);
    const std::vector<std::string> told = t.services.messages.Texts();
    EXPECT_EQ(std::count(told.begin(), told.end(), std::string(kDeviceLockedText)), 1) << "the user is told";
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), kDeviceLockedText);

    t.services.messages.ClearTranscript();
    row.run([] {});
    if (row.sends) {
      EXPECT_FALSE(device.FrameLog().empty());
    } else {
      EXPECT_NE(Difference(before, Snapshot()), "");
    }
    const std::vector<std::string> unlocked = t.services.messages.Texts();
    EXPECT_EQ(std::count(unlocked.begin(), unlocked.end(), std::string(kDeviceLockedText)), 0);
    t.services.messages.ClearTranscript();
  }
}

// Filling the editor from the stored records goes on for a locked device: the set-up shows the device
// and sends nothing.
TEST_F(LockedDevice, TheSetUpStillFillsALockedDevicesEditor) {
  hdr().Locked = 1;
  t.app.devices.ProgramBlocks[kDev].InputGain[2] = 150;
  emulated.device().ClearLog();
  editor.InitGUI();
  EXPECT_TRUE(emulated.device().FrameLog().empty());
  EXPECT_EQ(editor.GainText[2].Text(), "3");
  EXPECT_FALSE(editor.FramePage[0].Enabled());
}

}  // namespace

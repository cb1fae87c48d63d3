// Storing and recalling programs against emulated devices: the frames sent, the device's program bank
// afterwards, the PC's records, the editor's caption and the "Eeprom.txt" dump; the empty slot, a device
// that is off-line or stops answering; and the run over several devices with one of them silent.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "failure_points.h"
#include "fir/mod_fir.h"
#include "link/commands.h"
#include "link/device_image.h"
#include "link/device_memory.h"
#include "pc_records.h"
#include "programs/device_load.h"
#include "programs/program_store.h"
#include "programs_fixture.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "engine/engine_refresh.h"

namespace {

using progtest::EditorFillProbe;
using progtest::ProgramsBench;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::uint8_t> Bytes(const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); }

// The frames of one command byte the device received, in order.
std::vector<emu::LoggedFrame> FramesOf(emu::Device& d, std::uint8_t cmd) {
  std::vector<emu::LoggedFrame> out;
  for (auto& f : d.FrameLog())
    if (f.command == cmd) out.push_back(f);
  return out;
}

std::string EepromPath(App& app) { return app.shell.AppPath + "/Eeprom.txt"; }

const std::string kEditorHead = " The system will be close the communication with this device";
std::string SeveralHead(const std::string& address) {
  return " The system closed the communication with the device " + address;
}
const std::string kRecallWay =
    "\n\nThe PC keeps its settings of the device from before the program recall. To go on, connect the device "
    "with \"Load current settings to Device\" to give it those settings again, or with \"Read current settings from "
    "Device\" to take what it holds.";
const std::string kStoreWay =
    "\n\nThe PC keeps its settings of the device from before the program store. To go on, connect the device with "
    "\"Load current settings to Device\" to give it those settings again, or with \"Read current settings from "
    "Device\" to take what it holds, then repeat the program store.";

// The one message of a recall that failed on the device at `address` from its command on: the sender's
// words, then that it may now run the recalled program (muted for it when `muted`), and how to go on.
std::string RecallFailedText(const std::string& head, const std::string& address, bool muted) {
  return head + "\n\nThe program recall stopped part-way: the device " + address + " is off-line and " +
         (muted ? "muted, and " : "") + "may now run the recalled program." + kRecallWay;
}

// The same for a store into position `position` that failed at its name write or at the store itself.
std::string StoreFailedText(const std::string& head, const std::string& address, int position, bool storeSent) {
  const std::string where = "position " + std::to_string(position);
  return head + "\n\nThe program store stopped part-way: the device " + address + " is off-line and " +
         (storeSent ? "may have stored the live program in " + where + ", under the new name"
                    : "may hold the new name in the live program, with " + where + " as it was") +
         "." + kStoreWay;
}

// A program stored in the emulated device's slot: a recognisable block, with its name, and taps.
void PutStoredProgram(emu::Device& d, int slot, const std::string& name16, std::uint8_t fill) {
  std::vector<std::uint8_t> block(kProgramBlockSize);
  for (int i = 0; i < kProgramBlockSize; ++i) block[i] = static_cast<std::uint8_t>((fill + i * 7) & 0x3F);
  for (int i = 0; i < 16; ++i) block[632 + i] = static_cast<std::uint8_t>(name16[i]);
  for (int o = 0; o < 4; ++o) block[536 + o] = 3;  // FirType of each output: Bypass
  d.SetMemory(1, 8192 * slot, block);
  d.SetSlotEmpty(slot, false);
}

TEST(StoreProgram, StoresIntoTheSlotAndRecordsCaptionAndDumpFollow) {
  ProgramsBench b;
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  app.list.DisplayNames[b.dev()] = "  Main hall  ";
  b.device().ClearLog();

  std::string name = "Stage";
  ASSERT_EQ(ProgramStore(app).StoreProgram(4, name), ProgramResult::Done);
  EXPECT_EQ(name, "Stage           ");

  // Frames: the name into 728..743, then the store of slot 4.
  const auto log = b.device().FrameLog();
  ASSERT_EQ(log.size(), 2u);
  std::vector<std::uint8_t> write = {0xF0, 0x55, 5, 0x20, 0, 0x00, 0x02, 0xD8, 16};
  for (char c : std::string("Stage           ")) write.push_back(static_cast<std::uint8_t>(c));
  write.push_back(0xF7);
  EXPECT_EQ(log[0].bytes, write);
  EXPECT_EQ(log[1].bytes, (std::vector<std::uint8_t>{0xF0, 0x55, 5, 0x1D, 4, 0, 0, 0, 0, 0, 0, 0, 0xF7}));

  // Bank 1: the slot holds the live program block, name included.
  EXPECT_EQ(b.device().MemoryRange(1, 8192 * 4 + 632, 16), Bytes("Stage           "));
  EXPECT_EQ(b.device().MemoryRange(1, 8192 * 4, 672), b.device().MemoryRange(0, 96, 672));
  EXPECT_FALSE(b.device().SlotEmpty(4));

  const auto& s = app.devices.DeviceSettings[b.dev()];
  EXPECT_EQ(s.ProgramNames[4], "Stage           ");
  EXPECT_EQ(s.LoadedProgramName, "Stage           ");
  EXPECT_EQ(FieldText(app.devices.ProgramBlocks[b.dev()].ProgramName), "Stage           ");
  EXPECT_EQ(app.devices.DeviceHeaders[b.dev()].CurrentProgram, 4);
  EXPECT_EQ(app.devices.ExtendedProgramLoaded[b.dev()], kFalse);
  EXPECT_EQ(b.caption, "IP:127.0.0.2 Main hall - program loaded: Stage           ");

  // The dump: the device's block 96..767, four numbers a line, each followed by a comma.
  const std::string dump = ReadFile(EepromPath(app));
  std::string expected;
  const auto mem = b.device().MemoryRange(0, 96, 672);
  for (int i = 0; i < 672; ++i) {
    expected += std::to_string(mem[i]) + ",";
    if (i % 4 == 3) expected += "\r\n";
  }
  EXPECT_EQ(dump, expected);
  // Line 158 holds device bytes 728..731, the first four name characters "Stag".
  std::vector<std::string> lines;
  for (std::size_t at = 0, next; (next = dump.find("\r\n", at)) != std::string::npos; at = next + 2)
    lines.push_back(dump.substr(at, next - at));
  ASSERT_EQ(lines.size(), 168u);
  EXPECT_EQ(lines[158], "83,116,97,103,");
  EXPECT_EQ(lines[0], "0,0,0,0,");
}

TEST(StoreProgram, NamePaddingAndExtendedPositions) {
  struct Case {
    const char* what;
    std::string typed;
    int slot;
    std::string stored;
    Bool16 extended;
  };
  const Case cases[] = {
      {"sixteen characters are kept", "ABCDEFGHIJKLMNOP", 0, "ABCDEFGHIJKLMNOP", kFalse},
      {"two blanks become sixteen", "  ", 19, std::string(16, ' '), kFalse},
      {"position 21 is an extended program", "Eight ch", 20, "Eight ch        ", kTrue},
      {"a name of 8 bit characters is taken as it is", "Caf\xE9", 49, "Caf\xE9            ", kTrue},
  };
  ProgramsBench b;
  ASSERT_TRUE(b.ok);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = c.typed;
    ASSERT_EQ(ProgramStore(b.app()).StoreProgram(c.slot, name), ProgramResult::Done);
    EXPECT_EQ(b.device().MemoryRange(1, 8192 * c.slot + 632, 16), Bytes(c.stored));
    EXPECT_EQ(b.app().devices.ExtendedProgramLoaded[b.dev()], c.extended);
    EXPECT_EQ(b.caption.substr(b.caption.size() - 16), c.stored);
  }
}

TEST(StoreProgram, OfflineDeviceSaysSoAndNothingChanges) {
  ProgramsBench b;
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  app.list.DeviceList[b.dev()].Connected = kFalse;
  const auto before = app.devices.DeviceSettings[b.dev()].ProgramNames;
  b.device().ClearLog();

  std::string name = "Offline";
  EXPECT_EQ(ProgramStore(app).StoreProgram(2, name), ProgramResult::NotConnected);
  EXPECT_TRUE(b.device().FrameLog().empty());
  EXPECT_EQ(app.devices.DeviceSettings[b.dev()].ProgramNames, before);
  EXPECT_EQ(b.caption, "untouched");
  EXPECT_FALSE(std::filesystem::exists(EepromPath(app)));
  ASSERT_EQ(b.Messages().size(), 1u);
  EXPECT_EQ(b.Messages()[0], "The device is not connected: the program was not stored.");
}

TEST(StoreProgram, DeviceThatStopsAnsweringKeepsTheOldStateAndWritesNoDump) {
  ProgramsBench b;
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  b.device().InjectFault({emu::Fault::Silent, CmdStoreProgram});
  const auto loaded = app.devices.DeviceSettings[b.dev()].LoadedProgramName;
  const auto names = app.devices.DeviceSettings[b.dev()].ProgramNames;
  const auto blockName = app.devices.ProgramBlocks[b.dev()].ProgramName;

  std::string name = "Lost";
  {
    testsupport::SilentDeviceWaits silentWaits(app);
    EXPECT_EQ(ProgramStore(app).StoreProgram(3, name), ProgramResult::Failed);
  }
  EXPECT_EQ(app.list.DeviceList[b.dev()].Connected, kFalse);
  // The name was written but the device did not store: the PC keeps the names the device holds.
  EXPECT_EQ(b.device().CountOf(CmdWriteMemory), 1);
  EXPECT_EQ(app.devices.DeviceSettings[b.dev()].ProgramNames, names);
  EXPECT_EQ(app.devices.ProgramBlocks[b.dev()].ProgramName, blockName);
  EXPECT_EQ(app.devices.DeviceSettings[b.dev()].LoadedProgramName, loaded);
  EXPECT_EQ(app.devices.DeviceHeaders[b.dev()].CurrentProgram, 0);
  EXPECT_EQ(b.caption, "untouched");
  EXPECT_FALSE(std::filesystem::exists(EepromPath(app)));
  EXPECT_EQ(b.Messages(), std::vector<std::string>{StoreFailedText(kEditorHead, "127.0.0.2", 4, true)});
}

// ---- recall on the edited device ------------------------------------------------------------------------

TEST(RecallProgram, ReadsTheRecalledBlockBack) {
  ProgramsBench b;
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  PutStoredProgram(b.device(), 7, "Evening         ", 5);
  app.devices.DeviceSettings[b.dev()].ProgramNames[7] = "Evening (PC)    ";
  app.devices.CurvesComputed[b.dev()] = kTrue;
  ui::Form dialog("FrmRead", app.svc);
  ui::ProgressBar bar(dialog, "ProgressBar1");
  ui::Label wait(dialog, "Label2");
  bar.SetVisible(false);
  wait.SetVisible(false);
  b.device().ClearLog();

  ASSERT_EQ(ProgramStore(app).RecallProgram(7, &bar, &wait), ProgramResult::Done);
  const auto recalls = FramesOf(b.device(), CmdRecallProgram);
  ASSERT_EQ(recalls.size(), 1u);
  EXPECT_EQ(recalls[0].bytes, (std::vector<std::uint8_t>{0xF0, 0x55, 5, 0x1C, 7, 0, 0, 0, 0, 0, 0, 0, 0xF7}));
  const auto reads = FramesOf(b.device(), CmdReadMemory);
  ASSERT_EQ(reads.size(), 14u);
  EXPECT_EQ(reads[13].bytes, (std::vector<std::uint8_t>{0xF0, 0x55, 5, 0x1F, 0, 0x00, 0x02, 0xD0, 48, 0, 0, 0, 0xF7}));

  std::vector<std::uint8_t> image(kProgramBlockSize);
  DeviceImagePacking(app).PackProgramBlock(b.dev());
  EXPECT_EQ(std::vector<std::uint8_t>(app.devices.ImageBuffer.begin() + 96, app.devices.ImageBuffer.end()),
            b.device().MemoryRange(1, 8192 * 7, 672));
  EXPECT_EQ(app.fir.FirSettingsApplied[b.dev()][2].FirType, 3);
  EXPECT_EQ(app.devices.DeviceHeaders[b.dev()].CurrentProgram, 7);
  EXPECT_EQ(app.devices.DeviceSettings[b.dev()].LoadedProgramName, "Evening (PC)    ");
  EXPECT_EQ(b.caption, "IP:127.0.0.2 Talvex - program loaded: Evening (PC)    ");
  EXPECT_EQ(app.link.SendSuspended, kFalse);
  EXPECT_EQ(app.devices.CurvesComputed[b.dev()], kFalse);
  EXPECT_FALSE(bar.Visible());
  EXPECT_FALSE(wait.Visible());
  EXPECT_TRUE(b.Messages().empty());
}

// The editor open on the device and showing a channel page is filled from the recalled block (the
// senders store its values back within their ranges) without sending anything but the recall and reads.
TEST(RecallProgram, RefreshesTheOpenEditorWithoutSending) {
  ProgramsBench b;
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  PutStoredProgram(b.device(), 7, "Evening         ", 5);
  EditorFillProbe probe(app);
  app.editor.EditorPage = 5;
  app.editor.CurrentChannel = 5;
  app.devices.CurvesComputed[b.dev()] = kTrue;
  b.device().ClearLog();

  ASSERT_EQ(ProgramStore(app).RecallProgram(7), ProgramResult::Done);
  EXPECT_TRUE(probe.EditorFilled());
  EXPECT_TRUE(probe.PageFilled());
  EXPECT_EQ(b.device().FrameLog().size(), 15u);  // the recall and 14 block reads
  EXPECT_EQ(app.link.SendSuspended, kFalse);
  EXPECT_EQ(app.devices.CurvesComputed[b.dev()], kTrue);  // every band curve computed anew
  EXPECT_EQ(FieldText(app.devices.ProgramBlocks[b.dev()].ProgramName), "Evening         ");
}

TEST(RecallProgram, ImportedFirOutputsGetTheirTapsRead) {
  ProgramsBench b;
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  PutStoredProgram(b.device(), 2, "Ext FIR         ", 9);
  b.device().SetMemory(1, 8192 * 2 + 536, {3, 4, 3, 3});  // output 1 is an imported FIR
  std::vector<std::uint8_t> taps(1536);
  for (int i = 0; i < 1536; ++i) taps[i] = static_cast<std::uint8_t>(i % 251);
  b.device().SetMemory(1, 8192 * 2 + 672 + 1536, taps);
  b.device().ClearLog();

  ASSERT_EQ(ProgramStore(app).RecallProgram(2), ProgramResult::Done);
  EXPECT_EQ(FramesOf(b.device(), CmdReadMemory).size(), 14u + 32u);
  EXPECT_EQ(app.devices.FirTaps[b.dev()][1][0], (0 << 16) | (1 << 8) | 2);
  EXPECT_EQ(app.devices.FirTaps[b.dev()][1][511], (1533 % 251 << 16) | (1534 % 251 << 8) | (1535 % 251));
}

TEST(RecallProgram, EmptySlotSaysPresetEmptyAndChangesNothing) {
  ProgramsBench b;
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  const auto block = app.devices.ProgramBlocks[b.dev()].ProgramName;
  EditorFillProbe probe(app);
  b.device().ClearLog();

  EXPECT_EQ(ProgramStore(app).RecallProgram(11), ProgramResult::SlotEmpty);
  EXPECT_EQ(FramesOf(b.device(), CmdReadMemory).size(), 0u);
  const auto& shown = b.t.services.messages.Transcript();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Preset empty");
  EXPECT_EQ(shown[0].title, "Recall Program");
  EXPECT_EQ(shown[0].icon, ui::MsgIcon::Critical);
  EXPECT_EQ(app.devices.ProgramBlocks[b.dev()].ProgramName, block);
  EXPECT_EQ(app.devices.DeviceHeaders[b.dev()].CurrentProgram, 0);
  EXPECT_EQ(b.caption, "untouched");
  EXPECT_FALSE(probe.EditorFilled());
}

TEST(RecallProgram, OfflineDeviceOrFailedReadLeavesTheRecordsAsTheyWere) {
  for (bool offline : {true, false}) {
    SCOPED_TRACE(offline ? "off-line before the recall" : "a block read gets no reply");
    ProgramsBench b;
    ASSERT_TRUE(b.ok);
    App& app = b.app();
    PutStoredProgram(b.device(), 7, "Evening         ", 5);
    if (offline) app.list.DeviceList[b.dev()].Connected = kFalse;
    else b.device().InjectFault({emu::Fault::Silent, CmdReadMemory});
    const auto before = app.devices.ProgramBlocks[b.dev()].InputBandGain.raw;
    EditorFillProbe probe(app);
    {
      testsupport::SilentDeviceWaits silentWaits(app);
      EXPECT_NE(ProgramStore(app).RecallProgram(7), ProgramResult::Done);
    }
    EXPECT_EQ(app.devices.ProgramBlocks[b.dev()].InputBandGain.raw, before);
    EXPECT_EQ(app.devices.DeviceHeaders[b.dev()].CurrentProgram, 0);
    EXPECT_EQ(b.caption, "untouched");
    EXPECT_FALSE(probe.EditorFilled());
    EXPECT_EQ(app.list.DeviceList[b.dev()].Connected, kFalse);
    ASSERT_EQ(b.Messages().size(), 1u);
    EXPECT_EQ(b.Messages()[0], offline ? "The device is not connected: no program was recalled."
                                       : RecallFailedText(kEditorHead, "127.0.0.2", false));
  }
}

// ---- a recall's read-back, whole or nothing -------------------------------------------------------------

enum class Recall { Editor, Several };

// A device whose slot 9 is unlike the PC's copy: another master gain, outputs 1 and 3 on imported FIRs with
// taps of their own. The PC runs program 0 with output 2 on an imported FIR of its own taps, the others
// designed from their settings, and its editor open on the device, showing the PC's records.
class RecallReadBack {
 public:
  static constexpr int kSlot = 9;

  RecallReadBack() : probe(b.app()) {
    if (!b.ok) return;
    App& app = b.app();
    // The device's live block (in the ranges the editor shows), with those changes and a name.
    std::vector<std::uint8_t> slot = b.device().MemoryRange(0, kProgramBlockAddress, kProgramBlockSize);
    slot[28] = 99;
    for (int o = 0; o < kOutputCount; ++o)
      slot[static_cast<std::size_t>(536 + o)] = static_cast<std::uint8_t>(o % 2 == 1 ? kFirTypeExtFir : kFirTypeBypass);
    const std::string name = "Imported        ";
    std::copy(name.begin(), name.end(), slot.begin() + 632);
    b.device().SetMemory(1, 8192 * kSlot, slot);
    b.device().SetSlotEmpty(kSlot, false);
    for (int o : {1, 3}) {
      std::vector<std::uint8_t> taps(kTapBytes);
      for (int i = 0; i < kTapBytes; ++i) taps[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 5 + o);
      b.device().SetMemory(1, 8192 * kSlot + kProgramBlockSize + kTapBytes * o, taps);
    }
    ProgramBlock& block = app.devices.ProgramBlocks[d()];
    block.FirType[2] = kFirTypeExtFir;
    RebuildFirSettings(app, static_cast<std::int16_t>(b.dev()));
    ModFir(app).DesignAppliedTaps(b.dev());
    for (int i = 0; i < kTapCount; ++i) app.devices.FirTaps[d()][2][static_cast<std::size_t>(i)] = 0x10000 + i * 11;
    app.devices.DeviceSettings[d()].ProgramNames[kSlot] = "PC's slot 9     ";
    // Muted around the recall on several devices.
    app.devices.DeviceHeaders[d()].Standby = 1;
    app.devices.DeviceHeaders[d()].MasterMute = 0;
    app.list.DeviceList[d()].Standby = 1;
    app.list.DeviceList[d()].EditorOpen = kTrue;
    RefreshEditorFromRecords(app, true);
    pcMasterGain = probe.editor.GainText[8].Text();
    probe.editor.GainText[8].SetText("?");
    b.device().ClearLog();
  }

  std::size_t d() const { return static_cast<std::size_t>(b.dev()); }

  ProgramResult Run(Recall recall) {
    return recall == Recall::Editor ? ProgramStore(b.app()).RecallProgram(kSlot)
                                    : ProgramStore(b.app()).RecallOnDevice(b.dev(), kSlot);
  }

  // The taps the slot holds for output o.
  OutputTaps SlotTaps(int o) {
    OutputTaps taps{};
    DecodeTaps(b.device().MemoryRange(1, 8192 * kSlot + kProgramBlockSize + kTapBytes * o, kTapBytes).data(), taps);
    return taps;
  }

  ProgramsBench b;
  EditorFillProbe probe;
  std::string pcMasterGain;  // what the editor shows of the PC's master gain
};

// The read back fails anywhere, in any way: the recall fails and is told once, no PC record changes, the
// editor shows the PC's records, and a load after reconnecting writes the PC's own block and taps, never
// the slot's imported-FIR settings over taps neither side held. The recall on several devices reads the
// taps of every output, the editor's those of the outputs the block read sets to an imported FIR.
TEST(RecallReadBack, AFailedReadBackTakesNothingAndTheNextLoadWritesThePcsOwnCopy) {
  struct Point {
    const char* what;
    int output;  // -1: a program block read
    int read;    // the block's, or the output's tap read
    bool severalOnly;
  };
  const Point points[] = {{"first block read", -1, 0, false},
                          {"block read", -1, 7, false},
                          {"last block read", -1, 13, false},
                          {"a designed output's tap read", 0, 10, true},
                          {"output 1's first tap read", 1, 0, false},
                          {"output 1's tap read", 1, 16, false},
                          {"output 1's last tap read", 1, 31, false},
                          {"last output's first tap read", 3, 0, false},
                          {"last tap read", 3, 31, false}};
  for (const Recall recall : {Recall::Editor, Recall::Several}) {
    for (const Point& p : points) {
      if (p.severalOnly && recall == Recall::Editor) continue;
      // No reply, a short one, a closed connection, and every reply of the right length that is no sane
      // answer.
      std::vector<testsupport::ReplySpoil> faults = {{"silent", emu::Fault::Silent, 0},
                                                     {"short reply", emu::Fault::ShortReply, 0},
                                                     {"closed", emu::Fault::Close, 0}};
      faults.insert(faults.end(), std::begin(testsupport::kReplySpoils), std::end(testsupport::kReplySpoils));
      for (const testsupport::ReplySpoil& fault : faults) {
        SCOPED_TRACE(std::string(recall == Recall::Editor ? "editor's recall, " : "recall on several, ") + p.what +
                     ", " + fault.what);
        RecallReadBack f;
        ASSERT_TRUE(f.b.ok);
        App& app = f.b.app();
        const auto d = f.d();
        // Tap reads in output order: every output's on several devices, outputs 1 and 3 in the editor's.
        const int tapBlock = recall == Recall::Several ? p.output : p.output == 1 ? 0 : 1;
        const int answered = p.output < 0 ? p.read : 14 + 32 * tapBlock + p.read;
        const testsupport::PcRecords before = testsupport::HeldRecords(app, f.b.dev());
        const auto firCurvesBefore = app.fir.FirCurvesSaved[d];
        emu::FaultPlan plan = testsupport::SpoilPlan(fault, CmdReadMemory, answered);
        plan.count = -1;
        f.b.device().InjectFault(plan);
        const ProgramResult r = [&] {
          testsupport::SilentDeviceWaits silentWaits(app);
          return f.Run(recall);
        }();

        EXPECT_EQ(r, ProgramResult::Failed);
        EXPECT_EQ(f.b.device().CountOf(CmdReadMemory), answered + 1);
        EXPECT_EQ(app.list.DeviceList[d].Connected, kFalse);
        const std::string told = recall == Recall::Editor ? RecallFailedText(kEditorHead, "127.0.0.2", false)
                                                          : RecallFailedText(SeveralHead("127.0.0.2"), "127.0.0.2", true);
        EXPECT_EQ(f.b.Messages(), std::vector<std::string>{told});
        const testsupport::PcRecords after = testsupport::HeldRecords(app, f.b.dev());
        EXPECT_TRUE(after == before) << "changed: " << testsupport::RecordsThatDiffer(before, after);
        EXPECT_EQ(app.fir.FirCurvesSaved[d], firCurvesBefore);
        if (recall == Recall::Editor) {
          EXPECT_EQ(f.probe.editor.GainText[8].Text(), f.pcMasterGain);
          EXPECT_EQ(f.b.caption, "untouched");
        } else {
          // Muted for the recall; off-line, it gets nothing more.
          EXPECT_EQ(f.b.device().CountOf(CmdWriteMemory), 1);
          EXPECT_EQ(f.b.device().Memory(0, kMasterMuteAddress), 1);
        }

        f.b.device().ClearFault();
        app.TcpLink->Disconnect(f.b.dev());
        app.list.DeviceList[d].Connected = kTrue;
        ASSERT_TRUE(DeviceLoad(app).LoadPcSettings(static_cast<std::int16_t>(f.b.dev())));
        const testsupport::PcRecords loaded = testsupport::HeldRecords(app, f.b.dev());
        EXPECT_EQ(testsupport::BlockBytes(loaded.block), testsupport::BlockBytes(before.block));
        EXPECT_EQ(loaded.taps, before.taps);
        // The title names the program the load gave the device, never the one recalled there.
        EXPECT_EQ(loaded.settings.LoadedProgramName, FieldText(before.block.ProgramName));
        EXPECT_NE(loaded.settings.LoadedProgramName, "Imported        ");
        std::vector<std::uint8_t> block(kProgramBlockSize);
        ProgramBlockToBytes(app.devices.ProgramBlocks[d], block.data(), FieldOrder::Device);
        EXPECT_EQ(f.b.device().MemoryRange(0, kProgramBlockAddress, kProgramBlockSize), block);
        for (int o = 0; o < kOutputCount; ++o) {
          const auto bytes = EncodeTaps(app.devices.FirTaps[d][static_cast<std::size_t>(o)]);
          EXPECT_EQ(f.b.device().MemoryRange(0, FirTapAddresses[static_cast<std::size_t>(o)], kTapBytes),
                    std::vector<std::uint8_t>(bytes.begin(), bytes.end()))
              << "output " << o;
        }
      }
    }
  }
}

// A recall whose reply is lost, at the recall itself (no reply, junk of its length, a short one), at the
// first or the last read-back, or (on several devices) at the mute given back at the end: one message, the
// sender's words first, then what the device may run and how to go on; no PC record changes and the editor
// shows them; the device ran the recall.
TEST(RecallReadBack, AReplyLostTellsOnceWhatTheRecallLeft) {
  struct Point {
    const char* what;
    emu::FaultPlan fault;
    bool severalOnly;
  };
  for (const Recall recall : {Recall::Editor, Recall::Several}) {
    // The editor reads outputs 1 and 3's taps, the recall on several devices every output's.
    const int lastRead = 14 + (recall == Recall::Editor ? 2 : 4) * 32 - 1;
    const Point points[] = {
        {"the recall itself", {emu::Fault::Silent, CmdRecallProgram}, false},
        {"the recall's reply junk", {emu::Fault::Garbage, CmdRecallProgram}, false},
        {"the recall's reply short", {emu::Fault::ShortReply, CmdRecallProgram}, false},
        {"the first read-back", {emu::Fault::Silent, CmdReadMemory}, false},
        {"the last read-back", {emu::Fault::Silent, CmdReadMemory, -1, 0, 5, lastRead}, false},
        {"the mute given back", {emu::Fault::Silent, CmdWriteMemory, -1, 0, 5, 1}, true},
    };
    for (const Point& p : points) {
      if (p.severalOnly && recall == Recall::Editor) continue;
      SCOPED_TRACE(std::string(recall == Recall::Editor ? "editor's recall, " : "recall on several, ") + p.what);
      RecallReadBack f;
      ASSERT_TRUE(f.b.ok);
      App& app = f.b.app();
      const testsupport::PcRecords before = testsupport::HeldRecords(app, f.b.dev());
      f.b.device().InjectFault(p.fault);
      const ProgramResult r = [&] {
        testsupport::SilentDeviceWaits silentWaits(app);
        return f.Run(recall);
      }();
      EXPECT_EQ(r, ProgramResult::Failed);
      EXPECT_EQ(app.list.DeviceList[f.d()].Connected, kFalse);

      std::string told;
      if (recall == Recall::Editor) {
        told = RecallFailedText(kEditorHead, "127.0.0.2", false);
      } else if (p.severalOnly) {
        told = SeveralHead("127.0.0.2") +
               "\n\nThe program recall stopped at its last command: the device 127.0.0.2 is off-line and may be "
               "muted, running the recalled program." +
               kRecallWay;
      } else {
        told = RecallFailedText(SeveralHead("127.0.0.2"), "127.0.0.2", true);
      }
      EXPECT_EQ(f.b.Messages(), std::vector<std::string>{told});
      const testsupport::PcRecords after = testsupport::HeldRecords(app, f.b.dev());
      EXPECT_TRUE(after == before) << "changed: " << testsupport::RecordsThatDiffer(before, after);
      if (recall == Recall::Editor) {
        EXPECT_EQ(f.probe.editor.GainText[8].Text(), f.pcMasterGain) << "the editor shows the PC's records";
        EXPECT_EQ(f.b.caption, "untouched");
      }
      // The device carried the recall out: it runs the slot's program, muted for it on several devices (its
      // own mute back when that was the frame lost).
      EXPECT_EQ(f.b.device().MemoryRange(0, kProgramBlockAddress, kProgramBlockSize),
                f.b.device().MemoryRange(1, 8192 * RecallReadBack::kSlot, kProgramBlockSize));
      if (recall == Recall::Several) {
        EXPECT_EQ(f.b.device().Memory(0, kMasterMuteAddress), p.severalOnly ? 0 : 1);
      }
    }
  }
}

// The same slot recalled without a fault: everything is taken, the imported FIRs' taps as the device holds
// them; the editor's recall designs the other outputs' taps, the recall on several devices reads them.
TEST(RecallReadBack, AGoodRecallTakesTheBlockTheFirSettingsAndTheTaps) {
  for (const Recall recall : {Recall::Editor, Recall::Several}) {
    SCOPED_TRACE(recall == Recall::Editor ? "editor's recall" : "recall on several");
    RecallReadBack f;
    ASSERT_TRUE(f.b.ok);
    App& app = f.b.app();
    const auto d = f.d();
    ASSERT_EQ(f.Run(recall), ProgramResult::Done);

    std::vector<std::uint8_t> block(kProgramBlockSize);
    ProgramBlockToBytes(app.devices.ProgramBlocks[d], block.data(), FieldOrder::Device);
    EXPECT_EQ(block, f.b.device().MemoryRange(1, 8192 * RecallReadBack::kSlot, kProgramBlockSize));
    EXPECT_EQ(app.devices.ProgramBlocks[d].MasterGain, 99);
    for (int o = 0; o < kOutputCount; ++o) {
      SCOPED_TRACE("output " + std::to_string(o));
      const auto u = static_cast<std::size_t>(o);
      EXPECT_EQ(app.fir.FirSettingsApplied[d][u].FirType, o % 2 == 1 ? kFirTypeExtFir : kFirTypeBypass);
      EXPECT_TRUE(app.fir.FirSettingsEdit[d][u] == app.fir.FirSettingsApplied[d][u]);
      if (o % 2 == 1 || recall == Recall::Several) {
        EXPECT_EQ(app.devices.FirTaps[d][u], f.SlotTaps(o));
      } else {
        OutputTaps unit{};
        unit[0] = kTapUnity;
        EXPECT_EQ(app.devices.FirTaps[d][u], unit);
      }
    }
    EXPECT_EQ(app.devices.DeviceHeaders[d].CurrentProgram, RecallReadBack::kSlot);
    EXPECT_TRUE(f.b.Messages().empty());
    if (recall == Recall::Editor) {
      EXPECT_EQ(app.devices.DeviceSettings[d].LoadedProgramName, "PC's slot 9     ");
      EXPECT_EQ(f.b.caption, "IP:127.0.0.2 Talvex - program loaded: PC's slot 9     ");
      EXPECT_NE(f.probe.editor.GainText[8].Text(), "?");
      EXPECT_NE(f.probe.editor.GainText[8].Text(), f.pcMasterGain);
    } else {
      EXPECT_EQ(app.devices.DeviceSettings[d].LoadedProgramName, "Imported        ");
      EXPECT_EQ(f.b.device().Memory(0, kMasterMuteAddress), 0);  // its own mute given back
    }
  }
}

// A store whose reply is lost at the name's write or at the store itself, in the editor and on one device
// of several: one message with what it left; the PC keeps its names; the device holds the new name in its
// live program, and in the slot only when the store reached it.
TEST(StoreProgram, AReplyLostTellsOnceWhatTheStoreLeft) {
  for (const bool editor : {true, false}) {
    for (const std::uint8_t lost : {std::uint8_t{CmdWriteMemory}, std::uint8_t{CmdStoreProgram}}) {
      SCOPED_TRACE(std::string(editor ? "editor's store, " : "store on several, ") +
                   (lost == CmdWriteMemory ? "the name's write" : "the store itself"));
      ProgramsBench b;
      ASSERT_TRUE(b.ok);
      App& app = b.app();
      EditorFillProbe probe(app);
      const testsupport::PcRecords before = testsupport::HeldRecords(app, b.dev());
      const auto names = app.devices.DeviceSettings[b.dev()].ProgramNames;
      const std::vector<std::uint8_t> slot = b.device().MemoryRange(1, 8192 * 6, kProgramBlockSize);
      b.device().InjectFault({emu::Fault::Silent, lost});
      std::string name = "Lost";
      const ProgramResult r = [&] {
        testsupport::SilentDeviceWaits silentWaits(app);
        return editor ? ProgramStore(app).StoreProgram(6, name) : ProgramStore(app).StoreOnDevice(b.dev(), 6, "Lost");
      }();
      EXPECT_EQ(r, ProgramResult::Failed);
      const bool storeSent = lost == CmdStoreProgram;
      EXPECT_EQ(b.Messages(), std::vector<std::string>{StoreFailedText(editor ? kEditorHead : SeveralHead("127.0.0.2"),
                                                                       "127.0.0.2", 7, storeSent)});
      const testsupport::PcRecords after = testsupport::HeldRecords(app, b.dev());
      EXPECT_TRUE(after == before) << "changed: " << testsupport::RecordsThatDiffer(before, after);
      EXPECT_EQ(app.devices.DeviceSettings[b.dev()].ProgramNames, names);
      EXPECT_FALSE(probe.EditorFilled()) << "the editor keeps showing the PC's records";
      EXPECT_EQ(b.caption, "untouched");
      EXPECT_EQ(progtest::LiveName(b.device()), "Lost");
      if (storeSent) {
        EXPECT_EQ(b.device().MemoryRange(1, 8192 * 6, kProgramBlockSize),
                  b.device().MemoryRange(0, kProgramBlockAddress, kProgramBlockSize));
      } else {
        EXPECT_EQ(b.device().MemoryRange(1, 8192 * 6, kProgramBlockSize), slot);
      }
    }
  }
}

// A socket bound on the device's address and never listening: a connect to its port is refused, and no
// other program can take the port meanwhile.
class RefusingPort {
 public:
  explicit RefusingPort(const std::string& address) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    ::inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
    socklen_t len = sizeof sa;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len) == 0)
      port_ = ntohs(sa.sin_port);
  }
  ~RefusingPort() {
    if (fd_ >= 0) ::close(fd_);
  }
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  int Port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// The editor's device behind a fake link, its records read as after a connect: over TCP the connection
// drops once the name's write has gone, and the device never gets the store frame; over USB the serial port
// is found closed and cannot be opened again (the cable pulled).
struct FakeLinkRig {
  explicit FakeLinkRig(bool usb) : device(emu::Identity{static_cast<std::uint8_t>(kDev), 0}) {
    App& app = t.app;
    testsupport::FakePeer* peer = nullptr;
    testsupport::FakeSerialLink* serial = nullptr;
    if (usb) {
      serial = &t.UseFakeSerial();
      peer = &serial->peer;
      t.AddUsbDevice(kDev, 1);
    } else {
      peer = &t.UseFakeTcp().peer;
      t.AddFakeTcpDevice(kDev);
    }
    peer->device = &device;
    app.link.DeviceIds[kDev] = kDev;
    DeviceMemory memory(app);
    ok = memory.ReadHeaderAndProgramNames(kDev) && memory.ReadProgramBlock(kDev);
    if (usb) {
      serial->Close();
      serial->openablePorts.clear();
    } else {
      // The bytes taken so far, and the name's write: the store frame is the first past the limit.
      int taken = 0;
      for (const auto& frame : peer->sent) taken += static_cast<int>(frame.size());
      peer->after = testsupport::AfterLimit::Disconnect;
      peer->acceptBytes = taken + 10 + kProgramNameLength;
    }
    app.link.ShowCommError = kTrue;
    app.shell.CurrentDevice = kDev;
    app.views.SetEditorCaption = [this](const std::string& c) { caption = c; };
  }
  static constexpr std::int16_t kDev = 5;
  testsupport::LinkTestApp t;
  emu::Device device;
  std::string caption = "untouched";
  bool ok = false;
};

// A store that fails at any moment and in any way the link fails, in the editor and on one device of
// several: the name's write unanswered or closed half-way, the store frame lost on its way, the store
// carried out and its reply lost (no reply, the connection closed, closed with new connections refused,
// junk of the reply's length, a short reply), the connection found closed at the first frame with new
// connections refused, and the USB port gone. One message each, in the sender's words, naming the store,
// the position and what the device may hold, and the way on; the device off-line, and the PC's records,
// the caption and the editor as they were.
TEST(StoreProgram, EveryFailureMomentAndKindIsToldOnceWithWhatTheDeviceMayHold) {
  enum class Setup { Fault, FaultRefusingNewConnections, ClosedRefusingNewConnections, StoreFrameLost, UsbPortGone };
  struct Moment {
    const char* what;
    Setup setup;
    emu::FaultPlan fault;
    bool storeSent;     // the message says the device may have stored
    bool deviceStored;  // the device did store
  };
  const Moment moments[] = {
      {"the name's write unanswered", Setup::Fault, {emu::Fault::Silent, CmdWriteMemory}, false, false},
      {"the name's write closed half-way", Setup::Fault, {emu::Fault::CloseMidReply, CmdWriteMemory}, false, false},
      {"the store frame lost on its way", Setup::StoreFrameLost, {}, true, false},
      {"the store carried out, no reply", Setup::Fault, {emu::Fault::Silent, CmdStoreProgram}, true, true},
      {"the store carried out, the connection closed", Setup::Fault, {emu::Fault::Close, CmdStoreProgram}, true, true},
      {"the store carried out, the connection closed and new ones refused",
       Setup::FaultRefusingNewConnections,
       {emu::Fault::Close, CmdStoreProgram},
       true,
       true},
      {"the store carried out, a junk reply", Setup::Fault, {emu::Fault::Garbage, CmdStoreProgram}, true, true},
      {"the store carried out, a short reply", Setup::Fault, {emu::Fault::ShortReply, CmdStoreProgram}, true, true},
      {"the connection found closed, new ones refused", Setup::ClosedRefusingNewConnections, {}, false, false},
      {"the USB port found closed, and it cannot be opened", Setup::UsbPortGone, {}, false, false},
  };
  for (const bool editor : {true, false}) {
    for (const Moment& m : moments) {
      SCOPED_TRACE(std::string(editor ? "editor's store, " : "store on several, ") + m.what);
      std::optional<ProgramsBench> bench;
      std::optional<FakeLinkRig> rig;
      std::optional<RefusingPort> refusing;
      App* appPtr = nullptr;
      testsupport::LinkTestApp* links = nullptr;
      emu::Device* device = nullptr;
      std::string* caption = nullptr;
      int dev = 0;
      if (m.setup == Setup::StoreFrameLost || m.setup == Setup::UsbPortGone) {
        rig.emplace(m.setup == Setup::UsbPortGone);
        ASSERT_TRUE(rig->ok);
        appPtr = &rig->t.app;
        links = &rig->t;
        device = &rig->device;
        caption = &rig->caption;
        dev = FakeLinkRig::kDev;
      } else {
        bench.emplace();
        ASSERT_TRUE(bench->ok);
        appPtr = &bench->app();
        links = &bench->t;
        device = &bench->device();
        caption = &bench->caption;
        dev = bench->dev();
        device->InjectFault(m.fault);
        if (m.setup != Setup::Fault) {
          // Connects to the device are refused from now on; the connection open stays, or is found closed.
          refusing.emplace(bench->emulated[0]->Address());
          ASSERT_NE(refusing->Port(), 0);
          appPtr->TcpLink->SetPortForAddress(bench->emulated[0]->Address(), refusing->Port());
          if (m.setup == Setup::ClosedRefusingNewConnections) appPtr->TcpLink->Disconnect(dev);
        }
      }
      App& app = *appPtr;
      const std::string address = app.list.DeviceList[static_cast<std::size_t>(dev)].Address;
      EditorFillProbe probe(app);
      const testsupport::PcRecords before = testsupport::HeldRecords(app, dev);
      const std::vector<std::uint8_t> slot = device->MemoryRange(1, 8192 * 6, kProgramBlockSize);
      const std::string liveName = progtest::LiveName(*device);
      std::string name = "Lost";
      const ProgramResult r = [&] {
        testsupport::SilentDeviceWaits silentWaits(app);
        return editor ? ProgramStore(app).StoreProgram(6, name) : ProgramStore(app).StoreOnDevice(dev, 6, "Lost");
      }();
      EXPECT_EQ(r, ProgramResult::Failed);
      EXPECT_EQ(app.list.DeviceList[static_cast<std::size_t>(dev)].Connected, kFalse);
      EXPECT_EQ(links->services.messages.Texts(),
                std::vector<std::string>{
                    StoreFailedText(editor ? kEditorHead : SeveralHead(address), address, 7, m.storeSent)});
      const testsupport::PcRecords after = testsupport::HeldRecords(app, dev);
      EXPECT_TRUE(after == before) << "changed: " << testsupport::RecordsThatDiffer(before, after);
      EXPECT_FALSE(probe.EditorFilled()) << "the editor keeps showing the PC's records";
      EXPECT_EQ(*caption, "untouched");
      EXPECT_FALSE(std::filesystem::exists(EepromPath(app)));
      // What the device holds: the new name in its live program once the name's write reached it, and the
      // live program in position 7 once the store did.
      const bool named = m.setup != Setup::ClosedRefusingNewConnections && m.setup != Setup::UsbPortGone;
      EXPECT_EQ(progtest::LiveName(*device), named ? "Lost" : liveName);
      if (m.deviceStored) {
        EXPECT_EQ(device->MemoryRange(1, 8192 * 6, kProgramBlockSize),
                  device->MemoryRange(0, kProgramBlockAddress, kProgramBlockSize));
      } else {
        EXPECT_EQ(device->MemoryRange(1, 8192 * 6, kProgramBlockSize), slot);
      }
    }
  }
}

// ---- several devices ------------------------------------------------------------------------------------

TEST(ProgramsOnSeveralDevices, PadNameFillsToSixteenAndKeepsLongerNames) {
  std::string empty, three = "abc", longer = "ABCDEFGHIJKLMNOPQR";
  EXPECT_EQ(PadName(empty), std::string(16, ' '));
  EXPECT_EQ(empty, std::string(16, ' '));
  EXPECT_EQ(PadName(three), "abc             ");
  EXPECT_EQ(PadName(longer), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(longer, "ABCDEFGHIJKLMNOPQR");
}

TEST(ProgramsOnSeveralDevices, StoreOnThreeDevicesWithOneSilent) {
  ProgramsBench b(3);
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  b.device(1).InjectFault({emu::Fault::Silent});
  b.device(1).ClearLog();
  std::vector<ProgramResult> results;
  for (int i = 0; i < 3; ++i) {
    std::optional<testsupport::SilentDeviceWaits> silentWaits;
    if (i == 1) silentWaits.emplace(app);
    results.push_back(ProgramStore(app).StoreOnDevice(b.dev(i), 12, "Hal             "));
  }

  EXPECT_EQ(results, (std::vector<ProgramResult>{ProgramResult::Done, ProgramResult::Failed, ProgramResult::Done}));
  for (int i : {0, 2}) {
    EXPECT_EQ(b.device(i).MemoryRange(1, 8192 * 12 + 632, 16), Bytes("Hal             "));
    EXPECT_EQ(app.devices.DeviceSettings[b.dev(i)].ProgramNames[12], "Hal             ");
    EXPECT_EQ(app.devices.DeviceHeaders[b.dev(i)].CurrentProgram, 12);
  }
  EXPECT_EQ(app.list.DeviceList[b.dev(1)].Connected, kFalse);
  EXPECT_EQ(app.devices.DeviceHeaders[b.dev(1)].CurrentProgram, 0);
  EXPECT_NE(app.devices.DeviceSettings[b.dev(1)].ProgramNames[12], "Hal             ");  // never stored there
  EXPECT_EQ(b.Messages(), std::vector<std::string>{StoreFailedText(SeveralHead("127.0.0.3"), "127.0.0.3", 13, false)});
  EXPECT_EQ(b.device(1).FrameLog().size(), 1u);  // one time-out: nothing more is sent to the silent device
  EXPECT_EQ(b.t.StatusCaption(b.dev(1)), "Off-line");
}

TEST(ProgramsOnSeveralDevices, RecallOnThreeDevicesInStandbyWithOneSilentAndOneEmpty) {
  ProgramsBench b(4);
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  for (int i = 0; i < 4; ++i) {
    app.devices.DeviceHeaders[b.dev(i)].Standby = 1;
    app.devices.DeviceHeaders[b.dev(i)].MasterMute = 0;
    if (i != 3) PutStoredProgram(b.device(i), 30, "Night           ", static_cast<std::uint8_t>(i));
    b.device(i).ClearLog();
  }
  b.device(1).InjectFault({emu::Fault::Silent});
  const auto emptyBefore = app.devices.ProgramBlocks[b.dev(3)].InputBandGain.raw;

  std::vector<ProgramResult> results;
  for (int i = 0; i < 4; ++i) {
    std::optional<testsupport::SilentDeviceWaits> silentWaits;
    if (i == 1) silentWaits.emplace(app);
    results.push_back(ProgramStore(app).RecallOnDevice(b.dev(i), 30));
  }
  EXPECT_EQ(results, (std::vector<ProgramResult>{ProgramResult::Done, ProgramResult::Failed, ProgramResult::Done,
                                                 ProgramResult::SlotEmpty}));

  for (int i : {0, 2}) {
    SCOPED_TRACE(i);
    const auto log = b.device(i).FrameLog();
    // Muted first, its own mute (0) put back last; 14 block reads and 4 x 32 tap reads between.
    ASSERT_EQ(log.size(), 1u + 1u + 14u + 128u + 1u);
    EXPECT_EQ(std::vector<std::uint8_t>(log.front().bytes.begin() + 3, log.front().bytes.end()),
              (std::vector<std::uint8_t>{0x20, 0, 0, 0, 48, 1, 1, 0xF7}));
    EXPECT_EQ(std::vector<std::uint8_t>(log.back().bytes.begin() + 3, log.back().bytes.end()),
              (std::vector<std::uint8_t>{0x20, 0, 0, 0, 48, 1, 0, 0xF7}));
    EXPECT_EQ(b.device(i).Memory(0, 48), 0);
    EXPECT_EQ(app.devices.DeviceHeaders[b.dev(i)].CurrentProgram, 30);
    EXPECT_EQ(app.devices.ExtendedProgramLoaded[b.dev(i)], kTrue);
    EXPECT_EQ(app.devices.DeviceSettings[b.dev(i)].LoadedProgramName, "Night           ");
    EXPECT_EQ(app.fir.FirSettingsApplied[b.dev(i)][0].FirType, 3);
  }
  // The silent device: one time-out, then off-line with nothing more sent to it.
  EXPECT_EQ(b.device(1).FrameLog().size(), 1u);
  EXPECT_EQ(app.list.DeviceList[b.dev(1)].Connected, kFalse);
  EXPECT_EQ(app.devices.DeviceHeaders[b.dev(1)].CurrentProgram, 0);
  // The empty slot: nothing read, records kept, mute put back.
  EXPECT_EQ(FramesOf(b.device(3), CmdReadMemory).size(), 0u);
  EXPECT_EQ(b.device(3).Memory(0, 48), 0);
  EXPECT_EQ(FramesOf(b.device(3), CmdWriteMemory).size(), 2u);
  EXPECT_EQ(app.devices.ProgramBlocks[b.dev(3)].InputBandGain.raw, emptyBefore);
  EXPECT_EQ(app.devices.DeviceHeaders[b.dev(3)].CurrentProgram, 0);
  // The silent device failed at its mute: nothing was recalled there.
  EXPECT_EQ(b.Messages(), std::vector<std::string>{SeveralHead("127.0.0.3") +
                                                   "\n\nThe program recall stopped at the mute it starts with: the "
                                                   "device 127.0.0.3 is off-line and may be muted, but untouched "
                                                   "otherwise." +
                                                   kRecallWay});
}

// A device whose standby byte is off its list (2, C7: shown in standby) is recalled as one in standby:
// muted first, its master mute given back last as it reads (0, or 1 for any other byte), which the PC's
// copy then holds too.
TEST(ProgramsOnSeveralDevices, AStandbyByteOffItsListIsRecalledAsInStandbyAndTheMuteGoesBackAsItReads) {
  const struct {
    std::uint8_t standby, mute;
    int back;
  } cases[] = {{2, 0, 0}, {0xC7, 2, 1}, {1, 0xC7, 1}, {2, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "standby " << int{c.standby} << ", master mute " << int{c.mute});
    ProgramsBench b;
    ASSERT_TRUE(b.ok);
    App& app = b.app();
    DeviceHeader& header = app.devices.DeviceHeaders[b.dev()];
    header.Standby = c.standby;
    header.MasterMute = c.mute;
    b.device().SetMemory(0, 48, {c.mute, c.standby});
    PutStoredProgram(b.device(), 1, "Day             ", 1);
    b.device().ClearLog();
    EXPECT_EQ(ProgramStore(app).RecallOnDevice(b.dev(), 1), ProgramResult::Done);
    const auto writes = FramesOf(b.device(), CmdWriteMemory);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes.front().bytes[9], 1) << "muted first";
    EXPECT_EQ(writes.back().bytes[9], c.back) << "the mute given back";
    EXPECT_EQ(b.device().Memory(0, 48), c.back);
    EXPECT_EQ(header.MasterMute, c.back);
  }
}

TEST(ProgramsOnSeveralDevices, DeviceNotInStandbyGetsNoMuteWrites) {
  ProgramsBench b;
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  app.devices.DeviceHeaders[b.dev()].Standby = 0;
  PutStoredProgram(b.device(), 1, "Day             ", 1);
  b.device().ClearLog();
  EXPECT_EQ(ProgramStore(app).RecallOnDevice(b.dev(), 1), ProgramResult::Done);
  EXPECT_EQ(FramesOf(b.device(), CmdWriteMemory).size(), 0u);
}

}  // namespace

// The quiet bytes a device may hold (header 48..52: master mute, standby, noise generator on, type and
// level), on their lists and each off its list, and a junk reply of the right length to the quiet rule's
// own read of them, through every operation that ends with the device's own bytes or the group's: the
// preset load, a channel copy, the copy dialog's "Current Channels", a FIR upload, Synchronize and the
// group read with "Apply Group settings". The generator never ends on unless the device held it on, on
// its lists; the device never ends less muted than the operation means; no frame carries a quiet byte off
// its list; a junk reply stops the operation before it changes anything, told once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/group_records.h"
#include "editor/frm_copy.h"
#include "emulated_devices.h"
#include "fir/fir_internal.h"
#include "group_engine/group_senders.h"
#include "groups/frm_connect_grp.h"
#include "groups/group_window_set.h"
#include "link/commands.h"
#include "link/strict_failures.h"
#include "pc_records.h"
#include "platform/tcp_link.h"
#include "programs/device_copy.h"
#include "programs/preset_files.h"
#include "programs_fixture.h"
#include "quiet_change_check.h"

namespace {

using progtest::ProgramsBench;
using testsupport::QuietBytes;

struct ByteCase {
  const char* what;
  QuietBytes held;  // what the device holds
  QuietBytes pc;    // the PC's records of it before the operation
  QuietBytes kept;  // what an operation that keeps the device's own bytes leaves it with
};
// A byte off its list casts doubt on the whole read: the device ends muted, its generator off, whatever
// the other bytes said (its standby as its own byte reads).
constexpr ByteCase kByteCases[] = {
    {"playing with its generator on", {0, 0, 1, 1, 20}, {0, 0, 1, 1, 20}, {0, 0, 1, 1, 20}},
    {"muted in standby", {1, 1, 0, 0, 40}, {1, 1, 0, 0, 40}, {1, 1, 0, 0, 40}},
    {"master mute off its list", {2, 0, 0, 1, 20}, {2, 0, 0, 1, 20}, {1, 0, 0, 1, 20}},
    {"standby off its list", {0, 2, 0, 1, 20}, {0, 2, 0, 1, 20}, {1, 1, 0, 1, 20}},
    {"generator byte off its list", {0, 0, 2, 0, 7}, {0, 0, 2, 0, 7}, {1, 0, 0, 0, 7}},
    {"noise type off its list", {0, 0, 1, 9, 20}, {0, 0, 1, 9, 20}, {1, 0, 0, 0, 20}},
    {"noise level off its list", {0, 0, 1, 1, 0xC8}, {0, 0, 1, 1, 0xC8}, {1, 0, 0, 1, 0}},
    {"every generator byte off its list", {0, 0, 0xD1, 0x09, 0xC8}, {0, 0, 0xD1, 0x09, 0xC8}, {1, 0, 0, 0, 0}},
    // The PC's copy differs from the device: what the device holds is what it keeps.
    {"playing, the PC's copy muted in standby with its generator on", {0, 0, 0, 1, 20}, {1, 1, 1, 0, 30},
     {0, 0, 0, 1, 20}},
    {"muted in standby with its generator on, the PC's copy playing", {1, 1, 1, 0, 30}, {0, 0, 0, 1, 20},
     {1, 1, 1, 0, 30}},
    {"on its lists, the PC's copy off them", {0, 0, 1, 1, 20}, {2, 0xC7, 2, 9, 0xC8}, {0, 0, 1, 1, 20}},
};
// The device for the junk reply: playing, its generator off.
constexpr QuietBytes kBeforeJunk = {0, 0, 0, 1, 20};

constexpr int kSrc = 0, kDst = 1;  // the bench's devices
constexpr int kGroup = 0;

struct Operation {
  const char* what;
  const char* told;      // the operation as the one message of a failure names it
  bool group = false;    // the group's master mute and standby (both 0: it wakes and unmutes the member)
  bool connect = false;  // the member starts off-line and the operation connects it
  std::function<void(ProgramsBench& b, int src, int dst)> run;
};

// Synchronize as the group window runs it: every member in turn under one report.
void Synchronize(App& app) {
  StrictFailureReport report(app);
  ModGroupSenders senders(app);
  for (int dev = 1; dev <= kMaxDevice; ++dev) senders.SyncGroupToDevice(kGroup, dev);
}

const Operation kOperations[] = {
    {"preset load", "The preset load", false, false,
     [](ProgramsBench& b, int, int dst) {
       App& app = b.app();
       const PresetContent content{app.devices.ProgramBlocks[dst], app.devices.FirTaps[dst]};
       app.shell.CurrentDevice = static_cast<std::int16_t>(dst);
       PresetFiles(app).UploadPreset(content, "p.q41");
     }},
    {"channel copy", "The copy", false, false,
     [](ProgramsBench& b, int src, int dst) { DeviceCopy(b.app()).CopyChannelToDevice(src, dst, 1); }},
    {"copy dialog", "The copy", false, false,
     [](ProgramsBench& b, int src, int dst) {
       FrmCopy dialog(b.app());
       dialog.Show(ui::ShowMode::Modeless);
       dialog.Option1[src].SetValue(true);
       dialog.Option2[1].SetValue(true);  // "Current Channels"
       dialog.Check2[0].SetValue(1);
       dialog.Check2[5].SetValue(1);
       dialog.Check1[dst].SetValue(1);
       dialog.LabelButton_Click(0);
     }},
    {"FIR upload", "The FIR update", false, false,
     [](ProgramsBench& b, int, int dst) {
       fir::FirUpload upload;
       upload.out = 2;
       upload.takeRecords = [] {};
       fir::UploadFirs(b.app(), dst, EncodeTaps(b.app().devices.FirTaps[dst][2]), upload);
     }},
    {"Synchronize", "Synchronize", true, false, [](ProgramsBench& b, int, int) { Synchronize(b.app()); }},
    {"group read with \"Apply Group settings\"", "\"Apply Group settings\"", true, true,
     [](ProgramsBench& b, int, int) {
       App& app = b.app();
       GroupWindows windows(app);
       app.groupEditor.ConnectingGroup = kGroup;
       FrmConnectGrp dialog(app, windows);
       dialog.Show(ui::ShowMode::Modeless);
       dialog.OptionModeConnect[1].UserClick();
       EXPECT_EQ(dialog.CheckApply.Value(), 1);
       dialog.LabelButton_Click(0);
     }},
};

// What the operation leaves the device with when it went through.
QuietBytes Meant(const Operation& op, const QuietBytes& kept) {
  return op.group ? QuietBytes{0, 0, kept[2], kept[3], kept[4]} : kept;
}

// Every frame carries the quiet bytes on their lists: the final commands' arguments and every byte of
// 48..52 a memory write covers (on/off bytes and the type 0 or 1, the level 0..40).
void ExpectNothingOffAListSent(const std::vector<emu::LoggedFrame>& frames) {
  auto listed = [](int address, int value) { return address == 52 ? value <= kNoiseLevelMax : value <= 1; };
  for (const emu::LoggedFrame& frame : frames) {
    const std::vector<std::uint8_t>& f = frame.bytes;
    const std::string hex = testsupport::FramesInHex({frame});
    if (frame.command == CmdSetNoiseGenerator) {
      EXPECT_TRUE(listed(50, f[4]) && listed(51, f[5]) && listed(52, f[6])) << hex;
    } else if (frame.command == CmdSetMasterMute || frame.command == CmdSetStandby) {
      EXPECT_LE(f[4], 1) << hex;
    } else if (frame.command == CmdWriteMemory && f[4] == kBankLive) {
      const int address = f[5] << 16 | f[6] << 8 | f[7];
      for (int a = std::max(48, address); a <= 52 && a < address + f[8]; ++a) {
        EXPECT_TRUE(listed(a, f[static_cast<std::size_t>(9 + a - address)])) << hex;
      }
    }
  }
}

// The memory reads before the quiet rule's own (16 bytes at 48, the last read before the first frame that
// changes the device).
int ReadsBeforeTheRulesOwn(const std::vector<emu::LoggedFrame>& frames) {
  int reads = 0, before = -1;
  for (const emu::LoggedFrame& frame : frames) {
    if (frame.command != CmdReadMemory && frame.command != CmdIdentify) break;
    const std::vector<std::uint8_t>& f = frame.bytes;
    if (frame.command == CmdReadMemory) {
      if ((f[5] << 16 | f[6] << 8 | f[7]) == kMasterMuteAddress && f[8] == 16) before = reads;
      ++reads;
    }
  }
  return before;
}

class QuietBytesTable {
 public:
  QuietBytesTable() {
    App& app = b_.app();
    GroupRecord& group = app.groups.Groups[kGroup];
    group.InUse = kTrue;
    group.Name = "Stage";
    group.Params = BuildDefaultGroupParams();
    group.Params.MasterMute() = 0;
    group.Params.Standby() = 0;
    group.Member[static_cast<std::size_t>(dst_)] = kTrue;
    base_ = device().MemoryRange(0, 0, kMemoryWithTaps);
  }

  bool Ready() const { return b_.ok; }

  struct Result {
    std::vector<testsupport::FrameMemoryLog::Entry> log;  // the device's quiet bytes after each frame
    std::vector<emu::LoggedFrame> frames;                 // every frame it took
    testsupport::PcRecords before;                        // the PC's records of it before the operation
  };

  // The destination holding `held` (the PC's records of it `pc`, by default the same), on-line or, for a
  // connect, off-line; then the operation.
  Result Run(const Operation& op, const QuietBytes& held, const emu::FaultPlan& fault = {},
             const std::optional<QuietBytes>& pc = {}) {
    App& app = b_.app();
    emu::Device& d = device();
    d.ClearFault();
    d.SetMemory(0, 0, base_);
    d.SetMemory(0, testsupport::kQuietBytesAddress, {held.begin(), held.end()});
    const QuietBytes& records = pc ? *pc : held;
    testsupport::SetQuietBytes(app.devices.DeviceHeaders[dst_], records);
    app.list.DeviceList[dst_].Standby = records[1];
    app.TcpLink->Disconnect(dst_);
    if (op.connect) {
      app.list.DeviceList[dst_].Connected = kFalse;
    } else {
      EXPECT_EQ(app.TcpLink->Connect(dst_, app.list.DeviceList[dst_].Address, 1001, 200), 0);
      app.list.DeviceList[dst_].Connected = kTrue;
    }
    b_.t.services.messages.ClearTranscript();
    d.ClearLog();
    d.InjectFault(fault);
    Result result;
    result.before = testsupport::HeldRecords(app, dst_);
    testsupport::FrameMemoryLog log(d, testsupport::kQuietBytesAddress, 5);
    op.run(b_, src_, dst_);
    d.ClearFault();
    result.log = log.Entries();
    result.frames = d.FrameLog();
    return result;
  }

  // The operation went through, quiet from its first change to its last command, and left `meant` on the
  // device and in the PC's records.
  void ExpectWentThrough(const Result& r, const QuietBytes& held, const QuietBytes& meant) {
    App& app = b_.app();
    EXPECT_EQ(app.list.DeviceList[dst_].Connected, kTrue);
    EXPECT_TRUE(b_.Messages().empty()) << b_.Messages().front();
    testsupport::ExpectQuietOperation(r.log, held, meant);
    EXPECT_EQ(device().MemoryRange(0, testsupport::kQuietBytesAddress, 5),
              std::vector<std::uint8_t>(meant.begin(), meant.end()))
        << "the device's memory";
    EXPECT_EQ(testsupport::QuietBytesOf(app.devices.DeviceHeaders[dst_]), meant) << "the PC's header";
    EXPECT_EQ(app.list.DeviceList[dst_].Standby, meant[1]);
    ExpectNothingOffAListSent(r.frames);
  }

  // A junk reply to the rule's own read: nothing changed on the device or in the PC, the device off-line,
  // the user told once that the operation stopped before it changed anything.
  void ExpectStoppedUntouched(const Operation& op, const Result& r) {
    App& app = b_.app();
    EXPECT_EQ(app.list.DeviceList[dst_].Connected, kFalse);
    std::vector<std::uint8_t> expected = base_;
    std::copy(kBeforeJunk.begin(), kBeforeJunk.end(), expected.begin() + testsupport::kQuietBytesAddress);
    EXPECT_EQ(device().MemoryRange(0, 0, kMemoryWithTaps), expected) << "untouched";
    const testsupport::PcRecords after = testsupport::HeldRecords(app, dst_);
    EXPECT_TRUE(after == r.before) << "changed: " << testsupport::RecordsThatDiffer(r.before, after);
    testsupport::ExpectToldWhatWasLeft(b_.Messages(), app.list.DeviceList[dst_].Address, op.told, r.log);
    ExpectNothingOffAListSent(r.frames);
  }

 private:
  static constexpr int kMemoryWithTaps = kImageSize + kOutputCount * kTapBytes;
  emu::Device& device() { return b_.device(kDst); }

  ProgramsBench b_{2};
  const int src_ = b_.dev(kSrc);
  const int dst_ = b_.dev(kDst);
  std::vector<std::uint8_t> base_;
};

TEST(QuietBytes, NoByteTheDeviceHoldsOrAJunkReplyBringsSwitchesItsGeneratorOnOrLeavesItLessMuted) {
  QuietBytesTable table;
  ASSERT_TRUE(table.Ready());
  for (const Operation& op : kOperations) {
    SCOPED_TRACE(op.what);
    int readsBefore = -1;
    for (const ByteCase& c : kByteCases) {
      SCOPED_TRACE(c.what);
      const QuietBytesTable::Result r = table.Run(op, c.held, {}, c.pc);
      table.ExpectWentThrough(r, c.held, Meant(op, c.kept));
      readsBefore = ReadsBeforeTheRulesOwn(r.frames);
    }
    SCOPED_TRACE("a junk reply to the rule's own read");
    ASSERT_GE(readsBefore, 0) << "the rule's own read";
    // Junk of the right length, the emulator's: 3C 61 86 AB D0 F5 1A 3F 64 ..., bytes 48..52 D0 F5 1A 3F 64.
    const QuietBytesTable::Result r =
        table.Run(op, kBeforeJunk, {emu::Fault::Garbage, CmdReadMemory, 1, 0, 5, readsBefore});
    table.ExpectStoppedUntouched(op, r);
  }
}

}  // namespace

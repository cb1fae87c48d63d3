// The device list's connect when a device fails part-way: a load or a read that meets a frame without its
// answer (no reply, a short one, a closed connection, a flood) fails the connect, whether or not an editor
// has been set up. The device ends off-line, the PC keeps its values and taps, nothing is applied after a
// partly written image, and the user is told once per failing device.

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "common/app.h"
#include "common/tables.h"
#include "devices/frm_connect.h"
#include "devices_fixture.h"
#include "failure_points.h"
#include "pc_records.h"
#include "fir/mod_fir.h"
#include "link/commands.h"
#include "link/device_image.h"
#include "link/device_memory.h"
#include "link/rxtx.h"
#include "platform/tcp_link.h"

namespace {

using devtest::DevicesTest;

constexpr int kFaulty = 4;
constexpr int kHealthy = 6;  // connected after the faulty one by Connect all

enum class Mode { One, All };

struct Pairing {
  Mode mode;
  bool editorSetUp;  // ShowCommError, as once the device editor has been set up
};

// Every pairing of the two, taken in turn by the rows of a table.
const Pairing kRuns[] = {{Mode::One, false}, {Mode::All, true}, {Mode::One, true}, {Mode::All, false}};

std::string Describe(const Pairing& r) {
  return std::string(r.mode == Mode::One ? "one device" : "connect all") +
         (r.editorSetUp ? ", editor set up" : ", before any editor");
}

const char* FaultName(emu::Fault f) {
  switch (f) {
    case emu::Fault::Silent:
      return "silent";
    case emu::Fault::ShortReply:
      return "short";
    case emu::Fault::Garbage:
      return "garbage";
    case emu::Fault::Close:
      return "closed";
    case emu::Fault::Flood:
      return "flood";
    default:
      return "other";
  }
}

struct Step {
  const char* what;
  std::uint8_t command;
  int after;  // frames of that command answered before the fault
};

class ConnectFailures : public ::testing::Test {
 protected:
  ConnectFailures()
      : faulty_(f_.Emulate("127.0.0.51", emu::Identity{9, 0, 0x11, 0})),
        healthy_(f_.Emulate("127.0.0.52", emu::Identity{10, 0, 0x11, 0})) {
    f_.Links();
    f_.ListTcp(kFaulty, faulty_.Address());
    f_.ListTcp(kHealthy, healthy_.Address());
    f_.Window();
  }

  App& app() { return f_.t.app; }

  // Both devices off-line, with fresh connections to come, and the PC's copy of the faulty one set up: its
  // own header values, output 2 holding an imported FIR and the other outputs the taps their settings
  // design. The device is in standby and not muted, so its load starts with the mute.
  void Prepare(const Pairing& r) {
    for (int dev : {kFaulty, kHealthy}) {
      app().TcpLink->Disconnect(dev);
      app().list.DeviceList[dev].Connected = kFalse;
    }
    faulty_.device().ClearFault();
    faulty_.device().ClearLog();
    faulty_.device().SetMemory(0, 48, {0, 1});
    f_.Messages().ClearTranscript();
    app().link.ShowCommError = ToBool16(r.editorSetUp);
    app().listFlags.ConnectOneMode = ToBool16(r.mode == Mode::One);
    app().listFlags.ConnectTargetDevice = kFaulty;

    DeviceHeader& pc = app().devices.DeviceHeaders[kFaulty];
    pc.InputLinks = 10;
    pc.MasterMute = 0;  // unlike what the quieted image leaves, as the standby and noise generator are:
    pc.Standby = 0;     // all three final commands go out
    pc.NoiseGenOn = 1;
    pc.NoiseGenLevel = 20;
    ProgramBlock& block = app().devices.ProgramBlocks[kFaulty];
    block.MasterGain = 55;
    block.FirType[2] = kFirTypeExtFir;
    OutputTaps& imported = app().devices.FirTaps[kFaulty][2];
    for (int t = 0; t < kTapCount; ++t) imported[t] = 3 * t - 700;
    RebuildFirSettings(app(), kFaulty);
    ModFir(app()).DesignAppliedTaps(kFaulty);
    header_ = pc;
    block_ = block;
    taps_ = app().devices.FirTaps[kFaulty];
  }

  // Runs the dialog's OK in the chosen mode; the frames meant to go unanswered cost a short wait. A connect
  // with no fault to meet (`faultMet` false) keeps the protocol's own waits: a loaded machine may hold the
  // answer to the first frame on a new connection past the short one.
  void Connect(bool read, bool faultMet = true) {
    std::optional<testsupport::SilentDeviceWaits> silentWaits;
    if (faultMet) silentWaits.emplace(app());
    FrmConnect dialog(app());
    dialog.Load();
    dialog.OptionModeConnect[read ? 1 : 0].SetValue(true);
    dialog.LabelButton_Click(0);
  }

  // The faulty device is off-line and the user was told once about it (and, in Connect all, about it alone:
  // the healthy device came on-line).
  void ExpectFailedAndToldOnce(const Pairing& r, bool read) {
    EXPECT_EQ(app().list.DeviceList[kFaulty].Connected, kFalse);
    EXPECT_EQ(f_.Window().LabelStatus[kFaulty].Caption(), "Off-line");
    ASSERT_EQ(f_.Messages().Count(), 1);
    const auto& told = f_.Messages().Transcript()[0];
    if (r.mode == Mode::One) {
      if (read) {
        EXPECT_EQ(told.text, kReadFailedMessage);
      } else {
        EXPECT_EQ(told.text.rfind(std::string(kLoadFailedMessage) + "\n\n", 0), 0u) << "what the load left follows";
      }
      EXPECT_EQ(told.title, "Connect");
    } else {
      // A failed read is named; a failed load is told with what it left.
      const std::string named = std::string(kCommClosedStrictMessage) + faulty_.Address();
      if (read) {
        EXPECT_EQ(told.text, named);
      } else {
        EXPECT_EQ(told.text.rfind(named + "\n\nThe load stopped ", 0), 0u) << told.text;
      }
      EXPECT_EQ(told.title, kCommProblemTitle);
      EXPECT_EQ(app().list.DeviceList[kHealthy].Connected, kTrue);
    }
  }

  // The PC's values and taps of the faulty device are the ones it had before the load.
  void ExpectPcKept() {
    const DeviceHeader& pc = app().devices.DeviceHeaders[kFaulty];
    EXPECT_EQ(pc.InputLinks, header_.InputLinks);
    EXPECT_EQ(pc.MasterMute, header_.MasterMute);
    EXPECT_EQ(pc.Standby, header_.Standby);
    EXPECT_EQ(pc.NoiseGenOn, header_.NoiseGenOn);
    EXPECT_EQ(pc.NoiseGenLevel, header_.NoiseGenLevel);
    EXPECT_EQ(std::memcmp(&app().devices.ProgramBlocks[kFaulty], &block_, sizeof(ProgramBlock)), 0);
    for (int o = 0; o < kOutputCount; ++o)
      EXPECT_TRUE(app().devices.FirTaps[kFaulty][o] == taps_[o]) << "output " << o;
  }

  DevicesTest f_;
  testsupport::EmulatedTcpDevice& faulty_;
  testsupport::EmulatedTcpDevice& healthy_;
  DeviceHeader header_{};
  ProgramBlock block_{};
  std::array<OutputTaps, kOutputCount> taps_{};
};

// Every step of a load, each with every kind of failure; the four runs (one device or all, before or after
// an editor was set up) take the rows in turn, so that each meets every step and every kind.
TEST_F(ConnectFailures, ALoadFailingAtAnyStepFailsTheConnectKeepsThePcsCopyAndIsToldOnce) {
  // After the identify: 2 header reads and 50 name reads; then the mute, 2 header writes, 14 of
  // the program block, 4 x 32 of the taps (output 2 imported), the apply and the three commands.
  const Step steps[] = {{"first header read", CmdReadMemory, 0},
                        {"program name read", CmdReadMemory, 2 + 20},
                        {"first mute", CmdWriteMemory, 0},
                        {"second header write", CmdWriteMemory, 2},
                        {"program block write", CmdWriteMemory, 3 + 7},
                        {"first tap write", CmdWriteMemory, 17},
                        {"designed output's tap write", CmdWriteMemory, 17 + 32 + 9},
                        {"imported output's tap write", CmdWriteMemory, 17 + 64 + 20},
                        {"last tap write", CmdWriteMemory, 17 + 127},
                        {"apply", CmdApplyImage, 0},
                        {"noise generator", CmdSetNoiseGenerator, 0},
                        {"standby", CmdSetStandby, 0},
                        {"master mute", CmdSetMasterMute, 0}};
  // Junk of the right length is no answer either, to a write as to a read: the load fails at that frame.
  const emu::Fault faults[] = {emu::Fault::Silent, emu::Fault::ShortReply, emu::Fault::Close, emu::Fault::Flood,
                               emu::Fault::Garbage};
  int row = 0;
  for (const Step& s : steps) {
    for (const emu::Fault fault : faults) {
      const Pairing& r = kRuns[row++ % 4];
      SCOPED_TRACE(std::string(s.what) + ", " + FaultName(fault) + ", " + Describe(r));
      Prepare(r);
      if (s.command == CmdReadMemory) {
        testsupport::GiveDeviceSettingsUnlikeThePc(faulty_.device());
        testsupport::GivePcHeaderRecordsUnlikeTheDevice(app(), kFaulty);
      }
      const testsupport::PcRecords before = testsupport::HeldRecords(app(), kFaulty);
      faulty_.device().InjectFault({fault, s.command, -1, 0, 5, s.after});
      Connect(false);
      ExpectFailedAndToldOnce(r, false);
      ExpectPcKept();
      // Wherever it failed, the load takes nothing: not even the device's header and names read before
      // its first write.
      const testsupport::PcRecords after = testsupport::HeldRecords(app(), kFaulty);
      const testsupport::PcRecords kept = testsupport::WithIdentityOf(before, after);
      EXPECT_TRUE(after == kept) << "changed: " << testsupport::RecordsThatDiffer(kept, after);
      const bool beforeApply = s.command == CmdReadMemory || s.command == CmdWriteMemory;
      if (beforeApply) {
        EXPECT_EQ(faulty_.device().CountOf(CmdApplyImage), 0) << "a partly written image is applied";
      }
    }
  }
}

// The read by the same rule: a read that fails at any step fails the connect and is told once, and it
// takes nothing: every PC record of the device is as it was, so the load that follows writes the PC's own
// block and taps (output 2's imported FIR with its taps, the others designed from the PC's settings), never
// the device's imported-FIR settings over the PC's old taps.
TEST_F(ConnectFailures, AReadFailingAtAnyStepTakesNothingAndTheNextLoadWritesThePcsOwnCopy) {
  // No reply, a short one, a closed connection, and every reply of the right length that is no sane answer.
  std::vector<testsupport::ReplySpoil> faults = {{"silent", emu::Fault::Silent, 0},
                                                 {"short", emu::Fault::ShortReply, 0},
                                                 {"closed", emu::Fault::Close, 0}};
  faults.insert(faults.end(), std::begin(testsupport::kReplySpoils), std::end(testsupport::kReplySpoils));
  int row = 0;
  for (const testsupport::ReadFailurePoint& s : testsupport::kReadFailurePoints) {
    for (const testsupport::ReplySpoil& fault : faults) {
      const Pairing& r = kRuns[row++ % 4];
      SCOPED_TRACE(std::string(s.what) + ", " + fault.what + ", " + Describe(r));
      Prepare(r);
      testsupport::GiveDeviceSettingsUnlikeThePc(faulty_.device());
      testsupport::GivePcHeaderRecordsUnlikeTheDevice(app(), kFaulty);
      const testsupport::PcRecords before = testsupport::HeldRecords(app(), kFaulty);
      emu::FaultPlan plan = testsupport::SpoilPlan(fault, CmdReadMemory, s.answered);
      plan.count = -1;
      faulty_.device().InjectFault(plan);
      Connect(true);
      ExpectFailedAndToldOnce(r, true);
      const testsupport::PcRecords after = testsupport::HeldRecords(app(), kFaulty);
      const testsupport::PcRecords kept = testsupport::WithIdentityOf(before, after);
      EXPECT_TRUE(after == kept) << "changed: " << testsupport::RecordsThatDiffer(kept, after);
      EXPECT_EQ(app().listFlags.EditorNeedsReload, kFalse);

      // The next connect loads: the device takes the PC's own copy.
      faulty_.device().ClearFault();
      app().listFlags.ConnectOneMode = kTrue;
      app().TcpLink->Disconnect(kFaulty);
      Connect(false, false);
      ASSERT_EQ(app().list.DeviceList[kFaulty].Connected, kTrue);
      std::vector<std::uint8_t> block(kProgramBlockSize);
      ProgramBlockToBytes(block_, block.data(), FieldOrder::Device);
      EXPECT_EQ(faulty_.device().MemoryRange(0, kProgramBlockAddress, kProgramBlockSize), block);
      for (int o = 0; o < kOutputCount; ++o) {
        const auto bytes = EncodeTaps(taps_[o]);
        EXPECT_EQ(faulty_.device().MemoryRange(0, FirTapAddresses[o], kTapBytes),
                  std::vector<std::uint8_t>(bytes.begin(), bytes.end()))
            << "output " << o;
      }
      EXPECT_EQ(faulty_.device().MemoryRange(0, 46, 1), std::vector<std::uint8_t>{header_.InputLinks});
    }
  }
}

// Several failing devices in one Connect all: one message names them all.
TEST_F(ConnectFailures, ConnectAllNamesEveryFailingDeviceInOneMessage) {
  const Pairing r{Mode::All, false};
  Prepare(r);
  faulty_.device().InjectFault({emu::Fault::Close, CmdWriteMemory, -1, 0, 5, 30});
  healthy_.device().InjectFault({emu::Fault::Close, CmdApplyImage});
  Connect(false);
  healthy_.device().ClearFault();
  EXPECT_EQ(app().list.DeviceList[kFaulty].Connected, kFalse);
  EXPECT_EQ(app().list.DeviceList[kHealthy].Connected, kFalse);
  ASSERT_EQ(f_.Messages().Count(), 1);
  const std::string both = faulty_.Address() + ", " + healthy_.Address();
  EXPECT_EQ(f_.Messages().Transcript()[0].text,
            std::string(kCommClosedStrictMessage) + both + "\n\nThe load stopped part-way: the devices " + both +
                " are off-line and muted, and may hold part of the change.\n\nThe PC keeps its settings of each "
                "device from before the load. To go on, connect each device with \"Load current settings to "
                "Device\" to give it those settings again, or with \"Read current settings from Device\" to take "
                "what it holds.");
}

// A device behind a pseudo-terminal that floods: the connect ends, fails and is told, and the window's
// event loop runs what was posted meanwhile.
TEST(ConnectFlood, AUsbDeviceThatFloodsFailsTheConnectAndTheEventLoopGoesOn) {
  DevicesTest f;
  testsupport::PortsFolder ports;
  testsupport::EmulatedPtyDevice usb({0x21, 0, 0, 0});
  ports.Link(1, usb.Path());
  f.Links(SerialLinkOptions{ports.Path()});
  f.ListUsb(kFaulty);
  f.Window();
  App& app = f.t.app;
  usb.device().InjectFault({emu::Fault::Flood, CmdWriteMemory, -1, 0, 5, 10});
  bool ran = false;
  f.poster.Post([&] { ran = true; });
  app.listFlags.ConnectOneMode = kTrue;
  app.listFlags.ConnectTargetDevice = kFaulty;
  {
    FrmConnect dialog(app);
    dialog.Load();
    dialog.OptionModeConnect[0].SetValue(true);
    dialog.LabelButton_Click(0);
  }
  usb.device().ClearFault();
  EXPECT_EQ(app.list.DeviceList[kFaulty].Connected, kFalse);
  ASSERT_EQ(f.Messages().Count(), 1);
  EXPECT_EQ(f.Messages().Transcript()[0].text.rfind(std::string(kLoadFailedMessage) + "\n\n", 0), 0u);
  EXPECT_EQ(usb.device().CountOf(CmdApplyImage), 0);
  EXPECT_TRUE(f.poster.RunUntil([&] { return ran; }));
}

}  // namespace

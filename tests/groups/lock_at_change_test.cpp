// The list lock asked where each change is made. The auto-lock timer ticks inside every dialog, file
// dialog and message box, so the list can lock while a command's dialog or question stands. Every command
// of the device list, the group windows, the main window and the device editor's dialogs is run here with
// the auto-lock fired inside its dialog or question: from then on no device receives a frame, no PC record
// changes and the user is told once that the list is locked. Each row is run unlocked too, where its change
// goes ahead, so the refusal is not a command that does nothing anyway.
//
// The bench: TCP devices 1 and 2 on-line, 3 and 4 listed off-line, USB device 5 on-line (with the boot
// code of its firmware port); group 0 "Stage" holds 1 and 2, group 1 "Far" holds 3.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/edit_lock.h"
#include "common/password_hash.h"
#include "devices/frm_add_device.h"
#include "devices/frm_connect.h"
#include "devices/frm_edit_name.h"
#include "devices/frm_ip_setting.h"
#include "devices/frm_remove_device.h"
#include "devices/fw_update_demo.h"
#include "editor/frm_copy.h"
#include "editor/frm_store_p.h"
#include "emulator/firmware_port.h"
#include "groups/frm_add_dev_to_group.h"
#include "groups/frm_add_group.h"
#include "groups/frm_connect_grp.h"
#include "groups/frm_remove_device_grp.h"
#include "groups_fixture.h"
#include "link/commands.h"
#include "link/rxtx.h"
#include "platform/firmware_loader.h"
#include "platform/firmware_loader_protocol.h"
#include "platform/tcp_link.h"
#include "programs/project_file.h"
#include "shell/mdi_frm_main.h"

namespace {

using grouptest::CountOf;
using grouptest::GroupsTest;

constexpr int kUsbDev = 5;
constexpr int kCom = 5;

// A file dialog that runs `inside` while it stands, then returns `path`.
class FiringFileDialog : public ui::FileDialogService {
 public:
  std::optional<std::string> Choose(const ui::FileDialogRequest&) override {
    if (inside) inside();
    return path;
  }
  std::function<void()> inside;
  std::string path;
};

class Bench {
 public:
  // `usb`: device 5 is listed and on-line (the rows of the USB-only dialogs); otherwise it is not listed.
  explicit Bench(bool usb) {
    for (int dev = 1; dev <= 4; ++dev)
      f.Emulate("127.0.0." + std::to_string(1 + dev), emu::Identity{static_cast<std::uint8_t>(dev), 0});
    usbDevice = std::make_unique<testsupport::EmulatedPtyDevice>(emu::Identity{0x51, 0, 0, 0});
    boot = std::make_unique<emu::FirmwarePort>(usbDevice->device());
    ports.Link(kCom, usbDevice->Path());
    f.Links(SerialLinkOptions{ports.Path()});
    for (int dev = 1; dev <= 4; ++dev) f.ListTcp(dev, f.devices[static_cast<std::size_t>(dev - 1)]->Address());
    if (usb) f.ListUsb(kUsbDev);
    f.Window();
    App& a = app();
    for (int dev = 1; dev <= 2; ++dev) {
      DeviceListEntry& entry = a.list.DeviceList[dev];
      EXPECT_EQ(a.TcpLink->Connect(dev, entry.Address, kDeviceTcpPort, 200), 0);
      entry.Connected = kTrue;
      a.link.DeviceIds[dev] = static_cast<std::int16_t>(dev);
    }
    if (usb) a.list.DeviceList[kUsbDev].Connected = kTrue;
    a.link.DeviceIds[kUsbDev] = 0x51;
    a.init.InitConfig.ComPort = kCom;
    a.devices.FirmwareVersions[kUsbDev] = "3.1";
    stage = &f.Group(0, "Stage", {1, 2});
    far = &f.Group(1, "Far", {3});
    main = std::make_unique<MDIFrmMain>(a);
    a.shell.CurrentDevice = 1;
    f.t.services.network.addresses = {"192.168.1.5"};  // a LAN for the connect of one TCP device

    a.shell.PasswordHashIterations = 1;  // the lock's save of the PC configuration hashes quickly
    password_hash::SetMinimumIterations(1);
    PcConfigRecord& config = a.shell.PcConfig;
    config.LockAllActive = kFalse;
    config.AutoLockEnabled = kTrue;
    a.shell.AutoLockCountdown = 1;  // the next tick locks the list
  }

  App& app() { return f.t.app; }
  emu::Device& device(int dev) {
    return dev == kUsbDev ? usbDevice->device() : f.devices[static_cast<std::size_t>(dev - 1)]->device();
  }

  // The PC's records of the devices and groups: the project file's bytes (list, headers, program blocks,
  // taps, groups) and what the file leaves out (on-line flags, display names, program names).
  std::string Records() {
    App& a = app();
    std::string s = EncodeProjectFile(a);
    for (int dev = 1; dev <= kMaxDevice; ++dev) {
      const DeviceListEntry& e = a.list.DeviceList[dev];
      s += std::to_string(e.Connected) + "|" + std::to_string(e.Listed) + "|" + e.Address + "|" + e.DisplayName + "|" +
           a.list.DisplayNames[dev] + "|" + a.devices.DeviceSettings[dev].LoadedProgramName + "|";
      for (const std::string& name : a.devices.DeviceSettings[dev].ProgramNames) s += name;
    }
    return s;
  }

  // What a row's dialog or question runs while it stands: the auto-lock's tick when `locked`, then the mark
  // from which nothing may change.
  void Fire() {
    if (locked) {
      main->TimerAutoLock_Timer();
      ASSERT_EQ(app().shell.PcConfig.LockAllActive, kTrue) << "the auto-lock fired";
    }
    fired = true;
    marked = Records();
    messagesAtMark = f.Messages().Count();
    for (int dev = 1; dev <= kUsbDev; ++dev) device(dev).ClearLog();
  }
  std::function<void()> Firing() {
    return [this] { Fire(); };
  }

  std::vector<std::string> MessagesSinceMark() {
    const std::vector<std::string> all = f.Messages().Texts();
    return {all.begin() + messagesAtMark, all.end()};
  }
  int FramesSinceMark() {
    int n = 0;
    for (int dev = 1; dev <= kUsbDev; ++dev) n += static_cast<int>(device(dev).FrameLog().size());
    return n;
  }

  // A firmware file for device 5's boot code.
  std::string FirmwareFile() {
    fwproto::FirmwareFile file;
    file.versionMajor = 3;
    file.versionMinor = 4;
    file.image.assign(600, 0x5A);
    const std::string path = folder.File("amp_3_4.sfu");
    const std::vector<std::uint8_t> bytes = fwproto::FormatFirmwareFile(file);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  GroupsTest f;
  testsupport::PortsFolder ports;
  testsupport::TempFolder folder;
  std::unique_ptr<testsupport::EmulatedPtyDevice> usbDevice;
  std::unique_ptr<emu::FirmwarePort> boot;
  std::unique_ptr<MDIFrmMain> main;
  FrmGroup* stage = nullptr;
  FrmGroup* far = nullptr;
  FiringFileDialog files;
  bool locked = false;
  bool fired = false;
  std::string marked;
  int messagesAtMark = 0;
};

template <class Dialog>
void Inside(Bench& b, std::function<void(Dialog&)> script) {
  b.f.Forms().QueueModal([script](ui::Form& form) { script(static_cast<Dialog&>(form)); });
}

bool Listed(const App& app, const std::string& address) {
  for (int dev = 1; dev <= kMaxDevice; ++dev)
    if (app.list.DeviceList[dev].Listed == kTrue && app.list.DeviceList[dev].Address == address) return true;
  return false;
}

struct Path {
  const char* name;
  std::function<void(Bench&)> run;   // the user's command, with Fire() inside its dialog or question
  std::function<bool(Bench&)> done;  // unlocked: the change went ahead
  bool usb = false;                  // the path needs device 5 on USB
};

std::vector<Path> Paths() {
  auto connectOne = [](bool load) {
    return [load](Bench& b) {
      Inside<FrmConnect>(b, [&b, load](FrmConnect& d) {
        d.OptionModeConnect[load ? 0 : 1].SetValue(true);
        b.Fire();
        d.LabelButton_Click(0);
      });
      b.f.Window().LabelStatus[3].UserClick();
    };
  };
  auto connectGroup = [](bool read) {
    return [read](Bench& b) {
      Inside<FrmConnectGrp>(b, [&b, read](FrmConnectGrp& d) {
        if (read) {
          d.OptionModeConnect[1].SetValue(true);
          d.OptionModeConnect_Click(1);  // "Apply Group settings" ticked
        }
        b.Fire();
        d.LabelButton_Click(0);
      });
      b.far->LabelConnect.UserClick();
    };
  };
  auto storeOrRecall = [](int button) {
    return [button](Bench& b) {
      Inside<FrmStoreP>(b, [&b](FrmStoreP& d) {
        d.Check1[1].SetValue(1);
        d.Check1[2].SetValue(1);
        d.Text1.SetText("Night");
        b.f.Messages().QueueAnswer(ui::MsgResult::Yes, b.Firing());
        d.LabelButton_Click(0);
      });
      b.main->ImageButton_Click(button);
    };
  };
  auto copy = [](bool channels) {
    return [channels](Bench& b) {
      Inside<FrmCopy>(b, [&b, channels](FrmCopy& d) {
        d.Option1[1].SetValue(true);
        d.Check1[2].SetValue(1);
        if (channels) {
          d.Option2[1].SetValue(true);
          d.Check2[0].SetValue(1);
        }
        b.Fire();
        d.LabelButton_Click(0);
      });
      b.main->ImageButton_Click(5);
    };
  };
  auto online = [](Bench& b, int dev) { return b.app().list.DeviceList[dev].Connected == kTrue; };

  return {
      {"connect one device, read", connectOne(false),
       [=](Bench& b) { return online(b, 3) && CountOf(grouptest::Commands(b.device(3)), CmdReadMemory) > 0; }},
      {"connect one device, load", connectOne(true),
       [=](Bench& b) { return online(b, 3) && CountOf(grouptest::Commands(b.device(3)), CmdWriteMemory) > 100; }},
      {"connect all, load",
       [](Bench& b) {
         Inside<FrmConnect>(b, [&b](FrmConnect& d) {
           d.OptionModeConnect[0].SetValue(true);
           b.Fire();
           d.LabelButton_Click(0);
         });
         b.f.Window().LabelConnect.UserClick();
       },
       [=](Bench& b) { return online(b, 3) && online(b, 4); }},
      {"disconnect one device",
       [](Bench& b) {
         b.f.Messages().QueueAnswer(ui::MsgResult::Yes, b.Firing());
         b.f.Window().LabelStatus[1].UserClick();
       },
       [=](Bench& b) { return !online(b, 1); }},
      {"disconnect all",
       [](Bench& b) {
         b.f.Messages().QueueAnswer(ui::MsgResult::Yes, b.Firing());
         b.f.Window().LabelDisconnect.UserClick();
       },
       [=](Bench& b) { return !online(b, 1) && !online(b, 2); }},
      {"add a device",
       [](Bench& b) {
         Inside<FrmAddDevice>(b, [&b](FrmAddDevice& d) {
           const char* octets[] = {"127", "0", "0", "9"};
           for (int k = 0; k < 4; ++k) d.TextSeveralIP[k].SetText(octets[k]);
           b.Fire();
           d.LabelButton_Click(0);
         });
         b.f.Window().LabelAddDevice.UserClick();
       },
       [](Bench& b) { return Listed(b.app(), "127.0.0.9"); }},
      {"remove devices",
       [](Bench& b) {
         Inside<FrmRemoveDevice>(b, [&b](FrmRemoveDevice& d) {
           d.CheckAdd[4].SetValue(1);
           b.f.Messages().QueueAnswer(ui::MsgResult::Yes, b.Firing());
           d.LabelButton_Click(0);
         });
         b.f.Window().LabelRemove.UserClick();
       },
       [](Bench& b) { return b.app().list.DeviceList[4].Listed != kTrue; }},
      {"search",
       [](Bench& b) {
         Inside<ui::Form>(b, [&b](ui::Form&) {
           DeviceListEntry& found = b.app().list.DeviceListBuffer[0];  // what a scan found
           found.Listed = kTrue;
           found.Address = "127.0.0.30";
           found.LinkKind = kLinkTcp;
           found.ModelCode = 0;
           b.Fire();
         });
         b.f.Window().LabelSearchDev.UserClick();
       },
       [](Bench& b) { return Listed(b.app(), "127.0.0.30"); }},
      {"group connect, load", connectGroup(false),
       [=](Bench& b) { return online(b, 3) && CountOf(grouptest::Commands(b.device(3)), CmdWriteMemory) > 100; }},
      {"group connect, read and apply the group's settings", connectGroup(true),
       [=](Bench& b) { return online(b, 3) && CountOf(grouptest::Commands(b.device(3)), CmdReadMemory) > 0; }},
      {"group synchronise",
       [](Bench& b) {
         b.f.Messages().QueueAnswer(ui::MsgResult::Yes, b.Firing());
         b.stage->LabelSyncGrp.UserClick();
       },
       [](Bench& b) { return !b.device(1).FrameLog().empty() && !b.device(2).FrameLog().empty(); }},
      {"group disconnect all",
       [](Bench& b) {
         b.f.Messages().QueueAnswer(ui::MsgResult::Yes, b.Firing());
         b.stage->LabelDisconnect.UserClick();
       },
       [=](Bench& b) { return !online(b, 1) && !online(b, 2); }},
      {"remove a group",
       [](Bench& b) {
         b.f.Messages().QueueAnswer(ui::MsgResult::Yes, b.Firing());
         b.stage->LabelCloseFrm.UserClick();
       },
       [](Bench& b) { return b.app().groups.Groups[0].InUse != kTrue; }},
      {"group add members",
       [](Bench& b) {
         Inside<FrmAddDevtoGroup>(b, [&b](FrmAddDevtoGroup& d) {
           d.LabelDev_Click(4);
           b.Fire();
           d.LabelButton_Click(0);
         });
         b.far->LabelAddToGroup.UserClick();
       },
       [](Bench& b) { return b.f.Members(1) == std::vector<int>{3, 4}; }},
      {"group remove members",
       [](Bench& b) {
         Inside<FrmRemoveDeviceGrp>(b, [&b](FrmRemoveDeviceGrp& d) {
           d.LabelDev_Click(3);
           b.Fire();
           d.LabelButton_Click(0);
         });
         b.far->LabelRemove.UserClick();
       },
       [](Bench& b) { return b.f.Members(1).empty(); }},
      {"group settings",
       [](Bench& b) {
         Inside<FrmAddGroup>(b, [&b](FrmAddGroup& d) {
           d.TextNameGroup.SetText("Balcony");
           b.Fire();
           d.LabelButton_Click(0);
         });
         b.far->LabelSetting.UserClick();
       },
       [](Bench& b) { return b.app().groups.Groups[1].Name == "Balcony"; }},
      {"store on several devices", storeOrRecall(3),
       [](Bench& b) {
         return CountOf(grouptest::Commands(b.device(1)), CmdStoreProgram) == 1 &&
                CountOf(grouptest::Commands(b.device(2)), CmdStoreProgram) == 1;
       }},
      {"recall on several devices", storeOrRecall(4),
       [](Bench& b) {
         return CountOf(grouptest::Commands(b.device(1)), CmdRecallProgram) == 1 &&
                CountOf(grouptest::Commands(b.device(2)), CmdRecallProgram) == 1;
       }},
      {"copy the whole settings", copy(false),
       [](Bench& b) { return CountOf(grouptest::Commands(b.device(2)), CmdWriteMemory) > 100; }},
      {"copy channels", copy(true), [](Bench& b) { return !b.device(2).FrameLog().empty(); }},
      {"open a project",
       [](Bench& b) {
         App& a = b.app();
         std::uint8_t& gain = a.devices.ProgramBlocks[1].MasterGain;
         const std::uint8_t was = gain;
         gain = 33;
         b.files.path = b.folder.File("show.prj");
         std::ofstream(b.files.path, std::ios::binary) << EncodeProjectFile(a);
         gain = was;
         b.files.inside = b.Firing();
         a.svc.files = &b.files;
         b.main->ImageButton_Click(1);
       },
       [](Bench& b) { return b.app().devices.ProgramBlocks[1].MasterGain == 33; }},
      {"device editor: name",
       [](Bench& b) {
         Inside<FrmEditName>(b, [&b](FrmEditName& d) {
           d.TextName.SetText("Front fill");
           b.Fire();
           d.LabelScan[0].UserClick();
         });
         FrmEditName dialog(b.app());
         b.app().svc.forms->ShowModal(dialog);
       },
       [](Bench& b) { return b.device(1).Memory(0, 22) == 'F'; }},
      {"device editor: IP settings",
       [](Bench& b) {
         b.app().shell.CurrentDevice = kUsbDev;
         Inside<FrmIPSetting>(b, [&b](FrmIPSetting& d) {
           b.f.Messages().QueueAnswer(ui::MsgResult::Yes, b.Firing());
           d.LblBtn[0].UserClick();
         });
         FrmIPSetting dialog(b.app());
         b.app().svc.forms->ShowModal(dialog);
       },
       [](Bench& b) { return b.usbDevice->device().CountOf(CmdSetIpAddress) == 1; }, true},
      {"device editor: firmware update",
       [](Bench& b) {
         b.app().shell.CurrentDevice = kUsbDev;
         FirmwareLoaderOptions options;
         options.portsFolder = b.ports.Path();
         FwUpdateDemo window(b.app(), options);
         window.Load();
         b.f.t.services.files.QueueResult(b.FirmwareFile());
         window.ImageLoad_Click();
         b.Fire();
         window.ImageSetDefault_Click();
       },
       [](Bench& b) { return b.boot->Flashed(); }, true},
  };
}

TEST(LockAtTheChange, EveryPathRefusesTheChangeOnceTheListLockedInsideItsDialog) {
  for (const Path& path : Paths()) {
    for (const bool locked : {true, false}) {
      SCOPED_TRACE(std::string(path.name) + (locked ? ", locked inside" : ", unlocked"));
      Bench b(path.usb);
      b.locked = locked;
      path.run(b);
      ASSERT_TRUE(b.fired) << "the dialog or question was reached";
      if (locked) {
        EXPECT_EQ(b.FramesSinceMark(), 0) << "no frame after the lock";
        EXPECT_TRUE(b.Records() == b.marked) << "no PC record changed after the lock";
        EXPECT_EQ(b.MessagesSinceMark(), std::vector<std::string>{kListLockedText}) << "told once";
        for (int dev = 1; dev <= kUsbDev; ++dev) {
          if (b.app().list.DeviceList[dev].Listed != kTrue) continue;
          EXPECT_EQ(b.app().devices.DeviceHeaders[dev].Locked, 1) << "the PC's copy stays locked: " << dev;
        }
      } else {
        EXPECT_TRUE(path.done(b)) << "the change went ahead";
        for (const std::string& text : b.MessagesSinceMark()) EXPECT_NE(text, kListLockedText);
      }
    }
  }
}

}  // namespace

// A run over several devices that the lock overtakes half-way (inside the message about a device that did
// not answer) stops at the lock (Connect all and the store on several devices, which tell their failures
// after the run, are done by then): the devices after it get no frame and keep their PC records, and the user
// is told once, with no report of devices "not found" or "not connected" for the ones left out.
TEST(LockAtTheChange, ARunOverSeveralDevicesStopsWhereTheListLocked) {
  struct Run {
    const char* name;
    int failing;  // the device that stops answering, and the command it leaves unanswered
    std::uint8_t command;
    int spared;   // the device after it in the run
    std::function<void(Bench&)> run;
    // Connect all and the store on several devices name their failing devices once, after the run: a lock
    // landing inside that message finds the run over (the device after the failing one was reached before
    // it) and nothing left to refuse.
    bool toldAfterTheRun = false;
  };
  const Run runs[] = {
      {"connect all, load", 3, CmdApplyImage, 4,
       [](Bench& b) {
         Inside<FrmConnect>(b, [](FrmConnect& d) {
           d.OptionModeConnect[0].SetValue(true);
           d.LabelButton_Click(0);
         });
         b.f.Window().LabelConnect.UserClick();
       },
       true},
      {"store on several devices", 1, CmdStoreProgram, 2,
       [](Bench& b) {
         Inside<FrmStoreP>(b, [&b](FrmStoreP& d) {
           d.Check1[1].SetValue(1);
           d.Check1[2].SetValue(1);
           d.Text1.SetText("Night");
           b.f.Messages().QueueAnswer(ui::MsgResult::Yes);
           d.LabelButton_Click(0);
         });
         b.main->ImageButton_Click(3);
       },
       true},
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(r.name);
    Bench b(false);
    b.locked = true;
    b.device(r.failing).InjectFault({emu::Fault::Silent, r.command});
    b.app().link.ShowCommError = kTrue;  // the plain sender reports a device that stops answering
    b.f.Messages().OnShow = [&b](const ui::MessageRecord& shown) {
      if (shown.title == kCommProblemTitle && !b.fired) b.Fire();
    };
    {
      testsupport::SilentDeviceWaits silentWaits(b.app());
      r.run(b);
    }
    b.f.Messages().OnShow = nullptr;
    ASSERT_TRUE(b.fired) << "the failing device was reported";
    if (r.toldAfterTheRun) {
      EXPECT_EQ(b.app().list.DeviceList[r.spared].Connected, kTrue) << "reached before the message";
      EXPECT_EQ(b.app().list.DeviceList[r.failing].Connected, kFalse);
      EXPECT_EQ(b.FramesSinceMark(), 0) << "no frame after the lock";
      EXPECT_TRUE(b.Records() == b.marked) << "no PC record changed after the lock";
      EXPECT_TRUE(b.MessagesSinceMark().empty());
      continue;
    }
    EXPECT_TRUE(b.device(r.spared).FrameLog().empty()) << "not reached";
    EXPECT_TRUE(b.Records() == b.marked) << "no PC record changed after the lock";
    EXPECT_EQ(b.MessagesSinceMark(), std::vector<std::string>{kListLockedText});
    EXPECT_EQ(b.app().devices.DeviceHeaders[r.spared].Locked, 1);
  }
}

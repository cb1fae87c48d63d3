// Escape and Enter in every dialog and window of the program that a user closes, headless, with an
// emulated device on-line as the device the dialogs act on: Escape does what the dialog's Cancel does (its
// close box where it has no Cancel): the dialog closes, no frame goes out, nothing is told and the PC's
// records stay as they were. Enter in a dialog's one text box presses its OK.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "common/pc_config.h"
#include "devices/frm_add_device.h"
#include "devices/frm_auto_lock.h"
#include "devices/frm_change_password.h"
#include "devices/frm_connect.h"
#include "devices/frm_edit_name.h"
#include "devices/frm_ip_setting.h"
#include "devices/frm_password.h"
#include "devices/frm_pwd_main.h"
#include "devices/frm_remove_device.h"
#include "devices/frm_search.h"
#include "devices/frm_sys_type.h"
#include "devices/fw_update_demo.h"
#include "editor/frm_copy.h"
#include "editor/frm_copy_out.h"
#include "editor/frm_edit_label.h"
#include "editor/frm_external_fir.h"
#include "editor/frm_read.h"
#include "editor/frm_store.h"
#include "editor/frm_store_p.h"
#include "editor/frm_view_graph.h"
#include "groups/frm_add_dev_to_group.h"
#include "groups/frm_add_group.h"
#include "groups/frm_connect_grp.h"
#include "groups/frm_remove_device_grp.h"
#include "groups_fixture.h"
#include "pc_records.h"
#include "shell/frm_version.h"

namespace {

using grouptest::GroupsTest;

constexpr int kDev = 2;      // on-line, the device the dialogs act on
constexpr int kOffline = 5;  // listed, off-line: what the connect dialogs would connect
constexpr int kGroup = 3;    // kDev is its member
constexpr const char* kPcPassword = "Pc-123";

class DialogKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app().shell.PasswordHashIterations = 1;
    password_hash::SetMinimumIterations(1);  // quick hashes for the tests
    PcConfigStore(app()).SetPcPassword(kPcPassword);
    device = &f.Emulate("127.0.0.2", emu::Identity{0x21, 0, 0, 0});
    f.Links();
    f.ListTcp(kDev, "127.0.0.2");
    f.ListTcp(kOffline, "10.0.0.5");
    f.Group(kGroup, "Stage", {kDev});
    DeviceListEntry& entry = app().list.DeviceList[kDev];
    ASSERT_EQ(app().TcpLink->Connect(kDev, entry.Address, 1001, 200), 0);
    entry.Connected = kTrue;
    app().link.DeviceIds[kDev] = 0x21;
    app().shell.CurrentDevice = kDev;
    app().groupEditor.ActiveGroup = kGroup;
    app().groupEditor.ConnectingGroup = kGroup;
  }

  App& app() { return f.t.app; }
  emu::Device& dev() { return device->device(); }

  GroupsTest f;
  testsupport::EmulatedTcpDevice* device = nullptr;
};

// One dialog: how the program makes it, and its Cancel (nullptr where it has none: the close box then).
struct DialogRow {
  const char* name;
  std::function<std::unique_ptr<ui::Form>(App&, GroupWindows&)> make;
  std::function<ui::Control*(ui::Form&)> cancel;
  std::function<void(App&)> prepare;
};

template <class Dialog>
DialogRow Row(const char* name, ui::Control* (*cancel)(Dialog&), std::function<void(App&)> prepare = {}) {
  DialogRow row{name, nullptr, nullptr, std::move(prepare)};
  row.make = [](App& app, GroupWindows& windows) -> std::unique_ptr<ui::Form> {
    if constexpr (std::is_constructible_v<Dialog, App&, GroupWindows&>) {
      return std::make_unique<Dialog>(app, windows);
    } else {
      return std::make_unique<Dialog>(app);
    }
  };
  if (cancel != nullptr) row.cancel = [cancel](ui::Form& form) { return cancel(static_cast<Dialog&>(form)); };
  return row;
}

// What a closed dialog may have changed: the device list's state, the records of the device the dialogs act
// on, the group's members and the password prompt's answer.
struct Seen {
  std::vector<int> listed, connected;
  testsupport::PcRecords records;
  std::vector<int> members;
  int passwordAccepted = 0;
  bool operator==(const Seen&) const = default;
};

Seen Look(const App& app) {
  Seen s{{}, {}, testsupport::HeldRecords(app, kDev), {}, app.admin.PasswordAccepted};
  for (int d = 1; d <= kMaxDevice; ++d) {
    s.listed.push_back(app.list.DeviceList[d].Listed);
    s.connected.push_back(app.list.DeviceList[d].Connected);
    s.members.push_back(app.groups.Groups[kGroup].Member[d]);
  }
  return s;
}

std::vector<DialogRow> EveryDialog() {
  const auto connectOne = [](App& app) {
    app.listFlags.ConnectOneMode = kTrue;
    app.listFlags.ConnectTargetDevice = kOffline;
  };
  const auto connectAll = [](App& app) { app.listFlags.ConnectOneMode = kFalse; };
  return {
      Row<FrmCopy>("Copy", [](FrmCopy& d) -> ui::Control* { return &d.LabelButton[1]; }),
      Row<FrmConnect>("Connect Device", [](FrmConnect& d) -> ui::Control* { return &d.LabelButton[1]; }, connectOne),
      Row<FrmConnect>("Connect All Device(s) in the List",
                      [](FrmConnect& d) -> ui::Control* { return &d.LabelButton[1]; }, connectAll),
      Row<FrmConnectGrp>("Connect all device(s) in the Group",
                         [](FrmConnectGrp& d) -> ui::Control* { return &d.LabelButton[1]; }),
      Row<FrmAddDevice>("Add Device", [](FrmAddDevice& d) -> ui::Control* { return &d.LabelButton[1]; }),
      Row<FrmRemoveDevice>("Remove Device(s)", [](FrmRemoveDevice& d) -> ui::Control* { return &d.LabelButton[1]; }),
      Row<FrmPassword>("Lock Device", nullptr),
      Row<FrmPwdMain>("Lock All", nullptr, [](App& app) { app.shell.DialogTarget = 1; }),
      Row<FrmChangePassword>("Change Password", nullptr, [](App& app) { app.shell.DialogTarget = 0; }),
      Row<FrmAutoLock>("Auto-Lock", [](FrmAutoLock& d) -> ui::Control* { return &d.LblBtn[1]; }),
      Row<FrmStore>("Store Program", [](FrmStore& d) -> ui::Control* { return &d.LblShowCursor[0]; }),
      Row<FrmStoreP>("Store Program to several devices", [](FrmStoreP& d) -> ui::Control* { return &d.LabelButton[1]; }),
      Row<FrmRead>("Recall Program", [](FrmRead& d) -> ui::Control* { return &d.LblShowCursor[0]; }),
      Row<FrmCopyOut>("Copy Input", [](FrmCopyOut& d) -> ui::Control* { return &d.LblShowCursor[1]; },
                      [](App& app) { app.shell.DialogTarget = 0; }),
      Row<FrmCopyOut>("Copy Output", [](FrmCopyOut& d) -> ui::Control* { return &d.LblShowCursor[1]; },
                      [](App& app) { app.shell.DialogTarget = 1; }),
      Row<FrmEditName>("Edit Device Name", [](FrmEditName& d) -> ui::Control* { return &d.LabelScan[1]; }),
      Row<FrmEditLabel>("Edit Names", [](FrmEditLabel& d) -> ui::Control* { return &d.LblShowCursor[1]; }),
      Row<FrmVersion>("About", nullptr),
      Row<FrmSysType>("Mode", [](FrmSysType& d) -> ui::Control* { return &d.LblBtn[1]; }),
      Row<FrmViewGraph>("View All Graph", nullptr),
      Row<FormExternalFir>("Import FIR", nullptr),
      Row<FrmIPSetting>("IP Settings", [](FrmIPSetting& d) -> ui::Control* { return &d.LblBtn[1]; }),
      Row<FrmSearch>("Search Device(s)", [](FrmSearch& d) -> ui::Control* { return &d.LabelButton[1]; }),
      Row<FrmAddGroup>("Add Group", [](FrmAddGroup& d) -> ui::Control* { return &d.LabelButton[1]; },
                       [](App& app) { app.shell.DialogAction = 0; }),
      Row<FrmAddDevtoGroup>("Add device(s) to Group",
                            [](FrmAddDevtoGroup& d) -> ui::Control* { return &d.LabelButton[1]; }),
      Row<FrmRemoveDeviceGrp>("Remove device(s) from Group",
                              [](FrmRemoveDeviceGrp& d) -> ui::Control* { return &d.LabelButton[1]; }),
      Row<FwUpdateDemo>("Firmware update", nullptr),
  };
}

// Escape, then the Cancel (or the close box) in a fresh dialog: each closes it and leaves everything as it
// was. The dialogs that read the device when they open (IP Settings) may do so; nothing goes out after.
TEST_F(DialogKeysTest, EscapeDoesWhatCancelDoesAndSendsNothing) {
  for (const DialogRow& row : EveryDialog()) {
    for (const bool escape : {true, false}) {
      SCOPED_TRACE(std::string(row.name) + (escape ? ": Escape" : row.cancel ? ": Cancel" : ": close box"));
      if (row.prepare) row.prepare(app());
      std::unique_ptr<ui::Form> dialog = row.make(app(), f.windows);
      dialog->Show();
      ASSERT_TRUE(dialog->Visible());
      ui::Control* cancel = row.cancel ? row.cancel(*dialog) : nullptr;
      EXPECT_EQ(dialog->EscapeControl(), cancel);
      EXPECT_EQ(dialog->EscapeCloses(), cancel == nullptr);
      const std::size_t frames = dev().FrameLog().size();
      const int messages = f.Messages().Count();
      const Seen before = Look(app());
      if (escape) {
        EXPECT_TRUE(dialog->UserEscape());
      } else if (cancel != nullptr) {
        cancel->UserClick();
      } else {
        EXPECT_TRUE(dialog->UserClose());
      }
      EXPECT_FALSE(dialog->Loaded());
      EXPECT_EQ(dev().FrameLog().size(), frames) << testsupport::FramesInHex(dev().FrameLog());
      EXPECT_EQ(f.Messages().Count(), messages);
      const Seen after = Look(app());
      EXPECT_EQ(testsupport::RecordsThatDiffer(before.records, after.records), "");
      EXPECT_TRUE(after == before);
    }
  }
}

// The user presses Enter in the dialog's focused box: the form's Default first, else the box's own key.
void PressEnter(ui::Form& form) {
  if (form.UserEnter()) return;
  if (ui::Control* focus = form.ActiveControl()) focus->UserKeyPress(ui::vbKeyReturn);
}

// Enter in the one text box of Add Group, Edit Device Name and the password prompts does what OK does (the
// password prompts have no OK: Enter is how they confirm).
TEST_F(DialogKeysTest, EnterInTheOneTextBoxPressesOk) {
  {
    SCOPED_TRACE("Add Group");
    app().shell.DialogAction = 0;
    FrmAddGroup dialog(app(), f.windows);
    dialog.Show();
    ASSERT_TRUE(dialog.TextNameGroup.UserFocus());
    dialog.TextNameGroup.SetText("Delays");
    PressEnter(dialog);
    EXPECT_FALSE(dialog.Loaded());
    EXPECT_EQ(app().groups.Groups[0].InUse, kTrue);
    EXPECT_EQ(app().groups.Groups[0].Name, "Delays");
  }
  {
    SCOPED_TRACE("Edit Device Name");
    FrmEditName dialog(app());
    dialog.Show();
    ASSERT_TRUE(dialog.TextName.UserFocus());
    dialog.TextName.SetText("Monitor wedge");
    PressEnter(dialog);
    EXPECT_FALSE(dialog.Loaded());
    const std::string name = "Monitor wedge   ";
    EXPECT_EQ(dev().MemoryRange(0, kDeviceNameAddress, 16), std::vector<std::uint8_t>(name.begin(), name.end()));
  }
  const auto confirm = [](PasswordPrompt& prompt) {
    prompt.Show();
    ASSERT_TRUE(prompt.Text1.UserFocus());
    prompt.Text1.UserType(kPcPassword);
    PressEnter(prompt);
    EXPECT_FALSE(prompt.Loaded());
  };
  {
    SCOPED_TRACE("Lock Device");
    FrmPassword prompt(app());
    confirm(prompt);
    EXPECT_EQ(dev().MemoryRange(0, kLockAddress, 1), std::vector<std::uint8_t>{1});
  }
  {
    SCOPED_TRACE("Lock All");
    app().shell.DialogTarget = 1;
    FrmPwdMain prompt(app());
    confirm(prompt);
    EXPECT_EQ(app().admin.PasswordAccepted, kTrue);
  }
  EXPECT_EQ(f.Messages().Count(), 0);
}

}  // namespace

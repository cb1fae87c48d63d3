// The keyboard in every dialog and window of the program that a user closes, headless, with an emulated
// device on-line as the device the dialogs act on: Escape does what the dialog's Cancel does (its close box
// where it has no Cancel): the dialog closes, no frame goes out, nothing is told and the PC's records stay
// as they were. Tab reaches every button (and everything else a click works on) that takes input and no
// control that takes none; Space and the arrow keys choose; Enter presses the dialog's OK (in its one text
// box too).

#include <gtest/gtest.h>

#include <algorithm>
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

// One dialog: how the program makes it, its Cancel (nullptr where it has none: the close box then) and its
// OK, the button Enter presses (nullptr where it has none).
struct DialogRow {
  const char* name;
  std::function<std::unique_ptr<ui::Form>(App&, GroupWindows&)> make;
  std::function<ui::Control*(ui::Form&)> cancel;
  std::function<ui::Control*(ui::Form&)> ok;
  std::function<void(App&)> prepare;
};

template <class Dialog>
DialogRow Row(const char* name, ui::Control* (*cancel)(Dialog&), ui::Control* (*ok)(Dialog&),
              std::function<void(App&)> prepare = {}) {
  DialogRow row{name, nullptr, nullptr, nullptr, std::move(prepare)};
  row.make = [](App& app, GroupWindows& windows) -> std::unique_ptr<ui::Form> {
    if constexpr (std::is_constructible_v<Dialog, App&, GroupWindows&>) {
      return std::make_unique<Dialog>(app, windows);
    } else {
      return std::make_unique<Dialog>(app);
    }
  };
  if (cancel != nullptr) row.cancel = [cancel](ui::Form& form) { return cancel(static_cast<Dialog&>(form)); };
  if (ok != nullptr) row.ok = [ok](ui::Form& form) { return ok(static_cast<Dialog&>(form)); };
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
      Row<FrmCopy>("Copy", [](FrmCopy& d) -> ui::Control* { return &d.LabelButton[1]; },
                   [](FrmCopy& d) -> ui::Control* { return &d.LabelButton[0]; }),
      Row<FrmConnect>("Connect Device", [](FrmConnect& d) -> ui::Control* { return &d.LabelButton[1]; },
                      [](FrmConnect& d) -> ui::Control* { return &d.LabelButton[0]; }, connectOne),
      Row<FrmConnect>("Connect All Device(s) in the List",
                      [](FrmConnect& d) -> ui::Control* { return &d.LabelButton[1]; },
                      [](FrmConnect& d) -> ui::Control* { return &d.LabelButton[0]; }, connectAll),
      Row<FrmConnectGrp>("Connect all device(s) in the Group",
                         [](FrmConnectGrp& d) -> ui::Control* { return &d.LabelButton[1]; },
                         [](FrmConnectGrp& d) -> ui::Control* { return &d.LabelButton[0]; }),
      Row<FrmAddDevice>("Add Device", [](FrmAddDevice& d) -> ui::Control* { return &d.LabelButton[1]; },
                        [](FrmAddDevice& d) -> ui::Control* { return &d.LabelButton[0]; }),
      Row<FrmRemoveDevice>("Remove Device(s)", [](FrmRemoveDevice& d) -> ui::Control* { return &d.LabelButton[1]; },
                           [](FrmRemoveDevice& d) -> ui::Control* { return &d.LabelButton[0]; }),
      Row<FrmPassword>("Lock Device", nullptr, nullptr),
      Row<FrmPwdMain>("Lock All", nullptr, nullptr, [](App& app) { app.shell.DialogTarget = 1; }),
      Row<FrmChangePassword>("Change Password", nullptr,
                             [](FrmChangePassword& d) -> ui::Control* { return &d.LblShowCursor; },
                             [](App& app) { app.shell.DialogTarget = 0; }),
      Row<FrmAutoLock>("Auto-Lock", [](FrmAutoLock& d) -> ui::Control* { return &d.LblBtn[1]; },
                       [](FrmAutoLock& d) -> ui::Control* { return &d.LblBtn[0]; }),
      Row<FrmStore>("Store Program", [](FrmStore& d) -> ui::Control* { return &d.LblShowCursor[0]; },
                    [](FrmStore& d) -> ui::Control* { return &d.LblShowCursor[1]; }),
      Row<FrmStoreP>("Store Program to several devices",
                     [](FrmStoreP& d) -> ui::Control* { return &d.LabelButton[1]; },
                     [](FrmStoreP& d) -> ui::Control* { return &d.LabelButton[0]; }),
      Row<FrmRead>("Recall Program", [](FrmRead& d) -> ui::Control* { return &d.LblShowCursor[0]; },
                   [](FrmRead& d) -> ui::Control* { return &d.LblShowCursor[1]; }),
      Row<FrmCopyOut>("Copy Input", [](FrmCopyOut& d) -> ui::Control* { return &d.LblShowCursor[1]; },
                      [](FrmCopyOut& d) -> ui::Control* { return &d.LblShowCursor[0]; },
                      [](App& app) { app.shell.DialogTarget = 0; }),
      Row<FrmCopyOut>("Copy Output", [](FrmCopyOut& d) -> ui::Control* { return &d.LblShowCursor[1]; },
                      [](FrmCopyOut& d) -> ui::Control* { return &d.LblShowCursor[0]; },
                      [](App& app) { app.shell.DialogTarget = 1; }),
      Row<FrmEditName>("Edit Device Name", [](FrmEditName& d) -> ui::Control* { return &d.LabelScan[1]; },
                       [](FrmEditName& d) -> ui::Control* { return &d.LabelScan[0]; }),
      Row<FrmEditLabel>("Edit Names", [](FrmEditLabel& d) -> ui::Control* { return &d.LblShowCursor[1]; },
                        [](FrmEditLabel& d) -> ui::Control* { return &d.LblShowCursor[0]; }),
      Row<FrmVersion>("About", nullptr, [](FrmVersion& d) -> ui::Control* { return &d.LblBtn1; }),
      Row<FrmSysType>("Mode", [](FrmSysType& d) -> ui::Control* { return &d.LblBtn[1]; },
                      [](FrmSysType& d) -> ui::Control* { return &d.LblBtn[0]; }),
      Row<FrmViewGraph>("View All Graph", nullptr, nullptr),
      Row<FormExternalFir>("Import FIR", nullptr, nullptr),
      Row<FrmIPSetting>("IP Settings", [](FrmIPSetting& d) -> ui::Control* { return &d.LblBtn[1]; },
                        [](FrmIPSetting& d) -> ui::Control* { return &d.LblBtn[0]; }),
      Row<FrmSearch>("Search Device(s)", [](FrmSearch& d) -> ui::Control* { return &d.LabelButton[1]; },
                     [](FrmSearch& d) -> ui::Control* { return &d.LabelButton[0]; }),
      Row<FrmAddGroup>("Add Group", [](FrmAddGroup& d) -> ui::Control* { return &d.LabelButton[1]; },
                       [](FrmAddGroup& d) -> ui::Control* { return &d.LabelButton[0]; },
                       [](App& app) { app.shell.DialogAction = 0; }),
      Row<FrmAddDevtoGroup>("Add device(s) to Group",
                            [](FrmAddDevtoGroup& d) -> ui::Control* { return &d.LabelButton[1]; },
                            [](FrmAddDevtoGroup& d) -> ui::Control* { return &d.LabelButton[0]; }),
      Row<FrmRemoveDeviceGrp>("Remove device(s) from Group",
                              [](FrmRemoveDeviceGrp& d) -> ui::Control* { return &d.LabelButton[1]; },
                              [](FrmRemoveDeviceGrp& d) -> ui::Control* { return &d.LabelButton[0]; }),
      Row<FwUpdateDemo>("Firmware update", nullptr, nullptr),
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

// Every stop Tab reaches in the form as it stands, once round from the start.
std::vector<ui::Control*> Stops(const ui::Form& form) {
  std::vector<ui::Control*> stops;
  for (ui::Control* at = nullptr; (at = form.NextTabStop(at)) != nullptr;) {
    if (std::find(stops.begin(), stops.end(), at) != stops.end()) break;
    stops.push_back(at);
  }
  return stops;
}

std::vector<std::string> Names(const std::vector<ui::Control*>& controls) {
  std::vector<std::string> names;
  for (const ui::Control* c : controls) names.push_back(c->FullName());
  return names;
}

bool Overlap(const ui::Control& a, const ui::Control& b) {
  return a.FormLeft() < b.FormLeft() + b.Width() && b.FormLeft() < a.FormLeft() + a.Width() &&
         a.FormTop() < b.FormTop() + b.Height() && b.FormTop() < a.FormTop() + a.Height();
}

// One table over every dialog, as it opens: every stop takes input; every control a click works on that
// takes input and shows something is a stop, lies under one (the picture under a button's caption) or is an
// option of a group whose stop is another option; the OK and the Cancel are
// stops while they take input, and Enter presses the OK. Then, at each stop: Space toggles a check box (or
// the dialog tells why not) and Down moves an option group's choice and the focus to the next option.
TEST_F(DialogKeysTest, TabReachesEveryButtonSpaceAndTheArrowsChooseAndEnterPressesTheOk) {
  for (const DialogRow& row : EveryDialog()) {
    SCOPED_TRACE(row.name);
    if (row.prepare) row.prepare(app());
    std::unique_ptr<ui::Form> dialog = row.make(app(), f.windows);
    dialog->Show();
    ASSERT_TRUE(dialog->Visible());
    const std::vector<ui::Control*> stops = Stops(*dialog);
    const auto isStop = [&](const ui::Control* c) { return std::find(stops.begin(), stops.end(), c) != stops.end(); };
    for (const ui::Control* c : stops) {
      const ui::Control& face = c->Face() != nullptr ? *c->Face() : *c;
      EXPECT_TRUE(c->InputEnabled() && face.Usable()) << c->FullName() << " takes no input";
    }
    for (const ui::Control* c : dialog->Controls()) {
      if (!c->Click || !c->InputEnabled() || c->Kind() == ui::ControlKind::Menu) continue;
      // A click area that shows nothing of its own is no button: a list row's, beside the row's box.
      if (c->Kind() == ui::ControlKind::Label && c->Caption().empty()) continue;
      // An option is reached through its group's stop, with the arrows.
      const bool byAStop = std::any_of(stops.begin(), stops.end(), [&](const ui::Control* s) {
        return Overlap(*s, *c) || (c->Kind() == ui::ControlKind::OptionButton &&
                                   s->Kind() == ui::ControlKind::OptionButton && s->Container() == c->Container());
      });
      EXPECT_TRUE(isStop(c) || byAStop) << c->FullName() << " is clicked, but Tab reaches neither it nor a stop over it";
    }
    ui::Control* ok = row.ok ? row.ok(*dialog) : nullptr;
    ui::Control* cancel = row.cancel ? row.cancel(*dialog) : nullptr;
    for (const ui::Control* button : {ok, cancel}) {
      if (button != nullptr && button->InputEnabled()) {
        EXPECT_TRUE(isStop(button)) << button->FullName();
      }
    }
    EXPECT_EQ(dialog->EnterControl(), ok != nullptr && ok->InputEnabled() ? ok : nullptr);

    for (ui::Control* c : stops) {
      if (!dialog->Loaded()) break;
      if (!c->InputEnabled()) continue;  // a choice before it disabled it
      SCOPED_TRACE(c->FullName());
      if (c->Kind() == ui::ControlKind::CheckBox) {
        const int before = static_cast<ui::CheckBox*>(c)->Value();
        const int told = f.Messages().Count();
        ASSERT_TRUE(c->UserFocus());
        c->UserKeyDown(ui::vbKeySpace);
        EXPECT_TRUE(static_cast<ui::CheckBox*>(c)->Value() != before || f.Messages().Count() > told);
      } else if (c->Kind() == ui::ControlKind::OptionButton) {
        ui::OptionButton* next = static_cast<ui::OptionButton*>(c)->NextInGroup(false);
        if (next == nullptr) continue;
        ASSERT_TRUE(c->UserFocus());
        c->UserKeyDown(ui::vbKeyDown);
        EXPECT_TRUE(next->Value() && next->HasFocus()) << next->FullName();
        EXPECT_FALSE(static_cast<ui::OptionButton*>(c)->Value());
      }
    }
    dialog->Unload();
  }
}

// The stops in order, where the order or what is left out matters: the connect dialog's Read / Load pair is
// one stop; IP Settings goes row by row (its Save takes no input for a device on TCP/IP); Mode stops at the
// chosen mode only, and its OK only once another mode is chosen; Search passes the end address's greyed
// octets, which follow the start's.
TEST_F(DialogKeysTest, TheStopsInTheOrderAUserReadsThemAndNoGreyedOne) {
  f.t.services.network.addresses = {"192.168.1.10", "127.0.0.1"};  // Search shows its address range
  app().listFlags.ConnectOneMode = kTrue;
  app().listFlags.ConnectTargetDevice = kOffline;
  {
    FrmConnect dialog(app());
    dialog.Show();
    EXPECT_EQ(Names(Stops(dialog)),
              (std::vector<std::string>{"OptionModeConnect(1)", "LabelButton(0)", "LabelButton(1)"}));
  }
  {
    FrmIPSetting dialog(app());
    dialog.Show();
    std::vector<std::string> want{"LblMode(0)", "LblMode(1)"};
    for (const char* row : {"TextIPnew", "TextNetMasknew", "TextGatewaynew"}) {
      for (int i = 0; i < 4; ++i) want.push_back(std::string(row) + "(" + std::to_string(i) + ")");
    }
    want.push_back("LblBtn(1)");
    EXPECT_EQ(Names(Stops(dialog)), want);
  }
  {
    app().devices.DeviceHeaders[kDev].BridgeCh12 = 0;
    FrmSysType dialog(app());
    dialog.Show();
    EXPECT_EQ(Names(Stops(dialog)), (std::vector<std::string>{"Option1(0)", "LblBtn(1)"}));
    ASSERT_EQ(dialog.UserTab(), &dialog.Option1[0]);
    dialog.UserKeyDown(ui::vbKeyRight);
    EXPECT_EQ(Names(Stops(dialog)), (std::vector<std::string>{"Option1(1)", "LblBtn(0)", "LblBtn(1)"}));
  }
  {
    FrmSearch dialog(app());
    dialog.Show();
    ASSERT_TRUE(dialog.FrameIp[1].Visible());
    EXPECT_EQ(Names(Stops(dialog)),
              (std::vector<std::string>{"Check1(0)", "Check1(1)", "TextSeveralIP(0)", "TextSeveralIP(1)",
                                        "TextSeveralIP(2)", "TextSeveralIP(3)", "TextSeveralIP(7)", "LabelButton(0)",
                                        "LabelButton(1)"}));
    dialog.Unload();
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

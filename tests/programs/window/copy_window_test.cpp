// The copy dialogs in a real X window (run under xvfb), drawn by the Qt renderer against emulated devices,
// in the program's own main window with the device list and the device editor open on a destination. A
// user opens the copy dialog from the main toolbar's Copy button, picks the source and three destinations
// with the mouse and copies the whole settings, then ticked channels; each destination's memory holds the
// copy and the editor shows it. Then the editor's own copy button copies one input onto another. Ticked
// channels that some destinations do not take are named in the dialog's one message, shown as the user
// sees it. The toolbar's Recall and Store on the device the editor shows leave the editor showing what they
// did, without setting it up again. Screenshots of the dialogs and of the editor are saved next to the test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/app.h"
#include "devices/frm_id_list.h"
#include "devices/mod_id_list.h"
#include "editor/frm_copy.h"
#include "editor/frm_copy_out.h"
#include "editor/frm_device_editor.h"
#include "editor/frm_store_p.h"
#include "link/commands.h"
#include "link/device_memory.h"
#include "link_app.h"
#include "qtview/dialogs.h"
#include "qtview/form_view.h"
#include "qtview/main_frame_window.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"
#include "screen_grab.h"
#include "shell/mdi_frm_main.h"

namespace {

constexpr int kDevices = 4;
constexpr int kFirstDev = 5;
constexpr int kBlock = 96;       // the program block's place in device memory
constexpr int kFirTaps0 = 768;   // output 1's taps

// Runs modal forms through the Qt renderer; the next one shown gets the queued action once its event
// loop runs (the action works the dialog as a user would and closes it).
class ModalDriver : public ui::FormRunner {
 public:
  explicit ModalDriver(qtview::Renderer& renderer) : renderer_(renderer) {}
  void Next(std::function<void(ui::Form&)> action) { next_ = std::move(action); }
  void ShowModal(ui::Form& form) override {
    if (auto action = std::exchange(next_, nullptr)) {
      QTimer::singleShot(0, [action, &form] { action(form); });
      ++driven;
    }
    renderer_.ShowModal(form);
  }
  void PopupMenu(ui::Form& form, ui::Menu& menu, float x, float y) override { renderer_.PopupMenu(form, menu, x, y); }
  int driven = 0;

 private:
  qtview::Renderer& renderer_;
  std::function<void(ui::Form&)> next_;
};

// The program's main window, device list and device editor over four emulated devices of one model,
// listed, connected and read as after a connect.
struct CopyDesk {
  CopyDesk() {
    t.app.svc.forms = &driver;  // before the forms are made: they copy the services
    std::filesystem::copy_file(TALVEX_DATA_DIR "/GraphFxy.ini", std::filesystem::path(t.base.Path()) / "GraphFxy.ini");
    for (int i = 0; i < kDevices; ++i)
      emulated.push_back(std::make_unique<testsupport::EmulatedTcpDevice>(
          emu::Identity{static_cast<std::uint8_t>(kFirstDev + i), 0}, "127.0.0." + std::to_string(2 + i)));
    main = std::make_unique<MDIFrmMain>(t.app);
    list = std::make_unique<FrmIdList>(t.app);
    editor = std::make_unique<FrmDeviceEditor>(t.app);
    for (ui::Form* f : {static_cast<ui::Form*>(main.get()), static_cast<ui::Form*>(list.get()),
                        static_cast<ui::Form*>(editor.get())})
      renderer.Attach(*f);
    main->Show();  // the start-up load: grid, configuration, link components, workspace
    ok = !main->LoadFailed();
    main->TimerCheckDev.SetEnabled(false);
    main->TimerAutoLock.SetEnabled(false);
    list->Show();
    for (int i = 0; i < kDevices && ok; ++i) {
      const int d = dev(i);
      ok = t.AddTcpDevice(d, *emulated[static_cast<std::size_t>(i)]);
      t.app.link.DeviceIds[d] = static_cast<std::int16_t>(d);
      t.app.list.DisplayNames[d] = "Stage amp " + std::to_string(i + 1);
      t.app.list.DeviceList[d].DisplayName = t.app.list.DisplayNames[d];
      DeviceMemory memory(t.app);
      ok = ok && memory.ReadHeaderAndProgramNames(static_cast<std::int16_t>(d)) &&
           memory.ReadProgramBlock(static_cast<std::int16_t>(d));
      t.app.devices.DeviceHeaders[d].Standby = 0;
      ModIdList(t.app).ShowDeviceRow(static_cast<std::int16_t>(d));
    }
  }
  ~CopyDesk() {
    for (ui::Form* f : {static_cast<ui::Form*>(editor.get()), static_cast<ui::Form*>(list.get()),
                        static_cast<ui::Form*>(main.get())})
      renderer.Detach(*f);
  }
  int dev(int i) const { return kFirstDev + i; }
  emu::Device& device(int i) { return emulated[static_cast<std::size_t>(i)]->device(); }

  // The editor opened on device d, as a double click on its row does.
  void OpenEditor(int d) {
    t.app.shell.EditorDevice = static_cast<std::int16_t>(d);
    editor->Show();
    t.app.list.DeviceList[d].EditorOpen = kTrue;
  }

  qtview::PictureRegistry pictures;
  qtview::Renderer renderer{pictures, 96};
  ModalDriver driver{renderer};
  testsupport::LinkTestApp t;
  std::vector<std::unique_ptr<testsupport::EmulatedTcpDevice>> emulated;
  std::unique_ptr<MDIFrmMain> main;
  std::unique_ptr<FrmIdList> list;
  std::unique_ptr<FrmDeviceEditor> editor;
  bool ok = false;
};

void Shoot(qtview::Renderer& renderer, ui::Form& form, const char* file) {
  qtview::FormView* view = renderer.ViewOf(form);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view->Window()));
  EXPECT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, file));
}

// A mouse click near the left end of the control's widget (where a box or a button's caption is).
void Click(qtview::Renderer& renderer, ui::Control& control) {
  QWidget* w = renderer.WidgetOf(control);
  ASSERT_NE(w, nullptr) << control.FullName();
  ASSERT_TRUE(w->isVisible()) << control.FullName();
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(std::min(8, w->width() / 2), w->height() / 2));
  QApplication::processEvents();
}

TEST(CopyRealWindow, FromTheToolbarOneDeviceToThreeWholeThenByChannel) {
  CopyDesk desk;
  ASSERT_TRUE(desk.ok);
  App& app = desk.t.app;
  qtview::Renderer& renderer = desk.renderer;
  const int src = desk.dev(0);
  SetFieldText(app.devices.ProgramBlocks[src].ProgramName, "Festival        ");
  app.devices.ProgramBlocks[src].InputGain[0] = 180;  // +6 dB
  // Output 1 plays an imported FIR: its taps, which cannot be designed again, travel as the PC holds them.
  app.devices.ProgramBlocks[src].FirType[0] = kFirTypeExtFir;
  app.fir.FirSettingsApplied[src][0].FirType = kFirTypeExtFir;
  for (int t = 0; t < kTapCount; ++t) app.devices.FirTaps[src][0][static_cast<std::size_t>(t)] = 0x123456 + t;
  desk.OpenEditor(desk.dev(2));
  ASSERT_TRUE(desk.editor->Loaded());
  const std::vector<std::uint8_t> identityBefore[] = {desk.device(1).MemoryRange(0, 0, 46),
                                                   desk.device(2).MemoryRange(0, 0, 46),
                                                   desk.device(3).MemoryRange(0, 0, 46)};

  // Whole settings: the source and three destinations picked with the mouse.
  desk.driver.Next([&](ui::Form& form) {
    auto& dialog = dynamic_cast<FrmCopy&>(form);
    Click(renderer, dialog.Option1[src]);
    for (int i = 1; i <= 3; ++i) Click(renderer, dialog.Check1[desk.dev(i)]);
    EXPECT_TRUE(dialog.Option1[src].Value());
    EXPECT_FALSE(dialog.Check1[src].Enabled());
    EXPECT_FALSE(dialog.Check2[0].Enabled());
    Shoot(renderer, dialog, "frm_copy.png");
    Click(renderer, dialog.LabelButton[0]);
  });
  Click(renderer, desk.main->ImageButton[5]);
  ASSERT_EQ(desk.driver.driven, 1);
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(desk.device(i).MemoryRange(0, 728, 8), std::vector<std::uint8_t>({'F', 'e', 's', 't', 'i', 'v', 'a', 'l'}));
    EXPECT_EQ(desk.device(i).Memory(0, kBlock + 30), 180);
    EXPECT_EQ(desk.device(i).MemoryRange(0, kFirTaps0 + 3 * 2, 3), (std::vector<std::uint8_t>{0x12, 0x34, 0x58}));
    // Its own identity (network settings, name, password, ...) stays.
    EXPECT_EQ(desk.device(i).MemoryRange(0, 0, 46), identityBefore[i - 1]);
  }
  // The destination open in the editor shows the copy.
  EXPECT_EQ(app.shell.CurrentDevice, desk.dev(2));
  EXPECT_EQ(desk.editor->GainText[0].Text(), "6");

  // Ticked channels: input B and output 4.
  app.devices.ProgramBlocks[src].InputGain[1] = 180;
  ASSERT_NE(desk.editor->GainText[1].Text(), "6");
  app.devices.ProgramBlocks[src].OutputGain[3] = 60;
  for (int i = 1; i <= 3; ++i) desk.device(i).ClearLog();
  desk.driver.Next([&](ui::Form& form) {
    auto& dialog = dynamic_cast<FrmCopy&>(form);
    Click(renderer, dialog.Option1[src]);
    for (int i = 1; i <= 3; ++i) Click(renderer, dialog.Check1[desk.dev(i)]);
    Click(renderer, dialog.Option2[1]);
    EXPECT_TRUE(dialog.Check2[7].Enabled());
    Click(renderer, dialog.Check2[1]);
    Click(renderer, dialog.Check2[7]);
    Shoot(renderer, dialog, "frm_copy_channels.png");
    Click(renderer, dialog.LabelButton[0]);
  });
  Click(renderer, desk.main->ImageButton[5]);
  ASSERT_EQ(desk.driver.driven, 2);
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(desk.device(i).Memory(0, kBlock + 31), 180);
    EXPECT_EQ(desk.device(i).Memory(0, kBlock + 399), 60);
    EXPECT_EQ(desk.device(i).CountOf(CmdApplyImage), 0);  // live commands, no program upload
  }
  EXPECT_EQ(desk.editor->GainText[1].Text(), "6");
  EXPECT_TRUE(desk.t.services.messages.Texts().empty());

  // The editor's own copy button, now inside its toolbar: input A onto input C of the edited device.
  ui::Image& copyInputs = desk.editor->ImageBtn[11];
  ASSERT_TRUE(renderer.WidgetOf(copyInputs) != nullptr && renderer.WidgetOf(copyInputs)->isVisible());
  EXPECT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "copy_editor_toolbar.png"));
  desk.driver.Next([&](ui::Form& form) {
    auto& dialog = dynamic_cast<FrmCopyOut&>(form);
    EXPECT_EQ(dialog.Caption(), "Copy Input");
    dialog.Combo1[1].UserChoose(2);
    Shoot(renderer, dialog, "frm_copy_out.png");
    Click(renderer, dialog.LblShowCursor[0]);
  });
  Click(renderer, copyInputs);
  ASSERT_EQ(desk.driver.driven, 3);
  EXPECT_EQ(desk.device(2).Memory(0, kBlock + 32), 180);
  desk.editor->UserClose();
}

// Ticked channels that some destinations do not take, picked with the mouse: input C and output 4 to a
// device of model 1 (it takes neither), to one of model 3 bridging outputs 3 and 4 (it takes input C) and to
// one off-line from the start. The one message names each with what it did not take, and says what the PC's
// records of the off-line one hold and how it gets the copy; it is shown as the user sees it.
TEST(CopyRealWindow, TheMessageNamesTheDestinationsThatTookNoneOrSomeOfTheChannels) {
  CopyDesk desk;
  ASSERT_TRUE(desk.ok);
  App& app = desk.t.app;
  qtview::Renderer& renderer = desk.renderer;
  const int src = desk.dev(0), none = desk.dev(1), some = desk.dev(2), offline = desk.dev(3);
  app.list.DeviceList[none].ModelCode = 1;
  app.devices.DeviceSettings[none].ModelCode = 1;
  app.list.DeviceList[some].ModelCode = 3;
  app.devices.DeviceSettings[some].ModelCode = 3;
  app.devices.DeviceHeaders[some].BridgeCh34 = 1;
  app.list.DeviceList[offline].Connected = kFalse;
  app.devices.ProgramBlocks[src].InputGain[2] = 180;
  for (int i = 1; i <= 3; ++i) desk.device(i).ClearLog();
  desk.driver.Next([&](ui::Form& form) {
    auto& dialog = dynamic_cast<FrmCopy&>(form);
    Click(renderer, dialog.Option1[src]);
    for (int dev : {none, some, offline}) Click(renderer, dialog.Check1[dev]);
    Click(renderer, dialog.Option2[1]);
    Click(renderer, dialog.Check2[2]);
    Click(renderer, dialog.Check2[7]);
    Click(renderer, dialog.LabelButton[0]);
  });
  Click(renderer, desk.main->ImageButton[5]);
  ASSERT_EQ(desk.driver.driven, 1);
  EXPECT_TRUE(desk.device(1).FrameLog().empty());
  EXPECT_TRUE(desk.device(3).FrameLog().empty());
  EXPECT_EQ(desk.device(2).Memory(0, kBlock + 32), 180);
  EXPECT_EQ(app.devices.ProgramBlocks[offline].InputGain[2], 180);

  const auto& told = desk.t.services.messages.Transcript();
  ASSERT_EQ(told.size(), 1u);
  const std::string& text = told[0].text;
  EXPECT_EQ(told[0].title, "Copy");
  auto row = [&](int dev) { return app.list.DeviceList[dev].Address + " " + app.views.GetListTypeCaption(dev); };
  EXPECT_EQ(text.rfind("The copy did not reach the following device(s):\n" + row(offline) + "\n\n", 0), 0u) << text;
  EXPECT_NE(text.find("\"Load current settings to Device\" gives it the copy."), std::string::npos) << text;
  EXPECT_NE(text.find("\n" + row(none) + ": Input C, Output 4 (nothing was copied to it)\n" + row(some) + ": Output 4"),
            std::string::npos)
      << text;

  // The message as the user sees it.
  qtview::QtMessageBoxService qtMessages;
  QTimer::singleShot(300, [] {
    QWidget* box = QApplication::activeModalWidget();
    if (box == nullptr) return;
    box->grab().save(QStringLiteral(TALVEX_SCREENSHOT_DIR "/frm_copy_left_out.png"), "PNG");
    std::printf("screenshot: %s\n", TALVEX_SCREENSHOT_DIR "/frm_copy_left_out.png");
    box->close();
  });
  qtMessages.Show(told[0].text, told[0].title, told[0].buttons, told[0].icon);
}

// The toolbar's Recall, then its Store, on the device the editor shows, picked with the mouse: the editor
// shows the recalled program (input A's gain, the title naming the program read back) and then the stored
// one's name in its title, never set up again; it stays in front.
TEST(CopyRealWindow, TheToolbarsRecallAndStoreOnTheEditorsDeviceShowInTheEditor) {
  CopyDesk desk;
  ASSERT_TRUE(desk.ok);
  App& app = desk.t.app;
  qtview::Renderer& renderer = desk.renderer;
  const int d = desk.dev(1);
  std::vector<std::uint8_t> block = desk.device(1).MemoryRange(0, kBlock, 672);
  block[30] = 180;  // input A's gain: +6 dB
  const std::string name = "Festival        ";
  std::copy(name.begin(), name.end(), block.begin() + 632);
  desk.device(1).SetMemory(1, 8192 * 4, block);
  desk.device(1).SetSlotEmpty(4, false);
  desk.OpenEditor(d);
  ASSERT_TRUE(desk.editor->Loaded());
  ASSERT_NE(desk.editor->GainText[0].Text(), "6");
  int setUps = 0;
  auto setUp = app.views.EditorInitGUI;
  app.views.EditorInitGUI = [&] {
    ++setUps;
    setUp();
  };

  for (const int action : {1, 0}) {
    SCOPED_TRACE(action == 1 ? "recall" : "store");
    desk.driver.Next([&](ui::Form& form) {
      auto& dialog = dynamic_cast<FrmStoreP&>(form);
      Click(renderer, dialog.Check1[d]);
      dialog.Combo1.UserChoose(action == 1 ? 4 : 6);
      if (action == 0) dialog.Text1.SetText("Encore");
      Shoot(renderer, dialog, action == 1 ? "frm_store_p_recall.png" : "frm_store_p_store.png");
      Click(renderer, dialog.LabelButton[0]);
    });
    desk.t.services.messages.QueueAnswer(ui::MsgResult::Yes);
    Click(renderer, desk.main->ImageButton[action == 1 ? 4 : 3]);
    EXPECT_EQ(desk.t.services.messages.Texts(), std::vector<std::string>{"               Are you sure ? "});
    desk.t.services.messages.ClearTranscript();
    EXPECT_EQ(desk.editor->GainText[0].Text(), "6");
    EXPECT_EQ(desk.editor->Caption(),
              "IP:127.0.0.3 Talvex - program loaded: " + std::string(action == 1 ? name : "Encore          "));
    Shoot(renderer, *desk.editor, action == 1 ? "editor_after_toolbar_recall.png" : "editor_after_toolbar_store.png");
  }
  EXPECT_EQ(desk.driver.driven, 2);
  EXPECT_EQ(setUps, 0);
  desk.editor->UserClose();
}

// The editor's Copy Output button offers the outputs the editor's tabs show, in both lists, under the tabs'
// names: on a device of model 2 outputs 1 to 3, never an output 4 no page shows; on a device of model 3 with
// outputs 1 and 2 bridged outputs 1, 3 and 4, with no tab for output 2. Output 1 copied onto output 3 reaches
// the device, and the output not offered keeps its bytes.
TEST(CopyRealWindow, CopyOutputOffersTheOutputsTheTabsShow) {
  struct Case {
    const char* what;
    int model, bridge12;
    std::vector<int> offered;  // editor channels
    int hidden;                // the output not offered, 0..3
    const char* screenshot;
  };
  const Case cases[] = {{"model 2", 2, 0, {4, 5, 6}, 3, "frm_copy_out_model2.png"},
                        {"model 3, outputs 1 and 2 bridged", 3, 1, {4, 6, 7}, 1, "frm_copy_out_bridged.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CopyDesk desk;
    ASSERT_TRUE(desk.ok);
    App& app = desk.t.app;
    qtview::Renderer& renderer = desk.renderer;
    const int d = desk.dev(1);
    app.list.DeviceList[d].ModelCode = static_cast<std::uint8_t>(c.model);
    app.devices.DeviceSettings[d].ModelCode = static_cast<std::int16_t>(c.model);
    app.devices.DeviceHeaders[d].BridgeCh12 = static_cast<std::uint8_t>(c.bridge12);
    app.devices.ProgramBlocks[d].OutputGain[0] = 70;
    desk.OpenEditor(d);
    ASSERT_TRUE(desk.editor->Loaded());
    if (c.bridge12 != 0) {
      EXPECT_FALSE(desk.editor->ImgNameTab[5].Visible()) << "no tab for output 2";
      EXPECT_TRUE(desk.editor->ImgNameTab[6].Visible());
    }
    const std::uint8_t hidden = desk.device(1).Memory(0, kBlock + 396 + c.hidden);
    ui::Image& copyOutputs = desk.editor->ImageBtn[8];
    ASSERT_TRUE(renderer.WidgetOf(copyOutputs) != nullptr && renderer.WidgetOf(copyOutputs)->isVisible());
    desk.driver.Next([&](ui::Form& form) {
      auto& dialog = dynamic_cast<FrmCopyOut&>(form);
      EXPECT_EQ(dialog.Caption(), "Copy Output");
      for (int list : {0, 1}) {
        auto* combo = dynamic_cast<QComboBox*>(renderer.WidgetOf(dialog.Combo1[list]));
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->count(), static_cast<int>(c.offered.size()));
        for (std::size_t k = 0; k < c.offered.size(); ++k)
          EXPECT_EQ(combo->itemText(static_cast<int>(k)).toStdString(), desk.editor->Label300[c.offered[k]].Caption());
      }
      // Output 3 in the destination list.
      const auto third = std::find(c.offered.begin(), c.offered.end(), 6) - c.offered.begin();
      dialog.Combo1[1].UserChoose(static_cast<int>(third));
      // The destination list dropped down, as the user sees what it offers.
      auto* destination = dynamic_cast<QComboBox*>(renderer.WidgetOf(dialog.Combo1[1]));
      ASSERT_NE(destination, nullptr);
      destination->showPopup();
      EXPECT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, c.screenshot));
      destination->hidePopup();
      Click(renderer, dialog.LblShowCursor[0]);
    });
    Click(renderer, copyOutputs);
    ASSERT_EQ(desk.driver.driven, 1);
    EXPECT_EQ(desk.device(1).Memory(0, kBlock + 398), 70) << "output 3 took output 1's gain";
    EXPECT_EQ(desk.device(1).Memory(0, kBlock + 396 + c.hidden), hidden) << "the output not offered is untouched";
    EXPECT_TRUE(desk.t.services.messages.Texts().empty());
    desk.editor->UserClose();
  }
}

}  // namespace

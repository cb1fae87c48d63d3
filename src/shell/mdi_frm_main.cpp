/*
 * Builds the main window with its toolbar and pop-up filter menu, and sets the order in which the
 * program starts. The load prepares folders, grid, settings, links and filter designs, then reads
 * the workspace and starts the device poll last; a missing grid or a failed TCP set-up ends the
 * program. Other windows reach this one through the hooks it puts in Views, and it calls them
 * through Views too; a hook may be empty and is tested before the call. Toolbar and menu clicks
 * arrive as an index and act on the shared state in App.
 */
#include "shell/mdi_frm_main.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <filesystem>
#include <memory>

#include "common/app.h"
#include "common/file_io.h"
#include "common/init_config.h"
#include "common/settings.h"
#include "curves/curve_cache.h"
#include "programs/program_store.h"
#include "common/group_records.h"
#include "common/pc_config.h"
#include "common/tables.h"
#include "curves/mod_graph.h"
#include "devices/frm_change_password.h"
#include "editor/frm_copy.h"
#include "controls/editor_controls.h"
#include "common/edit_lock.h"
#include "engine/engine_eq.h"
#include "engine/linking.h"
#include "fir/mod_fir.h"
#include "editor/frm_store_p.h"
#include "link/rxtx.h"
#include "platform/filter_design.h"
#include "platform/serial_link.h"
#include "platform/tcp_link.h"
#include "programs/preset_files.h"
#include "programs/project_files.h"
#include "shell/editor_opening.h"
#include "shell/group_windows.h"
#include "ui/format.h"
#include "ui/text.h"
#include "common/frequency_grid.h"
#include "ui/clock.h"

namespace {

struct ToolbarButton {
  const char* toolTip;
  const char* caption;
  const char* picture;
};
// The position in this table is the index ImageButton_Click switches on, so a moved entry needs
// its case moved too, and the limit in the lock test there checked.
constexpr ToolbarButton kToolbarButtons[kToolbarButtonCount] = {
    {"Add Group", "Group", "tool_group"},
    {"Load Project", "Open", "tool_open"},
    {"Save Project", "Save", "tool_save"},
    {"Store current preset to Device(s)", "Store", "tool_store"},
    {"Recall preset from Device(s)", "Recall", "tool_recall"},
    {"Copy", "Copy", "tool_copy"},
    {"Change password", "Password", "tool_password"},
};

constexpr int kToolbarHeight = 900;
constexpr int kButtonSize = 480;
constexpr int kButtonPitch = 840;

}  // namespace

// Holds a typed EQ frequency within 20 to 20000: 25000 becomes 20000 and 12 becomes 20. Text
// inside the range keeps its own spelling, and text that is no number comes back unchanged for the
// caller to deal with.
std::string ClampEqFrequencyText(const std::string& text, char decimalSeparator) {
  const std::optional<double> v = ui::ParseNumber(text, decimalSeparator);
  if (!v) return text;
  if (*v > 20000) return "20000";
  if (*v < 20) return "20";
  return text;
}

// Drops the top bit of the byte: 173 (128 + 45) shows as 45.
std::string TemperatureText(std::uint8_t replyByte) { return std::to_string(replyByte & 127); }

MDIFrmMain::MDIFrmMain(App& app)
    : ui::Form("MDIFrmMain", app.svc),
      Toolbar(*this, "Toolbar"),
      ImageButton(*this, "ImageButton"),
      LblButton(*this, "LblButton"),
      ShapeEQ(*this, "ShapeEQ"),
      ShapeEqFilter(*this, "ShapeEqFilter"),
      TimerAutoLock(*this, "TimerAutoLock"),
      TimerCheckDev(*this, "TimerCheckDev"),
      app_(app) {
  SetCaption(kMainCaption);
  SetMdiContainer(true);
  Move(0, 0, 15360, 11520);
  SetWindowState(ui::WindowState::Maximized);

  Toolbar.Place(nullptr, 0, 0, 15360, kToolbarHeight);
  Toolbar.SetBackColor(0x00404040);
  for (int i = 0; i < kToolbarButtonCount; ++i) {
    ui::Image& button = ImageButton.Add(i, &Toolbar, 120 + kButtonPitch * i, 60, kButtonSize, kButtonSize);
    button.SetPicture(kToolbarButtons[i].picture);
    button.SetStretch(true);
    button.SetToolTipText(kToolbarButtons[i].toolTip);
    // The label is 840 wide, the same as the pitch, and starts 180 left of the button, half of the
    // 360 by which it is wider. So it sits centred under the picture and meets its neighbours
    // without overlap.
    ui::Label& label = LblButton.Add(i, &Toolbar, 120 + kButtonPitch * i - 180, 580, kButtonSize + 360, 240);
    label.SetCaption(kToolbarButtons[i].caption);
    label.SetAlignment(ui::vbCenter);
    label.SetBackStyle(0);
    label.SetForeColor(0x00E0E0E0);
    label.SetToolTipText(kToolbarButtons[i].toolTip);
  }
  ImageButton.Wire([this](ui::Image& b) { b.Click = [this](int index) { ImageButton_Click(index); }; });
  // A click on the text does the same as one on the picture, since both arrays use the same
  // indexes.
  LblButton.Wire([this](ui::Label& l) { l.Click = [this](int index) { ImageButton_Click(index); }; });

  ShapeEQ.SetCaption("Filter Type");
  for (int t = 0; t < kEqTypeCount; ++t) {
    ui::Menu& item = ShapeEqFilter.Add(t);
    item.SetContainer(&ShapeEQ);
    item.SetCaption(std::string(EqTypeNames[static_cast<std::size_t>(t)]));
  }
  ShapeEqFilter.Wire([this](ui::Menu& m) { m.Click = [this](int index) { ShapeEqFilter_Click(index); }; });

  // As created: the auto-lock timer enabled without an interval, the poll timer disabled at 100 ms.
  TimerAutoLock.SetInterval(0);
  TimerAutoLock.SetEnabled(true);
  TimerCheckDev.SetEnabled(false);
  TimerCheckDev.SetInterval(100);
  TimerAutoLock.Tick = [this](int) { TimerAutoLock_Timer(); };
  TimerCheckDev.Tick = [this](int) { TimerCheckDev_Timer(); };
  InstallHooks();
}

MDIFrmMain::~MDIFrmMain() {
  Views& views = app_.views;
  views.LogoutDevice = nullptr;
  views.CloseAllLinks = nullptr;
  views.SetMainPointerBusy = nullptr;
  views.ShowChangePasswordDialog = nullptr;
  views.PopupEqTypeMenu = nullptr;
  views.RestartAutoLockTimer = nullptr;
  views.OpenDeviceEditor = nullptr;
}

void MDIFrmMain::EndProgram() {
  // Set first, so that closing the window from here on skips the confirmation and logout in
  // Form_QueryUnload.
  loadFailed_ = true;
  app_.shell.EndRequested = kTrue;
  StopEveryTimer();
  if (app_.views.EndProgram) app_.views.EndProgram();
}

void MDIFrmMain::StopEveryTimer() {
  TimerAutoLock.SetEnabled(false);
  TimerCheckDev.SetEnabled(false);
  // The other windows' timers too (the device editor's meter poll): the event loop runs on for a moment
  // before the program ends, and a tick then would reach a device after its logout, on a new connection.
  if (Svc().clock != nullptr) Svc().clock->StopForGood();
}

// On an error the shell's grid stays untouched, and the false result makes the load end the
// program.
bool MDIFrmMain::ReadGrid() {
  const std::string path = DataPath(app_.shell, kFrequencyGridFile);
  FrequencyGrid grid = ReadFrequencyGrid(path);
  if (grid.error != GridError::None) {
    if (Svc().messages) {
      Svc().messages->Show(FrequencyGridMessage(grid.error, path), kMainCaption, ui::MsgButtons::OK,
                           ui::MsgIcon::Critical);
    }
    return false;
  }
  app_.shell.GraphPointLast = grid.lastPoint;
  app_.shell.GraphFrequencies = std::move(grid.frequencies);
  return true;
}

// Fills FilterDesigns device by device, so channel ch of device dev stands at dev *
// kFilterDesignChannels + ch. The grid must have been read before, as the shared design takes it
// at the end. A factory, when set, supplies the designs instead of the built-in component.
void MDIFrmMain::CreateFilterDesigns() {
  ComponentFactories& make = app_.shell.Factories;
  auto plans = std::make_shared<FftPlanCache>();
  auto create = [&]() {
    return make.MakeFilterDesign ? make.MakeFilterDesign() : std::make_unique<FilterDesignComponent>(plans);
  };
  app_.FilterDesigns.clear();
  app_.FilterDesigns.reserve(static_cast<std::size_t>(kDeviceCount) * kFilterDesignChannels);
  for (int dev = 0; dev < kDeviceCount; ++dev) {
    for (int ch = 0; ch < kFilterDesignChannels; ++ch) {
      app_.FilterDesigns.push_back(create());
      ModFir::SetUpDesigner(*app_.FilterDesigns.back());
    }
  }
  // Step 10: the FIR responses of every device and output start flat at 0 dB (an empty curve reads as 0).
  app_.fir.ExternalFirResponse.assign(static_cast<std::size_t>(kDeviceCount), {});
  app_.fir.ExternalFirResponseSource.assign(static_cast<std::size_t>(kDeviceCount), {});
  // Step 11: the shared instance gets its rate with each request; it knows the grid from the start.
  app_.SharedFilterDesign = create();
  app_.SharedFilterDesign->FrequencyGrid(app_.shell.GraphFrequencies);
}

namespace {

// The temporary files that saves interrupted in an earlier run left: those of the data files replaced in
// the base directory, those of the curve caches in tmp, and those of the projects and presets in their
// folders. Nothing else is touched.
void RemoveSaveLeftovers(const App& app) {
  const ShellState& shell = app.shell;
  const std::string replaced[] = {kWorkspaceName, kPcConfigFile, kInitConfigFileName, kSettingsFileName,
                                  kEepromDumpName};
  RemoveLeftoverFiles(DataPath(shell, ""), [&replaced](const std::string& name) {
    return std::any_of(std::begin(replaced), std::end(replaced), [&name](const std::string& file) {
      // A name may carry a leading backslash for DataPath, which a bare file name lacks, so it is
      // cut off before comparing. front() requires that no name in the list is empty.
      return IsReplacingTemporaryOf(name, file.front() == '\\' ? file.substr(1) : file);
    });
  });
  RemoveLeftoverFiles(DataPath(shell, "\\tmp"), curves::IsCurveFileTemporary);
  RemoveProjectSaveLeftovers(app);
  RemovePresetSaveLeftovers(app);
}

}  // namespace

// The steps depend on each other: AppPath must have been set by the splash window, the filter
// designs need the grid, and the links must exist before the poll timer can tick. The two steps
// that can fail return at once, so neither the workspace nor the start of the poll is reached.
void MDIFrmMain::MDIForm_Load() {
  ShellState& shell = app_.shell;
  // 1. The filter-type menu serves only as a pop-up.
  ShapeEQ.SetVisible(false);
  // 2. and 6. The value tables and the default image are constant data (common/tables.h,
  // common/default_image.h): nothing to fill.
  // 3.
  shell.FirImportFolder = shell.AppPath;
  std::error_code ec;
  std::filesystem::create_directories(DataPath(shell, "\\tmp"), ec);
  // Done before this run saves files of its own, so that only leftovers of earlier runs can match.
  RemoveSaveLeftovers(app_);
  // 4.
  if (!ReadGrid()) {
    EndProgram();
    return;
  }
  // 5.
  PcConfigStore(app_).LoadPcConfig();
  // 7.
  ComponentFactories& make = shell.Factories;
  app_.TcpLink = make.MakeTcpLink ? make.MakeTcpLink(app_)
                                  : std::make_unique<TcpLinkComponent>(TcpLinkOptions{}, Svc().events, Svc().network);
  if (app_.TcpLink->Init(kDeviceCount) != 0) {
    if (Svc().messages) {
      Svc().messages->Show("Wrong TCP initialization!", "Wirelane", ui::MsgButtons::OK, ui::MsgIcon::Critical);
    }
    EndProgram();
    return;
  }
  // 8.
  app_.SerialLink = make.MakeSerialLink ? make.MakeSerialLink(app_) : std::make_unique<SerialLinkComponent>();
  // 9. to 11.
  CreateFilterDesigns();
  // 12. and 13.
  ResetGroups(app_.groups);
  ProjectFiles(app_).LoadTempProject();
  // 14. and 15.
  TimerAutoLock.SetInterval(kAutoLockTickMs);
  TimerAutoLock.SetEnabled(true);
  // The first poll waits 4 seconds; its handler then sets the interval to 1000 ms.
  TimerCheckDev.SetInterval(4000);
  TimerCheckDev.SetEnabled(true);
}

void MDIFrmMain::InstallHooks() {
  Views& views = app_.views;
  views.LogoutDevice = [this](int dev) { LogoutDevice(dev); };
  views.CloseAllLinks = [this]() { CloseAllLinks(); };
  views.SetMainPointerBusy = [this](bool busy) { SetMousePointer(busy ? ui::vbArrowHourglass : ui::vbDefault); };
  views.OpenDeviceEditor = [this](std::int16_t& dev, std::int16_t& reload) {
    EditorOpening(app_).OpenDeviceEditor(dev, reload);
  };
  // The toolbar's password button opens the change-password dialog.
  InstallAdministrationHooks(app_);
  // The toolbar's store and recall on several devices open FrmStoreP in the mode DialogAction holds.
  views.ShowStorePresetDialog = [this] { ShowStorePresetDialog(app_); };
  // The toolbar's copy opens FrmCopy.
  views.ShowCopyDialog = [this] { ShowCopyDialog(app_); };
  views.PopupEqTypeMenu = [this](ui::Form& over, int checked, float x, float y) {
    // Ticks just the entry of the current type; a number outside the list leaves them all
    // unticked. The choice comes back through ShapeEqFilter_Click.
    for (int k = 0; k < kEqTypeCount; ++k) ShapeEqFilter[k].SetChecked(k == checked);
    over.PopupMenu(ShapeEQ, x, y);
  };
  // Sets the interval only; AutoLockCountdown keeps its value.
  views.RestartAutoLockTimer = [this] { TimerAutoLock.SetInterval(kAutoLockTickMs); };
}

void MDIFrmMain::ImageButton_Click(int Index) {
  if (Index < 0 || Index >= kToolbarButtonCount) return;
  ShellState& shell = app_.shell;
  // With the lock on, buttons 0 to 5 do nothing; 6, the password, still works.
  if (Index <= 5 && shell.PcConfig.LockAllActive != kFalse) return;
  Views& views = app_.views;
  switch (Index) {
    case 0:
      shell.DialogAction = 0;
      if (views.ShowAddGroupDialog) views.ShowAddGroupDialog();
      break;
    case 1:
      if (ProjectFiles(app_).LoadProject()) RebuildWindowsAfterProjectLoad();
      break;
    case 2:
      ProjectFiles(app_).SaveProject();
      break;
    case 3:
    case 4:
      // 0 stores and 1 recalls; one dialog serves both and must find the mode already set.
      shell.DialogAction = static_cast<std::int16_t>(Index == 3 ? 0 : 1);
      if (views.ShowStorePresetDialog) views.ShowStorePresetDialog();
      BringEditorForward();
      break;
    case 5:
      if (views.ShowCopyDialog) views.ShowCopyDialog();
      BringEditorForward();
      break;
    case 6:
      shell.DialogTarget = 1;
      if (views.ShowChangePasswordDialog) views.ShowChangePasswordDialog();
      break;
  }
}

// Raises the list before the editor, so that the editor ends up on top. With no device open in the
// editor nothing is raised.
void MDIFrmMain::BringEditorForward() {
  for (int dev = 1; dev <= kMaxDevice; ++dev) {
    if (app_.list.DeviceList[static_cast<std::size_t>(dev)].EditorOpen == kFalse) continue;
    if (app_.views.DeviceListBringToFront) app_.views.DeviceListBringToFront();
    if (app_.views.EditorBringToFront) app_.views.EditorBringToFront();
  }
}

// Brings the windows in line with the records just loaded. The device rows come before the group
// windows, because ReopenGroupWindows copies the rows' captions.
void MDIFrmMain::RebuildWindowsAfterProjectLoad() {
  Views& views = app_.views;
  for (int dev = 1; dev <= kMaxDevice; ++dev) {
    DeviceListEntry& entry = app_.list.DeviceList[static_cast<std::size_t>(dev)];
    if (entry.Listed == kFalse) continue;
    // The editor's model check reads DeviceSettings, not the list entry, so the loaded code is
    // copied over.
    app_.devices.DeviceSettings[static_cast<std::size_t>(dev)].ModelCode = entry.ModelCode;
    app_.list.DisplayNames[static_cast<std::size_t>(dev)] = std::string(ModelNameOf(entry.ModelCode));
    entry.Connected = kFalse;
    entry.EditorOpen = kFalse;
    if (views.ShowDeviceRow) views.ShowDeviceRow(dev);
  }
  ReopenGroupWindows(app_, false);
  if (views.PlaceDeviceList) views.PlaceDeviceList(app_.groups.DeviceListWindowTop, app_.groups.DeviceListWindowLeft);
}

// Applies the chosen filter type to the band whose label opened the menu. s numbers the set of
// controls in the editor window and k the band in the device's BandType: the controls and the
// sending go by s, the record and the curve by k. Record, caption, gain and frequency are settled
// before the band is sent, copied to linked channels and redrawn.
void MDIFrmMain::ShapeEqFilter_Click(int Index) {
  ShellState& shell = app_.shell;
  Views& views = app_.views;
  // The group editor borrows the same menu; its choice goes there and leaves the device editor
  // alone.
  if (shell.GroupEqMenuActive != kFalse) {
    if (views.GroupEditorEqTypeMenu) views.GroupEditorEqTypeMenu(Index);
    return;
  }
  // The band set whose type label opened the menu; a set of the other side is never asked for.
  const int s = app_.editor.SelectedEqBand;
  const int ch = app_.editor.CurrentChannel;
  const int k = ModEq::BandOfSet(ch, s);
  EditorControls* editor = views.Editor;
  // A locked device keeps its band type as well as the rest of the band; the device may have locked while
  // the menu stood open.
  if (k < 0 || Index < 0 || Index >= kEqTypeCount || !editor || RefuseIfLocked(app_, LockRule::EditorDevice)) return;
  ui::TextBox* freq = editor->TxtEqFreq.Find(s);
  ui::Label* type = editor->LblEQType.Find(s);
  ui::Slider* gain = editor->Slider2.Find(s);
  if (!freq || !type || !gain) return;

  const char sep = Svc().locale ? Svc().locale->DecimalSeparator() : '.';
  // Text that is no number is replaced by the frequency in the program block, held as two bytes: 3
  // and 232 give 3 * 256 + 232 = 1000. Output channels start at 4 and their control sets at 13,
  // hence the two offsets.
  if (!ui::ParseNumber(freq->Text(), sep)) {
    const ProgramBlock& block = app_.devices.ProgramBlocks[static_cast<std::size_t>(shell.CurrentDevice)];
    const bool output = ch >= 4;
    const int hz = output ? block.OutputBandFreqHi(ch - 4, s - 13) * 256 + block.OutputBandFreqLo(ch - 4, s - 13)
                          : block.InputBandFreqHi(ch, s) * 256 + block.InputBandFreqLo(ch, s);
    freq->SetText(std::to_string(hz));
  }
  std::int16_t& bandType = app_.devices.DeviceSettings[static_cast<std::size_t>(shell.CurrentDevice)].BandType[static_cast<std::size_t>(k)];
  // Choosing the type already set sends nothing and keeps the gain.
  if (bandType == Index) return;
  bandType = static_cast<std::int16_t>(Index);
  type->SetCaption(std::string(EqTypeShortNames[static_cast<std::size_t>(Index)]));
  type->Refresh();
  // A real change of type does not keep the old gain; the slider goes to 30.
  gain->SetValue(30);
  const std::string clamped = ClampEqFrequencyText(freq->Text(), sep);
  if (clamped != freq->Text()) freq->SetText(clamped);
  ModEq(app_).SendEqBand(s);
  ModLinking(app_).CopyEqBandToLinkedChannels(s);
  ModGraph(app_).UpdateBandCurve(static_cast<std::int16_t>(k));
}

void MDIFrmMain::MDIForm_Click() {
  if (app_.views.CloseGroupEditorIfOpen) app_.views.CloseGroupEditorIfOpen();
}

/*
 * Runs one store or one recall over several ticked devices and collects what went wrong for
 * messages at the end. Form_Load lays out a box for each listed TCP device and adapts the controls
 * to the mode in DialogAction, which LabelButton_Click reads again to pick RunStore or RunRecall.
 * Both runs go through the boxes by device number and stop at the first device that reports a
 * lock. ListBusy is up during a run, and LabelButton_Click lowers it, refreshes the group labels
 * and closes the dialog.
 */
#include "editor/frm_store_p.h"

#include <vector>

#include "common/app.h"
#include "common/edit_lock.h"
#include "ui/form_runner.h"
#include "devices/dialog_buttons.h"
#include "editor/program_dialogs.h"
#include "link/strict_failures.h"
#include "programs/program_store.h"

using namespace program_dialogs;

namespace {

constexpr int kRowsPerColumn = 25;
// Form_Load indexes this with place / kRowsPerColumn, so it needs an entry for each of the four
// columns that its limit of kRowsPerColumn * 4 allows.
constexpr int kColumnLefts[] = {120, 3060, 6000, 8880};
constexpr int kFirstRowTop = 300;
constexpr int kRowHeight = 240;
constexpr int kBoxWidth = 2760;
constexpr int kOutOfSightTop = 11780;
constexpr int kStandardSlots = 20;
constexpr int kListBackground = 0x404040;
constexpr int kModeRecall = 1;

// Each address brings its own leading newline, so the result can follow a heading directly; an
// empty list gives an empty string.
std::string JoinAddresses(const App& app, const std::vector<int>& devices) {
  std::string text;
  for (int dev : devices) text += "\n" + app.list.DeviceList[static_cast<std::size_t>(dev)].Address;
  return text;
}

}  // namespace

FrmStoreP::FrmStoreP(App& app) : ui::Form("FrmStoreP", app.svc), app_(app) {
  SetBorderStyle(3);
  SetClientSize(11940, 7200);
  Frame5.Place(nullptr, 60, 60, 11820, 6420);
  Frame5.SetCaption("On-line destination device(s)");
  // Dark behind the boxes, as in the device list, so that the orange and light grey captions read well.
  Frame5.SetBackColor(kListBackground);
  Frame5.SetForeColor(kLightGrey);
  // One box per possible device is made here, placed below the frame's lower edge until Form_Load
  // moves it. The index equals the device number, which lets the later loops use Check1[dev]
  // without a lookup table.
  for (int dev = 1; dev <= kMaxDevice; ++dev) {
    ui::CheckBox& box = Check1.Add(dev, &Frame5, kColumnLefts[0], kOutOfSightTop, kBoxWidth, kRowHeight);
    box.SetForeColor(kLightGrey);
    box.SetBackColor(kListBackground);
    box.Click = [this](int Index) { Check1_Click(Index); };
  }
  Label2.Add(0, nullptr, 180, 6690, 1500, 255).SetCaption("Select position");
  Combo1.Place(nullptr, 1740, 6645, 855, 315);
  Label2.Add(1, nullptr, 2880, 6690, 900, 255).SetCaption("Edit Name");
  Text1.Place(nullptr, 3840, 6645, 2400, 315);
  Text1.SetMaxLength(kProgramNameLength);
  Text1.KeyPress = [this](int, int& KeyAscii) { Text1_KeyPress(KeyAscii); };
  Text1.Change = [this](int) { Text1_Change(); };
  devices::PlaceDialogButton(ImgBtn, LblBtn, LabelButton, 0, nullptr, 9120, 6615, "Store");
  devices::PlaceDialogButton(ImgBtn, LblBtn, LabelButton, 1, nullptr, 10500, 6615, "Cancel");
  LabelButton.Wire([this](ui::Label& b) { b.Click = [this](int Index) { LabelButton_Click(Index); }; });
  SetCancelControl(&LabelButton[1]);   // Escape cancels
  SetDefaultControl(&LabelButton[0]);  // Enter stores
}

void FrmStoreP::Form_Load() {
  int place = 0;
  for (int dev = 1; dev <= kMaxDevice; ++dev) {
    ui::CheckBox& box = Check1[dev];
    const DeviceListEntry& entry = app_.list.DeviceList[static_cast<std::size_t>(dev)];
    box.SetValue(0);
    // Only listed TCP devices take a place, and place advances only for them, so the columns have
    // no gaps. Place 27 goes to column 27 / 25 = 1, left 3060, and to row 27 % 25 = 2, top 300 +
    // 240 * 2 = 780.
    if (entry.Listed == kTrue && entry.LinkKind == kLinkTcp && place < kRowsPerColumn * 4) {
      box.Move(kColumnLefts[place / kRowsPerColumn], kFirstRowTop + kRowHeight * (place % kRowsPerColumn));
      box.SetVisible(true);
      box.SetCaption(entry.Address);
      // A listed device without a connection stays visible but cannot be ticked.
      box.SetEnabled(entry.Connected == kTrue);
      ++place;
    } else {
      // Its value was set to 0 above, so a box out of sight is passed over by AnyTicked and by
      // both runs.
      box.SetEnabled(false);
      box.SetVisible(false);
      box.Move(kColumnLefts[0], kOutOfSightTop);
    }
  }
  const bool recall = app_.shell.DialogAction == kModeRecall;
  Label2[1].SetVisible(!recall);
  Text1.SetVisible(!recall);
  // The condition groups as (recall || ExtendedPrograms == kTrue): a recall offers every slot, a
  // store only the first 20 unless extended programs are on.
  const int positions = recall || app_.shell.ExtendedPrograms == kTrue ? kProgramSlotCount : kStandardSlots;
  Combo1.Clear();
  for (int p = 1; p <= positions; ++p) Combo1.AddItem(std::to_string(p));
  Combo1.SetListIndex(0);
  if (!recall) Text1.SetText("");
  SetCaption(recall ? "Recall from device(s)" : "Store to device(s)");
  LblBtn[0].SetCaption(recall ? "Recall" : "Store");
}

void FrmStoreP::Check1_Click(int Index) {
  ui::CheckBox* box = Check1.Find(Index);
  if (box != nullptr) box->SetForeColor(box->Value() == 1 ? kOrange : kLightGrey);
}

void FrmStoreP::Text1_KeyPress(int& KeyAscii) { RefuseDoubleByteKey(app_, Text1, KeyAscii); }

void FrmStoreP::Text1_Change() { RefuseDoubleByteText(app_, Text1); }

bool FrmStoreP::AnyTicked() const {
  for (int dev = 1; dev <= kMaxDevice; ++dev)
    if (Check1[dev].Value() == 1) return true;
  return false;
}

void FrmStoreP::SetBusyPointers(bool busy) {
  const int pointer = busy ? ui::vbArrowHourglass : ui::vbDefault;
  SetMousePointer(pointer);
  // The action button carries a pointer of its own, so it is switched along with the form's; its
  // idle state is vbCustom, not the default.
  LabelButton[0].SetMousePointer(busy ? pointer : ui::vbCustom);
}

void FrmStoreP::RunRecall() {
  ListFlags& flags = app_.listFlags;
  // Stays raised through the messages below; LabelButton_Click lowers it once this returns.
  flags.ListBusy = kTrue;
  SetBusyPointers(true);
  std::vector<int> empty, offline;
  ProgramStore store(app_);
  {
    // The devices that failed are told once, each with what the recall left on it.
    StrictFailureReport report(app_);
    for (int dev = 1; dev <= kMaxDevice; ++dev) {
      if (Check1[dev].Value() != 1) continue;
      // An editor open on the device shows what the recall left itself (the recalled program, or the
      // records as they were after a failure): it is not set up again.
      app_.devices.CurvesComputed[static_cast<std::size_t>(dev)] = kFalse;
      const ProgramResult r = store.RecallOnDevice(dev, Combo1.ListIndex());
      // The list may have locked while the question or a message of the run stood: the run stops there.
      if (r == ProgramResult::Locked) break;
      if (r == ProgramResult::SlotEmpty) empty.push_back(dev);
      if (r == ProgramResult::NotConnected) offline.push_back(dev);
    }
  }
  // Shown after the report's block has ended, and also when a lock cut the run short, for the
  // devices reached until then.
  if (!empty.empty())
    app_.svc.messages->Show(kPresetEmptyMessage + JoinAddresses(app_, empty), kRecallTitle, ui::MsgButtons::OK,
                            ui::MsgIcon::Critical);
  if (!offline.empty())
    app_.svc.messages->Show("Not connected, no program was recalled:" + JoinAddresses(app_, offline), kRecallTitle,
                            ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
}

void FrmStoreP::RunStore() {
  ListFlags& flags = app_.listFlags;
  SetBusyPointers(true);
  std::string typed = Text1.Text();
  const std::string name = PadName(typed);
  flags.ListBusy = kTrue;
  std::vector<int> offline;
  ProgramStore store(app_);
  {
    // The devices that failed are told once, each with what the store left on it.
    StrictFailureReport report(app_);
    for (int dev = 1; dev <= kMaxDevice; ++dev) {
      if (Check1[dev].Value() != 1) continue;
      // A store changes no setting: an editor open on the device only names the stored program.
      const ProgramResult r = store.StoreOnDevice(dev, Combo1.ListIndex(), name);
      if (r == ProgramResult::Locked) break;  // locked while the question or a message of the run stood
      // A box could be ticked only if its device was connected at load time, but the connection
      // can be lost before the run gets there.
      if (r == ProgramResult::NotConnected) offline.push_back(dev);
    }
  }
  flags.ListBusy = kFalse;
  if (!offline.empty())
    app_.svc.messages->Show("Not connected, nothing was stored:" + JoinAddresses(app_, offline), kStoreTitle,
                            ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
}

void FrmStoreP::LabelButton_Click(int Index) {
  if (Index != 0) {
    Unload();
    return;
  }
  if (!AnyTicked()) {
    app_.svc.messages->Show("Please select a Destination", "Copy", ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
    return;
  }
  if (app_.shell.DialogAction == kModeRecall) {
    if (!Confirm(app_, kAreYouSure, kRecallTitle)) return;
    RunRecall();
  } else {
    if (NameMissing(app_, Text1.Text())) return;
    if (!Confirm(app_, kAreYouSure, kStoreTitle)) return;
    RunStore();
  }
  app_.listFlags.ListBusy = kFalse;
  // The hook may be unset, hence the test. It is called once for the whole run, even when some
  // devices failed or a lock stopped it.
  if (app_.views.RefreshGroupProgramLabels) app_.views.RefreshGroupProgramLabels();
  SetBusyPointers(false);
  Unload();
}

void ShowStorePresetDialog(App& app) {
  FrmStoreP dialog(app);
  app.svc.forms->ShowModal(dialog);
}

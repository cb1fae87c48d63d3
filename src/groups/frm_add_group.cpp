/*
 * Serves two jobs with one name box: renaming an existing group when DialogAction is 1, and
 * otherwise creating one in the first unused record. The load and OK both read DialogAction and
 * SettingsGroup, so the caller must set them before opening the dialog and leave them alone while
 * it is open. Nothing is stored before OK, and a new group's record is complete before its window
 * is shown.
 */
#include "groups/frm_add_group.h"

#include "common/app.h"
#include "common/edit_lock.h"
#include "devices/dialog_buttons.h"
#include "groups/group_window_set.h"

namespace {

constexpr const char* kDefaultName = "Default";

}  // namespace

FrmAddGroup::FrmAddGroup(App& app, GroupWindows& windows)
    : ui::Form("FrmAddGroup", app.svc), app_(app), windows_(windows) {
  SetCaption("Add Group");
  SetBorderStyle(3);
  SetClientSize(kClientWidth, kClientHeight);
  Label1.Place(nullptr, 240, 285, 1080, 255);
  Label1.SetCaption("Group Name");
  TextNameGroup.Place(nullptr, 1380, 240, 2340, 315);
  TextNameGroup.SetText(kDefaultName);
  devices::PlaceDialogButton(ImageButton, LabelScan, LabelButton, 0, nullptr, 540, 900, "OK");
  devices::PlaceDialogButton(ImageButton, LabelScan, LabelButton, 1, nullptr, 2205, 900, "Cancel");
  LabelButton.Wire([this](ui::Label& l) { l.Click = [this](int i) { LabelButton_Click(i); }; });
  SetCancelControl(&LabelButton[1]);   // Escape cancels
  SetDefaultControl(&LabelButton[0]);  // Enter in the name box presses OK
}

void FrmAddGroup::Form_Load() {
  const int s = app_.groupEditor.SettingsGroup;
  if (app_.shell.DialogAction == 1 && s >= 0 && s < kGroupCount) {
    SetCaption("Group Settings");
    TextNameGroup.SetText(app_.groups.Groups[static_cast<std::size_t>(s)].Name);
  } else {
    SetCaption("Add Group");
    TextNameGroup.SetText(kDefaultName);
  }
}

// Overwrites the whole record with an empty group of default parameters, whatever it held, so the
// caller must pick an unused one. The member count and the member flags are reset together to stay
// in step. False only for a number out of range.
bool FrmAddGroup::AddNewGroup(int g) {
  if (g < 0 || g >= kGroupCount) return false;
  GroupRecord& record = app_.groups.Groups[static_cast<std::size_t>(g)];
  record.Name = TextNameGroup.Text();
  record.InUse = kTrue;
  record.EditorOpen = kFalse;
  record.MemberCount = 0;
  record.Params = BuildDefaultGroupParams();
  record.Member.fill(kFalse);
  // The curves of a group that held this record before are not this group's.
  app_.groups.GroupCurvesComputed[static_cast<std::size_t>(g)] = kFalse;
  return true;
}

void FrmAddGroup::LabelButton_Click(int Index) {
  if (Index == 1) {
    Unload();
    return;
  }
  if (Index != 0) return;
  // The list may have locked while the dialog stood open (the auto-lock ticks inside it).
  if (RefuseIfLocked(app_, LockRule::List)) {
    Unload();
    return;
  }
  if (app_.shell.DialogAction == 1) {
    const int s = app_.groupEditor.SettingsGroup;
    if (s >= 0 && s < kGroupCount) {
      // The name is stored before the title is refreshed; a window that is not loaded needs no
      // refresh.
      app_.groups.Groups[static_cast<std::size_t>(s)].Name = TextNameGroup.Text();
      if (FrmGroup* window = windows_.Loaded(s)) window->ShowTitle(s);
    }
    Unload();
    return;
  }
  // The lowest unused number wins: with groups 0, 1 and 3 in use, free becomes 2 and the loop ends
  // there.
  int free = -1;
  for (int g = 0; g < kGroupCount && free < 0; ++g) {
    if (app_.groups.Groups[static_cast<std::size_t>(g)].InUse != kTrue) free = g;
  }
  if (free < 0) {
    app_.svc.messages->Show("Max Group number is " + std::to_string(kGroupCount), "Add Group", ui::MsgButtons::OK,
                            ui::MsgIcon::Exclamation);
    // The dialog stays open with the typed name when every record is taken.
    return;
  }
  // Must come first: it reads the name box and fills the record that the group window is then
  // opened on.
  AddNewGroup(free);
  Unload();
  windows_.ShowGroupWindow(free);
}

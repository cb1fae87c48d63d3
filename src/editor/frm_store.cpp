/*
 * Asks for a slot and a name and has ProgramStore write the current device's program there. The
 * list and the position box hold the same slots in the same order, and each one's click handler
 * moves the other to its own index. RefreshInProgress is raised around such moves so that a click
 * they cause returns at once. ButtonAction takes the slot from the position box, so the two must
 * stay in step.
 */
#include "editor/frm_store.h"

#include "common/app.h"
#include "common/edit_lock.h"
#include "ui/form_runner.h"
#include "editor/program_dialogs.h"
#include "engine/editor_lock.h"
#include "programs/program_store.h"
#include "ui/text.h"

using namespace program_dialogs;

namespace {
constexpr int kStandardSlots = 20;
}  // namespace

FrmStore::FrmStore(App& app) : ui::Form("FrmStore", app.svc), app_(app) {
  LayOutProgramDialog(*this, kStoreTitle, Label3, List1, ProgressBar1);
  List1.SetToolTipText("Double click to copy name");
  ui::Label& position = Label2.Add(0, nullptr, 120, 3300, 1500, 255);
  position.SetCaption("Select position");
  Combo1.Place(nullptr, 1680, 3255, 855, 315);
  ui::Label& name = Label2.Add(1, nullptr, 2820, 3300, 900, 255);
  name.SetCaption("Edit Name");
  Text1.Place(nullptr, 3780, 3255, 2400, 315);
  Text1.SetMaxLength(kProgramNameLength);
  PlaceButtonPair(ImgBtnCursor, LblShowCursor, 6780, 3840, 1, "Store", "Cancel",
                  [this](int Index) { ButtonAction(Index); });
  SetCancelControl(&LblShowCursor[0]);   // Escape cancels
  SetDefaultControl(&LblShowCursor[1]);  // Enter stores
  List1.Click = [this](int) { List1_Click(); };
  List1.DblClick = [this](int) { List1_DblClick(); };
  Combo1.Click = [this](int) { Combo1_Click(); };
  Text1.KeyPress = [this](int, int& KeyAscii) { Text1_KeyPress(KeyAscii); };
  Text1.Change = [this](int) { Text1_Change(); };
}

void FrmStore::Form_Load() {
  ProgressBar1.SetVisible(false);
  ProgressBar1.SetValue(0);
  List1.Clear();
  // Index of the last slot offered: 19 without extended programs, so the position box counts from
  // 1 to 20 while the indexes run from 0 to 19.
  const int last = app_.shell.ExtendedPrograms == kTrue ? kProgramSlotCount - 1 : kStandardSlots - 1;
  Combo1.Clear();
  for (int slot = 0; slot <= last; ++slot) Combo1.AddItem(std::to_string(slot + 1));
  const int dev = app_.shell.CurrentDevice;
  for (int slot = 0; slot <= last; ++slot) List1.AddItem(ProgramListEntry(app_, dev, slot));
  app_.editor.RefreshInProgress = kTrue;
  List1.SetListIndex(0);
  Combo1.SetListIndex(0);
  app_.editor.RefreshInProgress = kFalse;
  // The selections above ran with the click handlers silenced, so the name box is filled here
  // directly, from row 0.
  Text1.SetText(ui::TrimTrailing(NameOfEntry(List1.List(0))));
}

// A row chosen in the list (a click, a double click or the arrow keys) is the position that Store writes
// to: the position box follows it and the name box takes the row's name. Choosing a position in the box
// highlights its row and leaves the name alone.
void FrmStore::List1_Click() {
  if (app_.editor.RefreshInProgress == kTrue) return;
  Text1.SetText(ui::TrimTrailing(NameOfEntry(List1.Text())));
  app_.editor.RefreshInProgress = kTrue;
  Combo1.SetListIndex(List1.ListIndex());
  app_.editor.RefreshInProgress = kFalse;
}

void FrmStore::List1_DblClick() { List1_Click(); }

void FrmStore::Combo1_Click() {
  if (app_.editor.RefreshInProgress == kTrue) return;
  app_.editor.RefreshInProgress = kTrue;
  // While the flag is up List1_Click returns early; otherwise it would replace a name already
  // typed with the one in the row.
  List1.SetListIndex(Combo1.ListIndex());
  app_.editor.RefreshInProgress = kFalse;
}

void FrmStore::Text1_KeyPress(int& KeyAscii) { RefuseDoubleByteKey(app_, Text1, KeyAscii); }

void FrmStore::Text1_Change() { RefuseDoubleByteText(app_, Text1); }

void FrmStore::ButtonAction(int Index) {
  if (Index != 1) {
    Unload();
    return;
  }
  // The name is checked before the question is asked. After a refusal here or a No the dialog
  // stays open with its entries.
  if (NameMissing(app_, Text1.Text())) return;
  if (!Confirm(app_, kAreYouSure, kStoreTitle)) return;
  if (RefuseIfLocked(app_, LockRule::EditorDevice)) {  // locked while the question stood: nothing is stored
    Unload();
    return;
  }
  SetMousePointer(ui::vbArrowHourglass);
  std::string name = Text1.Text();
  // Position 5 in the box has index 4, and that is the slot passed on.
  ProgramStore(app_).StoreProgram(Combo1.ListIndex(), name, &ProgressBar1);
  SetMousePointer(ui::vbDefault);
  Unload();
}

void ShowStoreDialog(App& app) {
  FrmStore dialog(app);
  app.svc.forms->ShowModal(dialog);
}

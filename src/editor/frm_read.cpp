/*
 * Lists every program slot of the current device and, on Recall, has ProgramStore bring back the
 * highlighted one after a question and a lock check. Form_Load adds the rows in slot order, so
 * ButtonAction can pass the row index on as the slot. Cancel, a lock and a finished recall all
 * close the dialog.
 */
#include "editor/frm_read.h"

#include "common/app.h"
#include "common/edit_lock.h"
#include "ui/form_runner.h"
#include "editor/program_dialogs.h"
#include "engine/editor_lock.h"
#include "programs/program_store.h"

using namespace program_dialogs;

FrmRead::FrmRead(App& app) : ui::Form("FrmRead", app.svc), app_(app) {
  LayOutProgramDialog(*this, kRecallTitle, Label3, List1, ProgressBar1);
  Label2.Place(nullptr, 120, 3300, 5000, 255);
  Label2.SetCaption("Please wait: reading program.........");
  PlaceButtonPair(ImgBtnCursor, LblShowCursor, 6780, 3840, 1, "Recall", "Cancel",
                  [this](int Index) { ButtonAction(Index); });
  SetCancelControl(&LblShowCursor[0]);   // Escape cancels
  SetDefaultControl(&LblShowCursor[1]);  // Enter recalls
}

void FrmRead::Form_Load() {
  Label2.SetVisible(false);
  Label2.Refresh();
  ProgressBar1.SetVisible(false);
  ProgressBar1.SetValue(0);
  List1.Clear();
  for (int slot = 0; slot < kProgramSlotCount; ++slot)
    List1.AddItem(ProgramListEntry(app_, app_.shell.CurrentDevice, slot));
  List1.SetListIndex(0);
}

void FrmRead::ButtonAction(int Index) {
  if (Index != 1) {
    Unload();
    return;
  }
  // Answering No leaves the dialog open with the same row highlighted, so another slot can still
  // be picked.
  if (!Confirm(app_, "Overwrite current editing, are you sure ? ", kRecallTitle)) return;
  if (RefuseIfLocked(app_, LockRule::EditorDevice)) {  // locked while the question stood: nothing is recalled
    Unload();
    return;
  }
  SetMousePointer(ui::vbArrowHourglass);
  ProgramStore(app_).RecallProgram(List1.ListIndex(), &ProgressBar1, &Label2);
  SetMousePointer(ui::vbDefault);
  Unload();
}

void ShowRecallDialog(App& app) {
  FrmRead dialog(app);
  app.svc.forms->ShowModal(dialog);
}

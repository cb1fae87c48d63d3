#pragma once
// Every control of the group editor window, declared once with the names and element numbers the group
// modules use (band control sets 0..12 for the input shown, 13..16 for the output shown; per-channel arrays
// 0..7). The group modules read and write these controls through app.views.GroupEditor; the window
// (FrmEditGroup, src/groups) derives from this class and gives the controls their handlers. Tests of the
// group modules build a plain GroupEditorControls and set app.views.GroupEditor themselves.

#include "ui/form.h"

class GroupEditorControls : public ui::Form {
 public:
  explicit GroupEditorControls(ui::Services services);
  ~GroupEditorControls() override;
};

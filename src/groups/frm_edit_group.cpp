#include "groups/frm_edit_group.h"

#include "common/app.h"

FrmEditGroup::FrmEditGroup(App& app) : GroupEditorControls(app.svc), app_(app) {
  WireLevelHandlers();
  WireEqHandlers();
}

FrmEditGroup::~FrmEditGroup() = default;

#include "controls/group_controls.h"

GroupEditorControls::GroupEditorControls(ui::Services services) : ui::Form("FrmEditGroup", services) {}

GroupEditorControls::~GroupEditorControls() = default;

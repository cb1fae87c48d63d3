#pragma once
// The buttons of the device list's dialogs: a picture, the caption on it and a transparent click area
// over both, which receives the click.

#include "ui/control_array.h"
#include "ui/controls.h"

namespace devices {

inline constexpr int kButtonWidth = 1215;
inline constexpr int kButtonHeight = 375;

void PlaceDialogButton(ui::ControlArray<ui::Image>& pictures, ui::ControlArray<ui::Label>& captions,
                       ui::ControlArray<ui::Label>& areas, int index, ui::Control* container, int left, int top,
                       const char* caption);

}  // namespace devices

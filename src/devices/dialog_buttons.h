#pragma once
// The buttons of the device list's and the administration dialogs: a picture with the caption on it. The
// list's dialogs add a transparent click area over both, which receives the click; the administration
// dialogs take the click on the picture and on the caption. The control that takes the click (the area, or
// the caption where there is none) acts as a button: Tab stops at it, Space and Enter press it, and it shows
// the focus. Its dialog names its OK and its Cancel among them (Form::SetDefaultControl, SetCancelControl).

#include "ui/control_array.h"
#include "ui/controls.h"

namespace devices {

inline constexpr int kButtonWidth = 1215;
inline constexpr int kButtonHeight = 375;

inline constexpr int kAdminCaptionDrop = 60;  // caption top below the picture's top, administration dialogs
inline constexpr int kListCaptionDrop = 75;   // the same with a click area

// The picture and its caption, `captionDrop` twips below the picture's top.
void PlaceDialogButton(ui::ControlArray<ui::Image>& pictures, ui::ControlArray<ui::Label>& captions, int index,
                       ui::Control* container, int left, int top, const char* caption,
                       int captionDrop = kAdminCaptionDrop);
// The picture, its caption and the click area over both.
void PlaceDialogButton(ui::ControlArray<ui::Image>& pictures, ui::ControlArray<ui::Label>& captions,
                       ui::ControlArray<ui::Label>& areas, int index, ui::Control* container, int left, int top,
                       const char* caption);

}  // namespace devices

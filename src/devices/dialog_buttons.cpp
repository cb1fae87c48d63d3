/*
 * Both overloads lay a picture and a caption at one index of the caller's arrays through a shared
 * helper, then make a single control act as the button: the caption, or a transparent label over
 * both. Wiring the clicks is left to the caller.
 */
#include "devices/dialog_buttons.h"

#include "devices/frm_id_list.h"

namespace devices {
namespace {

// Returns the caption so that the overload without a click area can make it the button. The
// caption is 255 high, so a drop of 75 ends it at 330, inside the picture's 375.
ui::Label& PlacePictureAndCaption(ui::ControlArray<ui::Image>& pictures, ui::ControlArray<ui::Label>& captions,
                                  int index, ui::Control* container, int left, int top, const char* caption,
                                  int captionDrop) {
  ui::Image& picture = pictures.Add(index, container, left, top, kButtonWidth, kButtonHeight);
  picture.SetPicture(list_pictures::kCommand);
  picture.SetStretch(true);
  ui::Label& text = captions.Add(index, container, left, top + captionDrop, kButtonWidth, 255);
  text.SetCaption(caption);
  text.SetAlignment(ui::vbCenter);
  text.SetBackStyle(0);
  return text;
}

}  // namespace

void PlaceDialogButton(ui::ControlArray<ui::Image>& pictures, ui::ControlArray<ui::Label>& captions, int index,
                       ui::Control* container, int left, int top, const char* caption, int captionDrop) {
  PlacePictureAndCaption(pictures, captions, index, container, left, top, caption, captionDrop).SetActsAsButton(true);
}

void PlaceDialogButton(ui::ControlArray<ui::Image>& pictures, ui::ControlArray<ui::Label>& captions,
                       ui::ControlArray<ui::Label>& areas, int index, ui::Control* container, int left, int top,
                       const char* caption) {
  PlacePictureAndCaption(pictures, captions, index, container, left, top, caption, kListCaptionDrop);
  // The area repeats the picture's rectangle, so the whole button takes the click.
  ui::Label& area = areas.Add(index, container, left, top, kButtonWidth, kButtonHeight);
  area.SetBackStyle(0);
  area.SetMousePointer(ui::vbCustom);
  area.SetMouseIcon(list_pictures::kPointer);
  area.SetActsAsButton(true);
}

}  // namespace devices

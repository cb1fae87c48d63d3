/*
 * Lays out the program dialogs, refuses names with double-byte characters and formats the program
 * list. Both character checks end in one helper that shows the message and empties the box.
 * ProgramListEntry and NameOfEntry belong together: the second cuts at the fixed offset that the
 * first one's prefix produces.
 */
#include "editor/program_dialogs.h"

#include "common/app.h"
#include "devices/dialog_buttons.h"

namespace program_dialogs {

void LayOutProgramDialog(ui::Form& form, const char* caption, ui::Label& heading, ui::ListBox& list,
                         ui::ProgressBar& bar) {
  form.SetBorderStyle(3);
  form.SetCaption(caption);
  form.SetClientSize(9480, 4500);
  heading.Place(nullptr, 120, 120, 3000, 255);
  heading.SetCaption("Memory Program");
  list.Place(nullptr, 120, 420, 9240, 2700);
  list.SetColumns(5);
  bar.Place(nullptr, 120, 3870, 5000, 255);
}

void PlaceButtonPair(ui::ControlArray<ui::Image>& pictures, ui::ControlArray<ui::Label>& captions, int left, int top,
                     int firstIndex, const char* first, const char* second, const std::function<void(int)>& action) {
  devices::PlaceDialogButton(pictures, captions, firstIndex, nullptr, left, top, first);
  // The other index is 1 - firstIndex, so firstIndex has to be 0 or 1.
  devices::PlaceDialogButton(pictures, captions, 1 - firstIndex, nullptr, left + 1365, top, second);
  // The handlers hold their own copy of action, so whatever it refers to must live as long as they
  // can be clicked.
  pictures.Wire([action](ui::Image& b) { b.Click = action; });
  captions.Wire([action](ui::Label& b) { b.Click = action; });
}

namespace {
void RefuseDoubleByte(App& app, ui::TextBox& box) {
  app.svc.messages->Show(kAsciiOnlyMessage, kAppTitle, ui::MsgButtons::OK, ui::MsgIcon::Information);
  box.SetText("");
}
}  // namespace

void RefuseDoubleByteKey(App& app, ui::TextBox& box, int& KeyAscii) {
  if (KeyAscii >= 0) return;
  KeyAscii = 0;
  RefuseDoubleByte(app, box);
}

void RefuseDoubleByteText(App& app, ui::TextBox& box) {
  // Pasted or natively edited text may hold such a character anywhere, not only first.
  const int length = static_cast<int>(box.Text().size());
  for (int pos = 0; pos < length; ++pos) {
    if (box.CharCode(pos) < 0) {
      RefuseDoubleByte(app, box);
      // One hit is enough: the box is empty now and length no longer describes it.
      return;
    }
  }
}

bool NameMissing(App& app, const std::string& name) {
  // A name of blanks stores as blanks only: no name at all.
  if (name.find_first_not_of(' ') != std::string::npos) return false;
  app.svc.messages->Show(kNameMissing, kEditNamesTitle, ui::MsgButtons::OK, ui::MsgIcon::Information);
  return true;
}

bool Confirm(App& app, const std::string& question, const std::string& title) {
  return app.svc.messages->Show(question, title, ui::MsgButtons::YesNo, ui::MsgIcon::Question) == ui::MsgResult::Yes;
}

std::string ProgramListEntry(const App& app, int dev, int slot) {
  // Two digits keep the prefix at four characters: slot 8 gives "09: " and slot 9 gives "10: ".
  std::string position = slot < 9 ? "0" : "";
  position += std::to_string(slot + 1);
  // One branch is a temporary, so the whole conditional yields a temporary string, which this
  // reference keeps alive to the end of the function. A device or slot out of range gives an empty
  // name.
  const std::string& name =
      ValidDevice(dev) && slot >= 0 && slot < kProgramSlotCount
          ? app.devices.DeviceSettings[static_cast<std::size_t>(dev)].ProgramNames[static_cast<std::size_t>(slot)]
          : std::string();
  return position + ": " + name;
}

std::string NameOfEntry(const std::string& entry) { return entry.size() > 4 ? entry.substr(4) : std::string(); }

}  // namespace program_dialogs

#pragma once
// What the program, preset and channel-name dialogs share: the check of typed name characters, the
// confirmation question, and the entries of the program list.

#include <string>

#include <functional>

#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"

struct App;

namespace program_dialogs {

// The message for a character the single-byte code page cannot hold. It is plain ASCII itself, so that
// every code page shows it as written.
inline constexpr const char* kAsciiOnlyMessage =
    "Please use the following symbols: 0 - 9, A - Z, a - z, < >, (), -_+=... ASCII Chars";
inline constexpr const char* kAreYouSure = "               Are you sure ? ";
inline constexpr const char* kNameMissing = "Please input the Name !";
inline constexpr const char* kEditNamesTitle = "Edit Names";
inline constexpr const char* kAppTitle = "Talvex";  // the title of a message box that names none

inline constexpr int kOrange = 0x80FF;    // on, ticked, selected
inline constexpr int kLightGrey = 0xC0C0C0;

// The shared frame of the store and recall dialogs: a fixed dialog with the caption, the heading "Memory
// Program" over the program list in five columns, and the progress bar at the foot.
void LayOutProgramDialog(ui::Form& form, const char* caption, ui::Label& heading, ui::ListBox& list,
                         ui::ProgressBar& bar);
// The two buttons (picture and caption) of a dialog: `first` at index firstIndex, `second` at the other
// index; a click on either element calls `action` with the index.
void PlaceButtonPair(ui::ControlArray<ui::Image>& pictures, ui::ControlArray<ui::Label>& captions, int left, int top,
                     int firstIndex, const char* first, const char* second, const std::function<void(int)>& action);

// A typed character that takes two bytes (a negative key code) is refused: the message is shown, the key
// dropped and the box emptied. Every single-byte character is taken.
void RefuseDoubleByteKey(App& app, ui::TextBox& box, int& KeyAscii);
// After a change (pasted text): a text holding a character the code page cannot hold, wherever it stands,
// gets the same message and the box is emptied.
void RefuseDoubleByteText(App& app, ui::TextBox& box);
// True (after telling the user, titled "Edit Names") when the name is empty or only blanks.
bool NameMissing(App& app, const std::string& name);
// Asks the question with Yes and No; true for Yes.
bool Confirm(App& app, const std::string& question, const std::string& title);
// "01: <name>" for positions 1..9, "10: <name>" and up: the position, ": " and the slot's stored name.
std::string ProgramListEntry(const App& app, int dev, int slot);
// The name part of an entry (from its fifth character on).
std::string NameOfEntry(const std::string& entry);

}  // namespace program_dialogs

#pragma once
// The modal services shown as Qt dialogs: message boxes, input boxes and file dialogs. Every text is shown
// as plain text, never as rich text.

#include <QMessageBox>

#include "ui/services.h"

namespace qtview {

// The Qt buttons of a toolkit button set, in the order the toolkit shows them.
QMessageBox::StandardButtons ButtonsFor(ui::MsgButtons buttons);
QMessageBox::Icon IconFor(ui::MsgIcon icon);
// The toolkit answer of a pressed Qt button; a box closed without a button gives the set's cancel answer.
ui::MsgResult ResultFor(QMessageBox::StandardButton pressed, ui::MsgButtons buttons);

// The least width, in pixels, at which a window shows its whole title: the title in the window system's
// title font, bold as title bars draw it, and room for the title bar's icon and its three buttons.
int TitleBarWidth(const QString& title);

// The Qt button Enter presses in a box of the toolkit's button set: the one the caller names.
QMessageBox::StandardButton DefaultButtonFor(ui::MsgButtons buttons, ui::MsgDefault defaultButton);

// Message boxes, at least as wide as their title; the default button is the one the caller names.
class QtMessageBoxService : public ui::MessageBoxService {
 protected:
  ui::MsgResult Present(const std::string& text, const std::string& title, ui::MsgButtons buttons,
                        ui::MsgIcon icon, ui::MsgDefault defaultButton) override;
};

// A text prompt with OK and Cancel; Cancel gives an empty text.
class QtInputBoxService : public ui::InputBoxService {
 public:
  std::string Ask(const std::string& prompt, const std::string& title, const std::string& defaultText) override;
};

// Open and save dialogs with the system's filters, initial folder and proposed name.
class QtFileDialogService : public ui::FileDialogService {
 public:
  std::optional<std::string> Choose(const ui::FileDialogRequest& request) override;
};

}  // namespace qtview

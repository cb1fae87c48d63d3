#pragma once
// Runs the modal parts of the interface: a form shown modally and a popup menu. The headless runner acts
// from a test's script; the Qt runner uses QDialog::exec() and QMenu::exec().

namespace ui {

class Form;
class Menu;

class FormRunner {
 public:
  virtual ~FormRunner() = default;
  // Shows the form modally: loads it first when it is not loaded, shows it, and returns once it is hidden
  // or unloaded. Timers keep ticking meanwhile.
  virtual void ShowModal(Form& form) = 0;
  // Shows the popup menu made of `menu`'s visible items at x, y (twips in `form`'s client area). Returns
  // after the chosen item's Click has run, or at once when the menu is dismissed.
  virtual void PopupMenu(Form& form, Menu& menu, float x, float y) = 0;
};

}  // namespace ui

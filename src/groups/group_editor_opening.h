#pragma once
// Opening the group editor on a group (a group window's title double click), switching the open editor to
// another group, closing it by code, and the owner of the window, which is made for each opening and
// destroyed after it closed.

#include <functional>
#include <memory>

struct App;
class FrmEditGroup;
namespace ui {
class Form;
}

// Closes the device editor (by code) when it is open; then, unless group g's editor is already open:
// when another group's editor is open, clears its EditorOpen, writes its curve cache and sets the open
// window up for g; otherwise shows the window for g. g outside 0..7 or not in use: nothing.
void OpenGroupEditor(App& app, int g);

// At the first group (0..7) in use whose editor is open: clears its EditorOpen and unloads the window
// (whose closing writes that group's cache).
void CloseGroupEditorIfOpen(App& app);

// Owns the group editor window while it exists, and sets the hooks that make and close it
// (views.ShowGroupEditor, views.CloseGroupEditorIfOpen). `attach`, when set, is handed every new window
// before it is first shown (the program's renderer). A window that has closed is destroyed once the
// current event has been handled (or at the next opening, or with this owner).
//
// Every opening gets a window never loaded before. Making one (its controls and their widgets) is much of
// an opening's cost, so after Prepare the owner keeps the next window made in advance: Prepare makes one
// now, and each closed window's drop makes the next once the windows have painted. A window made in
// advance sets no hooks until it loads.
class GroupEditorWindow {
 public:
  explicit GroupEditorWindow(App& app, std::function<void(ui::Form&)> attach = {});
  ~GroupEditorWindow();
  GroupEditorWindow(const GroupEditorWindow&) = delete;
  GroupEditorWindow& operator=(const GroupEditorWindow&) = delete;

  // The window, or null when none exists (a window made in advance is not one until it is shown).
  FrmEditGroup* Window() const { return window_.get(); }
  void Show();
  // Makes the next window in advance, from now on.
  void Prepare();
  // The window made in advance, or null.
  FrmEditGroup* Prepared() const { return spare_.get(); }

 private:
  void DropClosedWindow();
  std::unique_ptr<FrmEditGroup> MakeWindow();

  App& app_;
  std::function<void(ui::Form&)> attach_;
  std::unique_ptr<FrmEditGroup> window_;
  std::unique_ptr<FrmEditGroup> spare_;
  bool keepSpare_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // its weak copies tell posted work the owner is gone
};

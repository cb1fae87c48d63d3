#pragma once
// The lock rules, in one place for the forms and the modules alike.
//
// The list lock: while the device list is locked (LockAllActive), the commands of the device list, of the
// group windows and of the main window (but the password change) change nothing: no device, no PC record.
// ListLocked is that rule. The lock's own work (locking and unlocking the list, the auto-lock) and the
// device poll are not commands and run whatever it says.
//
// The auto-lock timer ticks inside every dialog, file dialog and message box, so the list can lock while a
// command's dialog or question stands. A command therefore asks the rule again where its change is made
// (the connect's load and read, the copy, the store and recall on several devices, the removal, the
// project's commit, ...), not only when it is clicked: whatever the lock refuses at a click, it refuses
// when the change finally goes ahead. A refusal there tells the user (RefuseIfLocked), once per command: a
// run over several devices stops at the lock, leaving the devices it did not reach, and their PC records,
// as they were.
//
// The device rule: whether an edit of the device open in the editor (CurrentDevice) may be stored and sent.
// Always while the editor is being filled from stored data (sending suspended), otherwise only while the
// device's lock byte is not 1; never for a device number outside the list. Every sender, link routine and
// toggling handler asks it before it changes anything, so a locked device is not edited even when a control
// is reached some other way than through the editor's disabled frames. Locking the list locks every listed
// device, so the editor's dialogs follow the list lock through this rule.
//
// The group editor's rule is the same over the list lock: an edit of the parameter set of the group open
// in the group editor may be stored and sent always while the editor is being filled (sending suspended),
// otherwise only while the list is not locked. Every apply, mirror and toggle procedure of the group editor
// asks it where the edit enters, so neither a control reached by the keyboard (a focused hidden slider) nor
// the answer to a question that the auto-lock overtook edits a locked list.

struct App;

inline constexpr const char* kListLockedText = "The device list is locked: nothing was changed.";
inline constexpr const char* kDeviceLockedText = "The device is locked: nothing was changed.";
inline constexpr const char* kLockedTitle = "Locked";

bool ListLocked(const App& app);
bool EditorDeviceEditable(const App& app);
bool GroupEditorEditable(const App& app);

// The rules a command's change can be refused by.
enum class LockRule {
  List,          // ListLocked: the commands of the device list, the group windows and the main window
  EditorDevice,  // EditorDeviceEditable: the device open in the editor, and its dialogs
  GroupEditor,   // GroupEditorEditable: the group open in the group editor
};

// The one entry through which a command asks the lock where its change goes ahead, after its dialog, menu
// or question: true when the rule refuses the change now, and then the user has been told ("The device
// list is locked: nothing was changed." while the list is locked, else the device's text). There is no
// other way to tell the user of a refusal, so no command refuses without telling: a command that gets
// true changes nothing and says nothing more about the lock. A run over several devices asks before each
// device and stops at the first refusal, so it tells once.
bool RefuseIfLocked(App& app, LockRule rule);

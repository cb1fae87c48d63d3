#pragma once
// The one rule of a locked device: whether an edit of the device open in the editor (CurrentDevice) may be
// stored and sent. Always while the editor is being filled from stored data (sending suspended), otherwise
// only while the device's lock byte is not 1; never for a device number outside the list. Every sender,
// link routine and toggling handler asks it before it changes anything, so a locked device is not edited
// even when a control is reached some other way than through the editor's disabled frames.
//
// The group editor's rule is the same over the list lock: an edit of the parameter set of the group open
// in the group editor may be stored and sent always while the editor is being filled (sending suspended),
// otherwise only while the list is not locked (LockAllActive). Every apply, mirror and toggle procedure of
// the group editor asks it where the edit enters, so neither a control reached by the keyboard (a focused
// hidden slider) nor the answer to a question that the auto-lock overtook edits a locked list.

struct App;

bool EditorDeviceEditable(const App& app);
bool GroupEditorEditable(const App& app);

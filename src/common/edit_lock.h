#pragma once
// The one rule of a locked device: whether an edit of the device open in the editor (CurrentDevice) may be
// stored and sent. Always while the editor is being filled from stored data (sending suspended), otherwise
// only while the device's lock byte is not 1; never for a device number outside the list. Every sender,
// link routine and toggling handler asks it before it changes anything, so a locked device is not edited
// even when a control is reached some other way than through the editor's disabled frames.

struct App;

bool EditorDeviceEditable(const App& app);

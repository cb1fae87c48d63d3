#pragma once
// The group windows of a workspace or project that was just read, shown again by the device list's load
// (start-up) and by the main window's Load Project command.

struct App;

// For every group in use, in order: OpeningGroup = g and the group's window is shown; every member row
// takes the device list row's address, name and status captions and the member's ProgramLabel, the
// group's EditorOpen is cleared, and the window is placed at GroupWindowTops/GroupWindowLefts (g). With
// `arrangeAfter` (the start-up) ArrangeGroupWindow(g) runs once more after the placing.
void ReopenGroupWindows(App& app, bool arrangeAfter);

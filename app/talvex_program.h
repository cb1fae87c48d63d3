#pragma once
// The program's run on the Qt renderer: the App with the renderer's services and the settings of the
// working directory, the shell's forms and the device list window, started with the start-up window.

#include <functional>

namespace qtview {
class Program;
}
struct App;
class MDIFrmMain;

// Runs until the main frame ends; returns the exit code (0 after the exit sequence, 1 after a start-up
// failure). `started`, when set, runs once the start-up window is on screen, before the event loop.
int RunTalvex(qtview::Program& program, const std::function<void(App&, MDIFrmMain&)>& started = {});

// `talvex --quit-when-started`: runs the start-up and ends the program once the main window and the device
// list have both really been painted (0), or with 1 when the start-up failed or they were not painted
// within `limitMs`; the reason goes to standard error. The time counts from before the settings are read:
// a box still waiting for an answer when it runs out (the one about an unreadable settings file, say) is
// closed as its Escape would close it, and the run ends with 1.
int RunTalvexUntilStarted(qtview::Program& program, int limitMs);

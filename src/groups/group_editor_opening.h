#pragma once
// Opening the group editor on a group (a group window's title double click) and switching the open editor
// to another group.

struct App;

void OpenGroupEditor(App& app, int g);

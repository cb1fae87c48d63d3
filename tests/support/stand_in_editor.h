#pragma once
// A plain editor's controls standing in for the device editor's window: the App's Editor view and the hook
// through which an operation shows the records there, both as the window sets them (null clears both).

#include "common/app.h"
#include "controls/editor_controls.h"
#include "engine/engine_refresh.h"

namespace testsupport {

inline void StandInEditor(App& app, EditorControls* editor) {
  app.views.Editor = editor;
  if (editor == nullptr) {
    app.views.ShowRecordsInEditor = nullptr;
    return;
  }
  app.views.ShowRecordsInEditor = [&app](int dev, bool drawCurve, bool keepFirCurves) {
    ShowRecordsInEditor(app, dev, drawCurve, keepFirCurves);
  };
}

}  // namespace testsupport

#pragma once
// The Qt implementations of every service, owned together; Bundle() hands them to the App.

#include "qtview/dialogs.h"
#include "qtview/event_poster.h"
#include "qtview/qt_clock.h"
#include "qtview/system_services.h"
#include "ui/services.h"

namespace qtview {

class QtServices {
 public:
  QtServices() = default;
  QtServices(const QtServices&) = delete;
  QtServices& operator=(const QtServices&) = delete;

  // The bundle for the App; the form runner is filled in by the renderer that owns it.
  ui::Services Bundle();

  QtMessageBoxService messages;
  QtInputBoxService inputs;
  QtFileDialogService files;
  QtScreenService screen;
  QtLocaleService locale;
  PosixNetworkService network;
  QtEventPoster events;
  QtClock clock;
};

}  // namespace qtview

/*
 * Fills a bundle with pointers to this object's members, so the object must outlive the bundle.
 */
#include "qtview/qt_services.h"

namespace qtview {

ui::Services QtServices::Bundle() {
  ui::Services s;
  s.messages = &messages;
  s.inputs = &inputs;
  s.files = &files;
  s.screen = &screen;
  s.locale = &locale;
  s.network = &network;
  s.events = &events;
  s.clock = &clock;
  return s;
}

}  // namespace qtview

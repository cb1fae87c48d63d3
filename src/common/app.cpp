/*
 * Builds the App around wrapped services and looks up filter design instances.
 */
#include "common/app.h"

#include "platform/filter_design.h"
#include "platform/serial_link.h"
#include "platform/tcp_link.h"
#include "ui/modal_watch.h"

// modals is declared before svc, so Wrapped() has its object.
App::App(ui::Services services)
    : modals(std::make_unique<ui::ModalWatch>(services)), svc(modals->Wrapped()) {}
// Here the forward-declared component types are complete, as unique_ptr needs.
App::~App() = default;

FilterDesignComponent* App::FilterDesign(int dev, int ch) {
  if (!ValidDevice(dev) || ch < 0 || ch >= kFilterDesignChannels) return nullptr;
  const std::size_t k = static_cast<std::size_t>(dev) * kFilterDesignChannels + static_cast<std::size_t>(ch);
  return k < FilterDesigns.size() ? FilterDesigns[k].get() : nullptr;
}

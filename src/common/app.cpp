#include "common/app.h"

#include "platform/filter_design.h"
#include "platform/serial_link.h"
#include "platform/tcp_link.h"
#include "ui/modal_watch.h"

App::App(ui::Services services)
    : modals(std::make_unique<ui::ModalWatch>(services)), svc(modals->Wrapped()) {}
App::~App() = default;

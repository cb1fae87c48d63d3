#include "common/app.h"

#include "platform/filter_design.h"
#include "platform/serial_link.h"
#include "platform/tcp_link.h"

App::App(ui::Services services) : svc(services) {}
App::~App() = default;

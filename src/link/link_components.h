#pragma once
// Creates the App's two link components: the TCP component (initialised with 101 slots, reporting scans
// through the App's event poster and taking local addresses from its network service) and the serial
// component. Returns TcpLinkComponent.Init's result: 0 = ready.

#include <cstdint>

#include "platform/serial_link.h"
#include "platform/tcp_link.h"

struct App;

std::int32_t CreateLinkComponents(App& app, TcpLinkOptions tcpOptions = {}, SerialLinkOptions serialOptions = {});

/*
 * Creates both link components from the moved options, then initialises TCP, whose result alone is
 * returned; serial opens later.
 */
#include "link/link_components.h"

#include "common/app.h"

std::int32_t CreateLinkComponents(App& app, TcpLinkOptions tcpOptions, SerialLinkOptions serialOptions) {
  app.TcpLink = std::make_unique<TcpLinkComponent>(std::move(tcpOptions), app.svc.events, app.svc.network);
  app.SerialLink = std::make_unique<SerialLinkComponent>(std::move(serialOptions));
  return app.TcpLink->Init(kDeviceCount);
}

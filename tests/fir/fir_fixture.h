#pragma once
// An App with the frequency grid, one device listed over loopback TCP to an emulated device, open as the
// current device; and helpers to read the device's FIR settings block and taps.

#include <cstdint>
#include <string>
#include <vector>

#include "common/app.h"
#include "common/fir_settings.h"
#include "emulated_devices.h"
#include "link_app.h"

namespace firtest {

inline constexpr int kDev = 7;

// The grid every FIR curve is taken on: p x 48000 / 16384 Hz, points 0..6826.
inline void InstallGrid(App& app) {
  app.shell.GraphPointLast = 6826;
  app.shell.GraphFrequencies.resize(6827);
  for (int p = 0; p <= 6826; ++p) app.shell.GraphFrequencies[static_cast<std::size_t>(p)] = static_cast<float>(p * 48000.0 / 16384.0);
}

// A settings record with window Kaiser and 80 dB (index 59).
inline FirSettings Settings(int type, int tapsIndex, int hp, int lp, const std::string& name = "") {
  FirSettings s;
  s.FirType = static_cast<std::int16_t>(type);
  s.TapsIndex = static_cast<std::int16_t>(tapsIndex);
  s.HighPassEdge = static_cast<std::int16_t>(hp);
  s.LowPassEdge = static_cast<std::int16_t>(lp);
  s.WindowIndex = 1;
  s.AttenuationIndex = 59;
  s.Name = name;
  return s;
}

struct FirDeviceTest {
  FirDeviceTest() : emulated(emu::Identity{5, 0, 0, 0}) {
    InstallGrid(t.app);
    connected = t.AddTcpDevice(kDev, emulated);
    t.app.link.DeviceIds[kDev] = 5;
    t.app.link.ShowCommError = kTrue;  // as the editor's set-up leaves it
    t.app.shell.CurrentDevice = kDev;
  }
  App& app() { return t.app; }
  emu::Device& device() { return emulated.device(); }

  testsupport::LinkTestApp t;
  testsupport::EmulatedTcpDevice emulated;
  bool connected = false;
};

}  // namespace firtest

// A 512-tap band-pass design with its magnitude on the 6827-point grid, by the output's own design
// instance (shared transform plans), timed round by round; printed as the median and its spread.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "common/app.h"
#include "fir/mod_fir.h"
#include "platform/filter_design.h"

int main() {
  App app{ui::Services{}};
  app.shell.GraphPointLast = 6826;
  app.shell.CurrentDevice = 1;
  FilterDesignComponent& designer = ModFir(app).Designer(1, 0);
  constexpr int kRounds = 400;
  std::vector<double> us;
  for (int r = 0; r < kRounds; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    designer.DesignFir(512, 2, 500 + r % 7, 2000, 1, 80.0, false);
    const auto t1 = std::chrono::steady_clock::now();
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  std::sort(us.begin(), us.end());
  std::printf("fir_design: 512-tap band pass + magnitude at 8193 points: median %.1f us (p10 %.1f, p90 %.1f) over %d rounds\n",
              us[kRounds / 2], us[kRounds / 10], us[kRounds * 9 / 10], kRounds);
  return 0;
}

// The editor's set-up over an emulated device fresh from the factory, and over one whose memory holds
// FIR settings that describe no design: what the user is told.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/frm_device_editor.h"
#include "fir/mod_fir.h"
#include "fir_fixture.h"
#include "link/device_memory.h"

namespace {

using firtest::kDev;

struct EditorOpen {
  // Reads the device as a connect with "Read current settings from Device" does, then opens the editor.
  void ReadAndOpen() {
    ASSERT_TRUE(DeviceMemory(f.app()).ReadProgramBlock(kDev));
    ASSERT_TRUE(DeviceMemory(f.app()).ReadHeaderAndProgramNames(kDev));
    Open();
  }
  void Open() {
    f.app().shell.EditorDevice = kDev;
    editor.Show();
  }
  std::vector<std::string> Told() { return f.t.services.messages.Texts(); }

  firtest::FirDeviceTest f;
  FrmDeviceEditor editor{f.app()};
};

TEST(EditorOpenFir, AFactoryFreshDeviceOpensWithoutAMessage) {
  {
    SCOPED_TRACE("read from the device");
    EditorOpen e;
    e.ReadAndOpen();
    EXPECT_EQ(e.f.app().fir.FirSettingsEdit[kDev][0].FirType, kFirTypeBypass);
    EXPECT_EQ(e.Told(), std::vector<std::string>{});
    // The bypass design is a flat 0 dB curve on every output.
    for (int o = 0; o < 4; ++o) {
      ASSERT_EQ(e.f.app().fir.FirCurvesSaved[kDev][o].size(), 6827u) << o;
      EXPECT_EQ(e.f.app().fir.FirCurvesSaved[kDev][o][3000], 0.0) << o;
    }
  }
  {
    SCOPED_TRACE("a PC copy never filled: all-zero FIR settings, IIR crossovers");
    EditorOpen e;
    e.Open();
    EXPECT_EQ(e.Told(), std::vector<std::string>{});
  }
}

// Memory that holds zeros in every output's FIR settings (a low pass with a 0 Hz edge, which no design
// meets): with the outputs on their IIR crossovers the settings are not in use and nothing is said; with
// FIR crossovers the user is told once, not once per output. Editing such a design still warns.
TEST(EditorOpenFir, SettingsOfNoDesignWarnOnceWhenInUse) {
  for (std::uint8_t modeBits : {0x00, 0x0F, 0x04}) {
    SCOPED_TRACE(static_cast<int>(modeBits));
    EditorOpen e;
    e.f.device().SetMemory(0, 632, std::vector<std::uint8_t>(96, 0));
    e.f.device().SetMemory(0, 96 + 511, {modeBits});
    e.ReadAndOpen();
    ASSERT_EQ(e.f.app().devices.ProgramBlocks[kDev].FirModeBits, modeBits);
    const std::vector<std::string> told = e.Told();
    EXPECT_EQ(told, modeBits ? std::vector<std::string>{"Wrong XOver paramaters"} : std::vector<std::string>{});
  }
  EditorOpen e;
  e.ReadAndOpen();
  e.f.t.services.messages.ClearTranscript();
  e.f.app().fir.FirSettingsEdit[kDev][2].LowPassEdge = 0;
  e.f.app().fir.FirSettingsEdit[kDev][2].FirType = kFirTypeLowPass;
  e.f.app().shell.CurrentDevice = kDev;
  EXPECT_FALSE(ModFir(e.f.app()).ComputeFirCurve(2));
  EXPECT_EQ(e.Told(), std::vector<std::string>{"Wrong XOver paramaters"});
}

}  // namespace

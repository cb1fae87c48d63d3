// The device editor's meter and status poll (Timer1) and the LED bars it draws.
//
// One request per tick: 21 meter ticks (CmdGetLevels), then a status tick (CmdGetStatus), and on every
// 8th tick whose request succeeded a source request (CmdGetActiveSources) as well. A device that is
// off-line is not asked; its substitute bytes go through the same decoding as a reply. The counters live
// in app.editor and carry on across openings and device switches.
//
// Indicators are written only when they change: the toolkit drops a property write that keeps the value,
// so a steady display repaints nothing.

#include <array>
#include <string>

#include "common/app.h"
#include "common/tables.h"
#include "editor/frm_device_editor.h"
#include "link/commands.h"
#include "link/rxtx.h"
#include "shell/mdi_frm_main.h"

namespace {

constexpr int kTimerIndex = 35;
constexpr int kMeterPeriodMs = 80;
constexpr int kLastMeterTick = 20;   // MeterTickCount 0..20 gives a meter tick, 21 a status tick
constexpr int kLastSourceWait = 6;   // SourceTickCount 0..6 waits, 7 sends a source request
constexpr int kLevelOffsetDbu = 49;  // level dBu = code - 49
constexpr double kClipDbu = 13;      // a level of +13 dBu or more lights the clip lamp
constexpr std::uint8_t kClipBit = 0x40;
constexpr std::uint8_t kLimitBit = 0x80;
constexpr std::uint8_t kThermalBit = 0x80;
constexpr std::uint8_t kOfflineTemperature = 25;

// The level (dBu) from which LED k = 1..13 of a bar is lit, top to bottom.
constexpr std::array<double, 14> kLedThreshold = {0, 12, 9, 6, 3, 0, -3, -6, -9, -12, -18, -24, -30, -36};

int Lamp(bool lit, int litColor) { return lit ? litColor : editor_colors::kOff; }

}  // namespace

void FrmDeviceEditor::WireMeterHandlers() {
  Timer1.Wire([this](ui::Timer& c) { c.Tick = [this](int i) { Timer1_Timer(i); }; });
}

int FrmDeviceEditor::LedColor(double level, int k) {
  if (k < 1 || k > 13 || level < kLedThreshold[static_cast<std::size_t>(k)]) return editor_colors::kOff;
  return k == 1 ? editor_colors::kOn : editor_colors::kGreen;
}

void FrmDeviceEditor::SetLedMeter(int& meter) {
  const int dev = app_.shell.CurrentDevice;
  if (!ValidDevice(dev) || meter < 0 || meter > 8) return;
  const double level = app_.editor.MeterLevels[static_cast<std::size_t>(dev)][static_cast<std::size_t>(meter)];
  for (int k = 1; k <= 13; ++k) ShapeLed[14 * meter + k].SetFillColor(LedColor(level, k));
}

void FrmDeviceEditor::ShowMeter(int meter, int channel) {
  const auto dev = static_cast<std::size_t>(app_.shell.CurrentDevice);
  const std::uint8_t b = app_.link.RxBuffer[static_cast<std::size_t>(4 + channel)];
  auto& levels = app_.editor.MeterLevels[dev];
  levels[static_cast<std::size_t>(meter)] =
      meter == channel ? (b & 63) - kLevelOffsetDbu : levels[static_cast<std::size_t>(channel)];
  const double level = levels[static_cast<std::size_t>(meter)];
  ShapeLed[14 * meter].SetFillColor(Lamp(level >= kClipDbu || (b & kClipBit) != 0, editor_colors::kRed));
  SetLedMeter(meter);
  ShapeLedLim[meter].SetFillColor(Lamp((b & kLimitBit) != 0, editor_colors::kYellow));
}

void FrmDeviceEditor::MeterTick(bool online) {
  if (!online) std::fill_n(app_.link.RxBuffer.begin() + 4, 8, std::uint8_t{0});
  for (int c = 0; c < 8; ++c) ShowMeter(c, c);
  const int ch = app_.editor.CurrentChannel;
  if (app_.editor.EditorPage < kEditorPageLevel && ch >= 0 && ch < 8) ShowMeter(8, ch);
}

void FrmDeviceEditor::StatusTick(bool online) {
  App& a = app_;
  const int dev = a.shell.CurrentDevice;
  if (!online) std::fill_n(a.link.RxBuffer.begin() + 4, 8, kOfflineTemperature);
  const int shown = online ? 0 : 1;
  if (FrameConnected[1 - shown].Enabled()) {
    FrameConnected[1 - shown].SetEnabled(false);
    FrameConnected[shown].SetEnabled(true);
    FrameConnected[shown].ZOrder(0);
  }
  Views& views = a.views;
  for (int t = 0; t < 4; ++t) {
    const std::uint8_t b = a.link.RxBuffer[static_cast<std::size_t>(8 + t)];
    ShapeLedTherm[t].SetFillColor(Lamp((b & kThermalBit) != 0, editor_colors::kRed));
    const std::string text = TemperatureText(b);
    LabelTemp[t].SetCaption(text);
    if (views.SetListTempCaption && (!views.GetListTempCaption || views.GetListTempCaption(dev, t + 1) != text))
      views.SetListTempCaption(dev, t + 1, text);
  }
}

void FrmDeviceEditor::SourceTick(bool online) {
  App& a = app_;
  const auto dev = static_cast<std::size_t>(a.shell.CurrentDevice);
  const DeviceHeader& hdr = a.devices.DeviceHeaders[dev];
  auto& rx = a.link.RxBuffer;
  if (!online) {
    const auto& configured = a.devices.ProgramBlocks[dev].InputSource;
    for (std::size_t i = 0; i < 4; ++i) rx[4 + i] = NoiseGeneratorOn(hdr) ? 3 : configured[i];
    std::fill_n(rx.begin() + 8, 4, std::uint8_t{0});
  }
  static const char* const kSources[] = {"Analog", "Digital", "Network"};
  for (int i = 0; i < 4; ++i) {
    const std::uint8_t s = rx[static_cast<std::size_t>(4 + i)];
    if (s <= 2) {
      LabelNGenFix[i].SetCaption(kSources[s]);
    } else if (hdr.NoiseGenType < NoiseTypeNames.size()) {
      // A noise type outside the table leaves the label as it is.
      LabelNGenFix[i].SetCaption(std::string(NoiseTypeNames[hdr.NoiseGenType]));
    }
  }
}

void FrmDeviceEditor::Timer1_Timer(int /*Index*/) {
  App& a = app_;
  EditorState& ed = a.editor;
  const std::int16_t dev = a.shell.CurrentDevice;
  const bool open = ValidDevice(dev) && a.list.DeviceList[static_cast<std::size_t>(dev)].EditorOpen != kFalse;
  if (a.link.TransactionDone != kFalse && open && a.listFlags.EditorBusy == kFalse &&
      a.listFlags.ListBusy == kFalse) {
    ModRxTx link(a);
    const bool meterTick = ed.MeterTickCount <= kLastMeterTick;
    ed.MeterTickCount = meterTick ? ed.MeterTickCount + 1 : 0;
    if (link.SendCommand(dev, meterTick ? CmdGetLevels : CmdGetStatus, args::None()) != 0) return;
    const auto online = [&] { return a.list.DeviceList[static_cast<std::size_t>(dev)].Connected != kFalse; };
    if (meterTick)
      MeterTick(online());
    else
      StatusTick(online());
    if (ed.SourceTickCount <= kLastSourceWait) {
      ++ed.SourceTickCount;
    } else {
      ed.SourceTickCount = 0;
      if (link.SendCommand(dev, CmdGetActiveSources, args::None()) != 0) return;
      SourceTick(online());
    }
  }
  Timer1[kTimerIndex].SetInterval(kMeterPeriodMs);
}

// Noise gate, peak limiter and RMS compressor: redraw, store, send; and their fill from the program block.

#include "engine/engine_dynamics.h"

#include <algorithm>
#include <array>

#include "common/app.h"
#include "common/tables.h"
#include "controls/editor_controls.h"
#include "engine/editor_lock.h"
#include "engine/knob_strip.h"
#include "link/commands.h"
#include "link/rxtx.h"

// Every code a slider can give must have its entry.
static_assert(GateReleaseTimes.size() == static_cast<std::size_t>(GateSliderMax[1]) + 1);
static_assert(GateAttackTimes.size() == static_cast<std::size_t>(GateSliderMax[2]) + 1);
static_assert(LimReleaseTimes.size() == static_cast<std::size_t>(LimSliderMax[1]) + 1);
static_assert(LimAttackTimes.size() == static_cast<std::size_t>(LimSliderMax[2]) + 1);
static_assert(CompReleaseTimes.size() == static_cast<std::size_t>(CompSliderMax[3]) + 1);
static_assert(CompAttackTimes.size() == static_cast<std::size_t>(CompSliderMax[4]) + 1);

namespace {

// Thresholds of the limiter and compressor: code / 5 - 16 dBu, worked out in tenths.
std::string DynThresholdText(int code, bool comma) { return TenthsText(2 * code - 160, comma); }

std::string GateTextComma(int k, int code, bool) { return GateText(k, code); }

// One section of the current channel: its controls (element k of each array is parameter k), the step
// counts, the flag byte with the channel's bit, the program-block fields of the codes and the texts.
template <std::size_t N>
struct Section {
  ui::CheckBox& box;
  ui::ControlArray<ui::Slider>& sliders;
  ui::ControlArray<ui::TextBox>& texts;
  ui::ControlArray<ui::Image>& knobs;
  ui::ControlArray<ui::Frame>& frames;
  const std::array<std::int16_t, N>& max;
  std::uint8_t& flags;
  int bit;  // the channel within its side
  std::array<ByteField<4>*, N> fields;
  std::string (*text)(int k, int code, bool comma);
};

Section<3> Gate(EditorControls& ed, ProgramBlock& pb, int ch) {
  return {ed.CheckNGByp, ed.SliderNG, ed.NGText, ed.NGSl, ed.NGFrame, GateSliderMax, pb.GateBypass, ch,
          {&pb.GateThreshold, &pb.GateRelease, &pb.GateAttack}, GateTextComma};
}

Section<3> Limiter(EditorControls& ed, ProgramBlock& pb, int ch) {
  return {ed.CheckLimByp, ed.SliderLim, ed.LimText, ed.LimSl, ed.FrameLimPar, LimSliderMax, pb.LimiterFlags, ch - 4,
          {&pb.LimiterThreshold, &pb.LimiterRelease, &pb.LimiterAttack}, LimiterText};
}

Section<6> Compressor(EditorControls& ed, ProgramBlock& pb, int ch) {
  return {ed.CheckCmpByp, ed.SliderCmp, ed.CmpText, ed.CmpSl, ed.FrameCmpPar, CompSliderMax, pb.CompBypass, ch,
          {&pb.CompThreshold, &pb.CompRatio, &pb.CompKnee, &pb.CompRelease, &pb.CompAttack, &pb.CompMakeUp},
          CompressorText};
}

// The senders' steps before the command, in their order: the flag bit with the box's colour and the
// strips' enabling, the texts, the knobs, the codes. Returns the codes stored.
template <std::size_t N>
std::array<std::uint8_t, N> Encode(const Section<N>& c, bool comma) {
  const bool ticked = c.box.Value() == 1;
  c.flags = static_cast<std::uint8_t>(c.flags & BitClearMasks[static_cast<std::size_t>(c.bit)]);
  if (ticked) c.flags = static_cast<std::uint8_t>(c.flags | BitMasks[static_cast<std::size_t>(c.bit)]);
  c.box.SetForeColor(ticked ? editor_colors::kOn : editor_colors::kOff);
  for (std::size_t k = 0; k < N; ++k) {
    if (ui::Frame* f = c.frames.Find(static_cast<int>(k))) f->SetEnabled(!ticked);
    if (ui::TextBox* t = c.texts.Find(static_cast<int>(k))) t->SetEnabled(!ticked);
  }

  std::array<int, N> s{};
  std::array<std::uint8_t, N> codes{};
  for (std::size_t k = 0; k < N; ++k) {
    const ui::Slider* slider = c.sliders.Find(static_cast<int>(k));
    // A holder outside 0..max (never so in the window) is read at the nearer end: no table is read past.
    s[k] = std::clamp(slider ? slider->Value() : 0, 0, static_cast<int>(c.max[k]));
    codes[k] = static_cast<std::uint8_t>(c.max[k] - s[k]);
  }
  for (std::size_t k = 0; k < N; ++k) {
    if (ui::TextBox* t = c.texts.Find(static_cast<int>(k))) {
      t->SetText(c.text(static_cast<int>(k), codes[k], comma));
      t->Refresh();
    }
  }
  for (std::size_t k = 0; k < N; ++k) {
    if (ui::Image* knob = c.knobs.Find(static_cast<int>(k)))
      knob->SetTop(KnobTop(s[k], c.max[k], kDynamicsKnobTop, kDynamicsKnobSpan));
  }
  for (std::size_t k = 0; k < N; ++k) (*c.fields[k])[static_cast<std::size_t>(c.bit)] = codes[k];
  return codes;
}

// The box and the sliders of a section from its stored codes, written while RefreshInProgress is set so
// that no handler runs its work; the flag is clear again when the caller runs the sender. Slider value
// max - code: a code above the table's end gives the top of the travel, the table's last entry.
template <std::size_t N>
void Fill(App& app, const Section<N>& c) {
  app.editor.RefreshInProgress = kTrue;
  c.box.SetValue((c.flags & BitMasks[static_cast<std::size_t>(c.bit)]) != 0 ? 1 : 0);
  for (std::size_t k = 0; k < N; ++k) {
    const int code = (*c.fields[k])[static_cast<std::size_t>(c.bit)];
    if (ui::Slider* s = c.sliders.Find(static_cast<int>(k))) s->SetValue(std::max(0, c.max[k] - code));
  }
  app.editor.RefreshInProgress = kFalse;
}

bool IsInput(int ch) { return ch >= 0 && ch <= 3; }
bool IsOutput(int ch) { return ch >= 4 && ch <= 7; }

}  // namespace

std::string GateText(int k, int code) {
  switch (k) {
    case 0: return std::to_string(5 * code - 80);
    case 1: return std::string(GateReleaseTimes[static_cast<std::size_t>(std::clamp(code, 0, 12))]);
    default: return std::string(GateAttackTimes[static_cast<std::size_t>(std::clamp(code, 0, 28))]);
  }
}

std::string LimiterText(int k, int code, bool decimalComma) {
  switch (k) {
    case 0: return DynThresholdText(code, decimalComma);
    case 1: return std::string(LimReleaseTimes[static_cast<std::size_t>(std::clamp(code, 0, 49))]);
    default: return std::string(LimAttackTimes[static_cast<std::size_t>(std::clamp(code, 0, 40))]);
  }
}

std::string CompressorText(int k, int code, bool decimalComma) {
  switch (k) {
    case 0: return DynThresholdText(code, decimalComma);
    case 1: return std::to_string(code + 2) + ":1";
    case 2: return std::to_string(code);
    case 3: return NumberText(CompReleaseTimes[static_cast<std::size_t>(std::clamp(code, 0, 29))], decimalComma);
    case 4: return NumberText(CompAttackTimes[static_cast<std::size_t>(std::clamp(code, 0, 29))], decimalComma);
    default: return TenthsText(code - 120, decimalComma);
  }
}

ProgramBlock& ModDynamics::Block() {
  return app_.devices.ProgramBlocks[static_cast<std::size_t>(app_.shell.CurrentDevice)];
}

void ModDynamics::SendNoiseGate() {
  if (!ModEditorLock(app_).EditAllowed()) return;
  EditorControls* ed = app_.views.Editor;
  const int ch = app_.editor.CurrentChannel;
  if (!ed || !IsInput(ch)) return;
  const auto c = Encode(Gate(*ed, Block(), ch), false);
  ModRxTx(app_).SendCommand(app_.shell.CurrentDevice, CmdSetNoiseGate,
                            args::NoiseGate(static_cast<std::uint8_t>(ch),
                                            static_cast<std::uint8_t>(ed->CheckNGByp.Value()), c[0], c[1], c[2]));
}

void ModDynamics::SendLimiter() {
  if (!ModEditorLock(app_).EditAllowed()) return;
  EditorControls* ed = app_.views.Editor;
  const int ch = app_.editor.CurrentChannel;
  if (!ed || !IsOutput(ch)) return;
  const auto c = Encode(Limiter(*ed, Block(), ch), app_.shell.DecimalComma != 0);
  // Attack, release, threshold: the reverse of the gate's order.
  ModRxTx(app_).SendCommand(app_.shell.CurrentDevice, CmdSetLimiter,
                            args::Limiter(static_cast<std::uint8_t>(ch - 4),
                                          static_cast<std::uint8_t>(ed->CheckLimByp.Value()), c[2], c[1], c[0]));
}

void ModDynamics::SendCompressor() {
  if (!ModEditorLock(app_).EditAllowed()) return;
  EditorControls* ed = app_.views.Editor;
  const int ch = app_.editor.CurrentChannel;
  if (!ed || !IsInput(ch)) return;
  const auto c = Encode(Compressor(*ed, Block(), ch), app_.shell.DecimalComma != 0);
  ModRxTx(app_).SendCommand(app_.shell.CurrentDevice, CmdSetCompressor,
                            args::Compressor(static_cast<std::uint8_t>(ch),
                                             static_cast<std::uint8_t>(ed->CheckCmpByp.Value()), c[0], c[1], c[2],
                                             c[3], c[4], c[5]));
}

void ModDynamics::LoadNoiseGate() {
  EditorControls* ed = app_.views.Editor;
  if (!ed || !IsInput(app_.editor.CurrentChannel)) return;
  Fill(app_, Gate(*ed, Block(), app_.editor.CurrentChannel));
  SendNoiseGate();
}

void ModDynamics::LoadLimiter() {
  EditorControls* ed = app_.views.Editor;
  if (!ed || !IsOutput(app_.editor.CurrentChannel)) return;
  Fill(app_, Limiter(*ed, Block(), app_.editor.CurrentChannel));
  SendLimiter();
}

void ModDynamics::LoadCompressor() {
  EditorControls* ed = app_.views.Editor;
  if (!ed || !IsInput(app_.editor.CurrentChannel)) return;
  Fill(app_, Compressor(*ed, Block(), app_.editor.CurrentChannel));
  SendCompressor();
}

// The routing and mix matrix: store, show, send one cross-point.

#include "engine/engine_routing.h"

#include <algorithm>

#include "common/app.h"
#include "controls/editor_controls.h"
#include "engine/editor_lock.h"
#include "engine/knob_strip.h"
#include "link/commands.h"
#include "link/rxtx.h"

// Flips the routed bit of a cross-point's stored byte, redraws the cell from it and sends the
// byte. ToggleRouting changes only that bit and leaves the rest to SendRouting, which takes the
// routed state from the record but the level from the mix slider. The slider must therefore hold
// the wanted level before either is called, as its position overwrites the stored level bits.
void ModRouting::ToggleRouting(int index) {
  if (!ModEditorLock(app_).EditAllowed() || index < 0 || index >= kCrossPointCount) return;
  std::uint8_t& cell =
      app_.devices.ProgramBlocks[static_cast<std::size_t>(app_.shell.CurrentDevice)].Routing(index / 4, index % 4);
  cell = static_cast<std::uint8_t>(cell ^ kRoutedBit);  // the level bits stay
  SendRouting(index);
}

void ModRouting::SendRouting(int index) {
  if (!ModEditorLock(app_).EditAllowed()) return;
  EditorControls* ed = app_.views.Editor;
  if (!ed || index < 0 || index >= kCrossPointCount) return;
  const int output = index / 4;
  const int input = index % 4;
  const auto dev = static_cast<std::size_t>(app_.shell.CurrentDevice);
  std::uint8_t& cell = app_.devices.ProgramBlocks[dev].Routing(output, input);
  const bool routed = (cell & kRoutedBit) != 0;
  if (ui::Image* img = ed->ImgCheckRouting.Find(index))
    img->SetPicture(routed ? ed->ImgRoutOn.Picture() : ed->ImgRoutOff.Picture());
  if (ui::Line* line = ed->LineOut1.Find(index)) line->SetVisible(routed);
  ui::Slider* slider = ed->SliderMix.Find(index);
  const int s = slider ? std::clamp(slider->Value(), 0, kMixMax) : 0;
  if (ui::TextBox* box = ed->TextMix.Find(index)) {
    box->SetText(NumberText(-s, false));
    box->Refresh();
  }
  // Slider 6 on a routed cell gives 128 + 30 - 6 = 152. Without a slider s is 0, so level code 30
  // is stored.
  cell = static_cast<std::uint8_t>((routed ? kRoutedBit : 0) + kMixMax - s);
  ModRxTx(app_).SendCommand(app_.shell.CurrentDevice, CmdSetRouting,
                            args::Routing(static_cast<std::uint8_t>(input), static_cast<std::uint8_t>(output), cell));
}

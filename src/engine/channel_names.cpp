/*
 * Carries the channel names from the dialog to the program block, the device and the editor's
 * captions, in that order. SetChannelNames replaces the device's list and hands over to
 * SendChannelNames, which stores every name before it sends the first. What is sent is read back
 * from the block, not from the list.
 */
#include "engine/channel_names.h"

#include <algorithm>

#include "common/app.h"
#include "common/tables.h"
#include "controls/editor_controls.h"
#include "engine/editor_lock.h"
#include "link/commands.h"
#include "link/rxtx.h"
#include "ui/text.h"

namespace {
constexpr int kNameLength = 6;
constexpr int kInputs = 4;
}  // namespace

std::string EditorChannelNames::CenterChannelName(const std::string& name) {
  const int n = static_cast<int>(name.size());
  if (n >= kNameLength) return name;
  // Adding 1 before halving puts the odd blank on the left: three characters get two blanks before
  // and one after.
  const int left = (kNameLength - n + 1) / 2;
  return std::string(static_cast<std::size_t>(left), ' ') + name +
         std::string(static_cast<std::size_t>(kNameLength - n - left), ' ');
}

void EditorChannelNames::StoreChannelName(std::string& name, int ch) {
  const int dev = app_.shell.CurrentDevice;
  if (!ValidDevice(dev) || ch < 0 || ch >= 2 * kInputs) return;
  name = CenterChannelName(name);
  ProgramBlock& block = app_.devices.ProgramBlocks[static_cast<std::size_t>(dev)];
  if (ch < kInputs) block.InputName.SetText(ch, name);
  else block.OutputName.SetText(ch - kInputs, name);
}

void EditorChannelNames::SetChannelNames(const std::array<std::string, 8>& names) {
  if (!ModEditorLock(app_).EditAllowed()) return;
  app_.devices.ChannelNames[static_cast<std::size_t>(app_.shell.CurrentDevice)] = names;
  SendChannelNames();
}

void EditorChannelNames::SendChannelNames() {
  const int dev = app_.shell.CurrentDevice;
  if (!ValidDevice(dev) || !ModEditorLock(app_).EditAllowed()) return;
  const auto d = static_cast<std::size_t>(dev);
  auto& names = app_.devices.ChannelNames[d];
  // The list itself is rewritten in padded form here, which is why the captions are trimmed
  // further down.
  for (int ch = 0; ch < 2 * kInputs; ++ch) StoreChannelName(names[static_cast<std::size_t>(ch)], ch);

  const ProgramBlock& block = app_.devices.ProgramBlocks[d];
  auto& ab = app_.devices.AddressBytes;
  ModRxTx rx(app_);
  for (int ch = 0; ch < 2 * kInputs; ++ch) {
    const std::string six = ch < kInputs ? block.InputName.Text(ch) : block.OutputName.Text(ch - kInputs);
    // The six bytes must be in the transmit buffer before SendCommand is called, since the call
    // passes only the address and the length.
    std::copy(six.begin(), six.end(), app_.link.TxData.begin());
    PutLongBE(ab, ChannelNameAddresses[static_cast<std::size_t>(ch)], 0);
    // A nonzero result ends the whole routine: the block and the list keep the new names, while
    // the captions still show the old ones.
    if (rx.SendCommand(static_cast<std::int16_t>(dev), CmdWriteMemory, kBankLive, ab[1], ab[2], ab[3], kNameLength) != 0)
      return;
  }

  EditorControls* editor = app_.views.Editor;
  if (editor == nullptr) return;
  for (int ch = 0; ch < 2 * kInputs; ++ch) {
    const std::string shown = ui::Trim(names[static_cast<std::size_t>(ch)]);
    if (ui::Label* label = editor->Label300.Find(ch)) label->SetCaption(shown);
    if (ui::Frame* frame = editor->FrameGain.Find(ch)) frame->SetCaption(shown);
    if (ui::Label* source = ch < kInputs ? editor->LabelInputSrc.Find(ch) : editor->LabelRoutIn.Find(ch))
      source->SetCaption(shown);
  }
}

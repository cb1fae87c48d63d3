// Input sources, source priorities and the automatic switch: store, show, send.

#include "engine/engine_sources.h"

#include <algorithm>

#include "common/app.h"
#include "controls/editor_controls.h"
#include "engine/editor_lock.h"
#include "link/commands.h"
#include "link/rxtx.h"

namespace {

// Keeps the source and priority lists of the four inputs in step with the stored bytes and sends
// those bytes to the device. An input's stored source decides both which entries its priority
// lists offer and which priority byte they edit, so a new source is stored first and the lists are
// refilled after it. Priority lists work in positions while the records hold codes, and
// PriorityListCodes is the one mapping used for filling, checking and reading back.
constexpr const char* kClampedSourceTitle = "Warning";

bool IsInput(int input) { return input >= 0 && input <= 3; }

// Selects `position` of a list while the list's click handler stands still.
void SelectQuietly(App& app, ui::ComboBox& list, int position) {
  app.editor.RefreshInProgress = kTrue;
  list.SetListIndex(position);
  // The flag is cleared rather than put back, so a caller that had it set must set it again after
  // this call.
  app.editor.RefreshInProgress = kFalse;
}

// The code of a list position, "None" for a list without a selection.
int CodeAt(const std::vector<int>& codes, int position) {
  return position >= 0 && position < static_cast<int>(codes.size()) ? codes[static_cast<std::size_t>(position)]
                                                                     : kSourceNone;
}

}  // namespace

// Returns the code behind each list position: the offered sources without the input's own one,
// then "None" last. With the network input, own source 1 gives 0, 2, "None". An own source the
// device does not offer gives an empty result, which callers take as nothing to show or store.
std::vector<int> PriorityListCodes(int own, bool network) {
  const int sources = network ? 3 : 2;
  if (own < 0 || own >= sources) return {};
  std::vector<int> codes;
  for (int s = 0; s < sources; ++s) {
    if (s != own) codes.push_back(s);
  }
  codes.push_back(kSourceNone);
  return codes;
}

// Bits 0..1 hold the second choice and bits 2..3 the third, each checked on its own. For own
// source 0 with the network input, 9 is 1 + 4 x 2 and stays 9; without that input the 2 becomes
// "None" and the 1 stays.
std::uint8_t PriorityAsOffered(std::uint8_t stored, int own, bool network) {
  const std::vector<int> codes = PriorityListCodes(own, network);
  const auto offered = [&codes](int code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end() ? code : kSourceNone;
  };
  return static_cast<std::uint8_t>(offered(stored & 3) + 4 * offered((stored >> 2) & 3));
}

bool ModSources::HasNetwork() const {
  return NetworkInputOffered(app_.devices.DeviceSettings[static_cast<std::size_t>(app_.shell.CurrentDevice)]);
}

void ModSources::SendSourcePriorityEnable() {
  if (!ModEditorLock(app_).EditAllowed()) return;
  EditorControls* ed = app_.views.Editor;
  if (ed == nullptr) return;
  DeviceHeader& hdr = app_.devices.DeviceHeaders[static_cast<std::size_t>(app_.shell.CurrentDevice)];
  hdr.SourceAutoSwitch = static_cast<std::uint8_t>(ed->CheckSrcPriority.Value());
  ed->CheckSrcPriority.SetForeColor(hdr.SourceAutoSwitch != 0 ? editor_colors::kOn : editor_colors::kOff);
  // The command arguments give only bank, address and length, so the byte itself must be in TxData
  // before the send.
  app_.link.TxData[0] = hdr.SourceAutoSwitch;
  ModRxTx(app_).SendCommand(app_.shell.CurrentDevice, CmdWriteMemory,
                            args::Memory(kBankLive, kSourceAutoSwitchAddress, 1));
}

// Rebuilds both lists from the priority byte stored for the input's current source. It writes only
// to the controls: a choice that is not offered shows as "None" while the record keeps its byte.
void ModSources::FillSourcePriorityLists(int input) {
  EditorControls* ed = app_.views.Editor;
  if (ed == nullptr || !IsInput(input)) return;
  const auto dev = static_cast<std::size_t>(app_.shell.CurrentDevice);
  const int own = app_.devices.ProgramBlocks[dev].InputSource[static_cast<std::size_t>(input)];
  const bool network = HasNetwork();
  const std::vector<int> codes = PriorityListCodes(own, network);
  if (codes.empty()) return;
  const int shown = PriorityAsOffered(app_.devices.DeviceHeaders[dev].SourcePriority(input, own), own, network);
  const int wanted[] = {shown & 3, shown >> 2};
  ui::ComboBox* lists[] = {&ed->ComboSourcePriority2[input], &ed->ComboSourcePriority3[input]};
  for (int l = 0; l < 2; ++l) {
    ui::ComboBox& list = *lists[l];
    list.Clear();
    int position = static_cast<int>(codes.size()) - 1;
    for (std::size_t p = 0; p < codes.size(); ++p) {
      list.AddItem(kSourceNames[codes[p]]);
      if (codes[p] == wanted[l]) position = static_cast<int>(p);
    }
    SelectQuietly(app_, list, position);
  }
}

void ModSources::SendSourcePriority2(int input) { SendSourcePriority(input, true); }
void ModSources::SendSourcePriority3(int input) { SendSourcePriority(input, false); }

void ModSources::SendSourcePriority(int input, bool second) {
  if (!ModEditorLock(app_).EditAllowed()) return;
  EditorControls* ed = app_.views.Editor;
  if (ed == nullptr || !IsInput(input)) return;
  const auto dev = static_cast<std::size_t>(app_.shell.CurrentDevice);
  const int own = app_.devices.ProgramBlocks[dev].InputSource[static_cast<std::size_t>(input)];
  const std::vector<int> codes = PriorityListCodes(own, HasNetwork());
  if (!codes.empty()) {
    ui::ComboBox& list2 = ed->ComboSourcePriority2[input];
    ui::ComboBox& list3 = ed->ComboSourcePriority3[input];
    const int last = static_cast<int>(codes.size()) - 1;
    // The two choices name different sources: the list not being edited gives way.
    const int edited = second ? list2.ListIndex() : list3.ListIndex();
    const int other = second ? list3.ListIndex() : list2.ListIndex();
    // The last position, "None", is exempt, so both lists may hold it. With codes 1, 2, "None",
    // choosing position 0 in one list while the other is also at 0 moves the other to position 2.
    if (edited >= 0 && edited < last && edited == other) SelectQuietly(app_, second ? list3 : list2, last);
    const int code2 = CodeAt(codes, list2.ListIndex());
    const int code3 = CodeAt(codes, list3.ListIndex());
    // Each input has one priority byte per own source, so this leaves the pairs kept for its other
    // sources alone.
    app_.devices.DeviceHeaders[dev].SourcePriority(input, own) = static_cast<std::uint8_t>(code2 + 4 * code3);
  }
  WritePriorityBytes();
}

// Sends the bytes of all four inputs in one write, whichever one changed, three per input: input 2
// with source 1 goes to TxData[7].
void ModSources::WritePriorityBytes() {
  const auto dev = static_cast<std::size_t>(app_.shell.CurrentDevice);
  const auto& priority = app_.devices.DeviceHeaders[dev].SourcePriority;
  for (int i = 0; i < 4; ++i) {
    for (int s = 0; s < 3; ++s) app_.link.TxData[static_cast<std::size_t>(3 * i + s)] = priority(i, s);
  }
  ModRxTx(app_).SendCommand(app_.shell.CurrentDevice, CmdWriteMemory,
                            args::Memory(kBankLive, kSourcePriorityAddress, kSourcePriorityBytes));
}

// Returns -1 when nothing was sent because of the lock, a missing editor or a bad input number,
// otherwise the result of SendCommand.
std::int16_t ModSources::SendInputSource(int input) {
  EditorControls* ed = app_.views.Editor;
  if (ed == nullptr || !IsInput(input) || !ModEditorLock(app_).EditAllowed()) return -1;
  const auto dev = static_cast<std::size_t>(app_.shell.CurrentDevice);
  std::uint8_t& stored = app_.devices.ProgramBlocks[dev].InputSource[static_cast<std::size_t>(input)];
  // A list without a selection leaves the stored source as it is.
  const int chosen = ed->ComboInSource[input].ListIndex();
  if (chosen >= 0) stored = static_cast<std::uint8_t>(chosen);
  // Must come after the store, since the lists are built from the stored source.
  FillSourcePriorityLists(input);
  return ModRxTx(app_).SendCommand(app_.shell.CurrentDevice, CmdSetInputSource,
                                   args::InputSource(static_cast<std::uint8_t>(input), stored));
}

// Returns true when the stored source lies beyond the list and the last entry is shown instead:
// stored 2 in a list of two selects position 1. The record is not changed, and an empty list
// returns false.
bool ModSources::SelectStoredInputSource(int input) {
  EditorControls* ed = app_.views.Editor;
  if (ed == nullptr || !IsInput(input)) return false;
  ui::ComboBox& list = ed->ComboInSource[input];
  if (list.ListCount() == 0) return false;
  const auto dev = static_cast<std::size_t>(app_.shell.CurrentDevice);
  const int stored = app_.devices.ProgramBlocks[dev].InputSource[static_cast<std::size_t>(input)];
  const bool clamped = stored >= list.ListCount();
  SelectQuietly(app_, list, clamped ? list.ListCount() - 1 : stored);
  return clamped;
}

void ModSources::FillInputSourceLists() {
  EditorControls* ed = app_.views.Editor;
  if (ed == nullptr) return;
  const bool network = HasNetwork();
  // Collects the affected inputs, for example "In A, In C", so that one message covers them all
  // after the loop.
  std::string clamped;
  for (int i = 0; i < 4; ++i) {
    ui::ComboBox& list = ed->ComboInSource[i];
    list.Clear();
    list.AddItem(kSourceNames[0]);
    list.AddItem(kSourceNames[1]);
    if (network) list.AddItem(kSourceNames[2]);
    if (SelectStoredInputSource(i)) {
      if (!clamped.empty()) clamped += ", ";
      clamped += std::string("In ") + static_cast<char>('A' + i);
    }
    // The priority lists show the pair stored for the input's own source from the start.
    FillSourcePriorityLists(i);
  }
  if (!clamped.empty() && app_.svc.messages != nullptr) {
    app_.svc.messages->Show("  The stored input source of " + clamped +
                                " is not available on this device; the nearest source is shown.",
                            kClampedSourceTitle, ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
  }
}

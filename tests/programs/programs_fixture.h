#pragma once
// An App with emulated devices over loopback TCP whose records have been read from the devices, as after
// a connect, with the device editor set up on the first of them (failures take a device off-line).

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/app.h"
#include "controls/editor_controls.h"
#include "link/device_memory.h"
#include "link_app.h"
#include "programs/program_store.h"
#include "ui/text.h"
#include "stand_in_editor.h"

namespace progtest {

// A plain editor that tells whether the editor was filled from the PC's records: the whole editor
// rewrites the master gain's box, the channel page its own gain box.
class EditorFillProbe {
 public:
  explicit EditorFillProbe(App& app) : app_(app), editor(app.svc) {
    testsupport::StandInEditor(app, &editor);
    editor.GainText[8].SetText("?");
    editor.GainText[10].SetText("?");
  }
  ~EditorFillProbe() { testsupport::StandInEditor(app_, nullptr); }
  bool EditorFilled() const { return editor.GainText[8].Text() != "?"; }
  bool PageFilled() const { return editor.GainText[10].Text() != "?"; }

 private:
  App& app_;

 public:
  EditorControls editor;
};

class ProgramsBench {
 public:
  // Devices numbered first, first + 1, ... at 127.0.0.2, 127.0.0.3, ...
  explicit ProgramsBench(int devices = 1, int first = 5) {
    for (int i = 0; i < devices; ++i) {
      const int dev = first + i;
      emulated.push_back(std::make_unique<testsupport::EmulatedTcpDevice>(
          emu::Identity{static_cast<std::uint8_t>(dev), 0}, "127.0.0." + std::to_string(2 + i)));
      numbers.push_back(dev);
      ok = t.AddTcpDevice(dev, *emulated.back()) && ok;
      DeviceMemory memory(t.app);
      ok = memory.ReadHeaderAndProgramNames(static_cast<std::int16_t>(dev)) && ok;
      ok = memory.ReadProgramBlock(static_cast<std::int16_t>(dev)) && ok;
      t.app.link.DeviceIds[dev] = static_cast<std::int16_t>(dev);
    }
    t.app.link.ShowCommError = kTrue;
    t.app.shell.CurrentDevice = static_cast<std::int16_t>(first);
    t.app.views.SetEditorCaption = [this](const std::string& c) { caption = c; };
    t.app.views.GetEditorCaption = [this] { return caption; };
  }

  App& app() { return t.app; }
  emu::Device& device(int i = 0) { return emulated[static_cast<std::size_t>(i)]->device(); }
  int dev(int i = 0) const { return numbers[static_cast<std::size_t>(i)]; }
  std::vector<std::string> Messages() const { return t.services.messages.Texts(); }

  testsupport::LinkTestApp t;
  std::vector<std::unique_ptr<testsupport::EmulatedTcpDevice>> emulated;
  std::vector<int> numbers;
  std::string caption = "untouched";
  bool ok = true;
};

// Every slot of the device holds a program of its own name ("Show1" .. "Show50", as its position), so that
// the slot a store overwrote, or the one a recall brought in, shows in the device's memory.
inline void FillSlots(ProgramsBench& b) {
  App& app = b.app();
  std::vector<std::uint8_t> block = b.device().MemoryRange(0, 96, 672);
  for (int slot = 0; slot < kProgramSlotCount; ++slot) {
    std::string name = "Show" + std::to_string(slot + 1);
    name.resize(kProgramNameLength, ' ');
    std::copy(name.begin(), name.end(), block.begin() + 632);
    b.device().SetMemory(1, 8192 * slot, block);
    b.device().SetSlotEmpty(slot, false);
    app.devices.DeviceSettings[b.dev()].ProgramNames[static_cast<std::size_t>(slot)] = name;
  }
}

// The slots whose stored program differs between two images of bank 1.
inline std::vector<int> SlotsChanged(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after) {
  std::vector<int> changed;
  for (int slot = 0; slot < kProgramSlotCount; ++slot) {
    if (!std::equal(before.begin() + 8192 * slot, before.begin() + 8192 * (slot + 1), after.begin() + 8192 * slot))
      changed.push_back(slot);
  }
  return changed;
}

// The name of the program the device runs.
inline std::string LiveName(emu::Device& device) {
  const std::vector<std::uint8_t> name = device.MemoryRange(0, kProgramNameAddress, kProgramNameLength);
  return ui::TrimTrailing(std::string(name.begin(), name.end()));
}

}  // namespace progtest

// The device editor's hidden test panel (test mode only): one raw 24-bit value written to one address of
// one DSP of the device, outside the parameter model. Nothing is stored on the PC and no other control
// changes. A locked device gets nothing.

#include "editor/frm_device_editor.h"

#include "common/app.h"
#include "common/numeric.h"
#include "engine/editor_lock.h"
#include "link/commands.h"
#include "link/rxtx.h"
#include "ui/format.h"

namespace {

// The largest byte of each slider; a slider's byte is its maximum minus its position.
constexpr int kTestByteMax[3] = {127, 255, 255};

}  // namespace

void FrmDeviceEditor::WireTestPanelHandlers() {
  Combo1Test.Click = [this](int) { Combo1Test_Click(); };
  Combo2Test.Click = [this](int) { Combo2Test_Click(); };
  Slider3Test.Wire([this](ui::Slider& s) { s.Change = [this](int i) { Slider3Test_Change(i); }; });
  Command1Test.Click = [this](int) { Command1Test_Click(); };
}

void FrmDeviceEditor::Combo2Test_Click() {
  AddressByteArray& bytes = app_.devices.AddressBytes;
  PutLongBE(bytes, Combo2Test.ListIndex(), 0);
  app_.editor.TestAddressHigh = bytes[2];
  app_.editor.TestAddressLow = bytes[3];
}

void FrmDeviceEditor::Combo1Test_Click() {
  app_.editor.TestDspNumber = static_cast<std::uint8_t>(Combo1Test.ListIndex());
}

void FrmDeviceEditor::Slider3Test_Change(int Index) {
  if (Index < 0 || Index > 2) return;
  Text1Test[Index].SetText(ui::Hex(kTestByteMax[Index] - Slider3Test[Index].Value()));
  Text1Test[Index].Refresh();
  for (int k = 0; k < 3; ++k)
    app_.editor.TestData[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(kTestByteMax[k] - Slider3Test[k].Value());
}

void FrmDeviceEditor::Command1Test_Click() {
  if (Combo1Test.ListIndex() < 0 || Combo2Test.ListIndex() < 0) {
    app_.svc.messages->Show("errore", "Send", ui::MsgButtons::OK, ui::MsgIcon::Critical);
    return;
  }
  if (!ModEditorLock(app_).EditAllowed()) return;
  const EditorState& ed = app_.editor;
  ModRxTx(app_).SendCommand(app_.shell.CurrentDevice, CmdWriteDspCoefficient, ed.TestDspNumber, ed.TestAddressHigh,
                            ed.TestAddressLow, ed.TestData[0], ed.TestData[1], ed.TestData[2], 0, 0);
}

// The device editor's handlers of the toolbar and the device buttons: each opens a dialog of another
// part of the program, modally, for the device shown. The toolbar and the channel-name labels hold the
// meter poll off (EditorBusy) while their dialog is open; the other buttons leave it polling.

#include "editor/frm_device_editor.h"

#include "common/app.h"
#include "common/tables.h"
#include "curves/mod_graph.h"
#include "devices/frm_edit_name.h"
#include "devices/frm_ip_setting.h"
#include "devices/fw_update_demo.h"
#include "editor/frm_copy_out.h"
#include "engine/editor_lock.h"
#include "engine/flag_scope.h"
#include "editor/frm_edit_label.h"
#include "editor/frm_read.h"
#include "editor/frm_store.h"
#include "editor/frm_view_graph.h"
#include "programs/preset_files.h"
#include "shell/frm_version.h"
#include "ui/form_runner.h"

namespace {

// Shows a dialog of type T modally (no owner window) and returns once it has closed.
template <class T>
void ShowDialog(App& app) {
  T dialog(app);
  app.svc.forms->ShowModal(dialog);
}

}  // namespace

void FrmDeviceEditor::WireToolbarHandlers() {
  // Only the pictures take the click; the captions below them have no handler.
  ImageBtn.Wire([this](ui::Image& c) { c.Click = [this](int i) { ImageBtn_Click(i); }; });
  Label300.Wire([this](ui::Label& c) { c.DblClick = [this](int i) { Label300_DblClick(i); }; });
  ImgViewAll.Click = [this](int) { ImgViewAll_Click(); };
  LblViewAll.Click = [this](int) { LblViewAll_Click(); };
  LabelEditNameDevice.Click = [this](int) { LabelEditNameDevice_Click(); };
  LblBtnIP.Click = [this](int) { LblBtnIP_Click(); };
  ImageFwUpdate.Click = [this](int) { ImageFwUpdate_Click(); };
}

void FrmDeviceEditor::ImageBtn_Click(int Index) {
  // Loading a preset, storing and recalling a program change the device: not while it is locked.
  if ((Index == 0 || Index == 2 || Index == 3) && !ModEditorLock(app_).EditAllowed()) return;
  FlagScope busy(app_.listFlags.EditorBusy, kTrue);
  switch (Index) {
    case 0:
      PresetFiles(app_).LoadPresetFile();
      break;
    case 1:
      PresetFiles(app_).SavePresetFile();
      break;
    case 2:
      ShowStoreDialog(app_);
      break;
    case 3:
      ShowRecallDialog(app_);
      break;
    case 6:
      ShowDialog<FrmVersion>(app_);
      break;
    case 8:
    case 11:
      app_.shell.DialogTarget = static_cast<std::int16_t>(Index == 8 ? 1 : 0);  // outputs, inputs
      ShowCopyOutDialog(app_);
      break;
    default:
      // The lock, password, user, setup and default positions are hidden and have no action here.
      break;
  }
}

void FrmDeviceEditor::Label300_DblClick(int /*Index*/) {
  if (!ModEditorLock(app_).EditAllowed()) return;  // a locked device keeps its names
  FlagScope busy(app_.listFlags.EditorBusy, kTrue);
  ShowEditLabelDialog(app_);
}

void FrmDeviceEditor::ImgViewAll_Click() {
  ShowDialog<FrmViewGraph>(app_);
  const int ch = app_.editor.CurrentChannel;
  if (ch >= 0 && ch < kEditorChannelCount)
    ModGraph(app_).UpdateBandCurve(ChannelFirstBand[static_cast<std::size_t>(ch)]);
}

void FrmDeviceEditor::LblViewAll_Click() { ImgViewAll_Click(); }

void FrmDeviceEditor::LabelEditNameDevice_Click() { ShowDialog<FrmEditName>(app_); }

void FrmDeviceEditor::LblBtnIP_Click() { ShowDialog<FrmIPSetting>(app_); }

void FrmDeviceEditor::ImageFwUpdate_Click() {
  const int dev = app_.shell.CurrentDevice;
  if (!ValidDevice(dev)) return;
  if (app_.list.DeviceList[static_cast<std::size_t>(dev)].LinkKind != kLinkUsb) {
    app_.svc.messages->Show("Function available in USB mode only", kFirmwareTitle, ui::MsgButtons::OK,
                            ui::MsgIcon::Information);
    return;
  }
  ShowDialog<FwUpdateDemo>(app_);
}

/*
 * Copies device state from the shared records into the controls of the device list window, one row
 * per device number, and carries name and standby changes back into those records. The drawing
 * routines look the window up on each call and return quietly when it or the row is absent. Number
 * 0 passes the range check and can have its records changed, but the row routines skip it. A
 * standby change runs from PutStandby through SendDeviceStandby to the engine, whose result
 * decides whether the group labels are refreshed.
 */
#include "devices/mod_id_list.h"

#include "common/app.h"
#include "common/tables.h"
#include "devices/frm_id_list.h"
#include "engine/engine_standby.h"
#include "link/commands.h"
#include "link/rxtx.h"
#include "ui/text.h"

namespace {

// Sets a label's caption only when it differs, so that the renderer is not told of a change.
void SetCaptionIfChanged(ui::Label& label, const std::string& caption) {
  if (label.Caption() != caption) label.SetCaption(caption);
}

}  // namespace

FrmIdList* ModIdList::Window() const { return app_.views.DeviceListWindow; }

void ModIdList::LayoutDeviceList() {
  FrmIdList* w = Window();
  if (w == nullptr) return;
  int n = 0;
  // The first pass places the listed devices, the second the rest. With only 2 and 5 listed, they
  // take slots 0 and 1, and devices 1, 3 and 4 follow in slots 2, 3 and 4.
  for (int pass = 0; pass < 2; ++pass) {
    const Bool16 wanted = pass == 0 ? kTrue : kFalse;
    for (int k = 1; k <= kMaxDevice; ++k) {
      const bool listed = app_.list.DeviceList[k].Listed == kTrue;
      if (listed != (wanted == kTrue)) continue;
      if (ui::Frame* row = w->FrameTab.Find(k)) row->Move(0, n * FrmIdList::kRowHeight);
      // The slot is used up even when no row control exists for k, which leaves a gap there.
      ++n;
    }
  }
  w->FrameListMobile.SetHeight(100 * FrmIdList::kRowHeight);
}

void ModIdList::ShowStandbyState(std::int16_t dev) {
  FrmIdList* w = Window();
  if (w == nullptr || !Valid(dev)) return;
  ui::Image* image = w->ImgStandby.Find(dev);
  if (image == nullptr || dev == 0) return;
  if (SwitchOn(app_.list.DeviceList[dev].Standby)) {
    image->SetPicture(w->ImageStandByON.Picture());
    image->SetToolTipText(kStandbyOnTip);
  } else {
    image->SetPicture(w->ImageStandByOFF.Picture());
    image->SetToolTipText(kStandbyOffTip);
  }
}

void ModIdList::ShowDeviceOnlineState(std::int16_t dev) {
  FrmIdList* w = Window();
  if (w == nullptr || !Valid(dev) || dev == 0) return;
  ui::Label* status = w->LabelStatus.Find(dev);
  if (status == nullptr) return;
  // Any value other than kTrue reads as off-line.
  SetCaptionIfChanged(*status, app_.list.DeviceList[dev].Connected == kTrue ? kOnlineCaption : kOfflineStatusCaption);
}

std::string ModIdList::GetDeviceName(std::int16_t dev) {
  if (!Valid(dev)) return {};
  return ui::Trim(FieldText(app_.devices.DeviceHeaders[dev].DeviceName));
}

void ModIdList::SetDeviceName(std::int16_t dev, std::string& name) {
  if (!Valid(dev)) return;
  // The padding changes the caller's string: a 5-character name comes back with 11 trailing
  // blanks.
  if (name.size() < kDeviceNameLength) name.append(kDeviceNameLength - name.size(), ' ');
  SetFieldText(app_.devices.DeviceHeaders[dev].DeviceName, name);
}

// Indexes the list unchecked, so callers must have tested dev with Valid first.
std::string ModIdList::TypeCaption(std::int16_t dev) const {
  const DeviceListEntry& entry = app_.list.DeviceList[dev];
  // A device of an unknown model says so in its row whatever its name, as it cannot be opened.
  return IsKnownModel(entry.ModelCode) ? entry.DisplayName : ModelNameOf(entry.ModelCode);
}

void ModIdList::RefreshDeviceName(std::int16_t dev) {
  if (!Valid(dev)) return;
  FrmIdList* w = Window();
  if (app_.list.DeviceList[dev].Listed == kTrue) {
    // Must come before the row caption and the group pass, which both read DisplayName.
    app_.list.DeviceList[dev].DisplayName = GetDeviceName(dev);
    if (w != nullptr && dev != 0) {
      if (ui::Label* type = w->LabelType.Find(dev)) type->SetCaption(TypeCaption(dev));
    }
  }
  if (!app_.views.SetGroupMemberName) return;
  for (int g = 0; g < kGroupCount; ++g) {
    const GroupRecord& group = app_.groups.Groups[g];
    if (group.InUse != kTrue) continue;
    for (int d = 1; d <= kMaxDevice; ++d) {
      if (group.Member[d] != kTrue) continue;
      const ui::Label* type = w != nullptr ? w->LabelType.Find(d) : nullptr;
      // Takes the row's caption, so an unknown model shows its model caption in the group too;
      // without a row the stored display name is used.
      app_.views.SetGroupMemberName(g, d, type != nullptr ? type->Caption() : app_.list.DeviceList[d].DisplayName);
    }
  }
}

// The row's frame stands for the whole row: once it exists, the other controls are indexed without
// a test of their own.
void ModIdList::ClearDeviceRow(std::int16_t dev) {
  FrmIdList* w = Window();
  if (w == nullptr || !Valid(dev) || dev == 0 || !w->FrameTab.Exists(dev)) return;
  w->LabelIp[dev].SetCaption("");
  w->LabelType[dev].SetCaption("");
  w->LabelStatus[dev].SetCaption("");
  w->LabelStatus[dev].SetVisible(false);
  w->ImgStandby[dev].SetVisible(false);
  for (int i = 1; i <= 4; ++i) w->LabelTemp(i, dev).SetCaption("");
  w->ImageStatusLock[dev].SetVisible(false);
}

void ModIdList::ShowDeviceRow(std::int16_t dev) {
  FrmIdList* w = Window();
  if (w == nullptr || !Valid(dev) || dev == 0 || !w->FrameTab.Exists(dev)) return;
  const DeviceListEntry& entry = app_.list.DeviceList[dev];
  w->LabelIp[dev].SetCaption(entry.Address);
  w->LabelType[dev].SetCaption(TypeCaption(dev));
  w->LabelStatus[dev].SetVisible(true);
  w->LabelStatus[dev].SetToolTipText(kStatusTip);
  ShowDeviceOnlineState(dev);
  w->ImgStandby[dev].SetVisible(true);
  ShowStandbyState(dev);
  for (int i = 1; i <= 4; ++i) w->LabelTemp(i, dev).SetCaption("25");
  w->ImageStatusLock[dev].SetVisible(true);
  ShowLockState(dev);
}

void ModIdList::ShowLockState(std::int16_t dev) {
  FrmIdList* w = Window();
  if (w == nullptr || !Valid(dev) || dev == 0) return;
  ui::Image* lock = w->ImageStatusLock.Find(dev);
  if (lock == nullptr) return;
  lock->SetPicture(DeviceLocked(app_.devices.DeviceHeaders[dev]) ? w->ImageLocked.Picture()
                                                                 : w->ImageUnLocked.Picture());
}

void ModIdList::SendDeviceStandby(std::int16_t dev) {
  if (!Valid(dev)) return;
  // The editor's standby sender shares the display, so that the list and the editor show one state.
  if (ModStandby(app_).SendDeviceStandby(dev) != 0) {
    if (app_.views.RefreshGroupOnlineLabels) app_.views.RefreshGroupOnlineLabels();
  }
}

bool ModIdList::PutStandby(std::int16_t dev, std::uint8_t standby) {
  if (!Valid(dev)) return false;
  DeviceListEntry& entry = app_.list.DeviceList[static_cast<std::size_t>(dev)];
  if (DeviceLocked(app_.devices.DeviceHeaders[static_cast<std::size_t>(dev)]) || entry.Standby == standby) return false;
  // Stored before sending, because SendDeviceStandby is given only the device number and not the
  // new value.
  entry.Standby = standby;
  SendDeviceStandby(dev);
  return true;
}

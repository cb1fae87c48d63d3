/*
 * Fills one text box per channel with the current device's names, filters what is typed, and after
 * confirmation hands the eight names on together. The channel number 0..7 indexes the captions,
 * boxes and stored names alike, so the three must stay in the same order. A button other than the
 * first closes the form and stores nothing. The confirming path runs its checks in a fixed order,
 * and each of them can end it before a name is stored.
 */
#include "editor/frm_edit_label.h"

#include "common/app.h"
#include "common/edit_lock.h"
#include "common/tables.h"
#include "editor/program_dialogs.h"
#include "engine/channel_names.h"
#include "ui/form_runner.h"
#include "ui/text.h"

using namespace program_dialogs;

namespace {

constexpr int kChannels = 8;
constexpr const char* kLabels[kChannels] = {"In A", "In B", "In C", "In D", "Out1", "Out2", "Out3", "Out4"};

}  // namespace

FrmEditLabel::FrmEditLabel(App& app) : ui::Form("FrmEditLabel", app.svc), app_(app) {
  SetBorderStyle(3);
  SetCaption(kEditNamesTitle);
  SetClientSize(4560, 2700);
  Frame1.Place(nullptr, 120, 60, 4320, 1890);
  for (int ch = 0; ch < kChannels; ++ch) {
    // Channels fill the left column first: 5 gives column 1, row 1, so its label goes to 2340, 675
    // and its box to 3060, 630.
    const int column = ch / 4, row = ch % 4;
    ui::Label& label = Label3.Add(ch, &Frame1, 180 + 2160 * column, 285 + 390 * row, 660, 255);
    label.SetCaption(kLabels[ch]);
    ui::TextBox& box = Text1.Add(ch, &Frame1, 900 + 2160 * column, 240 + 390 * row, 1080, 315);
    box.SetMaxLength(6);
    box.SetAlignment(ui::vbCenter);
    box.KeyPress = [this](int Index, int& KeyAscii) { Text1_KeyPress(Index, KeyAscii); };
    box.Change = [this](int Index) { Text1_Change(Index); };
  }
  PlaceButtonPair(ImgBtnCursor, LblShowCursor, 1845, 2130, 0, "Confirm", "Cancel",
                  [this](int Index) { ButtonAction(Index); });
  SetCancelControl(&LblShowCursor[1]);   // Escape cancels
  SetDefaultControl(&LblShowCursor[0]);  // Enter confirms
}

void FrmEditLabel::Form_Load() {
  const int dev = app_.shell.CurrentDevice;
  // With no valid device the boxes show the names of device 0, which keeps the index in range;
  // ButtonAction tests the device again before it stores.
  const auto d = static_cast<std::size_t>(ValidDevice(dev) ? dev : 0);
  const int model = app_.devices.DeviceSettings[d].ModelCode;
  for (int ch = 0; ch < kChannels; ++ch) {
    // The name without the blanks that centre it in six characters: the box takes six, and the name is
    // centred again when it is sent.
    Text1[ch].SetText(ui::Trim(app_.devices.ChannelNames[d][static_cast<std::size_t>(ch)]));
    Text1[ch].Refresh();
    Text1[ch].SetEnabled(true);
    // Hidden boxes have been filled above too, because ButtonAction sends the text of all eight.
    const bool shown = ModelHasChannel(model, ch);
    Text1[ch].SetVisible(shown);
    Label3[ch].SetVisible(shown);
  }
}

void FrmEditLabel::Text1_KeyPress(int Index, int& KeyAscii) {
  if (ui::TextBox* box = Text1.Find(Index)) RefuseDoubleByteKey(app_, *box, KeyAscii);
}

void FrmEditLabel::Text1_Change(int Index) {
  if (ui::TextBox* box = Text1.Find(Index)) RefuseDoubleByteText(app_, *box);
}

void FrmEditLabel::ButtonAction(int Index) {
  if (Index != 0) {
    Unload();
    return;
  }
  const int dev = app_.shell.CurrentDevice;
  if (!ValidDevice(dev)) return;
  // Only the names the user can see are tested: a hidden channel keeps whatever name it has.
  for (int ch = 0; ch < kChannels; ++ch)
    if (Text1[ch].Visible() && NameMissing(app_, Text1[ch].Text())) return;
  if (!Confirm(app_, kAreYouSure, kEditNamesTitle)) return;
  if (RefuseIfLocked(app_, LockRule::EditorDevice)) {  // locked while the question stood: the names stay
    Unload();
    return;
  }
  std::array<std::string, kChannels> names;
  for (int ch = 0; ch < kChannels; ++ch) names[static_cast<std::size_t>(ch)] = Text1[ch].Text();
  EditorChannelNames(app_).SetChannelNames(names);
  Unload();
}

void ShowEditLabelDialog(App& app) {
  // The earlier value is put back at the end instead of kFalse, so a caller that had already set
  // the flag still finds it set.
  const Bool16 wasBusy = app.listFlags.EditorBusy;
  app.listFlags.EditorBusy = kTrue;
  FrmEditLabel dialog(app);
  app.svc.forms->ShowModal(dialog);
  app.listFlags.EditorBusy = wasBusy;
}

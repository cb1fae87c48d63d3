/*
 * Runs the modal dialog that copies one device's whole settings, or chosen channels of it, to one
 * or more other devices. The constructor builds a row for each possible device, Form_Load shows
 * the rows of listed TCP devices, and the click handlers keep the destination and channel boxes in
 * step with the chosen source and mode. The choices live in the controls themselves and are read
 * back when Copy is pressed. LabelButton_Click then checks them and runs CopyChannels or
 * CopySettings, which collect what went wrong in a Missed record. MissedText turns that record
 * into the note added to the failure report before the dialog closes.
 */
#include "editor/frm_copy.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "common/app.h"
#include "common/edit_lock.h"
#include "common/tables.h"
#include "devices/dialog_buttons.h"
#include "devices/mod_id_list.h"
#include "editor/program_dialogs.h"
#include "link/strict_failures.h"
#include "programs/device_copy.h"
#include "ui/form_runner.h"
#include "ui/text.h"

using program_dialogs::kLightGrey;
using program_dialogs::kOrange;

namespace {

constexpr const char* kCopyTitle = "Copy";
constexpr int kRowHeight = 240;
constexpr int kRowsShown = 32;
// With 32 rows in view, scrolling by at most 68 rows reaches row 100.
constexpr int kScrollMaxLimit = 68;
// Rows without a device wait here, below the 7680 units (32 * 240) that the unscrolled list shows;
// Form_Load hides them as well.
constexpr int kParkedTop = 11780;
constexpr int kParkedLeft = 120;
constexpr int kFixNarrow = 2885;  // the scroll bar stays covered
constexpr int kFixWide = 3075;    // the scroll bar shows
constexpr int kListTop = 300;
constexpr int kListBackground = 0x404040;
constexpr int kInputCount = 4;

// Indexed by channel number, 0..3 for inputs and 4..7 for outputs; the check boxes and the message
// about left-out channels both use it.
constexpr const char* kChannelCaptions[kEditorChannelCount] = {"Input A",  "Input B",  "Input C",  "Input D",
                                                               "Output 1", "Output 2", "Output 3", "Output 4"};

void Darken(ui::Control& c) {
  c.SetBackColor(kListBackground);
  c.SetForeColor(kLightGrey);
}

}  // namespace

FrmCopy::FrmCopy(App& app) : ui::Form("FrmCopy", app.svc), app_(app) {
  SetBorderStyle(3);
  SetCaption(kCopyTitle);
  SetClientSize(10020, 8460);
  SetBackColor(kListBackground);
  const int listHeight = kRowsShown * kRowHeight;
  // Each list is a fixed frame acting as a window onto a taller frame that holds the rows.
  // Scrolling moves the inner frame, and the outer one clips it.
  auto placeList = [&](ui::Frame& outer, const char* caption, int left, ui::Frame& fix, ui::Frame& mobile,
                       ui::ScrollBar& bar) {
    outer.Place(nullptr, left, 60, 3315, listHeight + kListTop + 120);
    outer.SetCaption(caption);
    Darken(outer);
    fix.Place(&outer, 120, kListTop, kFixNarrow, listHeight);
    fix.SetBorderStyle(0);
    Darken(fix);
    // The bar starts exactly at the narrow width, so it lies outside the fixed frame until
    // Form_Load widens that frame by 190 units.
    bar.Place(&fix, kFixNarrow, 0, kFixWide - kFixNarrow, listHeight);
    mobile.Place(&fix, 0, 0, kFixNarrow, kRowHeight * kMaxDevice);
    mobile.SetBorderStyle(0);
    Darken(mobile);
  };
  placeList(Frame4, "Source Device", 60, FrameOptionFix, FrameOptionMobile, VScrollList);
  placeList(Frame5, "Destination Device(s)", 3480, FrameCheckFix, FrameCheckMobile, VScrollCheck);
  for (int dev = 1; dev <= kMaxDevice; ++dev) {
    // The control index is the device number, so the click handlers can use Index directly in the
    // device tables.
    ui::OptionButton& option = Option1.Add(dev, &FrameOptionMobile, kParkedLeft, kParkedTop, kFixNarrow, kRowHeight);
    Darken(option);
    option.Click = [this](int Index) { Option1_Click(Index); };
    ui::CheckBox& box = Check1.Add(dev, &FrameCheckMobile, kParkedLeft, kParkedTop, kFixNarrow, kRowHeight);
    Darken(box);
    box.Click = [this](int Index) { Check1_Click(Index); };
  }
  VScrollList.Change = [this](int) { ScrollList(); };
  VScrollList.Scroll = [this](int) { ScrollList(); };
  VScrollCheck.Change = [this](int) { ScrollCheck(); };
  VScrollCheck.Scroll = [this](int) { ScrollCheck(); };

  Frame2.Place(nullptr, 6900, 60, 3060, 3000);
  Frame2.SetCaption("Copy:");
  Darken(Frame2);
  const char* modes[] = {"Current Settings", "Current Channels"};
  for (int k = 0; k < 2; ++k) {
    ui::OptionButton& option = Option2.Add(k, &Frame2, 180, 360 + 360 * k, 2700, 300);
    option.SetCaption(modes[k]);
    Darken(option);
    option.Click = [this](int Index) { Option2_Click(Index); };
  }
  for (int ch = 0; ch < kEditorChannelCount; ++ch) {
    // Inputs fill the left column and outputs the right. Channel 5 lands at left 360 + 1380 = 1740
    // and top 1260 + 360 * 1 = 1620.
    const int column = ch < kInputCount ? 0 : 1;
    ui::CheckBox& box = Check2.Add(ch, &Frame2, 360 + 1380 * column, 1260 + 360 * (ch % kInputCount), 1260, 300);
    box.SetCaption(kChannelCaptions[ch]);
    Darken(box);
    box.Click = [this](int Index) { Check2_Click(Index); };
  }
  devices::PlaceDialogButton(ImgBtn, LblBtn, LabelButton, 0, nullptr, 7080, 7860, "Copy");
  devices::PlaceDialogButton(ImgBtn, LblBtn, LabelButton, 1, nullptr, 8580, 7860, "Cancel");
  LabelButton.Wire([this](ui::Label& b) { b.Click = [this](int Index) { LabelButton_Click(Index); }; });
  SetCancelControl(&LabelButton[1]);   // Escape cancels
  SetDefaultControl(&LabelButton[0]);  // Enter copies
}

// Prefers the type caption of the device list, and falls back to the trimmed display name when
// that view function is not set or returns nothing. dev must be a valid index into the device
// tables.
std::string FrmCopy::DeviceText(int dev) const {
  const auto d = static_cast<std::size_t>(dev);
  std::string name = app_.views.GetListTypeCaption ? app_.views.GetListTypeCaption(dev) : std::string();
  if (name.empty()) name = ui::Trim(app_.list.DisplayNames[d]);
  return app_.list.DeviceList[d].Address + " " + name;
}

void FrmCopy::Form_Load() {
  int shown = 0;
  for (int dev = 1; dev <= kMaxDevice; ++dev) {
    const DeviceListEntry& entry = app_.list.DeviceList[static_cast<std::size_t>(dev)];
    ui::OptionButton& option = Option1[dev];
    ui::CheckBox& box = Check1[dev];
    // Only listed devices on a TCP link can be source or destination. Option1_Click repeats this
    // test, and the two must agree or it would enable a box hidden here.
    if (entry.Listed == kTrue && entry.LinkKind == kLinkTcp) {
      const std::string text = DeviceText(dev);
      for (ui::Control* c : {static_cast<ui::Control*>(&option), static_cast<ui::Control*>(&box)}) {
        c->SetEnabled(true);
        c->SetVisible(true);
        c->SetForeColor(kLightGrey);
        // Rows are packed by the count of devices shown, not by device number, so gaps in the
        // numbering leave no empty rows. The third device shown gets top 480.
        c->Move(0, shown * kRowHeight);
      }
      option.SetCaption(text);
      box.SetCaption(text);
      ++shown;
    } else {
      for (ui::Control* c : {static_cast<ui::Control*>(&option), static_cast<ui::Control*>(&box)}) {
        c->SetEnabled(false);
        c->SetVisible(false);
        c->Move(kParkedLeft, kParkedTop);
      }
    }
  }
  const bool scrolls = shown > kRowsShown;
  for (ui::ScrollBar* bar : {&VScrollList, &VScrollCheck}) {
    bar->SetValue(0);
    // The bar counts in rows: 40 devices give a maximum of 8, and 32 or fewer give 0.
    bar->SetMax(scrolls ? std::min(shown - kRowsShown, kScrollMaxLimit) : 0);
  }
  for (ui::Frame* fix : {&FrameOptionFix, &FrameCheckFix}) {
    // Widening the fixed frame is what uncovers the scroll bar.
    fix->Move(fix->Left(), fix->Top(), scrolls ? kFixWide : kFixNarrow, fix->Height());
  }
  // The whole settings to begin with: the channel boxes stay disabled until channels are chosen.
  if (Option2[0].Value()) Option2_Click(0);
  else Option2[0].SetValue(true);
}

// A bar value of 3 moves the rows up by 720 units, so the fourth row becomes the first in view.
void FrmCopy::ScrollList() { FrameOptionMobile.Move(0, -kRowHeight * VScrollList.Value()); }
void FrmCopy::ScrollCheck() { FrameCheckMobile.Move(0, -kRowHeight * VScrollCheck.Value()); }

// Makes Index the source. The other eligible rows get their normal colour and an enabled
// destination box, which also frees the box of the previous source.
void FrmCopy::Option1_Click(int Index) {
  if (Option1.Find(Index) == nullptr) return;
  for (int dev = 1; dev <= kMaxDevice; ++dev) {
    const DeviceListEntry& entry = app_.list.DeviceList[static_cast<std::size_t>(dev)];
    if (dev == Index || entry.Listed != kTrue || entry.LinkKind != kLinkTcp) continue;
    Option1[dev].SetForeColor(kLightGrey);
    Check1[dev].SetEnabled(true);
  }
  // A device is never its own destination.
  Check1[Index].SetValue(0);
  // The box stays disabled until another source is picked, when the loop above enables it again.
  Check1[Index].SetEnabled(false);
  Option1[Index].SetForeColor(kOrange);
  // The channels the source's editor shows: those of its model, less the second output of a bridged pair.
  const int model = app_.list.DeviceList[static_cast<std::size_t>(Index)].ModelCode;
  // The bridge flags come from the source's header, so a different source can show a different set
  // of channels. A box hidden here may still be ticked; ChannelChosen takes care of that.
  const DeviceHeader& header = app_.devices.DeviceHeaders[static_cast<std::size_t>(Index)];
  for (int ch = 0; ch < kEditorChannelCount; ++ch)
    Check2[ch].SetVisible(EditorShowsChannel(model, header.BridgeCh12, header.BridgeCh34, ch));
}

// The colour alone follows the tick; the choice itself is read from the box when the copy starts.
void FrmCopy::Check1_Click(int Index) {
  ui::CheckBox* box = Check1.Find(Index);
  if (box != nullptr) box->SetForeColor(box->Value() == 1 ? kOrange : kLightGrey);
}

void FrmCopy::Check2_Click(int Index) {
  ui::CheckBox* box = Check2.Find(Index);
  if (box != nullptr) box->SetForeColor(box->Value() == 1 ? kOrange : kLightGrey);
}

// Mode 0 copies the whole settings and mode 1 chosen channels. Disabling the channel boxes keeps
// their ticks, so they are still there when the user returns to mode 1. The range test also
// protects the 1 - Index below.
void FrmCopy::Option2_Click(int Index) {
  if (Index != 0 && Index != 1) return;
  for (int ch = 0; ch < kEditorChannelCount; ++ch) Check2[ch].SetEnabled(Index == 1);
  Option2[Index].SetForeColor(kOrange);
  Option2[1 - Index].SetForeColor(kLightGrey);
}

// Returns 0 when nothing is selected, which cannot be mistaken for a device because numbering
// starts at 1.
int FrmCopy::SelectedSource() const {
  for (int dev = 1; dev <= kMaxDevice; ++dev)
    if (Option1[dev].Value()) return dev;
  return 0;
}

// Returns a separate list in ascending device order, so callers may change the boxes while they
// walk it.
std::vector<int> FrmCopy::CheckedDestinations() const {
  std::vector<int> out;
  for (int dev = 1; dev <= kMaxDevice; ++dev)
    if (Check1[dev].Value() == 1) out.push_back(dev);
  return out;
}

// The visibility test matters after a change of source: a channel ticked for the earlier source
// and hidden for the new one must not be copied.
bool FrmCopy::ChannelChosen(int ch) const { return Check2[ch].Value() == 1 && Check2[ch].Visible(); }

void FrmCopy::SetBusy(bool busy) { LabelButton[0].SetMousePointer(busy ? ui::vbArrowHourglass : ui::vbCustom); }

// Used for whole settings, which need the same model on both sides. Unticks each destination of
// another model and returns true if there was none; otherwise it names them and returns the user's
// answer. The ticks stay cleared even if the user declines.
bool FrmCopy::DropOtherModels(int src) {
  const auto model = app_.list.DeviceList[static_cast<std::size_t>(src)].ModelCode;
  std::string text = "The system can not do a copy from " + DeviceText(src) + " to the following device(s):\n";
  bool dropped = false;
  for (int dev : CheckedDestinations()) {
    if (app_.list.DeviceList[static_cast<std::size_t>(dev)].ModelCode == model) continue;
    text += DeviceText(dev) + "\n";
    Check1[dev].SetValue(0);
    dropped = true;
  }
  if (!dropped) return true;
  return program_dialogs::Confirm(app_, text + "\ndo you want to continue?", "Copy Settings");
}

// Sorts one destination's result into the lists for the closing message. Results other than
// Offline and Failed add nothing.
void FrmCopy::Count(int dev, CopyResult r, Missed& missed) {
  if (r == CopyResult::Offline) missed.offline.push_back(dev);
  if (r == CopyResult::Failed) missed.failed.push_back(dev);
}

// Copies the ticked and visible channels to each destination, and notes for each one which of them
// it could not take.
void FrmCopy::CopyChannels(int src, Missed& missed) {
  std::vector<int> chosen;
  for (int ch = 0; ch < kEditorChannelCount; ++ch)
    if (ChannelChosen(ch)) chosen.push_back(ch);
  DeviceCopy copy(app_);
  for (int dev : CheckedDestinations()) {
    // Every chosen channel the destination takes, in one operation; one that takes none gets no frame.
    const CopyResult r = copy.CopyChannelsToDevice(src, dev, chosen);
    // A lock ends the whole run, and the device that met it is neither counted nor has its curves
    // marked.
    if (r == CopyResult::Locked) return;
    Count(dev, r, missed);
    const std::vector<int> taken = copy.ChannelsTaken(src, dev, chosen);
    if (taken.size() < chosen.size()) {
      std::vector<int> left;
      // set_difference needs both lists in ascending order; chosen is built that way by the loop
      // above. With chosen 0, 1, 5 and taken 0, 5, the list left holds 1, reported as "Input B".
      std::set_difference(chosen.begin(), chosen.end(), taken.begin(), taken.end(), std::back_inserter(left));
      missed.leftOut.push_back({dev, std::move(left), taken.empty()});
    }
    // Marks the destination's curves as not computed, whatever the result was, since its settings
    // may have changed.
    app_.devices.CurvesComputed[static_cast<std::size_t>(dev)] = kFalse;
  }
}

void FrmCopy::CopySettings(int src, Missed& missed) {
  DeviceCopy copy(app_);
  for (int dev : CheckedDestinations()) {
    const CopyResult r = copy.CopyDeviceToDevice(src, dev);
    // Leaves the loop rather than the method, so the group program labels are still refreshed for
    // the devices copied before the lock.
    if (r == CopyResult::Locked) break;
    // Only a copy that was fully done updates the standby state in the device list.
    if (r == CopyResult::Done) ModIdList(app_).ShowStandbyState(static_cast<std::int16_t>(dev));
    Count(dev, r, missed);
    app_.devices.CurvesComputed[static_cast<std::size_t>(dev)] = kFalse;
  }
  if (app_.views.RefreshGroupProgramLabels) app_.views.RefreshGroupProgramLabels();
}

// Builds up to three paragraphs: destinations off-line, failures the report does not name itself,
// and channels left out. Returns an empty string when nothing was missed.
std::string FrmCopy::MissedText(const Missed& missed, const StrictFailureReport& report) const {
  auto lines = [this](const std::vector<int>& devs) {
    std::string text;
    // Each device name starts with a line break, so the list can follow directly after the colon
    // of its sentence.
    for (int dev : devs) text += '\n' + DeviceText(dev);
    return text;
  };
  std::vector<std::string> parts;
  if (!missed.offline.empty()) {
    const bool one = missed.offline.size() == 1;
    parts.push_back("The copy did not reach the following device(s):" + lines(missed.offline) + "\n\n" +
                    (one ? "It was off-line: the PC's records of it took the copy. Connecting it with \"Load current "
                           "settings to Device\" gives it the copy."
                         : "They were off-line: the PC's records of them took the copy. Connecting each with \"Load "
                           "current settings to Device\" gives it the copy."));
  }
  // A failure the senders' report does not tell (it names every destination that went off-line on the way).
  std::vector<int> untold;
  // A device the report already names is skipped here, so that the user does not read of the same
  // failure twice.
  std::copy_if(missed.failed.begin(), missed.failed.end(), std::back_inserter(untold),
               [&report](int dev) { return !report.Failed(dev); });
  if (!untold.empty()) {
    parts.push_back("The copy failed on the following device(s), and the PC keeps its settings of them from before "
                    "the copy:" +
                    lines(untold));
  }
  if (!missed.leftOut.empty()) {
    std::string text =
        "The following device(s) do not take every chosen channel (a channel their model lacks, or the second output "
        "of a pair they bridge), and the copy left those out:";
    for (const LeftOut& l : missed.leftOut) {
      text += '\n' + DeviceText(l.dev) + ": ";
      // The comma goes before every name but the first, as in "Output 1: Input B, Output 2" with
      // the device name in front.
      for (std::size_t k = 0; k < l.channels.size(); ++k)
        text += (k > 0 ? ", " : "") + std::string(kChannelCaptions[l.channels[k]]);
      if (l.none) text += " (nothing was copied to it)";
    }
    parts.push_back(text);
  }
  std::string text;
  // A blank line separates the paragraphs, with none before the first.
  for (const std::string& part : parts) text += (text.empty() ? "" : "\n\n") + part;
  return text;
}

// Index 0 copies and any other index cancels. The checks run before anything is changed, and a
// refusal leaves the dialog open with its choices intact.
void FrmCopy::LabelButton_Click(int Index) {
  if (Index != 0) {
    Unload();
    return;
  }
  auto refuse = [this](const char* text) {
    app_.svc.messages->Show(text, kCopyTitle, ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
  };
  const int src = SelectedSource();
  if (src == 0) return refuse("Please select a Source");
  if (CheckedDestinations().empty()) return refuse("Please select a Destination");
  const bool channels = Option2[1].Value();
  if (channels) {
    // Ticks alone are not enough: a channel counts only if its box is also visible for the current
    // source.
    bool any = false;
    for (int ch = 0; ch < kEditorChannelCount; ++ch) any = any || ChannelChosen(ch);
    if (!any) return refuse("Please select channel(s)");
  }
  SetBusy(true);
  // Channel copies skip the model question, because CopyChannels works out for each destination
  // what it can take. If the user declines, the dialog stays open with the unsuitable destinations
  // unticked.
  if (!channels && !DropOtherModels(src)) {
    SetBusy(false);
    return;
  }
  {
    // One message for the whole copy: the destinations that failed on the way, then (AddNote) what else the
    // copy did not do, told together when the report ends. Each destination's operation has shown its
    // records in an editor open on it, good or failed: the dialog does not set the editor up again, which
    // would work the FIR curves out of a pending edit after a failure had put them back.
    StrictFailureReport report(app_);
    Missed missed;
    // The list may have locked while the dialog or its question stood open: the copy stops at the lock (and
    // the copy has told the user).
    if (channels)
      CopyChannels(src, missed);
    else
      CopySettings(src, missed);
    // Must come after the copy, since MissedText asks the report which failures it already holds,
    // and before the closing brace, where the report ends.
    report.AddNote(MissedText(missed, report), kCopyTitle);
  }
  // Runs after the report has ended, so the hourglass stays on through its message.
  SetBusy(false);
  Unload();
}

// The dialog is a local object, so each call starts with fresh choices and they are gone once
// ShowModal returns.
void ShowCopyDialog(App& app) {
  FrmCopy dialog(app);
  app.svc.forms->ShowModal(dialog);
}

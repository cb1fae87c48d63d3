// The headless services: scripted answers and transcripts for tests.

#include "ui/headless.h"

#include "ui/controls.h"
#include "ui/form.h"

namespace ui {

// Plays the user's part for the interface services: each call takes the next scripted entry from
// its queue, falls back to a default when the queue is empty, and records what was asked. Scripted
// actions run while the box or form counts as open, so they can open further ones, and entries
// therefore leave their queue before the action runs. Posted callbacks are run on request, outside
// the queue's lock.
MsgResult HeadlessMessageBox::Present(const std::string& text, const std::string& title, MsgButtons buttons,
                                      MsgIcon icon, MsgDefault defaultButton) {
  MessageRecord rec{text, title, buttons, icon, DefaultAnswer(buttons, defaultButton), defaultButton};
  std::function<void()> inside;
  if (!answers_.empty()) {
    rec.answer = answers_.front().answer;
    inside = std::move(answers_.front().inside);
    answers_.pop_front();
  }
  // Recorded before the action runs, so a box opened from inside this one follows it in the
  // transcript.
  transcript_.push_back(rec);
  if (inside) inside();
  if (OnShow) OnShow(rec);
  return rec.answer;
}

void HeadlessMessageBox::QueueAnswer(MsgResult answer, std::function<void()> inside) {
  answers_.push_back(Scripted{answer, std::move(inside)});
}

std::vector<std::string> HeadlessMessageBox::Texts() const {
  std::vector<std::string> out;
  for (const auto& r : transcript_) out.push_back(r.text);
  return out;
}

std::string HeadlessInputBox::Ask(const std::string& prompt, const std::string& title,
                                  const std::string& defaultText) {
  std::string answer = defaultText;
  if (!answers_.empty()) {
    answer = std::move(answers_.front());
    answers_.pop_front();
  }
  transcript_.push_back(InputRecord{prompt, title, defaultText, answer});
  return answer;
}

std::optional<std::string> HeadlessFileDialog::Choose(const FileDialogRequest& request) {
  requests_.push_back(request);
  // An empty queue and a queued cancel look the same to the caller.
  if (results_.empty()) return std::nullopt;
  std::optional<std::string> r = std::move(results_.front());
  results_.pop_front();
  return r;
}

int HeadlessEventPoster::RunPending() {
  int ran = 0;
  for (;;) {
    std::function<void()> cb;
    {
      // The lock covers only taking the callback. Holding it during the call would deadlock a
      // callback that posts another, since std::mutex is not recursive.
      std::lock_guard<std::mutex> lock(mutex_);
      if (queue_.empty()) break;
      cb = std::move(queue_.front());
      queue_.pop_front();
    }
    if (cb) cb();
    ++ran;
  }
  return ran;
}

void HeadlessFormRunner::ShowModal(Form& form) {
  form.Load();
  // A form that does not stay loaded is neither shown nor recorded, and the queued action waits
  // for the next modal.
  if (!form.Loaded()) return;
  // Put back at the end, so showing a form that is already modal does not clear its flag.
  const bool wasModal = form.IsModal();
  form.SetModal(true);
  form.Show(ShowMode::Modeless);
  ModalRecord rec{form.Name(), false};
  std::function<void(Form&)> inside;
  if (!modal_.empty()) {
    inside = std::move(modal_.front());
    modal_.pop_front();
  }
  if (inside) inside(form);
  // The action may have hidden or unloaded the form, in which case there is nothing left to close.
  if (form.Loaded() && form.Visible()) {
    rec.leftOpen = true;
    if (!form.UserClose()) form.Hide();
  }
  form.SetModal(wasModal);
  // Recorded on return, so a modal opened by the action comes before this one in the list.
  modals_.push_back(rec);
}

void HeadlessFormRunner::PopupMenu(Form& form, Menu& menu, float x, float y) {
  PopupRecord rec{form.Name(), menu.FullName(), x, y, ""};
  Menu* item = nullptr;
  if (!popup_.empty()) {
    item = popup_.front();
    popup_.pop_front();
  }
  // Only an item the popup shows can be clicked: one under this menu (or one of its submenus), visible,
  // enabled and with no items of its own.
  bool shown = item != nullptr && item != &menu && item->Items().empty();
  // Climbs from the item through its containers to the popup's menu. Reaching null means the item
  // belongs elsewhere, and one hidden or disabled submenu on the way rules it out too.
  for (Control* c = item; shown && c != &menu; c = c ? c->Container() : nullptr) {
    if (c == nullptr || !c->Visible() || !c->Enabled()) shown = false;
  }
  if (shown) rec.chosen = item->FullName();
  popups_.push_back(rec);
  // The click comes after the record, so a popup opened by the Click handler is listed later.
  if (!rec.chosen.empty()) item->UserClick();
}

ui::Services HeadlessServices::Services() {
  ui::Services s;
  s.messages = &messages;
  s.inputs = &inputs;
  s.files = &files;
  s.screen = &screen;
  s.locale = &locale;
  s.network = &network;
  s.events = &events;
  s.clock = &clock;
  s.forms = &forms;
  return s;
}

}  // namespace ui

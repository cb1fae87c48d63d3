// Forms: load and unload, showing, focus, hit tests and mouse capture.

#include "ui/form.h"

#include <algorithm>

#include "ui/controls.h"
#include "ui/form_runner.h"
#include "ui/modal_watch.h"

namespace ui {

// Keeps a window's state, runs its load, show and unload cycle, and routes user input to its
// controls. Most setters store a value and then tell the observer, if one is set, which property
// changed. Mouse input goes to the capturing control or to the one found by hit test, while keys
// go to the focused control or to the Escape and Enter buttons. The constructor subscribes to the
// modals service when there is one, so that a modal opening ends the mouse capture. Handlers may
// call back into the form, so flags and pointers are often updated before they run.
Form::Form(std::string name, Services services) : name_(std::move(name)), services_(services) {
  if (services_.modals) modalSubscription_ = services_.modals->Listen([this] { ReleaseCapture(); });
}

Form::~Form() {
  // The observer is detached before the call, so nothing it triggers on this form can notify it
  // again.
  FormObserver* o = observer_;
  observer_ = nullptr;
  if (o) o->FormDestroyed(*this);
}

void Form::Register(Control* c) {
  controls_.push_back(c);
  if (observer_) observer_->ControlAdded(*c);
}

void Form::Unregister(Control* c) {
  // The observer hears of the removal while the control is still listed. The pointers below are
  // then cleared so that none is left to a control that is gone.
  if (observer_) observer_->ControlRemoved(*c);
  controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
  if (active_ == c) active_ = nullptr;
  if (capture_ == c) capture_ = nullptr;
  if (cancelControl_ == c) cancelControl_ = nullptr;
  if (defaultControl_ == c) defaultControl_ = nullptr;
}

void Form::Changed(Prop p) {
  if (observer_) observer_->FormChanged(*this, p);
}

void Form::StateChanged() {
  if (observer_) observer_->FormStateChanged(*this);
}

void Form::SetCaption(const std::string& v) {
  if (caption_ == v) return;
  caption_ = v;
  Changed(Prop::Caption);
}

void Form::Move(int left, int top, int width, int height) {
  // A negative size keeps the present one, which is how SetLeft-style moves can omit it. From the
  // initial sizes, widening 4800 to 5000 takes the client width from 4680 to 4880.
  if (width < 0) width = width_;
  if (height < 0) height = height_;
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  // The client area follows the outer size, keeping the frame's thickness.
  clientWidth_ += width - width_;
  clientHeight_ += height - height_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Changed(Prop::Geometry);
}

void Form::SetBorderStyle(int v) {
  borderStyle_ = v;
  // Only style 0 touches the sizes: the outer size shrinks to the client area, and nothing is
  // reported if they already agree.
  if (v != 0 || (width_ == clientWidth_ && height_ == clientHeight_)) return;
  width_ = clientWidth_;
  height_ = clientHeight_;
  Changed(Prop::Geometry);
}

void Form::SetClientSize(int widthTwips, int heightTwips) {
  if (widthTwips < 0) widthTwips = clientWidth_;
  if (heightTwips < 0) heightTwips = clientHeight_;
  if (widthTwips == clientWidth_ && heightTwips == clientHeight_) return;
  // The outer size shifts by the same difference as the client area, the reverse of Move, so the
  // initial frame of 120 by 405 twips is kept.
  width_ += widthTwips - clientWidth_;
  height_ += heightTwips - clientHeight_;
  clientWidth_ = widthTwips;
  clientHeight_ = heightTwips;
  Changed(Prop::Geometry);
}

void Form::SetWindowState(WindowState s) {
  if (windowState_ == s) return;
  windowState_ = s;
  Changed(Prop::Style);
  // loaded_ is already true while Form_Load runs, so a state change made there raises Form_Resize
  // as well.
  if (loaded_) Form_Resize();
}

void Form::RestoreIfMinimized() {
  if (windowState_ == WindowState::Minimized) SetWindowState(WindowState::Normal);
}

void Form::UserResize(int clientWidthTwips, int clientHeightTwips) {
  // Resizing by the user means the window shows again.
  if (windowState_ == WindowState::Minimized) windowState_ = WindowState::Normal;
  // This reports geometry only if the size differs; Form_Resize below follows in either case once
  // the form is loaded.
  SetClientSize(clientWidthTwips, clientHeightTwips);
  if (loaded_) Form_Resize();
}

void Form::UserSetWindowState(WindowState s) {
  // Unlike SetWindowState there is no check for an equal state, so a repeated one is reported and
  // raises Form_Resize again.
  windowState_ = s;
  Changed(Prop::Style);
  if (loaded_) Form_Resize();
}

void Form::SetEnabled(bool v) {
  if (enabled_ == v) return;
  enabled_ = v;
  Changed(Prop::Enabled);
}

void Form::SetBackColor(int v) {
  if (backColor_ == v) return;
  backColor_ = v;
  Changed(Prop::BackColor);
}

void Form::SetMousePointer(int v) {
  if (mousePointer_ == v) return;
  mousePointer_ = v;
  Changed(Prop::MousePointer);
}

void Form::Load() {
  if (loaded_) return;
  // Set before any handler runs, so a Load or Show made from Form_Load does not start loading a
  // second time.
  loaded_ = true;
  StateChanged();
  // Walks a copy, because a control registered by a handler would otherwise invalidate the
  // iteration.
  for (Control* c : std::vector<Control*>(controls_)) c->OnFormLoad();
  Form_Load();
}

bool Form::Unload(UnloadMode mode) {
  if (!loaded_) return true;
  int cancel = 0;
  Form_QueryUnload(cancel, static_cast<int>(mode));
  // A refusal here or after Form_Unload returns before anything is torn down, so the form stays
  // loaded and keeps its focus.
  if (cancel != 0) return false;
  Form_Unload(cancel);
  if (cancel != 0) return false;
  // Ends the capture while the form still counts as loaded, so LostCapture runs before the
  // controls hear of the unload.
  ReleaseCapture();
  for (Control* c : std::vector<Control*>(controls_)) c->OnFormUnload();
  active_ = nullptr;
  capture_ = nullptr;
  visible_ = false;
  loaded_ = false;
  StateChanged();
  return true;
}

void Form::Show(ShowMode mode) {
  Load();
  // Form_Load may have unloaded the form again, and then there is nothing to show.
  if (!loaded_) return;
  // Without a forms service a modal request falls through to the modeless path.
  if (mode == ShowMode::Modal) {
    if (services_.forms) {
      services_.forms->ShowModal(*this);
      return;
    }
  }
  if (!visible_) {
    visible_ = true;
    StateChanged();
    Form_Activate();
  }
}

void Form::Hide() {
  if (!visible_) return;
  visible_ = false;
  StateChanged();
}

void Form::ZOrder(int position) {
  if (position == 0) ++zOrderRequests_;
  Changed(Prop::ZOrder);
}

void Form::Refresh() { RequestRefresh(nullptr); }

void Form::RequestRefresh(Control* control) {
  if (observer_ == nullptr) return;
  if (RefreshDeferred()) {
    observer_->DeferredRefreshRequested(*this, control);
  } else {
    observer_->RefreshRequested(*this, control);
  }
}

Control* Form::Find(const std::string& name, int index) const {
  for (Control* c : controls_) {
    if (c->Name() == name && c->Index() == index) return c;
  }
  return nullptr;
}

void Form::MoveFocus(Control* to) {
  if (active_ == to) return;
  Control* from = active_;
  // Updated before the handlers, so LostFocus already sees the new active control and may move the
  // focus on by itself. That nested move raises its own GotFocus, and this one then stops.
  active_ = to;
  if (from) {
    from->Notify(Prop::Focus);
    if (from->LostFocus) from->LostFocus(from->Index());
  }
  // A LostFocus handler may have moved the focus elsewhere already.
  if (active_ != to) return;
  if (to) {
    to->Notify(Prop::Focus);
    if (to->GotFocus) to->GotFocus(to->Index());
  }
}

Control* Form::HitIn(const std::vector<Control*>& list, float x, float y) const {
  // The list runs back to front, so it is walked in reverse to meet the frontmost control first. A
  // hidden container is skipped along with its children.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    Control* c = *it;
    if (!c->Visible() || c->Kind() == ControlKind::Menu || c->Kind() == ControlKind::Timer) continue;
    const float lx = x - c->Left();
    const float ly = y - c->Top();
    if (!c->Contains(lx, ly)) continue;
    if (c->CanContain()) {
      // Children are tested in the container's coordinates: x 500 over a container at 300 becomes
      // 200. If no child is hit, the container itself is the result.
      if (Control* inner = HitIn(c->Children(), lx, ly)) return inner;
    }
    return c;
  }
  return nullptr;
}

Control* Form::ControlAt(float x, float y) const { return HitIn(children_, x, y); }

void Form::ReleaseCapture() {
  Control* held = capture_;
  if (!held) return;
  // Cleared before LostCapture, so a handler that calls ReleaseCapture again finds nothing to
  // release.
  capture_ = nullptr;
  if (held->LostCapture) held->LostCapture(held->Index());
}

void Form::UserMouseDownAt(int button, int shift, float x, float y) {
  Control* c = ControlAt(x, y);
  if (!c) return;
  c->UserMouseDown(button, shift, x - c->FormLeft(), y - c->FormTop());
}

void Form::UserMouseMoveAt(int button, int shift, float x, float y) {
  Control* c = capture_ ? capture_ : ControlAt(x, y);
  if (!c) return;
  // Without a capture the button is passed as 0, whatever the caller gave. With one, the
  // coordinates can be negative or past the control's size, since the mouse may have left it.
  c->UserMouseMove(capture_ ? button : 0, shift, x - c->FormLeft(), y - c->FormTop());
}

void Form::UserMouseUpAt(int button, int shift, float x, float y) {
  Control* c = capture_ ? capture_ : ControlAt(x, y);
  if (!c) return;
  c->UserMouseUp(button, shift, x - c->FormLeft(), y - c->FormTop());
}

int Form::UserKeyPress(int keyAscii) { return active_ ? active_->UserKeyPress(keyAscii) : 0; }

Control* Form::NextTabStop(const Control* from, bool backwards) const {
  const auto n = static_cast<std::ptrdiff_t>(controls_.size());
  if (n == 0) return nullptr;
  std::ptrdiff_t at = -1;
  if (from) at = std::find(controls_.begin(), controls_.end(), from) - controls_.begin();
  // A control that is not in the list is treated like nullptr, and the search starts from the end
  // it would enter by.
  if (at >= n) at = -1;
  for (std::ptrdiff_t step = 1; step <= n; ++step) {
    std::ptrdiff_t i = backwards ? (at < 0 ? n - step : at - step) : at + step;
    // Wraps both ways, the added n handling negative remainders. With three controls, forwards
    // from 2 gives 3, then 0; backwards from 0 gives -1, then 2.
    i = ((i % n) + n) % n;
    Control* c = controls_[static_cast<std::size_t>(i)];
    if (c == from || !c->TabStop() || !c->TakesFocus()) continue;
    if (c->Kind() == ControlKind::OptionButton && !static_cast<const OptionButton*>(c)->GroupTabStop()) continue;
    return c;
  }
  return nullptr;
}

Control* Form::UserTab(bool backwards) {
  if (!enabled_ || !loaded_) return nullptr;
  Control* to = NextTabStop(active_, backwards);
  if (to == nullptr) return nullptr;
  MoveFocus(to);
  // A single-line box tabbed into has its whole text selected, so that what is typed replaces it.
  if (to->HasFocus() && to->Kind() == ControlKind::TextBox && !static_cast<TextBox*>(to)->MultiLine()) {
    auto* box = static_cast<TextBox*>(to);
    box->SetSelStart(0);
    box->SetSelLength(static_cast<int>(box->Text().size()));
  }
  return to;
}

void Form::UserKeyDown(int keyCode, int shift) {
  if (active_) active_->UserKeyDown(keyCode, shift);
}

namespace {

bool IsCancelButton(const Control* c) {
  return c->Kind() == ControlKind::CommandButton && static_cast<const CommandButton*>(c)->Cancel();
}

bool IsDefaultButton(const Control* c) {
  return c->Kind() == ControlKind::CommandButton && static_cast<const CommandButton*>(c)->Default();
}

}  // namespace

Control* Form::UsableButton(bool (*isKind)(const Control*), Control* set) const {
  for (Control* c : controls_) {
    // The first usable button in creation order wins; a marked button that takes no input is
    // passed over, so `set` still gets its chance.
    if (isKind(c) && c->InputEnabled()) return c;
  }
  return set != nullptr && set->InputEnabled() ? set : nullptr;
}

Control* Form::EscapeControl() const { return UsableButton(IsCancelButton, cancelControl_); }

bool Form::EscapeCloses() const {
  // Tests whether a Cancel exists, not whether it is usable, so a disabled one still keeps Escape
  // from closing the form.
  if (cancelControl_ != nullptr || std::any_of(controls_.begin(), controls_.end(), IsCancelButton)) return false;
  // An MDI child being run modally counts as a window of its own.
  if (mdiContainer_ || (mdiChild_ && !modal_)) return false;
  return controlBox_ && borderStyle_ != 0;
}

bool Form::UserEscape() {
  if (!loaded_ || !enabled_) return false;
  if (Control* c = EscapeControl()) {
    c->ClickInPlace();
    return true;
  }
  if (!EscapeCloses()) return false;
  // The result is not used: Escape counts as handled even if the unload is refused.
  UserClose();
  return true;
}

Control* Form::EnterControl() const { return UsableButton(IsDefaultButton, defaultControl_); }

bool Form::UserEnter() {
  if (!loaded_ || !enabled_) return false;
  if (active_ != nullptr) {
    // Returning false leaves the key to the focused control, which handles Enter itself.
    if (active_->Kind() == ControlKind::CommandButton || active_->ActsAsButton()) return false;
    if (active_->Kind() == ControlKind::TextBox && static_cast<TextBox*>(active_)->MultiLine()) return false;
  }
  Control* c = EnterControl();
  if (c == nullptr) return false;
  c->ClickInPlace();
  return true;
}

void Form::PopupMenu(Menu& menu, float x, float y) {
  // Without a forms service no menu opens and the call returns at once.
  if (services_.forms) services_.forms->PopupMenu(*this, menu, x, y);
}

}  // namespace ui

#pragma once
// A window: caption, geometry, load and unload with their events, modal and modeless showing, the MDI
// child flag, the focused control, and the controls it owns, found by name. Forms of the system derive
// from ui::Form, hold their controls as members and override the Form_ events they handle.
//
// - Controls register with their form when constructed. They keep their properties across an unload;
//   a form that must start fresh sets them in Form_Load.
// - Show() loads a form that is not loaded (Form_Load runs first), then shows it. Show(Modal) returns once
//   the form is hidden or unloaded (through the services' FormRunner).
// - Unload(mode) asks Form_QueryUnload, then Form_Unload; either may cancel. Unloading hides the form,
//   drops the focus and stops its timers.
// - Mouse: UserMouseDownAt, UserMouseMoveAt and UserMouseUpAt take form client coordinates, hit-test by
//   z-order and deliver to the control in its own coordinates; the pressed control keeps the moves until
//   the release, and moves with no button down go to the control under the mouse.
// - A capture that ends without a release (ReleaseCapture, an unload, or a message box or dialog opening
//   when the services were wrapped by a ModalWatch) raises LostCapture on the control that held it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/control.h"
#include "ui/services.h"

namespace ui {

class Menu;

enum class UnloadMode { FormControlMenu = 0, FormCode = 1, AppWindows = 2, TaskManager = 3, MdiForm = 4 };
enum class ShowMode { Modeless = 0, Modal = 1 };
enum class WindowState { Normal = 0, Minimized = 1, Maximized = 2 };

// Receives every change of a form and its controls; the Qt renderer implements it to mirror them.
class FormObserver {
 public:
  virtual ~FormObserver() = default;
  virtual void ControlChanged(Control& control, Prop what) = 0;
  virtual void FormChanged(Form& form, Prop what) = 0;
  // A synchronous repaint of one control (nullptr: the whole form).
  virtual void RefreshRequested(Form& form, Control* control) = 0;
  // The same repaint, asked for while the form's refreshes are deferred (Form::RefreshDeferral): it may
  // wait for the next paint. By default it is painted at once too.
  virtual void DeferredRefreshRequested(Form& form, Control* control) { RefreshRequested(form, control); }
  // The form's last Form::RefreshDeferral ended: what waited for the next paint may be done now.
  virtual void RefreshDeferralEnded(Form& /*form*/) {}
  virtual void ControlAdded(Control& /*control*/) {}
  virtual void ControlRemoved(Control& /*control*/) {}
  // The form loaded, was shown, hidden or unloaded (Loaded(), Visible() tell which).
  virtual void FormStateChanged(Form& /*form*/) {}
  // The form is being destroyed (its controls are gone already): drop every reference to it.
  virtual void FormDestroyed(Form& /*form*/) {}
};

class Form {
 public:
  // `services` is copied: a later change to the App's bundle does not reach this form.
  Form(std::string name, Services services);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& Name() const { return name_; }
  Services& Svc() { return services_; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& v);
  // Outer geometry in twips (the position is on the screen or in the MDI area).
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { Move(v, top_, width_, height_); }
  void SetTop(int v) { Move(left_, v, width_, height_); }
  void Move(int left, int top, int width = -1, int height = -1);
  // The client area in twips (ScaleWidth / ScaleHeight).
  int ScaleWidth() const { return clientWidth_; }
  int ScaleHeight() const { return clientHeight_; }
  void SetClientSize(int widthTwips, int heightTwips);
  WindowState GetWindowState() const { return windowState_; }
  void SetWindowState(WindowState s);
  // A minimized window restored (an opening of a window the user had minimized shows it); a normal or a
  // maximized one stays as it is.
  void RestoreIfMinimized();
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  int BackColor() const { return backColor_; }
  void SetBackColor(int v);
  int MousePointer() const { return mousePointer_; }
  void SetMousePointer(int v);
  // A child window of the main MDI frame.
  bool MdiChild() const { return mdiChild_; }
  void SetMdiChild(bool v) { mdiChild_ = v; }
  // The main MDI frame itself.
  bool MdiContainer() const { return mdiContainer_; }
  void SetMdiContainer(bool v) { mdiContainer_ = v; }
  // 0 none (frameless), 1 fixed single, 2 sizable, 3 fixed dialog, 4 fixed tool window. A frameless
  // window has no frame: from then on its outer size is its client area.
  int BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(int v);
  bool ControlBox() const { return controlBox_; }
  void SetControlBox(bool v) { controlBox_ = v; }

  bool Loaded() const { return loaded_; }
  bool Visible() const { return visible_; }
  bool IsModal() const { return modal_; }
  // Loads the form when it is not loaded: Form_Load runs and its timers start.
  void Load();
  // Unloads; returns false when Form_QueryUnload or Form_Unload cancelled.
  bool Unload(UnloadMode mode = UnloadMode::FormCode);
  void Show(ShowMode mode = ShowMode::Modeless);
  void Hide();
  // Brings the window to the front (and activates it).
  void ZOrder(int position = 0);
  int ZOrderRequests() const { return zOrderRequests_; }
  // The user closes the window with its close box.
  bool UserClose() { return Unload(UnloadMode::FormControlMenu); }
  // The user resizes (a minimized window becomes Normal) or minimizes, restores or maximizes the window:
  // sets the size or state and raises Form_Resize.
  void UserResize(int clientWidthTwips, int clientHeightTwips);
  void UserSetWindowState(WindowState s);
  // Marks the form modal or not; the FormRunner does this around a modal run.
  void SetModal(bool v) { modal_ = v; }
  // Repaints the form now (a control's Refresh repaints the control now).
  void Refresh();
  // While one lives, Refresh of the form and its controls waits for the renderer's next paint instead of
  // painting at once, and so may the restacking of controls brought to the front and the showing and
  // hiding of controls: for code that rewrites much of a window in one go, whose refreshes would each paint
  // a state about to be replaced before the window's paint at its end. Deferrals nest.
  class RefreshDeferral {
   public:
    explicit RefreshDeferral(Form& form) : form_(form) { ++form_.refreshDeferrals_; }
    ~RefreshDeferral() {
      if (--form_.refreshDeferrals_ == 0 && form_.observer_ != nullptr) form_.observer_->RefreshDeferralEnded(form_);
    }
    RefreshDeferral(const RefreshDeferral&) = delete;
    RefreshDeferral& operator=(const RefreshDeferral&) = delete;

   private:
    Form& form_;
  };
  bool RefreshDeferred() const { return refreshDeferrals_ > 0; }
  // What Refresh of the form (control nullptr) or of one of its controls asks of the observer.
  void RequestRefresh(Control* control);

  // The controls in creation order, and lookup by name and index (-1: not an array element).
  const std::vector<Control*>& Controls() const { return controls_; }
  Control* Find(const std::string& name, int index = -1) const;
  // The controls placed directly on the form, back to front.
  const std::vector<Control*>& Children() const { return children_; }
  Control* ActiveControl() const { return active_; }
  // The frontmost Visible control under x, y (form client twips), deepest container first; menus and
  // timers are never hit. Returns nullptr over the bare form.
  Control* ControlAt(float x, float y) const;
  Control* MouseCapture() const { return capture_; }
  // Ends the mouse capture; the control that held it gets LostCapture. Nothing happens without a capture.
  void ReleaseCapture();
  void UserMouseDownAt(int button, int shift, float x, float y);
  void UserMouseMoveAt(int button, int shift, float x, float y);
  void UserMouseUpAt(int button, int shift, float x, float y);
  // A key typed with the focus in this form goes to the focused control.
  int UserKeyPress(int keyAscii);
  // Tab (Shift+Tab with backwards): the focus moves to the next control after the focused one, in the
  // order of creation and round, that takes the focus (Control::TakesFocus) and is a TabStop; of the option
  // buttons of a container only the chosen one (OptionButton::GroupTabStop). A single-line box it comes to
  // has its whole text selected. Returns it, or nullptr when there is none (the focus stays where it is).
  Control* UserTab(bool backwards = false);
  // The control Tab would move the focus to from `from` (nullptr: from the start), without moving it.
  Control* NextTabStop(const Control* from, bool backwards = false) const;
  void UserKeyDown(int keyCode, int shift = 0);
  // The control Escape clicks: the form's Cancel command button, else the control named by
  // SetCancelControl (a dialog's Cancel drawn as a picture and its click area); only one that takes input
  // (InputEnabled). nullptr when there is none.
  Control* EscapeControl() const;
  void SetCancelControl(Control* c) { cancelControl_ = c; }
  // Whether Escape closes the form as its close box does: a form with no Cancel (neither a Cancel command
  // button nor a cancel control) in a window of its own (not an MDI child in the frame, nor the frame) that
  // has a close box (ControlBox, and a border).
  bool EscapeCloses() const;
  // The user presses Escape: EscapeControl is clicked (the focus staying where it is); a form without a Cancel closes as with its close box
  // (UserClose: Form_QueryUnload may refuse). A Cancel that takes no input now leaves Escape doing nothing.
  // Returns whether Escape did either.
  bool UserEscape();
  // The control Enter clicks: the form's Default command button, else the control named by
  // SetDefaultControl (a dialog's OK drawn as a picture and its click area); only one that takes input.
  // nullptr when there is none.
  Control* EnterControl() const;
  void SetDefaultControl(Control* c) { defaultControl_ = c; }
  // The user presses Enter: EnterControl is clicked (the focus staying where it is), unless the focus is on a command button or a control
  // that acts as a button (which takes Enter itself) or in a multi-line box (a new line). Returns whether it
  // was clicked; when not, Enter is the focused control's key.
  bool UserEnter();
  // The user clicks the form's own background (not a control): raises Form_Click.
  void UserClick() { Form_Click(); }

  // Shows a popup menu at x, y (client twips) and returns after the chosen item's Click.
  void PopupMenu(Menu& menu, float x, float y);

  void SetObserver(FormObserver* o) { observer_ = o; }
  FormObserver* Observer() const { return observer_; }

  // The form's events.
  virtual void Form_Load() {}
  virtual void Form_Activate() {}
  virtual void Form_Click() {}
  virtual void Form_Resize() {}
  virtual void Form_QueryUnload(int& /*Cancel*/, int /*UnloadMode*/) {}
  virtual void Form_Unload(int& /*Cancel*/) {}

 private:
  friend class Control;
  void Register(Control* c);
  void Unregister(Control* c);
  void MoveFocus(Control* to);
  // EscapeControl's and EnterControl's one rule: the first command button of the kind that takes input,
  // else `set` when it takes input; nullptr when neither does.
  Control* UsableButton(bool (*isKind)(const Control*), Control* set) const;
  void Changed(Prop p);
  void StateChanged();
  Control* HitIn(const std::vector<Control*>& list, float x, float y) const;

  std::string name_;
  Services services_;
  std::string caption_;
  int left_ = 0, top_ = 0, width_ = 4800, height_ = 3600;
  int clientWidth_ = 4680, clientHeight_ = 3195;
  WindowState windowState_ = WindowState::Normal;
  bool enabled_ = true;
  int backColor_ = static_cast<int>(0x8000000F);
  int mousePointer_ = vbDefault;
  bool mdiChild_ = false;
  bool mdiContainer_ = false;
  int borderStyle_ = 2;
  bool controlBox_ = true;
  bool loaded_ = false;
  bool visible_ = false;
  bool modal_ = false;
  int zOrderRequests_ = 0;
  std::vector<Control*> controls_;
  std::vector<Control*> children_;
  Control* active_ = nullptr;
  Control* capture_ = nullptr;
  Control* cancelControl_ = nullptr;
  Control* defaultControl_ = nullptr;
  FormObserver* observer_ = nullptr;
  int refreshDeferrals_ = 0;
  std::shared_ptr<std::function<void()>> modalSubscription_;
};

}  // namespace ui

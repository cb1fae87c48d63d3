#pragma once
// The base of every control: name and array index, geometry in twips relative to the container, the
// common properties, the container tree with its z-order, focus, and the entry points through which a
// renderer or a test plays the user's mouse and keys.
//
// Semantics fixed for the whole system:
// - Geometry is in twips from the top left corner of the container (the form's client area, a Frame or a
//   PictureBox). A control outside its container's bounds is clipped by the renderer only: it stays
//   Visible, Enabled and focusable.
// - Colours are 0x00BBGGRR integers, read back exactly as written.
// - Z-order: Children() lists a container's controls from back to front. Windowless controls (Label,
//   Image, Shape, Line) always lie under the windowed ones of the same container; ZOrder moves a control
//   to the front (0) or back (1) of its own layer. A new control goes to the front of its layer. Mouse
//   hits follow this order (Form::ControlAt).
// - Input: what looks disabled, or is not on screen, takes no input. A control takes the focus, mouse, keys
//   and wheel only when it, every container above it and its form are Enabled and Visible, and, when it
//   stands for a face (a knob's value holder, out of sight, bound to the knob's picture), when that face
//   and every container of it are Enabled and Visible too. A disabled Frame thus blocks its children while
//   their own Enabled stays as set, and a holder follows its face's Enabled and Visible through the face's
//   containers. A control that frames drawn over it hide is not on screen either (Covered): the standby
//   cover over the editor's pages, a lock frame over a bridged output's boxes. A press on a control whose
//   input is blocked so takes the focus from the control that had it, to none: what is typed next reaches
//   no control, rather than the box used last. Tab moves the focus through the controls that take it
//   (Form::UserTab), in the order of creation, skipping those blocked so and those whose TabStop is off;
//   the option buttons of a container are one stop, the chosen one.
// - Keys that choose: Space clicks a focused command button, check box, option button or control that acts
//   as a button (a dialog's picture button); Enter clicks a focused command button or button (elsewhere it is
//   the form's, Form::UserEnter); the arrow keys move a focused option button's choice to the next option of
//   its container that takes input, round.
// - Events are std::function members; each receives the control's Index first (-1 for a control that is
//   not an array element), so one handler serves a whole array.
// - Every property write that changes a value tells the form's observer (the renderer), so it can mirror it.

#include <functional>
#include <string>
#include <vector>

namespace ui {

class Form;

enum class ControlKind {
  Label, TextBox, ComboBox, ListBox, CheckBox, OptionButton, CommandButton, Frame, PictureBox, Image,
  Shape, Line, Slider, UpDown, ScrollBar, ProgressBar, Menu, Timer
};
const char* KindName(ControlKind kind);

// What changed, for the observer.
enum class Prop {
  Geometry, Visible, Enabled, Caption, Text, BackColor, ForeColor, ToolTipText, Tag, MousePointer, Font,
  ZOrder, Container, Value, Range, List, ListIndex, Selection, Picture, FillColor, BorderColor, Style,
  Alignment, Checked, Interval, Drawing, Scale, Focus
};

// Mouse buttons and shift states as the events report them.
constexpr int vbLeftButton = 1;
constexpr int vbRightButton = 2;
constexpr int vbMiddleButton = 4;
constexpr int vbShiftMask = 1;
constexpr int vbCtrlMask = 2;
constexpr int vbAltMask = 4;

// Key codes for KeyDown and the navigation keys.
constexpr int vbKeyBack = 8;
constexpr int vbKeyTab = 9;
constexpr int vbKeyReturn = 13;
constexpr int vbKeyEscape = 27;
constexpr int vbKeySpace = 32;
constexpr int vbKeyPageUp = 33;
constexpr int vbKeyPageDown = 34;
constexpr int vbKeyEnd = 35;
constexpr int vbKeyHome = 36;
constexpr int vbKeyLeft = 37;
constexpr int vbKeyUp = 38;
constexpr int vbKeyRight = 39;
constexpr int vbKeyDown = 40;
constexpr int vbKeyDelete = 46;

// Mouse pointers.
constexpr int vbDefault = 0;
constexpr int vbArrow = 1;
constexpr int vbCrosshair = 2;
constexpr int vbIbeam = 3;
constexpr int vbSizeNS = 7;
constexpr int vbSizeWE = 9;
constexpr int vbHourglass = 11;
constexpr int vbNoDrop = 12;
constexpr int vbArrowHourglass = 13;
constexpr int vbSizeAll = 15;
constexpr int vbCustom = 99;

// Colours with the high bit set are the system's colours (0x80000000 | index), the defaults of BackColor
// and ForeColor; SystemColorRgb gives the 0x00BBGGRR value the renderer paints for them.
constexpr int kSystemColorFlag = static_cast<int>(0x80000000u);
inline bool IsSystemColor(int color) { return (color & kSystemColorFlag) != 0; }
int SystemColorRgb(int color);

struct FontInfo {
  std::string name = "MS Sans Serif";
  float size = 8.25f;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const FontInfo&) const = default;
};

using IndexHandler = std::function<void(int Index)>;
using KeyPressHandler = std::function<void(int Index, int& KeyAscii)>;
using KeyHandler = std::function<void(int Index, int& KeyCode, int Shift)>;
using MouseHandler = std::function<void(int Index, int Button, int Shift, float X, float Y)>;

class Control {
 public:
  Control(Form& form, ControlKind kind, std::string name, int index = -1);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  ControlKind Kind() const { return kind_; }
  const std::string& Name() const { return name_; }
  int Index() const { return index_; }
  // "Name" or "Name(Index)".
  std::string FullName() const;
  // The form the control belongs to.
  ui::Form& Parent() const { return form_; }

  // Geometry, twips relative to the container.
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { Move(v, top_, width_, height_); }
  void SetTop(int v) { Move(left_, v, width_, height_); }
  void SetWidth(int v) { Move(left_, top_, v, height_); }
  void SetHeight(int v) { Move(left_, top_, width_, v); }
  // Negative width or height keeps the present one.
  void Move(int left, int top, int width = -1, int height = -1);
  // Sets the container and the geometry in one go (a null container is the form).
  void Place(Control* container, int left, int top, int width, int height);
  // Position in the form's client area.
  int FormLeft() const;
  int FormTop() const;
  bool Contains(float x, float y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  // The caption of labels, buttons, check boxes, frames and menu items (Windows-1252 bytes).
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& v);
  int BackColor() const { return backColor_; }
  void SetBackColor(int v);
  int ForeColor() const { return foreColor_; }
  void SetForeColor(int v);
  const std::string& ToolTipText() const { return toolTip_; }
  void SetToolTipText(const std::string& v);
  const std::string& Tag() const { return tag_; }
  void SetTag(const std::string& v);
  int MousePointer() const { return mousePointer_; }
  void SetMousePointer(int v);
  // The custom pointer's picture id, used when MousePointer is vbCustom.
  const std::string& MouseIcon() const { return mouseIcon_; }
  void SetMouseIcon(const std::string& pictureId);
  const FontInfo& Font() const { return font_; }
  void SetFont(const FontInfo& f);

  // Container tree. A null container is the form's client area.
  Control* Container() const { return container_; }
  void SetContainer(Control* container);
  const std::vector<Control*>& Children() const { return children_; }
  bool IsWindowless() const;
  bool CanContain() const {
    return kind_ == ControlKind::Frame || kind_ == ControlKind::PictureBox || kind_ == ControlKind::Menu;
  }
  // 0 brings the control to the front of its layer, 1 sends it to the back.
  void ZOrder(int position = 0);
  // Position among the container's children, 0 = backmost.
  int ZIndex() const;

  // True when the control, its containers and the form are Enabled and Visible (the form also loaded), and
  // so are its face and the face's containers when it has one. A menu item needs only its own Visible and
  // Enabled.
  bool InputEnabled() const;
  // The same, the form aside: the control and its containers are Enabled and Visible and it is not
  // Covered, and so are its face and the face's containers when it has one.
  bool Usable() const;
  // True when frames drawn over it hide all of it: every point of its rectangle, clipped to its containers,
  // lies under Visible controls that paint their whole rectangle (a PictureBox, and a Frame in a colour of
  // its own: one left in the system's colour is drawn as its border and caption only, and what lies under
  // it shows through) standing above the control, or above one of its containers, among the siblings of
  // that one. A control partly covered is
  // on screen (the user sees and can press the rest of it). A control lying wholly outside a container's
  // bounds (a value holder out of sight) stands where that container is: it is covered when the container
  // is. Visible and Enabled aside: those are Usable's.
  bool Covered() const;
  // The control on screen that this one stands for: a value holder lying out of sight is bound to the
  // knob (or the frame) the user sees, and takes input only while that face would (see InputEnabled).
  // Null: none. A face that would lead back to this control is refused. A face that goes away unbinds.
  Control* Face() const { return face_; }
  void SetFace(Control* face);
  // Tab stops here (true by default); code may still give it the focus. Off for a focus sink out of sight.
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool v) { Update(tabStop_, v, Prop::Enabled); }
  // The control stands for a push button the form draws (a picture with its caption on it, and the click
  // area over both where there is one): a windowless one then takes the focus too, so Tab stops at it, and
  // Space and Enter on it click it; the renderer shows the focus on it. Off by default.
  bool ActsAsButton() const { return actsAsButton_; }
  void SetActsAsButton(bool v) { Update(actsAsButton_, v, Prop::Style); }
  // Space clicks it when it has the focus: a command button, a check box, an option button or a control
  // that acts as a button. One press is one click: a renderer passes on no repeats of the key.
  bool ClickedBySpace() const;
  // The focus can come here from the user: CanFocus and InputEnabled.
  bool TakesFocus() const { return CanFocus() && InputEnabled(); }
  // True when the control and all its containers are Visible (clipping aside).
  bool Shown() const;
  // Takes the focus (LostFocus on the control that had it, then GotFocus). Labels, images, shapes and
  // lines (unless they act as a button), frames, progress bars, menus and timers cannot hold the focus:
  // returns false and nothing changes.
  bool SetFocus();
  bool HasFocus() const;
  bool CanFocus() const;
  // A synchronous repaint request to the renderer (none while the form's refreshes are held).
  void Refresh();

  // Events common to the kinds that have them.
  IndexHandler Click;
  IndexHandler DblClick;
  IndexHandler GotFocus;
  IndexHandler LostFocus;
  KeyPressHandler KeyPress;
  KeyHandler KeyDown;
  KeyHandler KeyUp;
  MouseHandler MouseDown;
  MouseHandler MouseMove;
  MouseHandler MouseUp;
  // The control held the mouse capture and lost it without a release (a message box or dialog opened,
  // the form unloaded, or code ended the capture with Form::ReleaseCapture).
  IndexHandler LostCapture;

  // The user's input, as a renderer or a test delivers it. Each does nothing unless InputEnabled().
  // A click: the control's own action (toggle a check box, select an option, ...) and its Click.
  void UserClick();
  void UserDblClick();
  // Mouse events with X, Y in twips relative to this control. A press captures the mouse for this control
  // until the release (Form::UserMouseMoveAt follows the capture); a press also focuses a focusable control.
  // A press on a control whose input is blocked leaves no control with the focus (its form taking input).
  void UserMouseDown(int button, int shift, float x, float y);
  void UserMouseMove(int button, int shift, float x, float y);
  void UserMouseUp(int button, int shift, float x, float y);
  // A typed character: KeyPress gets it by reference; 0 drops it, another value is used instead.
  // A control's own editing keys (a text box's select all, copy, cut and paste) act first and never
  // reach KeyPress, so no key filter can drop or replace them. Returns the character that took effect
  // (0 when dropped or blocked).
  int UserKeyPress(int keyAscii);
  // A key going down (navigation keys, Delete, Space, Enter): KeyDown, then the control's own reaction (a
  // control that acts as a button is clicked by Space and Enter).
  void UserKeyDown(int keyCode, int shift = 0);
  void UserKeyUp(int keyCode, int shift = 0);
  // Types each character of the text through UserKeyPress.
  void UserType(const std::string& text);
  // The user moves the focus here (a click or Tab). Returns false when input is blocked.
  bool UserFocus();

 protected:
  void Notify(Prop p);
  // Kind-specific reactions to the user; the defaults do nothing.
  virtual void OnUserClick() {}
  virtual void OnKeyChar(int /*keyAscii*/) {}
  // An editing key the control handles before KeyPress: true when it took the key.
  virtual bool OnEditingKey(int /*keyAscii*/) { return false; }
  virtual void OnKeyDown(int /*keyCode*/, int /*shift*/) {}
  // The form loads and unloads (timers start and stop).
  virtual void OnFormLoad() {}
  virtual void OnFormUnload() {}
  virtual void OnEnabledChanged() {}
  // Stores a new property value and tells the observer; an unchanged value does nothing.
  template <class T>
  void Update(T& member, const T& v, Prop p) {
    if (member == v) return;
    member = v;
    Notify(p);
  }
  // Runs a handler if set.
  void Raise(const IndexHandler& h) {
    if (h) h(index_);
  }

 private:
  friend class Form;
  // The click of a key pressed for it elsewhere (the form's Enter and Escape): as UserClick, but the focus
  // stays where it is, so a dialog that refuses its OK leaves the user typing where they were.
  void ClickInPlace();
  // The control's own action and its Click.
  void Press();
  void Attach(Control* container);
  void Detach();
  void Unbind();
  std::vector<Control*>& SiblingList() const;

  ui::Form& form_;
  ControlKind kind_;
  std::string name_;
  int index_;
  int left_ = 0, top_ = 0, width_ = 1215, height_ = 375;
  bool visible_ = true;
  bool enabled_ = true;
  std::string caption_;
  int backColor_ = 0x8000000F;  // the system's button face until set
  int foreColor_ = 0x80000012;  // the system's button text until set
  std::string toolTip_;
  std::string tag_;
  int mousePointer_ = vbDefault;
  std::string mouseIcon_;
  FontInfo font_;
  Control* container_ = nullptr;
  std::vector<Control*> children_;
  Control* face_ = nullptr;
  bool tabStop_ = true;
  bool actsAsButton_ = false;
  // The controls whose face this one is.
  std::vector<Control*> boundToThis_;
};

}  // namespace ui

// The control base: properties, the container tree with z-order, focus and the user's input.

#include "ui/control.h"

#include <algorithm>

#include "ui/form.h"

namespace ui {

const char* KindName(ControlKind kind) {
  static const char* const kNames[] = {"Label",  "TextBox", "ComboBox", "ListBox",     "CheckBox", "OptionButton",
                                       "CommandButton", "Frame", "PictureBox", "Image", "Shape", "Line",
                                       "Slider", "UpDown",  "ScrollBar", "ProgressBar", "Menu",     "Timer"};
  return kNames[static_cast<int>(kind)];
}

int SystemColorRgb(int color) {
  if (!IsSystemColor(color)) return color;
  switch (color & 0xFF) {
    case 0x05: return 0xFFFFFF;  // window
    case 0x08: return 0x000000;  // window text
    case 0x0F: return 0xC0C0C0;  // button face
    case 0x10: return 0x808080;  // button shadow
    case 0x11: return 0x808080;  // gray text
    case 0x12: return 0x000000;  // button text
    case 0x14: return 0xFFFFFF;  // button highlight
    default: return 0xC0C0C0;
  }
}

Control::Control(ui::Form& form, ControlKind kind, std::string name, int index)
    : form_(form), kind_(kind), name_(std::move(name)), index_(index) {
  form_.Register(this);
  Attach(nullptr);
}

Control::~Control() {
  // Bindings end without a word to the renderer: the form's controls go away together.
  Unbind();
  for (Control* holder : std::vector<Control*>(boundToThis_)) holder->Unbind();
  // Children of a container that goes away move to the form, so no list keeps a dangling pointer.
  for (Control* child : std::vector<Control*>(children_)) {
    child->Detach();
    child->Attach(nullptr);
  }
  Detach();
  form_.Unregister(this);
}

std::string Control::FullName() const {
  return index_ < 0 ? name_ : name_ + "(" + std::to_string(index_) + ")";
}

void Control::Notify(Prop p) {
  if (form_.Observer()) form_.Observer()->ControlChanged(*this, p);
}

void Control::Move(int left, int top, int width, int height) {
  if (width < 0) width = width_;
  if (height < 0) height = height_;
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Notify(Prop::Geometry);
}

void Control::Place(Control* container, int left, int top, int width, int height) {
  SetContainer(container);
  Move(left, top, width, height);
}

int Control::FormLeft() const { return left_ + (container_ ? container_->FormLeft() : 0); }
int Control::FormTop() const { return top_ + (container_ ? container_->FormTop() : 0); }


void Control::SetVisible(bool v) { Update(visible_, v, Prop::Visible); }

void Control::SetEnabled(bool v) {
  if (enabled_ == v) return;
  enabled_ = v;
  Notify(Prop::Enabled);
  OnEnabledChanged();
}

void Control::SetCaption(const std::string& v) { Update(caption_, v, Prop::Caption); }

void Control::SetBackColor(int v) { Update(backColor_, v, Prop::BackColor); }

void Control::SetForeColor(int v) { Update(foreColor_, v, Prop::ForeColor); }

void Control::SetToolTipText(const std::string& v) { Update(toolTip_, v, Prop::ToolTipText); }

void Control::SetTag(const std::string& v) { Update(tag_, v, Prop::Tag); }

void Control::SetMousePointer(int v) { Update(mousePointer_, v, Prop::MousePointer); }

void Control::SetMouseIcon(const std::string& pictureId) { Update(mouseIcon_, pictureId, Prop::MousePointer); }

void Control::SetFont(const FontInfo& f) { Update(font_, f, Prop::Font); }

bool Control::IsWindowless() const {
  switch (kind_) {
    case ControlKind::Label:
    case ControlKind::Image:
    case ControlKind::Shape:
    case ControlKind::Line:
      return true;
    default:
      return false;
  }
}

std::vector<Control*>& Control::SiblingList() const {
  return container_ ? container_->children_ : form_.children_;
}

void Control::Attach(Control* container) {
  container_ = container;
  std::vector<Control*>& list = SiblingList();
  if (IsWindowless()) {
    // Front of the windowless layer: before the first windowed sibling.
    auto firstWindowed = std::find_if(list.begin(), list.end(), [](Control* c) { return !c->IsWindowless(); });
    list.insert(firstWindowed, this);
  } else {
    list.push_back(this);
  }
}

void Control::Detach() {
  std::vector<Control*>& list = SiblingList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  container_ = nullptr;
}

void Control::SetContainer(Control* container) {
  if (container == container_) return;
  if (container == this) return;
  // A container cannot move inside one of its own children.
  for (Control* c = container; c; c = c->container_) {
    if (c == this) return;
  }
  Detach();
  Attach(container);
  Notify(Prop::Container);
}

void Control::ZOrder(int position) {
  std::vector<Control*>& list = SiblingList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  auto firstWindowed = std::find_if(list.begin(), list.end(), [](Control* c) { return !c->IsWindowless(); });
  if (IsWindowless()) {
    list.insert(position == 0 ? firstWindowed : list.begin(), this);
  } else {
    list.insert(position == 0 ? list.end() : firstWindowed, this);
  }
  Notify(Prop::ZOrder);
}

int Control::ZIndex() const {
  const std::vector<Control*>& list = SiblingList();
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

bool Control::Shown() const {
  for (const Control* c = this; c; c = c->container_) {
    if (!c->visible_) return false;
  }
  return true;
}

bool Control::InputEnabled() const {
  if (!form_.Enabled() || !form_.Loaded()) return false;
  // A popup's items work while the menu that holds them is hidden (the usual way to keep a popup off
  // the menu bar).
  if (kind_ == ControlKind::Menu) return visible_ && enabled_;
  return Usable();
}

bool Control::Usable() const {
  for (const Control* c = this; c; c = c->container_) {
    if (!c->visible_ || !c->enabled_) return false;
  }
  if (Covered()) return false;
  return face_ == nullptr || face_->Usable();
}

namespace {

// A rectangle in the form's client twips, right and bottom edges excluded.
struct Area {
  long x0, y0, x1, y1;
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
  Area Clip(const Area& o) const { return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)}; }
};

Area FormArea(const Control& c) {
  const long x = c.FormLeft(), y = c.FormTop();
  return {x, y, x + std::max(c.Width(), 0), y + std::max(c.Height(), 0)};
}

// Whether the control hides what lies under it: a picture box, and a frame in a colour of its own (one left
// in the system's colour is drawn as its border and caption only, and what lies under it shows through).
bool PaintsItsArea(const Control& c) {
  return c.Kind() == ControlKind::PictureBox || (c.Kind() == ControlKind::Frame && !IsSystemColor(c.BackColor()));
}

// What is left of `parts` once `cover` is taken away: each part splits into at most four around it.
void TakeAway(std::vector<Area>& parts, const Area& cover) {
  std::vector<Area> left;
  left.reserve(parts.size());
  for (const Area& a : parts) {
    const Area in = a.Clip(cover);
    if (in.Empty()) {
      left.push_back(a);
      continue;
    }
    const Area pieces[] = {{a.x0, a.y0, a.x1, in.y0}, {a.x0, in.y1, a.x1, a.y1},
                           {a.x0, in.y0, in.x0, in.y1}, {in.x1, in.y0, a.x1, in.y1}};
    for (const Area& p : pieces) {
      if (!p.Empty()) left.push_back(p);
    }
  }
  parts.swap(left);
}

}  // namespace

bool Control::Covered() const {
  // The part of the control on screen, and the control it stands for there: itself, or the container whose
  // bounds it lies wholly outside (the outermost such).
  const Control* at = this;
  Area area = FormArea(*this);
  for (const Control* k = container_; k; k = k->container_) {
    const Area bounds = FormArea(*k);
    const Area clipped = area.Clip(bounds);
    if (clipped.Empty()) {
      at = k;
      area = bounds;
    } else {
      area = clipped;
    }
  }
  if (area.Empty()) return false;
  // Take away what each frame drawn over it hides, level by level up to the form.
  std::vector<Area> parts{area};
  for (const Control* a = at; a; a = a->container_) {
    const std::vector<Control*>& siblings = a->SiblingList();
    auto it = std::find(siblings.begin(), siblings.end(), a);
    if (it == siblings.end()) continue;
    for (++it; it != siblings.end(); ++it) {
      const Control& s = **it;
      if (!s.visible_ || !PaintsItsArea(s)) continue;
      TakeAway(parts, FormArea(s));
      if (parts.empty()) return true;
    }
  }
  return false;
}

void Control::Unbind() {
  if (!face_) return;
  std::vector<Control*>& list = face_->boundToThis_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  face_ = nullptr;
}

void Control::SetFace(Control* face) {
  if (face == face_) return;
  for (const Control* f = face; f; f = f->face_) {
    if (f == this) return;
  }
  Unbind();
  face_ = face;
  if (face_) face_->boundToThis_.push_back(this);
  // Whether it takes input may have changed: the renderer looks again.
  Notify(Prop::Enabled);
}

bool Control::CanFocus() const {
  if (kind_ == ControlKind::Menu || kind_ == ControlKind::Timer) return false;
  if (actsAsButton_) return true;
  if (IsWindowless()) return false;
  switch (kind_) {
    case ControlKind::Frame:
    case ControlKind::ProgressBar:
      return false;
    default:
      return true;
  }
}

bool Control::ClickedBySpace() const {
  switch (kind_) {
    case ControlKind::CommandButton:
    case ControlKind::CheckBox:
    case ControlKind::OptionButton:
      return true;
    default:
      return actsAsButton_ && CanFocus();
  }
}

bool Control::SetFocus() {
  if (!CanFocus()) return false;
  form_.MoveFocus(this);
  return true;
}

bool Control::HasFocus() const { return form_.ActiveControl() == this; }

void Control::Refresh() { form_.RequestRefresh(this); }

void Control::UserClick() {
  if (!InputEnabled()) return;
  if (CanFocus() && kind_ != ControlKind::Menu) form_.MoveFocus(this);
  Press();
}

void Control::ClickInPlace() {
  if (InputEnabled()) Press();
}

void Control::Press() {
  OnUserClick();
  Raise(Click);
}

void Control::UserDblClick() {
  if (!InputEnabled()) return;
  Raise(DblClick);
}

void Control::UserMouseDown(int button, int shift, float x, float y) {
  if (!InputEnabled()) {
    // Pressed where the user cannot work (the control or a container of it disabled): the focus leaves the
    // control that had it, so that what the user types next, meant for what was pressed, reaches no
    // control instead of the box used last.
    if (form_.Enabled() && form_.Loaded() && Shown()) form_.MoveFocus(nullptr);
    return;
  }
  form_.capture_ = this;
  if (CanFocus()) form_.MoveFocus(this);
  if (MouseDown) MouseDown(index_, button, shift, x, y);
}

void Control::UserMouseMove(int button, int shift, float x, float y) {
  if (!InputEnabled()) return;
  if (MouseMove) MouseMove(index_, button, shift, x, y);
}

void Control::UserMouseUp(int button, int shift, float x, float y) {
  if (form_.capture_ == this) form_.capture_ = nullptr;
  if (!InputEnabled()) return;
  if (MouseUp) MouseUp(index_, button, shift, x, y);
}

int Control::UserKeyPress(int keyAscii) {
  if (!InputEnabled()) return 0;
  if (OnEditingKey(keyAscii)) return keyAscii;
  if (KeyPress) KeyPress(index_, keyAscii);
  if (keyAscii == 0) return 0;
  OnKeyChar(keyAscii);
  return keyAscii;
}

void Control::UserKeyDown(int keyCode, int shift) {
  if (!InputEnabled()) return;
  if (KeyDown) KeyDown(index_, keyCode, shift);
  if (keyCode == 0) return;
  if (actsAsButton_ && (keyCode == vbKeySpace || keyCode == vbKeyReturn)) {
    UserClick();
    return;
  }
  OnKeyDown(keyCode, shift);
}

void Control::UserKeyUp(int keyCode, int shift) {
  if (!InputEnabled()) return;
  if (KeyUp) KeyUp(index_, keyCode, shift);
}

void Control::UserType(const std::string& text) {
  for (unsigned char ch : text) UserKeyPress(ch);
}

bool Control::UserFocus() {
  if (!InputEnabled() || !CanFocus()) return false;
  form_.MoveFocus(this);
  return true;
}

}  // namespace ui

// The control kinds: their properties and their reactions to code writes and to the user.

#include "ui/controls.h"

#include <algorithm>

#include "ui/form.h"

namespace ui {

namespace {
// Returns whether the member changed, so a setter with follow-up work, such as clamping a value
// into a new range, can stop early when the write alters nothing.
template <class T>
bool Assign(T& member, const T& v) {
  if (member == v) return false;
  member = v;
  return true;
}
}  // namespace

// ---- Label

Label::Label(ui::Form& form, std::string name, int index) : Control(form, ControlKind::Label, std::move(name), index) {}
void Label::SetAlignment(int v) { Update(alignment_, v, Prop::Alignment); }
// Back style, word wrap, auto size and border style are all reported as Prop::Style, so a listener
// cannot tell which one changed and has to read them all again.
void Label::SetBackStyle(int v) { Update(backStyle_, v, Prop::Style); }
void Label::SetWordWrap(bool v) { Update(wordWrap_, v, Prop::Style); }
void Label::SetAutoSize(bool v) { Update(autoSize_, v, Prop::Style); }
void Label::SetBorderStyle(int v) { Update(borderStyle_, v, Prop::Style); }

// ---- TextBox

TextBox::TextBox(ui::Form& form, std::string name, int index)
    : Control(form, ControlKind::TextBox, std::move(name), index) {
  // The literal does not fit in a signed int and is therefore unsigned; the cast makes the
  // conversion to int explicit.
  SetBackColor(static_cast<int>(0x80000005));  // the system's window colour
  SetForeColor(static_cast<int>(0x80000008));
}

// The text is cut to MaxLength before it is compared with the text held. With MaxLength 3 and
// "abc" held, writing "abcdef" is therefore no change: the caret stays where it is and Change is
// not raised. MaxLength 0 means no limit.
void TextBox::SetText(const std::string& v) {
  std::string t = v;
  if (maxLength_ > 0 && static_cast<int>(t.size()) > maxLength_) t.resize(maxLength_);
  // Text written by code holds only characters of the code page, also when it equals the text held.
  codes_.assign(text_.size(), 0);
  if (t == text_) return;
  text_ = t;
  codes_.assign(text_.size(), 0);
  // Writing the text puts the caret at the start, as the toolkit does.
  anchor_ = 0;
  caret_ = 0;
  Notify(Prop::Text);
  Raise(Change);
}

// Neither this nor SetSelLength asks InputEnabled, unlike UserSelect: code may move the selection
// while the user cannot.
void TextBox::SetSelStart(int v) {
  v = std::clamp(v, 0, static_cast<int>(text_.size()));
  anchor_ = v;
  caret_ = v;
  Notify(Prop::Selection);
}

void TextBox::SetSelLength(int v) {
  // The start is read before anchor_ is written, because SelStart is worked out from anchor_ and
  // caret_. A backward selection (anchor 5, caret 2) thus becomes a forward one from 2.
  const int start = SelStart();
  anchor_ = start;
  caret_ = start + std::clamp(v, 0, static_cast<int>(text_.size()) - start);
  Notify(Prop::Selection);
}

// substr throws when its start lies past the end of the text. It cannot here, because every write
// to anchor_ and caret_ keeps them within 0 to the text's length; new code that sets them must do
// the same.
std::string TextBox::SelText() const { return text_.substr(SelStart(), SelLength()); }

// Goes through Replace without codes, so MaxLength applies, the inserted characters count as held
// by the code page, and the caret ends up after them. Locked is not consulted: it restrains the
// user, not code.
void TextBox::SetSelText(const std::string& v) { Replace(SelStart(), SelLength(), v); }

void TextBox::UserSelect(int anchor, int caret) {
  if (!InputEnabled()) return;
  const int len = static_cast<int>(text_.size());
  anchor_ = std::clamp(anchor, 0, len);
  caret_ = std::clamp(caret, 0, len);
  Notify(Prop::Selection);
}

void TextBox::MoveCaret(int v, bool extend) {
  caret_ = std::clamp(v, 0, static_cast<int>(text_.size()));
  if (!extend) anchor_ = caret_;
  Notify(Prop::Selection);
}

void TextBox::UserPaste(const std::string& text, const std::vector<int>& codes) {
  if (locked_ || !InputEnabled()) return;
  std::string t = text;
  // With no line break find_first_of gives npos and the whole text is kept; "ab\r\ncd" gives "ab".
  // The codes need no matching cut, since Replace reads them only as far as the inserted text
  // reaches.
  if (!multiLine_) t = t.substr(0, t.find_first_of("\r\n"));
  Replace(SelStart(), SelLength(), t, codes);
}

void TextBox::UserEdit(const std::string& text, const std::vector<int>& codes, int caret) {
  if (locked_ || !InputEnabled()) return;
  Replace(0, static_cast<int>(text_.size()), text, codes);
  // Replace leaves the caret at the end of the text, so the user's position is set afterwards. A
  // Change handler has run by then and may have shortened the text; MoveCaret clamps against the
  // text as it is now.
  MoveCaret(caret, false);
}

int TextBox::CharCode(int pos) const {
  if (pos < 0 || pos >= static_cast<int>(text_.size())) return 0;
  const int code = static_cast<std::size_t>(pos) < codes_.size() ? codes_[static_cast<std::size_t>(pos)] : 0;
  // The cast to unsigned char keeps bytes from 128 up positive (0xE9 gives 233, not -23), so they
  // cannot be mistaken for the negative codes of characters the code page lacks.
  return code != 0 ? code : static_cast<unsigned char>(text_[static_cast<std::size_t>(pos)]);
}

void TextBox::SetLocked(bool v) { Update(locked_, v, Prop::Style); }

void TextBox::SetAlignment(int v) { Update(alignment_, v, Prop::Alignment); }

// Reported as Prop::Text because DisplayText changes with it, although the text held does not.
void TextBox::SetPasswordChar(const std::string& v) { Update(passwordChar_, v.substr(0, 1), Prop::Text); }

std::string TextBox::DisplayText() const {
  if (passwordChar_.empty()) return text_;
  return std::string(text_.size(), passwordChar_[0]);
}

// The common path of typing, deleting, pasting and SetSelText. It builds the new text and its
// codes side by side, puts the caret after the insertion, and raises Change last, so that a
// handler sees finished state and may write to the box again. Callers check Locked and
// InputEnabled themselves where these apply.
void TextBox::Replace(int start, int length, const std::string& with, const std::vector<int>& codes) {
  start = std::clamp(start, 0, static_cast<int>(text_.size()));
  length = std::clamp(length, 0, static_cast<int>(text_.size()) - start);
  std::string inserted = with;
  if (maxLength_ > 0 && static_cast<int>(text_.size() - length + with.size()) > maxLength_) {
    // Only the insertion is shortened, never the text around it. With "abcdef", MaxLength 6 and
    // "XYZ" replacing "bc", 4 characters remain, room is 2, and the result is "aXYdef" with the
    // caret at 3. The max with 0 covers a text already longer than a MaxLength set later.
    const int room = std::max(0, maxLength_ - (static_cast<int>(text_.size()) - length));
    inserted = with.substr(0, room);
  }
  std::vector<int> insertedCodes(inserted.size(), 0);
  // Codes may be fewer than the inserted bytes, or absent; the rest stay 0, meaning the byte
  // stands for itself.
  for (std::size_t i = 0; i < inserted.size() && i < codes.size(); ++i) insertedCodes[i] = codes[i];
  const std::string t = text_.substr(0, start) + inserted + text_.substr(start + length);
  // The iterator arithmetic below needs one code for each byte of the old text.
  codes_.resize(text_.size(), 0);
  std::vector<int> c(codes_.begin(), codes_.begin() + start);
  c.insert(c.end(), insertedCodes.begin(), insertedCodes.end());
  c.insert(c.end(), codes_.begin() + start + length, codes_.end());
  anchor_ = start + static_cast<int>(inserted.size());
  caret_ = anchor_;
  // The codes are compared as well as the text: putting an unheld character in place of a typed
  // "?" leaves the same text but is still a change. When both are equal, only the collapsed
  // selection is reported.
  if (t == text_ && c == codes_) {
    Notify(Prop::Selection);
    return;
  }
  text_ = t;
  codes_ = std::move(c);
  Notify(Prop::Text);
  Raise(Change);
}

bool TextBox::OnEditingKey(int keyAscii) {
  switch (keyAscii) {
    case 1:  // Ctrl+A
      // Selects with the caret at the end. With input blocked UserSelect does nothing, yet the key
      // still counts as taken.
      UserSelect(0, static_cast<int>(text_.size()));
      return true;
    case 3: case 22: case 24:  // the clipboard's: the renderer copies, cuts or pastes
      return true;
    default:
      return false;
  }
}

void TextBox::OnKeyChar(int keyAscii) {
  if (locked_) return;
  switch (keyAscii) {
    case 26:  // undo, the native box's
      return;
    case vbKeyBack:
      if (SelLength() > 0) {
        Replace(SelStart(), SelLength(), "");
      } else if (caret_ > 0) {
        Replace(caret_ - 1, 1, "");
      }
      return;
    case vbKeyReturn:
      if (multiLine_) Replace(SelStart(), SelLength(), "\r\n");
      return;
    default:
      // Control characters other than Tab insert nothing; Backspace and Enter were handled above.
      if (keyAscii < 32 && keyAscii != vbKeyTab) return;
      Replace(SelStart(), SelLength(), std::string(1, static_cast<char>(keyAscii & 0xFF)));
  }
}

// Caret positions may step outside the text here (caret_ - 1 at 0), since MoveCaret clamps them.
// Moving and selecting work in a locked box too; only Delete checks Locked.
void TextBox::OnKeyDown(int keyCode, int shift) {
  const int len = static_cast<int>(text_.size());
  const bool extend = (shift & vbShiftMask) != 0;
  const bool selected = SelLength() > 0;
  switch (keyCode) {
    case vbKeyLeft:
      // With anchor 1 and caret 4, Left alone goes to 1 and Right alone to 4, while Shift+Left
      // moves the caret to 3 and keeps the anchor.
      MoveCaret(selected && !extend ? SelStart() : caret_ - 1, extend);
      break;
    case vbKeyRight:
      MoveCaret(selected && !extend ? SelStart() + SelLength() : caret_ + 1, extend);
      break;
    case vbKeyHome: MoveCaret(0, extend); break;
    case vbKeyEnd: MoveCaret(len, extend); break;
    case vbKeyDelete:
      if (locked_) break;
      if (selected) Replace(SelStart(), SelLength(), "");
      else if (caret_ < len) Replace(caret_, 1, "");
      break;
    default: break;
  }
}

// ---- ListControl, ComboBox, ListBox

ListControl::ListControl(ui::Form& form, ControlKind kind, std::string name, int index)
    : Control(form, kind, std::move(name), index) {
  SetBackColor(static_cast<int>(0x80000005));
  SetForeColor(static_cast<int>(0x80000008));
}

// Any index outside 0 to ListCount, including the default -1, appends. items_ and itemData_ must
// keep the same length, so each insertion or removal touches both.
void ListControl::AddItem(const std::string& item, int index) {
  const int count = ListCount();
  if (index < 0 || index > count) index = count;
  items_.insert(items_.begin() + index, item);
  itemData_.insert(itemData_.begin() + index, 0);
  // With entry 2 selected, inserting at 2 moves the selection to 3. The chosen entry is the same
  // one, so no Click is raised.
  if (listIndex_ >= index) ++listIndex_;  // the selection stays on its entry
  Notify(Prop::List);
}

void ListControl::RemoveItem(int index) {
  if (index < 0 || index >= ListCount()) return;
  items_.erase(items_.begin() + index);
  itemData_.erase(itemData_.begin() + index);
  // Removing the selected entry leaves nothing selected, again without Click; removing one above
  // it shifts the index down to follow its entry.
  if (listIndex_ == index) listIndex_ = -1;
  else if (listIndex_ > index) --listIndex_;
  Notify(Prop::List);
}

void ListControl::Clear() {
  if (items_.empty() && listIndex_ == -1) return;
  items_.clear();
  itemData_.clear();
  listIndex_ = -1;
  Notify(Prop::List);
}

std::string ListControl::List(int index) const {
  // Text() relies on this: with nothing selected it asks for entry -1 and gets "".
  if (index < 0 || index >= ListCount()) return std::string();
  return items_[index];
}

void ListControl::SetList(int index, const std::string& text) {
  if (index < 0 || index >= ListCount() || items_[index] == text) return;
  items_[index] = text;
  Notify(Prop::List);
}

int ListControl::ItemData(int index) const {
  if (index < 0 || index >= ListCount()) return 0;
  return itemData_[index];
}

void ListControl::SetItemData(int index, int v) {
  if (index >= 0 && index < ListCount()) itemData_[index] = v;
}

void ListControl::SetListIndex(int v) {
  // -1 is accepted and clears the selection, which raises Click like any other change of index.
  if (v < -1 || v >= ListCount() || v == listIndex_) return;
  listIndex_ = v;
  Notify(Prop::ListIndex);
  Raise(Click);
}

// The comparison is exact, including case; of duplicates the first is found.
int ListControl::FindItem(const std::string& text) const {
  auto it = std::find(items_.begin(), items_.end(), text);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void ListControl::UserChoose(int index) {
  // The renderer's list shows the entry held here once more, whatever it showed for the user's move: the
  // one chosen, or, for a choice refused, the one held before.
  if (!InputEnabled() || index < 0 || index >= ListCount()) {
    Notify(Prop::ListIndex);
    return;
  }
  listIndex_ = index;
  Notify(Prop::ListIndex);
  Raise(Click);
}

// With nothing selected, Up and Down both lead to entry 0. At either end, and for Down or End in
// an empty list, the target equals the index held, so nothing is raised.
void ListControl::OnKeyDown(int keyCode, int /*shift*/) {
  int to = listIndex_;
  switch (keyCode) {
    case vbKeyUp: case vbKeyLeft: to = std::max(0, listIndex_ - 1); break;
    case vbKeyDown: case vbKeyRight: to = std::min(ListCount() - 1, listIndex_ + 1); break;
    case vbKeyHome: to = 0; break;
    case vbKeyEnd: to = ListCount() - 1; break;
    default: return;
  }
  if (to != listIndex_ && to >= 0) UserChoose(to);
}

ComboBox::ComboBox(ui::Form& form, std::string name, int index)
    : ListControl(form, ControlKind::ComboBox, std::move(name), index) {}
void ComboBox::SetStyle(int v) { Update(style_, v, Prop::Style); }

ListBox::ListBox(ui::Form& form, std::string name, int index)
    : ListControl(form, ControlKind::ListBox, std::move(name), index) {}

// ---- CheckBox, OptionButton, CommandButton

CheckBox::CheckBox(ui::Form& form, std::string name, int index)
    : Control(form, ControlKind::CheckBox, std::move(name), index) {}

void CheckBox::SetValue(int v) {
  if (v < 0 || v > 2 || v == value_) return;
  value_ = v;
  Notify(Prop::Value);
  Raise(Click);
}

void CheckBox::OnUserClick() {
  // Grayed (2) goes to 0, not to 1. Click is not raised in this hook, whereas SetValue raises it
  // itself.
  value_ = value_ == 0 ? 1 : 0;
  Notify(Prop::Value);
}

void CheckBox::OnKeyDown(int keyCode, int /*shift*/) {
  if (keyCode == vbKeySpace) UserClick();
}

OptionButton::OptionButton(ui::Form& form, std::string name, int index)
    : Control(form, ControlKind::OptionButton, std::move(name), index) {}

// Works on the options directly inside the same container, or directly on the form when there is
// none. Only those that were set are changed and reported, and none raises Click.
void OptionButton::ClearSiblings() {
  const std::vector<Control*>& siblings = Container() ? Container()->Children() : Parent().Children();
  for (Control* c : siblings) {
    if (c != this && c->Kind() == ControlKind::OptionButton) {
      auto* o = static_cast<OptionButton*>(c);
      if (o->value_) {
        o->value_ = false;
        o->Notify(Prop::Value);
      }
    }
  }
}

void OptionButton::SetValue(bool v) {
  if (v == value_) return;
  value_ = v;
  // The others are cleared before Click is raised, so a handler finds one option chosen. Writing
  // false clears this button alone and may leave the group with none chosen.
  if (v) ClearSiblings();
  Notify(Prop::Value);
  if (v) Raise(Click);
}

void OptionButton::OnUserClick() {
  ClearSiblings();
  if (!value_) {
    value_ = true;
    Notify(Prop::Value);
  }
}

OptionButton* OptionButton::NextInGroup(bool backwards) const {
  const std::vector<Control*>& all = Parent().Controls();
  const auto n = static_cast<std::ptrdiff_t>(all.size());
  const std::ptrdiff_t at = std::find(all.begin(), all.end(), this) - all.begin();
  // find returns the end when this button is not among the form's controls; there is then no
  // position to start from.
  if (at >= n) return nullptr;
  // Stopping before n steps keeps the search from coming back to this button.
  for (std::ptrdiff_t step = 1; step < n; ++step) {
    // The remainder of a negative number is negative in C++, hence the second addition. With n =
    // 5, at = 1 and three steps backwards, -2 % 5 is -2, and adding 5 gives index 3.
    const std::ptrdiff_t i = (((backwards ? at - step : at + step) % n) + n) % n;
    Control* c = all[static_cast<std::size_t>(i)];
    if (c->Kind() == ControlKind::OptionButton && c->Container() == Container() && c->TakesFocus())
      return static_cast<OptionButton*>(c);
  }
  return nullptr;
}

bool OptionButton::GroupTabStop() const {
  if (value_) return true;
  const OptionButton* first = nullptr;
  for (const Control* c : Parent().Controls()) {
    // A chosen option that cannot take the focus is passed over too, so it does not keep the first
    // focusable one from being a Tab stop.
    if (c->Kind() != ControlKind::OptionButton || c->Container() != Container() || !c->TakesFocus()) continue;
    const auto* o = static_cast<const OptionButton*>(c);
    if (o->value_) return false;
    if (first == nullptr) first = o;
  }
  return first == this;
}

void OptionButton::OnKeyDown(int keyCode, int /*shift*/) {
  switch (keyCode) {
    case vbKeySpace:
      UserClick();
      return;
    case vbKeyLeft:
    case vbKeyUp:
    case vbKeyRight:
    case vbKeyDown:
      // The next option takes the focus and is chosen, as a click on it would.
      if (OptionButton* to = NextInGroup(keyCode == vbKeyLeft || keyCode == vbKeyUp)) to->UserClick();
      return;
    default:
      return;
  }
}

CommandButton::CommandButton(ui::Form& form, std::string name, int index)
    : Control(form, ControlKind::CommandButton, std::move(name), index) {}

void CommandButton::SetPicture(const std::string& id) {
  Update(picture_, id, Prop::Picture);
}

void CommandButton::OnKeyDown(int keyCode, int /*shift*/) {
  // Space and Enter press a focused button.
  if (keyCode == vbKeySpace || keyCode == vbKeyReturn) Raise(Click);
}

// ---- Frame, Image, Shape, Line

Frame::Frame(ui::Form& form, std::string name, int index) : Control(form, ControlKind::Frame, std::move(name), index) {}
void Frame::SetBorderStyle(int v) { Update(borderStyle_, v, Prop::Style); }

Image::Image(ui::Form& form, std::string name, int index) : Control(form, ControlKind::Image, std::move(name), index) {}
void Image::SetPicture(const std::string& id) {
  Update(picture_, id, Prop::Picture);
}
void Image::SetStretch(bool v) { Update(stretch_, v, Prop::Style); }

Shape::Shape(ui::Form& form, std::string name, int index) : Control(form, ControlKind::Shape, std::move(name), index) {}
void Shape::SetFillColor(int v) { Update(fillColor_, v, Prop::FillColor); }
// Shares Prop::FillColor with the colour, so whoever redraws on that notice must read both.
void Shape::SetFillStyle(int v) { Update(fillStyle_, v, Prop::FillColor); }
void Shape::SetBorderColor(int v) { Update(borderColor_, v, Prop::BorderColor); }
void Shape::SetBorderStyle(int v) { Update(borderStyle_, v, Prop::Style); }
void Shape::SetBorderWidth(int v) { Update(borderWidth_, v, Prop::Style); }
void Shape::SetShapeType(int v) { Update(shape_, v, Prop::Style); }

Line::Line(ui::Form& form, std::string name, int index) : Control(form, ControlKind::Line, std::move(name), index) {}
void Line::SetPoints(int x1, int y1, int x2, int y2) {
  x1_ = x1;
  y1_ = y1;
  x2_ = x2;
  y2_ = y2;
  // Control keeps only the bounds, which lose the direction: 300,100 to 100,400 gives left 100,
  // top 100, width 200, height 300. The end points are therefore stored separately.
  Move(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
  // Sent whatever Move does, because a line flipped onto its other diagonal has new end points but
  // the same bounds.
  Notify(Prop::Geometry);
}
void Line::SetBorderColor(int v) { Update(borderColor_, v, Prop::BorderColor); }
void Line::SetBorderWidth(int v) { Update(borderWidth_, v, Prop::Style); }

// ---- RangeControl, Slider, ScrollBar, UpDown, ProgressBar

RangeControl::RangeControl(ui::Form& form, ControlKind kind, std::string name, int index, int max)
    : Control(form, kind, std::move(name), index), max_(max) {}

int RangeControl::Clamp(int v) const {
  // std::clamp requires its lower bound not to exceed the upper, so the ends are sorted first.
  // With Min 100 and Max 0, 120 becomes 100.
  const int lo = std::min(min_, max_);
  const int hi = std::max(min_, max_);
  return std::clamp(v, lo, hi);
}

// Raises no event; each caller decides from the result whether Change follows. This is what lets a
// slider stay silent on a code write while a scroll bar does not.
bool RangeControl::Store(int v) {
  v = Clamp(v);
  if (v == value_) return false;
  value_ = v;
  Notify(Prop::Value);
  return true;
}

void RangeControl::SetMin(int v) {
  if (!Assign(min_, v)) return;
  Notify(Prop::Range);
  // Brings the value into the new range: with value 3, a new Min of 5 makes it 5. This reports
  // Prop::Value but raises no Change.
  Store(value_);
}
void RangeControl::SetMax(int v) {
  if (!Assign(max_, v)) return;
  Notify(Prop::Range);
  Store(value_);
}
void RangeControl::SetSmallChange(int v) { Update(smallChange_, v, Prop::Range); }
void RangeControl::SetLargeChange(int v) { Update(largeChange_, v, Prop::Range); }

Slider::Slider(ui::Form& form, std::string name, int index)
    : RangeControl(form, ControlKind::Slider, std::move(name), index, 10) {}

void Slider::SetOrientation(int v) { Update(orientation_, v, Prop::Style); }

void RangeControl::UserSetValue(int v) {
  if (!InputEnabled()) return;
  Raise(Scroll);
  if (Store(v)) Raise(Change);
}

void RangeControl::OnKeyDown(int keyCode, int /*shift*/) {
  int to = Value();
  switch (keyCode) {
    case vbKeyLeft: case vbKeyUp: to -= SmallChange(); break;
    case vbKeyRight: case vbKeyDown: to += SmallChange(); break;
    case vbKeyPageUp: to -= LargeChange(); break;
    case vbKeyPageDown: to += LargeChange(); break;
    case vbKeyHome: to = std::min(Min(), Max()); break;
    case vbKeyEnd: to = std::max(Min(), Max()); break;
    default: return;
  }
  // Store clamps the target, so overshooting is harmless: from 8 with Max 10, PageDown by 5 lands
  // on 10 and raises Change, and a second press raises nothing.
  if (Store(to)) Raise(Change);
}

ScrollBar::ScrollBar(ui::Form& form, std::string name, int index, int orientation)
    : RangeControl(form, ControlKind::ScrollBar, std::move(name), index, 32767), orientation_(orientation) {}

void ScrollBar::SetValue(int v) {
  if (Store(v)) Raise(Change);
}


UpDown::UpDown(ui::Form& form, std::string name, int index)
    : RangeControl(form, ControlKind::UpDown, std::move(name), index, 10) {}

void UpDown::SetValue(int v) {
  if (Store(v)) Raise(Change);
}

void UpDown::Step(int delta) {
  int to = Value() + delta;
  const int lo = std::min(Min(), Max());
  const int hi = std::max(Min(), Max());
  // Passing one end lands exactly on the other, and the excess is dropped: in 0 to 10, 9 plus 2
  // gives 0, not 1. Without wrapping, Store holds the value at 10.
  if (wrap_) {
    if (to > hi) to = lo;
    if (to < lo) to = hi;
  }
  if (Store(to)) Raise(Change);
}

void UpDown::UserUp() {
  if (!InputEnabled()) return;
  // Up always heads for Max, so the increment is negated when Min exceeds Max. UpClick follows any
  // Change and is raised even when the value could not move.
  Step(Min() <= Max() ? Increment() : -Increment());
  Raise(UpClick);
}

void UpDown::UserDown() {
  if (!InputEnabled()) return;
  Step(Min() <= Max() ? -Increment() : Increment());
  Raise(DownClick);
}

// Replaces the range's key handling altogether: Up raises the value here instead of lowering it,
// and the Page, Home and End keys do nothing.
void UpDown::OnKeyDown(int keyCode, int /*shift*/) {
  if (keyCode == vbKeyUp || keyCode == vbKeyRight) UserUp();
  if (keyCode == vbKeyDown || keyCode == vbKeyLeft) UserDown();
}

ProgressBar::ProgressBar(ui::Form& form, std::string name, int index)
    : Control(form, ControlKind::ProgressBar, std::move(name), index) {}

void ProgressBar::SetMin(int v) {
  if (!Assign(min_, v)) return;
  Notify(Prop::Range);
  // Clamps the value into the new range; SetMax does the same. Prop::Value is reported only if
  // that moved it.
  SetValue(value_);
}
void ProgressBar::SetMax(int v) {
  if (!Assign(max_, v)) return;
  Notify(Prop::Range);
  SetValue(value_);
}
void ProgressBar::SetValue(int v) {
  v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
  if (Assign(value_, v)) Notify(Prop::Value);
}

// ---- Menu

Menu::Menu(ui::Form& form, std::string name, int index) : Control(form, ControlKind::Menu, std::move(name), index) {}

void Menu::SetChecked(bool v) { Update(checked_, v, Prop::Checked); }

std::vector<Menu*> Menu::Items() const {
  std::vector<Menu*> out;
  for (Control* c : Children()) {
    // The kind check is what makes the cast valid, as children are held as plain controls.
    if (c->Kind() == ControlKind::Menu) out.push_back(static_cast<Menu*>(c));
  }
  return out;
}

}  // namespace ui

#pragma once
// Every control kind the forms use. Each is constructed with its form, its name and, for an element of a
// control array, its index: `ui::Label Label1{*this, "Label1"};`.
//
// Notifications raised by code writes (decided once for the whole system):
// - CheckBox.SetValue that changes the value raises Click.
// - OptionButton.SetValue(true) on a cleared button clears the other option buttons of the same container
//   (without events) and raises Click on this one.
// - ComboBox/ListBox.SetListIndex that changes the index raises Click.
// - TextBox.SetText that changes the text raises Change.
// - UpDown.SetValue and ScrollBar.SetValue that change the value raise Change.
// - Slider.SetValue raises nothing; keyboard and user moves raise Change.
// - Writing the value already held raises nothing. A user's choice always raises its event (choosing the
//   selected list entry again, clicking the selected option button).

#include <algorithm>
#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

// 0 left, 1 right, 2 centre.
constexpr int vbLeftJustify = 0;
constexpr int vbRightJustify = 1;
constexpr int vbCenter = 2;

// A static text. Its caption is plain text: "&&" shows one "&", a single "&" marks the access key
// (see LabelDisplayText in ui/text.h). BackStyle 0 is transparent, 1 opaque.
class Label : public Control {
 public:
  Label(ui::Form& form, std::string name, int index = -1);
  int Alignment() const { return alignment_; }
  void SetAlignment(int v);
  int BackStyle() const { return backStyle_; }
  void SetBackStyle(int v);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v);
  // 0 none, 1 fixed single.
  int BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(int v);

 private:
  int alignment_ = vbLeftJustify;
  int backStyle_ = 1;
  bool wordWrap_ = false;
  bool autoSize_ = false;
  int borderStyle_ = 0;
};

// A single- or multi-line edit box. A typed character goes through KeyPress, then replaces the selection
// at SelStart: Backspace (8) deletes the selection or the character before the caret, Enter (13) inserts
// nothing in a single-line box, Ctrl+Z (26) is the native box's and changes nothing here. Each change
// raises Change.
// The editing keys act before KeyPress, in every box, whatever its key filter: Ctrl+A (1) selects the
// whole text; Ctrl+C, Ctrl+X and Ctrl+V (3, 24, 22) are the clipboard's, which the renderer holds (it
// copies the selection, cuts it where the box takes input, or pastes through UserPaste); here they are
// taken and change nothing.
// The selection runs from an anchor to the caret: Left/Right/Home/End move the caret (collapsing a
// selection to its near end), with Shift they move only the caret and so extend the selection; Delete
// removes the selection or the character after the caret.
// A box with a PasswordChar keeps its real text (Text) and shows one PasswordChar per character
// (DisplayText): a renderer is given only DisplayText.
class TextBox : public Control {
 public:
  TextBox(ui::Form& form, std::string name, int index = -1);
  const std::string& Text() const { return text_; }
  void SetText(const std::string& v);
  int SelStart() const { return std::min(anchor_, caret_); }
  // Puts the caret (and the anchor) at v: nothing selected.
  void SetSelStart(int v);
  int SelLength() const { return anchor_ < caret_ ? caret_ - anchor_ : anchor_ - caret_; }
  // Selects v characters from SelStart; the caret goes to the selection's end.
  void SetSelLength(int v);
  std::string SelText() const;
  void SetSelText(const std::string& v);
  // Where the caret is: SelStart or SelStart + SelLength.
  int Caret() const { return caret_; }
  // The user selects from anchor to caret (a mouse drag in the box, the native box's own selection).
  void UserSelect(int anchor, int caret);
  // The user pastes text (Ctrl+V or the box's own menu): it replaces the selection without KeyPress and
  // Change follows when the text changed. A single-line box takes the text up to its first line break.
  // Nothing happens while the box is Locked or takes no input. `codes` (one per byte of `text`, as
  // ui::Utf8ToCp1252 gives them; empty when every character is held) marks the characters the code page
  // could not hold, so that a Change handler can tell them from a typed "?" (CharCode).
  void UserPaste(const std::string& text, const std::vector<int>& codes = {});
  // The native box changed the whole text itself (a drop, its own menu): the text and its codes replace
  // the old ones, the caret goes to `caret`, and Change follows when the text changed. Nothing happens
  // while the box is Locked or takes no input.
  void UserEdit(const std::string& text, const std::vector<int>& codes, int caret);
  // The code of the character at `pos` as KeyPress would have received it: the byte's value, or for a
  // character the user put in that the code page cannot hold (kept in the text as "?"), its negative code
  // (ui::UnheldCharCode). 0 outside the text. Text written by code holds no such characters.
  int CharCode(int pos) const;
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int v) { maxLength_ = v; }
  bool Locked() const { return locked_; }
  void SetLocked(bool v);
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool v) { multiLine_ = v; }
  int Alignment() const { return alignment_; }
  void SetAlignment(int v);
  // "" for a plain box; otherwise its first character is shown in place of every character of the text.
  const std::string& PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(const std::string& v);
  // What the box shows: the text, or one PasswordChar per character.
  std::string DisplayText() const;

  IndexHandler Change;

 protected:
  void OnKeyChar(int keyAscii) override;
  void OnKeyDown(int keyCode, int shift) override;
  bool OnEditingKey(int keyAscii) override;

 private:
  void Replace(int start, int length, const std::string& with, const std::vector<int>& codes = {});
  // Moves the caret to v; without `extend` the anchor follows (nothing selected).
  void MoveCaret(int v, bool extend);
  std::string text_;
  // One entry per byte of text_: 0, or the negative code of the character a "?" stands for.
  std::vector<int> codes_;
  int anchor_ = 0;
  int caret_ = 0;
  int maxLength_ = 0;
  bool locked_ = false;
  bool multiLine_ = false;
  int alignment_ = vbLeftJustify;
  std::string passwordChar_;
};

// The entries and selection shared by ComboBox and ListBox. ListIndex -1 means none.
class ListControl : public Control {
 public:
  void AddItem(const std::string& item, int index = -1);
  void RemoveItem(int index);
  // Empties the list; ListIndex becomes -1 without an event.
  void Clear();
  int ListCount() const { return static_cast<int>(items_.size()); }
  // The entry's text, "" outside the list.
  std::string List(int index) const;
  void SetList(int index, const std::string& text);
  int ItemData(int index) const;
  void SetItemData(int index, int v);
  int ListIndex() const { return listIndex_; }
  // Values outside -1 .. ListCount-1 are ignored.
  void SetListIndex(int v);
  // The selected entry's text ("" when none).
  std::string Text() const { return List(listIndex_); }
  // The index of the first entry with exactly this text, or -1.
  int FindItem(const std::string& text) const;
  // The user chooses an entry: it is selected and Click is raised even when it was selected already. A
  // renderer hands over every row its native list comes to highlight, however the user moved it there;
  // a choice refused (input blocked, no such entry) raises nothing, and the renderer is told to show the
  // entry held (Prop::ListIndex) either way.
  void UserChoose(int index);

 protected:
  ListControl(ui::Form& form, ControlKind kind, std::string name, int index);
  void OnKeyDown(int keyCode, int shift) override;

 private:
  std::vector<std::string> items_;
  std::vector<int> itemData_;
  int listIndex_ = -1;
};

// A drop-down list (Style 2) or an editable combo (Style 0).
class ComboBox : public ListControl {
 public:
  ComboBox(ui::Form& form, std::string name, int index = -1);
  int Style() const { return style_; }
  void SetStyle(int v);
  IndexHandler DropDown;

 private:
  int style_ = 2;
};

class ListBox : public ListControl {
 public:
  ListBox(ui::Form& form, std::string name, int index = -1);
  // 0: one column scrolled up and down; n > 0: the entries flow top to bottom into columns of a width
  // of 1/n of the box, scrolled sideways.
  int Columns() const { return columns_; }
  void SetColumns(int v) { Update(columns_, v < 0 ? 0 : v, Prop::Style); }

 private:
  int columns_ = 0;
};

// Value 0 unchecked, 1 checked, 2 grayed. A user click sets 1 from 0 and 0 otherwise; so does Space.
class CheckBox : public Control {
 public:
  CheckBox(ui::Form& form, std::string name, int index = -1);
  int Value() const { return value_; }
  void SetValue(int v);

 protected:
  void OnUserClick() override;
  void OnKeyDown(int keyCode, int shift) override;

 private:
  int value_ = 0;
};

// Option buttons exclude each other within one container. The options of a container are one Tab stop:
// the chosen one (or, none being chosen, the first that takes the focus). Space chooses the focused one, as
// a click does; Left and Up move the focus to the option before it in the container (in the order of
// creation, round, passing those that take no input) and choose that one, Right and Down the option after
// it.
class OptionButton : public Control {
 public:
  OptionButton(ui::Form& form, std::string name, int index = -1);
  bool Value() const { return value_; }
  void SetValue(bool v);
  // The option the arrow keys go to from this one: the next (or previous) option button of the same
  // container that takes the focus, round; nullptr when there is no other.
  OptionButton* NextInGroup(bool backwards) const;
  // Whether Tab stops here for the options of its container: it is chosen, or none of them that takes the
  // focus is and it is the first of those.
  bool GroupTabStop() const;

 protected:
  void OnUserClick() override;
  void OnKeyDown(int keyCode, int shift) override;

 private:
  friend class Control;
  void ClearSiblings();
  bool value_ = false;
};

class CommandButton : public Control {
 public:
  CommandButton(ui::Form& form, std::string name, int index = -1);
  bool Default() const { return default_; }
  void SetDefault(bool v) { default_ = v; }
  bool Cancel() const { return cancel_; }
  void SetCancel(bool v) { cancel_ = v; }
  // The button face's picture id (graphical style), "" for none.
  const std::string& Picture() const { return picture_; }
  void SetPicture(const std::string& id);

 protected:
  void OnKeyDown(int keyCode, int shift) override;

 private:
  bool default_ = false;
  bool cancel_ = false;
  std::string picture_;
};

// A container with an optional caption and border. Disabling it blocks input to its children.
class Frame : public Control {
 public:
  Frame(ui::Form& form, std::string name, int index = -1);
  int BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(int v);

 private:
  int borderStyle_ = 1;
};

// A picture shown in a rectangle. Picture holds a picture id ("knob", "led_on", ...), "" for none;
// X.SetPicture(Holder.Picture()) copies another image's picture and tests compare ids.
class Image : public Control {
 public:
  Image(ui::Form& form, std::string name, int index = -1);
  const std::string& Picture() const { return picture_; }
  void SetPicture(const std::string& id);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool v);

 private:
  std::string picture_;
  bool stretch_ = false;
};

// A rectangle (Shape 0), square, oval, circle or rounded rectangle, filled with FillColor when FillStyle
// is 0 (solid); 1 is transparent.
class Shape : public Control {
 public:
  Shape(ui::Form& form, std::string name, int index = -1);
  int FillColor() const { return fillColor_; }
  void SetFillColor(int v);
  int FillStyle() const { return fillStyle_; }
  void SetFillStyle(int v);
  int BorderColor() const { return borderColor_; }
  void SetBorderColor(int v);
  int BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(int v);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int v);
  int ShapeType() const { return shape_; }
  void SetShapeType(int v);

 private:
  int fillColor_ = 0;
  int fillStyle_ = 1;
  int borderColor_ = 0;
  int borderStyle_ = 1;
  int borderWidth_ = 1;
  int shape_ = 0;
};

// A straight line from X1, Y1 to X2, Y2 (twips in the container). Left/Top/Width/Height give its bounds.
class Line : public Control {
 public:
  Line(ui::Form& form, std::string name, int index = -1);
  int X1() const { return x1_; }
  int Y1() const { return y1_; }
  int X2() const { return x2_; }
  int Y2() const { return y2_; }
  void SetPoints(int x1, int y1, int x2, int y2);
  int BorderColor() const { return borderColor_; }
  void SetBorderColor(int v);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int v);

 private:
  int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  int borderColor_ = 0;
  int borderWidth_ = 1;
};

// The value range shared by Slider, ScrollBar and UpDown. Values are clamped into Min..Max (Min may
// exceed Max, the range then runs the other way).
class RangeControl : public Control {
 public:
  int Value() const { return value_; }
  int Min() const { return min_; }
  int Max() const { return max_; }
  void SetMin(int v);
  void SetMax(int v);
  int SmallChange() const { return smallChange_; }
  void SetSmallChange(int v);
  int LargeChange() const { return largeChange_; }
  void SetLargeChange(int v);
  int Clamp(int v) const;
  // The user drags the thumb to v: Scroll, then Change when the value moved.
  void UserSetValue(int v);

  IndexHandler Change;
  IndexHandler Scroll;

 protected:
  RangeControl(ui::Form& form, ControlKind kind, std::string name, int index, int max);
  // Stores the clamped value; returns true when it changed.
  bool Store(int v);
  // Keys: Left/Up lower by SmallChange, Right/Down raise, PageUp/PageDown by LargeChange, Home/End to
  // the ends; a move raises Change.
  void OnKeyDown(int keyCode, int shift) override;

 private:
  int value_ = 0;
  int min_ = 0;
  int max_;
  int smallChange_ = 1;
  int largeChange_ = 5;
};

constexpr int sldHorizontal = 0;
constexpr int sldVertical = 1;

// A slider (track bar). A code write raises no Change. Keys: Left/Up lower the value by SmallChange,
// Right/Down raise it (in both orientations: a vertical slider has Min at the top), PageUp lowers and
// PageDown raises by LargeChange, Home goes to Min and End to Max; each move raises Change.
class Slider : public RangeControl {
 public:
  Slider(ui::Form& form, std::string name, int index = -1);
  void SetValue(int v) { Store(v); }
  int Orientation() const { return orientation_; }
  void SetOrientation(int v);
  int TickFrequency() const { return tickFrequency_; }
  void SetTickFrequency(int v) { tickFrequency_ = v; }

 private:
  int orientation_ = sldHorizontal;
  int tickFrequency_ = 1;
};

// Horizontal (0) or vertical (1) scroll bar. A code write that changes the value raises Change.
class ScrollBar : public RangeControl {
 public:
  ScrollBar(ui::Form& form, std::string name, int index = -1, int orientation = 0);
  void SetValue(int v);
  int Orientation() const { return orientation_; }

 private:
  int orientation_;
};

// Up and down arrows stepping Value by Increment within Min..Max (or wrapping when Wrap is set). A code
// write that changes the value raises Change, as does each user step that moves it.
class UpDown : public RangeControl {
 public:
  UpDown(ui::Form& form, std::string name, int index = -1);
  void SetValue(int v);
  int Increment() const { return SmallChange(); }
  void SetIncrement(int v) { SetSmallChange(v); }
  bool Wrap() const { return wrap_; }
  void SetWrap(bool v) { wrap_ = v; }
  void UserUp();
  void UserDown();

  IndexHandler UpClick;
  IndexHandler DownClick;

 protected:
  void OnKeyDown(int keyCode, int shift) override;

 private:
  void Step(int delta);
  bool wrap_ = false;
};

class ProgressBar : public Control {
 public:
  ProgressBar(ui::Form& form, std::string name, int index = -1);
  int Min() const { return min_; }
  int Max() const { return max_; }
  void SetMin(int v);
  void SetMax(int v);
  int Value() const { return value_; }
  // Clamped into Min..Max.
  void SetValue(int v);

 private:
  int min_ = 0;
  int max_ = 100;
  int value_ = 0;
};

// A menu or menu item. Items are the menus whose container is this one, in creation order; a menu with
// items opens them (a menu bar entry, a submenu, or a popup through Form::PopupMenu). Clicking an item
// with no items of its own raises its Click.
class Menu : public Control {
 public:
  Menu(ui::Form& form, std::string name, int index = -1);
  bool Checked() const { return checked_; }
  void SetChecked(bool v);
  // The items under this menu, in creation order.
  std::vector<Menu*> Items() const;

 private:
  bool checked_ = false;
};

}  // namespace ui

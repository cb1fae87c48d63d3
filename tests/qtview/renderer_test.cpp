// The generic renderer: placement in twips, mirroring of code writes, user input fed back through the
// toolkit, z-order, modal runs, popup menus and MDI children.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "event_count.h"
#include "qtview/main_frame_window.h"
#include "qtview/qt_clock.h"
#include "renderer_fixture.h"
#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/picture_box.h"
#include "ui/sample_form.h"
#include "ui/timer.h"

namespace {

using qtview_test::EventCount;
using qtview_test::RendererTest;

// A form with one control of each interactive kind, handlers counting what arrives.
class InputForm : public ui::Form {
 public:
  explicit InputForm(ui::Services s) : ui::Form("InputForm", s) {
    SetClientSize(9000, 6000);
    Text1.Place(nullptr, 300, 300, 1500, 300);
    Combo1.Place(nullptr, 300, 900, 1500, 300);
    for (const char* item : {"Off", "12 dB", "24 dB"}) Combo1.AddItem(item);
    Frame1.Place(nullptr, 3000, 300, 3000, 2000);
    Frame1.SetCaption("Gate");
    CheckInFrame.Place(&Frame1, 200, 400, 1500, 300);
    Back.Place(nullptr, 300, 3000, 1000, 1000);
    Front.Place(nullptr, 300, 3000, 1000, 1000);
    OK.Place(nullptr, 6500, 5000, 1000, 400);
    OK.SetCaption("OK");
    Text1.KeyPress = [](int, int& key) {
      if (key >= '0' && key <= '9') key = 0;  // digits are refused
      if (key == 'a') key = 'A';              // and "a" typed as "A"
    };
    Text1.Change = [this](int) { ++textChanges; };
    Combo1.Click = [this](int) { comboClicks.push_back(Combo1.ListIndex()); };
    CheckInFrame.Click = [this](int) { ++frameCheckClicks; };
    OK.Click = [this](int) {
      ++okClicks;
      if (closeOnOk) Unload();
    };
  }

  ui::TextBox Text1{*this, "Text1"};
  ui::ComboBox Combo1{*this, "Combo1"};
  ui::Frame Frame1{*this, "Frame1"};
  ui::CheckBox CheckInFrame{*this, "CheckInFrame"};
  ui::Label Back{*this, "Back"};
  ui::Label Front{*this, "Front"};
  ui::CommandButton OK{*this, "OK"};
  int textChanges = 0;
  std::vector<int> comboClicks;
  int frameCheckClicks = 0;
  int okClicks = 0;
  bool closeOnOk = false;
};

TEST_F(RendererTest, ControlsSitAtTheirTwipsPositionAtEachDpi) {
  struct Case {
    int dpi;
    QPoint checkAt;
    QSize checkSize;
    QSize surface;  // the 6000 x 4000 twips client area
  };
  for (const Case c : {Case{96, {100, 20}, {100, 17}, {400, 267}}, Case{120, {125, 25}, {125, 21}, {500, 333}},
                       Case{144, {150, 30}, {150, 26}, {600, 400}}}) {
    qtview::Renderer scaled(pictures, c.dpi);
    ui::Services s = Services();
    s.forms = &scaled;
    ui::SampleForm form(s);
    scaled.Attach(form);
    form.Show();
    QWidget* check = scaled.WidgetOf(form.Check1);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->pos(), c.checkAt) << c.dpi;
    EXPECT_EQ(check->size(), c.checkSize) << c.dpi;
    EXPECT_EQ(scaled.ViewOf(form)->Surface()->size(), c.surface) << c.dpi;
    scaled.Detach(form);
  }
}

TEST_F(RendererTest, LabelsShowPlainTextAndFollowCodeWrites) {
  ui::SampleForm form(Services());
  Open(form);
  auto* label = WidgetOf<QLabel>(form.Label1);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  EXPECT_EQ(label->text(), QStringLiteral("Gain & Level"));
  form.Label1.SetCaption("<b>Dev\xE9</b> && Co");
  EXPECT_EQ(label->text(), QStringLiteral("<b>Dev\u00E9</b> & Co"));
  form.Label1.SetCaption(std::string("In\0\0\0\0", 6));
  EXPECT_EQ(label->text(), QStringLiteral("In"));
  form.Label1.SetVisible(false);
  EXPECT_TRUE(label->isHidden());
}

// A control is synced whole on every change of it; its colours are made again only when what they are made
// from changed: its own colours, or the palette of the widget it sits in.
TEST_F(RendererTest, ColoursFollowTheControlAndItsContainerThroughOtherWrites) {
  InputForm form(Services());
  Open(form);
  auto* box = WidgetOf<QLineEdit>(form.Text1);
  auto* check = WidgetOf<QCheckBox>(form.CheckInFrame);
  ASSERT_NE(box, nullptr);
  ASSERT_NE(check, nullptr);
  form.Text1.SetBackColor(0x0000FF);   // red, as the toolkit writes colours (BGR)
  form.Text1.SetForeColor(0xFFFFFF);
  for (const char* text : {"1", "12", "12 dB"}) form.Text1.SetText(text);
  EXPECT_EQ(box->palette().color(QPalette::Base), QColor(255, 0, 0));
  EXPECT_EQ(box->palette().color(QPalette::Active, QPalette::Text), QColor(255, 255, 255));
  EXPECT_TRUE(box->autoFillBackground());
  form.Text1.SetBackColor(0x00FF00);
  form.Text1.SetText("24 dB");
  EXPECT_EQ(box->palette().color(QPalette::Base), QColor(0, 255, 0));
  EXPECT_EQ(box->palette().color(QPalette::Active, QPalette::Text), QColor(255, 255, 255));

  // The check box inside the frame starts from the frame's palette: a new frame colour reaches it at its
  // next sync, whatever that sync is for.
  form.CheckInFrame.SetForeColor(0x000000);
  form.Frame1.SetBackColor(0xFF0000);  // blue
  form.CheckInFrame.SetCaption("Gate on");
  EXPECT_EQ(check->palette().color(QPalette::Window), QColor(0, 0, 255));
  form.Frame1.SetBackColor(0x00FFFF);  // yellow
  form.CheckInFrame.SetCaption("Gate");
  EXPECT_EQ(check->palette().color(QPalette::Window), QColor(255, 255, 0));
  EXPECT_EQ(check->palette().color(QPalette::Active, QPalette::WindowText), QColor(0, 0, 0));
}

TEST_F(RendererTest, ClickingACheckBoxRunsItsHandlerOnceAndCodeWritesShowUp) {
  ui::SampleForm form(Services());
  Open(form);
  auto* check = WidgetOf<QCheckBox>(form.Check1);
  ASSERT_NE(check, nullptr);
  QTest::mouseClick(check, Qt::LeftButton);
  EXPECT_EQ(form.checkClicks, 1);
  EXPECT_EQ(form.Check1.Value(), 1);
  EXPECT_TRUE(check->isChecked());
  form.Check1.SetValue(0);  // a code write raises Click as well
  EXPECT_EQ(form.checkClicks, 2);
  EXPECT_FALSE(check->isChecked());
}

TEST_F(RendererTest, KnobDragMovesTheHiddenSliderAndFocusSwapsThePicture) {
  ui::SampleForm form(Services());
  Open(form);
  QWidget* knob = WidgetOf(form.ImgKnob);
  auto* slider = WidgetOf<QSlider>(form.SliderKnob);
  ASSERT_TRUE(knob && slider);
  // The value holder lies beyond the form's right edge: clipped, yet shown and focusable.
  EXPECT_GT(slider->x(), renderer.ViewOf(form)->Surface()->width());
  EXPECT_FALSE(slider->isHidden());
  EXPECT_EQ(form.SliderKnob.Value(), 20);
  QTest::mousePress(knob, Qt::LeftButton, {}, QPoint(20, 30));
  EXPECT_EQ(form.ActiveControl(), &form.SliderKnob);
  EXPECT_EQ(form.ImgKnob.Picture(), "knob_focus");
  // 8 pixels up are 120 twips, two steps; the move goes to the pressed knob even outside it.
  QMouseEvent move(QEvent::MouseMove, QPointF(20, 22), knob->mapToGlobal(QPointF(20, 22)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(knob, &move);
  EXPECT_EQ(form.SliderKnob.Value(), 22);
  EXPECT_EQ(slider->value(), 22);
  QTest::mouseRelease(knob, Qt::LeftButton, {}, QPoint(20, 22));
  EXPECT_FALSE(form.dragActive);
}

TEST_F(RendererTest, VerticalSliderKeysGoTheToolkitsWay) {
  ui::SampleForm form(Services());
  Open(form);
  auto* slider = WidgetOf<QSlider>(form.SliderKnob);
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->orientation(), Qt::Vertical);
  EXPECT_TRUE(slider->invertedAppearance());  // Min at the top
  form.SliderKnob.SetFocus();
  QTest::keyClick(slider, Qt::Key_Up);
  EXPECT_EQ(form.SliderKnob.Value(), 19);
  QTest::keyClick(slider, Qt::Key_PageDown);
  EXPECT_EQ(form.SliderKnob.Value(), 24);
  EXPECT_EQ(slider->value(), 24);
  EXPECT_EQ(form.Label1.Caption(), "Gain && Level 2");  // the Change handler ran
}

TEST_F(RendererTest, TypingGoesThroughKeyPressWhichMayDropOrReplaceKeys) {
  InputForm form(Services());
  Open(form);
  auto* edit = WidgetOf<QLineEdit>(form.Text1);
  ASSERT_NE(edit, nullptr);
  form.Text1.SetFocus();
  QTest::keyClicks(edit, "x1a2b");
  EXPECT_EQ(form.Text1.Text(), "xAb");
  EXPECT_EQ(edit->text(), QStringLiteral("xAb"));
  EXPECT_EQ(form.textChanges, 3);
  QTest::keyClick(edit, Qt::Key_Left);
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(form.Text1.Text(), "xb");
  EXPECT_EQ(edit->cursorPosition(), 1);
  form.Text1.SetText("-12");
  EXPECT_EQ(edit->text(), QStringLiteral("-12"));
}

TEST_F(RendererTest, ClipboardKeysCopyAndPasteThroughTheToolkitsSelection) {
  InputForm form(Services());
  Open(form);
  auto* edit = WidgetOf<QLineEdit>(form.Text1);
  ASSERT_NE(edit, nullptr);
  form.Text1.SetText("gain");
  form.Text1.SetFocus();
  form.Text1.SetSelStart(0);
  form.Text1.SetSelLength(4);
  QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("gain"));
  form.Text1.SetSelStart(4);
  form.Text1.SetSelLength(0);
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(form.Text1.Text(), "gaingain");
  EXPECT_EQ(edit->text(), QStringLiteral("gaingain"));
}

TEST_F(RendererTest, ListChoicesRaiseClickAndCodeWritesSelect) {
  InputForm form(Services());
  Open(form);
  auto* combo = WidgetOf<QComboBox>(form.Combo1);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->currentIndex(), -1);
  form.Combo1.SetListIndex(2);
  EXPECT_EQ(combo->currentIndex(), 2);
  emit combo->activated(1);  // the user picks an entry
  EXPECT_EQ(form.Combo1.ListIndex(), 1);
  emit combo->activated(1);  // choosing it again is still a choice
  EXPECT_EQ(form.comboClicks, (std::vector<int>{2, 1, 1}));
  form.Combo1.AddItem("48 dB");
  EXPECT_EQ(combo->count(), 4);
  EXPECT_EQ(combo->itemText(3), QStringLiteral("48 dB"));
  // Refilled with other items, with the same items, and with fewer: the box holds the list each time.
  auto items = [combo] {
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
    return shown;
  };
  for (const QStringList& fill : {QStringList{"Analog", "Digital", "Network"}, QStringList{"Analog", "Digital", "Network"},
                                  QStringList{"Digital"}, QStringList{}}) {
    form.Combo1.Clear();
    for (const QString& item : fill) form.Combo1.AddItem(item.toStdString());
    form.Combo1.SetListIndex(fill.isEmpty() ? -1 : 0);
    EXPECT_EQ(items(), fill);
    EXPECT_EQ(combo->currentIndex(), fill.isEmpty() ? -1 : 0);
  }
  form.Combo1.AddItem("Analog");
  form.Combo1.RemoveItem(0);
  form.Combo1.AddItem("Network");
  EXPECT_EQ(items(), QStringList{"Network"});
}

// A list box and a drop-down list of eight entries, with what their events report.
class ChoiceForm : public ui::Form {
 public:
  explicit ChoiceForm(ui::Services s) : ui::Form("ChoiceForm", s) {
    SetClientSize(9000, 6000);
    List1.Place(nullptr, 300, 300, 3000, 3600);  // room below the rows
    Combo1.Place(nullptr, 4000, 300, 1500, 315);
    Hidden.Place(nullptr, 6000, 300, 500, 300);
    Hidden.SetVisible(false);
    for (int i = 1; i <= 8; ++i) {
      List1.AddItem("0" + std::to_string(i) + ": Show");
      Combo1.AddItem(std::to_string(i));
    }
    List1.Click = [this](int) {
      listClicks.push_back(List1.ListIndex());
      if (List1.ListIndex() == putBackFrom) List1.SetListIndex(0);  // a handler that will not have it
    };
    List1.DblClick = [this](int) { listDblClicks.push_back(List1.ListIndex()); };
    Combo1.Click = [this](int) { comboClicks.push_back(Combo1.ListIndex()); };
  }
  ui::ListBox List1{*this, "List1"};
  ui::ComboBox Combo1{*this, "Combo1"};
  ui::Label Hidden{*this, "Hidden"};
  std::vector<int> listClicks;
  std::vector<int> listDblClicks;
  std::vector<int> comboClicks;
  int putBackFrom = -1;
};

std::vector<int> HighlightedRows(QListWidget* list) {
  std::vector<int> rows;
  for (QListWidgetItem* item : list->selectedItems()) rows.push_back(list->row(item));
  return rows;
}

// However the user moves the list's highlight (a press, a press on one row released on another, a drag
// and back, a double click, the toolkit's keys, a key the native list takes itself, a Ctrl+click on the
// highlighted row, a press below the rows), the toolkit's ListIndex is the row the list highlights, and
// Click came once for each row the highlight went to (and once for a press on the row already chosen).
TEST_F(RendererTest, AListBoxChosenRowIsTheRowItHighlights) {
  struct Move {
    const char* name;
    std::function<void(QListWidget*)> act;
    int row;
    std::vector<int> clicks;
    std::vector<int> dblClicks;
  };
  auto at = [](QListWidget* l, int row) { return l->visualItemRect(l->item(row)).center(); };
  const Move moves[] = {
      {"press and release on 04:",
       [&](QListWidget* l) { QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at(l, 3)); }, 3, {3}, {}},
      {"press and release on the chosen 02:",
       [&](QListWidget* l) { QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at(l, 1)); }, 1, {1}, {}},
      {"press on 03:, released on 06:",
       [&](QListWidget* l) {
         QTest::mousePress(l->viewport(), Qt::LeftButton, {}, at(l, 2));
         QTest::mouseMove(l->viewport(), at(l, 4));
         QTest::mouseMove(l->viewport(), at(l, 5));
         QTest::mouseRelease(l->viewport(), Qt::LeftButton, {}, at(l, 5));
       },
       5, {2, 4, 5}, {}},
      {"press on the chosen 02:, released on 04:",
       [&](QListWidget* l) {
         QTest::mousePress(l->viewport(), Qt::LeftButton, {}, at(l, 1));
         QTest::mouseMove(l->viewport(), at(l, 2));
         QTest::mouseMove(l->viewport(), at(l, 3));
         QTest::mouseRelease(l->viewport(), Qt::LeftButton, {}, at(l, 3));
       },
       3, {1, 2, 3}, {}},
      {"press on 05:, dragged to 08: and back to 05:",
       [&](QListWidget* l) {
         QTest::mousePress(l->viewport(), Qt::LeftButton, {}, at(l, 4));
         QTest::mouseMove(l->viewport(), at(l, 7));
         QTest::mouseMove(l->viewport(), at(l, 4));
         QTest::mouseRelease(l->viewport(), Qt::LeftButton, {}, at(l, 4));
       },
       4, {4, 7, 4}, {}},
      {"a double click on 07:",
       [&](QListWidget* l) {
         QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at(l, 6));
         QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at(l, 6));
       },
       6, {6}, {6}},
      {"Down, End, Up, Home", [](QListWidget* l) {
         for (Qt::Key key : {Qt::Key_Down, Qt::Key_End, Qt::Key_Up, Qt::Key_Home}) QTest::keyClick(l, key);
       },
       0, {2, 7, 6, 0}, {}},
      {"Alt+Down, a key the native list takes itself",
       [](QListWidget* l) { QTest::keyClick(l, Qt::Key_Down, Qt::AltModifier); }, 2, {2}, {}},
      {"a Ctrl+click on the chosen 02:",
       [&](QListWidget* l) { QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::ControlModifier, at(l, 1)); }, 1, {1},
       {}},
      {"a press below the rows",
       [](QListWidget* l) {
         QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, QPoint(10, l->viewport()->height() - 5));
       },
       1, {}, {}},
  };
  for (const Move& move : moves) {
    SCOPED_TRACE(move.name);
    ChoiceForm form(Services());
    Open(form);
    auto* list = WidgetOf<QListWidget>(form.List1);
    ASSERT_NE(list, nullptr);
    form.List1.SetListIndex(1);
    form.List1.SetFocus();
    form.listClicks.clear();
    move.act(list);
    EXPECT_EQ(form.List1.ListIndex(), move.row);
    EXPECT_EQ(list->currentRow(), move.row);
    EXPECT_EQ(HighlightedRows(list), std::vector<int>{move.row});
    EXPECT_EQ(form.listClicks, move.clicks);
    EXPECT_EQ(form.listDblClicks, move.dblClicks);
  }
}

// Code writes of the list reach the widget without raising a user's event: Click comes only from the
// toolkit's own rule (a changed ListIndex). A move the toolkit refuses (its input is blocked) or a handler
// undoes leaves the list highlighting the toolkit's row. The focus given to a list without a row chooses
// none. The drop-down list follows the same rule through its keys and wheel.
TEST_F(RendererTest, CodeWritesRaiseNoUserEventAndRefusedMovesPutTheHighlightBack) {
  ChoiceForm form(Services());
  Open(form);
  auto* list = WidgetOf<QListWidget>(form.List1);
  auto* combo = WidgetOf<QComboBox>(form.Combo1);
  ASSERT_TRUE(list != nullptr && combo != nullptr);
  auto at = [list](int row) { return list->visualItemRect(list->item(row)).center(); };

  form.List1.SetListIndex(3);
  form.List1.AddItem("00: First", 0);  // the chosen entry moves down one
  form.List1.SetList(2, "02: Renamed");
  form.List1.RemoveItem(0);
  EXPECT_EQ(form.listClicks, std::vector<int>{3}) << "only the toolkit's own Click of SetListIndex";
  EXPECT_EQ(HighlightedRows(list), std::vector<int>{3});
  form.List1.Clear();
  for (int i = 1; i <= 8; ++i) form.List1.AddItem("0" + std::to_string(i));
  form.List1.SetFocus();
  EXPECT_EQ(form.List1.ListIndex(), -1);
  EXPECT_EQ(HighlightedRows(list), std::vector<int>{});
  EXPECT_EQ(form.listClicks, std::vector<int>{3});

  // A handler that puts the index elsewhere: the list shows where it put it.
  form.putBackFrom = 5;
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at(5));
  EXPECT_EQ(form.List1.ListIndex(), 0);
  EXPECT_EQ(list->currentRow(), 0);
  EXPECT_EQ(HighlightedRows(list), std::vector<int>{0});
  form.putBackFrom = -1;

  // Input blocked (its face hidden): neither a press, a drag nor a key of the native list chooses.
  form.List1.SetFace(&form.Hidden);
  form.listClicks.clear();
  QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at(2));
  QTest::mouseMove(list->viewport(), at(4));
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at(4));
  QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(form.List1.ListIndex(), 0);
  EXPECT_EQ(list->currentRow(), 0);
  EXPECT_EQ(HighlightedRows(list), std::vector<int>{0});
  EXPECT_EQ(form.listClicks, std::vector<int>{});
  form.List1.SetFace(nullptr);

  // The drop-down: code writes raise only the toolkit's Click; the wheel and the keys choose.
  form.Combo1.SetListIndex(2);
  form.Combo1.AddItem("0", 0);
  form.Combo1.RemoveItem(0);
  EXPECT_EQ(form.comboClicks, std::vector<int>{2});
  EXPECT_EQ(combo->currentIndex(), 2);
  auto wheel = [combo](int notches) {
    QWheelEvent e(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &e);
  };
  wheel(1);
  EXPECT_EQ(form.Combo1.ListIndex(), 3);
  EXPECT_EQ(combo->currentIndex(), 3);
  form.Combo1.SetFocus();
  QTest::keyClick(combo, Qt::Key_Down);
  QTest::keyClick(combo, Qt::Key_End);
  EXPECT_EQ(form.Combo1.ListIndex(), 7);
  EXPECT_EQ(combo->currentIndex(), 7);
  EXPECT_EQ(form.comboClicks, (std::vector<int>{2, 3, 4, 7}));
  form.Combo1.SetFace(&form.Hidden);
  wheel(-1);
  emit combo->activated(1);  // the user picks from its open list
  EXPECT_EQ(form.Combo1.ListIndex(), 7);
  EXPECT_EQ(combo->currentIndex(), 7) << "a refused choice shows the toolkit's entry again";
  EXPECT_EQ(form.comboClicks, (std::vector<int>{2, 3, 4, 7}));
}

TEST_F(RendererTest, ADisabledFrameBlocksTheControlsInside) {
  InputForm form(Services());
  Open(form);
  auto* check = WidgetOf<QCheckBox>(form.CheckInFrame);
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->parentWidget(), renderer.WidgetOf(form.Frame1));
  EXPECT_EQ(OnSurface(form.CheckInFrame), QPoint(200 + 13, 20 + 27));
  form.Frame1.SetEnabled(false);
  EXPECT_FALSE(check->isEnabled());
  // Qt drops input to a disabled widget; a click delivered anyway is refused by the toolkit.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 8), check->mapToGlobal(QPointF(5, 8)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(check, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 8), check->mapToGlobal(QPointF(5, 8)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(check, &release);
  EXPECT_EQ(form.frameCheckClicks, 0);
  EXPECT_TRUE(form.CheckInFrame.Enabled());
  form.Frame1.SetEnabled(true);
  QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(30, 8));
  EXPECT_EQ(form.frameCheckClicks, 1);
}

// A box on the form and two inside a frame, as the editors' gain box beside the band boxes of an EQ frame,
// white on black as the editors draw them.
class BandsForm : public ui::Form {
 public:
  explicit BandsForm(ui::Services s) : ui::Form("BandsForm", s) {
    SetClientSize(6000, 3000);
    Bands.Place(nullptr, 2000, 300, 3000, 2000);
    Bands.SetCaption("EQ Filters");
    ui::TextBox* boxes[] = {&Gain, &BandGain, &BandFreq};
    for (int k = 0; k < 3; ++k) {
      boxes[k]->Place(k == 0 ? nullptr : &Bands, k == 0 ? 300 : 200, 300 + 450 * k, 1200, 300);
      boxes[k]->SetBackColor(0);
      boxes[k]->SetForeColor(0xFFFFFF);
      boxes[k]->SetText("88888");
      boxes[k]->Change = [this, k](int) { ++changes[k]; };
    }
  }
  ui::TextBox Gain{*this, "Gain"};
  ui::Frame Bands{*this, "Bands"};
  ui::TextBox BandGain{*this, "BandGain"};
  ui::TextBox BandFreq{*this, "BandFreq"};
  int changes[3] = {};
};

// The keys the user types go to the widget with the focus, as the window system sends them; none when no
// widget of the window has it.
void TypeWhereTheFocusIs(const QString& text) {
  if (QWidget* focus = QApplication::focusWidget()) {
    QTest::keyClicks(focus, text);
    QTest::keyClick(focus, Qt::Key_Return);
  }
}

// Bright pixels of a box: its text drawn white, or near it (the style's own disabled text is a light grey,
// which on black looks hardly other than white; a text faded into the black is a mid grey).
int WhitePixels(QWidget* w) {
  const QImage image = w->grab().toImage();
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) > 150 ? 1 : 0;
  return n;
}

TEST_F(RendererTest, ControlsInADisabledFrameLookDisabledAndTheKeysReachNoBox) {
  BandsForm form(Services());
  Open(form);
  auto* gain = WidgetOf<QLineEdit>(form.Gain);
  auto* band = WidgetOf<QLineEdit>(form.BandGain);
  ASSERT_TRUE(gain != nullptr && band != nullptr);
  auto focusOn = [](QWidget* w) { return QTest::qWaitFor([w] { return w->hasFocus(); }, 2000); };
  form.Gain.SetFocus();
  ASSERT_TRUE(focusOn(gain));
  TypeWhereTheFocusIs("-3");
  EXPECT_EQ(form.Gain.Text(), "-388888");

  // The frame disabled: its boxes look disabled (their text faded, none of it white) and keep their own
  // Enabled; the box outside keeps its look.
  EXPECT_GT(WhitePixels(band), 20);
  form.Bands.SetEnabled(false);
  EXPECT_TRUE(form.BandGain.Enabled());
  EXPECT_FALSE(band->isEnabled());
  EXPECT_EQ(WhitePixels(band), 0);
  EXPECT_GT(WhitePixels(gain), 20);
  EXPECT_EQ(band->palette().color(QPalette::Disabled, QPalette::Text), QColor(127, 127, 127));

  // A click on a box in it takes no focus and leaves none with the box used before: what is typed then
  // reaches no box.
  QTest::mouseClick(band, Qt::LeftButton);
  EXPECT_EQ(form.ActiveControl(), nullptr);
  EXPECT_FALSE(gain->hasFocus());
  TypeWhereTheFocusIs("-6");
  EXPECT_EQ(form.Gain.Text(), "-388888");
  EXPECT_EQ(form.BandGain.Text(), "88888");
  EXPECT_EQ(form.UserKeyPress('6'), 0);
  EXPECT_EQ(form.changes[0] + form.changes[1] + form.changes[2], 2);

  // Enabled again, the box takes the focus and the keys; disabled while it has the focus, the focus goes
  // to no widget (the next box in the frame, or the one outside, never gets the keys), and the toolkit's
  // focus stays with the box, which takes no keys.
  form.Bands.SetEnabled(true);
  EXPECT_TRUE(band->isEnabled());
  QTest::mouseClick(band, Qt::LeftButton);
  ASSERT_TRUE(focusOn(band));
  form.Bands.SetEnabled(false);
  EXPECT_EQ(QApplication::focusWidget(), nullptr);
  EXPECT_TRUE(form.BandGain.HasFocus());
  TypeWhereTheFocusIs("7");
  EXPECT_EQ(form.UserKeyPress('7'), 0);
  EXPECT_EQ(form.changes[0] + form.changes[1] + form.changes[2], 2);

  // A box disabled on its own while it has the focus: Qt does not move the focus on to the next box.
  form.Gain.SetFocus();
  ASSERT_TRUE(focusOn(gain));
  form.Bands.SetEnabled(true);
  form.Gain.SetEnabled(false);
  EXPECT_EQ(QApplication::focusWidget(), nullptr);
  TypeWhereTheFocusIs("9");
  EXPECT_EQ(form.BandGain.Text(), "88888");
  EXPECT_EQ(form.BandFreq.Text(), "88888");
}

TEST_F(RendererTest, ZOrderRaisesTheWidgetAboveItsSiblings) {
  InputForm form(Services());
  Open(form);
  QWidget* surface = renderer.ViewOf(form)->Surface();
  const QPoint inside = OnSurface(form.Back) + QPoint(5, 5);
  EXPECT_EQ(surface->childAt(inside), renderer.WidgetOf(form.Front));
  form.Back.ZOrder(0);
  EXPECT_EQ(surface->childAt(inside), renderer.WidgetOf(form.Back));
  EXPECT_EQ(form.ControlAt(300 + 75, 3000 + 75), &form.Back);
}

// Labels (windowless) and check boxes (windowed) side by side, each counting the paints of its widget.
class StackForm : public ui::Form {
 public:
  explicit StackForm(ui::Services s) : ui::Form("StackForm", s) {
    SetClientSize(6000, 3000);
    for (int i = 0; i < 4; ++i) {
      labels.Add(i, nullptr, 300 + 400 * i, 300, 1500, 600);
      boxes.Add(i, nullptr, 300 + 400 * i, 1200, 1500, 600);
    }
  }
  ui::ControlArray<ui::Label> labels{*this, "L"};
  ui::ControlArray<ui::CheckBox> boxes{*this, "B"};
};

// The widgets follow the toolkit's order after any ZOrder, at once or, under a refresh deferral, by the
// next paint; a ZOrder that leaves the order as it was repaints nothing.
TEST_F(RendererTest, WidgetsFollowTheToolkitsStackingOrderMovingOnlyWhatChanged) {
  StackForm form(Services());
  Open(form);
  QWidget* surface = renderer.ViewOf(form)->Surface();
  const auto qtOrder = [&] {
    std::vector<QObject*> order;
    for (QObject* child : surface->children()) {
      if (child->isWidgetType()) order.push_back(child);
    }
    return order;
  };
  const auto toolkitOrder = [&] {
    std::vector<QObject*> order;
    for (ui::Control* c : form.Children()) order.push_back(renderer.WidgetOf(*c));
    return order;
  };
  ASSERT_EQ(qtOrder(), toolkitOrder());
  struct Case {
    const char* what;
    std::vector<std::pair<char, int>> moves;  // ('L' or 'B', index) brought to the front, in turn
  };
  const std::vector<Case> cases = {
      {"one label", {{'L', 0}}},
      {"the bottom box, then the top one", {{'B', 0}, {'B', 3}}},
      {"every label, last first", {{'L', 3}, {'L', 2}, {'L', 1}, {'L', 0}}},
      {"boxes and labels mixed", {{'B', 2}, {'L', 1}, {'B', 0}, {'L', 3}, {'B', 2}}},
  };
  for (bool deferred : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (deferred ? ", deferred" : ""));
      {
        std::optional<ui::Form::RefreshDeferral> deferral;
        if (deferred) deferral.emplace(form);
        for (const auto& [kind, i] : c.moves) {
          if (kind == 'L') {
            form.labels[i].ZOrder(0);
          } else {
            form.boxes[i].ZOrder(0);
          }
        }
      }
      QApplication::processEvents();
      EXPECT_EQ(qtOrder(), toolkitOrder());
    }
  }

  // The box on top brought to the front again, under a deferral too: nothing moves, nothing repaints.
  QApplication::processEvents();
  EventCount count(QEvent::Paint);
  for (QObject* w : qtOrder()) w->installEventFilter(&count);
  ui::Control* top = form.Children().back();
  top->ZOrder(0);
  {
    ui::Form::RefreshDeferral deferral(form);
    top->ZOrder(0);
    form.labels[1].ZOrder(0);
    form.labels[1].ZOrder(0);
  }
  QApplication::processEvents();
  EXPECT_EQ(qtOrder(), toolkitOrder());
  EXPECT_EQ(count.counts[renderer.WidgetOf(form.boxes[0])], 0);
  EXPECT_EQ(count.counts[renderer.WidgetOf(*top)], 0);
}

// Refresh paints at once; under a refresh deferral it waits for the next paint, which shows it.
TEST_F(RendererTest, RefreshUnderADeferralWaitsForTheNextPaint) {
  StackForm form(Services());
  Open(form);
  QApplication::processEvents();
  EventCount count(QEvent::Paint);
  QWidget* label = renderer.WidgetOf(form.labels[0]);
  label->installEventFilter(&count);
  form.labels[0].Refresh();
  EXPECT_EQ(count.counts[label], 1);
  {
    ui::Form::RefreshDeferral deferral(form);
    form.labels[0].SetCaption("new");
    form.labels[0].Refresh();
    form.Refresh();
    EXPECT_EQ(count.counts[label], 1);
  }
  QApplication::processEvents();
  EXPECT_EQ(count.counts[label], 2);
  EXPECT_EQ(WidgetOf<QLabel>(form.labels[0])->text(), QStringLiteral("new"));
}

// Under a refresh deferral, controls shown and hidden reach their widgets once the last deferral ends, as
// they then stand: a control shown and hidden again meanwhile never shows; the focus given meanwhile to a
// control shown meanwhile lands on it.
TEST_F(RendererTest, ControlsShownOrHiddenUnderADeferralReachTheirWidgetsWhenItEnds) {
  InputForm form(Services());
  form.Combo1.SetVisible(false);
  form.Back.SetVisible(false);
  Open(form);
  QApplication::processEvents();
  QWidget* combo = renderer.WidgetOf(form.Combo1);
  QWidget* back = renderer.WidgetOf(form.Back);
  QWidget* check = renderer.WidgetOf(form.CheckInFrame);
  EventCount count(QEvent::Show);
  for (QWidget* w : {combo, back, check}) w->installEventFilter(&count);
  {
    ui::Form::RefreshDeferral outer(form);
    {
      ui::Form::RefreshDeferral inner(form);
      form.Back.SetVisible(true);
      form.Back.SetVisible(false);
      form.Combo1.SetVisible(true);
      form.CheckInFrame.SetVisible(false);
    }
    EXPECT_TRUE(combo->isHidden());
    EXPECT_FALSE(check->isHidden());
    form.Combo1.SetFocus();
  }
  EXPECT_FALSE(combo->isHidden());
  EXPECT_TRUE(back->isHidden());
  EXPECT_TRUE(check->isHidden());
  EXPECT_EQ(count.counts[back], 0);
  EXPECT_EQ(count.counts[combo], 1);
  QApplication::processEvents();
  EXPECT_TRUE(combo->hasFocus());
  // Outside a deferral they follow at once.
  form.Back.SetVisible(true);
  EXPECT_FALSE(back->isHidden());
  renderer.Detach(form);
}

// A form that ends while it is shown, with the focus on one of its controls, takes its widgets with it: as
// its controls go, the focus moves to none of the others (their handlers would run on a form half gone).
TEST_F(RendererTest, AFormEndingWhileShownMovesTheFocusToNoneOfItsControls) {
  int focusEvents = 0;
  auto form = std::make_unique<InputForm>(Services());
  for (ui::Control* c : std::initializer_list<ui::Control*>{&form->Text1, &form->Combo1, &form->CheckInFrame, &form->OK}) {
    c->GotFocus = [&focusEvents](int) { ++focusEvents; };
    c->LostFocus = [&focusEvents](int) { ++focusEvents; };
  }
  Open(*form);
  form->OK.SetFocus();  // the last declared, the first to go
  QApplication::processEvents();
  QWidget* ok = renderer.WidgetOf(form->OK);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ok->hasFocus(); }, 2000));
  QApplication::processEvents();
  focusEvents = 0;
  form.reset();
  QApplication::processEvents();
  EXPECT_EQ(focusEvents, 0);
}

// An MDI window that closes takes the focus with it: no widget of its keeps it, so the keys typed next reach
// none of its controls (Qt would leave the focus in the hidden window, after a walk of the frame's widgets).
TEST_F(RendererTest, AnMdiWindowClosedWithTheFocusKeepsNone) {
  ui::Form frame("MDIFrmMain", Services());
  InputForm child(Services());
  OpenInFrame(frame, child);
  ASSERT_EQ(renderer.ViewOf(child)->Kind(), qtview::FormView::WindowKind::MdiChild);
  QWidget* window = renderer.ViewOf(child)->Window();
  child.Text1.SetFocus();
  QWidget* text = WidgetOf(child.Text1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return text->hasFocus(); }, 2000));
  int keys = 0;
  child.Text1.KeyPress = [&keys](int, int&) { ++keys; };
  child.Unload();
  QApplication::processEvents();
  QWidget* focus = QApplication::focusWidget();
  EXPECT_TRUE(focus == nullptr || !(focus == window || window->isAncestorOf(focus)));
  if (focus != nullptr) QTest::keyClicks(focus, "12");  // where the keys go
  EXPECT_EQ(keys, 0);
  renderer.Detach(child);
  renderer.Detach(frame);
}

TEST_F(RendererTest, ControlsAddedOrRemovedLaterGetAndLoseTheirWidgets) {
  InputForm form(Services());
  ui::ControlArray<ui::Label> marks(form, "Mark");
  Open(form);
  ui::Label& mark = marks.Add(5, &form.Frame1, 150, 450, 600, 255);
  mark.SetCaption("5");
  QWidget* w = renderer.WidgetOf(mark);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->objectName(), QStringLiteral("Mark(5)"));
  EXPECT_EQ(w->parentWidget(), renderer.WidgetOf(form.Frame1));
  EXPECT_EQ(w->pos(), QPoint(10, 30));
  QPointer<QWidget> gone(w);
  marks.Remove(5);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(gone.isNull());
}

TEST_F(RendererTest, ModalFormRunsUntilItUnloadsAndTheCallerWaits) {
  InputForm dialog(Services());
  dialog.closeOnOk = true;
  renderer.Attach(dialog);
  bool openWhileWaiting = false;
  QTimer::singleShot(0, [&] {
    openWhileWaiting = dialog.Visible() && renderer.ViewOf(dialog)->InModalLoop();
    QTest::keyClick(renderer.WidgetOf(dialog.Text1), Qt::Key_Return);  // nothing is the Default button yet
    dialog.OK.SetDefault(true);
    QTest::keyClick(renderer.WidgetOf(dialog.Text1), Qt::Key_Return);
  });
  dialog.Show(ui::ShowMode::Modal);
  EXPECT_TRUE(openWhileWaiting);
  EXPECT_EQ(dialog.okClicks, 1);
  EXPECT_FALSE(dialog.Loaded());
  EXPECT_FALSE(renderer.ViewOf(dialog)->Window()->isVisible());
}

// A form that refuses to close until told otherwise, and notes every time it was asked.
class AskedForm : public InputForm {
 public:
  using InputForm::InputForm;
  void Form_QueryUnload(int& cancel, int mode) override {
    modes.push_back(mode);
    if (!allow) cancel = 1;
  }
  bool allow = false;
  std::vector<int> modes;
};

TEST_F(RendererTest, ClosingAModalFormWithItsCloseBoxAsksTheForm) {
  AskedForm dialog(Services());
  renderer.Attach(dialog);
  bool openAfterRefusal = false;
  QTimer::singleShot(0, [&] {
    QWidget* window = renderer.ViewOf(dialog)->Window();
    window->close();  // refused: the form stays
    openAfterRefusal = dialog.Loaded() && window->isVisible();
    dialog.allow = true;
    window->close();
    if (dialog.Loaded()) {
      ADD_FAILURE() << "the close box did not unload the form";
      dialog.Unload();
    }
  });
  dialog.Show(ui::ShowMode::Modal);
  EXPECT_TRUE(openAfterRefusal);
  const int closeBox = static_cast<int>(ui::UnloadMode::FormControlMenu);
  EXPECT_EQ(dialog.modes, (std::vector<int>{closeBox, closeBox}));
  EXPECT_FALSE(dialog.Loaded());
}

// Escape reaches the form wherever the key lands. In a box of a dialog without a Cancel, and sent to the
// dialog's window itself (nothing focused), it closes the dialog as its close box does, asking the form; in
// a frameless window it clicks the cancel control the form names; in an MDI child it closes nothing.
TEST_F(RendererTest, EscapeGoesToTheFormInEveryKindOfWindow) {
  const int closeBox = static_cast<int>(ui::UnloadMode::FormControlMenu);
  for (const bool toTheWindow : {false, true}) {
    SCOPED_TRACE(toTheWindow ? "the dialog's window" : "its text box");
    AskedForm dialog(Services());
    dialog.allow = true;
    Open(dialog);
    QWidget* target = toTheWindow ? renderer.ViewOf(dialog)->Window() : renderer.WidgetOf(dialog.Text1);
    QTest::keyClick(target, Qt::Key_Escape);
    EXPECT_EQ(dialog.modes, std::vector<int>{closeBox});
    EXPECT_FALSE(dialog.Loaded());
    EXPECT_FALSE(renderer.ViewOf(dialog)->Window()->isVisible());
    renderer.Detach(dialog);
  }
  {
    SCOPED_TRACE("frameless");
    AskedForm frameless(Services());
    frameless.SetBorderStyle(0);
    frameless.SetControlBox(false);
    ui::Label cancel(frameless, "LabelButton", 1);
    int cancels = 0;
    cancel.Click = [&cancels](int) { ++cancels; };
    frameless.SetCancelControl(&cancel);
    Open(frameless);
    EXPECT_TRUE(renderer.ViewOf(frameless)->Window()->windowFlags() & Qt::FramelessWindowHint);
    QTest::keyClick(renderer.ViewOf(frameless)->Window(), Qt::Key_Escape);
    QTest::keyClick(renderer.WidgetOf(frameless.Text1), Qt::Key_Escape);
    EXPECT_EQ(cancels, 2);
    EXPECT_TRUE(frameless.modes.empty());
    renderer.Detach(frameless);
  }
  {
    SCOPED_TRACE("MDI child");
    ui::Form frame("MDIFrmMain", Services());
    AskedForm child(Services());
    child.allow = true;
    OpenInFrame(frame, child);
    ASSERT_EQ(renderer.ViewOf(child)->Kind(), qtview::FormView::WindowKind::MdiChild);
    QTest::keyClick(renderer.ViewOf(child)->Window(), Qt::Key_Escape);
    QTest::keyClick(renderer.WidgetOf(child.Text1), Qt::Key_Escape);
    EXPECT_TRUE(child.modes.empty());
    EXPECT_TRUE(child.Loaded());
    renderer.Detach(child);
    renderer.Detach(frame);
  }
}

class MenuForm : public ui::Form {
 public:
  explicit MenuForm(ui::Services s) : ui::Form("MenuForm", s) {
    ShapeEQ.SetVisible(false);
    ShapeEQ.SetCaption("Filter Type");
    for (int i = 0; i < 3; ++i) {
      ui::Menu& item = Items.Add(i);
      item.SetContainer(&ShapeEQ);
      item.SetCaption(std::string("Type ") + std::to_string(i));
    }
    Items.Wire([this](ui::Menu& m) { m.Click = [this](int index) { chosen.push_back(index); }; });
  }
  ui::Menu ShapeEQ{*this, "ShapeEQ"};
  ui::ControlArray<ui::Menu> Items{*this, "ShapeEqFilter"};
  std::vector<int> chosen;
};

TEST_F(RendererTest, PopupMenuShowsCheckMarksAndRunsTheChoiceBeforeReturning) {
  MenuForm form(Services());
  Open(form);
  form.Items[1].SetChecked(true);
  bool checkedShown = false;
  qtview_test::InsideNextModal([&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    const auto actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    checkedShown = actions[1]->isChecked() && !actions[0]->isChecked();
    menu->setActiveAction(actions[2]);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  form.PopupMenu(form.ShapeEQ, 340, 760);
  EXPECT_TRUE(checkedShown);
  EXPECT_EQ(form.chosen, std::vector<int>{2});
}

TEST_F(RendererTest, MdiChildrenOpenInsideTheMainFrameFramelessWhenAsked) {
  ui::Form frame("MDIFrmMain", Services());
  frame.SetMdiContainer(true);
  frame.SetCaption("VEK Talvex");
  frame.Move(0, 0, 15360, 11520);
  ui::SampleForm child(Services());
  child.SetMdiChild(true);
  child.SetBorderStyle(0);
  child.Move(1500, 750);
  renderer.Attach(frame);
  renderer.Attach(child);
  frame.Show();
  child.Show();
  qtview::MainFrameWindow* main = renderer.MainFrame();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->windowTitle(), QStringLiteral("VEK Talvex"));
  EXPECT_EQ(main->size(), QSize(1024, 768));
  const auto subs = main->Area()->subWindowList();
  ASSERT_EQ(subs.size(), 1);
  EXPECT_TRUE(subs[0]->windowFlags() & Qt::FramelessWindowHint);
  QApplication::processEvents();
  EXPECT_EQ(subs[0]->pos(), QPoint(100, 50));
  EXPECT_EQ(subs[0]->widget(), renderer.ViewOf(child)->Surface());
  child.Hide();
  EXPECT_FALSE(subs[0]->isVisible());
  renderer.Detach(child);
  renderer.Detach(frame);
}

// The MDI windows of forms attached before the frame shows are made once it shows, and those attached
// later at once: hidden, neither shown with the frame nor taking the activation from the window shown with
// it, and shown with the form as it is by then.
TEST_F(RendererTest, MdiWindowsAreMadeAheadHiddenAndShowTheFormAsItIsWhenItOpens) {
  ui::Form frame("MDIFrmMain", Services());
  frame.SetMdiContainer(true);
  frame.Move(0, 0, 15360, 11520);
  ui::SampleForm early(Services()), list(Services());
  early.SetMdiChild(true);
  early.Move(1500, 750);
  list.SetMdiChild(true);
  renderer.Attach(frame);
  renderer.Attach(early);
  renderer.Attach(list);
  EXPECT_EQ(renderer.ViewOf(early)->Kind(), qtview::FormView::WindowKind::None) << "no area yet";
  qtview_test::EventCount shows(QEvent::Show);  // every widget shown, the made window's included
  qApp->installEventFilter(&shows);
  frame.Show();
  list.Show();  // as the program shows its device list with the frame
  QApplication::processEvents();
  qApp->removeEventFilter(&shows);
  qtview::MainFrameWindow* main = renderer.MainFrame();
  ASSERT_NE(main, nullptr);
  ASSERT_EQ(main->Area()->subWindowList().size(), 2);
  ASSERT_EQ(renderer.ViewOf(early)->Kind(), qtview::FormView::WindowKind::MdiChild);
  auto* earlyWindow = static_cast<QMdiSubWindow*>(renderer.ViewOf(early)->Window());
  EXPECT_EQ(earlyWindow->widget(), renderer.ViewOf(early)->Surface());
  EXPECT_FALSE(earlyWindow->isVisible());
  EXPECT_EQ(shows.counts.count(earlyWindow), 0u) << "made without being shown and hidden again";
  EXPECT_EQ(main->Area()->activeSubWindow(), renderer.ViewOf(list)->Window());

  ui::SampleForm late(Services());
  late.SetMdiChild(true);
  renderer.Attach(late);
  ASSERT_EQ(main->Area()->subWindowList().size(), 3);
  EXPECT_FALSE(renderer.ViewOf(late)->Window()->isVisible());

  early.SetBorderStyle(0);  // after its window was made
  early.Show();
  QApplication::processEvents();
  EXPECT_TRUE(earlyWindow->isVisible());
  EXPECT_TRUE(earlyWindow->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(earlyWindow->pos(), QPoint(100, 50));
  EXPECT_FALSE(renderer.ViewOf(late)->Window()->isVisible());
  early.Hide();
  EXPECT_FALSE(earlyWindow->isVisible());
  renderer.Detach(late);
  renderer.Detach(list);
  renderer.Detach(early);
  renderer.Detach(frame);
}

}  // namespace

namespace {

// A form whose only key taker is a picture box, as a start-up window's picture is.
class KeyForm : public ui::Form {
 public:
  explicit KeyForm(ui::Services s) : ui::Form("KeyForm", s) {
    SetBorderStyle(0);
    Picture.Place(nullptr, 0, 0, 3000, 1500);
    Picture.KeyPress = [this](int, int& key) { keys.push_back(key); };
  }
  void Form_Load() override { Picture.SetFocus(); }
  ui::PictureBox Picture{*this, "Picture"};
  std::vector<int> keys;
};

TEST_F(RendererTest, APictureBoxWithTheFocusTakesTheKeysOfAFramelessWindow) {
  KeyForm form(Services());
  Open(form);
  QWidget* window = renderer.ViewOf(form)->Window();
  EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
  QWidget* picture = renderer.WidgetOf(form.Picture);
  ASSERT_NE(picture, nullptr);
  QTest::keyClick(picture, Qt::Key_S);
  QTest::keyClick(picture, 'S', Qt::ShiftModifier);
  EXPECT_EQ(form.keys, (std::vector<int>{'s', 'S'}));
}

}  // namespace

namespace {

// A dialog whose timer closes it after three ticks, with the program's real clock.
class TimedDialog : public ui::Form {
 public:
  explicit TimedDialog(ui::Services s) : ui::Form("TimedDialog", s) {
    Timer1.SetInterval(1);
    Timer1.Tick = [this](int) {
      if (++ticks == 3) Unload();
    };
  }
  ui::Timer Timer1{*this, "Timer1"};
  int ticks = 0;
};

TEST_F(RendererTest, TimersTickWhileTheirFormRunsModally) {
  qtview::QtClock clock;
  ui::Services s = Services();
  s.clock = &clock;
  TimedDialog dialog(s);
  renderer.Attach(dialog);
  dialog.Show(ui::ShowMode::Modal);
  EXPECT_EQ(dialog.ticks, 3);
  EXPECT_FALSE(dialog.Loaded());
  EXPECT_FALSE(dialog.Timer1.Running());
}

}  // namespace

namespace {

// Dialogs made per opening: each is destroyed after its modal run, and the renderer must forget it.
TEST_F(RendererTest, DialogsMadeForEachOpeningCanBeDestroyedAfterTheirModalRun) {
  ui::Form frame("MDIFrmMain", Services());
  frame.SetMdiContainer(true);
  renderer.Attach(frame);
  frame.Show();
  for (int round = 0; round < 3; ++round) {
    int clicks = 0;
    {
      auto dialog = std::make_unique<InputForm>(Services());
      dialog->closeOnOk = true;
      InputForm* d = dialog.get();
      QTimer::singleShot(0, [d] { d->OK.UserClick(); });
      dialog->Show(ui::ShowMode::Modal);  // attaches itself through the renderer's runner
      clicks = dialog->okClicks;
      EXPECT_NE(renderer.ViewOf(*dialog), nullptr);
    }
    EXPECT_EQ(clicks, 1) << round;
    // The destroyed form left nothing behind: the quit check, repaints and posted events find no view.
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // A dialog destroyed while shown modeless goes too, with its window.
  auto modeless = std::make_unique<InputForm>(Services());
  renderer.Attach(*modeless);
  modeless->Show();
  QPointer<QWidget> window(renderer.ViewOf(*modeless)->Window());
  ASSERT_FALSE(window.isNull());
  const ui::Form* gone = modeless.get();
  modeless.reset();
  EXPECT_EQ(renderer.ViewOf(*gone), nullptr);
  EXPECT_TRUE(window.isNull());
  renderer.SetQuitWhenClosed(true);
  QApplication::processEvents();
  renderer.SetQuitWhenClosed(false);
  renderer.Detach(frame);
}

// A form whose own Click the test counts.
class ClickForm : public ui::Form {
 public:
  ClickForm(ui::Services s, std::string name) : ui::Form(std::move(name), s) {
    SetClientSize(6000, 3000);
    Check1.Place(nullptr, 1500, 300, 1500, 300);
  }
  void Form_Click() override { ++clicks; }
  ui::CheckBox Check1{*this, "Check1"};
  int clicks = 0;
};

TEST_F(RendererTest, ClicksOnTheBareFormAndTheMainFramesBackgroundRaiseTheFormsClick) {
  ClickForm frame(Services(), "MDIFrmMain");
  frame.SetMdiContainer(true);
  frame.Move(0, 0, 15360, 11520);
  renderer.Attach(frame);
  frame.Show();
  qtview::MainFrameWindow* main = renderer.MainFrame();
  ASSERT_NE(main, nullptr);
  QTest::mouseClick(main->Area()->viewport(), Qt::LeftButton, {}, QPoint(400, 400));
  EXPECT_EQ(frame.clicks, 1);
  QTest::mouseClick(main->Area()->viewport(), Qt::RightButton, {}, QPoint(400, 400));
  EXPECT_EQ(frame.clicks, 1) << "only the left button clicks";

  ClickForm dialog(Services(), "ClickForm");
  Open(dialog);
  qtview::FormView* view = renderer.ViewOf(dialog);
  QTest::mouseClick(view->Surface(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(dialog.clicks, 1);
  QTest::mouseClick(WidgetOf(dialog.Check1), Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(dialog.clicks, 1) << "a click on a control is the control's";
  EXPECT_TRUE(dialog.Check1.Value() == 1);
  dialog.Hide();
  renderer.Detach(dialog);
  renderer.Detach(frame);
}

TEST_F(RendererTest, ABorderlessFormsWholeSizeIsItsClientArea) {
  ui::SampleForm splash(Services());
  splash.SetBorderStyle(0);
  splash.SetControlBox(false);
  splash.Move(1500, 1500, 11280, 6090);
  Open(splash);
  EXPECT_EQ(renderer.ViewOf(splash)->Surface()->size(), QSize(752, 406));
  splash.Hide();
  renderer.Detach(splash);
}

}  // namespace

namespace {

class CurveForm : public ui::Form {
 public:
  explicit CurveForm(ui::Services s) : ui::Form("CurveForm", s) {
    Picture.Place(nullptr, 0, 0, 3000, 1500);
    Picture.SetBackColor(0x000000);
    Picture.SetBorderStyle(0);
  }
  ui::PictureBox Picture{*this, "Picture"};
};

// A curve drawn point by point, each segment back to the point before, paints as one line; drawing added
// after the window is up appears at once.
TEST_F(RendererTest, CurvesDrawnSegmentBySegmentPaintWhole) {
  CurveForm form(Services());
  ui::PictureBox& pic = form.Picture;
  pic.Line(1500, 1500, 1500, 0, 0x505050);  // a grid line
  pic.SetDrawWidth(2);
  for (int k = 1; k <= 12; ++k) pic.Line(300 + 200 * k, 750, 300 + 200 * (k - 1), 750, 0x0000FF);
  Open(form);
  QWidget* w = renderer.WidgetOf(pic);
  ASSERT_NE(w, nullptr);
  QImage shot = w->grab().toImage();
  EXPECT_EQ(shot.pixelColor(60, 50), QColor(255, 0, 0));   // on the curve
  EXPECT_EQ(shot.pixelColor(170, 50), QColor(255, 0, 0));
  EXPECT_EQ(shot.pixelColor(100, 20), QColor(80, 80, 80));  // the grid line
  EXPECT_EQ(shot.pixelColor(60, 80), QColor(0, 0, 0));
  pic.Line(0, 1200, 3000, 1200, 0x00FF00);
  shot = w->grab().toImage();
  EXPECT_EQ(shot.pixelColor(60, 80), QColor(0, 255, 0));
  pic.Cls();
  shot = w->grab().toImage();
  EXPECT_EQ(shot.pixelColor(60, 50), QColor(0, 0, 0));
}

}  // namespace

namespace qtview_test {

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget& w) { w.installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

// What a picture box painted is kept between paints, and follows every change: a drawing changed after a
// paint is painted again (however many lines went into it), and a user scale maps to the box's new size.
TEST_F(RendererTest, APictureBoxPaintsTheDrawingAsItStandsAtEachPaint) {
  CurveForm form(Services());
  ui::PictureBox& pic = form.Picture;
  pic.Scale(0, 0, 100, 100);
  pic.Line(50, 0, 50, 100, 0x0000FF);  // a vertical line at the middle: 1500 twips, 100 px
  Open(form);
  QWidget* w = WidgetOf(pic);
  ASSERT_NE(w, nullptr);
  QImage shot = w->grab().toImage();
  EXPECT_EQ(shot.pixelColor(100, 50), QColor(255, 0, 0));

  pic.Move(0, 0, 1500, 1500);  // the same user scale over half the width: the line at 50 px
  shot = w->grab().toImage();
  EXPECT_EQ(shot.pixelColor(50, 50), QColor(255, 0, 0));
  EXPECT_EQ(shot.pixelColor(99, 50), QColor(0, 0, 0));

  PaintCounter counter(*w);
  for (int round = 0; round < 3; ++round) {
    counter.paints = 0;
    for (int k = 0; k < 40; ++k) pic.Line(0, k, 100, k, 0x00FF00);
    QApplication::processEvents();
    EXPECT_GE(counter.paints, 1) << round;
  }
  pic.Cls();
  QApplication::processEvents();
  shot = w->grab().toImage();
  EXPECT_EQ(shot.pixelColor(50, 50), QColor(0, 0, 0));
}

// A frame drawn over others hides them: their widgets take no focus, from Tab or otherwise, and the one with
// the focus loses it to no widget, as soon as the frame is shown over them, also in a rewrite held for the
// next paint; behind them again, or hidden, they take it as before. A box partly covered keeps it.
class CoveredBandsForm : public BandsForm {
 public:
  explicit CoveredBandsForm(ui::Services s) : BandsForm(s) {
    Cover.Place(nullptr, 1900, 200, 3200, 2200);  // over the whole EQ frame
    Cover.SetBackColor(0x404040);
    Cover.SetVisible(false);
  }
  ui::Frame Cover{*this, "Cover"};
};

TEST_F(RendererTest, WidgetsUnderAFrameDrawnOverThemTakeNoFocus) {
  CoveredBandsForm form(Services());
  Open(form);
  auto* gain = WidgetOf<QLineEdit>(form.Gain);
  auto* band = WidgetOf<QLineEdit>(form.BandGain);
  auto* freq = WidgetOf<QLineEdit>(form.BandFreq);
  ASSERT_TRUE(gain != nullptr && band != nullptr && freq != nullptr);
  auto focusOn = [](QWidget* w) { return QTest::qWaitFor([w] { return w->hasFocus(); }, 2000); };
  // Tab from the box outside, round the form: the widgets it stops on.
  auto tabStops = [&] {
    std::set<QWidget*> stops;
    form.Gain.SetFocus();
    EXPECT_TRUE(focusOn(gain));
    for (int n = 0; n < 6 && QApplication::focusWidget() != nullptr; ++n) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      if (QApplication::focusWidget() != nullptr) stops.insert(QApplication::focusWidget());
    }
    return stops;
  };
  EXPECT_EQ(tabStops(), (std::set<QWidget*>{gain, band, freq}));

  struct Case {
    const char* what;
    std::function<void()> cover;
    bool covered;
  } const cases[] = {
      {"shown on top", [&] { form.Cover.SetVisible(true); form.Cover.ZOrder(0); }, true},
      {"shown on top in a rewrite",
       [&] {
         ui::Form::RefreshDeferral rewrite(form);
         form.Cover.SetVisible(true);
         form.Cover.ZOrder(0);
       },
       true},
      {"moved over the frame's left half only",
       [&] {
         form.Cover.SetVisible(true);
         form.Cover.ZOrder(0);
         form.Cover.Move(1900, 200, 1000, 2200);
       },
       false},
      {"shown, then sent to the back", [&] { form.Cover.SetVisible(true); form.Cover.ZOrder(1); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    form.BandGain.SetFocus();
    ASSERT_TRUE(focusOn(band));
    c.cover();
    QApplication::processEvents();
    EXPECT_EQ(band->hasFocus(), !c.covered);
    EXPECT_EQ(band->focusPolicy(), c.covered ? Qt::NoFocus : Qt::StrongFocus);
    const std::set<QWidget*> stops = c.covered ? std::set<QWidget*>{gain} : std::set<QWidget*>{gain, band, freq};
    EXPECT_EQ(tabStops(), stops);
    // What is typed and clicked reaches no box under the cover.
    QTest::mouseClick(band, Qt::LeftButton);
    TypeWhereTheFocusIs("5");
    EXPECT_EQ(form.changes[1] + form.changes[2], c.covered ? 0 : 1);
    form.changes[0] = form.changes[1] = form.changes[2] = 0;
    form.Cover.SetVisible(false);
    form.Cover.Move(1900, 200, 3200, 2200);
    QApplication::processEvents();
    EXPECT_EQ(band->focusPolicy(), Qt::StrongFocus);
  }
}

}  // namespace qtview_test

#pragma once
// The floor a window of the program is measured against: a bare Qt window of the same widgets. Describe()
// takes an MDI window as it stands on the screen (every widget's Qt kind, parent, geometry, visibility,
// enabling, text, items, range and value, and its font and palette where they are not its parent's; a
// composite Qt widget counts as one, its own parts are its business; what is not on the screen is left out); Build() makes the same widgets again with plain Qt (no
// drawing, handlers or logic of ours) in an MDI subwindow of the same size and flags, and
// ChangeEveryValue() gives every one of them another value and asks for its repaint, as a window that
// shows another device's settings does. A description goes from one process to another as a file.

#include <cstdint>
#include <memory>
#include <vector>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <QWidget>

namespace bench {

enum class BareKind : qint32 { Widget, Label, PushButton, CheckBox, RadioButton, ToolButton, ComboBox, LineEdit,
                               PlainTextEdit, ListWidget, Slider, ScrollBar, ProgressBar };

struct BareWidget {
  BareKind kind = BareKind::Widget;
  qint32 parent = -1;  // index of its parent among the widgets; -1 for the window's client area
  QRect geometry;
  bool visible = true, enabled = true, fill = false;
  QString text;
  QStringList items;
  qint32 index = -1;  // current item, check state or arrow type
  qint32 orientation = 0, min = 0, max = 0, value = 0;
  qint32 alignment = 0;
  bool wordWrap = false;
  bool hasFont = false, hasPalette = false;
  QFont font;
  QPalette palette;
};

struct BareWindow {
  QRect frame;  // the subwindow's geometry in its MDI area
  qint32 flags = 0;
  QString title;
  QSize client;
  bool hasFont = false, hasPalette = false, fill = false;
  QFont font;
  QPalette palette;
  std::vector<BareWidget> widgets;
};

namespace bare_detail {

// A widget's font and palette where they differ from its parent's (a plain window sets them once, where
// they change, and lets the widgets inside inherit them), and whether it fills its background.
inline void Look(const QWidget& w, bool& hasFont, QFont& font, bool& hasPalette, QPalette& palette, bool& fill) {
  const QWidget* parent = w.parentWidget();
  hasFont = parent == nullptr || w.font() != parent->font();
  if (hasFont) font = w.font();
  hasPalette = parent == nullptr || w.palette() != parent->palette();
  if (hasPalette) palette = w.palette();
  fill = w.autoFillBackground();
}

// One widget on the screen and, unless it is a composite Qt widget, what it holds on the screen.
inline void Add(const QWidget& w, qint32 parent, std::vector<BareWidget>& out) {
  if (!w.isVisible()) return;
  BareWidget b;
  b.parent = parent;
  b.geometry = w.geometry();
  b.visible = !w.isHidden();
  b.enabled = !w.testAttribute(Qt::WA_ForceDisabled);  // disabled itself, not only by its container
  Look(w, b.hasFont, b.font, b.hasPalette, b.palette, b.fill);
  bool composite = true;
  if (auto* label = qobject_cast<const QLabel*>(&w)) {
    b.kind = BareKind::Label;
    b.text = label->text();
    b.alignment = static_cast<qint32>(label->alignment());
    b.wordWrap = label->wordWrap();
  } else if (auto* check = qobject_cast<const QCheckBox*>(&w)) {
    b.kind = BareKind::CheckBox;
    b.text = check->text();
    b.index = check->isChecked() ? 1 : 0;
  } else if (auto* radio = qobject_cast<const QRadioButton*>(&w)) {
    b.kind = BareKind::RadioButton;
    b.text = radio->text();
    b.index = radio->isChecked() ? 1 : 0;
  } else if (auto* tool = qobject_cast<const QToolButton*>(&w)) {
    b.kind = BareKind::ToolButton;
    b.index = static_cast<qint32>(tool->arrowType());
  } else if (auto* push = qobject_cast<const QAbstractButton*>(&w)) {
    b.kind = BareKind::PushButton;
    b.text = push->text();
  } else if (auto* combo = qobject_cast<const QComboBox*>(&w)) {
    b.kind = BareKind::ComboBox;
    for (int i = 0; i < combo->count(); ++i) b.items << combo->itemText(i);
    b.index = combo->currentIndex();
  } else if (auto* line = qobject_cast<const QLineEdit*>(&w)) {
    b.kind = BareKind::LineEdit;
    b.text = line->text();
    b.alignment = static_cast<qint32>(line->alignment());
  } else if (auto* text = qobject_cast<const QPlainTextEdit*>(&w)) {
    b.kind = BareKind::PlainTextEdit;
    b.text = text->toPlainText();
  } else if (auto* list = qobject_cast<const QListWidget*>(&w)) {
    b.kind = BareKind::ListWidget;
    for (int i = 0; i < list->count(); ++i) b.items << list->item(i)->text();
    b.index = list->currentRow();
  } else if (auto* range = qobject_cast<const QAbstractSlider*>(&w)) {
    b.kind = qobject_cast<const QScrollBar*>(&w) != nullptr ? BareKind::ScrollBar : BareKind::Slider;
    b.orientation = static_cast<qint32>(range->orientation());
    b.min = range->minimum();
    b.max = range->maximum();
    b.value = range->value();
  } else if (auto* bar = qobject_cast<const QProgressBar*>(&w)) {
    b.kind = BareKind::ProgressBar;
    b.min = bar->minimum();
    b.max = bar->maximum();
    b.value = bar->value();
  } else {
    composite = false;  // a plain widget: its children are widgets of the window
  }
  const auto self = static_cast<qint32>(out.size());
  out.push_back(std::move(b));
  if (composite) return;
  for (QObject* child : w.children())
    if (child->isWidgetType()) Add(*static_cast<QWidget*>(child), self, out);
}

}  // namespace bare_detail

inline BareWindow Describe(const QMdiSubWindow& window) {
  BareWindow d;
  d.frame = window.geometry();
  d.flags = static_cast<qint32>(window.windowFlags());
  d.title = window.windowTitle();
  const QWidget* client = window.widget();
  if (client == nullptr) return d;
  d.client = client->size();
  bare_detail::Look(*client, d.hasFont, d.font, d.hasPalette, d.palette, d.fill);
  for (QObject* child : client->children())
    if (child->isWidgetType()) bare_detail::Add(*static_cast<QWidget*>(child), -1, d.widgets);
  return d;
}

inline QDataStream& operator<<(QDataStream& s, const BareWidget& b) {
  return s << static_cast<qint32>(b.kind) << b.parent << b.geometry << b.visible << b.enabled << b.fill << b.text
           << b.items << b.index << b.orientation << b.min << b.max << b.value << b.alignment << b.wordWrap
           << b.hasFont << b.font << b.hasPalette << b.palette;
}
inline QDataStream& operator>>(QDataStream& s, BareWidget& b) {
  qint32 kind = 0;
  s >> kind >> b.parent >> b.geometry >> b.visible >> b.enabled >> b.fill >> b.text >> b.items >> b.index >>
      b.orientation >> b.min >> b.max >> b.value >> b.alignment >> b.wordWrap >> b.hasFont >> b.font >>
      b.hasPalette >> b.palette;
  b.kind = static_cast<BareKind>(kind);
  return s;
}

inline bool Save(const BareWindow& d, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  QDataStream s(&file);
  s << d.frame << d.flags << d.title << d.client << d.hasFont << d.font << d.hasPalette << d.palette << d.fill
    << static_cast<qint32>(d.widgets.size());
  for (const BareWidget& b : d.widgets) s << b;
  return s.status() == QDataStream::Ok;
}

inline bool Load(const QString& path, BareWindow& d) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QDataStream s(&file);
  qint32 count = 0;
  s >> d.frame >> d.flags >> d.title >> d.client >> d.hasFont >> d.font >> d.hasPalette >> d.palette >> d.fill >> count;
  if (s.status() != QDataStream::Ok || count < 0) return false;
  d.widgets.resize(static_cast<std::size_t>(count));
  for (BareWidget& b : d.widgets) s >> b;
  return s.status() == QDataStream::Ok;
}

// The window built: its subwindow and its widgets in the description's order.
struct BuiltBareWindow {
  QMdiSubWindow* window = nullptr;
  std::vector<QWidget*> widgets;
};

inline BuiltBareWindow Build(const BareWindow& d, QMdiArea& area) {
  BuiltBareWindow built;
  auto* client = new QWidget;
  if (d.hasFont) client->setFont(d.font);
  if (d.hasPalette) client->setPalette(d.palette);
  client->setAutoFillBackground(d.fill);
  client->setFixedSize(d.client);
  for (const BareWidget& b : d.widgets) {
    QWidget* parent = b.parent < 0 ? client : built.widgets[static_cast<std::size_t>(b.parent)];
    QWidget* w = nullptr;
    switch (b.kind) {
      case BareKind::Widget: w = new QWidget(parent); break;
      case BareKind::Label: {
        auto* label = new QLabel(b.text, parent);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(static_cast<Qt::Alignment>(b.alignment));
        label->setWordWrap(b.wordWrap);
        w = label;
        break;
      }
      case BareKind::PushButton: w = new QPushButton(b.text, parent); break;
      case BareKind::CheckBox: {
        auto* check = new QCheckBox(b.text, parent);
        check->setChecked(b.index == 1);
        w = check;
        break;
      }
      case BareKind::RadioButton: {
        auto* radio = new QRadioButton(b.text, parent);
        radio->setAutoExclusive(false);
        radio->setChecked(b.index == 1);
        w = radio;
        break;
      }
      case BareKind::ToolButton: {
        auto* tool = new QToolButton(parent);
        tool->setArrowType(static_cast<Qt::ArrowType>(b.index));
        w = tool;
        break;
      }
      case BareKind::ComboBox: {
        auto* combo = new QComboBox(parent);
        combo->addItems(b.items);
        combo->setCurrentIndex(b.index);
        w = combo;
        break;
      }
      case BareKind::LineEdit: {
        auto* line = new QLineEdit(b.text, parent);
        line->setAlignment(static_cast<Qt::Alignment>(b.alignment));
        w = line;
        break;
      }
      case BareKind::PlainTextEdit: w = new QPlainTextEdit(b.text, parent); break;
      case BareKind::ListWidget: {
        auto* list = new QListWidget(parent);
        list->addItems(b.items);
        list->setCurrentRow(b.index);
        w = list;
        break;
      }
      case BareKind::Slider:
      case BareKind::ScrollBar: {
        const auto orientation = static_cast<Qt::Orientation>(b.orientation);
        QAbstractSlider* range = nullptr;
        if (b.kind == BareKind::Slider) {
          range = new QSlider(orientation, parent);
        } else {
          range = new QScrollBar(orientation, parent);
        }
        range->setRange(b.min, b.max);
        range->setValue(b.value);
        w = range;
        break;
      }
      case BareKind::ProgressBar: {
        auto* bar = new QProgressBar(parent);
        bar->setTextVisible(false);
        bar->setRange(b.min, b.max);
        bar->setValue(b.value);
        w = bar;
        break;
      }
    }
    if (b.hasFont) w->setFont(b.font);
    if (b.hasPalette) w->setPalette(b.palette);
    w->setAutoFillBackground(b.fill);
    w->setGeometry(b.geometry);
    if (!b.enabled) w->setEnabled(false);
    if (!b.visible) w->hide();
    built.widgets.push_back(w);
  }
  built.window = new QMdiSubWindow;
  built.window->setAttribute(Qt::WA_DeleteOnClose, false);
  built.window->setWidget(client);
  built.window->setWindowFlags(static_cast<Qt::WindowFlags>(d.flags));
  built.window->setWindowTitle(d.title);
  area.addSubWindow(built.window);
  built.window->setGeometry(d.frame);
  built.window->show();
  return built;
}

// Every widget given another value (texts end in another character, check states and items change, ranges
// move by one) and its repaint asked for; `round` chooses the value, so that consecutive rounds differ.
inline void ChangeEveryValue(const BuiltBareWindow& built, int round) {
  const QString tail = round % 2 == 0 ? QStringLiteral(" ") : QStringLiteral(".");
  auto retext = [&](const QString& text) { return text.isEmpty() ? text : text.left(text.size() - 1) + tail; };
  for (QWidget* w : built.widgets) {
    if (auto* label = qobject_cast<QLabel*>(w)) {
      label->setText(retext(label->text()));
    } else if (auto* tool = qobject_cast<QToolButton*>(w)) {
      tool->update();
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      button->setText(retext(button->text()));
      if (button->isCheckable()) button->setChecked(!button->isChecked());
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      if (combo->count() > 1) combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
    } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
      line->setText(retext(line->text()));
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(w)) {
      text->setPlainText(retext(text->toPlainText()));
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
      if (list->count() > 1) list->setCurrentRow((list->currentRow() + 1) % list->count());
    } else if (auto* range = qobject_cast<QAbstractSlider*>(w)) {
      range->setValue(range->value() < range->maximum() ? range->value() + 1 : range->minimum());
    } else if (auto* bar = qobject_cast<QProgressBar*>(w)) {
      bar->setValue(bar->value() < bar->maximum() ? bar->value() + 1 : bar->minimum());
    } else {
      w->update();
    }
  }
}

}  // namespace bench

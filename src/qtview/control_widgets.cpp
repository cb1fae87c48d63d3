#include "qtview/control_widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "qtview/conversions.h"
#include "qtview/pictures.h"
#include "qtview/text.h"
#include "ui/controls.h"
#include "ui/picture_box.h"
#include "ui/timer.h"

namespace qtview {

void PaintedWidget::RequestUpdate() {
  if (updateRequested_) return;
  update();
  // Qt drops a request for a widget it does not show, and paints one it shows again anyway.
  updateRequested_ = isVisible() && updatesEnabled();
}

void PaintedWidget::paintEvent(QPaintEvent*) {
  updateRequested_ = false;
  if (!paint_) return;
  QPainter painter(this);
  paint_(painter, rect());
}

namespace {

using ui::ControlKind;
using ui::Prop;

// Check boxes and option buttons whose state only the toolkit changes: a click anywhere in the control's
// rectangle asks the toolkit.
class ToolkitCheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  void nextCheckState() override {}
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

class ToolkitRadioButton : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;

 protected:
  void nextCheckState() override {}
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// Up and down arrows, stacked.
class UpDownWidget : public QWidget {
 public:
  explicit UpDownWidget(QWidget* parent) : QWidget(parent), up(new QToolButton(this)), down(new QToolButton(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* b : {up, down}) {
      b->setAutoRepeat(true);
      b->setFocusPolicy(Qt::NoFocus);
      b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      layout->addWidget(b);
    }
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    up->setObjectName(QStringLiteral("up"));
    down->setObjectName(QStringLiteral("down"));
  }
  QToolButton* up;
  QToolButton* down;
};

Qt::Alignment AlignmentOf(int alignment) {
  switch (alignment) {
    case ui::vbRightJustify: return Qt::AlignRight;
    case ui::vbCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
  }
}

// What a widget's colours were last made from: the palette they started from, the palette that came of
// them, and its control's colours. A control is synced whole on every change of it (a list filled item by
// item once an item, a text box on every text), and building and setting the same palette again is most of
// such a sync: when nothing it is made from has changed, the palette stays as it is.
struct ColorsMadeFrom {
  qint64 base = 0, made = 0;
  int fore = 0, back = 0;
  bool fill = false;
};
constexpr char kColorsMadeFrom[] = "talvexColorsMadeFrom";

bool SameColors(const QWidget& w, const ColorsMadeFrom& now) {
  const QVariant last = w.property(kColorsMadeFrom);
  if (!last.isValid()) return false;
  const QByteArray bytes = last.toByteArray();
  if (bytes.size() != static_cast<int>(sizeof(ColorsMadeFrom))) return false;
  ColorsMadeFrom was;
  std::memcpy(&was, bytes.constData(), sizeof was);
  return was.base == now.base && was.made == now.made && was.fore == now.fore && was.back == now.back &&
         was.fill == now.fill;
}

// Text and background colours through the palette; system colours keep the style's own. A control that is
// disabled, or inside a disabled container (its widget is then disabled too), shows its own text colour
// faded into its background, as the style fades its own colours.
void ApplyColors(const ui::Control& c, QWidget& w, bool fillBackground) {
  const bool autoFill = fillBackground && !IsSystemColor(c.BackColor());
  // The palette the colours start from: the container's, or its own for a widget without one.
  const auto base = [&w]() -> const QPalette& {
    return w.parentWidget() != nullptr ? w.parentWidget()->palette() : w.palette();
  };
  ColorsMadeFrom now{base().cacheKey(), w.palette().cacheKey(), c.ForeColor(), c.BackColor(), fillBackground};
  if (SameColors(w, now)) {
    w.setAutoFillBackground(autoFill);
    return;
  }
  QPalette pal = base();
  if (autoFill) {
    const QColor bg = ToQColor(c.BackColor(), pal);
    pal.setColor(QPalette::Window, bg);
    pal.setColor(QPalette::Base, bg);
    pal.setColor(QPalette::Button, bg);
  }
  if (!IsSystemColor(c.ForeColor())) {
    const QColor fg = ToQColor(c.ForeColor(), pal);
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> roles[] = {
        {QPalette::WindowText, QPalette::Window}, {QPalette::Text, QPalette::Base}, {QPalette::ButtonText, QPalette::Button}};
    for (const auto& [role, under] : roles) {
      pal.setColor(QPalette::Active, role, fg);
      pal.setColor(QPalette::Inactive, role, fg);
      pal.setColor(QPalette::Disabled, role, Faded(fg, pal.color(QPalette::Disabled, under)));
    }
  }
  w.setPalette(pal);
  w.setAutoFillBackground(autoFill);
  // Read after the set: setting a palette on a widget without a parent changes the one it started from.
  now.base = base().cacheKey();
  now.made = w.palette().cacheKey();
  w.setProperty(kColorsMadeFrom, QByteArray(reinterpret_cast<const char*>(&now), sizeof now));
}

// ---- Label

// A label that acts as a button (a dialog's picture button, or the click area over it) takes the focus,
// and shows it as a button does: a dotted frame just inside its edges, in its text colour.
class ToolkitLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    QPen pen(palette().color(QPalette::WindowText), 1, Qt::DotLine);
    painter.setPen(pen);
    painter.drawRect(rect().adjusted(3, 3, -4, -4));
  }
};

QWidget* CreateLabel(ui::Control&, QWidget* parent, const RenderContext&) {
  auto* label = new ToolkitLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setFocusPolicy(Qt::NoFocus);
  return label;
}

void SyncLabel(ui::Control& control, QWidget& widget, Prop, const RenderContext&) {
  auto& c = static_cast<ui::Label&>(control);
  auto& label = static_cast<QLabel&>(widget);
  label.setText(LabelDisplayText(c.Caption()));
  label.setAlignment(AlignmentOf(c.Alignment()) | Qt::AlignTop);
  label.setFrameShape(c.BorderStyle() == 1 ? QFrame::Box : QFrame::NoFrame);
  ApplyColors(c, label, c.BackStyle() == 1);
  if (c.BackStyle() == 1 && IsSystemColor(c.BackColor())) label.setAutoFillBackground(true);
}

// ---- TextBox

QWidget* CreateTextBox(ui::Control& control, QWidget* parent, const RenderContext&) {
  auto& c = static_cast<ui::TextBox&>(control);
  QWidget* w = nullptr;
  if (c.MultiLine()) {
    auto* edit = new QPlainTextEdit(parent);
    edit->setTabChangesFocus(true);
    w = edit;
  } else {
    w = new QLineEdit(parent);
  }
  w->setFocusPolicy(Qt::StrongFocus);
  return w;
}

void SyncTextBox(ui::Control& control, QWidget& widget, Prop, const RenderContext&) {
  auto& c = static_cast<ui::TextBox&>(control);
  // A password box's widget only ever holds the password characters, never the text itself.
  const QString text = FromAnsi(c.DisplayText());
  const int caret = c.Caret();
  const int anchor = caret == c.SelStart() ? c.SelStart() + c.SelLength() : c.SelStart();
  if (auto* line = qobject_cast<QLineEdit*>(&widget)) {
    const QSignalBlocker block(line);
    if (line->text() != text) line->setText(text);
    line->setReadOnly(c.Locked());
    line->setAlignment(AlignmentOf(c.Alignment()) | Qt::AlignVCenter);
    // Its own menu and drops would edit the shown characters: a password box takes neither.
    const bool password = !c.PasswordChar().empty();
    line->setContextMenuPolicy(password ? Qt::NoContextMenu : Qt::DefaultContextMenu);
    line->setAcceptDrops(!password);
    line->setInputMethodHints(password ? Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase
                                       : Qt::ImhNone);
    if (anchor != caret) {
      line->setSelection(anchor, caret - anchor);  // the caret ends where the toolkit has it
    } else {
      line->setCursorPosition(caret);
    }
  } else if (auto* edit = qobject_cast<QPlainTextEdit*>(&widget)) {
    const QSignalBlocker block(edit);
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (edit->toPlainText() != shown) edit->setPlainText(shown);
    edit->setReadOnly(c.Locked());
  }
  ApplyColors(c, widget, true);
}

// ---- ComboBox and ListBox

void FillItems(const ui::ListControl& c, QStringList& items) {
  items.reserve(c.ListCount());
  for (int i = 0; i < c.ListCount(); ++i) items << FromAnsi(c.List(i));
}

QWidget* CreateComboBox(ui::Control& control, QWidget* parent, const RenderContext& context) {
  auto* combo = new QComboBox(parent);
  combo->setFocusPolicy(Qt::StrongFocus);
  combo->setMaxVisibleItems(16);
  auto* c = static_cast<ui::ComboBox*>(&control);
  QObject::connect(combo, qOverload<int>(&QComboBox::activated), combo,
                   [c, context](int index) { context.deliver([c, index] { c->UserChoose(index); }); });
  return combo;
}

void SyncComboBox(ui::Control& control, QWidget& widget, Prop what, const RenderContext&) {
  auto& c = static_cast<ui::ComboBox&>(control);
  auto& combo = static_cast<QComboBox&>(widget);
  const QSignalBlocker block(&combo);
  if (what == Prop::List || what == Prop::Style || combo.count() != c.ListCount()) {
    QStringList items;
    FillItems(c, items);
    // A list filled item by item grows at its end: only what is new is added, and a list that holds the
    // items already is left as it is.
    int same = 0;
    while (same < combo.count() && same < items.size() && combo.itemText(same) == items[same]) ++same;
    if (same < combo.count()) {
      combo.clear();
      combo.addItems(items);
    } else if (same < items.size()) {
      combo.addItems(items.mid(same));
    }
  }
  combo.setCurrentIndex(c.ListIndex());
  ApplyColors(c, combo, false);
}

// A list box whose chosen row is the row it highlights, however the user moved the highlight there: a
// press, a drag across the rows (the press on one row, the release on another), the keys the native list
// takes itself. Each move the user makes is handed to the toolkit once the native list has done with the
// event, so the toolkit sees the row the list ends on; a press on the row already chosen chooses it again.
// The toolkit's answer is shown at once (a choice refused puts the highlight back). Code writes reach the
// widget with its signals blocked, and so are no user's move.
class ToolkitListWidget : public QListWidget {
 public:
  ToolkitListWidget(QWidget* parent, ui::ListBox& control, const RenderContext& context)
      : QListWidget(parent), control_(control), context_(context) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::currentRowChanged, this, [this] { Moved(); });
    connect(this, &QListWidget::itemSelectionChanged, this, [this] { Moved(); });
    ui::ListBox* c = &control;
    connect(this, &QListWidget::itemDoubleClicked, this,
            [c, context](QListWidgetItem*) { context.deliver([c] { c->UserDblClick(); }); });
  }
  // The list's own signals while it goes (its rows leave with its model) are no user's move.
  ~ToolkitListWidget() override { blockSignals(true); }

 protected:
  bool event(QEvent* e) override { return Handle([this, e] { return QListWidget::event(e); }); }
  bool viewportEvent(QEvent* e) override { return Handle([this, e] { return QListWidget::viewportEvent(e); }); }

  // Ctrl+click on the highlighted row would leave none highlighted: the row stays highlighted.
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* e) const override {
    const QItemSelectionModel::SelectionFlags flags = QListWidget::selectionCommand(index, e);
    if (index.isValid() && flags.testFlag(QItemSelectionModel::Deselect)) return QItemSelectionModel::ClearAndSelect;
    return flags;
  }

  void mousePressEvent(QMouseEvent* e) override {
    const int before = currentRow();
    moved_ = false;
    QListWidget::mousePressEvent(e);
    const QModelIndex at = indexAt(e->position().toPoint());
    if (!moved_ && at.isValid() && at.row() == before && HighlightedRow() == before) again_ = true;
  }

 private:
  template <class Base>
  bool Handle(Base base) {
    const QPointer<ToolkitListWidget> alive(this);  // the event may end the widget (a deferred delete)
    ++depth_;
    const bool handled = base();
    if (alive.isNull()) return handled;
    --depth_;
    Settle();
    return handled;
  }

  int HighlightedRow() const {
    const QList<QListWidgetItem*> items = selectedItems();
    return items.isEmpty() ? -1 : row(items.first());
  }

  // A change of the native row: handed over when the event that made it is done.
  void Moved() {
    moved_ = true;
    Settle();
  }

  void Settle() {
    if (depth_ > 0 || (!moved_ && !again_)) return;
    const int row = HighlightedRow();
    const bool choose = again_ || row != control_.ListIndex();
    moved_ = false;
    again_ = false;
    if (choose) {
      ui::ListBox* c = &control_;
      context_.deliver([c, row] { c->UserChoose(row); });  // nothing of the control is touched after it
    } else if (currentRow() != row) {
      const QSignalBlocker block(this);
      setCurrentRow(row);  // the row the user sees chosen carries the focus frame too
    }
  }

  ui::ListBox& control_;
  RenderContext context_;
  int depth_ = 0;       // inside an event of the native list
  bool moved_ = false;  // the native row changed by the user's move
  bool again_ = false;  // a press on the row already chosen
};

QWidget* CreateListBox(ui::Control& control, QWidget* parent, const RenderContext& context) {
  auto* list = new ToolkitListWidget(parent, static_cast<ui::ListBox&>(control), context);
  list->setFocusPolicy(Qt::StrongFocus);
  return list;
}

void SyncListBox(ui::Control& control, QWidget& widget, Prop what, const RenderContext&) {
  auto& c = static_cast<ui::ListBox&>(control);
  auto& list = static_cast<QListWidget&>(widget);
  const QSignalBlocker block(&list);
  if (what == Prop::List || list.count() != c.ListCount()) {
    QStringList items;
    FillItems(c, items);
    list.clear();
    list.addItems(items);
  }
  list.setCurrentRow(c.ListIndex());
  if (c.Columns() > 0) {
    list.setFlow(QListView::TopToBottom);
    list.setWrapping(true);
    list.setResizeMode(QListView::Adjust);
    list.setUniformItemSizes(true);
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int rowHeight = list.fontMetrics().height() + 2;
    list.setGridSize(QSize(std::max(1, (list.width() - 4) / c.Columns()), rowHeight));
  } else if (list.isWrapping()) {
    list.setFlow(QListView::TopToBottom);
    list.setWrapping(false);
    list.setGridSize(QSize());
  }
  ApplyColors(c, list, true);
}

// ---- CheckBox, OptionButton, CommandButton

QWidget* CreateCheckBox(ui::Control& control, QWidget* parent, const RenderContext& context) {
  auto* box = new ToolkitCheckBox(parent);
  box->setFocusPolicy(Qt::StrongFocus);
  auto* c = &control;
  QObject::connect(box, &QCheckBox::clicked, box, [c, context] { context.deliver([c] { c->UserClick(); }); });
  return box;
}

void SyncCheckBox(ui::Control& control, QWidget& widget, Prop, const RenderContext&) {
  auto& c = static_cast<ui::CheckBox&>(control);
  auto& box = static_cast<QCheckBox&>(widget);
  const QSignalBlocker block(&box);
  box.setText(FromAnsi(c.Caption()));
  box.setTristate(c.Value() == 2);
  box.setCheckState(c.Value() == 1 ? Qt::Checked : c.Value() == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
  ApplyColors(c, box, true);
}

QWidget* CreateOptionButton(ui::Control& control, QWidget* parent, const RenderContext& context) {
  auto* button = new ToolkitRadioButton(parent);
  button->setAutoExclusive(false);
  button->setFocusPolicy(Qt::StrongFocus);
  auto* c = &control;
  QObject::connect(button, &QRadioButton::clicked, button,
                   [c, context] { context.deliver([c] { c->UserClick(); }); });
  return button;
}

void SyncOptionButton(ui::Control& control, QWidget& widget, Prop, const RenderContext&) {
  auto& c = static_cast<ui::OptionButton&>(control);
  auto& button = static_cast<QRadioButton&>(widget);
  const QSignalBlocker block(&button);
  button.setText(FromAnsi(c.Caption()));
  button.setChecked(c.Value());
  ApplyColors(c, button, true);
}

QWidget* CreateCommandButton(ui::Control& control, QWidget* parent, const RenderContext& context) {
  auto* button = new QPushButton(parent);
  button->setFocusPolicy(Qt::StrongFocus);
  button->setAutoDefault(false);
  auto* c = &control;
  QObject::connect(button, &QPushButton::clicked, button,
                   [c, context] { context.deliver([c] { c->UserClick(); }); });
  return button;
}

void SyncCommandButton(ui::Control& control, QWidget& widget, Prop, const RenderContext& context) {
  auto& c = static_cast<ui::CommandButton&>(control);
  auto& button = static_cast<QPushButton&>(widget);
  button.setText(FromAnsi(c.Caption()));
  if (!c.Picture().empty() && context.pictures != nullptr && context.pictures->Has(c.Picture())) {
    const QSize size(std::max(1, button.width() - 8), std::max(1, button.height() - 8));
    button.setIcon(QIcon(context.pictures->Render(c.Picture(), size)));
    button.setIconSize(size);
  } else {
    button.setIcon(QIcon());
  }
  ApplyColors(c, button, false);
}

// ---- Frame

QWidget* CreateFrame(ui::Control&, QWidget* parent, const RenderContext&) { return new PaintedWidget(parent); }

void SyncFrame(ui::Control& control, QWidget& widget, Prop, const RenderContext&) {
  auto& c = static_cast<ui::Frame&>(control);
  auto& w = static_cast<PaintedWidget&>(widget);
  ApplyColors(c, w, true);
  const QString caption = FromAnsi(c.Caption());
  const bool border = c.BorderStyle() != 0;
  w.SetPaint([caption, border, &w](QPainter& p, const QRect& r) {
    const QFontMetrics metrics(w.font());
    const int top = caption.isEmpty() ? 0 : metrics.height() / 2;
    if (border) {
      const QRect box = r.adjusted(0, top, -1, -1);
      p.setPen(w.palette().color(QPalette::Mid));
      p.drawRect(box);
      p.setPen(w.palette().color(QPalette::Light));
      p.drawRect(box.adjusted(1, 1, 1, 1));
    }
    if (!caption.isEmpty()) {
      const QRect textRect(8, 0, metrics.horizontalAdvance(caption) + 4, metrics.height());
      p.fillRect(textRect, w.palette().color(QPalette::Window));
      p.setPen(w.palette().color(w.isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
      p.drawText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic, caption);
    }
  });
  w.update();
}

// ---- Image

constexpr double kDisabledPictureOpacity = 0.45;

QWidget* CreateImage(ui::Control&, QWidget* parent, const RenderContext&) {
  auto* w = new PaintedWidget(parent);
  w->setAttribute(Qt::WA_TranslucentBackground);
  return w;
}

void SyncImage(ui::Control& control, QWidget& widget, Prop, const RenderContext& context) {
  auto& c = static_cast<ui::Image&>(control);
  auto& w = static_cast<PaintedWidget&>(widget);
  const std::string id = c.Picture();
  const bool stretch = c.Stretch();
  const PictureRegistry* pictures = context.pictures;
  w.SetPaint([id, stretch, pictures, &w](QPainter& p, const QRect& r) {
    if (pictures == nullptr || id.empty()) return;
    // Disabled, or in a disabled container: the picture shows faded into what lies under it.
    if (!w.isEnabled()) p.setOpacity(kDisabledPictureOpacity);
    QRectF target = r;
    if (!stretch) target = QRectF(QPointF(0, 0), QSizeF(pictures->NaturalSize(id)));
    pictures->Paint(id, p, target);
  });
  w.update();
}

// ---- Shape and Line

QWidget* CreateShape(ui::Control&, QWidget* parent, const RenderContext&) {
  auto* w = new PaintedWidget(parent);
  w->setAttribute(Qt::WA_TransparentForMouseEvents);
  return w;
}

void SyncShape(ui::Control& control, QWidget& widget, Prop, const RenderContext&) {
  auto& c = static_cast<ui::Shape&>(control);
  auto& w = static_cast<PaintedWidget&>(widget);
  const QPalette pal = w.palette();
  const QColor fill = ToQColor(c.FillColor(), pal);
  const QColor border = ToQColor(c.BorderColor(), pal);
  const bool filled = c.FillStyle() == 0;
  const bool outlined = c.BorderStyle() != 0;
  const int penWidth = std::max(1, c.BorderWidth());
  const int type = c.ShapeType();
  w.SetPaint([=](QPainter& p, const QRect& r) {
    QRectF box = QRectF(r).adjusted(penWidth / 2.0, penWidth / 2.0, -penWidth / 2.0, -penWidth / 2.0);
    if (type == 1 || type == 3 || type == 5) {
      const double side = std::min(box.width(), box.height());
      box = QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    }
    p.setRenderHint(QPainter::Antialiasing, type >= 2);
    p.setPen(outlined ? QPen(border, penWidth) : QPen(Qt::NoPen));
    p.setBrush(filled ? QBrush(fill) : QBrush(Qt::NoBrush));
    if (type == 2 || type == 3) {
      p.drawEllipse(box);
    } else if (type == 4 || type == 5) {
      p.drawRoundedRect(box, box.width() / 8, box.height() / 8);
    } else {
      p.drawRect(box);
    }
  });
  w.update();
}

QWidget* CreateLine(ui::Control&, QWidget* parent, const RenderContext&) {
  auto* w = new PaintedWidget(parent);
  w->setAttribute(Qt::WA_TransparentForMouseEvents);
  return w;
}

void SyncLine(ui::Control& control, QWidget& widget, Prop, const RenderContext& context) {
  auto& c = static_cast<ui::Line&>(control);
  auto& w = static_cast<PaintedWidget&>(widget);
  const int dpi = context.dpi;
  const int penWidth = std::max(1, c.BorderWidth());
  const QPointF a(TwipsToPx(c.X1(), dpi), TwipsToPx(c.Y1(), dpi));
  const QPointF b(TwipsToPx(c.X2(), dpi), TwipsToPx(c.Y2(), dpi));
  // The widget covers the line's points, whatever Left/Top say.
  const int pad = penWidth;
  const QRect bounds = QRectF(a, b).normalized().toAlignedRect().adjusted(-pad, -pad, pad, pad);
  w.setGeometry(bounds);
  const QColor color = ToQColor(c.BorderColor(), w.palette());
  const QPointF origin = bounds.topLeft();
  w.SetPaint([=](QPainter& p, const QRect&) {
    p.setPen(QPen(color, penWidth));
    p.drawLine(a - origin, b - origin);
  });
  w.update();
}

// ---- PictureBox

// What a picture box's display list paints, in the list's order: runs of joined lines as polylines (or one
// line), every other operation as it stands. Made once per state of the list and kept for the repaints
// that follow (a marker dragged over a graph repaints parts of it many times per drawing).
struct PaintItem {
  int op = -1;  // the display-list index of an operation other than a line; -1 for a run of lines
  QPolygonF run;
  int color = 0;
  int width = 1;
};

struct PaintList {
  std::uint64_t revision = 0;
  int width = -1, height = -1;  // the box's size in twips, which a user scale maps through
  std::vector<PaintItem> items;
};

// Collects consecutive display-list lines into polylines: a line continues the run when it starts where
// the run ends, or (for curves drawn from each point back to the one before) ends where it began.
class LineRuns {
 public:
  explicit LineRuns(std::vector<PaintItem>& out) : out_(out) {}
  void Add(QPointF a, QPointF b, int color, int width) {
    if (!run_.isEmpty() && color == color_ && width == width_) {
      if (dir_ != Dir::Backward && end_ == a) {
        Append(b);
        dir_ = Dir::Forward;
        return;
      }
      if (dir_ == Dir::None && run_.first() == b) {
        std::reverse(run_.begin(), run_.end());
        Append(a);
        dir_ = Dir::Backward;
        return;
      }
      if (dir_ == Dir::Backward && end_ == b) {
        Append(a);
        return;
      }
    }
    Flush();
    run_ << a << b;
    end_ = b;
    color_ = color;
    width_ = width;
    dir_ = Dir::None;
  }
  void Flush() {
    if (run_.size() >= 2) {
      PaintItem item;
      item.run = std::move(run_);
      item.color = color_;
      item.width = width_;
      out_.push_back(std::move(item));
    }
    run_ = QPolygonF();
  }

 private:
  enum class Dir { None, Forward, Backward };
  // A point that falls on the same pixel as the run's last one adds nothing to the drawing: it only moves
  // the run's end, so a dense curve paints with one point per pixel it crosses.
  void Append(QPointF p) {
    end_ = p;
    const QPointF& last = run_.last();
    if (run_.size() >= 2 && std::lround(p.x()) == std::lround(last.x()) && std::lround(p.y()) == std::lround(last.y())) {
      run_.last() = p;
      return;
    }
    run_ << p;
  }
  std::vector<PaintItem>& out_;
  QPolygonF run_;
  QPointF end_;  // where the next line of the run must join (the last point added, kept or merged)
  int color_ = 0;
  int width_ = 1;
  Dir dir_ = Dir::None;
};

// The box's point in pixels of its widget. From top to bottom what is drawn fills the rows inside the box's
// border, its lower edge included: a point paints the pixel below it, so a drawing laid over the whole
// height would put what lies on the lower edge just outside the widget, and what lies on the border's rows
// under the border: a curve on the edge of a graph's range (-30 dB, the -179 degrees of an inverted flat
// channel, within a pixel of the edge) would not show at all. Across, the places stay those of the screen's
// pixel columns, which the curve pen gathers its points in.
QPointF PicturePoint(const ui::PictureBox& c, int dpi, double x, double y) {
  constexpr double kEdgeInside = 1.0 / 64;  // the lower edge's place short of the next row
  const double border = c.BorderStyle() != 0 ? 1 : 0;
  auto px = [&](double twips, int size) {
    const double pixels = TwipsToPx(size, dpi);
    if (pixels <= 2 * border + 1) return twips * dpi / 1440.0;
    return border + twips * dpi / 1440.0 * (pixels - 2 * border - kEdgeInside) / pixels;
  };
  return QPointF(c.ToTwipsX(x) * dpi / 1440.0, px(c.ToTwipsY(y), c.Height()));
}

void MakePaintList(const ui::PictureBox& c, int dpi, PaintList& list) {
  list.items.clear();
  list.revision = c.Revision();
  list.width = c.Width();
  list.height = c.Height();
  LineRuns runs(list.items);
  const std::vector<ui::DrawOp>& ops = c.DisplayList();
  for (std::size_t i = 0; i < ops.size(); ++i) {
    const ui::DrawOp& op = ops[i];
    if (op.kind == ui::DrawOp::Kind::Line) {
      runs.Add(PicturePoint(c, dpi, op.x1, op.y1), PicturePoint(c, dpi, op.x2, op.y2), op.color, std::max(1, op.width));
      continue;
    }
    runs.Flush();
    PaintItem item;
    item.op = static_cast<int>(i);
    list.items.push_back(std::move(item));
  }
  runs.Flush();
}

QWidget* CreatePictureBox(ui::Control&, QWidget* parent, const RenderContext&) { return new PaintedWidget(parent); }

void SyncPictureBox(ui::Control& control, QWidget& widget, Prop what, const RenderContext& context) {
  auto* c = static_cast<ui::PictureBox*>(&control);
  auto& w = static_cast<PaintedWidget&>(widget);
  if (what == Prop::Drawing && w.HasPaint()) {
    w.RequestUpdate();  // the paint function reads the display list as it stands
    return;
  }
  const int dpi = context.dpi;
  const PictureRegistry* pictures = context.pictures;
  w.setAutoFillBackground(false);
  auto list = std::make_shared<PaintList>();
  list->revision = c->Revision() + 1;  // made at the first paint
  w.SetPaint([c, dpi, pictures, list, &w](QPainter& p, const QRect& r) {
    const QPalette pal = w.palette();
    p.fillRect(r, ToQColor(c->BackColor(), pal));
    if (pictures != nullptr && !c->Picture().empty()) {
      pictures->Paint(c->Picture(), p, QRectF(QPointF(0, 0), QSizeF(pictures->NaturalSize(c->Picture()))));
    }
    if (list->revision != c->Revision() || list->width != c->Width() || list->height != c->Height()) {
      MakePaintList(*c, dpi, *list);
    }
    auto at = [&](double x, double y) { return PicturePoint(*c, dpi, x, y); };
    const std::vector<ui::DrawOp>& ops = c->DisplayList();
    for (const PaintItem& item : list->items) {
      if (item.op < 0) {
        p.setPen(QPen(ToQColor(item.color, pal), item.width));
        if (item.run.size() == 2) {
          p.drawLine(item.run[0], item.run[1]);
        } else {
          p.drawPolyline(item.run);
        }
        continue;
      }
      const ui::DrawOp& op = ops[static_cast<std::size_t>(item.op)];
      const QColor color = ToQColor(op.color, pal);
      switch (op.kind) {
        case ui::DrawOp::Kind::Line:
          break;
        case ui::DrawOp::Kind::Box:
          p.setPen(QPen(color, std::max(1, op.width)));
          p.setBrush(Qt::NoBrush);
          p.drawRect(QRectF(at(op.x1, op.y1), at(op.x2, op.y2)).normalized());
          break;
        case ui::DrawOp::Kind::FilledBox:
          p.fillRect(QRectF(at(op.x1, op.y1), at(op.x2, op.y2)).normalized(), color);
          break;
        case ui::DrawOp::Kind::PSet: {
          const double size = std::max(1, op.width);
          const QPointF centre = at(op.x1, op.y1);
          p.fillRect(QRectF(centre.x() - size / 2, centre.y() - size / 2, size, size), color);
          break;
        }
        case ui::DrawOp::Kind::Print: {
          p.setPen(color);
          const QPointF topLeft = at(op.x1, op.y1);
          p.drawText(QRectF(topLeft, QSizeF(r.width(), r.height())), Qt::AlignLeft | Qt::AlignTop,
                     FromAnsi(op.text));
          break;
        }
      }
    }
    if (c->BorderStyle() != 0) {
      p.setPen(pal.color(QPalette::Dark));
      p.setBrush(Qt::NoBrush);
      p.drawRect(r.adjusted(0, 0, -1, -1));
    }
  });
  w.update();
}

// ---- Slider, ScrollBar, UpDown, ProgressBar

// Qt wants Min <= Max; a reversed range runs the other way.
void SetRange(QAbstractSlider& s, const ui::RangeControl& c) {
  s.setRange(std::min(c.Min(), c.Max()), std::max(c.Min(), c.Max()));
  s.setSingleStep(c.SmallChange());
  s.setPageStep(c.LargeChange());
  s.setValue(c.Value());
}

// Moves the user makes with the mouse; keys go through the toolkit.
template <class Range>
void ConnectUserMoves(QAbstractSlider* s, ui::Control& control, const RenderContext& context) {
  auto* c = static_cast<Range*>(&control);
  QObject::connect(s, &QAbstractSlider::actionTriggered, s, [s, c, context](int action) {
    if (action == QAbstractSlider::SliderNoAction) return;
    const int to = s->sliderPosition();
    context.deliver([c, to] { c->UserSetValue(to); });
  });
}

QWidget* CreateSlider(ui::Control& control, QWidget* parent, const RenderContext& context) {
  auto* slider = new QSlider(parent);
  slider->setFocusPolicy(Qt::StrongFocus);
  ConnectUserMoves<ui::Slider>(slider, control, context);
  return slider;
}

void SyncSlider(ui::Control& control, QWidget& widget, Prop, const RenderContext&) {
  auto& c = static_cast<ui::Slider&>(control);
  auto& s = static_cast<QSlider&>(widget);
  const QSignalBlocker block(&s);
  const bool vertical = c.Orientation() == ui::sldVertical;
  s.setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
  // The toolkit's vertical slider has Min at the top; a reversed range flips it once more.
  const bool reversed = c.Min() > c.Max();
  s.setInvertedAppearance(vertical != reversed);
  SetRange(s, c);
  s.setTickPosition(QSlider::NoTicks);
}

QWidget* CreateScrollBar(ui::Control& control, QWidget* parent, const RenderContext& context) {
  auto& c = static_cast<ui::ScrollBar&>(control);
  auto* bar = new QScrollBar(c.Orientation() == 1 ? Qt::Vertical : Qt::Horizontal, parent);
  bar->setFocusPolicy(Qt::StrongFocus);
  ConnectUserMoves<ui::ScrollBar>(bar, control, context);
  return bar;
}

void SyncScrollBar(ui::Control& control, QWidget& widget, Prop, const RenderContext&) {
  auto& c = static_cast<ui::ScrollBar&>(control);
  auto& bar = static_cast<QScrollBar&>(widget);
  const QSignalBlocker block(&bar);
  bar.setInvertedAppearance(c.Min() > c.Max());
  SetRange(bar, c);
}

QWidget* CreateUpDown(ui::Control& control, QWidget* parent, const RenderContext& context) {
  auto* w = new UpDownWidget(parent);
  w->setFocusPolicy(Qt::StrongFocus);
  auto* c = static_cast<ui::UpDown*>(&control);
  QObject::connect(w->up, &QToolButton::clicked, w, [c, context] { context.deliver([c] { c->UserUp(); }); });
  QObject::connect(w->down, &QToolButton::clicked, w, [c, context] { context.deliver([c] { c->UserDown(); }); });
  return w;
}

void SyncUpDown(ui::Control& control, QWidget& widget, Prop, const RenderContext&) {
  widget.setEnabled(control.Enabled());
}

QWidget* CreateProgressBar(ui::Control&, QWidget* parent, const RenderContext&) {
  auto* bar = new QProgressBar(parent);
  bar->setTextVisible(false);
  bar->setFocusPolicy(Qt::NoFocus);
  return bar;
}

void SyncProgressBar(ui::Control& control, QWidget& widget, Prop, const RenderContext&) {
  auto& c = static_cast<ui::ProgressBar&>(control);
  auto& bar = static_cast<QProgressBar&>(widget);
  bar.setRange(std::min(c.Min(), c.Max()), std::max(c.Min(), c.Max()));
  bar.setValue(c.Value());
}

struct KindRenderer {
  QWidget* (*create)(ui::Control&, QWidget*, const RenderContext&);
  void (*sync)(ui::Control&, QWidget&, Prop, const RenderContext&);
};

const KindRenderer* RendererFor(ControlKind kind) {
  static const KindRenderer label{CreateLabel, SyncLabel};
  static const KindRenderer textBox{CreateTextBox, SyncTextBox};
  static const KindRenderer comboBox{CreateComboBox, SyncComboBox};
  static const KindRenderer listBox{CreateListBox, SyncListBox};
  static const KindRenderer checkBox{CreateCheckBox, SyncCheckBox};
  static const KindRenderer optionButton{CreateOptionButton, SyncOptionButton};
  static const KindRenderer commandButton{CreateCommandButton, SyncCommandButton};
  static const KindRenderer frame{CreateFrame, SyncFrame};
  static const KindRenderer pictureBox{CreatePictureBox, SyncPictureBox};
  static const KindRenderer image{CreateImage, SyncImage};
  static const KindRenderer shape{CreateShape, SyncShape};
  static const KindRenderer line{CreateLine, SyncLine};
  static const KindRenderer slider{CreateSlider, SyncSlider};
  static const KindRenderer upDown{CreateUpDown, SyncUpDown};
  static const KindRenderer scrollBar{CreateScrollBar, SyncScrollBar};
  static const KindRenderer progressBar{CreateProgressBar, SyncProgressBar};
  switch (kind) {
    case ControlKind::Label: return &label;
    case ControlKind::TextBox: return &textBox;
    case ControlKind::ComboBox: return &comboBox;
    case ControlKind::ListBox: return &listBox;
    case ControlKind::CheckBox: return &checkBox;
    case ControlKind::OptionButton: return &optionButton;
    case ControlKind::CommandButton: return &commandButton;
    case ControlKind::Frame: return &frame;
    case ControlKind::PictureBox: return &pictureBox;
    case ControlKind::Image: return &image;
    case ControlKind::Shape: return &shape;
    case ControlKind::Line: return &line;
    case ControlKind::Slider: return &slider;
    case ControlKind::UpDown: return &upDown;
    case ControlKind::ScrollBar: return &scrollBar;
    case ControlKind::ProgressBar: return &progressBar;
    case ControlKind::Menu:
    case ControlKind::Timer: return nullptr;
  }
  return nullptr;
}

// The properties every kind shares: geometry, visibility, enabling, tip, pointer and font.
void SyncCommon(ui::Control& c, QWidget& w, Prop what, const RenderContext& context) {
  const bool all = what == Prop::Style;
  if (all || what == Prop::Geometry) {
    if (c.Kind() != ControlKind::Line) {
      w.setGeometry(TwipsToPx(c.Left(), context.dpi), TwipsToPx(c.Top(), context.dpi),
                    std::max(0, TwipsToPx(c.Width(), context.dpi)), std::max(0, TwipsToPx(c.Height(), context.dpi)));
    }
  }
  if (all || what == Prop::Visible) w.setVisible(c.Visible());
  if (all || what == Prop::Enabled) w.setEnabled(c.Enabled());
  if (all || what == Prop::ToolTipText) {
    const QString tip = FromAnsi(c.ToolTipText());
    w.setToolTip(Qt::mightBeRichText(tip) ? QStringLiteral("<span>%1</span>").arg(tip.toHtmlEscaped()) : tip);
  }
  if (all || what == Prop::MousePointer) {
    if (c.MousePointer() == ui::vbDefault) {
      w.unsetCursor();
    } else if (context.pictures != nullptr) {
      w.setCursor(CursorFor(c.MousePointer(), c.MouseIcon(), *context.pictures));
    }
  }
  if (all || what == Prop::Font) {
    const QWidget* parent = w.parentWidget();
    w.setFont(FontFor(c.Font(), context.dpi, parent != nullptr ? parent->font() : w.font()));
  }
}

}  // namespace

QWidget* CreateControlWidget(ui::Control& control, QWidget* parent, const RenderContext& context) {
  const KindRenderer* r = RendererFor(control.Kind());
  if (r == nullptr) return nullptr;
  QWidget* w = r->create(control, parent, context);
  w->setObjectName(QString::fromStdString(control.FullName()));
  w->setProperty("talvexKind", QString::fromLatin1(ui::KindName(control.Kind())));
  return w;
}

void SyncControlWidget(ui::Control& control, QWidget& widget, ui::Prop what, const RenderContext& context) {
  const KindRenderer* r = RendererFor(control.Kind());
  if (r == nullptr) return;
  SyncCommon(control, widget, what, context);
  switch (what) {
    case Prop::Visible:
    case Prop::Enabled:
    case Prop::ToolTipText:
    case Prop::MousePointer:
    case Prop::Tag:
    case Prop::ZOrder:
    case Prop::Container:
    case Prop::Focus:
      return;  // nothing of the kind's own
    case Prop::Geometry:
      // Pictures drawn to the control's size, and lines, follow the geometry.
      if (control.Kind() != ControlKind::CommandButton && control.Kind() != ControlKind::Line) return;
      break;
    default:
      break;
  }
  r->sync(control, widget, what, context);
}

void SyncAll(ui::Control& control, QWidget& widget, const RenderContext& context) {
  SyncControlWidget(control, widget, ui::Prop::Style, context);
  if (control.Kind() == ControlKind::ComboBox || control.Kind() == ControlKind::ListBox) {
    SyncControlWidget(control, widget, ui::Prop::List, context);
  }
}

bool SynthesizesClick(ui::ControlKind kind) {
  switch (kind) {
    case ControlKind::Label:
    case ControlKind::Image:
    case ControlKind::PictureBox:
    case ControlKind::Frame:
      return true;
    default:
      return false;
  }
}

}  // namespace qtview

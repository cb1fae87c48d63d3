#include "qtview/form_view.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QVBoxLayout>

#include "qtview/conversions.h"
#include "qtview/main_frame_window.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"
#include "qtview/text.h"
#include "ui/controls.h"

namespace qtview {

// A form's own top-level window. Closing it asks the form; Escape is the form's business (its Cancel, or its
// close box: ui::Form::UserEscape, which the form view's key handling calls), not the dialog's.
class FormDialog : public QDialog {
 public:
  FormDialog(std::function<bool()> closeQuery, std::function<void(Qt::WindowStates)> stateChanged)
      : closeQuery_(std::move(closeQuery)), stateChanged_(std::move(stateChanged)) {}
  void reject() override {}
  void Finish() { QDialog::done(0); }

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    if (closeQuery_) closeQuery_();
  }
  void changeEvent(QEvent* event) override {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && stateChanged_) stateChanged_(windowState());
  }

 private:
  std::function<bool()> closeQuery_;
  std::function<void(Qt::WindowStates)> stateChanged_;
};

namespace {

// Whether asking the window system where the pointer is takes a round trip (X11): Qt asks it for every
// widget shown under a visible parent, for the enter and leave events of a widget appearing under the
// pointer.
bool PointerQueryIsRoundTrip() {
  static const bool roundTrip = QGuiApplication::platformName() == QLatin1String("xcb");
  return roundTrip;
}

// While held, Qt does not ask where the pointer is for the widgets shown: it asks for no one while a
// widget other than the one shown holds the mouse grab, and `holder`, a window never put on the screen,
// grabs without reaching the window system. Held only when nothing holds the grab already (Qt does not ask
// then either), and let go before anything else can run.
class PointerQueriesHeld {
 public:
  PointerQueriesHeld(QWidget* holder, bool wanted) {
    if (!wanted || holder == nullptr || QWidget::mouseGrabber() != nullptr) return;
    holder_ = holder;
    holder_->grabMouse();
  }
  ~PointerQueriesHeld() {
    if (holder_ != nullptr && QWidget::mouseGrabber() == holder_) holder_->releaseMouse();
  }
  bool Held() const { return holder_ != nullptr; }
  PointerQueriesHeld(const PointerQueriesHeld&) = delete;
  PointerQueriesHeld& operator=(const PointerQueriesHeld&) = delete;

 private:
  QWidget* holder_ = nullptr;
};

ui::WindowState StateOf(Qt::WindowStates states) {
  if (states & Qt::WindowMinimized) return ui::WindowState::Minimized;
  if (states & Qt::WindowMaximized) return ui::WindowState::Maximized;
  return ui::WindowState::Normal;
}

// Takes the focus from `w` or a widget inside it, to no widget.
void ClearFocusWithin(QWidget& w) {
  if (QWidget* focus = QApplication::focusWidget(); focus != nullptr && (focus == &w || w.isAncestorOf(focus)))
    focus->clearFocus();
}

// Escape, or Enter on either key.
bool IsFormKey(const QKeyEvent& event) {
  const int key = event.key();
  return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool IsNavigationKey(int key) {
  return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End ||
         key == Qt::Key_Up || key == Qt::Key_Down;
}

}  // namespace

FormView::FormView(Renderer& renderer, ui::Form& form) : renderer_(renderer), form_(form) {
  context_.dpi = renderer.Dpi();
  context_.pictures = &renderer.Pictures();
  context_.deliver = [this](const std::function<void()>& action) { Deliver(action); };
  surface_ = new FormSurface();
  surfaceObject_ = surface_;
  surface_->setObjectName(QString::fromStdString(form.Name()));
  surface_->setMouseTracking(true);
  surface_->setFocusPolicy(Qt::NoFocus);
  surface_->installEventFilter(this);
  form_.SetObserver(this);
  for (ui::Control* c : form_.Controls()) EnsureView(*c);
  SyncFormProps();
}

FormView::~FormView() {
  // The form may be gone already (a program's forms end before its renderer): touch only the widgets.
  destroying_ = true;
  widgets_.clear();
  controlsByWidget_.clear();
  QWidget* top = Window();
  if (top != nullptr && top != surface_) {
    delete top;
  } else {
    delete surface_.data();
  }
}

QWidget* FormView::Window() const {
  switch (kind_) {
    case WindowKind::MainFrame: return mainFrame_;
    case WindowKind::MdiChild: return subWindow_;
    case WindowKind::Dialog: return dialog_;
    case WindowKind::None: return surface_;
  }
  return surface_;
}

QWidget* FormView::WidgetOf(const ui::Control& control) const {
  const auto it = widgets_.find(&control);
  return it == widgets_.end() ? nullptr : it->second.data();
}

ui::Control* FormView::ControlOf(QObject* widget) const {
  const auto it = controlsByWidget_.find(widget);
  return it == controlsByWidget_.end() ? nullptr : it->second;
}

void FormView::Deliver(const std::function<void()>& action) {
  action();
  FlushPending();
}

// ---- Controls

QWidget* FormView::ParentWidgetFor(const ui::Control& control) {
  ui::Control* container = control.Container();
  if (container != nullptr && container->Kind() != ui::ControlKind::Menu) {
    if (QWidget* w = EnsureView(*container)) return w;
  }
  return surface_;
}

QWidget* FormView::EnsureView(ui::Control& control) {
  pending_.erase(&control);
  if (QWidget* existing = WidgetOf(control)) return existing;
  if (control.Kind() == ui::ControlKind::Menu || control.Kind() == ui::ControlKind::Timer) return nullptr;
  QWidget* parent = ParentWidgetFor(control);
  QWidget* w = CreateControlWidget(control, parent, context_);
  if (w == nullptr) return nullptr;
  widgets_[&control] = w;
  controlsByWidget_[w] = &control;
  w->installEventFilter(this);
  w->setMouseTracking(true);
  if (!control.CanFocus()) {
    w->setFocusPolicy(Qt::NoFocus);
  } else if (w->focusPolicy() == Qt::NoFocus) {
    w->setFocusPolicy(Qt::StrongFocus);  // picture boxes and the like take keys once focused
  }
  if (control.Kind() == ui::ControlKind::TextBox) WireTextBox(control, *w);
  syncing_ = true;
  SyncAll(control, *w, context_);
  syncing_ = false;
  if (control.Face() != nullptr || !control.TabStop()) {
    focusRuled_[&control] = w->focusPolicy();
    SyncFocusRule(control, *w);
  }
  Restack(control.Container());
  // It may be a frame drawn over others, or lie under one.
  coversDirty_ = true;
  ScheduleFlush();
  return w;
}

// What looks disabled or is not on screen takes no focus. Qt keeps a disabled or hidden container's widgets
// (and a disabled window's) out of the Tab order itself, but knows nothing of a face: a value holder lying
// out of sight takes the focus only while the toolkit gives it input (its knob enabled and shown, through
// every container of it), and loses the focus it has to no widget when that ends, as a disabled widget does.
// A control that is no Tab stop takes the focus only from code or a click.
void FormView::SyncFocusRule(ui::Control& control, QWidget& widget) {
  const auto it = focusRuled_.find(&control);
  if (it == focusRuled_.end()) return;
  Qt::FocusPolicy policy = it->second;
  if (!control.Usable()) {
    policy = Qt::NoFocus;
  } else if (!control.TabStop() && policy != Qt::NoFocus) {
    policy = Qt::ClickFocus;
  }
  if (widget.focusPolicy() != policy) widget.setFocusPolicy(policy);
  if (policy == Qt::NoFocus) ClearFocusWithin(widget);
}

// Any control shown, hidden, enabled, disabled or moved may be a face or a container of one.
void FormView::SyncFocusRules(ui::Control& changed) {
  if ((changed.Face() != nullptr || !changed.TabStop()) && focusRuled_.count(&changed) == 0) {
    if (QWidget* w = WidgetOf(changed)) {
      focusRuled_[&changed] = MadePolicy(changed, *w);
      coverRuled_.erase(&changed);
    }
  }
  if (form_.RefreshDeferred()) {
    // A rewrite changes many controls in one go: the rules are looked at once, when it ends.
    coversDirty_ = true;
    ScheduleFlush();
    return;
  }
  for (const auto& [control, policy] : focusRuled_) {
    if (QWidget* w = WidgetOf(*control)) SyncFocusRule(*control, *w);
  }
}

Qt::FocusPolicy FormView::MadePolicy(ui::Control& control, const QWidget& widget) const {
  if (const auto it = focusRuled_.find(&control); it != focusRuled_.end()) return it->second;
  if (const auto it = coverRuled_.find(&control); it != coverRuled_.end()) return it->second;
  return widget.focusPolicy();
}

// A control that frames drawn over it hide is not on screen: as Qt knows nothing of that, its widget takes
// no focus (Tab passes it) and loses the focus it has to no widget, as a hidden one would. Looked at once
// the controls changed meanwhile are mirrored (after each handler, and before the next paint), when a
// frame or a control that takes the focus was shown, hidden, moved or restacked: the standby cover shown
// over the editor's pages, a lock frame over a bridged output's boxes.
void FormView::SyncCovers() {
  coversDirty_ = false;
  for (ui::Control* c : form_.Controls()) {
    if (!c->CanFocus()) continue;
    QWidget* w = WidgetOf(*c);
    if (w == nullptr) continue;
    if (focusRuled_.count(c) != 0) {
      SyncFocusRule(*c, *w);  // its rule asks Usable, which asks Covered
      continue;
    }
    const bool covered = c->Covered();
    const auto it = coverRuled_.find(c);
    if (covered && it == coverRuled_.end()) {
      coverRuled_.emplace(c, w->focusPolicy());
      w->setFocusPolicy(Qt::NoFocus);
      ClearFocusWithin(*w);
    } else if (!covered && it != coverRuled_.end()) {
      w->setFocusPolicy(it->second);
      coverRuled_.erase(it);
    }
  }
}

// Caret and selection moved with the mouse, and edits the native box made itself (its context menu),
// go back to the toolkit.
void FormView::WireTextBox(ui::Control& control, QWidget& widget) {
  auto* line = qobject_cast<QLineEdit*>(&widget);
  if (line == nullptr) return;
  auto* box = static_cast<ui::TextBox*>(&control);
  // The toolkit's selection reaches the box with the box's signals blocked, so what arrives here is the
  // box's own doing, also in the middle of a sync: a box the focus leaves drops its selection (as the focus
  // moves to the control the toolkit gave it), and the toolkit drops it too.
  connect(line, &QLineEdit::selectionChanged, this, [this, box, line] {
    const int caret = line->cursorPosition();
    int anchor = caret;
    if (line->hasSelectedText()) {
      const int start = line->selectionStart();
      anchor = caret == start ? line->selectionEnd() : start;
    }
    const bool wasSyncing = syncing_;
    syncing_ = true;
    box->UserSelect(anchor, caret);
    syncing_ = wasSyncing;
  });
  connect(line, &QLineEdit::cursorPositionChanged, this, [this, box, line](int, int now) {
    if (syncing_ || line->hasSelectedText()) return;
    syncing_ = true;
    box->UserSelect(now, now);
    syncing_ = false;
  });
  connect(line, &QLineEdit::textEdited, this, [this, box, line](const QString& text) {
    if (!box->PasswordChar().empty()) {
      // The widget holds only the password characters: an edit it made itself cannot be taken.
      syncing_ = true;
      SyncAll(*box, *line, context_);
      syncing_ = false;
      return;
    }
    std::vector<int> codes;
    std::string ansi = ToAnsi(text, &codes);
    const int caret = static_cast<int>(ToAnsi(text.left(line->cursorPosition())).size());
    Deliver([box, ansi = std::move(ansi), codes = std::move(codes), caret] { box->UserEdit(ansi, codes, caret); });
  });
}

// Brings the widgets of a container's controls into the toolkit's order by moving only those out of place:
// every widget moved repaints where it lies, so raising them all, as one control's ZOrder would otherwise
// do, repaints the whole container.
void FormView::Restack(const ui::Control* container) {
  const std::vector<ui::Control*>& siblings = container != nullptr ? container->Children() : form_.Children();
  std::vector<QWidget*> wanted;
  wanted.reserve(siblings.size());
  for (ui::Control* c : siblings) {
    if (QWidget* w = WidgetOf(*c)) wanted.push_back(w);
  }
  if (wanted.empty()) return;
  QWidget* parent = wanted.front()->parentWidget();
  const bool oneParent = parent != nullptr && std::all_of(wanted.begin(), wanted.end(), [&](QWidget* w) {
                           return w->parentWidget() == parent;
                         });
  if (!oneParent) {
    for (QWidget* w : wanted) w->raise();
    return;
  }
  // rank[i]: where wanted[i] stands now among the wanted widgets, bottom first.
  std::map<const QObject*, int> wantedIndex;
  for (std::size_t i = 0; i < wanted.size(); ++i) wantedIndex.emplace(wanted[i], static_cast<int>(i));
  std::vector<int> rank(wanted.size(), -1);
  int next = 0;
  for (const QObject* child : parent->children()) {
    const auto it = wantedIndex.find(child);
    if (it != wantedIndex.end()) rank[static_cast<std::size_t>(it->second)] = next++;
  }
  bool inOrder = true;
  for (std::size_t i = 0; i < rank.size(); ++i) inOrder = inOrder && rank[i] == static_cast<int>(i);
  if (inOrder) return;
  // The widgets of a longest run already in order stay; each other one goes under the widget that follows
  // it in the toolkit's order (the top one goes on top), from the top down.
  std::vector<int> tails, tailAt, before(wanted.size(), -1);
  for (std::size_t i = 0; i < rank.size(); ++i) {
    const auto at = static_cast<std::size_t>(
        std::lower_bound(tails.begin(), tails.end(), rank[i]) - tails.begin());
    if (at > 0) before[i] = tailAt[at - 1];
    if (at == tails.size()) {
      tails.push_back(rank[i]);
      tailAt.push_back(static_cast<int>(i));
    } else {
      tails[at] = rank[i];
      tailAt[at] = static_cast<int>(i);
    }
  }
  std::vector<bool> stays(wanted.size(), false);
  for (int i = tailAt.empty() ? -1 : tailAt.back(); i >= 0; i = before[static_cast<std::size_t>(i)])
    stays[static_cast<std::size_t>(i)] = true;
  for (std::size_t i = wanted.size(); i-- > 0;) {
    if (stays[i]) continue;
    if (i + 1 == wanted.size()) {
      wanted[i]->raise();
    } else {
      wanted[i]->stackUnder(wanted[i + 1]);
    }
  }
}

void FormView::FlushPending() {
  flushScheduled_ = false;
  while (!pending_.empty()) EnsureView(**pending_.begin());
  FlushVisibility();
  while (!restackPending_.empty()) {
    const ui::Control* container = *restackPending_.begin();
    restackPending_.erase(restackPending_.begin());
    Restack(container);
  }
  if (coversDirty_) SyncCovers();
}

// Code that rewrites a window in one go (under a Form::RefreshDeferral) often brings several controls of
// one container to the front in turn (a page's frame, then its switch frame; the band markers one by one):
// their widgets are restacked once, before the next paint.
void FormView::QueueRestack(const ui::Control* container) {
  restackPending_.insert(container);
  ScheduleFlush();
}

// What waits for the next paint is done when the rewrite ends, or before the next paint should the rewrite
// let the event loop run first.
void FormView::ScheduleFlush() {
  if (flushScheduled_) return;
  flushScheduled_ = true;
  QMetaObject::invokeMethod(this, [this] { FlushPending(); }, Qt::QueuedConnection);
}

void FormView::RefreshDeferralEnded(ui::Form&) { FlushPending(); }

// A rewrite of a window in one go shows and hides its controls once it ends. Controls often change twice
// meanwhile (shown for every model, then hidden for the one at hand), and showing many widgets one by one
// costs a round trip to the window system each: Qt asks where the pointer is, for the enter and leave
// events of a widget appearing under it. It does not ask while another widget holds the mouse grab, so the
// queued widgets are shown with the grab held by a window that is never on the screen, and the pointer is
// then settled once: only a widget shown under it is shown again, with Qt asking.
void FormView::QueueVisibility(ui::Control& control) {
  if (std::find(visibilityPending_.begin(), visibilityPending_.end(), &control) == visibilityPending_.end())
    visibilityPending_.push_back(&control);
  ScheduleFlush();
}

void FormView::FlushVisibility() {
  if (visibilityPending_.empty()) return;
  std::vector<ui::Control*> queued;
  queued.swap(visibilityPending_);
  std::vector<QWidget*> shown;
  for (ui::Control* c : queued) {
    QWidget* w = WidgetOf(*c);
    if (w == nullptr || w->isHidden() != c->Visible()) continue;
    if (c->Visible())
      shown.push_back(w);
    else
      w->setVisible(false);
  }
  if (shown.empty()) return;
  {
    const bool hold = shown.size() > 1 && PointerQueryIsRoundTrip();
    if (hold && !pointerHolder_) {
      pointerHolder_ = std::make_unique<QWidget>();
      pointerHolder_->setObjectName(QStringLiteral("pointerQueriesHeld"));
    }
    PointerQueriesHeld held(pointerHolder_.get(), hold);
    for (QWidget* w : shown) w->setVisible(true);
    if (!held.Held()) return;
  }
  // The pointer settled once: a widget shown under it is shown again, now with Qt asking, so that it (or
  // the child of it under the pointer) gets its enter event and the widget it covers its leave event. Only a
  // widget whose container the pointer is over, as far as Qt knows, can be under it; with none, nothing is
  // asked (the window system tells Qt of a window that appears under a resting pointer).
  std::vector<QWidget*> onPointersSide;
  for (QWidget* w : shown)
    if (w->isVisible() && w->parentWidget() != nullptr && w->parentWidget()->underMouse()) onPointersSide.push_back(w);
  if (onPointersSide.empty()) return;
  const QPoint pointer = QCursor::pos();
  const QWidget* focus = QApplication::focusWidget();
  for (QWidget* w : onPointersSide) {
    if (!w->rect().contains(w->mapFromGlobal(pointer))) continue;
    if (focus != nullptr && (focus == w || w->isAncestorOf(focus))) continue;  // hiding it would move the focus
    const bool underAnotherShown = std::any_of(shown.begin(), shown.end(), [&](QWidget* other) {
      return other != w && other->isAncestorOf(w) && other->isVisible() &&
             other->rect().contains(other->mapFromGlobal(pointer));
    });
    if (underAnotherShown) continue;  // the outer one shown again settles it
    w->setVisible(false);
    w->setVisible(true);
  }
}

void FormView::ControlAdded(ui::Control& control) {
  // Called while the control is being constructed: its widget is made once it is complete.
  pending_.insert(&control);
  ScheduleFlush();
}

void FormView::FormDestroyed(ui::Form& form) {
  // Deletes this view: nothing of it may be touched after the call.
  renderer_.FormDestroyed(form);
}

void FormView::ControlRemoved(ui::Control& control) {
  pending_.erase(&control);
  restackPending_.erase(&control);
  visibilityPending_.erase(std::remove(visibilityPending_.begin(), visibilityPending_.end(), &control),
                           visibilityPending_.end());
  if (pressed_ == &control) pressed_ = nullptr;
  focusRuled_.erase(&control);
  coverRuled_.erase(&control);
  coversDirty_ = true;  // it may have been a frame drawn over others
  const auto it = widgets_.find(&control);
  if (it == widgets_.end()) return;
  QWidget* w = it->second.data();
  widgets_.erase(it);
  if (w == nullptr) return;
  controlsByWidget_.erase(w);
  w->removeEventFilter(this);
  // The focus goes with the control, to none of the others (the form's own record of it does the same):
  // Qt would move it on to the next widget and raise that control's handlers, also while a form that ends
  // takes its controls away one by one.
  ClearFocusWithin(*w);
  w->hide();
  w->deleteLater();  // it may be delivering the event whose handler removed it
}

void FormView::ControlChanged(ui::Control& control, ui::Prop what) {
  if (control.Kind() == ui::ControlKind::Menu) {
    if (kind_ == WindowKind::MainFrame) RebuildMenuBar();
    return;
  }
  const bool isNew = pending_.count(&control) != 0 || WidgetOf(control) == nullptr;
  QWidget* w = EnsureView(control);
  if (w == nullptr) return;
  if (isNew) {
    if (form_.MdiContainer()) UpdateBand();
    return;  // just made and fully synced
  }
  if (syncing_ && what == ui::Prop::Selection) return;
  const bool wasSyncing = syncing_;
  syncing_ = true;
  switch (what) {
    case ui::Prop::Container: {
      FlushVisibility();
      w->setParent(ParentWidgetFor(control));
      SyncAll(control, *w, context_);
      Restack(control.Container());
      break;
    }
    case ui::Prop::ZOrder:
      if (form_.RefreshDeferred()) {
        QueueRestack(control.Container());
      } else {
        Restack(control.Container());
      }
      break;
    case ui::Prop::Visible:
      if (form_.RefreshDeferred()) {
        QueueVisibility(control);
      } else {
        SyncControlWidget(control, *w, what, context_);
      }
      break;
    case ui::Prop::Focus:
      FlushVisibility();  // a widget still hidden takes the focus only when shown
      if (control.HasFocus() && !w->hasFocus()) w->setFocus(focusReason_);
      // The focus went to no control (a press where input is blocked): none of the widgets keeps the keys.
      if (!control.HasFocus() && form_.ActiveControl() == nullptr) ClearFocusWithin(*w);
      break;
    case ui::Prop::Enabled:
      // A widget with the focus that is disabled, or whose container is, loses it to no widget, as the
      // toolkit keeps the focus where it was and gives that control no keys: Qt would move it on to the
      // next widget, whose control would then take the keys without having the focus.
      if (!control.Enabled()) ClearFocusWithin(*w);
      SyncControlWidget(control, *w, what, context_);
      break;
    default:
      SyncControlWidget(control, *w, what, context_);
      break;
  }
  syncing_ = wasSyncing;
  if (what == ui::Prop::Enabled || what == ui::Prop::Visible || what == ui::Prop::Container) SyncFocusRules(control);
  // A frame shown, hidden, moved, restacked or coloured may now cover other controls or no longer; a control
  // that takes the focus may have moved under one or out from under it.
  if ((what == ui::Prop::Visible || what == ui::Prop::Geometry || what == ui::Prop::ZOrder ||
       what == ui::Prop::Container || what == ui::Prop::BackColor) &&
      (control.CanContain() || control.CanFocus())) {
    coversDirty_ = true;
    ScheduleFlush();
  }
  if (form_.MdiContainer() && (what == ui::Prop::Geometry || what == ui::Prop::Visible)) UpdateBand();
}

void FormView::RefreshRequested(ui::Form&, ui::Control* control) {
  FlushPending();
  if (control == nullptr) {
    if (QWidget* top = Window()) top->repaint();
    return;
  }
  if (QWidget* w = WidgetOf(*control)) w->repaint();
}

void FormView::DeferredRefreshRequested(ui::Form&, ui::Control* control) {
  while (!pending_.empty()) EnsureView(**pending_.begin());  // restacks wait for the paint too
  if (control == nullptr) {
    if (QWidget* top = Window()) top->update();
    return;
  }
  if (QWidget* w = WidgetOf(*control)) w->update();
}

// ---- The form's window

void FormView::EnsureWindow(bool showSurface) {
  WindowKind wanted = WindowKind::Dialog;
  if (form_.MdiContainer()) {
    wanted = WindowKind::MainFrame;
  } else if (form_.MdiChild() && !form_.IsModal() && renderer_.MdiArea() != nullptr) {
    wanted = WindowKind::MdiChild;
  }
  if (wanted == kind_) return;
  // A form shown once as an MDI child and later modally (or the other way) moves its surface over.
  QWidget* old = Window();
  if (old != nullptr && old != surface_) {
    surface_->setParent(nullptr);
    old->hide();
    old->deleteLater();
  }
  kind_ = wanted;
  backgroundObject_ = nullptr;
  const auto closeQuery = [this] { return CloseRequested(); };
  switch (kind_) {
    case WindowKind::MainFrame: {
      mainFrame_ = new MainFrameWindow();
      mainFrame_->SetCloseQuery(closeQuery);
      mainFrame_->SetBand(surface_);
      mainFrame_->installEventFilter(this);
      // A click on the bare MDI area is a click on the frame form itself.
      backgroundObject_ = mainFrame_->Area()->viewport();
      backgroundObject_->installEventFilter(this);
      break;
    }
    case WindowKind::MdiChild: {
      subWindow_ = new QMdiSubWindow();
      subWindow_->setAttribute(Qt::WA_DeleteOnClose, false);
      subWindow_->setWidget(surface_);
      subWindowFlags_ = MdiChildFlags();
      subWindow_->setWindowFlags(subWindowFlags_);
      renderer_.MdiArea()->addSubWindow(subWindow_);
      subWindow_->installEventFilter(this);
      connect(subWindow_, &QMdiSubWindow::windowStateChanged, this,
              [this](Qt::WindowStates, Qt::WindowStates now) { WindowStateChangedByUser(now); });
      break;
    }
    case WindowKind::Dialog: {
      dialog_ = new FormDialog(closeQuery, [this](Qt::WindowStates states) { WindowStateChangedByUser(states); });
      auto* layout = new QVBoxLayout(dialog_);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->addWidget(surface_);
      Qt::WindowFlags flags = Qt::Dialog;
      if (form_.BorderStyle() == 0) {
        flags |= Qt::FramelessWindowHint;
      } else {
        flags |= Qt::WindowTitleHint | Qt::CustomizeWindowHint;
        if (form_.ControlBox()) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (form_.ControlBox() && form_.BorderStyle() == 2) {
          flags |= Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
        }
      }
      dialog_->setWindowFlags(flags);
      layout->setSizeConstraint(form_.BorderStyle() == 2 ? QLayout::SetDefaultConstraint : QLayout::SetFixedSize);
      dialog_->installEventFilter(this);
      break;
    }
    case WindowKind::None: break;
  }
  windowObject_ = Window();
  if (windowObject_ == surfaceObject_) windowObject_ = nullptr;
  // An MDI window shows itself when its widget does.
  if (showSurface) surface_->show();
  SyncFormProps();
  if (kind_ == WindowKind::MainFrame) {
    RebuildMenuBar();
    UpdateBand();
  }
}

Qt::WindowFlags FormView::MdiChildFlags() const {
  Qt::WindowFlags flags = Qt::SubWindow;
  if (form_.BorderStyle() == 0) {
    flags |= Qt::FramelessWindowHint;
  } else if (!form_.ControlBox()) {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  } else {
    flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
             Qt::WindowCloseButtonHint;
    if (form_.BorderStyle() == 2) flags |= Qt::WindowMaximizeButtonHint;
  }
  return flags;
}

void FormView::PrepareWindow() {
  if (kind_ != WindowKind::None || !form_.MdiChild() || form_.IsModal()) return;
  const QMdiArea* area = renderer_.MdiArea();
  if (area == nullptr || !area->isVisible()) return;
  EnsureWindow(false);
  // Hidden until the form shows, and not shown with the frame should the frame be shown again.
  if (subWindow_ != nullptr) subWindow_->hide();
}

bool FormView::CloseRequested() {
  if (!form_.Loaded()) return true;
  Deliver([this] { form_.UserClose(); });
  return false;  // the form's state decides; FormStateChanged hides the window
}

// A sizable form's client area follows its window; the others keep their size.
void FormView::SizeSurface(QSize client) {
  surface_->SetClientSize(client);
  if (form_.BorderStyle() == 2) {
    surface_->setMinimumSize(0, 0);
    surface_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    surface_->setFixedSize(client);
  }
}

void FormView::WindowStateChangedByUser(Qt::WindowStates states) {
  if (syncing_) return;
  const ui::WindowState state = StateOf(states);
  if (state != form_.GetWindowState()) Deliver([this, state] { form_.UserSetWindowState(state); });
}

void FormView::SyncFormGeometry() {
  const int dpi = context_.dpi;
  // A borderless window has no frame: all of its outer size is client area.
  const bool frameless = form_.BorderStyle() == 0;
  const QSize client(TwipsToPx(frameless ? form_.Width() : form_.ScaleWidth(), dpi),
                     TwipsToPx(frameless ? form_.Height() : form_.ScaleHeight(), dpi));
  const QPoint position(TwipsToPx(form_.Left(), dpi), TwipsToPx(form_.Top(), dpi));
  const bool wasSyncing = syncing_;
  syncing_ = true;
  switch (kind_) {
    case WindowKind::MainFrame: {
      // A maximized or minimized frame keeps what its state gives it. A normal one takes the form's size
      // only where it differs: the size the user gave the frame went to the form, so a sync of the form's
      // other properties leaves it.
      if (mainFrame_->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) break;
      const QSize size(TwipsToPx(form_.Width(), dpi), TwipsToPx(form_.Height(), dpi));
      if (mainFrame_->size() != size) mainFrame_->resize(size);
      if ((everShown_ || form_.Left() != 0 || form_.Top() != 0) && mainFrame_->pos() != position) {
        mainFrame_->move(position);
      }
      break;
    }
    case WindowKind::MdiChild:
      SizeSurface(client);
      surface_->resize(client);
      // A minimized or maximized subwindow keeps what its state gives it (its bar, or the whole area):
      // sized to the form, a minimized one would stand there as a blank window of the form's size. It
      // takes the form's place and size when it is restored (FormChanged).
      if (subWindow_->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) break;
      subWindow_->adjustSize();
      subWindow_->move(position);
      break;
    case WindowKind::Dialog:
      SizeSurface(client);
      if (form_.BorderStyle() == 2) {
        dialog_->resize(client);
      } else {
        dialog_->adjustSize();
      }
      if (form_.Left() != 0 || form_.Top() != 0) {
        dialog_->move(position);
      } else if (!everShown_) {
        // A form without a position of its own opens in the middle of the screen.
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen != nullptr) {
          const QRect area = screen->availableGeometry();
          dialog_->move(area.center() - QPoint(client.width() / 2, client.height() / 2));
        }
      }
      break;
    case WindowKind::None:
      surface_->SetClientSize(client);
      surface_->resize(client);
      break;
  }
  syncing_ = wasSyncing;
}

void FormView::SyncFormProps() {
  QWidget* top = Window();
  if (top == nullptr) return;
  top->setWindowTitle(FromAnsi(form_.Caption()));
  top->setEnabled(form_.Enabled());
  QPalette pal = surface_->palette();
  if (!IsSystemColor(form_.BackColor())) {
    pal.setColor(QPalette::Window, ToQColor(form_.BackColor(), pal));
    surface_->setPalette(pal);
    surface_->setAutoFillBackground(true);
  }
  if (form_.MousePointer() == ui::vbDefault) {
    top->unsetCursor();
  } else {
    top->setCursor(CursorFor(form_.MousePointer(), "", renderer_.Pictures()));
  }
  SyncFormGeometry();
}

void FormView::UpdateBand() {
  if (kind_ != WindowKind::MainFrame) return;
  int bottom = 0;
  for (ui::Control* c : form_.Children()) {
    if (!c->Visible() || c->Kind() == ui::ControlKind::Menu || c->Kind() == ui::ControlKind::Timer) continue;
    bottom = std::max(bottom, c->Top() + c->Height());
  }
  const int height = TwipsToPx(bottom, context_.dpi);
  surface_->setFixedHeight(height);
  surface_->setVisible(height > 0);
}

void FormView::FillMenu(QMenu& qmenu, ui::Menu& menu) {
  for (ui::Menu* item : menu.Items()) {
    if (!item->Visible()) continue;
    if (item->Caption() == "-") {
      qmenu.addSeparator();
      continue;
    }
    const QString caption = FromAnsi(item->Caption());
    if (!item->Items().empty()) {
      QMenu* sub = qmenu.addMenu(caption);
      sub->setEnabled(item->Enabled());
      FillMenu(*sub, *item);
      continue;
    }
    QAction* action = qmenu.addAction(caption);
    action->setObjectName(QString::fromStdString(item->FullName()));
    action->setCheckable(item->Checked());
    action->setChecked(item->Checked());
    action->setEnabled(item->Enabled());
    action->setData(QVariant::fromValue(static_cast<void*>(item)));
  }
}

void FormView::RebuildMenuBar() {
  if (kind_ != WindowKind::MainFrame) return;
  QMenuBar* bar = mainFrame_->menuBar();
  bar->clear();
  bool any = false;
  for (ui::Control* c : form_.Children()) {
    if (c->Kind() != ui::ControlKind::Menu || !c->Visible()) continue;
    auto* menu = static_cast<ui::Menu*>(c);
    QMenu* qmenu = bar->addMenu(FromAnsi(menu->Caption()));
    any = true;
    connect(qmenu, &QMenu::aboutToShow, qmenu, [this, qmenu, menu] {
      qmenu->clear();
      FillMenu(*qmenu, *menu);
    });
    connect(qmenu, &QMenu::triggered, qmenu, [this](QAction* action) {
      auto* item = static_cast<ui::Menu*>(action->data().value<void*>());
      if (item != nullptr) Deliver([item] { item->UserClick(); });
    });
  }
  bar->setVisible(any);
}

void FormView::ShowWindow() {
  EnsureWindow();
  FlushPending();
  SyncFormProps();
  const bool first = !everShown_;
  everShown_ = true;
  switch (kind_) {
    case WindowKind::MainFrame:
      // The frame opens in the state its form asks for (maximized, as the program's main window does).
      ShowInFormState(*mainFrame_);
      // Once the area shows: a window it holds by then it would make active, hidden as it is.
      if (first) renderer_.PrepareMdiChildren();
      break;
    case WindowKind::MdiChild:
      // A window made ahead takes the flags of the form as it now is.
      if (const Qt::WindowFlags flags = MdiChildFlags(); flags != subWindowFlags_) {
        subWindowFlags_ = flags;
        subWindow_->setWindowFlags(flags);
      }
      surface_->show();
      ShowInFormState(*subWindow_);  // a subwindow minimized when it was hidden shows as its form now is
      SyncFormGeometry();  // the area places a new subwindow itself when it first shows
      if (first) subWindow_->raise();
      break;
    case WindowKind::Dialog:
      // A modal form is shown by RunModal's exec().
      if (!form_.IsModal()) dialog_->show();
      break;
    case WindowKind::None:
      break;
  }
  if (ui::Control* active = form_.ActiveControl()) {
    if (QWidget* w = WidgetOf(*active)) w->setFocus(Qt::OtherFocusReason);
  }
}

void FormView::ShowInFormState(QWidget& top) {
  const bool wasSyncing = syncing_;
  syncing_ = true;
  switch (form_.GetWindowState()) {
    case ui::WindowState::Minimized: top.showMinimized(); break;
    case ui::WindowState::Maximized: top.showMaximized(); break;
    case ui::WindowState::Normal: top.showNormal(); break;
  }
  syncing_ = wasSyncing;
}

void FormView::HideWindow() {
  if (dialog_ != nullptr && dialog_->isVisible() && modalDepth_ > 0) {
    dialog_->Finish();
  }
  if (QWidget* top = Window(); top != nullptr && top != surface_) top->hide();
  pressed_ = nullptr;
}

void FormView::RunModal() {
  EnsureWindow();
  if (dialog_ == nullptr || !form_.Visible() || !form_.Loaded()) return;
  ++modalDepth_;
  dialog_->setWindowModality(Qt::ApplicationModal);
  dialog_->exec();
  --modalDepth_;
}

void FormView::FormChanged(ui::Form&, ui::Prop what) {
  if (Window() == nullptr) return;
  switch (what) {
    case ui::Prop::Geometry:
      SyncFormGeometry();
      break;
    case ui::Prop::Style: {
      QWidget* top = Window();
      if (top == nullptr || top == surface_ || !form_.Visible()) break;
      ShowInFormState(*top);
      if (kind_ == WindowKind::MdiChild) SyncFormGeometry();
      break;
    }
    case ui::Prop::ZOrder:
      if (kind_ == WindowKind::MdiChild && renderer_.MdiArea() != nullptr) {
        renderer_.MdiArea()->setActiveSubWindow(subWindow_);
      }
      if (QWidget* top = Window()) {
        top->raise();
        top->activateWindow();
      }
      break;
    default:
      SyncFormProps();
      break;
  }
}

void FormView::FormStateChanged(ui::Form&) {
  if (form_.Loaded() && form_.Visible()) {
    ShowWindow();
  } else {
    // An MDI window that goes away keeps no focus. Left to Qt, hiding it would walk the whole focus chain
    // of the frame (every widget of every MDI window) for a widget inside it to take the focus, and leave
    // the focus in the hidden window either way.
    if (kind_ == WindowKind::MdiChild && !form_.Loaded() && subWindow_ != nullptr) ClearFocusWithin(*subWindow_);
    HideWindow();
    renderer_.FormClosed(form_);
  }
}

// ---- Input

bool FormView::HandleMouse(ui::Control& control, QWidget& widget, QMouseEvent& event) {
  const int dpi = context_.dpi;
  const float x = static_cast<float>(PxToTwips(event.position().x(), dpi));
  const float y = static_cast<float>(PxToTwips(event.position().y(), dpi));
  const int shift = ShiftOf(event.modifiers());
  const bool own = SynthesizesClick(control.Kind());
  ui::Control* c = &control;
  switch (event.type()) {
    case QEvent::MouseButtonPress: {
      const int button = ButtonOf(event.button());
      pressed_ = c;
      suppressClick_ = false;
      Deliver([c, button, shift, x, y] { c->UserMouseDown(button, shift, x, y); });
      return own;
    }
    case QEvent::MouseButtonDblClick: {
      if (own) {
        suppressClick_ = true;
        Deliver([c] { c->UserDblClick(); });
        return true;
      }
      const int button = ButtonOf(event.button());
      Deliver([c, button, shift, x, y] { c->UserMouseDown(button, shift, x, y); });
      return false;
    }
    case QEvent::MouseMove: {
      const int buttons = ButtonsOf(event.buttons());
      Deliver([c, buttons, shift, x, y] { c->UserMouseMove(buttons, shift, x, y); });
      return own;
    }
    case QEvent::MouseButtonRelease: {
      const int button = ButtonOf(event.button());
      const bool click = own && pressed_ == c && !suppressClick_ && event.button() == Qt::LeftButton &&
                         widget.rect().contains(event.position().toPoint());
      pressed_ = nullptr;
      Deliver([c, button, shift, x, y] { c->UserMouseUp(button, shift, x, y); });
      // The MouseUp handler may have removed the control.
      if (click && ControlOf(&widget) == c) Deliver([c] { c->UserClick(); });
      return own;
    }
    default:
      return false;
  }
}

bool FormView::HandleClipboard(ui::Control& control, int keyAscii) {
  if (control.Kind() != ui::ControlKind::TextBox) return false;
  auto& box = static_cast<ui::TextBox&>(control);
  QClipboard* clipboard = QApplication::clipboard();
  switch (keyAscii) {
    case 3:  // a password box's text is never copied out
      if (box.SelLength() > 0 && box.PasswordChar().empty()) clipboard->setText(FromAnsi(box.SelText()));
      return true;
    case 24:
      if (box.SelLength() > 0 && !box.Locked() && box.PasswordChar().empty()) {
        clipboard->setText(FromAnsi(box.SelText()));
        box.SetSelText("");
      }
      return true;
    case 22: {
      if (box.Locked()) return true;
      QString text = clipboard->text();
      if (!box.MultiLine()) text = text.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
      std::vector<int> codes;
      const std::string ansi = ToAnsi(text, &codes);
      box.UserPaste(ansi, codes);
      return true;
    }
    default:
      return false;
  }
}

bool FormView::HandleFormKey(const QKeyEvent& event) {
  if (!IsFormKey(event) || (event.modifiers() & Qt::AltModifier)) return false;
  const bool escape = event.key() == Qt::Key_Escape;
  bool took = false;
  Deliver([this, escape, &took] { took = escape ? form_.UserEscape() : form_.UserEnter(); });
  return took;
}

bool FormView::HandleTab(const QKeyEvent& event) {
  const int key = event.key();
  if (key != Qt::Key_Tab && key != Qt::Key_Backtab) return false;
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const bool backwards = key == Qt::Key_Backtab || (event.modifiers() & Qt::ShiftModifier);
  const QScopedValueRollback<Qt::FocusReason> reason(focusReason_,
                                                     backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
  Deliver([this, backwards] { form_.UserTab(backwards); });
  return true;
}

bool FormView::HandleKey(ui::Control* control, QKeyEvent& event) {
  const int key = event.key();
  if (event.modifiers() & Qt::AltModifier) return false;  // menus and their access keys
  // The focus moves as the toolkit has it: the same stops, in the same order, as a form tabbed headless.
  if (HandleTab(event)) return true;
  const int shift = ShiftOf(event.modifiers());
  // Escape and Enter are the form's first (ui::Form::UserEscape, UserEnter): its Cancel, or its close box,
  // and its Default; what the form does not take goes on to the control as its key.
  if (HandleFormKey(event)) return true;
  if (control == nullptr) {
    const int ascii = KeyAsciiOf(event);
    if (ascii != 0) Deliver([this, ascii] { form_.UserKeyPress(ascii); });
    return false;
  }
  // One press of Space is one click of a button, a check box or an option: the key's repeats go nowhere.
  if (key == Qt::Key_Space && event.isAutoRepeat() && control->ClickedBySpace()) return true;
  const ui::ControlKind kind = control->Kind();
  // Shift with the arrows extends a single-line box's selection in the toolkit; a multi-line box's lines
  // are the native box's, and it extends its own selection.
  if (kind == ui::ControlKind::TextBox && (event.modifiers() & Qt::ShiftModifier) && IsNavigationKey(key) &&
      static_cast<ui::TextBox*>(control)->MultiLine()) {
    return false;
  }
  // The drop-down of a list opens natively.
  if (kind == ui::ControlKind::ComboBox && (key == Qt::Key_F4 || key == Qt::Key_Space)) return false;
  const int code = VbKeyCode(event);
  const int ascii = KeyAsciiOf(event);
  // The arrows move the focus among a group's options as Tab does.
  const bool moves = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
  const QScopedValueRollback<Qt::FocusReason> reason(focusReason_, moves ? Qt::TabFocusReason : focusReason_);
  if (code != 0) Deliver([control, code, shift] { control->UserKeyDown(code, shift); });
  // The KeyDown handler may have removed the control or moved the focus: the character goes on only to a
  // control that still exists.
  if (ascii != 0 && controlsByWidget_.end() != std::find_if(controlsByWidget_.begin(), controlsByWidget_.end(),
                                                            [control](const auto& p) { return p.second == control; })) {
    int took = 0;
    Deliver([control, ascii, &took] { took = control->UserKeyPress(ascii); });
    if (took != 0) Deliver([this, control, took] { HandleClipboard(*control, took); });
  }
  return true;
}

// Characters an input method commits are typed characters: each goes through KeyPress as a key would
// (one the code page cannot hold as its negative code), up to the first one the handler drops, and the
// event keeps only its composing text for the native box.
void FormView::HandleInputMethod(ui::Control& control, QInputMethodEvent& event) {
  const QString commit = event.commitString();
  if (commit.isEmpty() || control.Kind() != ui::ControlKind::TextBox) return;
  event.setCommitString(QString());
  for (const char32_t cp : commit.toUcs4()) {
    const int ascii = KeyAsciiOfText(QString::fromUcs4(&cp, 1));
    if (ascii == 0) continue;
    if (controlsByWidget_.end() == std::find_if(controlsByWidget_.begin(), controlsByWidget_.end(),
                                                [&control](const auto& p) { return p.second == &control; }))
      return;  // the handler removed the box
    int took = 0;
    Deliver([&control, ascii, &took] { took = control.UserKeyPress(ascii); });
    if (took == 0) return;
  }
}

bool FormView::eventFilter(QObject* watched, QEvent* event) {
  if (destroying_) return false;
  const QEvent::Type type = event->type();
  if (type == QEvent::Destroy || type == QEvent::DeferredDelete) return false;
  if (type == QEvent::Paint && (watched == surfaceObject_ || watched == windowObject_)) painted_ = true;
  if (watched == surfaceObject_) {
    switch (type) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseMove:
      case QEvent::MouseButtonRelease: {
        auto& me = static_cast<QMouseEvent&>(*event);
        const float x = static_cast<float>(PxToTwips(me.position().x(), context_.dpi));
        const float y = static_cast<float>(PxToTwips(me.position().y(), context_.dpi));
        const int shift = ShiftOf(me.modifiers());
        if (type == QEvent::MouseButtonPress) {
          const int b = ButtonOf(me.button());
          bareFormPressed_ = me.button() == Qt::LeftButton && form_.ControlAt(x, y) == nullptr;
          Deliver([this, b, shift, x, y] { form_.UserMouseDownAt(b, shift, x, y); });
        } else if (type == QEvent::MouseMove) {
          const int b = ButtonsOf(me.buttons());
          Deliver([this, b, shift, x, y] { form_.UserMouseMoveAt(b, shift, x, y); });
        } else {
          const int b = ButtonOf(me.button());
          const bool bareClick = bareFormPressed_ && me.button() == Qt::LeftButton && form_.ControlAt(x, y) == nullptr;
          bareFormPressed_ = false;
          Deliver([this, b, shift, x, y] { form_.UserMouseUpAt(b, shift, x, y); });
          if (bareClick) Deliver([this] { form_.UserClick(); });
        }
        return true;
      }
      case QEvent::KeyPress:
        return HandleKey(form_.ActiveControl(), static_cast<QKeyEvent&>(*event));
      case QEvent::Resize: {
        if (syncing_ || !form_.Loaded() || form_.BorderStyle() != 2 || kind_ == WindowKind::MainFrame) break;
        const QSize now = surface_->size();
        const QSize want(TwipsToPx(form_.ScaleWidth(), context_.dpi), TwipsToPx(form_.ScaleHeight(), context_.dpi));
        if (now != want) {
          const int w = static_cast<int>(std::lround(PxToTwips(now.width(), context_.dpi)));
          const int h = static_cast<int>(std::lround(PxToTwips(now.height(), context_.dpi)));
          Deliver([this, w, h] { form_.UserResize(w, h); });
        }
        break;
      }
      default:
        break;
    }
    return false;
  }
  if (watched == backgroundObject_ && backgroundObject_ != nullptr) {
    if (type == QEvent::MouseButtonPress) {
      bareFormPressed_ = static_cast<QMouseEvent&>(*event).button() == Qt::LeftButton;
    } else if (type == QEvent::MouseButtonRelease) {
      const bool click = bareFormPressed_ && static_cast<QMouseEvent&>(*event).button() == Qt::LeftButton;
      bareFormPressed_ = false;
      if (click && form_.Loaded() && form_.Enabled()) Deliver([this] { form_.UserClick(); });
    }
    return false;
  }
  if (watched == windowObject_) {
    // The keys the window itself gets, with no control's widget focused: Escape and Enter are the form's
    // there too, never the dialog's own rejection, and Tab goes to the form's first stop.
    if (type == QEvent::KeyPress && kind_ != WindowKind::MainFrame &&
        (HandleFormKey(static_cast<QKeyEvent&>(*event)) || HandleTab(static_cast<QKeyEvent&>(*event))))
      return true;
    if (type == QEvent::Close && kind_ == WindowKind::MdiChild) {
      event->ignore();
      CloseRequested();
      return true;
    }
    if (kind_ == WindowKind::MainFrame && !syncing_ && form_.Loaded() && everShown_) {
      // The frame's maximize, minimize and restore buttons, and a size the user gives its normal window,
      // go back to the form, so that the next sync of the form keeps them.
      if (type == QEvent::WindowStateChange) WindowStateChangedByUser(mainFrame_->windowState());
      const bool normal =
          !(mainFrame_->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
      if (type == QEvent::Resize && event->spontaneous() && normal) {
        const QSize now = mainFrame_->size();
        const int w = static_cast<int>(std::lround(PxToTwips(now.width(), context_.dpi)));
        const int h = static_cast<int>(std::lround(PxToTwips(now.height(), context_.dpi)));
        if (TwipsToPx(form_.Width(), context_.dpi) != now.width() ||
            TwipsToPx(form_.Height(), context_.dpi) != now.height()) {
          // The frame keeps its thickness: the client area changes by what the outer size does.
          Deliver([this, w, h] {
            form_.UserResize(form_.ScaleWidth() + w - form_.Width(), form_.ScaleHeight() + h - form_.Height());
          });
        }
      }
    }
    // Moves the user makes (dragging the title bar) go back to the form; the placements Qt makes itself
    // while a window opens do not.
    const bool userMove = kind_ == WindowKind::MdiChild ? QApplication::mouseButtons() != Qt::NoButton
                                                        : event->spontaneous();
    if (type == QEvent::Move && userMove && !syncing_ && form_.Loaded() && everShown_) {
      const QPoint p = static_cast<QWidget*>(watched)->pos();
      const int left = static_cast<int>(std::lround(PxToTwips(p.x(), context_.dpi)));
      const int top = static_cast<int>(std::lround(PxToTwips(p.y(), context_.dpi)));
      if (TwipsToPx(form_.Left(), context_.dpi) != p.x() || TwipsToPx(form_.Top(), context_.dpi) != p.y()) {
        syncing_ = true;
        form_.Move(left, top);
        syncing_ = false;
      }
    }
    return false;
  }
  ui::Control* control = ControlOf(watched);
  if (control == nullptr) return false;
  auto* widget = static_cast<QWidget*>(watched);
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
      return HandleMouse(*control, *widget, static_cast<QMouseEvent&>(*event));
    case QEvent::KeyPress:
      return HandleKey(control, static_cast<QKeyEvent&>(*event));
    case QEvent::InputMethod:
      HandleInputMethod(*control, static_cast<QInputMethodEvent&>(*event));
      return false;  // what is left of it (the text being composed) is the native box's
    case QEvent::KeyRelease: {
      auto& ke = static_cast<QKeyEvent&>(*event);
      const int code = VbKeyCode(ke);
      if (code != 0 && !ke.isAutoRepeat()) {
        const int shift = ShiftOf(ke.modifiers());
        Deliver([control, code, shift] { control->UserKeyUp(code, shift); });
      }
      return false;
    }
    case QEvent::FocusIn: {
      const auto reason = static_cast<QFocusEvent&>(*event).reason();
      if (syncing_ || reason == Qt::OtherFocusReason || form_.ActiveControl() == control) return false;
      bool took = false;
      Deliver([control, &took] { took = control->UserFocus(); });
      if (!took) {
        // Input is blocked there: the focus stays where the toolkit has it.
        if (ui::Control* active = form_.ActiveControl()) {
          if (QWidget* w = WidgetOf(*active)) w->setFocus(Qt::OtherFocusReason);
        }
      }
      return false;
    }
    default:
      return false;
  }
}

}  // namespace qtview

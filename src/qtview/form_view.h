#pragma once
// The window of one ui::Form: its top-level widget (the main frame, an MDI child or a dialog), the client
// surface with one widget per control, and the traffic both ways: changes of the form and its controls are
// mirrored into the widgets as they happen, and the user's mouse, keys and focus go back through the
// toolkit's user-input entry points.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "qtview/control_widgets.h"
#include "ui/form.h"

class QDialog;
class QInputMethodEvent;
class QKeyEvent;
class QMdiSubWindow;
class QMenu;
class QMouseEvent;

namespace qtview {

class FormDialog;
class MainFrameWindow;
class Renderer;

// The form's client area; its preferred size is the form's client size.
class FormSurface : public QWidget {
 public:
  explicit FormSurface(QWidget* parent = nullptr) : QWidget(parent) {}
  QSize sizeHint() const override { return clientSize_; }
  void SetClientSize(QSize size) { clientSize_ = size; }

 private:
  QSize clientSize_{320, 240};
};

class FormView : public QObject, public ui::FormObserver {
 public:
  enum class WindowKind { None, MainFrame, MdiChild, Dialog };

  FormView(Renderer& renderer, ui::Form& form);
  ~FormView() override;

  ui::Form& Form() const { return form_; }
  FormSurface* Surface() const { return surface_; }
  // The top-level widget once the form has been shown: a MainFrameWindow, a QMdiSubWindow or a QDialog.
  QWidget* Window() const;
  WindowKind Kind() const { return kind_; }
  MainFrameWindow* MainFrame() const { return mainFrame_; }
  // The widget of a control (nullptr for timers and menus).
  QWidget* WidgetOf(const ui::Control& control) const;
  const RenderContext& Context() const { return context_; }
  // Whether the platform has painted the form's window or its client area at least once.
  bool Painted() const { return painted_; }

  // Makes the hidden MDI window of a form that opens as an MDI child, once the frame's MDI area shows
  // (the renderer asks): the subwindow then takes the form's widgets, a walk over every one of them, hidden
  // ones included, before the form's first opening rather than in it.
  void PrepareWindow();
  // Runs the form's dialog modally until the form is hidden or unloaded.
  void RunModal();
  bool InModalLoop() const { return modalDepth_ > 0; }
  // Fills a Qt menu from a toolkit menu's visible items; triggering an item raises its Click.
  void FillMenu(QMenu& qmenu, ui::Menu& menu);

  // ui::FormObserver
  void ControlChanged(ui::Control& control, ui::Prop what) override;
  void FormChanged(ui::Form& form, ui::Prop what) override;
  void RefreshRequested(ui::Form& form, ui::Control* control) override;
  void DeferredRefreshRequested(ui::Form& form, ui::Control* control) override;
  void RefreshDeferralEnded(ui::Form& form) override;
  void ControlAdded(ui::Control& control) override;
  void ControlRemoved(ui::Control& control) override;
  void FormStateChanged(ui::Form& form) override;
  void FormDestroyed(ui::Form& form) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Deliver(const std::function<void()>& action);
  QWidget* EnsureView(ui::Control& control);
  QWidget* ParentWidgetFor(const ui::Control& control);
  void WireTextBox(ui::Control& control, QWidget& widget);
  void Restack(const ui::Control* container);
  void QueueRestack(const ui::Control* container);
  void QueueVisibility(ui::Control& control);
  // Shows and hides the widgets of the controls queued as their controls now are.
  void FlushVisibility();
  // Makes the widgets of controls added meanwhile, shows and hides those queued and restacks the
  // containers queued.
  void FlushPending();
  void ScheduleFlush();
  // Qt's focus for the widgets of controls bound to a face or kept out of the Tab order: see the .cpp.
  void SyncFocusRules(ui::Control& changed);
  void SyncFocusRule(ui::Control& control, QWidget& widget);
  // Qt's focus for the widgets of controls that frames drawn over them hide (ui::Control::Covered).
  void SyncCovers();
  // The focus policy the control's widget was made with.
  Qt::FocusPolicy MadePolicy(ui::Control& control, const QWidget& widget) const;
  // Makes the window the form is shown in now, if it has another or none; `showSurface` false leaves the
  // client area hidden in it (an MDI window made ahead, which would show with it).
  void EnsureWindow(bool showSurface = true);
  // The window flags of the form's MDI window, from its border style and control box.
  Qt::WindowFlags MdiChildFlags() const;
  void ShowWindow();
  void HideWindow();
  // Shows the top-level window in the form's window state (minimized, maximized or normal).
  void ShowInFormState(QWidget& top);
  void SyncFormGeometry();
  void SizeSurface(QSize client);
  void WindowStateChangedByUser(Qt::WindowStates states);
  void SyncFormProps();
  void UpdateBand();
  void RebuildMenuBar();
  bool HandleMouse(ui::Control& control, QWidget& widget, QMouseEvent& event);
  bool HandleKey(ui::Control* control, QKeyEvent& event);
  bool HandleClipboard(ui::Control& control, int keyAscii);
  void HandleInputMethod(ui::Control& control, QInputMethodEvent& event);
  // Escape and Enter for the form (ui::Form::UserEscape, UserEnter): whether it took the key.
  bool HandleFormKey(const QKeyEvent& event);
  // Tab and Shift+Tab move the focus by the toolkit's rule (ui::Form::UserTab), not along Qt's focus chain;
  // Ctrl+Tab is left to Qt (the MDI area's). Whether it took the key.
  bool HandleTab(const QKeyEvent& event);
  ui::Control* ControlOf(QObject* widget) const;
  bool CloseRequested();

  Renderer& renderer_;
  ui::Form& form_;
  RenderContext context_;
  QPointer<FormSurface> surface_;
  // The same objects as plain pointers, compared in the event filter, which also sees them while they are
  // being destroyed.
  QObject* surfaceObject_ = nullptr;
  QObject* windowObject_ = nullptr;
  // The main frame's bare MDI area, whose clicks are the frame form's Click.
  QObject* backgroundObject_ = nullptr;
  bool bareFormPressed_ = false;
  bool destroying_ = false;
  bool painted_ = false;
  WindowKind kind_ = WindowKind::None;
  QPointer<MainFrameWindow> mainFrame_;
  QPointer<QMdiSubWindow> subWindow_;
  Qt::WindowFlags subWindowFlags_;  // as last asked of subWindow_
  QPointer<FormDialog> dialog_;
  std::unordered_map<const ui::Control*, QPointer<QWidget>> widgets_;
  std::unordered_map<QObject*, ui::Control*> controlsByWidget_;
  std::set<ui::Control*> pending_;
  std::set<const ui::Control*> restackPending_;  // nullptr: the form's own children
  std::vector<ui::Control*> visibilityPending_;    // in the order first changed
  // Controls with a face or with TabStop off, and the focus policy each widget was made with.
  std::map<ui::Control*, Qt::FocusPolicy> focusRuled_;
  // The other controls whose widgets are denied the focus because frames drawn over them hide them, and the
  // focus policy each widget was made with; whether a frame was shown, hidden, moved or restacked (or a
  // rewrite held for the next paint changed what the focus rules ask) since they were last looked at.
  std::map<ui::Control*, Qt::FocusPolicy> coverRuled_;
  bool coversDirty_ = false;
  // Holds the mouse grab while the queued widgets are shown (see FlushVisibility); never on the screen.
  std::unique_ptr<QWidget> pointerHolder_;
  bool flushScheduled_ = false;
  ui::Control* pressed_ = nullptr;
  bool suppressClick_ = false;
  bool syncing_ = false;
  // Why a widget takes the focus the toolkit gives its control: Tab (or Shift+Tab, or an arrow key moving
  // among options) while such a key is handled, so that Qt shows the focus as after its own keyboard moves;
  // other reasons otherwise.
  Qt::FocusReason focusReason_ = Qt::OtherFocusReason;
  bool everShown_ = false;
  int modalDepth_ = 0;
};

}  // namespace qtview

/*
 * Keeps one FormView per form, keyed by the form's address, and finds windows, widgets and the
 * main frame through that map. Modal forms and popup menus attach their form on demand. When a
 * form closes, the decision to end the event loop is posted, so the running handler finishes
 * first.
 */
#include "qtview/renderer.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include "qtview/conversions.h"
#include "qtview/form_view.h"
#include "qtview/main_frame_window.h"
#include "ui/controls.h"

namespace qtview {

// A dpi of zero or less falls back to 96, where 15 twips make one pixel.
Renderer::Renderer(const PictureRegistry& pictures, int dpi) : pictures_(pictures), dpi_(dpi > 0 ? dpi : 96) {}

Renderer::~Renderer() {
  // MDI children live inside the main frame's area: end them before the frame.
  for (auto it = views_.begin(); it != views_.end();) {
    if (it->second->Kind() == FormView::WindowKind::MdiChild) {
      it = views_.erase(it);
    } else {
      ++it;
    }
  }
  views_.clear();
}

FormView& Renderer::Attach(ui::Form& form) {
  auto& slot = views_[&form];
  if (!slot) {
    slot = std::make_unique<FormView>(*this, form);
    slot->PrepareWindow();
    // A form already loaded and visible is passed to its view now instead of at its next change.
    if (form.Loaded() && form.Visible()) slot->FormStateChanged(form);
  }
  return *slot;
}

void Renderer::Detach(ui::Form& form) {
  const auto it = views_.find(&form);
  if (it == views_.end()) return;
  // The form lives on here, so its observer is cleared before the view goes.
  form.SetObserver(nullptr);
  views_.erase(it);
}

void Renderer::FormDestroyed(ui::Form& form) {
  const auto it = views_.find(&form);
  if (it == views_.end()) return;
  // The view is deleted from within its own callback: it returns at once after this.
  std::unique_ptr<FormView> view = std::move(it->second);
  // The entry goes first, so a lookup made while the view is being destroyed no longer finds it.
  views_.erase(it);
  view.reset();
}

FormView* Renderer::ViewOf(const ui::Form& form) const {
  const auto it = views_.find(&form);
  return it == views_.end() ? nullptr : it->second.get();
}

QWidget* Renderer::WidgetOf(const ui::Control& control) const {
  FormView* view = ViewOf(control.Parent());
  return view != nullptr ? view->WidgetOf(control) : nullptr;
}

MainFrameWindow* Renderer::MainFrame() const {
  for (const auto& [form, view] : views_) {
    if (view->MainFrame() != nullptr) return view->MainFrame();
  }
  return nullptr;
}

QMdiArea* Renderer::MdiArea() const {
  MainFrameWindow* frame = MainFrame();
  return frame != nullptr ? frame->Area() : nullptr;
}

void Renderer::PrepareMdiChildren() {
  for (const auto& [form, view] : views_) view->PrepareWindow();
}

void Renderer::FormClosed(ui::Form& form) {
  if (!quitWhenClosed_) return;
  // An unloaded main frame ends the loop whatever else is open; a merely hidden one goes through
  // the check below.
  if (form.MdiContainer() && !form.Loaded()) {
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    return;
  }
  // Several forms closed in one handler share a single posted check.
  if (quitCheckPosted_) return;
  quitCheckPosted_ = true;
  // Checked once the handler that closed the form has returned (a hand-over shows the next window first).
  QTimer::singleShot(0, qApp, [this] {
    quitCheckPosted_ = false;
    for (const auto& [f, view] : views_) {
      // A view still in its modal loop keeps the program running even when its form is hidden.
      if ((f->Loaded() && f->Visible()) || view->InModalLoop()) return;
    }
    if (QApplication::activeModalWidget() != nullptr) return;
    QCoreApplication::exit(0);
  });
}

void Renderer::ShowModal(ui::Form& form) {
  form.Load();
  if (!form.Loaded()) return;
  const bool wasModal = form.IsModal();
  form.SetModal(true);
  FormView& view = Attach(form);
  // Show(Modal) would come back to this runner, so the form is shown modeless and RunModal does
  // the waiting.
  form.Show(ui::ShowMode::Modeless);
  // Showing may already have hidden or unloaded the form, and then there is nothing to wait for.
  if (form.Loaded() && form.Visible()) view.RunModal();
  form.SetModal(wasModal);
}

void Renderer::PopupMenu(ui::Form& form, ui::Menu& menu, float x, float y) {
  FormView& view = Attach(form);
  QMenu qmenu;
  qmenu.setObjectName(QString::fromStdString(menu.FullName()));
  view.FillMenu(qmenu, menu);
  if (qmenu.isEmpty()) return;
  // The position is relative to the form's surface: at 96 dpi, x = 1500 twips is 100 pixels.
  const QPoint at = view.Surface()->mapToGlobal(QPoint(TwipsToPx(x, dpi_), TwipsToPx(y, dpi_)));
  QAction* chosen = qmenu.exec(at);
  if (chosen == nullptr) return;
  auto* item = static_cast<ui::Menu*>(chosen->data().value<void*>());
  if (item != nullptr) item->UserClick();
}

}  // namespace qtview

#pragma once
// A renderer on the offscreen platform with headless services for everything but the forms.

#include <gtest/gtest.h>

#include <QWidget>

#include "qt_app.h"
#include "qtview/form_view.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"
#include "ui/headless.h"

namespace qtview_test {

class RendererTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureApplication(); }

  ui::Services Services() {
    ui::Services s = headless.Services();
    s.forms = &renderer;
    return s;
  }
  // Attaches the form and shows it modeless.
  void Open(ui::Form& form) {
    renderer.Attach(form);
    form.Show();
  }
  // Attaches `frame` as the MDI frame and `child` as an MDI window inside it, and shows both.
  void OpenInFrame(ui::Form& frame, ui::Form& child) {
    frame.SetMdiContainer(true);
    child.SetMdiChild(true);
    renderer.Attach(frame);
    renderer.Attach(child);
    frame.Show();
    child.Show();
  }
  // The widget of a control, asserting that it has one.
  template <class W = QWidget>
  W* WidgetOf(const ui::Control& control) {
    W* w = qobject_cast<W*>(renderer.WidgetOf(control));
    EXPECT_NE(w, nullptr) << control.FullName();
    return w;
  }
  // The widget's position on its form's client surface, in pixels.
  QPoint OnSurface(const ui::Control& control) {
    QWidget* w = renderer.WidgetOf(control);
    qtview::FormView* view = renderer.ViewOf(control.Parent());
    if (w == nullptr || view == nullptr) return {-1, -1};
    return w->mapTo(view->Surface(), QPoint(0, 0));
  }

  ui::HeadlessServices headless;
  qtview::PictureRegistry pictures;
  qtview::Renderer renderer{pictures, 96};
};

}  // namespace qtview_test

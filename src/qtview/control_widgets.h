#pragma once
// One small render function per control kind: Create makes the widget of a control, Sync mirrors the
// control's properties into it. Widgets feed the user's actions back through the toolkit's user-input
// entry points; the toolkit decides what they do.

#include <functional>

#include <QWidget>

#include "ui/control.h"

namespace qtview {

class PictureRegistry;

// What the render functions need of the form's view.
struct RenderContext {
  int dpi = 96;
  const PictureRegistry* pictures = nullptr;
  // Runs a user action on a control, then mirrors the form (the renderer's one way into handlers).
  std::function<void(std::function<void()>)> deliver;
};

// A widget drawn by a function (images, shapes, lines, picture boxes, frames).
class PaintedWidget : public QWidget {
 public:
  using PaintFn = std::function<void(QPainter&, const QRect&)>;
  explicit PaintedWidget(QWidget* parent = nullptr) : QWidget(parent) {}
  void SetPaint(PaintFn paint) { paint_ = std::move(paint); }
  bool HasPaint() const { return static_cast<bool>(paint_); }
  // update() for a widget whose drawing changes in many small steps (a curve drawn point by point): the
  // first request since the last paint goes to Qt, the others would only repeat it.
  void RequestUpdate();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PaintFn paint_;
  bool updateRequested_ = false;
};

// The widget of a control, parented to `parent`; nullptr for kinds without a widget (timers, menus).
QWidget* CreateControlWidget(ui::Control& control, QWidget* parent, const RenderContext& context);
// Mirrors one change (or everything, for Prop::Style after creation) of the control into its widget.
void SyncControlWidget(ui::Control& control, QWidget& widget, ui::Prop what, const RenderContext& context);
// Mirrors every property.
void SyncAll(ui::Control& control, QWidget& widget, const RenderContext& context);

// Whether the kind's widget gets a Click synthesized from a press and release (labels, images, ...);
// the other kinds raise Click from their own widget signals.
bool SynthesizesClick(ui::ControlKind kind);

}  // namespace qtview

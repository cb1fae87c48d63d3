/*
 * Builds the main window as a column, with the MDI area taking the height left under an optional
 * band, and lets the close query veto closing.
 */
#include "qtview/main_frame_window.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QVBoxLayout>

namespace qtview {

MainFrameWindow::MainFrameWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MainFrame"));
  auto* central = new QWidget(this);
  layout_ = new QVBoxLayout(central);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  area_ = new QMdiArea(central);
  area_->setObjectName(QStringLiteral("MdiArea"));
  area_->setBackground(QColor(0x80, 0x80, 0x80));
  layout_->addWidget(area_, 1);
  setCentralWidget(central);
}

void MainFrameWindow::SetBand(QWidget* widget) {
  if (band_ == widget) return;
  // The old band leaves the layout but keeps its parent; nothing here hides or deletes it.
  if (band_ != nullptr) layout_->removeWidget(band_);
  band_ = widget;
  if (band_ != nullptr) layout_->insertWidget(0, band_, 0);
}

void MainFrameWindow::closeEvent(QCloseEvent* event) {
  // With no query set, closing goes through.
  if (closeQuery_ && !closeQuery_()) {
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace qtview

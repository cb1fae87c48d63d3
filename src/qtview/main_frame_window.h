#pragma once
// The program's main frame: a top-level window whose client area is an MDI area holding the child forms,
// with an optional band above it for the frame's own controls (its toolbar).

#include <functional>

#include <QMainWindow>

class QMdiArea;
class QVBoxLayout;

namespace qtview {

class MainFrameWindow : public QMainWindow {
 public:
  explicit MainFrameWindow(QWidget* parent = nullptr);

  QMdiArea* Area() const { return area_; }
  // Places widget in the band above the MDI area (nullptr removes it).
  void SetBand(QWidget* widget);
  QWidget* Band() const { return band_; }
  // Asked when the user closes the window; returning false keeps it open.
  void SetCloseQuery(std::function<bool()> query) { closeQuery_ = std::move(query); }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QMdiArea* area_;
  QVBoxLayout* layout_;
  QWidget* band_ = nullptr;
  std::function<bool()> closeQuery_;
};

}  // namespace qtview

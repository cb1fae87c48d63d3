#pragma once
// The Qt renderer of the toolkit's forms. Attach every form once; from then on its window follows the
// form: Show() shows it (the main frame as a QMainWindow with an MDI area, MDI children as subwindows,
// other forms as dialogs), Hide() and Unload() hide it, Show(Modal) runs it with exec() through this
// runner, and every property written by code appears at once. The renderer holds no logic of the system.

#include <map>
#include <memory>

#include "ui/form.h"
#include "ui/form_runner.h"

class QMdiArea;
class QWidget;

namespace qtview {

class FormView;
class MainFrameWindow;
class PictureRegistry;

class Renderer : public ui::FormRunner {
 public:
  Renderer(const PictureRegistry& pictures, int dpi);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Renders the form from now on (attaching twice returns the same view). A form that is destroyed
  // detaches itself (forms made per opening, such as dialogs, may come and go).
  FormView& Attach(ui::Form& form);
  void Detach(ui::Form& form);
  // Called by a view whose form is being destroyed: drops the view and its windows.
  void FormDestroyed(ui::Form& form);
  FormView* ViewOf(const ui::Form& form) const;
  // The widget of a control of an attached form, nullptr when it has none.
  QWidget* WidgetOf(const ui::Control& control) const;

  // Pixels per inch used to turn twips into pixels (twips / 15 x dpi / 96).
  int Dpi() const { return dpi_; }
  const PictureRegistry& Pictures() const { return pictures_; }

  // The main frame's window and MDI area, once the MDI container form has been shown.
  MainFrameWindow* MainFrame() const;
  QMdiArea* MdiArea() const;
  // Makes the hidden MDI windows of the attached forms that open as MDI children (FormView::PrepareWindow);
  // the frame asks once its area first shows, and a form attached later has its window made at once.
  void PrepareMdiChildren();

  // When set, the event loop ends once no attached form is shown any more or the main frame unloads.
  void SetQuitWhenClosed(bool quit) { quitWhenClosed_ = quit; }
  // Called by the views when a form was hidden or unloaded.
  void FormClosed(ui::Form& form);

  // ui::FormRunner
  void ShowModal(ui::Form& form) override;
  void PopupMenu(ui::Form& form, ui::Menu& menu, float x, float y) override;

 private:
  const PictureRegistry& pictures_;
  int dpi_;
  bool quitWhenClosed_ = false;
  bool quitCheckPosted_ = false;
  std::map<const ui::Form*, std::unique_ptr<FormView>> views_;
};

}  // namespace qtview

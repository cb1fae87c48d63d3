// The modal watch: each modal service of a wrapped bundle announces itself before it opens, forms built
// on the bundle end their mouse capture then (the captured control gets LostCapture), and a form may
// outlive the watch.

#include "ui/modal_watch.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ui/controls.h"
#include "ui/form.h"
#include "ui/headless.h"

namespace ui {
namespace {

class DragForm : public Form {
 public:
  explicit DragForm(Services s) : Form("FrmDrag", s) {
    Knob.Place(nullptr, 100, 100, 300, 300);
    Knob.LostCapture = [this](int) { ++lost; };
    Menu1.SetVisible(false);
  }
  Image Knob{*this, "Knob"};
  Menu Menu1{*this, "Menu1"};
  Menu Item{*this, "Item"};
  int lost = 0;
};

TEST(ModalWatch, EveryModalServiceEndsTheCapture) {
  HeadlessServices hs;
  ModalWatch watch(hs.Services());
  const Services s = watch.Wrapped();
  DragForm form(s);
  form.Item.SetContainer(&form.Menu1);
  form.Show();
  const std::function<void()> opens[] = {
      [&] { s.messages->Show("x", "t", MsgButtons::OK, MsgIcon::None); },
      [&] { s.inputs->Ask("p", "t", ""); },
      [&] { s.files->Choose(FileDialogRequest{}); },
      [&] {
        DragForm dialog(s);
        dialog.Show(ShowMode::Modal);
      },
      [&] { form.PopupMenu(form.Menu1, 0, 0); },
  };
  int expectLost = 0;
  for (const auto& open : opens) {
    form.UserMouseDownAt(vbLeftButton, 0, 200, 200);
    ASSERT_EQ(form.MouseCapture(), &form.Knob);
    open();
    EXPECT_EQ(form.MouseCapture(), nullptr);
    EXPECT_EQ(form.lost, ++expectLost);
    // The release that follows is an ordinary one.
    form.UserMouseUpAt(vbLeftButton, 0, 200, 200);
    EXPECT_EQ(form.lost, expectLost);
  }
  EXPECT_EQ(watch.Announcements(), 5);
  // The wrapped services still answer as the inner ones do.
  EXPECT_EQ(hs.messages.Count(), 1);
  EXPECT_EQ(hs.forms.Modals().size(), 1u);
}

TEST(ModalWatch, NullServicesStayNullAndHandlesMayOutliveTheWatch) {
  Services none;
  auto watch = std::make_unique<ModalWatch>(none);
  EXPECT_EQ(watch->Wrapped().messages, nullptr);
  EXPECT_EQ(watch->Wrapped().forms, nullptr);
  int calls = 0;
  auto a = watch->Listen([&] { ++calls; });
  {
    auto b = watch->Listen([&] { calls += 10; });
    watch->Announce();
  }
  watch->Announce();
  EXPECT_EQ(calls, 12);
  DragForm form(watch->Wrapped());
  watch.reset();  // the form is destroyed after the watch: nothing dangles
}

TEST(ModalWatch, UnloadEndsTheCapture) {
  HeadlessServices hs;
  DragForm form(hs.Services());
  form.Show();
  form.UserMouseDownAt(vbLeftButton, 0, 200, 200);
  form.Unload();
  EXPECT_EQ(form.lost, 1);
  form.ReleaseCapture();  // nothing held: nothing raised
  EXPECT_EQ(form.lost, 1);
}

}  // namespace
}  // namespace ui

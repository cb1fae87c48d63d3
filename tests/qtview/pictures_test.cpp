// The pictures drawn by us: every built-in id draws something at its natural size and stretched.

#include <gtest/gtest.h>

#include <QImage>

#include "qt_app.h"
#include "qtview/pictures.h"

namespace {

int OpaquePixels(const QPixmap& pixmap) {
  const QImage image = pixmap.toImage();
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
  }
  return count;
}

TEST(Pictures, EveryBuiltInPictureDrawsAtItsNaturalSizeAndStretched) {
  qtview_test::EnsureApplication();
  qtview::PictureRegistry pictures;
  for (const char* id : {"knob", "knob_focus", "fader_track", "led_on", "led_off", "tab", "logo", "splash",
                         "lock_closed", "lock_open", "standby_on", "standby_off", "button", "mute_on", "route_on",
                         "tool_group", "tool_open", "tool_save", "tool_store", "tool_recall", "tool_copy",
                         "tool_password", "list_unlock_all", "list_connect_all", "list_disconnect_all", "list_add",
                         "list_remove", "list_search", "group_title", "group_sync", "group_settings",
                         "group_close"}) {
    ASSERT_TRUE(pictures.Has(id)) << id;
    const QPixmap natural = pictures.Render(id);
    EXPECT_EQ(natural.size(), pictures.NaturalSize(id)) << id;
    EXPECT_GT(OpaquePixels(natural), 0) << id;
    const QPixmap stretched = pictures.Render(id, QSize(90, 70));
    EXPECT_EQ(stretched.size(), QSize(90, 70)) << id;
    EXPECT_GT(OpaquePixels(stretched), 0) << id;
  }
}

TEST(Pictures, PairedPicturesDifferAndUnknownIdsDrawNothing) {
  qtview_test::EnsureApplication();
  qtview::PictureRegistry pictures;
  EXPECT_NE(pictures.Render("knob").toImage(), pictures.Render("knob_focus").toImage());
  EXPECT_NE(pictures.Render("led_on").toImage(), pictures.Render("led_off").toImage());
  EXPECT_NE(pictures.Render("tool_store").toImage(), pictures.Render("tool_recall").toImage());
  EXPECT_NE(pictures.Render("tool_open").toImage(), pictures.Render("button", QSize(32, 32)).toImage());
  EXPECT_FALSE(pictures.Has("no such picture"));
  const QPixmap blank = pictures.Render("no such picture", QSize(10, 10));
  EXPECT_EQ(blank.size(), QSize(10, 10));
  EXPECT_EQ(OpaquePixels(blank), 0);
}

}  // namespace

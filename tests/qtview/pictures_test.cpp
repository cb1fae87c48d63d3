// The pictures drawn by us: every built-in id draws something at its natural size and stretched.

#include <algorithm>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>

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

// Paint() as a window paints: onto a background, with the painter's state, after `before` paintings of the
// same picture elsewhere. The first drawing is straight, the later ones copies of the second: each must show
// what drawing straight shows, dimmed or not, but for the rounding of a blend (a step or two of 255 where
// two strokes' edges meet).
QImage PaintedOn(const qtview::PictureRegistry& pictures, const std::string& id, QSize size, qreal opacity,
                 const QFont& font, int before) {
  auto paint = [&](QImage& image) {
    image.fill(QColor(40, 90, 160));
    QPainter p(&image);
    p.setFont(font);
    p.setOpacity(opacity);
    pictures.Paint(id, p, QRectF(QPointF(3, 3), QSizeF(size)));
  };
  QImage image(size + QSize(6, 6), QImage::Format_ARGB32_Premultiplied);
  for (int i = 0; i < before; ++i) paint(image);
  paint(image);
  return image;
}

int LargestDifference(const QImage& a, const QImage& b) {
  int most = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb u = a.pixel(x, y), v = b.pixel(x, y);
      most = std::max({most, std::abs(qRed(u) - qRed(v)), std::abs(qGreen(u) - qGreen(v)),
                       std::abs(qBlue(u) - qBlue(v))});
    }
  }
  return most;
}

TEST(Pictures, APictureDrawnAgainShowsAsDrawnStraight) {
  qtview_test::EnsureApplication();
  QFont big = QApplication::font();
  big.setPixelSize(20);
  big.setItalic(true);
  struct Case {
    const char* id;
    QSize size;
    qreal opacity;
  };
  for (const Case& c : {Case{"fader_track", {16, 89}, 0.45}, Case{"fader_track", {16, 229}, 1.0},
                        Case{"knob", {17, 17}, 0.45}, Case{"button_dark", {40, 15}, 0.45}, Case{"logo", {33, 33}, 1.0},
                        Case{"led_off", {21, 14}, 1.0}}) {
    for (const QFont& font : {QApplication::font(), big}) {
      qtview::PictureRegistry pictures;
      const QImage straight = PaintedOn(pictures, c.id, c.size, c.opacity, font, 0);
      qtview::PictureRegistry again;
      for (int before : {1, 2, 3})
        EXPECT_LE(LargestDifference(PaintedOn(again, c.id, c.size, c.opacity, font, before), straight), 2)
            << c.id << " at " << c.opacity << ", drawn " << before << " times before";
    }
  }
  // Another font is another drawing: the logo's name is written in the painter's font.
  qtview::PictureRegistry pictures;
  const QImage small = PaintedOn(pictures, "logo", {160, 48}, 1.0, QApplication::font(), 2);
  const QImage large = PaintedOn(pictures, "logo", {160, 48}, 1.0, big, 2);
  EXPECT_GT(LargestDifference(small, large), 2);
}

// The logo as a square icon (the editor's Version button) is its mark alone: nothing of the name right of it
// lands on the surface beyond the picture.
TEST(Pictures, ASquareLogoDrawsNothingBeyondItself) {
  qtview_test::EnsureApplication();
  qtview::PictureRegistry pictures;
  for (const QSize size : {QSize(33, 33), QSize(24, 24)}) {
    QImage image(size.width() * 4, size.height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
      QPainter p(&image);
      pictures.Paint("logo", p, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    int touched = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = size.width() + 1; x < image.width(); ++x)
        touched += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    }
    EXPECT_EQ(touched, 0) << size.width() << " x " << size.height();
  }
}
}  // namespace

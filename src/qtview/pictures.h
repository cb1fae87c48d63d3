#pragma once
// The pictures the forms name by id ("knob", "led_on", "logo" ...), drawn by us with QPainter at any size.

#include <functional>
#include <map>
#include <string>

#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QRectF>
#include <QSize>

class QPainter;

namespace qtview {

class PictureRegistry {
 public:
  using Painter = std::function<void(QPainter&, const QRectF&)>;

  // The built-in pictures are registered on construction.
  PictureRegistry();

  void Register(const std::string& id, QSize naturalSize, Painter paint);
  bool Has(const std::string& id) const;
  // The size the picture is drawn at when it is not stretched; empty for an unknown id.
  QSize NaturalSize(const std::string& id) const;
  // The picture drawn into size pixels (its natural size when size is empty); a transparent pixmap for an
  // unknown id.
  QPixmap Render(const std::string& id, QSize size = {}) const;
  // Draws the picture into target. One drawn again at the same place in whole pixels, on a surface of the
  // same size and with the same painter state (font, pen, brush, opacity) is a copy of its second drawing
  // from then on: a window shows many of one picture at one size (its knobs, its faders, its dimmed
  // buttons).
  void Paint(const std::string& id, QPainter& painter, const QRectF& target) const;

 private:
  struct Entry {
    QSize naturalSize;
    Painter paint;
  };
  // A picture as drawn once: what it was drawn with beyond its id, and the pixmap, made when it is asked
  // for the second time (one picture drawn once costs less drawn straight).
  struct DrawnKey {
    std::string id;
    QRect place;
    QSize surface;
    qreal ratio = 1, opacity = 1, penWidth = 0;
    unsigned pen = 0, brush = 0;
    int penStyle = 0, brushStyle = 0, hints = 0;
    QFont font;
    bool operator<(const DrawnKey& o) const;
  };
  struct Drawn {
    int asked = 0;
    QPixmap pixmap;
  };
  std::map<std::string, Entry> entries_;
  mutable std::map<DrawnKey, Drawn> drawn_;
  mutable long drawnArea_ = 0;  // the pixels of the surfaces kept drawn
};

}  // namespace qtview

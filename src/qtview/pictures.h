#pragma once
// The pictures the forms name by id ("knob", "led_on", "logo" ...), drawn by us with QPainter at any size.

#include <functional>
#include <map>
#include <string>

#include <QPixmap>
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
  void Paint(const std::string& id, QPainter& painter, const QRectF& target) const;

 private:
  struct Entry {
    QSize naturalSize;
    Painter paint;
  };
  std::map<std::string, Entry> entries_;
};

}  // namespace qtview

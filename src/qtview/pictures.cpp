/*
 * Draws the program's pictures in code and serves them by id. The registry's constructor ties each
 * id to a natural size and one of the painter functions above it, which work out their shapes from
 * the rectangle they are given and so scale to any size. Render makes a fresh pixmap, while Paint
 * draws into the caller's painter and, from the second request with the same key, copies a kept
 * drawing instead. Paint is const but still fills that shared store, and Register empties it so
 * that no drawing outlives its painter function.
 */
#include "qtview/pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <utility>

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace qtview {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The largest square centred in r, which keeps round pictures round in an oblong area. A 40 by 24
// area at the origin has side 24 and centre (20, 12), so the square starts at (8, 0).
QRectF Square(const QRectF& r) {
  const double side = std::min(r.width(), r.height());
  return QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
}

// A round knob cap with a pointer at twelve o'clock; the focused cap has a lit ring.
void PaintKnob(QPainter& p, const QRectF& area, bool focused) {
  // The pixel taken off each side leaves room for strokes, which spread half their width beyond
  // the shape.
  const QRectF cap = Square(area).adjusted(1, 1, -1, -1);
  p.setRenderHint(QPainter::Antialiasing);
  // The ring is drawn on the cap's edge, outside the body, so the body keeps its size and place
  // when the focus comes and goes.
  if (focused) {
    p.setPen(QPen(QColor(255, 140, 0), std::max(1.5, cap.width() / 14)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(cap);
  }
  // At 32 by 32 the cap is 30 wide and a tenth off each side leaves a body of 24.
  const QRectF body = cap.adjusted(cap.width() / 10, cap.height() / 10, -cap.width() / 10, -cap.height() / 10);
  // The gradient's centre sits a fifth of the body up and to the left, so the light seems to fall
  // from there.
  QRadialGradient shade(body.center() - QPointF(body.width() / 5, body.height() / 5), body.width() * 0.7);
  shade.setColorAt(0, QColor(120, 124, 130));
  shade.setColorAt(1, QColor(40, 42, 46));
  p.setPen(QPen(QColor(20, 20, 22), 1));
  p.setBrush(shade);
  p.drawEllipse(body);
  p.setPen(QPen(focused ? QColor(255, 170, 40) : QColor(235, 235, 235), std::max(1.5, body.width() / 12),
                Qt::SolidLine, Qt::RoundCap));
  // The pointer runs from 12% to 38% of the body's height below its top; for a body of 24 that is
  // about 2.9 to 9.1 pixels down, clear of both the rim and the centre.
  p.drawLine(QPointF(body.center().x(), body.top() + body.height() * 0.12),
             QPointF(body.center().x(), body.top() + body.height() * 0.38));
}

// A vertical slot with scale marks on both sides.
void PaintFaderTrack(QPainter& p, const QRectF& r) {
  p.setRenderHint(QPainter::Antialiasing);
  // A sixth of the width, but at least 2 pixels so that a narrow fader still shows its slot: 24
  // wide gives 4.
  const double slot = std::max(2.0, r.width() / 6);
  const QRectF groove(r.center().x() - slot / 2, r.top() + 2, slot, r.height() - 4);
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.setBrush(QColor(25, 25, 25));
  p.drawRoundedRect(groove, slot / 2, slot / 2);
  p.setPen(QPen(QColor(150, 150, 150), 1));
  const int marks = 10;
  // Ten steps need eleven marks, both ends included; marks 0, 5 and 10 are the long ones. In a 24
  // by 120 picture the groove is 116 high, so the marks stand 11.6 pixels apart.
  for (int i = 0; i <= marks; ++i) {
    const double y = groove.top() + groove.height() * i / marks;
    const double len = (i % 5 == 0) ? r.width() * 0.3 : r.width() * 0.18;
    // Marks start 2 pixels off the groove. At 24 wide the groove's left edge is at 10, so a long
    // mark of 7.2 runs from 8 to 0.8 and stays inside the picture.
    p.drawLine(QPointF(groove.left() - 2 - len, y), QPointF(groove.left() - 2, y));
    p.drawLine(QPointF(groove.right() + 2, y), QPointF(groove.right() + 2 + len, y));
  }
}

void PaintLed(QPainter& p, const QRectF& area, QColor lit, bool on) {
  const QRectF r = Square(area).adjusted(1, 1, -1, -1);
  p.setRenderHint(QPainter::Antialiasing);
  QRadialGradient glow(r.center() - QPointF(r.width() / 6, r.height() / 6), r.width() * 0.6);
  // An unlit lamp is grey whatever colour is passed, since lit is read just when on is true;
  // lighter(170) makes the hot spot 70% brighter than the rim.
  glow.setColorAt(0, on ? lit.lighter(170) : QColor(110, 110, 110));
  glow.setColorAt(1, on ? lit : QColor(45, 45, 45));
  p.setPen(QPen(QColor(30, 30, 30), 1));
  p.setBrush(glow);
  p.drawEllipse(r);
}

// A tab with rounded upper corners, in the given shades.
void PaintShadedTab(QPainter& p, const QRectF& r, QColor top, QColor bottom, QColor pen) {
  p.setRenderHint(QPainter::Antialiasing);
  // The corner radius is a third of the height up to 6 pixels, so a tab 24 high gets 6 rather than
  // 8.
  const double radius = std::min(r.height() / 3, 6.0);
  QPainterPath path;
  path.moveTo(r.bottomLeft());
  path.lineTo(r.left(), r.top() + radius);
  // Each upper corner is a quadratic curve with the rectangle's own corner as its control point,
  // so it meets the side and the top edge without a kink.
  path.quadTo(r.topLeft(), QPointF(r.left() + radius, r.top()));
  path.lineTo(r.right() - radius, r.top());
  path.quadTo(r.topRight(), QPointF(r.right(), r.top() + radius));
  path.lineTo(r.bottomRight());
  path.closeSubpath();
  QLinearGradient fill(r.topLeft(), r.bottomLeft());
  fill.setColorAt(0, top);
  fill.setColorAt(1, bottom);
  p.setPen(QPen(pen, 1));
  p.setBrush(fill);
  // The half pixel shift puts the one-pixel outline on pixel centres; on whole coordinates
  // antialiasing would smear it over two rows or columns.
  p.drawPath(path.translated(0.5, 0.5));
}

void PaintTab(QPainter& p, const QRectF& r) {
  PaintShadedTab(p, r, QColor(236, 238, 242), QColor(196, 200, 208), QColor(120, 124, 132));
}

// A flat push button face; the lit one glows amber.
void PaintDarkButton(QPainter& p, const QRectF& r) {
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient fill(r.topLeft(), r.bottomLeft());
  fill.setColorAt(0, QColor(96, 98, 104));
  fill.setColorAt(1, QColor(60, 62, 66));
  p.setPen(QPen(QColor(140, 142, 148), 1));
  p.setBrush(fill);
  // Moving in by half a pixel keeps the whole one-pixel outline inside r and sharp.
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

// The light face shared by the sign buttons, toolbar icons and lit FIR buttons. It leaves its own
// pen, brush and antialiasing set on the painter, so callers draw it first and then choose theirs
// for the glyph.
void PaintButton(QPainter& p, const QRectF& r, bool lit) {
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient fill(r.topLeft(), r.bottomLeft());
  fill.setColorAt(0, lit ? QColor(255, 200, 90) : QColor(226, 228, 232));
  fill.setColorAt(1, lit ? QColor(230, 140, 20) : QColor(180, 184, 190));
  p.setPen(QPen(QColor(100, 100, 104), 1));
  p.setBrush(fill);
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

// A small command button of the device list: the button face with its sign centred on it.
void PaintSignButton(QPainter& p, const QRectF& r, const QString& sign) {
  PaintButton(p, r, false);
  QFont font = p.font();
  font.setBold(true);
  // The size is cut to whole pixels, with a floor of 7: a button 21 high gives 12.6 and so 12.
  font.setPixelSize(std::max(7, static_cast<int>(r.height() * 0.6)));
  p.setFont(font);
  p.setPen(QColor(32, 32, 32));
  // Centred by the ink itself: a line box would put a "-" or a capital off the middle.
  const QRectF ink = QFontMetricsF(font).tightBoundingRect(sign);
  // drawText takes the start of the baseline, and the ink box is measured from that same point, so
  // subtracting its centre centres the ink. With r centred on (10.5, 10.5) and ink centred on (5,
  // -4.5), the text starts at (5.5, 15).
  p.drawText(r.center() - ink.center(), sign);
}

// The title bar of a group window: a dark blue band, lighter at the top.
void PaintGroupTitle(QPainter& p, const QRectF& r) {
  QLinearGradient fill(r.topLeft(), r.bottomLeft());
  fill.setColorAt(0, QColor(70, 96, 140));
  fill.setColorAt(1, QColor(36, 52, 84));
  p.fillRect(r, fill);
  p.setPen(QColor(24, 32, 52));
  // The dark edge runs half a pixel above the bottom, so that it falls within the band rather than
  // on the row below it.
  p.drawLine(r.bottomLeft() + QPointF(0, -0.5), r.bottomRight() + QPointF(0, -0.5));
}

// A loudspeaker, struck through when muted.
void PaintMute(QPainter& p, const QRectF& area, bool muted) {
  const QRectF r = Square(area).adjusted(2, 2, -2, -2);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath speaker;
  speaker.moveTo(r.left(), r.top() + r.height() * 0.35);
  speaker.lineTo(r.left() + r.width() * 0.25, r.top() + r.height() * 0.35);
  speaker.lineTo(r.left() + r.width() * 0.55, r.top() + r.height() * 0.1);
  speaker.lineTo(r.left() + r.width() * 0.55, r.top() + r.height() * 0.9);
  speaker.lineTo(r.left() + r.width() * 0.25, r.top() + r.height() * 0.65);
  speaker.lineTo(r.left(), r.top() + r.height() * 0.65);
  speaker.closeSubpath();
  p.setPen(QPen(QColor(30, 30, 30), 1));
  // The state shows twice, in the colour and in the sign beside the speaker: a red cross when
  // muted, two green sound waves otherwise.
  p.setBrush(muted ? QColor(200, 40, 30) : QColor(40, 170, 60));
  p.drawPath(speaker);
  p.setBrush(Qt::NoBrush);
  if (muted) {
    p.setPen(QPen(QColor(200, 40, 30), std::max(1.5, r.width() / 10), Qt::SolidLine, Qt::RoundCap));
    // The cross fills the space right of the cone, which ends at 55% of the width: it spans 65% to
    // the right edge.
    p.drawLine(QPointF(r.left() + r.width() * 0.65, r.top() + r.height() * 0.3),
               QPointF(r.right(), r.top() + r.height() * 0.7));
    p.drawLine(QPointF(r.left() + r.width() * 0.65, r.top() + r.height() * 0.7),
               QPointF(r.right(), r.top() + r.height() * 0.3));
  } else {
    p.setPen(QPen(QColor(40, 170, 60), std::max(1.0, r.width() / 14)));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. Starting
    // at -50 degrees and spanning 100 gives a bow open to the left, centred on the speaker's axis.
    p.drawArc(QRectF(r.left() + r.width() * 0.4, r.top() + r.height() * 0.25, r.width() * 0.4, r.height() * 0.5),
              -50 * 16, 100 * 16);
    p.drawArc(QRectF(r.left() + r.width() * 0.35, r.top() + r.height() * 0.08, r.width() * 0.6, r.height() * 0.84),
              -50 * 16, 100 * 16);
  }
}

// A routing cross point: a filled dot when the route is set, a ring when it is not.
void PaintRoute(QPainter& p, const QRectF& area, bool set) {
  const QRectF r = Square(area).adjusted(2, 2, -2, -2);
  p.setRenderHint(QPainter::Antialiasing);
  // The outline is a tenth of the circle's width but at least one pixel, and is the same in both
  // states, so switching a route changes the fill alone.
  p.setPen(QPen(QColor(60, 60, 60), std::max(1.0, r.width() / 10)));
  p.setBrush(set ? QColor(30, 110, 220) : QColor(235, 235, 235));
  p.drawEllipse(r);
}

// Our own mark: a sine wave over a level bar, and the program's name.
void PaintLogo(QPainter& p, const QRectF& r) {
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient fill(r.topLeft(), r.bottomRight());
  fill.setColorAt(0, QColor(24, 40, 72));
  fill.setColorAt(1, QColor(12, 90, 130));
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(r, r.height() / 6, r.height() / 6);
  // The mark is a square sized by the height, not the width, so it keeps its shape however wide
  // the logo is. At 160 by 48 it is 33.6 on a side, 7.2 in from the left and top.
  const QRectF mark(r.left() + r.height() * 0.15, r.top() + r.height() * 0.15, r.height() * 0.7, r.height() * 0.7);
  QPainterPath wave;
  for (int i = 0; i <= 48; ++i) {
    const double t = i / 48.0;
    // One full sine period whose height falls to half by the end. The sine is subtracted because y
    // grows downwards, so the wave rises first. With a mark of 33.6, the point at t = 0.25 lies
    // 33.6 * 0.35 * 0.875, about 10.3 pixels, above the centre.
    const QPointF pt(mark.left() + mark.width() * t,
                     mark.center().y() - std::sin(t * 2 * kPi) * mark.height() * 0.35 * (1 - 0.5 * t));
    // The first point has to open the path with moveTo; a lineTo on an empty path would draw a
    // line from the origin.
    if (i == 0) wave.moveTo(pt); else wave.lineTo(pt);
  }
  p.setPen(QPen(QColor(255, 170, 40), std::max(1.5, r.height() / 16), Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(wave);
  // The name stands right of the mark, a height in from the left: a picture no wider than tall (an icon)
  // has no room for it, and its font is not loaded for nothing.
  if (r.width() <= r.height()) return;
  QFont font = p.font();
  font.setBold(true);
  font.setPixelSize(std::max(8, static_cast<int>(r.height() * 0.45)));
  p.setFont(font);
  p.setPen(QColor(240, 244, 250));
  p.drawText(QRectF(mark.right() + r.height() * 0.15, r.top(), r.right() - mark.right(), r.height()),
             Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Talvex"));
}

// The pointer over a knob: a small hand-sized ring with up and down arrows.
void PaintKnobPointer(QPainter& p, const QRectF& area) {
  const QRectF r = Square(area).adjusted(2, 2, -2, -2);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c = r.center();
  const double h = r.height() / 2;
  const double w = r.width() / 4;
  // One pass per arrow: -1 points up, as y grows downwards, and 1 points down. At 24 by 24, h is
  // 10, so each tip is 10 pixels from the centre and each base about 3.3.
  for (int sign : {-1, 1}) {
    QPainterPath arrow;
    arrow.moveTo(c.x(), c.y() + sign * h);
    arrow.lineTo(c.x() - w, c.y() + sign * h / 3);
    arrow.lineTo(c.x() + w, c.y() + sign * h / 3);
    arrow.closeSubpath();
    // Black with a white outline stands out on dark and light backgrounds alike.
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::black);
    p.drawPath(arrow);
  }
  p.setPen(QPen(Qt::black, 2));
  // The shaft joins the two bases and is drawn last, so it covers the white outline where it meets
  // them.
  p.drawLine(QPointF(c.x(), c.y() - h / 3), QPointF(c.x(), c.y() + h / 3));
}

// A padlock, shut or open.
void PaintPadlock(QPainter& p, const QRectF& area, bool shut, QColor body) {
  const QRectF r = Square(area).adjusted(2, 2, -2, -2);
  p.setRenderHint(QPainter::Antialiasing);
  // The lock's body takes the lower 55% of the square. The trailing underscore is there because
  // case is a keyword.
  const QRectF case_(r.left() + r.width() * 0.15, r.top() + r.height() * 0.45, r.width() * 0.7, r.height() * 0.55);
  // An open shackle is raised by 15% of the height. At 20 by 20 that is 2.4 pixels, which takes
  // its top about 1.1 above r, still within the 2 pixel margin.
  const double lift = shut ? 0 : r.height() * 0.15;
  const QRectF shackle(r.left() + r.width() * 0.28, r.top() + r.height() * 0.08 - lift, r.width() * 0.44,
                       r.height() * 0.6);
  p.setPen(QPen(QColor(90, 90, 96), std::max(1.5, r.width() / 9)));
  p.setBrush(Qt::NoBrush);
  if (shut) {
    // Half a turn from three o'clock over the top to nine; the two lines below then carry the ends
    // straight down to the body.
    p.drawArc(shackle, 0, 180 * 16);
    p.drawLine(QPointF(shackle.left(), shackle.center().y()), QPointF(shackle.left(), case_.top()));
    p.drawLine(QPointF(shackle.right(), shackle.center().y()), QPointF(shackle.right(), case_.top()));
  } else {
    // The same bow with its left leg alone: the right end hangs free above the body, which is what
    // reads as open.
    p.drawArc(shackle, 0, 180 * 16);
    p.drawLine(QPointF(shackle.left(), shackle.center().y()), QPointF(shackle.left(), case_.top()));
  }
  p.setPen(QPen(QColor(40, 40, 40), 1));
  p.setBrush(body);
  // The body goes on after the shackle so that it hides the ends of the legs.
  p.drawRoundedRect(case_, 2, 2);
}

// The power symbol on a round button: lit red while in standby, green when running.
void PaintStandby(QPainter& p, const QRectF& area, bool standby) {
  const QRectF r = Square(area).adjusted(1, 1, -1, -1);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(30, 30, 30), 1));
  p.setBrush(standby ? QColor(200, 40, 30) : QColor(40, 160, 60));
  p.drawEllipse(r);
  const QRectF ring = r.adjusted(r.width() * 0.25, r.height() * 0.25, -r.width() * 0.25, -r.height() * 0.25);
  p.setPen(QPen(Qt::white, std::max(1.5, r.width() / 10), Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // The arc starts at 120 degrees and runs 300 anticlockwise, ending at 420, that is 60. The gap
  // of 60 degrees is centred on twelve o'clock, where the bar passes through.
  p.drawArc(ring, 120 * 16, 300 * 16);
  p.drawLine(QPointF(ring.center().x(), ring.top() - r.height() * 0.05), QPointF(ring.center().x(), ring.center().y()));
}

// The start-up picture: a dark panel with our mark and the program's name.
void PaintSplash(QPainter& p, const QRectF& r) {
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient fill(r.topLeft(), r.bottomRight());
  fill.setColorAt(0, QColor(18, 26, 40));
  fill.setColorAt(1, QColor(10, 60, 96));
  p.fillRect(r, fill);
  QPainterPath wave;
  for (int i = 0; i <= 120; ++i) {
    const double t = i / 120.0;
    const QPointF pt(r.left() + r.width() * t,
                     r.top() + r.height() * 0.62 - std::sin(t * 6 * kPi) * r.height() * 0.12 * (1 - 0.7 * t));
    if (i == 0) wave.moveTo(pt); else wave.lineTo(pt);
  }
  // An alpha of 200 lets a little of the panel's gradient show through the line.
  p.setPen(QPen(QColor(255, 170, 40, 200), std::max(2.0, r.height() / 80)));
  p.drawPath(wave);
  QFont font = p.font();
  font.setBold(true);
  // Both font sizes follow the height: at 406 high the name is 73 pixels and the line under it 20.
  // The floors of 10 and 8 keep small renderings from asking for a font size of zero.
  font.setPixelSize(std::max(10, static_cast<int>(r.height() * 0.18)));
  p.setFont(font);
  p.setPen(QColor(240, 244, 250));
  p.drawText(QRectF(r.left(), r.top() + r.height() * 0.12, r.width(), r.height() * 0.3), Qt::AlignCenter,
             QStringLiteral("Talvex"));
  font.setBold(false);
  font.setPixelSize(std::max(8, static_cast<int>(r.height() * 0.05)));
  p.setFont(font);
  p.setPen(QColor(170, 190, 210));
  p.drawText(QRectF(r.left(), r.top() + r.height() * 0.38, r.width(), r.height() * 0.1), Qt::AlignCenter,
             QStringLiteral("DSP amplifier control"));
}

// The main toolbar's buttons: the button face with a simple dark glyph of its command.
void PaintToolIcon(QPainter& p, const QRectF& area, char kind) {
  PaintButton(p, area, false);
  // The margins are a fifth of the area on each side: a 32 by 32 button leaves a glyph box of
  // 19.2.
  const QRectF r = Square(area).adjusted(area.width() * 0.2, area.height() * 0.2, -area.width() * 0.2,
                                         -area.height() * 0.2);
  const double w = r.width();
  const double h = r.height();
  // Turns fractions of the glyph box into points, (0, 0) being its upper left and (1, 1) its lower
  // right corner, so the glyphs below hold no pixel sizes.
  const auto at = [&r, w, h](double fx, double fy) { return QPointF(r.left() + w * fx, r.top() + h * fy); };
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(40, 52, 70);
  p.setPen(QPen(ink, std::max(1.0, w / 14), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  // The letter is chosen where the constructor registers the icon. One not listed here gives the
  // bare button face.
  switch (kind) {
    case 'g':  // a group: three boxes joined
      // Boxes 0.24 wide starting at 0, 0.38 and 0.76 have their middles at 0.12, 0.5 and 0.88,
      // which is where the lines below drop from.
      for (const double fx : {0.0, 0.38, 0.76}) p.drawRect(QRectF(at(fx, 0.05), QSizeF(w * 0.24, h * 0.3)));
      p.drawLine(at(0.12, 0.35), at(0.12, 0.75));
      p.drawLine(at(0.5, 0.35), at(0.5, 0.75));
      p.drawLine(at(0.88, 0.35), at(0.88, 0.75));
      p.drawLine(at(0.12, 0.75), at(0.88, 0.75));
      p.drawLine(at(0.5, 0.75), at(0.5, 0.95));
      break;
    case 'o': {  // a folder
      QPainterPath folder;
      folder.moveTo(at(0, 0.2));
      folder.lineTo(at(0.35, 0.2));
      folder.lineTo(at(0.45, 0.32));
      folder.lineTo(at(1, 0.32));
      folder.lineTo(at(1, 0.9));
      folder.lineTo(at(0, 0.9));
      folder.closeSubpath();
      p.setBrush(QColor(240, 196, 90));
      p.drawPath(folder);
      break;
    }
    case 's':  // a disk
      p.setBrush(QColor(90, 120, 170));
      p.drawRect(QRectF(at(0.05, 0.05), QSizeF(w * 0.9, h * 0.9)));
      // The shutter and the label reuse the outline pen; they must follow the blue square, which
      // would otherwise paint over them.
      p.setBrush(QColor(235, 235, 235));
      p.drawRect(QRectF(at(0.25, 0.05), QSizeF(w * 0.5, h * 0.32)));
      p.drawRect(QRectF(at(0.2, 0.55), QSizeF(w * 0.6, h * 0.4)));
      break;
    case 'd':    // store into the device: an arrow down into a tray
    case 'u': {  // recall from it: an arrow up out of the tray
      // The tray and the shaft are common to both directions; the kind then decides at which end
      // of the shaft the head goes.
      p.drawPolyline(QPolygonF({at(0, 0.65), at(0, 0.95), at(1, 0.95), at(1, 0.65)}));
      p.drawLine(at(0.5, 0.05), at(0.5, 0.72));
      if (kind == 'd') {
        p.drawPolyline(QPolygonF({at(0.25, 0.47), at(0.5, 0.72), at(0.75, 0.47)}));
      } else {
        p.drawPolyline(QPolygonF({at(0.25, 0.3), at(0.5, 0.05), at(0.75, 0.3)}));
      }
      break;
    }
    case 'c':  // copy: two sheets
      p.setBrush(QColor(250, 250, 250));
      p.drawRect(QRectF(at(0.05, 0.05), QSizeF(w * 0.6, h * 0.65)));
      // The second sheet is filled and drawn later, so it hides the corner of the first that lies
      // under it.
      p.drawRect(QRectF(at(0.35, 0.3), QSizeF(w * 0.6, h * 0.65)));
      break;
    case 'k':  // a key
      p.drawEllipse(QRectF(at(0, 0.3), QSizeF(w * 0.4, h * 0.4)));
      p.drawLine(at(0.4, 0.5), at(1, 0.5));
      p.drawLine(at(0.8, 0.5), at(0.8, 0.72));
      p.drawLine(at(0.95, 0.5), at(0.95, 0.68));
      break;
    default:
      break;
  }
}

// A FIR kind button: the button face (lit when the kind is chosen) with the kind's response drawn on it
// ('l' low pass, 'h' high pass, 'b' band pass, 'y' bypass) or, for an imported FIR, the letters "EXT".
void PaintFirKind(QPainter& p, const QRectF& area, char kind, bool lit) {
  // The face comes first, as it covers the area and changes the pen and brush.
  if (lit) PaintButton(p, area, true);
  else PaintDarkButton(p, area);
  // Unlike the other button glyphs this box is not squared: a 27 by 27 button leaves about 18.4 by
  // 15.1, a wider field for the curve.
  const QRectF r = area.adjusted(area.width() * 0.16, area.height() * 0.22, -area.width() * 0.16, -area.height() * 0.22);
  const auto at = [&r](double fx, double fy) { return QPointF(r.left() + r.width() * fx, r.top() + r.height() * fy); };
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink = lit ? QColor(40, 30, 10) : QColor(215, 218, 224);
  // The lettering ends here; the pen and path below serve the curves.
  if (kind == 'e') {
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(std::max(6, static_cast<int>(r.height() * 0.55)));
    p.setFont(font);
    p.setPen(ink);
    // The text box is a tenth wider on each side than the curve's, to give the three letters more
    // room.
    p.drawText(r.adjusted(-r.width() * 0.1, 0, r.width() * 0.1, 0), Qt::AlignCenter, "EXT");
    return;
  }
  p.setPen(QPen(ink, std::max(1.2, r.width() / 11), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  QPainterPath shape;
  // In the curves 0.25 is the level passed and 1 the bottom of the box. The control point next to
  // each flat stretch lies at 0.25 too, so the slope leaves it without a corner.
  switch (kind) {
    case 'l':
      shape.moveTo(at(0, 0.25));
      shape.lineTo(at(0.45, 0.25));
      shape.cubicTo(at(0.65, 0.25), at(0.72, 0.6), at(0.85, 1));
      break;
    case 'h':
      shape.moveTo(at(0.15, 1));
      shape.cubicTo(at(0.28, 0.6), at(0.35, 0.25), at(0.55, 0.25));
      shape.lineTo(at(1, 0.25));
      break;
    case 'b':
      shape.moveTo(at(0, 1));
      shape.cubicTo(at(0.12, 0.55), at(0.2, 0.25), at(0.35, 0.25));
      shape.lineTo(at(0.65, 0.25));
      shape.cubicTo(at(0.8, 0.25), at(0.88, 0.55), at(1, 1));
      break;
    default:  // bypass: flat
      shape.moveTo(at(0, 0.5));
      shape.lineTo(at(1, 0.5));
      break;
  }
  p.drawPath(shape);
}

// The update button of the FIR panel: an arrow into the device, lit while the edit waits to be sent.
void PaintUpdateFir(QPainter& p, const QRectF& area, bool lit) {
  if (lit) PaintButton(p, area, true);
  else PaintDarkButton(p, area);
  // Both margins are taken from the height, since the square is as tall as the area when the
  // button is wider than high. At 31 by 29 the square is 29 and the glyph box about 16.2 by 17.4.
  const QRectF r = Square(area).adjusted(area.height() * 0.22, area.height() * 0.2, -area.height() * 0.22,
                                         -area.height() * 0.2);
  const auto at = [&r](double fx, double fy) { return QPointF(r.left() + r.width() * fx, r.top() + r.height() * fy); };
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(lit ? QColor(40, 30, 10) : QColor(215, 218, 224), std::max(1.2, r.width() / 9), Qt::SolidLine,
                Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  // The same tray and arrow as the toolbar's store icon, so the two should change together.
  p.drawPolyline(QPolygonF({at(0, 0.65), at(0, 0.95), at(1, 0.95), at(1, 0.65)}));
  p.drawLine(at(0.5, 0.05), at(0.5, 0.72));
  p.drawPolyline(QPolygonF({at(0.25, 0.47), at(0.5, 0.72), at(0.75, 0.47)}));
}

// Back to the settings last sent: an arrow turning back.
void PaintRevert(QPainter& p, const QRectF& area) {
  PaintButton(p, area, false);
  const QRectF r = Square(area).adjusted(area.height() * 0.2, area.height() * 0.2, -area.height() * 0.2,
                                         -area.height() * 0.2);
  p.setRenderHint(QPainter::Antialiasing);
  const double pen = std::max(1.2, r.width() / 8);
  p.setPen(QPen(QColor(40, 52, 70), pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawArc(r, 90 * 16, 270 * 16);  // from twelve o'clock anticlockwise round to three
  // The head sits where the arc starts and its barbs reach to the right, into the open quarter. At
  // 28 by 24 the circle is 14.4 across and the barbs go about 3.2 pixels right and 2.9 up and
  // down, within the 4.8 margin.
  const QPointF tip(r.center().x(), r.top());
  p.drawPolyline(QPolygonF({tip + QPointF(r.width() * 0.22, -r.height() * 0.2), tip,
                            tip + QPointF(r.width() * 0.22, r.height() * 0.2)}));
}

}  // namespace

// Registers the built-in pictures. Painter functions that take just a painter and a rectangle go
// in directly; the others are wrapped in a lambda that fixes their state or colour, so that each
// state has an id of its own and callers switch pictures by switching ids.
PictureRegistry::PictureRegistry() {
  Register("knob", {32, 32}, [](QPainter& p, const QRectF& r) { PaintKnob(p, r, false); });
  Register("knob_focus", {32, 32}, [](QPainter& p, const QRectF& r) { PaintKnob(p, r, true); });
  Register("fader_track", {24, 120}, PaintFaderTrack);
  Register("led_on", {12, 12}, [](QPainter& p, const QRectF& r) { PaintLed(p, r, QColor(40, 220, 60), true); });
  Register("led_off", {12, 12}, [](QPainter& p, const QRectF& r) { PaintLed(p, r, QColor(40, 220, 60), false); });
  Register("tab", {80, 24}, PaintTab);
  Register("tab_off", {20, 24}, [](QPainter& p, const QRectF& r) {
    PaintShadedTab(p, r, QColor(92, 94, 100), QColor(58, 60, 64), QColor(120, 122, 128));
  });
  Register("tab_on", {20, 24}, [](QPainter& p, const QRectF& r) {
    PaintShadedTab(p, r, QColor(128, 130, 138), QColor(78, 80, 86), QColor(255, 128, 0));
  });
  Register("button", {64, 24}, [](QPainter& p, const QRectF& r) { PaintButton(p, r, false); });
  Register("button_dark", {64, 24}, PaintDarkButton);
  Register("button_lit", {64, 24}, [](QPainter& p, const QRectF& r) { PaintButton(p, r, true); });
  // A store button's two blink phases.
  Register("store_off", {64, 24}, PaintDarkButton);
  Register("store_on", {64, 24}, [](QPainter& p, const QRectF& r) { PaintButton(p, r, true); });
  Register("update_fir", {31, 29}, [](QPainter& p, const QRectF& r) { PaintUpdateFir(p, r, false); });
  Register("update_fir_lit", {31, 29}, [](QPainter& p, const QRectF& r) { PaintUpdateFir(p, r, true); });
  Register("fir_revert", {28, 24}, PaintRevert);
  // The first pair spells out its type and the rest of the list takes it from there. Each name
  // gives two ids: "lp" becomes "fir_lp_off" and "fir_lp_on".
  for (const auto& [name, kind] : {std::pair<const char*, char>{"lp", 'l'}, {"hp", 'h'}, {"bp", 'b'}, {"byp", 'y'},
                                   {"ext", 'e'}}) {
    // A plain copy, because before C++20 a lambda cannot capture a structured binding; the loop
    // over the tool icons does the same.
    const char k = kind;
    for (const bool lit : {false, true})
      Register(std::string("fir_") + name + (lit ? "_on" : "_off"), {27, 27},
               [k, lit](QPainter& p, const QRectF& r) { PaintFirKind(p, r, k, lit); });
  }
  for (const auto& [id, kind] : {std::pair<const char*, char>{"tool_group", 'g'}, {"tool_open", 'o'}, {"tool_save", 's'},
                                 {"tool_store", 'd'}, {"tool_recall", 'u'}, {"tool_copy", 'c'}, {"tool_password", 'k'}}) {
    const char k = kind;
    Register(id, {32, 32}, [k](QPainter& p, const QRectF& r) { PaintToolIcon(p, r, k); });
  }
  for (const auto& [id, sign] : {std::pair<const char*, const char*>{"list_unlock_all", "U"}, {"list_connect_all", "C"},
                                 {"list_disconnect_all", "D"}, {"list_add", "+"},
                                 {"list_remove", "\u2212"}, {"list_search", "S"},  // a minus as wide as the plus
                                 {"group_sync", "\u21BB"}, {"group_settings", "\u270E"}, {"group_close", "\u00D7"}}) {
    // Decoded from UTF-8 once, here; the lambda then holds its own copy of the string and does not
    // depend on the loop variable.
    const QString text = QString::fromUtf8(sign);
    Register(id, {21, 21}, [text](QPainter& p, const QRectF& r) { PaintSignButton(p, r, text); });
  }
  Register("group_title", {400, 22}, PaintGroupTitle);
  Register("mute_on", {24, 24}, [](QPainter& p, const QRectF& r) { PaintMute(p, r, true); });
  Register("mute_off", {24, 24}, [](QPainter& p, const QRectF& r) { PaintMute(p, r, false); });
  Register("route_on", {16, 16}, [](QPainter& p, const QRectF& r) { PaintRoute(p, r, true); });
  Register("route_off", {16, 16}, [](QPainter& p, const QRectF& r) { PaintRoute(p, r, false); });
  Register("logo", {160, 48}, PaintLogo);
  Register("knob_pointer", {24, 24}, PaintKnobPointer);
  Register("splash", {752, 406}, PaintSplash);
  Register("lock_closed", {20, 20}, [](QPainter& p, const QRectF& r) { PaintPadlock(p, r, true, QColor(200, 60, 40)); });
  Register("lock_open", {20, 20}, [](QPainter& p, const QRectF& r) { PaintPadlock(p, r, false, QColor(60, 170, 70)); });
  Register("autolock_on", {20, 20}, [](QPainter& p, const QRectF& r) { PaintPadlock(p, r, true, QColor(230, 150, 30)); });
  Register("autolock_off", {20, 20},
           [](QPainter& p, const QRectF& r) { PaintPadlock(p, r, false, QColor(150, 150, 150)); });
  Register("standby_on", {20, 20}, [](QPainter& p, const QRectF& r) { PaintStandby(p, r, true); });
  Register("standby_off", {20, 20}, [](QPainter& p, const QRectF& r) { PaintStandby(p, r, false); });
}

// Adds a picture or replaces the one with the same id. The kept drawings are found by id and not
// by painter function, so a replaced picture would go on showing its old look if they stayed. The
// pixel count has to be reset along with them.
void PictureRegistry::Register(const std::string& id, QSize naturalSize, Painter paint) {
  entries_[id] = Entry{naturalSize, std::move(paint)};
  drawn_.clear();
  drawnArea_ = 0;
}

bool PictureRegistry::Has(const std::string& id) const { return entries_.count(id) != 0; }

// An unknown id gives a default QSize, which is invalid (-1 by -1), so callers can tell it from a
// registered size.
QSize PictureRegistry::NaturalSize(const std::string& id) const {
  const auto it = entries_.find(id);
  return it == entries_.end() ? QSize() : it->second.naturalSize;
}

// Draws a picture on a new transparent pixmap, without using or filling the kept drawings. A size
// with either side zero or less means the natural size.
QPixmap PictureRegistry::Render(const std::string& id, QSize size) const {
  const auto it = entries_.find(id);
  // An unknown id with no size given still yields a 1 by 1 transparent pixmap rather than a null
  // one, on which nothing could be painted.
  if (size.isEmpty()) size = it == entries_.end() ? QSize(1, 1) : it->second.naturalSize;
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  if (it != entries_.end()) {
    QPainter painter(&pixmap);
    it->second.paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
  }
  return pixmap;
}

namespace {

// The pictures kept drawn, and the pixels they may hold in all (16 MB): beyond either (a picture stretched
// to many sizes) they start again.
constexpr std::size_t kDrawnKept = 256;
// Ten full surfaces of 640 by 640 (409,600 pixels each) fit into these 4,194,304 pixels; an
// eleventh makes the store start again.
constexpr long kDrawnPixels = 4L * 1024 * 1024;

// The largest surface a picture is kept drawn for, in pixels.
constexpr int kDrawnArea = 640 * 640;

// Whether a picture can be drawn once and copied: at whole pixels on a surface of a size kept, the painter
// blending as it copies and neither moving nor turning it. It is drawn on a copy of the whole surface (a
// picture may draw beyond its rectangle, as far as the surface goes).
bool Copyable(const QPainter& painter, const QRectF& target) {
  // Comparing the target with its rounded self rejects fractions: (3, 4, 20, 20) passes and (3.5,
  // 4, 20, 20) does not. A fractional place would give other antialiasing, and any transform, even
  // a shift, would put the copied surface elsewhere than the strokes.
  const QPaintDevice* device = painter.device();
  return device != nullptr && target.toRect() == target && !target.isEmpty() &&
         device->width() * device->height() <= kDrawnArea &&
         painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
         painter.transform().type() == QTransform::TxNone;
}

}  // namespace

// Orders the keys by every field, with the font last. Two requests share a drawing when neither
// key is less than the other, so anything a painter function takes over from the caller's painter
// has to be compared here.
bool PictureRegistry::DrawnKey::operator<(const DrawnKey& o) const {
  // The id goes in by reference to spare a string copy per comparison; the rest go in by value,
  // since accessors such as x() return temporaries that std::tie could not bind.
  const auto tie = [](const DrawnKey& k) {
    return std::make_tuple(std::cref(k.id), k.place.x(), k.place.y(), k.place.width(), k.place.height(),
                           k.surface.width(), k.surface.height(), k.ratio, k.opacity, k.penWidth, k.pen, k.brush,
                           k.penStyle, k.brushStyle, k.hints);
  };
  // Both directions are tried because the font counts just when all else is equal.
  if (tie(*this) < tie(o)) return true;
  if (tie(o) < tie(*this)) return false;
  return font < o.font;
}

// Draws a picture into target with the caller's painter and leaves that painter's state as it was;
// an unknown id draws nothing. A request that can be copied is first drawn straight and merely
// counted, the next equal one fills a pixmap, and later ones copy it.
void PictureRegistry::Paint(const std::string& id, QPainter& painter, const QRectF& target) const {
  const auto it = entries_.find(id);
  if (it == entries_.end()) return;
  // Painter functions set pens, brushes, fonts and hints freely, so save and restore keep those
  // from leaking into what the caller draws next.
  const auto straight = [&] {
    painter.save();
    it->second.paint(painter, target);
    painter.restore();
  };
  if (!Copyable(painter, target)) return straight();
  const QPaintDevice& device = *painter.device();
  const QRect place = target.toRect();
  DrawnKey key{id,
               place,
               QSize(device.width(), device.height()),
               device.devicePixelRatioF(),
               painter.opacity(),
               painter.pen().widthF(),
               painter.pen().color().rgba(),
               painter.brush().color().rgba(),
               static_cast<int>(painter.pen().style()),
               static_cast<int>(painter.brush().style()),
               static_cast<int>(painter.renderHints()),
               painter.font()};
  const long pixels = static_cast<long>(key.surface.width()) * key.surface.height();
  auto found = drawn_.find(key);
  if (found == drawn_.end()) {
    // Checked before inserting, so the new entry survives the clearing. The iterator found was at
    // the end and is set again below.
    if (drawn_.size() >= kDrawnKept || drawnArea_ + pixels > kDrawnPixels) {
      drawn_.clear();
      drawnArea_ = 0;
    }
    found = drawn_.emplace(std::move(key), Drawn{}).first;
  }
  // The key built above may have been moved into the map by now, so from here on the map's own
  // copy is read.
  const DrawnKey& kept = found->first;
  Drawn& drawn = found->second;
  if (drawn.pixmap.isNull()) {
    // A drawing asked for once, as during a resize, is not worth a pixmap of the whole surface;
    // the count has to reach two.
    if (++drawn.asked < 2) return straight();
    // Drawn onto a clear surface with the painter's state, opacity included, then laid over what lies under
    // it as it is: the same blend of each stroke as drawing straight.
    QPixmap pixmap(kept.surface * kept.ratio);
    // With the ratio set before painting starts, the painter works in the surface's own units and
    // target can be used unchanged: a 100 by 50 surface at ratio 1.5 has 150 by 75 real pixels.
    pixmap.setDevicePixelRatio(kept.ratio);
    pixmap.fill(Qt::transparent);
    {
      // A new painter starts with default state, while the picture may use what the caller has
      // set, so it is copied over. The block ends this painter before the pixmap is moved away.
      QPainter p(&pixmap);
      p.setFont(painter.font());
      p.setPen(painter.pen());
      p.setBrush(painter.brush());
      p.setRenderHints(painter.renderHints());
      p.setOpacity(painter.opacity());
      it->second.paint(p, target);
    }
    drawn.pixmap = std::move(pixmap);
    // Counted when the pixmap is really made; entries that have been asked for just once hold no
    // pixels.
    drawnArea_ += pixels;
  }
  const qreal opacity = painter.opacity();
  // The opacity is already in the kept strokes; applied again, 0.5 would come out as 0.25. The
  // pixmap covers the whole surface, so it goes at the origin and not at target.
  painter.setOpacity(1);
  painter.drawPixmap(QPoint(0, 0), drawn.pixmap);
  painter.setOpacity(opacity);
}

}  // namespace qtview

#include "UAppIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// The toolbar pictures' palette.
const QColor Ink(0x33, 0x3D, 0x47);
const QColor Housing(0xE3, 0xE8, 0xEC);
const QColor Lens(0x1E, 0x88, 0xE5);
const QColor Green(0x4C, 0xD9, 0x64);

// Drawn on a 256 x 256 grid and scaled.
constexpr qreal Grid = 256;

void DrawTile(QPainter& p) {
  QLinearGradient fill(0, 8, 0, 248);
  fill.setColorAt(0, QColor(0x42, 0xA5, 0xF5));
  fill.setColorAt(1, QColor(0x15, 0x65, 0xC0));
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);
}

// The camera seen from the side, looking down to the right at the plate.
void DrawCamera(QPainter& p) {
  p.save();
  p.translate(118, 78);
  p.rotate(14);
  // The beam it reads the plate with.
  QPolygonF beam;
  beam << QPointF(70, 0) << QPointF(126, 92) << QPointF(-10, 124);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 46));
  p.drawPolygon(beam);
  // Sun shield over the body.
  QPainterPath shield;
  shield.moveTo(-92, -34);
  shield.lineTo(84, -44);
  shield.lineTo(84, -30);
  shield.lineTo(-92, -20);
  shield.closeSubpath();
  p.setBrush(Ink);
  p.drawPath(shield);
  p.setBrush(Housing);
  p.drawRoundedRect(QRectF(-84, -20, 150, 44), 8, 8);
  // Lens: a dark ring round blue glass.
  p.setBrush(Ink);
  p.drawEllipse(QPointF(66, 2), 26, 26);
  p.setBrush(Lens);
  p.drawEllipse(QPointF(66, 2), 17, 17);
  p.setBrush(QColor(255, 255, 255, 200));
  p.drawEllipse(QPointF(60, -4), 5, 5);
  // The bracket it hangs on.
  p.setBrush(Ink);
  p.drawRect(QRectF(-44, 24, 16, 24));
  p.restore();
}

// A number plate with its characters, framed by the green corners of a read.
void DrawPlate(QPainter& p, bool characters) {
  const QRectF plate(56, 164, 144, 50);
  p.setPen(QPen(Ink, 6));
  p.setBrush(Qt::white);
  p.drawRoundedRect(plate, 8, 8);
  if (characters) {
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    for (int i = 0; i < 6; ++i) p.drawRect(QRectF(plate.left() + 17 + i * 19.5, plate.top() + 12, 9, 26));
  }
  // The corners of the read, outside the plate.
  const QRectF read = plate.adjusted(-14, -12, 14, 12);
  const qreal arm = 22;
  QPen pen(Green, characters ? 8 : 14, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const QPointF corners[] = {read.topLeft(), read.topRight(), read.bottomRight(), read.bottomLeft()};
  for (int i = 0; i < 4; ++i) {
    const QPointF c = corners[i];
    const qreal dx = i == 0 || i == 3 ? arm : -arm;
    const qreal dy = i < 2 ? arm : -arm;
    QPolygonF corner;
    corner << QPointF(c.x() + dx, c.y()) << c << QPointF(c.x(), c.y() + dy);
    p.drawPolyline(corner);
  }
}

}  // namespace

QImage DrawAppIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / Grid, size / Grid);
  DrawTile(p);
  DrawCamera(p);
  DrawPlate(p, size >= 32);
  p.end();
  return image;
}

QIcon AppIcon() {
  QIcon icon;
  for (const int size : AppIconSizes) icon.addPixmap(QPixmap::fromImage(DrawAppIcon(size)));
  return icon;
}

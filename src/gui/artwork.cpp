#include "gui/artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace heduo::gui::artwork {
namespace {

void drawGlyph(QPainter& p, const QRectF& box, const QString& glyph, qreal pixelSize, const QColor& colour) {
  QFont f = p.font();
  f.setPixelSize(qMax(1, qRound(pixelSize)));
  f.setBold(true);
  p.setFont(f);
  p.setPen(colour);
  p.drawText(box, Qt::AlignCenter, glyph);
}

void drawFlower(QPainter& p, QPointF centre, qreal radius, const QColor& petal, const QColor& heart) {
  p.save();
  p.translate(centre);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 5; ++i) {
    p.save();
    p.rotate(i * 72.0);
    QRadialGradient g(QPointF(0, -radius * 0.55), radius * 0.6);
    g.setColorAt(0, petal.lighter(125));
    g.setColorAt(1, petal);
    p.setBrush(g);
    p.drawEllipse(QPointF(0, -radius * 0.55), radius * 0.38, radius * 0.55);
    p.restore();
  }
  p.setBrush(heart);
  p.drawEllipse(QPointF(0, 0), radius * 0.22, radius * 0.22);
  p.restore();
}

}  // namespace

QPixmap emblem(int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  QLinearGradient g(0, 0, size, size);
  g.setColorAt(0, QColor(0x6f, 0xc2, 0x7c));
  g.setColorAt(1, QColor(0x2e, 0x8b, 0x6e));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
  drawGlyph(p, QRectF(0, 0, size, size * 0.96), "禾", size * 0.56, Qt::white);
  drawFlower(p, QPointF(size * 0.78, size * 0.24), size * 0.16, QColor(0xf4, 0x8f, 0xb1), QColor(0xff, 0xe0, 0x82));
  return pm;
}

QIcon glyphIcon(const QString& glyph, const QColor& colour) {
  QIcon icon;
  for (int size : {16, 24, 32, 48}) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, 0, size);
    g.setColorAt(0, colour.lighter(118));
    g.setColorAt(1, colour);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size * 0.22, size * 0.22);
    drawGlyph(p, QRectF(0, 0, size, size * 0.96), glyph, size * 0.58, Qt::white);
    icon.addPixmap(pm);
  }
  return icon;
}

QPixmap introPicture(int width, int height) {
  QPixmap pm(width, height);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, height);
  sky.setColorAt(0, QColor(0xfd, 0xf6, 0xec));
  sky.setColorAt(1, QColor(0xe6, 0xf4, 0xe4));
  p.setPen(Qt::NoPen);
  p.setBrush(sky);
  p.drawRoundedRect(QRectF(0, 0, width, height), 14, 14);

  // A rice stalk bending to the right.
  const QPointF foot(width * 0.38, height * 0.95);
  QPainterPath stalk(foot);
  stalk.cubicTo(QPointF(width * 0.36, height * 0.55), QPointF(width * 0.42, height * 0.3),
                QPointF(width * 0.62, height * 0.2));
  p.setPen(QPen(QColor(0x5d, 0x9c, 0x4f), qMax(2.0, width * 0.018), Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(stalk);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xe0, 0xb8, 0x4c));
  for (int i = 0; i < 7; ++i) {
    const qreal t = 0.55 + i * 0.065;
    const QPointF at = stalk.pointAtPercent(qMin(t, 1.0));
    p.save();
    p.translate(at);
    p.rotate(35 + i * 6);
    p.drawEllipse(QPointF(width * 0.03, 0), width * 0.035, height * 0.025);
    p.restore();
  }
  // Two leaves.
  p.setBrush(QColor(0x7c, 0xb8, 0x6a));
  for (int side : {-1, 1}) {
    p.save();
    p.translate(QPointF(width * 0.375, height * 0.75));
    p.rotate(side * 50.0);
    p.drawEllipse(QPointF(0, -height * 0.1), width * 0.03, height * 0.11);
    p.restore();
  }
  // The flower.
  drawFlower(p, QPointF(width * 0.7, height * 0.55), qMin(width, height) * 0.22, QColor(0xf0, 0x7f, 0xa6),
             QColor(0xff, 0xd5, 0x4f));
  drawFlower(p, QPointF(width * 0.18, height * 0.3), qMin(width, height) * 0.1, QColor(0xf7, 0xb2, 0xc9),
             QColor(0xff, 0xe0, 0x82));
  return pm;
}

}  // namespace heduo::gui::artwork

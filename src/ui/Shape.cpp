/*
 * Keeps the fill, border colour and border width that each setter repaints with, and sets a
 * painter up from them for subclasses.
 */
#include "ui/Shape.h"

#include <QPainter>
#include <algorithm>

Shape::Shape(QWidget* parent) : QWidget(parent) {}

void Shape::SetFillColor(const QColor& c) {
  fill_ = c;
  update();
}

QColor Shape::FillColor() const { return fill_; }

void Shape::SetBorderColor(const QColor& c) {
  border_ = c;
  update();
}

QColor Shape::BorderColor() const { return border_; }

void Shape::SetBorderWidth(double w) {
  borderWidth_ = std::max(0.0, w);
  update();
}

double Shape::BorderWidth() const { return borderWidth_; }

QRectF Shape::BeginPaint(QPainter& p) const {
  p.setRenderHint(QPainter::Antialiasing, true);
  const double bw = borderWidth_;
  p.setBrush(fill_);
  if (bw > 0) {
    QPen pen(border_);
    pen.setWidthF(bw);
    p.setPen(pen);
  } else {
    p.setPen(Qt::NoPen);
  }
  // The pen is centred on the outline, so a 0.7 border on a 100-wide widget draws from x 0.35 over
  // 99.3 px; width 0 keeps the whole rectangle.
  return QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
}

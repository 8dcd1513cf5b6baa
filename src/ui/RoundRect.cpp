#include "ui/RoundRect.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

RoundRect::RoundRect(QWidget* parent) : QWidget(parent) {}

void RoundRect::SetFillColor(const QColor& c) {
  fill_ = c;
  update();
}

QColor RoundRect::FillColor() const { return fill_; }

void RoundRect::SetBorderColor(const QColor& c) {
  border_ = c;
  update();
}

QColor RoundRect::BorderColor() const { return border_; }

void RoundRect::SetBorderWidth(double w) {
  borderWidth_ = std::max(0.0, w);
  update();
}

double RoundRect::BorderWidth() const { return borderWidth_; }

void RoundRect::SetCornerSize(double w, double h) {
  cornerW_ = std::max(0.0, w);
  cornerH_ = std::max(0.0, h);
  update();
}

double RoundRect::CornerWidth() const { return cornerW_; }

double RoundRect::CornerHeight() const { return cornerH_; }

QPoint RoundRect::PageOrigin() const {
  QPoint origin = pos();
  for (const QWidget* p = parentWidget(); p; p = p->parentWidget()) {
    const auto* rr = qobject_cast<const RoundRect*>(p);
    if (!rr) break;  // the page
    origin += rr->pos();
  }
  return origin;
}

void RoundRect::PlaceChild(QWidget* child, int left, int top, int width, int height) {
  if (!child) return;
  if (child->parentWidget() != this) child->setParent(this);
  child->setGeometry(QRect(QPoint(left, top) - PageOrigin(), QSize(width, height)));
  child->show();
}

void RoundRect::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  const double bw = borderWidth_;
  const QRectF r = QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
  p.setBrush(fill_);
  if (bw > 0) {
    QPen pen(border_);
    pen.setWidthF(bw);
    p.setPen(pen);
  } else {
    p.setPen(Qt::NoPen);
  }
  p.drawRoundedRect(r, cornerW_ / 2, cornerH_ / 2, Qt::AbsoluteSize);
}

/*
 * Draws a frame as a rounded rectangle and turns page coordinates of its members into its own
 * through its page origin.
 */
#include "ui/RoundRect.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

RoundRect::RoundRect(QWidget* parent) : Shape(parent) {}

void RoundRect::SetCornerSize(double w, double h) {
  cornerW_ = std::max(0.0, w);
  cornerH_ = std::max(0.0, h);
  update();
}

double RoundRect::CornerWidth() const { return cornerW_; }

double RoundRect::CornerHeight() const { return cornerH_; }

QPoint RoundRect::PageOrigin() const {
  QPoint origin = pos();
  // Adds the position of each enclosing frame and stops at the first ancestor that is not a frame.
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
  // For a frame at (100, 50) inside a frame at (20, 10), the origin is (120, 60), so page point
  // (130, 70) lands at (10, 10) here.
  child->setGeometry(QRect(QPoint(left, top) - PageOrigin(), QSize(width, height)));
  child->show();
}

void RoundRect::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRectF r = BeginPaint(p);
  p.drawRoundedRect(r, cornerW_ / 2, cornerH_ / 2, Qt::AbsoluteSize);
}

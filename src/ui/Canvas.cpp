/*
 * Paints one picture, unscaled, at the top-left corner and reports double-clicks through
 * OnDoubleClick.
 */
#include "ui/Canvas.h"

#include <QMouseEvent>
#include <QPainter>

Canvas::Canvas(QWidget* parent) : QWidget(parent) {}

void Canvas::SetBackdrop(const QPixmap& picture) {
  backdrop_ = picture;
  update();
}

QPixmap Canvas::Backdrop() const { return backdrop_; }

void Canvas::paintEvent(QPaintEvent*) {
  if (backdrop_.isNull()) return;
  QPainter p(this);
  p.drawPixmap(0, 0, backdrop_);
}

void Canvas::mouseDoubleClickEvent(QMouseEvent* e) {
  // Accepted, so the double-click stays here.
  e->accept();
  if (OnDoubleClick) OnDoubleClick();
}

#include "ui/Oval.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "ui/Dialogs.h"

Oval::Oval(QWidget* parent) : QWidget(parent) {}

void Oval::SetFillColor(const QColor& c) {
  fill_ = c;
  update();
}

QColor Oval::FillColor() const { return fill_; }

void Oval::SetBorderColor(const QColor& c) {
  border_ = c;
  update();
}

QColor Oval::BorderColor() const { return border_; }

void Oval::SetBorderWidth(double w) {
  borderWidth_ = std::max(0.0, w);
  update();
}

double Oval::BorderWidth() const { return borderWidth_; }

void Oval::paintEvent(QPaintEvent*) {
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
  p.drawEllipse(r);
}

void Oval::mousePressEvent(QMouseEvent* e) {
  e->accept();
  const QPoint pt = e->position().toPoint();
  if (OnMouseDown) OnMouseDown(pt.x(), pt.y(), e->button());
}

void Oval::enterEvent(QEnterEvent* e) {
  QWidget::enterEvent(e);
  if (OnMouseEnter) OnMouseEnter();
}

void Oval::contextMenuEvent(QContextMenuEvent* e) {
  e->accept();
  if (!OnConstructContextualMenu) return;
  QMenu menu(this);
  OnConstructContextualMenu(menu, e->pos().x(), e->pos().y());
  if (menu.actions().isEmpty()) return;
  QAction* chosen = Dialogs::ExecMenu(menu, e->globalPos());
  if (chosen && OnContextualMenuAction) OnContextualMenuAction(chosen->text());
}

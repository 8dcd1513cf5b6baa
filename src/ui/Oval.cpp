/*
 * Paints an ellipse in the rectangle Shape's BeginPaint prepares, and turns mouse presses, pointer
 * entry and context-menu requests into the Oval's callbacks. For a contextual menu the page fills
 * an empty QMenu, and the chosen action's text goes to OnContextualMenuAction.
 */
#include "ui/Oval.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "ui/Dialogs.h"

Oval::Oval(QWidget* parent) : Shape(parent) {}

void Oval::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRectF r = BeginPaint(p);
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
  // A menu left without actions is never shown, so a page that adds nothing suppresses it.
  if (menu.actions().isEmpty()) return;
  QAction* chosen = Dialogs::ExecMenu(menu, e->globalPos());
  if (chosen && OnContextualMenuAction) OnContextualMenuAction(chosen->text());
}

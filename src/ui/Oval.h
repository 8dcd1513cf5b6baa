// Oval: an ellipse with fill and border colour and mouse-down, mouse-enter and
// contextual-menu events (raised synchronously; unset callbacks do nothing).
#pragma once

#include <QString>
#include <functional>

#include "ui/Shape.h"

class QMenu;

class Oval : public Shape {
  Q_OBJECT
 public:
  explicit Oval(QWidget* parent = nullptr);  // black fill, white border 1

  std::function<void(int x, int y, Qt::MouseButton button)> OnMouseDown;  // any button pressed (right press comes before the menu)
  std::function<void()> OnMouseEnter;                                    // pointer entered
  std::function<void(QMenu& menu, int x, int y)> OnConstructContextualMenu;  // fill the contextual menu
  std::function<bool(const QString& item)> OnContextualMenuAction;      // chosen menu item's text

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
};

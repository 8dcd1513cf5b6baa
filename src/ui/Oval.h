// Oval: an ellipse with fill and border colour and mouse-down, mouse-enter and
// contextual-menu events (raised synchronously; unset callbacks do nothing).
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

class QMenu;

class Oval : public QWidget {
  Q_OBJECT
 public:
  explicit Oval(QWidget* parent = nullptr);  // black fill, white border 1

  std::function<void(int x, int y, Qt::MouseButton button)> OnMouseDown;  // any button pressed (right press comes before the menu)
  std::function<void()> OnMouseEnter;                                    // pointer entered
  std::function<void(QMenu& menu, int x, int y)> OnConstructContextualMenu;  // fill the contextual menu
  std::function<bool(const QString& item)> OnContextualMenuAction;      // chosen menu item's text

  void SetFillColor(const QColor& c);     // fill colour
  QColor FillColor() const;               // fill colour
  void SetBorderColor(const QColor& c);   // border colour
  QColor BorderColor() const;             // border colour
  void SetBorderWidth(double w);          // border width, fractional allowed; 0 = none
  double BorderWidth() const;             // border width

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  QColor fill_{0, 0, 0};
  QColor border_{0xFF, 0xFF, 0xFF};
  double borderWidth_ = 1.0;
};

// Canvas: a picture backdrop with a double-click event.
#pragma once

#include <QPixmap>
#include <QWidget>
#include <functional>

class Canvas : public QWidget {
  Q_OBJECT
 public:
  explicit Canvas(QWidget* parent = nullptr);

  std::function<void()> OnDoubleClick;     // double-clicked with any button

  void SetBackdrop(const QPixmap& picture);  // picture drawn at the top-left corner (a null pixmap draws nothing)
  QPixmap Backdrop() const;                // current picture

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  QPixmap backdrop_;
};

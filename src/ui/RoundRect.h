// Rounded rectangle: a group frame that is the real parent of its members, so
// hiding or disabling it hides or disables them. Members are placed with page
// coordinates; the frame subtracts its own page origin.
#pragma once

#include <QPoint>

#include "ui/Shape.h"

class RoundRect : public Shape {
  Q_OBJECT
 public:
  explicit RoundRect(QWidget* parent = nullptr);  // black fill, white border 1, corners 16 x 16

  void SetCornerSize(double w, double h);    // corner ellipse width and height (diameters)
  double CornerWidth() const;                // corner ellipse width
  double CornerHeight() const;               // corner ellipse height

  // Origin of this frame in page coordinates: its position plus those of the
  // enclosing frames (the first ancestor that is not a RoundRect is the page).
  QPoint PageOrigin() const;

  // Makes child a member and places it at page coordinates (left, top) with the
  // given size; the child is shown.
  void PlaceChild(QWidget* child, int left, int top, int width, int height);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  double cornerW_ = 16.0;
  double cornerH_ = 16.0;
};

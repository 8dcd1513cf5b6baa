// A widget drawn as one outlined figure (an oval, a rounded rectangle): fill
// colour, border colour and a border width that may be fractional.
#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

class Shape : public QWidget {
  Q_OBJECT
 public:
  explicit Shape(QWidget* parent = nullptr);  // black fill, white border 1

  void SetFillColor(const QColor& c);     // fill colour
  QColor FillColor() const;               // fill colour
  void SetBorderColor(const QColor& c);   // border colour
  QColor BorderColor() const;             // border colour
  void SetBorderWidth(double w);          // border width, fractional allowed (0.5, 0.7); 0 = none
  double BorderWidth() const;             // border width

 protected:
  // Sets up the painter with the fill and border; returns the rectangle the
  // figure is drawn in, inset by half the border so the border stays inside.
  QRectF BeginPaint(QPainter& p) const;

 private:
  QColor fill_{0, 0, 0};
  QColor border_{0xFF, 0xFF, 0xFF};
  double borderWidth_ = 1.0;
};

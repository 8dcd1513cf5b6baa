// Helpers for widget tests: pixels of a rendered widget, waiting for the
// event loop.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <Qt>
#include <QRect>
#include <functional>

class QWidget;

namespace uitest {

// The widget rendered as it would be on screen (device pixel ratio 1). Without
// background, only what the widget paints itself lands on a magenta image.
QImage Render(QWidget& w, bool background = true);

// A double-click as the platform delivers it, through the widget's window:
// press, release, press, double-click, release.
void WindowDClick(QWidget* w, QPoint pos, Qt::MouseButton button = Qt::LeftButton);

// Colour of one pixel of an image, as #RRGGBB.
QColor Pixel(const QImage& img, QPoint p);

// Number of pixels in rect (image coordinates) whose colour is exactly c.
int CountColour(const QImage& img, const QRect& rect, const QColor& c);

// Runs the event loop until pred() holds or timeoutMs passed; returns pred().
bool WaitFor(const std::function<bool()>& pred, int timeoutMs = 2000);

}  // namespace uitest

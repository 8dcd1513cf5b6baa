/*
 * Implements the widget-test helpers: rendering a widget onto an image pre-filled with magenta, a
 * double-click sent through the top-level window, reading and counting pixels, and a wait that
 * polls a predicate while running the event loop.
 */
#include "TestUtil.h"

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace uitest {

QImage Render(QWidget& w, bool background) {
  QImage img(w.size(), QImage::Format_RGB32);
  // Magenta stays wherever the widget painted nothing, which shows up when rendering without the
  // background.
  img.fill(Qt::magenta);
  w.render(&img, QPoint(), QRegion(),
           background ? QWidget::RenderFlags(QWidget::DrawWindowBackground | QWidget::DrawChildren)
                      : QWidget::RenderFlags(QWidget::DrawChildren));
  return img;
}

void WindowDClick(QWidget* w, QPoint pos, Qt::MouseButton button) {
  QWidget* top = w->window();
  // The event goes to the top-level window's handle, so the position is mapped into that window's
  // coordinates.
  QTest::mouseDClick(top->windowHandle(), button, {}, w->mapTo(top, pos));
}

QColor Pixel(const QImage& img, QPoint p) { return QColor(img.pixel(p)); }

int CountColour(const QImage& img, const QRect& rect, const QColor& c) {
  int n = 0;
  // Clipping keeps pixel() inside the image. A rectangle wholly outside it counts 0.
  const QRect r = rect.intersected(img.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (QColor(img.pixel(x, y)).rgb() == c.rgb()) ++n;
  return n;
}

bool WaitFor(const std::function<bool()>& pred, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > timeoutMs) return false;
    // Each 5 ms qWait processes events, so timers and window exposure can progress between checks.
    QTest::qWait(5);
  }
  return true;
}

}  // namespace uitest

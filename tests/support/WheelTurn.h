// A turn of the mouse wheel as the platform delivers it: spontaneous, so Qt
// passes it on to the parent when the widget ignores it.
#pragma once

#include <QApplication>
#include <QPoint>
#include <QPointF>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWidget>

namespace kzptest {

// `notches` turns at pos (widget coordinates); negative turns scroll down.
// Returns whether some widget accepted the event.
inline bool WheelTurn(QWidget* w, QPoint pos, int notches) {
  const QPointF at(pos);
  QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  // As QTest delivers its input: straight to notify, which keeps the
  // spontaneous flag (sendEvent would clear it and stop the propagation).
  QSpontaneKeyEvent::setSpontaneous(&wheel);
  QApplication::instance()->notify(w, &wheel);
  return wheel.isAccepted();
}

}  // namespace kzptest

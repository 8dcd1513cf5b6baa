/*
 * Runs pending events once, or for a number of milliseconds inside a nested loop that a
 * single-shot timer quits.
 */
#include "device/link/EventWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace kzp {

void RunEventsOnce() { QCoreApplication::processEvents(); }

void RunEventsFor(int ms) {
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit, Qt::DirectConnection);
  timer.start(ms);
  loop.exec();
}

}  // namespace kzp

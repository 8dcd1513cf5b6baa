/*
 * Wraps a QTimer, records the mode and period it runs with, and passes each tick on to OnAction.
 */
#include "ui/Timer.h"

#include <QTimer>
#include <algorithm>

Timer::Timer(QObject* parent, int periodMs, Mode mode) : QObject(parent), timer_(new QTimer(this)) {
  timer_->setInterval(std::max(0, periodMs));
  timer_->setTimerType(Qt::PreciseTimer);
  connect(timer_, &QTimer::timeout, this, &Timer::Tick, Qt::DirectConnection);
  SetMode(mode);
}

void Timer::SetMode(Mode m) {
  mode_ = m;
  if (m == Mode::Off) {
    timer_->stop();
    return;
  }
  timer_->setSingleShot(m == Mode::Single);
  timer_->start();
}

Timer::Mode Timer::GetMode() const { return mode_; }

void Timer::SetPeriod(int ms) {
  timer_->setInterval(std::max(0, ms));
  // Starting again counts a whole new period from the change.
  if (mode_ != Mode::Off) timer_->start();
}

int Timer::Period() const { return timer_->interval(); }

bool Timer::IsRunning() const { return mode_ != Mode::Off; }

void Timer::Tick() {
  // A single shot is Off before OnAction runs, so the handler sees IsRunning false and may start
  // it again without this undoing it.
  if (mode_ == Mode::Single) {
    mode_ = Mode::Off;
    timer_->stop();
  }
  if (OnAction) OnAction();
}

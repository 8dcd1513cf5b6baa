// Timer with the modes off / single / repeating and a period in ms.
#pragma once

#include <QObject>
#include <functional>

class QTimer;

class Timer : public QObject {
  Q_OBJECT
 public:
  enum class Mode { Off, Single, Multiple };  // Multiple = repeating

  explicit Timer(QObject* parent = nullptr, int periodMs = 1000, Mode mode = Mode::Off);

  std::function<void()> OnAction;  // a tick (from the event loop, or Tick())

  void SetMode(Mode m);            // Off stops; Single/Multiple (re)start counting a full period
  Mode GetMode() const;            // current mode (a Single timer is Off once it has ticked)
  void SetPeriod(int ms);          // period; a running timer restarts with it
  int Period() const;              // period in ms
  bool IsRunning() const;          // mode is not Off
  void Tick();                     // does what a real tick does: Single turns Off, then OnAction

 private:
  QTimer* timer_;
  Mode mode_ = Mode::Off;
};

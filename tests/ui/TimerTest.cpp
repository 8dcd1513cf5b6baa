// Timer: off / single / repeating, period, Tick from code.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>

#include "TestUtil.h"
#include "ui/Timer.h"

namespace {

// A new Timer is Off with a 1000 ms period, and no action fires while the loop runs for 30 ms.
TEST(Timer, DefaultsOff) {
  Timer t;
  EXPECT_EQ(t.GetMode(), Timer::Mode::Off);
  EXPECT_EQ(t.Period(), 1000);
  EXPECT_FALSE(t.IsRunning());
  int n = 0;
  t.OnAction = [&] { ++n; };
  QTest::qWait(30);
  EXPECT_EQ(n, 0);
}

// Single mode turns Off before OnAction runs and then stays off. There is one tick after 10 ms and
// none in the following 60 ms.
TEST(Timer, SingleTicksOnceAndTurnsOff) {
  Timer t(nullptr, 10, Timer::Mode::Off);
  int n = 0;
  Timer::Mode modeInAction = Timer::Mode::Multiple;
  t.OnAction = [&] {
    ++n;
    modeInAction = t.GetMode();
  };
  t.SetMode(Timer::Mode::Single);
  EXPECT_TRUE(t.IsRunning());
  ASSERT_TRUE(uitest::WaitFor([&] { return n > 0; }));
  QTest::qWait(60);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(modeInAction, Timer::Mode::Off);  // Off already inside the action
  EXPECT_EQ(t.GetMode(), Timer::Mode::Off);
  EXPECT_FALSE(t.IsRunning());
}

// Constructing in Multiple starts the timer at once, and it ticks until set Off. After that, no
// ticks arrive for 60 ms.
TEST(Timer, MultipleRepeatsUntilOff) {
  Timer t(nullptr, 10, Timer::Mode::Multiple);  // started by the constructor
  int n = 0;
  t.OnAction = [&] { ++n; };
  ASSERT_TRUE(uitest::WaitFor([&] { return n >= 3; }));
  EXPECT_EQ(t.GetMode(), Timer::Mode::Multiple);
  t.SetMode(Timer::Mode::Off);
  const int stoppedAt = n;
  QTest::qWait(60);
  EXPECT_EQ(n, stoppedAt);
}

// SetMode(Off) from inside the action stops a Multiple timer after its first tick.
TEST(Timer, ActionCanTurnTheTimerOff) {
  Timer t(nullptr, 5, Timer::Mode::Multiple);
  int n = 0;
  t.OnAction = [&] {
    ++n;
    t.SetMode(Timer::Mode::Off);
  };
  ASSERT_TRUE(uitest::WaitFor([&] { return n > 0; }));
  QTest::qWait(50);
  EXPECT_EQ(n, 1);
}

// Changing the period restarts a running timer. A 5000 ms Single timer set to 10 ms ticks within
// the 1000 ms wait.
TEST(Timer, SetPeriodRestartsARunningTimer) {
  Timer t(nullptr, 5000, Timer::Mode::Single);
  int n = 0;
  t.OnAction = [&] { ++n; };
  t.SetPeriod(10);
  EXPECT_EQ(t.Period(), 10);
  ASSERT_TRUE(uitest::WaitFor([&] { return n == 1; }, 1000));
}

// SetPeriod only changes the period here; the timer stays stopped.
TEST(Timer, SetPeriodOfAStoppedTimerDoesNotStartIt) {
  Timer t(nullptr, 1000);
  int n = 0;
  t.OnAction = [&] { ++n; };
  t.SetPeriod(5);
  QTest::qWait(40);
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(t.IsRunning());
}

// SetMode on a running timer counts the full period again. Set at about 70 ms into 120, the tick
// comes at least 100 ms later, not about 50.
TEST(Timer, SetModeRestartsAFullPeriod) {
  Timer t(nullptr, 120, Timer::Mode::Single);
  int n = 0;
  t.OnAction = [&] { ++n; };
  QTest::qWait(70);
  t.SetMode(Timer::Mode::Single);  // counts 120 ms again from here
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(uitest::WaitFor([&] { return n == 1; }));
  EXPECT_GE(clock.elapsed(), 100);
}

// Tick runs the action at once and applies the mode rule: Single turns Off, while Multiple stays
// on.
TEST(Timer, TickFromCodeDoesWhatARealTickDoes) {
  Timer t(nullptr, 10000, Timer::Mode::Single);
  int n = 0;
  t.OnAction = [&] { ++n; };
  t.Tick();
  EXPECT_EQ(n, 1);
  EXPECT_EQ(t.GetMode(), Timer::Mode::Off);
  t.SetMode(Timer::Mode::Multiple);
  t.Tick();
  EXPECT_EQ(n, 2);
  EXPECT_EQ(t.GetMode(), Timer::Mode::Multiple);
}

// exec blocks until the action quits the loop. Expecting at least 15 ms of the 20 ms period leaves
// slack for timer resolution.
TEST(Timer, LocalEventLoopEndedByASingleShotTimer) {
  // The "until TimeOut" wait of the transfers: a local loop ended by Tmr_Wait.
  Timer wait(nullptr, 20);
  QEventLoop loop;
  wait.OnAction = [&] { loop.quit(); };
  QElapsedTimer clock;
  clock.start();
  wait.SetMode(Timer::Mode::Single);
  loop.exec();
  EXPECT_GE(clock.elapsed(), 15);
  EXPECT_FALSE(wait.IsRunning());
}

}  // namespace

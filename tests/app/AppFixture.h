// A main window built fresh for each test, on clean shared state, and the
// helpers that run its start animation.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QWidget>
#include <memory>

#include "app/Main.h"
#include "model/Module1.h"
#include "ui/Registries.h"
#include "ui/Timer.h"

namespace kzp::test {

class AppTest : public ::testing::Test {
 protected:
  AppTest() {
    // Leftovers of an earlier test must not pass for start-up's work.
    Image = MemoryImage{};
    ForceQuit = 1;
    OutOfFw = 1;
    main = std::make_unique<Main>();
  }
  ~AppTest() override {
    main.reset();
    ForceQuit = 0;
    OutOfFw = 0;
  }

  // The start animation's ticks, as the event loop would deliver them.
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) main->tmr_Open()->Tick();
  }
  void FinishAnimation() { Ticks(24); }

  std::unique_ptr<Main> main;
};

// A control's rectangle in the coordinates of `ancestor`.
inline QRect RectIn(const QWidget* w, const QWidget* ancestor) {
  return QRect(w->mapTo(ancestor, QPoint(0, 0)), w->size());
}

inline QColor Rgb(unsigned rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)); }

}  // namespace kzp::test

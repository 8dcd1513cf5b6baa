// The PRESET page against the factory defaults: its full display (start,
// NEW, LOAD, OPEN and every row move run it) and the change to another
// preset by a click in the preset list. Each is measured with the repaint
// that follows it, as the user waits for both. Goal: well under 16 ms each.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>

#include "model/Defaults.h"
#include "model/Titles.h"
#include "pages/preset/Ctn_Pst.h"
#include "ui/ListBox.h"
#include "ui/Timer.h"

namespace {

struct Page {
  Ctn_Pst page;
  Page() {
    DataDefault();
    ReadTtl();
    page.Tmr_CopyPst()->SetMode(Timer::Mode::Off);
    page.DisplayInitial(0);
    page.show();
    QApplication::processEvents();
  }
};

void BM_DisplayInitial(benchmark::State& state) {
  Page p;
  std::int64_t row = 0;
  for (auto _ : state) {
    p.page.DisplayInitial(row);
    QApplication::processEvents();
    row = row == 0 ? 5 : 0;
  }
}
BENCHMARK(BM_DisplayInitial)->Unit(benchmark::kMillisecond);

void BM_PresetChange(benchmark::State& state) {
  Page p;
  ListBox* list = p.page.Lbx_PstPst();
  const QPoint rows[2] = {list->CellRect(3, 0).center(), list->CellRect(4, 0).center()};
  int k = 0;
  for (auto _ : state) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rows[k]);
    QApplication::processEvents();
    k ^= 1;
  }
  if (p.page.RowPst != 3 && p.page.RowPst != 4) state.SkipWithError("the clicks did not change the preset");
}
BENCHMARK(BM_PresetChange)->Unit(benchmark::kMillisecond);

}  // namespace

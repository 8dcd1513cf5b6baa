// The editor pages other than PRESET, in the whole main window against the
// factory defaults: each page's full display (start, NEW, LOAD and OPEN run
// it), the refill of the song lists after a song move, and what LOAD and
// OPEN redisplay (all four pages). Each is measured with the repaint that
// follows it, the page shown, as the user waits for both. Goal: well under
// 16 ms each.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/Main.h"
#include "pages/global/Ctn_Glb.h"
#include "pages/songs/Ctn_Ss.h"
#include "pages/switch/Ctn_Sw.h"

namespace {

// The window past its start display, showing page `page`.
struct Window {
  Main main;
  explicit Window(Main::Page page) {
    main.show();
    main.DisplayInitial();
    main.ActMainBtn(page);
    QApplication::processEvents();
  }
};

void BM_SongDisplayInitial(benchmark::State& state) {
  Window w(Main::PageSs);
  for (auto _ : state) {
    w.main.Ctn_Ss1()->DisplayInitial();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_SongDisplayInitial)->Unit(benchmark::kMillisecond);

void BM_SwitchDisplayInitial(benchmark::State& state) {
  Window w(Main::PageSw);
  for (auto _ : state) {
    w.main.Ctn_Sw1()->DisplayInitial();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_SwitchDisplayInitial)->Unit(benchmark::kMillisecond);

void BM_GlobalDisplayInitial(benchmark::State& state) {
  Window w(Main::PageGlb);
  Ctn_Glb& page = *w.main.Ctn_Glb1();
  for (auto _ : state) {
    page.RowMidi = page.RowDev = page.RowOth = 0;  // as its callers do
    page.DisplayInitial();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_GlobalDisplayInitial)->Unit(benchmark::kMillisecond);

// The song side after a song move: both 870-row song lists filled again,
// with the moved song's slots and tempo.
void BM_SongListRefill(benchmark::State& state) {
  Window w(Main::PageSs);
  Ctn_Ss& page = *w.main.Ctn_Ss1();
  std::int64_t row = 0;
  for (auto _ : state) {
    page.DisplaySng(row);
    QApplication::processEvents();
    row = row == 0 ? 5 : 0;
  }
  if (page.RowSng != 0 && page.RowSng != 5) state.SkipWithError("the refill did not select the song");
}
BENCHMARK(BM_SongListRefill)->Unit(benchmark::kMillisecond);

// LOAD and OPEN end on the FILE/TRANSFER page with every editor page rebuilt.
void BM_DisplayLoad(benchmark::State& state) {
  Window w(Main::PageTrn);
  for (auto _ : state) {
    w.main.DisplayLoad();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_DisplayLoad)->Unit(benchmark::kMillisecond);

}  // namespace

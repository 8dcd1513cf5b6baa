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

// Times `action` on the window showing `page`, each time with the repaint
// after it.
template <class Action>
void Measure(benchmark::State& state, Main::Page page, Action action) {
  Window w(page);
  for (auto _ : state) {
    action(w.main);
    QApplication::processEvents();
  }
}

void BM_SongDisplayInitial(benchmark::State& state) {
  Measure(state, Main::PageSs, [](Main& m) { m.Ctn_Ss1()->DisplayInitial(); });
}
BENCHMARK(BM_SongDisplayInitial)->Unit(benchmark::kMillisecond);

void BM_SwitchDisplayInitial(benchmark::State& state) {
  Measure(state, Main::PageSw, [](Main& m) { m.Ctn_Sw1()->DisplayInitial(); });
}
BENCHMARK(BM_SwitchDisplayInitial)->Unit(benchmark::kMillisecond);

void BM_GlobalDisplayInitial(benchmark::State& state) {
  Measure(state, Main::PageGlb, [](Main& m) {
    Ctn_Glb& page = *m.Ctn_Glb1();
    page.RowMidi = page.RowDev = page.RowOth = 0;  // as its callers do
    page.DisplayInitial();
  });
}
BENCHMARK(BM_GlobalDisplayInitial)->Unit(benchmark::kMillisecond);

// The song side after a song move: both 870-row song lists filled again,
// with the moved song's slots and tempo.
void BM_SongListRefill(benchmark::State& state) {
  std::int64_t row = 0;
  std::int64_t selected = 0;
  Measure(state, Main::PageSs, [&](Main& m) {
    Ctn_Ss& page = *m.Ctn_Ss1();
    page.DisplaySng(row);
    selected = page.RowSng;
    row = row == 0 ? 5 : 0;
  });
  if (selected != 0 && selected != 5) state.SkipWithError("the refill did not select the song");
}
BENCHMARK(BM_SongListRefill)->Unit(benchmark::kMillisecond);

// LOAD and OPEN end on the FILE/TRANSFER page with every editor page rebuilt.
void BM_DisplayLoad(benchmark::State& state) {
  Measure(state, Main::PageTrn, [](Main& m) { m.DisplayLoad(); });
}
BENCHMARK(BM_DisplayLoad)->Unit(benchmark::kMillisecond);

}  // namespace

// SAVE and OPEN of a whole image through the commands themselves, the user
// answering the file dialog at once (goal: each under 5 ms, so that the
// editor's own work vanishes beside the disk's).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "datafile/FileCommands.h"
#include "model/Defaults.h"
#include "model/Module1.h"
#include "ui/Dialogs.h"

namespace {

QString FilePath() {
  static QTemporaryDir dir;
  return dir.filePath(QStringLiteral("bench.qvd"));
}

void Save(benchmark::State& state) {
  DataDefault();
  FileCommands commands;
  Dialogs::Responder user;
  for (auto _ : state) {
    user.files.push_back(FilePath());
    commands.Btn_TransSave_Action();
  }
}
BENCHMARK(Save)->Unit(benchmark::kMillisecond);

void Open(benchmark::State& state) {
  DataDefault();
  FileCommands commands;
  Dialogs::Responder user;
  user.files.push_back(FilePath());
  commands.Btn_TransSave_Action();
  for (auto _ : state) {
    user.files.push_back(FilePath());
    commands.Btn_TransOpen_Action();
    if (ChkBitError != 0) state.SkipWithError("the file was rejected");
  }
}
BENCHMARK(Open)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

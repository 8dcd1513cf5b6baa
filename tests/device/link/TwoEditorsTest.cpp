// Two editors on one controller, each in a process of its own, as two
// programs on one machine: while this one runs a LOAD, a DUMP or an UPDATE,
// the other's poll ticks every few milliseconds and it tries a transfer of
// its own. Its ticks send nothing while the transfer holds the controller
// and resume after it; its transfer is refused with the in-use box and sends
// nothing; this one's image and reports come out exactly as when it is
// alone.
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FirmwareFiles.h"
#include "LinkFixture.h"
#include "support/ChildProcess.h"
#include "support/SimClientPort.h"
#include "support/SimServer.h"
#include "support/WaitingHost.h"

namespace kzp::test {
namespace {

using sim::ServedEvent;

const char* const InUse = "warn:The controller is in use by another KZP-4 Editor.";

class TwoEditorsTest : public ::testing::Test {
 protected:
  TwoEditorsTest() : port(server.SocketPath()), installed(port), engine(host) {
    ForceQuit = 0;
    OutOfFw = 0;
    Image = MemoryImage{};
  }
  ~TwoEditorsTest() override {
    if (second) {
      second->WriteLine("quit");
      EXPECT_TRUE(second->Wait(10000)) << "the second editor did not end";
    }
  }

  // Starts the second editor, with the same lock folder, and waits for its
  // poll to find the controller.
  void StartSecond() {
    second = std::make_unique<ChildProcess>(
        std::vector<std::string>{SECOND_EDITOR, server.SocketPath(), sim::PrivateLockFolder()},
        std::map<std::string, std::string>{});
    secondPid = second->Pid();
    ASSERT_EQ(second->ReadLine(20000), "polled");
  }
  // This engine's poll, until it has found the controller in `state`: the
  // other editor's ticks hold the controller now and then.
  void Connect(std::int64_t state) {
    for (int tick = 0; tick < 500 && engine.State().ConnectDevice != state; ++tick) {
      engine.Tmr_Connect_Action();
      if (engine.State().ConnectDevice != state) usleep(2000);
    }
    ASSERT_EQ(engine.State().ConnectDevice, state);
  }
  // Events of one process from the log.
  static std::vector<ServedEvent> Of(const std::vector<ServedEvent>& events, pid_t pid, ServedEvent::Kind kind,
                                     std::size_t from = 0, std::size_t to = SIZE_MAX) {
    std::vector<ServedEvent> out;
    for (std::size_t i = from; i < std::min(to, events.size()); ++i)
      if (events[i].pid == pid && events[i].kind == kind) out.push_back(events[i]);
    return out;
  }
  std::size_t EventCount() {
    return server.With([](sim::SimController&, const std::vector<ServedEvent>& e) { return e.size(); });
  }

  // Runs `transfer` on this engine. At its 50th turn of the event loop, with
  // the controller held, the other editor's poll is let tick a few times and
  // then it is given `command` (none: it only ticks). Returns what this
  // engine wrote, and checks how the other one kept out of the way.
  std::vector<Report> RunBeside(const std::function<void()>& transfer, const char* command,
                                const std::string& refusal = "") {
    const std::size_t start = EventCount();
    std::optional<std::string> answer;
    host.onEvents = [&](int n) {
      if (n != 50) return;
      const std::size_t opens = Of(server.Events(), secondPid, ServedEvent::Kind::Open).size();
      EXPECT_TRUE(server.WaitFor(
          [&](const std::vector<ServedEvent>& e) {
            return Of(e, secondPid, ServedEvent::Kind::Open).size() >= opens + 3;
          },
          10000))
          << "the other editor's poll did not tick";
      if (!command) return;
      second->WriteLine(command);
      answer = second->ReadLine(20000);
    };
    // The other editor's tick may hold the controller longer than this
    // one waits on a busy machine; the user then presses the button again.
    for (int attempt = 0; attempt < 20; ++attempt) {
      host.log.clear();
      transfer();
      const std::vector<std::string> boxes = host.Boxes();
      if (std::find(boxes.begin(), boxes.end(), InUse) == boxes.end()) break;
    }
    host.onEvents = nullptr;

    const std::vector<ServedEvent> events = server.Events();
    std::vector<std::size_t> mine;
    for (std::size_t i = start; i < events.size(); ++i)
      if (events[i].pid == getpid() && events[i].kind == ServedEvent::Kind::Write) mine.push_back(i);
    if (mine.empty()) {
      ADD_FAILURE() << "the transfer wrote nothing";
      return {};
    }
    const std::size_t first = mine.front(), last = mine.back();
    EXPECT_EQ(Of(events, secondPid, ServedEvent::Kind::Write, first, last).size(), 0u)
        << "the other editor wrote while the transfer held the controller";
    EXPECT_GE(Of(events, secondPid, ServedEvent::Kind::Open, first, last).size(), 3u)
        << "the other editor's poll did not tick during the transfer";
    if (command) {
      EXPECT_EQ(answer, refusal);
    }
    // Its poll asks again once the controller is free.
    EXPECT_TRUE(server.WaitFor(
        [&](const std::vector<ServedEvent>& e) { return !Of(e, secondPid, ServedEvent::Kind::Write, last + 1).empty(); },
        10000))
        << "the other editor's poll did not resume";

    std::vector<Report> wrote;
    for (std::size_t i : mine) wrote.push_back(events[i].report);
    return wrote;
  }

  sim::SimServer server;
  sim::SimClientPort port;
  sim::ScopedPort installed;
  sim::WaitingHost host;
  TransferEngine engine;
  std::unique_ptr<ChildProcess> second;
  pid_t secondPid = 0;
};

TEST_F(TwoEditorsTest, LoadKeepsTheOtherEditorOut) {
  server.With([](sim::SimController& s, auto&) { s.FillPattern(17); });
  Image = Filled(0xA5);
  ASSERT_NO_FATAL_FAILURE(StartSecond());
  ASSERT_NO_FATAL_FAILURE(Connect(2));

  const std::vector<Report> wrote = RunBeside([&] { engine.Btn_TransLoad_Action(); }, "load",
                                              "confirm:Load all data from KZP-4.|" + std::string(InUse));

  const std::vector<Report> expected = WholeLoad();
  ASSERT_EQ(wrote.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(wrote[i], expected[i]) << "report " << i;
  server.With([](sim::SimController& s, auto&) { EXPECT_TRUE(Image == s.image); });
  EXPECT_EQ(host.status, "Data Load is complete.");
}

TEST_F(TwoEditorsTest, DumpKeepsTheOtherEditorOut) {
  server.With([](sim::SimController& s, auto&) { s.FillPattern(5); });
  Image = Filled(0x3C);
  host.area = {1, 0, 79};  // presets 1 to 80
  ASSERT_NO_FATAL_FAILURE(StartSecond());
  ASSERT_NO_FATAL_FAILURE(Connect(2));
  const MemoryImage before = server.With([](sim::SimController& s, auto&) { return s.image; });

  const std::vector<Report> wrote = RunBeside([&] { engine.Btn_TransDump_Action(); }, "dump",
                                              "confirm:Dump data to KZP-4.|" + std::string(InUse));

  std::vector<Report> expected{Hold};
  MemoryImage after = before;
  for (int k = 0; k < 80; ++k) {
    expected.push_back(WriteRecord(0, k));
    for (int h = 0; h < BlockTable[0].Halves; ++h) {
      expected.push_back(MakeReport(HalfPtr(Image, 0, k, h), HalfSize));
      std::memcpy(HalfPtr(after, 0, k, h), HalfPtr(Image, 0, k, h), HalfSize);
    }
  }
  expected.push_back(Release);
  expected.push_back(Reset);
  ASSERT_EQ(wrote.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(wrote[i], expected[i]) << "report " << i;
  server.With([&](sim::SimController& s, auto&) { EXPECT_TRUE(s.image == after); });
  EXPECT_EQ(host.status, "Data Dump is complete.");
}

TEST_F(TwoEditorsTest, UpdateKeepsTheOtherEditorOut) {
  TempFolder temp;
  constexpr int lines = 301;  // a progress report after every third line
  server.With([](sim::SimController& s, auto&) { s.mode = sim::Mode::Update; });
  ASSERT_NO_FATAL_FAILURE(StartSecond());
  ASSERT_NO_FATAL_FAILURE(Connect(1));
  host.firmwarePath = WriteTempFile("update.qvf", FirmwareBytes(lines));
  engine.Btn_TransOpenF_Action();
  ASSERT_TRUE(engine.State().EnBtnUpdate);

  const std::vector<Report> wrote = RunBeside([&] { engine.Btn_TransUpdate_Action(); }, nullptr);

  std::vector<Report> expected;
  for (int n = 0; n < lines; ++n) {
    const Bytes l = FirmwareLineBytes(n, n == lines - 1);
    expected.push_back(MakeReport(l.data(), l.size()));
    if (n >= 3 && n % 3 == 0) expected.push_back(MakeReport({0xF1, 0x0F, static_cast<std::uint8_t>(n / 3), 0xF7}));
  }
  ASSERT_EQ(wrote.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(wrote[i], expected[i]) << "report " << i;
  EXPECT_EQ(host.status, "Firmware Update is complete.");
}

}  // namespace
}  // namespace kzp::test

// Two editors on one controller, each in a process of its own, as two
// programs on one machine: while this one runs a LOAD, a DUMP or an UPDATE,
// the other's poll ticks ten times a second and it tries a transfer of its
// own. Its ticks send nothing while the transfer holds the controller and
// resume after it; its transfer is refused with the in-use box and sends
// nothing; this one's image and reports come out exactly as when it is
// alone, even when the other's last question is answered only after it gave
// up on it. Two editors whose polls tick in step both find the controller.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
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

// How often the other editor's poll ticks while this one transfers.
constexpr int OtherPollMs = 100;

// Events of one process from the log.
std::vector<ServedEvent> Of(const std::vector<ServedEvent>& events, pid_t pid, ServedEvent::Kind kind,
                            std::size_t from = 0, std::size_t to = SIZE_MAX) {
  std::vector<ServedEvent> out;
  for (std::size_t i = from; i < std::min(to, events.size()); ++i)
    if (events[i].pid == pid && events[i].kind == kind) out.push_back(events[i]);
  return out;
}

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

  // Starts the second editor and waits for its poll to find the controller.
  void StartSecond() {
    second = std::make_unique<ChildProcess>(
        std::vector<std::string>{SECOND_EDITOR, server.SocketPath(), std::to_string(OtherPollMs)},
        std::map<std::string, std::string>{});
    secondPid = second->Pid();
    ASSERT_EQ(second->ReadLine(20000), "polled");
  }
  // This engine's poll finds the controller in `state` within two ticks,
  // whenever the other editor's ticks hold it.
  void Connect(std::int64_t state) {
    for (int tick = 0; tick < 2 && engine.State().ConnectDevice != state; ++tick) engine.Tmr_Connect_Action();
    ASSERT_EQ(engine.State().ConnectDevice, state);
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
    host.log.clear();
    transfer();
    host.onEvents = nullptr;
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), InUse), 0) << "the transfer found the controller held";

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

// The other editor gives up on its question while the controller is still
// going to answer it: the answer comes late, after this editor's LOAD could
// have taken the controller, and must not be taken for a record.
TEST_F(TwoEditorsTest, ALateAnswerToTheOtherEditorNeverReachesALoad) {
  server.With([](sim::SimController& s, auto&) { s.FillPattern(31); });
  ASSERT_NO_FATAL_FAILURE(StartSecond());
  ASSERT_NO_FATAL_FAILURE(Connect(2));
  for (const int lateMs : {149, 190}) {
    SCOPED_TRACE(lateMs);
    Image = Filled(0x5A);
    // While this editor's box is open, the other asks the controller who it
    // is and gets its answer `lateMs` late; the box is accepted then.
    bool asked = false;
    host.onBox = [&] {
      if (asked) return;
      asked = true;
      const std::size_t from = EventCount();
      server.With([&](sim::SimController& s, auto&) {
        s.lateAnswerAtWrite = s.WriteCount();
        s.lateByMs = lateMs;
      });
      EXPECT_TRUE(server.WaitFor(
          [&](const std::vector<ServedEvent>& e) {
            for (const ServedEvent& x : Of(e, secondPid, ServedEvent::Kind::Write, from))
              if (x.report == sim::Identify) return true;
            return false;
          },
          10000))
          << "the other editor did not ask";
    };
    const std::size_t start = EventCount();
    host.log.clear();
    engine.Btn_TransLoad_Action();

    EXPECT_EQ(host.Boxes(), (std::vector<std::string>{"confirm:Load all data from KZP-4.", "inform:Data Load is complete."}));
    EXPECT_EQ(host.status, "Data Load is complete.");
    server.With([](sim::SimController& s, auto&) { EXPECT_TRUE(Image == s.image); });
    std::vector<Report> wrote;
    for (const ServedEvent& e : Of(server.Events(), getpid(), ServedEvent::Kind::Write, start)) wrote.push_back(e.report);
    EXPECT_EQ(wrote, WholeLoad());
    host.onBox = nullptr;
    server.With([](sim::SimController& s, auto&) { s.lateAnswerAtWrite = -1; });
  }
}

// Two editors started at the same moment tick their 2 s polls in step, each
// question held up by the controller for 50 ms as a real one is: both find
// the controller within two ticks and keep finding it.
TEST(PollsInStepTest, BothEditorsFindTheControllerAndKeepIt) {
  ForceQuit = 0;
  constexpr int periodMs = 2000, ticks = 10;
  sim::SimServer server(50);
  sim::SimClientPort port(server.SocketPath());
  sim::ScopedPort installed(port);
  sim::WaitingHost host;
  TransferEngine engine(host);

  using Clock = std::chrono::steady_clock;
  const Clock::time_point first = Clock::now() + std::chrono::seconds(2);
  ChildProcess second(
      {SECOND_EDITOR, server.SocketPath(), std::to_string(periodMs),
       std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(first.time_since_epoch()).count()),
       std::to_string(ticks)},
      {});
  // What each tick found, and whether it waited to ask again.
  std::vector<std::int64_t> mine, theirs;
  std::vector<bool> mineAgain, theirsAgain;
  for (int n = 0; n < ticks; ++n) {
    std::this_thread::sleep_until(first + n * std::chrono::milliseconds(periodMs));
    host.log.clear();
    engine.Tmr_Connect_Action();
    mine.push_back(engine.State().ConnectDevice);
    const std::vector<std::string> waits = host.With("wait:");
    mineAgain.push_back(!waits.empty());
    for (const std::string& w : waits) {
      EXPECT_GE(std::stoi(w), 100);
      EXPECT_LE(std::stoi(w), 700);
    }
  }
  for (int n = 0; n < ticks; ++n) {
    const std::optional<std::string> line = second.ReadLine(20000);
    ASSERT_TRUE(line) << "the other editor's tick " << n << " did not end";
    long long found = 0;
    int waited = 0;
    ASSERT_EQ(std::sscanf(line->c_str(), "%lld %d", &found, &waited), 2) << *line;
    theirs.push_back(found);
    theirsAgain.push_back(waited > 0);
  }
  EXPECT_TRUE(second.Wait(10000));

  // Within two ticks, and from then on.
  const std::vector<std::int64_t> connected(ticks - 1, 2);
  EXPECT_EQ(std::vector<std::int64_t>(mine.begin() + 1, mine.end()), connected);
  EXPECT_EQ(std::vector<std::int64_t>(theirs.begin() + 1, theirs.end()), connected);
  // They did tick in step: at most ticks one of them found the other's lock.
  int met = 0;
  for (int n = 0; n < ticks; ++n) met += mineAgain[n] || theirsAgain[n];
  EXPECT_GE(met, ticks / 2);
}

}  // namespace
}  // namespace kzp::test

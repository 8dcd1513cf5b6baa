// One editor at a time on a controller: the lock on its device node (who may
// take it, when it is free again, a node that cannot be opened) and what the
// poll, the transfers and the single-report commands do while another
// program holds it.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "FirmwareFiles.h"
#include "LinkFixture.h"
#include "support/NodeLock.h"
#include "support/OtherUser.h"

namespace kzp::test {
namespace {

namespace fs = std::filesystem;

// A program of user `uid` (group `gid`) that holds the lock of `node` until
// it is killed, started by HoldAs.
struct Holder {
  pid_t pid = -1;
  bool held = false;  // it took the lock
  ~Holder() { Stop(); }
  void Stop() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
};

// Starts a program as user `uid` that opens `node`, takes its lock and tells
// whether it did.
void HoldAs(Holder& h, uid_t uid, gid_t gid, const std::string& node) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  h.pid = ::fork();
  if (h.pid == 0) {
    if (!BecomeUser(uid, gid)) ::_exit(1);
    DeviceLock lock = sim::LockNode(node);
    const char c = lock.Held() ? 'y' : 'n';
    if (::write(ready[1], &c, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  h.held = c == 'y';
}

bool Free(const std::string& node) { return sim::LockNode(node).Held(); }

// The names in `folder`.
std::set<std::string> Listing(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

class DeviceLockTest : public ::testing::Test {
 protected:
  DeviceLockTest() { fs::create_directories(folder); }
  ~DeviceLockTest() override {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  // A node of `mode`, owned by root and group `gid` when the test runs as
  // root.
  std::string Node(const std::string& name, mode_t mode = 0666, gid_t gid = 0) {
    const std::string path = (folder / name).string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
    EXPECT_GE(fd, 0) << path;
    if (fd >= 0) {
      EXPECT_EQ(::fchmod(fd, mode), 0);
      if (::geteuid() == 0) {
        EXPECT_EQ(::fchown(fd, 0, gid), 0);
      }
      ::close(fd);
    }
    return path;
  }
  const fs::path folder = TestFolder();
};

TEST_F(DeviceLockTest, OneHolderAtATimeUntilItLetsGo) {
  const std::string a = Node("hidraw3"), b = Node("hidraw4");
  const std::set<std::string> before = Listing(folder);
  DeviceLock first = sim::LockNode(a);
  EXPECT_TRUE(first.Held());
  EXPECT_FALSE(Free(a));
  // Another controller is another lock.
  EXPECT_TRUE(Free(b));

  DeviceLock moved = std::move(first);
  EXPECT_FALSE(first.Held());
  EXPECT_FALSE(Free(a));
  moved.Close();
  EXPECT_TRUE(Free(a));
  {
    const DeviceLock scoped = sim::LockNode(a);
    EXPECT_FALSE(Free(a));
  }
  EXPECT_TRUE(Free(a));
  // Opened, not taken: nobody is kept out.
  DeviceLock open = DeviceLock::Open(a);
  EXPECT_TRUE(open.Opened());
  EXPECT_FALSE(open.Held());
  EXPECT_TRUE(Free(a));
  EXPECT_EQ(Listing(folder), before);  // nothing made beside the nodes
}

// Every user who can reach the controller takes the same lock, whoever made
// the node and whatever the umask; one who cannot open the node can neither
// hold the lock nor keep anyone out.
TEST_F(DeviceLockTest, OnlyUsersWhoCanReachTheControllerShareItsLock) {
  if (::geteuid() != 0) GTEST_SKIP() << "other users can only be played by root";
  constexpr uid_t member = 4321, stranger = 4322;
  const mode_t old = ::umask(077);
  // Readable and writable by the owner and the controller's group, as a
  // udev rule gives it.
  const std::string node = Node("hidraw0", 0660, member);

  Holder root;
  ASSERT_NO_FATAL_FAILURE(HoldAs(root, 0, 0, node));
  EXPECT_TRUE(root.held);
  Holder refused;
  ASSERT_NO_FATAL_FAILURE(HoldAs(refused, member, member, node));
  EXPECT_FALSE(refused.held);
  root.Stop();

  Holder user;
  ASSERT_NO_FATAL_FAILURE(HoldAs(user, member, member, node));
  EXPECT_TRUE(user.held);
  EXPECT_FALSE(Free(node));
  user.Stop();
  EXPECT_TRUE(Free(node));

  // No access to the node: no lock, and nobody kept out.
  EXPECT_EQ(RunAs(stranger, stranger, [&] { return DeviceLock::Open(node).Opened() ? 1 : 0; }), 0);
  Holder strange;
  ASSERT_NO_FATAL_FAILURE(HoldAs(strange, stranger, stranger, node));
  EXPECT_FALSE(strange.held);
  EXPECT_TRUE(Free(node));
  ::umask(old);
}

TEST_F(DeviceLockTest, AKilledHolderLetsGo) {
  const std::string node = Node("hidraw5");
  Holder holder;
  ASSERT_NO_FATAL_FAILURE(HoldAs(holder, ::geteuid(), ::getegid(), node));
  EXPECT_TRUE(holder.held);
  EXPECT_FALSE(Free(node));
  holder.Stop();
  EXPECT_TRUE(Free(node));
}

// A node that cannot be opened is no lock, and nothing is made in its place.
TEST_F(DeviceLockTest, ANodeThatCannotBeOpenedIsNeitherTakenNorMade) {
  const std::string missing = (folder / "hidraw9").string();
  DeviceLock lock = sim::LockNode(missing);
  EXPECT_FALSE(lock.Opened());
  EXPECT_FALSE(lock.Take());
  EXPECT_FALSE(fs::exists(missing));
}

// The engine while another program holds the controller: the test holds its
// lock the way another editor's process would.
class InUseTest : public LinkTest {
 protected:
  InUseTest() {
    sim.FillPattern(9);
    Connect();
  }
  void TakeIt() {
    other = sim::LockNode(sim.path);
    ASSERT_TRUE(other.Held());
  }
  void LetGo() { other.Close(); }
  // Whether the engine holds the controller at this moment.
  bool EngineHolds() { return !Free(sim.path); }
  // The names in the folder of the controller's node, which holds nothing
  // else of its own.
  std::set<std::string> NodeFolder() const { return Listing(fs::path(sim.path).parent_path()); }

  TempFolder temp;
  DeviceLock other;
};

// The wait before a tick asks again: random, between 100 and 700 ms.
void ExpectOutOfStep(const std::vector<std::string>& waits) {
  std::set<std::string> seen;
  for (const std::string& w : waits) {
    EXPECT_GE(std::stoi(w), 100);
    EXPECT_LE(std::stoi(w), 700);
    seen.insert(w);
  }
  if (waits.size() >= 5) {
    EXPECT_GT(seen.size(), 1u) << "the waits do not vary";
  }
}

TEST_F(InUseTest, PollTicksAskNothingAndKeepTheDisplayUntilItIsFree) {
  const std::string shown = host.status;
  ASSERT_EQ(shown, "Connected   SN:A120345  FW: 3.01");
  TakeIt();
  sim.mode = sim::Mode::Update;  // what this tick must not find out
  for (int i = 0; i < 3; ++i) engine.Tmr_Connect_Action();
  EXPECT_TRUE(sim.writes.empty());
  // Each tick waited once to ask again, and changed nothing.
  const std::vector<std::string> waits = host.With("wait:");
  EXPECT_EQ(waits.size(), 3u);
  EXPECT_EQ(host.log.size(), waits.size());
  ExpectOutOfStep(waits);
  EXPECT_EQ(engine.State().ConnectDevice, 2);
  EXPECT_EQ(host.status, shown);
  EXPECT_EQ(host.lamp, LampNormal);

  LetGo();
  engine.Tmr_Connect_Action();
  EXPECT_EQ(sim.writes, std::vector<Report>{MakeReport({0xF1, 0x00, 0xF7})});
  EXPECT_EQ(engine.State().ConnectDevice, 1);
  EXPECT_EQ(host.status, "Connected   SN:A120345  Update Mode");
}

// Another editor whose ticks fall in step with this one's holds the
// controller whenever this one's tick begins: the tick asks again once the
// other's exchange is over, and finds the controller every time.
TEST_F(InUseTest, APollTickInStepWithAnotherAsksAgainOutOfStep) {
  sim.mode = sim::Mode::Update;
  host.onWait = [this](int) { LetGo(); };  // the other's exchange ends
  for (int tick = 0; tick < 10; ++tick) {
    SCOPED_TRACE(tick);
    TakeIt();
    const std::size_t wrote = sim.writes.size();
    engine.Tmr_Connect_Action();
    EXPECT_EQ(WritesFrom(wrote), std::vector<Report>{sim::Identify});
    EXPECT_EQ(engine.State().ConnectDevice, 1);
    EXPECT_EQ(host.status, "Connected   SN:A120345  Update Mode");
  }
  ExpectOutOfStep(host.With("wait:"));
}

struct Transfer {
  const char* name;
  void (TransferEngine::*press)();
  const char* question;
  int settleMs;
  bool update;
};
const Transfer transfers[] = {
    {"LOAD", &TransferEngine::Btn_TransLoad_Action, "Load all data from KZP-4.", 300, false},
    {"DUMP", &TransferEngine::Btn_TransDump_Action, "Dump data to KZP-4.", 300, false},
    {"UPDATE", &TransferEngine::Btn_TransUpdate_Action, "Start Updating.", 500, true},
};

TEST_F(InUseTest, ATransferThatFindsItHeldSendsNothingAndSaysSo) {
  const std::set<std::string> beside{fs::path(sim.path).filename().string()};
  ASSERT_EQ(NodeFolder(), beside);
  for (const Transfer& t : transfers) {
    SCOPED_TRACE(t.name);
    if (t.update) ReadyForUpdate(3);
    const MemoryImage before = Image;
    const std::string shown = host.status;
    host.log.clear();
    TakeIt();
    (engine.*t.press)();
    EXPECT_TRUE(sim.writes.empty());
    std::vector<std::string> expected{"poll:0", "wait:" + std::to_string(t.settleMs),
                                      std::string("confirm:") + t.question};
    for (int i = 0; i < 6; ++i) expected.push_back("wait:50");
    expected.push_back("warn:The controller is in use by another KZP-4 Editor.");
    expected.push_back("poll:1");
    std::vector<std::string> log = host.log;
    std::erase(log, std::string("area"));  // DUMP reads its area after the settle wait
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(host.groupsEnabled);
    EXPECT_EQ(host.pageButtons, 1);
    EXPECT_EQ(host.status, shown);
    EXPECT_TRUE(Image == before);
    LetGo();
    // Free again, it goes ahead.
    host.log.clear();
    (engine.*t.press)();
    EXPECT_EQ(host.Boxes().back().rfind("inform:", 0), 0u) << host.Boxes().back();
    EXPECT_FALSE(sim.writes.empty());
    sim.Forget();
  }
  EXPECT_EQ(NodeFolder(), beside) << "something was made beside the controller's node";
}

TEST_F(InUseTest, ATransferWaitsOutAnotherEditorsPollExchange) {
  TakeIt();
  // The other editor's tick ends during the third wait for the lock.
  host.onWait = [this](int n) {
    if (n == 3) LetGo();
  };
  engine.Btn_TransLoad_Action();
  EXPECT_EQ(host.With("wait:"), (std::vector<std::string>{"300", "50", "50", "50"}));
  EXPECT_EQ(host.status, "Data Load is complete.");
  EXPECT_TRUE(Image == sim.image);
  EXPECT_EQ(sim.writes.size(), 2916u);
}

// Held from the first report to the last: not while the confirmation box is
// open, nor while the box that ends the transfer is.
TEST_F(InUseTest, HeldFromTheFirstReportToTheLastOnly) {
  for (const Transfer& t : transfers) {
    SCOPED_TRACE(t.name);
    if (t.update) ReadyForUpdate(150);
    std::vector<bool> heldAtBoxes;
    std::vector<std::string> heldAtWaits;
    int heldInLoop = 0, loopSteps = 0;
    host.onBox = [&] { heldAtBoxes.push_back(EngineHolds()); };
    host.onWait = [&](int) { heldAtWaits.push_back(host.log.back() + (EngineHolds() ? " held" : " free")); };
    host.onEvents = [&](int) {
      ++loopSteps;
      heldInLoop += EngineHolds();
    };
    (engine.*t.press)();
    EXPECT_EQ(heldAtBoxes, (std::vector<bool>{false, false}));  // confirm, then the ending's box
    EXPECT_GT(loopSteps, 0);
    EXPECT_EQ(heldInLoop, loopSteps);
    EXPECT_EQ(host.Boxes().back().rfind("inform:", 0), 0u) << host.Boxes().back();
    // UPDATE keeps the controller while it may still be finishing its
    // firmware.
    const std::vector<std::string> expected =
        t.update ? std::vector<std::string>{"wait:500 free", "wait:2000 held"} : std::vector<std::string>{"wait:300 free"};
    EXPECT_EQ(heldAtWaits, expected);
    host.onBox = nullptr;
    host.onEvents = nullptr;
    host.onWait = nullptr;
  }
}

TEST_F(InUseTest, FreeAfterEveryEnding) {
  struct Case {
    const char* name;
    std::function<void()> setup;
  } cases[] = {
      {"complete", [] {}},
      {"failed", [this] { sim.silentFromWrite = 10; }},
      {"failed with an answer still on its way",
       [this] {
         sim.silentFromWrite = 10;
         sim.lateAnswerAtWrite = 9;
         sim.lateByMs = 150;
       }},
      {"declined", [this] { host.confirmAnswer = false; }},
      {"refused", [this] { TakeIt(); }},
      {"window closed",
       [this] {
         host.onEvents = [](int n) {
           if (n == 40) ForceQuit = 1;
         };
       }},
      {"unplugged during the wait", [this] { host.onWait = [this](int) { sim.Unplug(); }; }},
  };
  for (const Case& c : cases) {
    for (const Transfer& t : transfers) {
      SCOPED_TRACE(std::string(c.name) + " " + t.name);
      host = sim::RecordingHost();
      ForceQuit = 0;
      sim.Replug();
      sim.silentFromWrite = sim.lateAnswerAtWrite = -1;
      engine.State().HidError = 0;
      sim.mode = sim::Mode::Normal;
      if (t.update) {
        ASSERT_NO_FATAL_FAILURE(ReadyForUpdate(150));
      } else {
        Connect();
      }
      c.setup();
      // Free while the box that ends it is open, and once it is over (the
      // test's own lock aside).
      std::vector<bool> heldAtBoxes;
      host.onBox = [&] { heldAtBoxes.push_back(!other.Held() && EngineHolds()); };
      (engine.*t.press)();
      host.onBox = nullptr;
      LetGo();
      EXPECT_FALSE(heldAtBoxes.empty());
      EXPECT_EQ(std::count(heldAtBoxes.begin(), heldAtBoxes.end(), true), 0);
      EXPECT_FALSE(EngineHolds());
      EXPECT_FALSE(TransferBusy::Active());
      EXPECT_EQ(sim.OpenHandles(), 0);
    }
  }
}

// A node this editor cannot open is a controller it cannot talk to: the
// poll shows none and LOAD ends as on a failed open, with nothing sent,
// nothing said and nothing made.
TEST_F(InUseTest, ANodeThatCannotBeOpenedIsNoController) {
  ASSERT_EQ(::unlink(sim.path.c_str()), 0);
  ::testing::internal::CaptureStderr();
  engine.Tmr_Connect_Action();
  EXPECT_EQ(engine.State().ConnectDevice, 0);
  EXPECT_EQ(host.status, "Not Connected");
  EXPECT_EQ(host.lamp, LampOff);
  host.log.clear();
  const int opens = sim.opens;
  engine.State().ConnectDevice = 2;  // as the poll found it a moment ago
  engine.Btn_TransLoad_Action();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(host.log, (std::vector<std::string>{"poll:0", "wait:300", "poll:1"}));
  EXPECT_TRUE(sim.writes.empty());
  EXPECT_EQ(sim.opens, opens);
  EXPECT_FALSE(fs::exists(sim.path));
}

// A user the system does not let reach the controller sees none.
TEST_F(InUseTest, AUserWhoCannotReachTheNodeSeesNoController) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user can only be played by root";
  ASSERT_EQ(::chmod(sim.path.c_str(), 0600), 0);
  engine.State().ConnectDeviceOld = 0;
  const int found = RunAs(4321, 4321, [this] {
    engine.Tmr_Connect_Action();
    return static_cast<int>(engine.State().ConnectDevice * 10 + sim.writes.size());
  });
  EXPECT_EQ(found, 0);
  EXPECT_TRUE(Free(sim.path));
}

// A question whose answer did not come in time keeps the controller one
// more answer time-out: the answer arrives and is dropped while the tick
// still holds the controller, before another editor may take it.
TEST_F(InUseTest, AnAnswerLateByUpToItsTimeOutArrivesBeforeTheTickLetsGo) {
  std::vector<bool> heldAtReads;
  sim.onRead = [&](const sim::Read&) { heldAtReads.push_back(EngineHolds()); };
  for (const int lateMs : {149, 190}) {
    SCOPED_TRACE(lateMs);
    sim.Forget();
    heldAtReads.clear();
    sim.lateAnswerAtWrite = 0;
    sim.lateByMs = lateMs;
    const std::int64_t asked = sim.NowMs();
    engine.Tmr_Connect_Action();
    EXPECT_EQ(engine.State().ConnectDevice, 0);  // it did not answer in time
    ASSERT_EQ(sim.reads.size(), 3u);
    EXPECT_EQ(sim.reads[0].Returned, 0);
    EXPECT_EQ(sim.reads[1].Returned, 64);  // the late answer, read and dropped
    EXPECT_EQ(sim.reads[2].Returned, 0);   // then quiet to the end
    EXPECT_GE(sim.NowMs() - asked, lateMs);
    // Every read, the late answer's and the quiet one after it among them,
    // came while the tick held the controller.
    EXPECT_EQ(heldAtReads, std::vector<bool>(sim.reads.size() + sim.polls.size(), true));
    EXPECT_TRUE(Free(sim.path));
    // A tick whose answer came in time lets go at once.
    sim.lateAnswerAtWrite = -1;
    sim.Forget();
    engine.Tmr_Connect_Action();
    EXPECT_EQ(engine.State().ConnectDevice, 2);
    EXPECT_EQ(sim.reads.size(), 1u);
  }
  sim.onRead = nullptr;
}

TEST_F(InUseTest, SingleReportCommandsAreNotSentWhileItIsHeld) {
  TakeIt();
  engine.SendHld();
  engine.SendRst();
  engine.RecallPst(1, 2);
  EXPECT_TRUE(sim.writes.empty());
  EXPECT_EQ(engine.State().HidError, 0);  // nothing went unanswered
  LetGo();
  engine.SendHld();
  engine.RecallPst(1, 2);
  EXPECT_EQ(sim.writes.size(), 2u);
}

}  // namespace
}  // namespace kzp::test

// One editor at a time on a controller: the lock itself (who may take it,
// when it is free again, where none can be made) and what the poll, the
// transfers and the single-report commands do while another program holds it.
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FirmwareFiles.h"
#include "LinkFixture.h"
#include "support/OtherUser.h"

namespace kzp::test {
namespace {

namespace fs = std::filesystem;
using State = DeviceLock::State;

// What a child process found, as its exit status: 0 held, 1 busy, 2 no lock.
int Code(State s) { return s == State::Held ? 0 : s == State::Busy ? 1 : 2; }

// Runs `body` as another user (uid and gid 4321); see RunAs.
int AsAnotherUser(const std::function<int()>& body) { return RunAs(4321, 4321, body); }

class DeviceLockTest : public ::testing::Test {
 protected:
  DeviceLockTest() {
    fs::create_directories(folder);
    SetDeviceLockFolder(folder.string());
  }
  ~DeviceLockTest() override {
    SetDeviceLockFolder("");
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  const fs::path folder = TestFolder();
};

TEST_F(DeviceLockTest, OneHolderAtATimeUntilItLetsGo) {
  DeviceLock first = DeviceLock::Try("/dev/hidraw3");
  EXPECT_EQ(first.state(), State::Held);
  EXPECT_TRUE(fs::is_regular_file(folder / "kzp4-editor-%2Fdev%2Fhidraw3.lock"));
  EXPECT_EQ(DeviceLock::Try("/dev/hidraw3").state(), State::Busy);
  // Another controller is another lock.
  EXPECT_EQ(DeviceLock::Try("/dev/hidraw4").state(), State::Held);

  DeviceLock moved = std::move(first);
  EXPECT_EQ(DeviceLock::Try("/dev/hidraw3").state(), State::Busy);
  moved = DeviceLock();
  EXPECT_EQ(DeviceLock::Try("/dev/hidraw3").state(), State::Held);
}

TEST_F(DeviceLockTest, PathsOfAnyLengthAndSpellingGetLocksOfTheirOwn) {
  const std::string longPath = "/sys/devices/" + std::string(400, 'x');
  const std::vector<std::string> paths{"/dev/a_b", "/dev/a/b", "/dev/a%2Fb", longPath, longPath + "y"};
  std::vector<DeviceLock> held;
  for (const std::string& p : paths) {
    const fs::path file = DeviceLockFile(p);
    EXPECT_EQ(file.parent_path(), folder);
    EXPECT_LE(file.filename().string().size(), 255u) << p;
    held.push_back(DeviceLock::Try(p));
    EXPECT_EQ(held.back().state(), State::Held) << p;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 5);
}

TEST_F(DeviceLockTest, EveryUserLocksTheSameFileWhateverTheUmask) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user can only be played by root";
  // The shared folder is writable by all and sticky, as /run/lock is.
  ::chmod(folder.c_str(), 01777);
  const mode_t old = ::umask(077);
  DeviceLock mine = DeviceLock::Try("/dev/hidraw0");
  ::umask(old);
  ASSERT_EQ(mine.state(), State::Held);
  struct stat st {};
  ASSERT_EQ(::stat(DeviceLockFile("/dev/hidraw0").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);

  const auto other = [] { return Code(DeviceLock::Try("/dev/hidraw0").state()); };
  EXPECT_EQ(AsAnotherUser(other), Code(State::Busy));
  mine = DeviceLock();
  EXPECT_EQ(AsAnotherUser(other), Code(State::Held));

  // A file another user made serves this one too.
  EXPECT_EQ(AsAnotherUser([] { return Code(DeviceLock::Try("/dev/hidraw1").state()); }), Code(State::Held));
  ASSERT_EQ(::stat(DeviceLockFile("/dev/hidraw1").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(DeviceLock::Try("/dev/hidraw1").state(), State::Held);
}

TEST_F(DeviceLockTest, AKilledHolderLetsGo) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    DeviceLock held = DeviceLock::Try("/dev/hidraw5");
    const char c = held.state() == State::Held ? 'y' : 'n';
    if (::write(ready[1], &c, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_EQ(c, 'y');
  EXPECT_EQ(DeviceLock::Try("/dev/hidraw5").state(), State::Busy);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  EXPECT_EQ(DeviceLock::Try("/dev/hidraw5").state(), State::Held);
}

// No folder, or something planted where the file should be: no lock, said
// once on standard error, and nothing followed or made elsewhere.
TEST_F(DeviceLockTest, WhereNoLockCanBeMadeTheEditorGoesOnAndSaysSoOnce) {
  const fs::path aside = folder / "aside";
  fs::create_directories(aside);
  fs::create_symlink(aside / "planted", DeviceLockFile("/dev/hidraw7"));
  ASSERT_EQ(::mkfifo(DeviceLockFile("/dev/hidraw8").c_str(), 0666), 0);

  ::testing::internal::CaptureStderr();
  const State linked = DeviceLock::Try("/dev/hidraw7").state();
  const State fifo = DeviceLock::Try("/dev/hidraw8").state();
  SetDeviceLockFolder((folder / "missing").string());
  const State missing = DeviceLock::Try("/dev/hidraw9").state();
  const std::string said = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(linked, State::Unavailable);
  EXPECT_EQ(fifo, State::Unavailable);
  EXPECT_EQ(missing, State::Unavailable);
  EXPECT_FALSE(fs::exists(aside / "planted"));
  EXPECT_FALSE(fs::exists(folder / "missing"));
  EXPECT_NE(said.find("kzp4-editor: cannot lock the controller ("), std::string::npos) << said;
  EXPECT_EQ(said.find("cannot lock", said.find("cannot lock") + 1), std::string::npos) << said;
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
    other = DeviceLock::Try(sim.path);
    ASSERT_EQ(other.state(), State::Held);
  }
  void LetGo() { other = DeviceLock(); }
  // Whether the engine holds the controller at this moment.
  bool EngineHolds() { return DeviceLock::Try(sim.path).Busy(); }

  TempFolder temp;
  DeviceLock other;
};

TEST_F(InUseTest, PollTicksAskNothingAndKeepTheDisplayUntilItIsFree) {
  const std::string shown = host.status;
  ASSERT_EQ(shown, "Connected   SN:A120345  FW: 3.01");
  TakeIt();
  sim.mode = sim::Mode::Update;  // what this tick must not find out
  for (int i = 0; i < 3; ++i) engine.Tmr_Connect_Action();
  EXPECT_TRUE(sim.writes.empty());
  EXPECT_TRUE(host.log.empty());
  EXPECT_EQ(engine.State().ConnectDevice, 2);
  EXPECT_EQ(host.status, shown);
  EXPECT_EQ(host.lamp, LampNormal);

  LetGo();
  engine.Tmr_Connect_Action();
  EXPECT_EQ(sim.writes, std::vector<Report>{MakeReport({0xF1, 0x00, 0xF7})});
  EXPECT_EQ(engine.State().ConnectDevice, 1);
  EXPECT_EQ(host.status, "Connected   SN:A120345  Update Mode");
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
  }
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
    int heldInLoop = 0, loopSteps = 0;
    host.onBox = [&] { heldAtBoxes.push_back(EngineHolds()); };
    host.onEvents = [&](int) {
      ++loopSteps;
      heldInLoop += EngineHolds();
    };
    (engine.*t.press)();
    EXPECT_EQ(heldAtBoxes, (std::vector<bool>{false, false}));  // confirm, then the ending's box
    EXPECT_GT(loopSteps, 0);
    EXPECT_EQ(heldInLoop, loopSteps);
    EXPECT_EQ(host.Boxes().back().rfind("inform:", 0), 0u) << host.Boxes().back();
    host.onBox = nullptr;
    host.onEvents = nullptr;
  }
}

TEST_F(InUseTest, FreeAfterEveryEnding) {
  struct Case {
    const char* name;
    std::function<void()> setup;
  } cases[] = {
      {"complete", [] {}},
      {"failed", [this] { sim.silentFromWrite = 10; }},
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
      if (t.update) continue;  // UPDATE's endings are the same code path as these
      SCOPED_TRACE(std::string(c.name) + " " + t.name);
      c.setup();
      (engine.*t.press)();
      LetGo();
      EXPECT_FALSE(EngineHolds());
      EXPECT_FALSE(TransferBusy::Active());
      host = sim::RecordingHost();
      ForceQuit = 0;
      sim.Replug();
      sim.silentFromWrite = -1;
      sim.Forget();
      engine.State().HidError = 0;
      engine.State().ConnectDevice = 2;
    }
  }
}

TEST_F(InUseTest, WithoutALockFolderTransfersGoOnAsBefore) {
  SetDeviceLockFolder((TestFolder() / "missing").string());
  ::testing::internal::CaptureStderr();
  engine.Tmr_Connect_Action();
  engine.Btn_TransLoad_Action();
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(host.status, "Data Load is complete.");
  EXPECT_TRUE(Image == sim.image);
  EXPECT_EQ(sim.writes.size(), 1u + 2916u);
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

// The connection poll: identify exchange, states, lamp, status line, button
// flags and the incompatible-firmware warning.
#include <string>

#include "LinkFixture.h"

namespace kzp::test {
namespace {

using sim::Mode;

class PollTest : public LinkTest {};

// A tick sends one identify request with a 100 ms read. In normal mode it enables the data buttons
// but not firmware open or UPDATE, redraws the buttons once, opens no box and closes its handle.
TEST_F(PollTest, NormalModeIdentifiesWithSerialAndVersion) {
  engine.Tmr_Connect_Action();
  ASSERT_EQ(sim.writes.size(), 1u);
  EXPECT_EQ(sim.writes[0], MakeReport({0xF1, 0x00, 0xF7}));
  ASSERT_EQ(sim.reads.size(), 1u);
  EXPECT_EQ(sim.reads[0].TimeoutMs, 100);
  const TransferState& s = engine.State();
  EXPECT_EQ(s.ConnectDevice, 2);
  EXPECT_EQ(s.ConnectDeviceOld, 2);
  EXPECT_EQ(host.lamp, LampNormal);
  EXPECT_EQ(host.status, "Connected   SN:A120345  FW: 3.01");
  EXPECT_FALSE(s.EnBtnOpenF);
  EXPECT_FALSE(s.EnBtnUpdate);
  EXPECT_TRUE(s.EnBtnNew && s.EnBtnOpen && s.EnBtnLoad && s.EnBtnSave && s.EnBtnDump);
  EXPECT_EQ(host.controlBtnCalls, 1);
  EXPECT_EQ(sim.OpenHandles(), 0);
  EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(PollTest, UpdateModeLightsOnlyFirmwareOpenAndKeepsUpdateFlag) {
  sim.mode = Mode::Update;
  engine.State().EnBtnUpdate = true;  // a file was accepted before
  engine.Tmr_Connect_Action();
  const TransferState& s = engine.State();
  EXPECT_EQ(s.ConnectDevice, 1);
  EXPECT_EQ(host.lamp, LampUpdate);
  EXPECT_EQ(host.status, "Connected   SN:A120345  Update Mode");
  EXPECT_TRUE(s.EnBtnOpenF);
  EXPECT_TRUE(s.EnBtnUpdate);
  EXPECT_FALSE(s.EnBtnNew || s.EnBtnOpen || s.EnBtnLoad || s.EnBtnSave || s.EnBtnDump);
  // Leaving update mode puts UPDATE out again.
  sim.mode = Mode::Normal;
  // A normal-mode answer puts EnBtnUpdate out again even though it was set.
  engine.Tmr_Connect_Action();
  EXPECT_FALSE(engine.State().EnBtnUpdate);
}

// Each serial number is written at least two digits wide with zero padding, so 7, 123 and 0 read
// 07, 123 and 00. The minor version is two digits wide too, so 9 gives 09.
TEST_F(PollTest, SerialPairsAndVersionFormats) {
  struct Case {
    std::uint8_t letter, a, b, c, major, minor;
    const char* text;
  } cases[] = {
      {'B', 7, 123, 0, 3, 9, "Connected   SN:B07123" "00  FW: 3.09"},
      {'Z', 99, 10, 5, 3, 0, "Connected   SN:Z991005  FW: 3.00"},
  };
  for (const Case& c : cases) {
    sim.serialLetter = c.letter;
    sim.serialPairs = {c.a, c.b, c.c};
    sim.fwMajor = c.major;
    sim.fwMinor = c.minor;
    engine.State().ConnectDeviceOld = 3;  // force the redraw
    engine.Tmr_Connect_Action();
    EXPECT_EQ(host.status, c.text);
  }
}

// Every case ends in state 0 with the lamp off, "Not Connected" and no box. The unplugged and
// other-product controllers are not asked at all; the others get one request.
TEST_F(PollTest, NoControllerOrOddAnswersGiveStateZeroSilently) {
  struct Case {
    const char* name;
    void (*setup)(sim::SimController&);
    bool requestSent;
  } cases[] = {
      {"unplugged", [](sim::SimController& s) { s.Unplug(); }, false},
      {"other product", [](sim::SimController& s) { s.product = "Other Pedal"; }, false},
      {"silent", [](sim::SimController& s) { s.silentFromWrite = 0; }, true},
      {"normal without end byte",
       [](sim::SimController& s) {
         // 0x00 stands where the end byte 0xF7 belongs, so the answer matches no rule.
         s.identifyAnswer = std::vector<std::uint8_t>{0xF0, 0x0C, 0x01, 'A', 1, 2, 3, 3, 1, 0, 0, 0, 0x00};
       },
       true},
      {"update without end byte",
       [](sim::SimController& s) {
         s.identifyAnswer = std::vector<std::uint8_t>{0xF0, 0x0C, 0x00, 'A', 1, 2, 3, 0x00};
       },
       true},
      {"other shape", [](sim::SimController& s) { s.identifyAnswer = std::vector<std::uint8_t>{0xF0, 0x06, 0xF7}; },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimController dev;
    sim::ScopedPort p(dev);
    c.setup(dev);
    // Starting from 2 makes state 0 a change, so the status line is rewritten.
    engine.State().ConnectDeviceOld = 2;
    host.log.clear();
    engine.Tmr_Connect_Action();
    EXPECT_EQ(engine.State().ConnectDevice, 0);
    EXPECT_EQ(host.lamp, LampOff);
    EXPECT_EQ(host.status, "Not Connected");
    EXPECT_EQ(dev.writes.size(), c.requestSent ? 1u : 0u);
    EXPECT_TRUE(host.Boxes().empty());
    EXPECT_EQ(dev.OpenHandles(), 0);
    // State 0 keeps NEW, OPEN and SAVE on but turns LOAD, DUMP and firmware open off.
    EXPECT_TRUE(engine.State().EnBtnNew && engine.State().EnBtnOpen && engine.State().EnBtnSave);
    EXPECT_FALSE(engine.State().EnBtnLoad || engine.State().EnBtnDump || engine.State().EnBtnOpenF);
  }
}

TEST_F(PollTest, ProductStringIsComparedWithoutCase) {
  sim.product = "kzp-4 CONTROLLER";
  engine.Tmr_Connect_Action();
  EXPECT_EQ(engine.State().ConnectDevice, 2);
}

// While the state is unchanged, the text another action wrote stays on the status line.
TEST_F(PollTest, StatusLineIsRewrittenOnlyOnChange) {
  engine.Tmr_Connect_Action();
  host.status = "Copy completed";
  engine.Tmr_Connect_Action();
  EXPECT_EQ(host.status, "Copy completed");
  EXPECT_EQ(host.With("lamp:").size(), 2u);  // the lamp is set on every tick
  engine.State().ConnectDeviceOld = 3;       // ResetConnect
  engine.Tmr_Connect_Action();
  EXPECT_EQ(host.status, "Connected   SN:A120345  FW: 3.01");
}

// Unlike the cases above, which set ConnectDeviceOld to 2 first, a tick from the start leaves the
// initial text when no controller is found.
TEST_F(PollTest, StartWithoutControllerKeepsInitialText) {
  sim.Unplug();
  engine.Tmr_Connect_Action();
  EXPECT_EQ(host.status, "Not Connected...");
}

// 3.10 is refused, as are 4.00 and 2.09, while 3.00, 3.01 and 3.09 are accepted elsewhere. OutOfFw
// marks the warning as shown, so later refused ticks open no box. Here it is cleared by an
// update-mode answer.
TEST_F(PollTest, IncompatibleFirmwareWarnsOnceUntilAnAcceptedAnswer) {
  sim.fwMajor = 3;
  sim.fwMinor = 10;
  int handlesDuringBox = -1;
  host.onBox = [&] { handlesDuringBox = sim.OpenHandles(); };
  engine.Tmr_Connect_Action();
  EXPECT_EQ(engine.State().ConnectDevice, 0);
  EXPECT_EQ(OutOfFw, 1);
  ASSERT_EQ(host.Boxes(), std::vector<std::string>{"warn:KZP-4 firmware is not compatible with the current editor."});
  EXPECT_EQ(handlesDuringBox, 0);  // the device was let go of before the box
  EXPECT_EQ(host.lamp, LampOff);

  engine.Tmr_Connect_Action();
  EXPECT_EQ(host.Boxes().size(), 1u);

  // Versions 4.00 and 2.09 are refused too, but the warning stays shown once.
  for (auto v : {std::pair<int, int>{4, 0}, {2, 9}}) {
    sim.fwMajor = static_cast<std::uint8_t>(v.first);
    sim.fwMinor = static_cast<std::uint8_t>(v.second);
    engine.Tmr_Connect_Action();
    EXPECT_EQ(engine.State().ConnectDevice, 0);
  }
  EXPECT_EQ(host.Boxes().size(), 1u);

  sim.mode = sim::Mode::Update;  // an update-mode answer clears the mark
  engine.Tmr_Connect_Action();
  EXPECT_EQ(OutOfFw, 0);
  sim.mode = sim::Mode::Normal;
  engine.Tmr_Connect_Action();
  // With the mark cleared, 3.10 warns a second time.
  EXPECT_EQ(host.Boxes().size(), 2u);
}

// A tick made while ForceQuit is set shows no warning. A tick inside a Load busy scope writes
// nothing, while a tick inside a DataFile scope still polls.
TEST_F(PollTest, NoWarningOnceClosingAndNoTickWhileATransferRuns) {
  sim.fwMinor = 10;
  ForceQuit = 1;
  engine.Tmr_Connect_Action();
  EXPECT_TRUE(host.Boxes().empty());
  ForceQuit = 0;
  {
    TransferBusy::Scope busy(BusyKind::Load);
    engine.Tmr_Connect_Action();
  }
  EXPECT_TRUE(sim.writes.empty());
  {
    TransferBusy::Scope busy(BusyKind::DataFile);  // NEW/OPEN/SAVE do not stop the poll
    engine.Tmr_Connect_Action();
  }
  EXPECT_EQ(sim.writes.size(), 1u);
}

// The handle is closed after every tick, whether or not a controller answered.
TEST_F(PollTest, UnplugAndReplugRedrawsState) {
  engine.Tmr_Connect_Action();
  sim.Unplug();
  engine.Tmr_Connect_Action();
  EXPECT_EQ(host.status, "Not Connected");
  EXPECT_EQ(host.lamp, LampOff);
  sim.attached = true;
  engine.Tmr_Connect_Action();
  EXPECT_EQ(host.status, "Connected   SN:A120345  FW: 3.01");
  EXPECT_EQ(sim.OpenHandles(), 0);
}

// A normal answer needs 13 bytes and an update answer 8. One byte short, or empty, gives state 0.
// A letter byte above 0x7F comes out as UTF-8, and the three numbers as 010203.
TEST(IdentifyTest, ShortAnswersMatchNoRule) {
  const std::uint8_t normal[] = {0xF0, 0x0C, 0x01, 'A', 1, 2, 3, 3, 1, 0, 0, 0, 0xF7};
  EXPECT_EQ(ClassifyIdentify(normal, 13).State, 2);
  EXPECT_EQ(ClassifyIdentify(normal, 12).State, 0);
  const std::uint8_t update[] = {0xF0, 0x0C, 0x00, 'A', 1, 2, 3, 0xF7};
  EXPECT_EQ(ClassifyIdentify(update, 8).State, 1);
  EXPECT_EQ(ClassifyIdentify(update, 7).State, 0);
  EXPECT_EQ(ClassifyIdentify(update, 0).State, 0);
  const std::uint8_t latin[] = {0xF0, 0x0C, 0x00, 0xC4, 1, 2, 3, 0xF7};
  EXPECT_EQ(ClassifyIdentify(latin, 8).Serial, "\xC3\x84" "010203");
}

}  // namespace
}  // namespace kzp::test

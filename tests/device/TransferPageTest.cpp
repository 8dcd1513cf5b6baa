// The FILE/TRANSFER page over its real widgets: every control's text, look
// and place, the button looks and dump popups that ControlBtn sets, the
// dump area popups, the connection poll and a LOAD through the page against
// the simulated controller, the file commands' buttons and the one-report
// control commands.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Main.h"
#include "device/Ctn_Trn.h"
#include "device/link/Busy.h"
#include "device/link/DeviceLock.h"
#include "support/NodeLock.h"
#include "link/FirmwareFiles.h"
#include "model/Defaults.h"
#include "model/Module1.h"
#include "model/Titles.h"
#include "support/Reports.h"
#include "support/SimController.h"
#include "ui/BevelButton.h"
#include "ui/Dialogs.h"
#include "ui/Popup.h"
#include "ui/Registries.h"
#include "ui/RoundRect.h"
#include "ui/Timer.h"

namespace kzp::test {
namespace {

using sim::Mode;
using sim::Report;

// Tests the transfer page inside a real main window, driven through its widgets against a
// simulated HID controller. The fixture builds the window, plays its opening timer through, shows
// it and selects the transfer page. Each test then sets the simulator's attached flag, mode or
// faults, ticks Tmr_Connect to poll, and clicks buttons. A Dialogs::Responder answers those
// clicks' boxes and file pickers and records what was shown. Button looks are read back through
// Looks in SelBtn_Tr order, and SetFlags writes the seven enable flags in the same order. The
// globals ForceQuit and OutOfFw are zeroed before and after each test.
const QColor kLitText = QColor(0xFF, 0xFF, 0xFF);
const QColor kLitBack = QColor(0x00, 0x80, 0xFF);
// Every page button must show exactly one of these two pairs, lit or unlit. kUnlitBack is also the
// group fill and the lamp's off colour, and kLitText is the label text and group border colour.
const QColor kUnlitText = QColor(0x3F, 0x3F, 0x3F);
const QColor kUnlitBack = QColor(0x00, 0x00, 0x00);

using sim::MakeReport;

// Gives w's rectangle in ancestor's coordinates by mapping its top-left through each parent. For
// example, NEW at local (430, 20) inside Rr_Trans1 at (10, 35) gives (440, 55) on the page.
QRect RectIn(const QWidget* w, const QWidget* ancestor) { return QRect(w->mapTo(ancestor, QPoint(0, 0)), w->size()); }

// A main window, opened and past its start animation, with a simulated
// controller as the HID port and a stand-in for the user's answers.
class TransferPageTest : public ::testing::Test {
 protected:
  // port wraps sim before Main exists, so every HID call the page makes reaches the simulator.
  // Ticking tmr_Open 24 times by hand finishes the start animation without real waiting. show() is
  // needed for the isVisible checks.
  TransferPageTest() : port(sim) {
    ForceQuit = 0;
    OutOfFw = 0;
    sim.attached = false;  // no controller unless a test plugs one in
    main = std::make_unique<Main>();
    for (int i = 0; i < 24; ++i) main->tmr_Open()->Tick();
    main->show();
    page = main->Ctn_Trn1();
    main->ActMainBtn(Main::PageTrn);
  }
  // The window is destroyed first because closing it can set ForceQuit; zeroing afterwards leaves
  // the globals clear for the next test.
  ~TransferPageTest() override {
    main.reset();
    ForceQuit = 0;
    OutOfFw = 0;
  }

  // A button counts as lit only when both colours match the lit pair. A button matching neither
  // pair fails the test, naming its text, and is recorded as unlit.
  std::vector<bool> Looks() const {
    std::vector<bool> lit;
    for (BevelButton* b : SelBtn_Tr) {
      const bool on = b->BackColor() == kLitBack && b->TextColor() == kLitText;
      const bool off = b->BackColor() == kUnlitBack && b->TextColor() == kUnlitText;
      EXPECT_TRUE(on || off) << b->text().toStdString();
      lit.push_back(on);
    }
    return lit;
  }
  // f needs at least seven entries, in SelBtn_Tr order (OpenF, Update, New, Open, Load, Save,
  // Dump), so that ControlBtn after SetFlags(f) should make Looks() equal f. EnBtnConnect is left
  // alone.
  void SetFlags(const std::vector<bool>& f) {
    page->EnBtnOpenF = f[0];
    page->EnBtnUpdate = f[1];
    page->EnBtnNew = f[2];
    page->EnBtnOpen = f[3];
    page->EnBtnLoad = f[4];
    page->EnBtnSave = f[5];
    page->EnBtnDump = f[6];
  }

  // Ends every wait on Tmr_Wait as soon as it has begun, so that a test
  // does not sit through the settle waits and the 2-second waits.
  void ShortenWaits() {
    // These timeouts only fire while the event loop runs, which is what every page wait does. A
    // running Tmr_Wait is therefore ticked within about a millisecond.
    fastWaits.setInterval(1);
    QObject::connect(&fastWaits, &QTimer::timeout, [this] {
      if (page->Tmr_Wait()->IsRunning()) page->Tmr_Wait()->Tick();
    });
    fastWaits.start();
  }

  // The commands run the event loop once before they send; on a slow
  // machine the poll's period may be over by then, and its tick would write
  // an identify request of its own between them.
  void StopThePoll() { page->Tmr_Connect()->SetMode(Timer::Mode::Off); }

  // Tests set attached, mode and the fault fields, then read back writes, reads, holds, releases
  // and open handles.
  sim::SimController sim;
  // Installs sim as the HID port for the fixture's lifetime; it is built from sim, so sim must be
  // declared before it.
  sim::ScopedPort port;
  // Answers boxes from answers and file pickers from files, appends each to shown, and calls
  // onShown while it is up.
  Dialogs::Responder user;
  QTimer fastWaits;
  // Held by pointer so the destructor can close the window before the globals are reset.
  std::unique_ptr<Main> main;
  // Owned by main; it dangles once main is reset.
  Ctn_Trn* page = nullptr;
};

// ---- Layout ----

TEST_F(TransferPageTest, EveryControlHasItsTextLookAndPlace) {
  // Each case checks the parent, the rectangle in page coordinates and the focus policy. Buttons
  // must also be 13 px bold and enabled; labels are checked for text, size, weight, colour and
  // alignment.
  Ctn_Trn& t = *page;
  enum Kind { Heading, Explanation, Small, Button };
  struct Case {
    const char* name;
    QWidget* w;
    Kind kind;
    QWidget* parent;
    QRect rect;
    const char* text;
  } cases[] = {
      {"Llb_TransBg5", t.Llb_TransBg5(), Heading, &t, {40, 423, 100, 20}, "CONNECT"},
      {"Llb_TransMd1", t.Llb_TransMd1(), Explanation, t.Rr_Trans5(), {80, 488, 300, 22}, "Load all data from KZP-4."},
      {"Btn_TransConnect", t.Btn_TransConnect(), Button, t.Rr_Trans5(), {440, 488, 80, 25}, "CONNECT"},
      {"Llb_TransBg3", t.Llb_TransBg3(), Heading, &t, {40, 251, 200, 20}, "FIRMWARE UPDATE"},
      {"Btn_TransOpenF", t.Btn_TransOpenF(), Button, t.Rr_Trans3(), {440, 305, 80, 25}, "OPEN"},
      {"Btn_TransUpdate", t.Btn_TransUpdate(), Button, t.Rr_Trans3(), {440, 350, 80, 25}, "UPDATE"},
      {"Llb_TransMd3", t.Llb_TransMd3(), Explanation, t.Rr_Trans3(), {80, 350, 300, 20}, "Start updating."},
      {"Llb_TransMd2", t.Llb_TransMd2(), Explanation, t.Rr_Trans3(), {80, 305, 300, 20}, "Open the new firmware file."},
      {"Btn_TransNew", t.Btn_TransNew(), Button, t.Rr_Trans1(), {440, 55, 80, 25}, "NEW"},
      {"Btn_TransOpen", t.Btn_TransOpen(), Button, t.Rr_Trans1(), {440, 100, 80, 25}, "OPEN"},
      {"Llb_TransMd4", t.Llb_TransMd4(), Explanation, t.Rr_Trans1(), {80, 55, 300, 20},
       "Start a new edit with default setting."},
      {"Llb_TransMd5", t.Llb_TransMd5(), Explanation, t.Rr_Trans1(), {80, 100, 300, 20}, "Open an existing file."},
      {"Btn_TransLoad", t.Btn_TransLoad(), Button, t.Rr_Trans1(), {440, 145, 80, 25}, "LOAD"},
      {"Llb_TransMd6", t.Llb_TransMd6(), Explanation, t.Rr_Trans1(), {80, 145, 300, 22}, "Load all data from KZP-4."},
      {"Btn_TransDump", t.Btn_TransDump(), Button, t.Rr_Trans2(), {1040, 145, 80, 25}, "DUMP"},
      {"Btn_TransSave", t.Btn_TransSave(), Button, t.Rr_Trans2(), {1040, 55, 80, 25}, "SAVE"},
      {"Llb_TransMd7", t.Llb_TransMd7(), Explanation, t.Rr_Trans2(), {675, 55, 300, 20},
       "Save the current edit to a file."},
      {"Llb_TransMd8", t.Llb_TransMd8(), Explanation, t.Rr_Trans2(), {675, 102, 300, 20}, "Dump data to KZP-4."},
      {"Llb_TransSm1", t.Llb_TransSm1(), Small, t.Rr_Trans2(), {627, 124, 100, 20}, "Dump Area"},
      {"Llb_TransSm2", t.Llb_TransSm2(), Small, t.Rr_Trans2(), {762, 124, 100, 20}, "From"},
      {"Llb_TransSm3", t.Llb_TransSm3(), Small, t.Rr_Trans2(), {898, 124, 100, 20}, "To"},
      {"Llb_TransBg1", t.Llb_TransBg1(), Heading, &t, {40, 11, 100, 20}, "DATA IN"},
      {"Llb_TransBg2", t.Llb_TransBg2(), Heading, &t, {630, 11, 100, 20}, "DATA OUT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.w->parentWidget(), c.parent);
    EXPECT_EQ(RectIn(c.w, &t), c.rect);
    EXPECT_EQ(c.w->focusPolicy(), Qt::NoFocus);
    if (c.kind == Button) {
      auto* b = static_cast<BevelButton*>(c.w);
      EXPECT_EQ(b->text(), c.text);
      EXPECT_EQ(b->font().pixelSize(), 13);
      EXPECT_TRUE(b->font().bold());
      EXPECT_TRUE(b->isEnabled());
      continue;
    }
    auto* l = static_cast<QLabel*>(c.w);
    EXPECT_EQ(l->text(), c.text);
    // Headings are 15 px, explanations 14 px, and everything else (the Small labels) 13 px.
    const int size = c.kind == Heading ? 15 : c.kind == Explanation ? 14 : 13;
    EXPECT_EQ(l->font().pixelSize(), size);
    EXPECT_EQ(l->font().bold(), c.kind == Heading);
    EXPECT_EQ(l->palette().color(QPalette::WindowText), kLitText);
    // Headings need left alignment, while explanations and small labels need horizontal centring.
    EXPECT_TRUE(l->alignment() & (c.kind == Heading ? Qt::AlignLeft : Qt::AlignHCenter));
  }

  // The four group frames share one border, fill and corner look and differ only in place.
  struct Group {
    RoundRect* rr;
    QRect rect;
  } groups[] = {{t.Rr_Trans5(), {10, 448, 550, 110}},
                {t.Rr_Trans3(), {10, 275, 550, 130}},
                {t.Rr_Trans1(), {10, 35, 550, 156}},
                {t.Rr_Trans2(), {600, 35, 550, 155}}};
  for (const Group& g : groups) {
    EXPECT_EQ(RectIn(g.rr, &t), g.rect);
    EXPECT_EQ(g.rr->BorderColor(), kLitText);
    EXPECT_EQ(g.rr->BorderWidth(), 0.7);
    EXPECT_EQ(g.rr->FillColor(), kUnlitBack);
    EXPECT_EQ(g.rr->CornerWidth(), 16.0);
    EXPECT_EQ(g.rr->CornerHeight(), 16.0);
  }

  // "From" lies left of "To" although it was built after it.
  EXPECT_EQ(RectIn(t.Dcb_Dump1(), &t), QRect(630, 145, 110, 22));
  // The From popup (Dump2) sits at x 761 and To (Dump3) at x 897, both right of the area popup at
  // 630.
  EXPECT_EQ(RectIn(t.Dcb_Dump2(), &t), QRect(761, 145, 115, 22));
  EXPECT_EQ(RectIn(t.Dcb_Dump3(), &t), QRect(897, 145, 115, 22));
  // The two OPEN buttons share their text but must be separate widgets.
  EXPECT_NE(t.Btn_TransOpen(), t.Btn_TransOpenF());

  // The CONNECT group is never seen; the three others are.
  for (QWidget* w : {static_cast<QWidget*>(t.Llb_TransBg5()), static_cast<QWidget*>(t.Rr_Trans5()),
                     static_cast<QWidget*>(t.Llb_TransMd1()), static_cast<QWidget*>(t.Btn_TransConnect())})
    EXPECT_FALSE(w->isVisible());
  // These are visible only because the fixture showed the window.
  for (RoundRect* g : {t.Rr_Trans1(), t.Rr_Trans2(), t.Rr_Trans3()}) EXPECT_TRUE(g->isVisible());
  EXPECT_EQ(t.size(), QSize(1160, 720));
  EXPECT_EQ(t.focusPolicy(), Qt::NoFocus);
}

// A page built alone and never shown keeps its constructor looks. NEW, OPEN and CONNECT are lit
// even though every enable flag is false, until ControlBtn first runs.
TEST_F(TransferPageTest, BeforeItsFirstDisplayNewAndOpenLookLitWithEveryFlagClear) {
  Ctn_Trn fresh;
  auto lit = [](BevelButton* b) { return b->BackColor() == kLitBack && b->TextColor() == kLitText; };
  EXPECT_TRUE(lit(fresh.Btn_TransNew()));
  EXPECT_TRUE(lit(fresh.Btn_TransOpen()));
  EXPECT_TRUE(lit(fresh.Btn_TransConnect()));
  for (BevelButton* b : {fresh.Btn_TransOpenF(), fresh.Btn_TransUpdate(), fresh.Btn_TransLoad(),
                         fresh.Btn_TransSave(), fresh.Btn_TransDump()})
    EXPECT_FALSE(lit(b)) << b->text().toStdString();
  EXPECT_FALSE(fresh.EnBtnNew || fresh.EnBtnOpen || fresh.EnBtnSave || fresh.EnBtnLoad || fresh.EnBtnDump ||
               fresh.EnBtnOpenF || fresh.EnBtnUpdate || fresh.EnBtnConnect);
  // The area popup starts empty with no selection, index -1.
  EXPECT_EQ(fresh.Dcb_Dump1()->RowCount(), 0);
  EXPECT_EQ(fresh.Dcb_Dump1()->ListIndex(), -1);
  // The wait timer starts off with a 500 ms period, and the connection poll starts repeating.
  EXPECT_EQ(fresh.Tmr_Wait()->GetMode(), Timer::Mode::Off);
  EXPECT_EQ(fresh.Tmr_Wait()->Period(), 500);
  EXPECT_EQ(fresh.Tmr_Connect()->GetMode(), Timer::Mode::Multiple);
  // Both firmware tables hold 20001 entries from construction.
  EXPECT_EQ(fresh.FirmwareBuffer.size(), 20001u);
  EXPECT_EQ(fresh.FirmwareRow.size(), 20001u);
}

// ---- ControlBtn and the dump popups ----

TEST_F(TransferPageTest, AfterTheFirstDisplayNewOpenAndSaveAreLit) {
  // With no controller attached the first display leaves flags that light NEW, OPEN and SAVE only.
  // The dump popups stay disabled because EnBtnDump is false.
  EXPECT_EQ(Looks(), (std::vector<bool>{false, false, true, true, false, true, false}));
  EXPECT_FALSE(page->HaveData);
  EXPECT_FALSE(page->HaveFirmware);
  for (Popup* p : {page->Dcb_Dump1(), page->Dcb_Dump2(), page->Dcb_Dump3()}) EXPECT_FALSE(p->isEnabled());
}

// Each case is written as flags and ControlBtn must turn it into the same looks. The first two
// cases are the update-mode patterns and the third is the normal-mode pattern the poll produces.
TEST_F(TransferPageTest, ControlBtnGivesEachButtonTheLookOfItsFlag) {
  const std::vector<std::vector<bool>> cases = {
      {true, false, false, false, false, false, false},  // update mode
      {true, true, false, false, false, false, false},   // update mode with a firmware file
      {false, false, true, true, true, true, true},      // normal mode
      {false, true, false, true, false, true, false},
  };
  for (const auto& flags : cases) {
    SetFlags(flags);
    page->ControlBtn();
    EXPECT_EQ(Looks(), flags);
    // Looks only: every button stays enabled.
    for (BevelButton* b : SelBtn_Tr) EXPECT_TRUE(b->isEnabled());
    // A second call changes nothing.
    page->ControlBtn();
    EXPECT_EQ(Looks(), flags);
  }
}

// The area popup follows EnBtnDump. From and To are enabled only when dumping is on and the area
// is 1, 2 or 3, so area 0 and areas past 3 leave the range off.
TEST_F(TransferPageTest, DumpPopupsAreEnabledByDumpFlagAndArea) {
  struct Case {
    bool dump;
    int area;
    bool range;  // From and To enabled
  } cases[] = {{true, 0, false}, {true, 1, true},   {true, 2, true},   {true, 3, true},
               {true, 4, false}, {true, 5, false},  {false, 1, false}, {false, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dump " << c.dump << " area " << c.area);
    page->Dcb_Dump1()->SetListIndex(c.area);
    page->EnBtnDump = c.dump;
    page->ControlBtn();
    EXPECT_EQ(page->Dcb_Dump1()->isEnabled(), c.dump);
    EXPECT_EQ(page->Dcb_Dump2()->isEnabled(), c.range);
    EXPECT_EQ(page->Dcb_Dump3()->isEnabled(), c.range);
    // ControlBtn never changes the chosen area.
    EXPECT_EQ(page->Dcb_Dump1()->ListIndex(), c.area);
  }
}

// Choosing an area refills both From and To with that area's record names and selects the first
// row. Presets have 871 rows ending in a global row, songs 870 and setlists 64.
TEST_F(TransferPageTest, AreaFillsFromAndToWithItsRecords) {
  struct Case {
    int area;
    int count;
    const char* first;
    const char* last;
  } cases[] = {{1, 871, "Preset 001", "Global Pst"}, {2, 870, "Song 001", "Song 870"}, {3, 64, "Setlist 01", "Setlist 64"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.area);
    page->Dcb_Dump1()->SetListIndex(c.area);
    for (Popup* p : {page->Dcb_Dump2(), page->Dcb_Dump3()}) {
      ASSERT_EQ(p->RowCount(), c.count);
      EXPECT_EQ(p->RowText(0), c.first);
      EXPECT_EQ(p->RowText(c.count - 1), c.last);
      EXPECT_EQ(p->ListIndex(), 0);
      EXPECT_TRUE(p->isEnabled());
    }
    // 869 % count picks a late row: row 869 for presets and songs, and 869 - 13*64 = 37 for
    // setlists. Both popups must name it alike.
    EXPECT_EQ(page->Dcb_Dump2()->RowText(869 % c.count), page->Dcb_Dump3()->RowText(869 % c.count));
  }
  // Area 3 is still chosen here; setlist names count from 01 with two digits.
  EXPECT_EQ(page->Dcb_Dump2()->RowText(9), "Setlist 10");
  // Area 4 empties both range popups and disables them.
  page->Dcb_Dump1()->SetListIndex(4);
  EXPECT_EQ(page->Dcb_Dump2()->RowCount(), 0);
  EXPECT_EQ(page->Dcb_Dump3()->RowCount(), 0);
  EXPECT_FALSE(page->Dcb_Dump2()->isEnabled());
  EXPECT_FALSE(page->Dcb_Dump3()->isEnabled());
}

TEST_F(TransferPageTest, FromAndToFollowEachOtherSoTheRangeNeverInverts) {
  Popup& area = *page->Dcb_Dump1();
  Popup& from = *page->Dcb_Dump2();
  Popup& to = *page->Dcb_Dump3();
  area.SetListIndex(1);
  to.SetListIndex(49);
  // From 99 is past To 49, so To is pulled up to 99.
  from.SetListIndex(99);
  EXPECT_EQ(to.ListIndex(), 99);
  from.SetListIndex(19);
  // To 9 is below From 19, so From is pulled down to 9.
  to.SetListIndex(9);
  EXPECT_EQ(from.ListIndex(), 9);
  from.SetListIndex(870);  // "Global Pst" alone
  EXPECT_EQ(to.ListIndex(), 870);
  // Lowering From leaves To where it was, widening the range.
  from.SetListIndex(0);
  EXPECT_EQ(to.ListIndex(), 870);  // all 871 preset records
  // Another area and back discards the range.
  area.SetListIndex(2);
  area.SetListIndex(1);
  EXPECT_EQ(from.ListIndex(), 0);
  EXPECT_EQ(to.ListIndex(), 0);
  // DumpArea reports the area and both row indices as they now stand.
  const DumpSelection s = page->DumpArea();
  EXPECT_EQ(s.Area, 1);
  EXPECT_EQ(s.From, 0);
  EXPECT_EQ(s.To, 0);
}

// ---- The poll and a LOAD through the page ----

TEST_F(TransferPageTest, PollShowsTheControllerOnTheStripAndLightsTheButtons) {
  // Each tick identifies the controller and sets the lamp, the status line and the button looks.
  // In normal mode all but OPEN and UPDATE of the firmware group light; in update mode only the
  // firmware OPEN lights; with no controller only NEW, OPEN and SAVE light.
  struct Case {
    bool attached;
    Mode mode;
    QColor lamp;
    const char* status;
    std::vector<bool> looks;
  } cases[] = {
      {true, Mode::Normal, kLitBack, "Connected   SN:A120345  FW: 3.01", {false, false, true, true, true, true, true}},
      {true, Mode::Update, QColor(0xFF, 0, 0), "Connected   SN:A120345  Update Mode",
       {true, false, false, false, false, false, false}},
      {false, Mode::Normal, kUnlitBack, "Not Connected", {false, false, true, true, false, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    sim.attached = c.attached;
    sim.mode = c.mode;
    page->Tmr_Connect()->Tick();
    EXPECT_EQ(main->Rr_Connect()->FillColor(), c.lamp);
    EXPECT_EQ(main->Lbl_Status()->text(), c.status);
    EXPECT_EQ(Looks(), c.looks);
    // Entry 6 is the Dump look, which the area popup's enabled state must follow.
    EXPECT_EQ(page->Dcb_Dump1()->isEnabled(), c.looks[6]);
  }
}

TEST_F(TransferPageTest, LoadThroughThePageFillsTheTablesAndRedisplays) {
  sim.attached = true;
  sim.FillPattern(7);
  TitleStore(sim.image.DataPst[0] + 0, "Loaded");  // any bytes will do; the title shows the redisplay
  // The poll runs first so the page has seen a controller in normal mode, which lights LOAD.
  page->Tmr_Connect()->Tick();
  bool groupsOffAtEnd = false;
  bool pageButtonsOffAtEnd = false;
  // onShown runs while the completion box is up, so the captures show the page during the box. The
  // groups and the main window's page buttons are still disabled then.
  user.onShown = [&](const Dialogs::Shown& s) {
    if (s.text == "Data Load is complete.") {
      groupsOffAtEnd = !page->Rr_Trans1()->isEnabled() && !page->Rr_Trans2()->isEnabled() &&
                       !page->Rr_Trans3()->isEnabled();
      pageButtonsOffAtEnd = !main->Btn_MainPst()->isEnabled();
    }
  };
  // A press on the button, as the user gives it.
  QTest::mouseClick(page->Btn_TransLoad(), Qt::LeftButton);

  // Two boxes are expected: the warning asking to go ahead, then the completion notice.
  ASSERT_EQ(user.shown.size(), 2u);
  EXPECT_EQ(user.shown[0].text, "Load all data from KZP-4.");
  EXPECT_EQ(user.shown[0].buttons, Dialogs::Buttons::OkCancel);
  EXPECT_EQ(user.shown[0].icon, Dialogs::Icon::Warning);
  EXPECT_EQ(user.shown[1].text, "Data Load is complete.");
  EXPECT_EQ(user.shown[1].icon, Dialogs::Icon::Information);
  // The global Image must equal the simulator's memory after the load.
  EXPECT_TRUE(Image == sim.image);
  // The preset title table is reread from the loaded image, which is what makes the redisplay
  // visible.
  EXPECT_EQ(TtlPst[0], TitleRead(PstTtlPtr(0)));
  EXPECT_TRUE(groupsOffAtEnd);
  EXPECT_TRUE(pageButtonsOffAtEnd);
  // Once the box closes, the groups and page buttons are enabled again.
  EXPECT_TRUE(page->Rr_Trans1()->isEnabled());
  EXPECT_TRUE(main->Btn_MainPst()->isEnabled());
  EXPECT_EQ(main->Lbl_Status()->text(), "Data Load is complete.");
  // The percent label and progress bar are cleared after the load.
  EXPECT_EQ(main->Lbl_percent()->text(), "");
  EXPECT_EQ(main->ProgressBar1()->value(), 0);
  EXPECT_EQ(page->Tmr_Connect()->GetMode(), Timer::Mode::Multiple);
  EXPECT_EQ(page->ConnectDeviceOld, 0);
  EXPECT_EQ(main->Pnl_Main()->currentIndex(), Main::PageTrn);
  // The load sends one hold and one release, and closes every handle it opened.
  EXPECT_EQ(sim.holds, 1);
  EXPECT_EQ(sim.releases, 1);
  EXPECT_EQ(sim.OpenHandles(), 0);
}

// Another editor (another process) holds the controller: the poll keeps
// what the strip shows, and LOAD asks, waits a moment, then says so and
// leaves the page as it was.
TEST_F(TransferPageTest, WhileAnotherEditorHoldsTheControllerLoadSaysSoAndChangesNothing) {
  sim.attached = true;
  sim.FillPattern(7);
  page->Tmr_Connect()->Tick();
  const QString shown = main->Lbl_Status()->text();
  ASSERT_EQ(shown, "Connected   SN:A120345  FW: 3.01");
  // Takes the controller's device lock as a separate holder would; Held confirms it was taken.
  DeviceLock other = sim::LockNode(sim.path);
  ASSERT_TRUE(other.Held());
  // Clears the simulator's records so the checks below count only this part.
  sim.Forget();
  const MemoryImage before = Image;

  // The tick asks again a moment later, finds it still held and keeps the
  // strip.
  ShortenWaits();
  // The mode change would alter the strip if the poll reached the controller; an unchanged strip
  // shows it did not.
  sim.mode = Mode::Update;
  page->Tmr_Connect()->Tick();
  EXPECT_EQ(main->Lbl_Status()->text(), shown);
  EXPECT_EQ(main->Rr_Connect()->FillColor(), kLitBack);

  sim.mode = Mode::Normal;
  QTest::mouseClick(page->Btn_TransLoad(), Qt::LeftButton);
  ASSERT_EQ(user.shown.size(), 2u);
  EXPECT_EQ(user.shown[0].text, "Load all data from KZP-4.");
  EXPECT_EQ(user.shown[1].text, "The controller is in use by another KZP-4 Editor.");
  EXPECT_EQ(user.shown[1].icon, Dialogs::Icon::Warning);
  EXPECT_EQ(user.shown[1].buttons, Dialogs::Buttons::Ok);
  // Nothing was written while the lock was held, and the tables kept their contents.
  EXPECT_TRUE(sim.writes.empty());
  EXPECT_TRUE(Image == before);
  EXPECT_EQ(main->Lbl_Status()->text(), shown);
  EXPECT_TRUE(page->Rr_Trans1()->isEnabled());
  EXPECT_TRUE(main->Btn_MainPst()->isEnabled());
  EXPECT_EQ(page->Tmr_Connect()->GetMode(), Timer::Mode::Multiple);
  EXPECT_EQ(sim.OpenHandles(), 0);

  // Free again: the next press loads.
  other.Close();
  QTest::mouseClick(page->Btn_TransLoad(), Qt::LeftButton);
  ASSERT_EQ(user.shown.size(), 4u);
  EXPECT_EQ(user.shown[3].text, "Data Load is complete.");
  EXPECT_TRUE(Image == sim.image);
}

TEST_F(TransferPageTest, AFailedUpdateSaysSoOnTheStripAndInAWarningBox) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("new.qvf"));
  {
    // A 30-line firmware file is written to a temporary .qvf for the OPEN picker to return.
    const Bytes bytes = FirmwareBytes(30);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  }
  ShortenWaits();
  sim.attached = true;
  sim.mode = Mode::Update;
  // Update mode lights the firmware OPEN button.
  page->Tmr_Connect()->Tick();
  ASSERT_TRUE(page->EnBtnOpenF);
  user.files = {path};
  QTest::mouseClick(page->Btn_TransOpenF(), Qt::LeftButton);
  // A successful open lights UPDATE; shown is cleared so only the update's boxes are counted.
  ASSERT_TRUE(page->EnBtnUpdate);
  user.shown.clear();

  sim.firmwareFaultLine = 7;
  sim.firmwareFault = sim::FirmwareFault::Wrong;
  QString statusInBox;
  // Capturing the status while the box is up shows the strip changes before the failure box
  // appears.
  user.onShown = [&](const Dialogs::Shown&) { statusInBox = main->Lbl_Status()->text(); };
  QTest::mouseClick(page->Btn_TransUpdate(), Qt::LeftButton);

  ASSERT_EQ(user.shown.size(), 2u);
  EXPECT_EQ(user.shown[0].text, "Start Updating.");
  EXPECT_EQ(user.shown[1].text, "Firmware Update failed.");
  EXPECT_EQ(user.shown[1].icon, Dialogs::Icon::Warning);
  EXPECT_EQ(user.shown[1].buttons, Dialogs::Buttons::Ok);
  EXPECT_EQ(statusInBox, "Firmware Update failed.");
  EXPECT_EQ(main->Lbl_Status()->text(), "Firmware Update failed.");
  // After the failure the lamp is off and the progress bar is back at zero.
  EXPECT_EQ(main->Rr_Connect()->FillColor(), kUnlitBack);
  EXPECT_EQ(main->ProgressBar1()->value(), 0);
  EXPECT_TRUE(page->Rr_Trans3()->isEnabled());
  EXPECT_EQ(page->Tmr_Connect()->GetMode(), Timer::Mode::Multiple);
  EXPECT_EQ(sim.firmwareLines.size(), 8u);

  // The controller is still in update mode: the next tick shows it, lamp
  // and status line alike.
  page->Tmr_Connect()->Tick();
  EXPECT_EQ(main->Rr_Connect()->FillColor(), QColor(0xFF, 0, 0));
  EXPECT_EQ(main->Lbl_Status()->text(), "Connected   SN:A120345  Update Mode");
  EXPECT_EQ(sim.OpenHandles(), 0);
}

TEST_F(TransferPageTest, ADumpToAControllerThatFallsSilentSaysItFailed) {
  ShortenWaits();
  sim.attached = true;
  page->Tmr_Connect()->Tick();
  // The poll must have put the page in state 2, the state in which the control commands send.
  ASSERT_EQ(page->ConnectDevice, 2);
  // Area 0 sends all data, so the dump runs long enough to reach the silent point.
  page->Dcb_Dump1()->SetListIndex(0);  // All Data
  sim.Forget();
  sim.silentFromWrite = 40;  // nothing after the hold and 39 reports
  QTest::mouseClick(page->Btn_TransDump(), Qt::LeftButton);

  ASSERT_EQ(user.shown.size(), 2u);
  EXPECT_EQ(user.shown[0].text, "Dump data to KZP-4.");
  EXPECT_EQ(user.shown[1].text, "Data Dump failed.");
  EXPECT_EQ(user.shown[1].icon, Dialogs::Icon::Warning);
  EXPECT_EQ(main->Lbl_Status()->text(), "Data Dump failed.");
  // A second's worth of unanswered reports after the last answer, the
  // halves of the record then under way, then the release and the reset.
  ASSERT_EQ(sim.writes.size(), 40u + 10u + 2u + 2u);
  // The last two writes are the same reports SendRls and SendRst produce in the control-command
  // test below.
  EXPECT_EQ(sim.writes[52], MakeReport({0xF1, 0x0B, 0xF7}));
  EXPECT_EQ(sim.writes[53], MakeReport({0xF1, 0x7F, 0xF7}));
  EXPECT_EQ(sim.releases, 1);
  // The DATA OUT group and the poll are restored after the failure.
  EXPECT_TRUE(page->Rr_Trans2()->isEnabled());
  EXPECT_EQ(page->Tmr_Connect()->GetMode(), Timer::Mode::Multiple);
  EXPECT_EQ(sim.OpenHandles(), 0);
}

TEST_F(TransferPageTest, ClosingTheWindowDuringLoadStopsItWithoutTouchingTheTables) {
  sim.attached = true;
  sim.FillPattern(3);
  page->Tmr_Connect()->Tick();
  const auto before = std::make_unique<MemoryImage>(Image);
  // The QPointer tells whether closing deleted the window; the assertion shows the window object
  // survives close().
  QPointer<Main> window(main.get());
  user.onShown = [&](const Dialogs::Shown& s) {
    // Closed as soon as the transfer lets the event loop run.
    if (s.text == "Load all data from KZP-4.") QTimer::singleShot(0, main.get(), [&] { main->close(); });
  };
  QTest::mouseClick(page->Btn_TransLoad(), Qt::LeftButton);
  // Closing sets ForceQuit, the load stops with the tables untouched, no release is sent, and no
  // completion box appears.
  EXPECT_EQ(ForceQuit, 1);
  ASSERT_FALSE(window.isNull());
  EXPECT_TRUE(Image == *before);
  EXPECT_EQ(sim.releases, 0);
  EXPECT_EQ(sim.OpenHandles(), 0);
  EXPECT_EQ(user.shown.size(), 1u);
}

TEST_F(TransferPageTest, AnUnlitButtonStillReachesItsHandler) {
  // No controller: LOAD looks off, yet its press stops the poll for its
  // settle wait and starts it again without asking anything.
  ASSERT_FALSE(page->EnBtnLoad);
  // The poll is stopped first so the test can see the handler start it again.
  page->Tmr_Connect()->SetMode(Timer::Mode::Off);
  QTest::mouseClick(page->Btn_TransLoad(), Qt::LeftButton);
  // TimeOut reads 1 once a wait has run to its end (see the WaitMs test).
  EXPECT_EQ(page->TimeOut, 1);
  EXPECT_EQ(page->Tmr_Wait()->GetMode(), Timer::Mode::Off);
  // The settle wait leaves Tmr_Wait at a 300 ms period, not its initial 500.
  EXPECT_EQ(page->Tmr_Wait()->Period(), 300);
  EXPECT_EQ(page->Tmr_Connect()->GetMode(), Timer::Mode::Multiple);
  EXPECT_TRUE(user.shown.empty());
}

TEST_F(TransferPageTest, ConnectButtonDoesNothing) {
  const auto before = std::make_unique<MemoryImage>(Image);
  // CONNECT changes neither the tables nor its own flag, and shows nothing.
  page->Btn_TransConnect()->click();
  EXPECT_TRUE(Image == *before);
  EXPECT_FALSE(page->EnBtnConnect);
  EXPECT_TRUE(user.shown.empty());
}

// ---- File commands ----

TEST_F(TransferPageTest, NewAsksAndRestoresTheDefaultsOnlyOnOk) {
  // The title is stored into the image and ReadTtl refreshes TtlPst, so the comparisons below see
  // it.
  TitleStore(PstTtlPtr(0), "Mine");
  ReadTtl();
  // The first answer is Cancel, which must leave the edit as it was.
  user.answers = {Dialogs::Answer::Cancel};
  QTest::mouseClick(page->Btn_TransNew(), Qt::LeftButton);
  ASSERT_EQ(user.shown.size(), 1u);
  EXPECT_EQ(user.shown[0].text, "Start a new edit with default setting.");
  EXPECT_EQ(user.shown[0].icon, Dialogs::Icon::Warning);
  EXPECT_EQ(TtlPst[0], "Mine");
  user.answers = {Dialogs::Answer::Ok};
  QTest::mouseClick(page->Btn_TransNew(), Qt::LeftButton);
  // The expected defaults come from DataDefault on a separate image.
  auto defaults = std::make_unique<MemoryImage>();
  DataDefault(*defaults);
  EXPECT_TRUE(Image == *defaults);
  EXPECT_NE(TtlPst[0], "Mine");
}

TEST_F(TransferPageTest, SaveThenOpenBringsTheEditBack) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("edit.qvd"));
  TitleStore(PstTtlPtr(12), "Saved");
  ReadTtl();
  // The picker returns path for SAVE; the recorded filter shows the save dialog asked for .qvd
  // files.
  user.files = {path};
  QTest::mouseClick(page->Btn_TransSave(), Qt::LeftButton);
  ASSERT_TRUE(QFileInfo::exists(path));
  EXPECT_EQ(user.shown.back().filter, "Qvd File (*.qvd)");

  // Changing the title after saving lets OPEN prove it read the file back.
  TitleStore(PstTtlPtr(12), "Changed");
  ReadTtl();
  user.files = {path};
  QTest::mouseClick(page->Btn_TransOpen(), Qt::LeftButton);
  EXPECT_EQ(TtlPst[12], "Saved");
}

TEST_F(TransferPageTest, FileCommandsWaitWhileATransferHoldsTheTables) {
  // While this scope holds the Load busy state, NEW and SAVE return without showing anything. The
  // scope releases at the end of the test.
  TransferBusy::Scope load(BusyKind::Load);
  ASSERT_TRUE(load.Acquired());
  QTest::mouseClick(page->Btn_TransNew(), Qt::LeftButton);
  QTest::mouseClick(page->Btn_TransSave(), Qt::LeftButton);
  EXPECT_TRUE(user.shown.empty());
}

// ---- Control commands and waits ----

TEST_F(TransferPageTest, ControlCommandsSendTheirReportOnlyToAConnectedController) {
  struct Case {
    const char* name;
    std::function<void(Ctn_Trn&)> send;
    Report report;
  } cases[] = {{"reset", [](Ctn_Trn& t) { t.SendRst(); }, MakeReport({0xF1, 0x7F, 0xF7})},
               {"hold", [](Ctn_Trn& t) { t.SendHld(); }, MakeReport({0xF1, 0x0A, 0xF7})},
               {"release", [](Ctn_Trn& t) { t.SendRls(); }, MakeReport({0xF1, 0x0B, 0xF7})}};
  // With the poll stopped, the only writes are the commands' own.
  StopThePoll();
  sim.attached = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim.writes.clear();
    // HidError is cleared per case because a set error would silence a release.
    page->HidError = 0;
    // State 1 sends nothing; state 2 sends exactly one report and leaves HidError at 0.
    page->ConnectDevice = 1;  // update mode: nothing goes out
    c.send(*page);
    EXPECT_TRUE(sim.writes.empty());
    page->ConnectDevice = 2;
    c.send(*page);
    ASSERT_EQ(sim.writes.size(), 1u);
    EXPECT_EQ(sim.writes[0], c.report);
    EXPECT_EQ(page->HidError, 0);
    EXPECT_EQ(sim.OpenHandles(), 0);
  }
  sim.writes.clear();
  // The two calls, with different arguments, must write identical reports.
  page->RecallPst(5, 900);
  page->RecallPst(0, 0);
  ASSERT_EQ(sim.writes.size(), 2u);
  EXPECT_EQ(sim.writes[0], MakeReport({0xF4, 0x09, 0x02, 0x77, 0x04, 0xF7}));
  EXPECT_EQ(sim.writes[1], sim.writes[0]);
}

TEST_F(TransferPageTest, HoldWithoutAnswerSetsHidErrorAndSilencesTheNextRelease) {
  StopThePoll();
  sim.attached = true;
  // From write 0 on, the simulator answers nothing.
  sim.silentFromWrite = 0;
  page->ConnectDevice = 2;
  page->HidError = 0;
  page->SendHld();
  EXPECT_EQ(page->HidError, 1);
  ASSERT_FALSE(sim.reads.empty());
  // The hold waits 200 ms for its answer before setting HidError to 1.
  EXPECT_EQ(sim.reads.back().TimeoutMs, 200);
  const std::size_t written = sim.writes.size();
  // The release sends nothing while HidError is set.
  page->SendRls();
  EXPECT_EQ(sim.writes.size(), written);
  // Reset does not look at HidError.
  page->SendRst();
  EXPECT_EQ(sim.writes.size(), written + 1);
}

TEST_F(TransferPageTest, WaitLetsTheEventLoopRunUntilTheWaitTimerFires) {
  // WaitMs sets TimeOut to 0 and runs the event loop until Tmr_Wait fires, sets it to 1 and stops.
  // The 10 ms shot therefore runs inside the 60 ms wait and sees 0.
  page->TimeOut = 7;
  bool ranMeanwhile = false;
  QTimer::singleShot(10, page, [&] { ranMeanwhile = page->TimeOut == 0; });
  page->WaitMs(60);
  EXPECT_TRUE(ranMeanwhile);
  EXPECT_EQ(page->TimeOut, 1);
  EXPECT_EQ(page->Tmr_Wait()->GetMode(), Timer::Mode::Off);
}

}  // namespace
}  // namespace kzp::test

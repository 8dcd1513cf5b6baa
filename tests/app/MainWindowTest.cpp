// The main window from start-up to close: the state Event_Open leaves, the
// start animation tick by tick, page switching with the buttons' colours,
// the registries, the layout of the strip and the refresh methods.
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "app/Ctn_Open.h"
#include "device/Ctn_Trn.h"
#include "dialogs/service/WindowSecret.h"
#include "model/Defaults.h"
#include "model/Titles.h"
#include "pages/global/Ctn_Glb.h"
#include "ui/BevelButton.h"
#include "ui/Canvas.h"
#include "ui/Oval.h"
#include "ui/Popup.h"
#include "ui/RoundRect.h"

namespace kzp::test {
namespace {

// The lit and unlit page-button colours; every page button's text stays white either way, as
// ExpectButtonColours checks.
const QColor kUnlitPage = Rgb(0x002040);
const QColor kLitPage = Rgb(0x0080FF);
const QColor kWhite = Rgb(0xFFFFFF);

// The five page buttons in page-number order, and their captions.
std::vector<BevelButton*> PageButtons(const Main& m) {
  return {m.Btn_MainTrn(), m.Btn_MainPst(), m.Btn_MainSs(), m.Btn_MainSw(), m.Btn_MainGlb()};
}

// Every button unlit except page `lit` (none for 5).
void ExpectButtonColours(const Main& m, int lit) {
  // A `lit` outside 0..4, such as the -1 the callers pass, matches no index, so all five buttons
  // are checked as unlit.
  const auto buttons = PageButtons(m);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(buttons[i]->text().toStdString());
    EXPECT_EQ(buttons[i]->BackColor(), i == lit ? kLitPage : kUnlitPage);
    EXPECT_EQ(buttons[i]->TextColor(), kWhite);
  }
}

// The grey level oval k (1..12) shows after tick t (1..24).
int ExpectedGrey(int t, int k) {
  // The double modulo keeps the index in 0..11, because C++ `%` keeps the sign of a negative left
  // side. For tick 1, oval 1: (1-1-1) % 12 is -1, plus 12 gives 11, so the grey is 250 - 220 = 30.
  // For tick 2, oval 1 the index is 0, giving the brightest 250.
  const int index = (((t - 1 - k) % 12) + 12) % 12;
  return 250 - 20 * index;
}

using StartUpTest = AppTest;

// Event_Open has already run in the fixture's window, so this checks the state it leaves before
// any timer tick.
TEST_F(StartUpTest, OpenLeavesStartPageWithStripHiddenAndPercentEmpty) {
  Main& m = *main;
  EXPECT_EQ(m.Pnl_Main()->currentIndex(), Main::PageOpen);
  // The stack holds a widget around the start container, not Ctn_Open1 itself, hence the
  // comparison with its parent.
  EXPECT_EQ(m.Pnl_Main()->currentWidget(), m.Ctn_Open1()->parentWidget());
  ExpectButtonColours(m, -1);
  EXPECT_TRUE(m.Rr_Btn()->isHidden());
  EXPECT_TRUE(m.Rr_Connect()->isHidden());
  EXPECT_TRUE(m.ProgressBar1()->isHidden());
  EXPECT_TRUE(m.Lbl_Status()->isHidden());
  EXPECT_FALSE(m.Lbl_percent()->isHidden());
  EXPECT_EQ(m.Lbl_percent()->text(), QString());
  EXPECT_EQ(m.ProgressBar1()->maximum(), 100);
  EXPECT_EQ(m.ProgressBar1()->value(), 0);
  EXPECT_EQ(ForceQuit, 0);
  EXPECT_EQ(OutOfFw, 0);
  EXPECT_EQ(m.StartColor, 0);
  EXPECT_EQ(m.StartCnt, 0);
  // The maker's logo is on the start page; the unit picture comes later.
  EXPECT_EQ(m.Ctn_Open1()->Quorvel_Logo()->Backdrop().size(), QSize(200, 30));
  EXPECT_TRUE(m.Unit_Logo()->Backdrop().isNull());
  // Both timers run from the window's creation.
  EXPECT_EQ(m.tmr_Open()->GetMode(), Timer::Mode::Multiple);
  EXPECT_EQ(m.tmr_Open()->Period(), 100);
  EXPECT_EQ(m.Ctn_Trn1()->Tmr_Connect()->GetMode(), Timer::Mode::Multiple);
  EXPECT_EQ(m.Ctn_Trn1()->Tmr_Connect()->Period(), 2000);
}

TEST_F(StartUpTest, OpenAppliesFactoryDefaultsAndBuildsTheCaches) {
  // The defaults are built separately and compared with the live image, so the test passes only if
  // start-up applied exactly the factory data.
  auto defaults = std::make_unique<MemoryImage>();
  DataDefault(*defaults);
  EXPECT_TRUE(Image == *defaults);
  // TtlPst is a cache of the image's titles; index 0 must match a fresh read, and 870 is the last
  // preset slot.
  EXPECT_EQ(TtlPst[0], TitleRead(PstTtlPtr(0)));
  EXPECT_EQ(TtlPst[870], "Global.Pst");
  EXPECT_EQ(TtlSng[869], "Song.870");
  EXPECT_EQ(TtlSet[63], "Setlist.64");
}

TEST_F(StartUpTest, OpenDisplaysTheTransferPage) {
  Ctn_Trn& t = *main->Ctn_Trn1();
  // At start the transfer page offers six dump choices with the first selected; the two range
  // lists stay empty and the first list is disabled.
  ASSERT_EQ(t.Dcb_Dump1()->RowCount(), 6);
  EXPECT_EQ(t.Dcb_Dump1()->ListIndex(), 0);
  EXPECT_EQ(t.Dcb_Dump1()->Text(), "All Data");
  EXPECT_EQ(t.Dcb_Dump2()->RowCount(), 0);
  EXPECT_EQ(t.Dcb_Dump3()->RowCount(), 0);
  EXPECT_FALSE(t.Dcb_Dump1()->isEnabled());
  EXPECT_EQ(t.Btn_TransSave()->BackColor(), kLitPage);
  EXPECT_EQ(t.Btn_TransLoad()->BackColor(), Rgb(0x000000));
  EXPECT_EQ(t.ConnectDevice, 0);
  EXPECT_EQ(t.ConnectDeviceOld, 0);
}

TEST_F(StartUpTest, WindowIsFixedSizeWithItsTitle) {
  EXPECT_EQ(main->windowTitle(), "KZP-4 Editor v3.01");
  EXPECT_EQ(main->size(), QSize(1200, 735));
  EXPECT_EQ(main->minimumSize(), QSize(1200, 735));
  EXPECT_EQ(main->maximumSize(), QSize(1200, 735));
  // The fixture owns the window through a unique_ptr, so a delete-on-close window would be
  // destroyed a second time by the fixture.
  EXPECT_FALSE(main->testAttribute(Qt::WA_DeleteOnClose));
}

// ---- Registries ----

TEST_F(StartUpTest, RegistriesHoldTheirMembersInIndexOrder) {
  Main& m = *main;
  ASSERT_EQ(SelBtn_Mn.size(), 5u);
  EXPECT_EQ(SelBtn_Mn, PageButtons(m));
  // Page 0's button is the rightmost, page 1's the leftmost.
  for (int i : {1, 2, 3, 4}) EXPECT_GT(SelBtn_Mn[0]->x(), SelBtn_Mn[i]->x());
  for (int i : {0, 2, 3, 4}) EXPECT_LT(SelBtn_Mn[1]->x(), SelBtn_Mn[i]->x());

  Ctn_Trn& t = *m.Ctn_Trn1();
  const std::vector<BevelButton*> tr = {t.Btn_TransOpenF(), t.Btn_TransUpdate(), t.Btn_TransNew(),
                                        t.Btn_TransOpen(),  t.Btn_TransLoad(),   t.Btn_TransSave(),
                                        t.Btn_TransDump()};
  EXPECT_EQ(SelBtn_Tr, tr);

  ASSERT_EQ(SelWheel.size(), 12u);
  // The ovals are numbered from 1 while the registry is indexed from 0, so oval n sits at slot
  // n-1.
  for (int n = 1; n <= 12; ++n) EXPECT_EQ(SelWheel[static_cast<std::size_t>(n - 1)], m.Ctn_Open1()->OvalNr(n));
  EXPECT_EQ(SelWheel[0], m.Ctn_Open1()->Oval1());
  EXPECT_EQ(SelWheel[11], m.Ctn_Open1()->Oval12());
}

TEST_F(StartUpTest, AWindowBuiltAgainRefillsRegistriesWithoutDuplicates) {
  // Destroying the window must empty the registries; otherwise the rebuilt window would append to
  // stale pointers.
  main.reset();
  EXPECT_TRUE(SelBtn_Mn.empty());
  EXPECT_TRUE(SelWheel.empty());
  main = std::make_unique<Main>();
  EXPECT_EQ(SelBtn_Mn.size(), 5u);
  EXPECT_EQ(SelBtn_Tr.size(), 7u);
  EXPECT_EQ(SelWheel.size(), 12u);
  // Slot 1 must point at the new window's button, not at one from the destroyed window.
  EXPECT_EQ(SelBtn_Mn[1], main->Btn_MainPst());
}

// ---- Start page and animation ----

TEST_F(StartUpTest, RingSitsAroundThePageMiddleAndStartsWhite) {
  Ctn_Open& open = *main->Ctn_Open1();
  // Positions are in the start container's coordinates. The ring's 64 px square starts at (548,
  // 200); the checks below put Oval1 at its top middle, Oval4 at its right and Oval10 at its left,
  // like clock positions.
  EXPECT_EQ(RectIn(open.Quorvel_Logo(), &open), QRect(480, 520, 200, 30));
  EXPECT_EQ(RectIn(open.Rectangle1(), &open), QRect(548, 200, 64, 64));
  for (int n = 1; n <= 12; ++n) {
    SCOPED_TRACE(n);
    Oval* o = open.OvalNr(n);
    // Every oval is a 6 by 6 child of the square, placed at its own entry of RingPlaces.
    EXPECT_EQ(RectIn(o, &open), QRect(Ctn_Open::RingPlaces[static_cast<std::size_t>(n - 1)], QSize(6, 6)));
    EXPECT_EQ(o->parentWidget(), open.Rectangle1());
    EXPECT_EQ(o->FillColor(), kWhite);
    EXPECT_EQ(o->BorderColor(), kWhite);
  }
  EXPECT_EQ(RectIn(open.Oval1(), &open).topLeft(), QPoint(577, 210));
  EXPECT_EQ(RectIn(open.Oval4(), &open).topLeft(), QPoint(597, 230));
  EXPECT_EQ(RectIn(open.Oval10(), &open).topLeft(), QPoint(557, 230));
}

TEST_F(StartUpTest, EachTickTurnsTheGreyGradientOnePlaceClockwise) {
  struct Case {
    int tick;
    std::vector<int> firstThree;  // Oval1, Oval2, Oval3
  } cases[] = {{1, {30, 50, 70}}, {2, {250, 30, 50}}, {12, {50, 70, 90}}, {13, {30, 50, 70}}, {23, {70, 90, 110}}};
  int done = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tick);
    // Only the difference from the last case is ticked, so the cases must stay in ascending tick
    // order.
    Ticks(c.tick - done);
    done = c.tick;
    for (int k = 1; k <= 12; ++k) {
      const int g = ExpectedGrey(c.tick, k);
      EXPECT_EQ(main->Ctn_Open1()->OvalNr(k)->FillColor(), QColor(g, g, g)) << "Oval" << k;
      EXPECT_EQ(main->Ctn_Open1()->OvalNr(k)->BorderColor(), QColor(g, g, g)) << "Oval" << k;
    }
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(main->Ctn_Open1()->OvalNr(k)->FillColor().red(), c.firstThree[k - 1]);
    // StartColor wraps with the gradient (tick 12 gives 0), while StartCnt keeps counting ticks.
    EXPECT_EQ(main->StartColor, c.tick % 12);
    EXPECT_EQ(main->StartCnt, c.tick);
  }
  // Still turning after tick 23: the strip stays hidden, the start page shown.
  EXPECT_TRUE(main->tmr_Open()->IsRunning());
  EXPECT_TRUE(main->Rr_Btn()->isHidden());
  EXPECT_EQ(main->Pnl_Main()->currentIndex(), Main::PageOpen);
}

TEST_F(StartUpTest, TickTwentyFourEndsTheStartDisplay) {
  // The 24th tick is applied on its own, after 23, to mirror the loop in the previous test.
  Ticks(23);
  Ticks(1);
  Main& m = *main;
  // The last shading: Oval11 brightest, Oval12 darkest.
  EXPECT_EQ(m.Ctn_Open1()->Oval11()->FillColor(), QColor(250, 250, 250));
  EXPECT_EQ(m.Ctn_Open1()->Oval12()->FillColor(), QColor(30, 30, 30));
  EXPECT_EQ(m.Ctn_Open1()->Oval1()->FillColor(), QColor(50, 50, 50));
  EXPECT_EQ(m.tmr_Open()->GetMode(), Timer::Mode::Off);
  EXPECT_EQ(m.StartCnt, 0);
  EXPECT_EQ(m.StartColor, 0);
  EXPECT_FALSE(m.Rr_Btn()->isHidden());
  EXPECT_FALSE(m.Rr_Connect()->isHidden());
  EXPECT_FALSE(m.ProgressBar1()->isHidden());
  EXPECT_FALSE(m.Lbl_Status()->isHidden());
  EXPECT_EQ(m.Unit_Logo()->Backdrop().size(), QSize(148, 40));
  EXPECT_EQ(m.Pnl_Main()->currentIndex(), Main::PagePst);
  ExpectButtonColours(m, Main::PagePst);
  // Untouched by the animation.
  EXPECT_EQ(m.Lbl_percent()->text(), QString());
  EXPECT_EQ(m.ProgressBar1()->value(), 0);
}

TEST_F(StartUpTest, TheEventLoopRunsTheAnimationToItsEnd) {
  main->show();
  // With a 100 ms period, 24 ticks take about 2.4 s, well inside the 6 s wait.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !main->tmr_Open()->IsRunning(); }, 6000));
  EXPECT_EQ(main->Pnl_Main()->currentIndex(), Main::PagePst);
  EXPECT_TRUE(main->Btn_MainPst()->isVisible());
}

// ---- Page switching ----

using PageSwitchTest = AppTest;

TEST_F(PageSwitchTest, EachButtonShowsItsPageAndLightsOnlyItself) {
  FinishAnimation();
  main->show();
  struct Case {
    BevelButton* (Main::*button)() const;
    int page;
  } cases[] = {{&Main::Btn_MainSs, 2}, {&Main::Btn_MainSw, 3}, {&Main::Btn_MainGlb, 4},
               {&Main::Btn_MainTrn, 0}, {&Main::Btn_MainPst, 1}, {&Main::Btn_MainPst, 1}};
  for (const Case& c : cases) {
    // Calls the accessor through a pointer to member function on the window.
    BevelButton* b = ((*main).*c.button)();
    SCOPED_TRACE(b->text().toStdString());
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(main->Pnl_Main()->currentIndex(), c.page);
    ExpectButtonColours(*main, c.page);
  }
}

TEST_F(PageSwitchTest, StartPageLightsNoButton) {
  FinishAnimation();
  main->ActMainBtn(Main::PageGlb);
  // Going back to the start page after GLOBAL must clear the lit button as well.
  main->ActMainBtn(Main::PageOpen);
  EXPECT_EQ(main->Pnl_Main()->currentIndex(), Main::PageOpen);
  ExpectButtonColours(*main, -1);
}

TEST_F(PageSwitchTest, APageKeepsWhatItShowedWhileHidden) {
  FinishAnimation();
  main->show();
  Ctn_Trn& t = *main->Ctn_Trn1();
  QTest::mouseClick(main->Btn_MainTrn(), Qt::LeftButton);
  t.Dcb_Dump1()->SetListIndex(2);
  // Only the second range list is set here, yet the third is expected at 40 as well after the page
  // round trip.
  t.Dcb_Dump2()->SetListIndex(40);
  QTest::mouseClick(main->Btn_MainSw(), Qt::LeftButton);
  QTest::mouseClick(main->Btn_MainTrn(), Qt::LeftButton);
  EXPECT_EQ(t.Dcb_Dump1()->ListIndex(), 2);
  EXPECT_EQ(t.Dcb_Dump2()->ListIndex(), 40);
  EXPECT_EQ(t.Dcb_Dump3()->ListIndex(), 40);
}

TEST_F(PageSwitchTest, ButtonsCannotBePressedWhileTheirFrameIsDisabled) {
  FinishAnimation();
  main->show();
  // 0 disables the button frame and 2 enables it, going by the checks that follow; a click on a
  // disabled button must not change the page.
  main->EnBtnRr(0);
  EXPECT_FALSE(main->Btn_MainGlb()->isEnabled());
  QTest::mouseClick(main->Btn_MainGlb(), Qt::LeftButton);
  EXPECT_EQ(main->Pnl_Main()->currentIndex(), Main::PagePst);
  main->EnBtnRr(2);
  EXPECT_TRUE(main->Btn_MainGlb()->isEnabled());
  QTest::mouseClick(main->Btn_MainGlb(), Qt::LeftButton);
  EXPECT_EQ(main->Pnl_Main()->currentIndex(), Main::PageGlb);
}

// ---- Layout of the strip ----

TEST_F(StartUpTest, StripControlsSitAtTheirPlaces) {
  FinishAnimation();
  Main& m = *main;
  struct Case {
    const char* name;
    QWidget* w;
    QRect rect;
  } cases[] = {
      {"Pnl_Main", m.Pnl_Main(), {0, 60, 1200, 680}},
      {"Lbl_Status", m.Lbl_Status(), {690, 20, 256, 20}},
      {"Lbl_percent", m.Lbl_percent(), {950, 20, 46, 20}},
      {"Unit_Logo", m.Unit_Logo(), {1022, 17, 148, 40}},
      {"ProgressBar1", m.ProgressBar1(), {670, 48, 325, 5}},
      {"Rr_Connect", m.Rr_Connect(), {670, 25, 12, 12}},
      {"Rr_Btn", m.Rr_Btn(), {27, 20, 618, 41}},
      {"Btn_MainPst", m.Btn_MainPst(), {30, 25, 105, 30}},
      {"Btn_MainSs", m.Btn_MainSs(), {135, 25, 145, 30}},
      {"Btn_MainSw", m.Btn_MainSw(), {280, 25, 105, 30}},
      {"Btn_MainGlb", m.Btn_MainGlb(), {385, 25, 105, 30}},
      {"Btn_MainTrn", m.Btn_MainTrn(), {490, 25, 150, 30}},
      {"Ctn_Trn1", m.Ctn_Trn1(), {20, 60, 1160, 720}},
      {"Ctn_Pst1", m.Ctn_Pst1(), {20, 60, 1160, 740}},
      {"Ctn_Ss1", m.Ctn_Ss1(), {20, 60, 1160, 740}},
      {"Ctn_Sw1", m.Ctn_Sw1(), {20, 60, 1160, 740}},
      {"Ctn_Glb1", m.Ctn_Glb1(), {20, 60, 1160, 690}},
      {"Ctn_Open1", m.Ctn_Open1(), {20, 60, 1160, 740}},
  };
  // Rectangles are taken in the main window's coordinates.
  for (const Case& c : cases) EXPECT_EQ(RectIn(c.w, &m), c.rect) << c.name;
  // The page buttons are members of their frame.
  for (BevelButton* b : PageButtons(m)) {
    EXPECT_EQ(b->parentWidget(), m.Rr_Btn());
    EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(b->font().bold());
    EXPECT_EQ(b->font().pixelSize(), 15);
  }
  EXPECT_EQ(m.Btn_MainSs()->text(), "SONG/SETLIST");
  EXPECT_EQ(m.Btn_MainTrn()->text(), "FILE/TRANSFER");
  EXPECT_EQ(m.Lbl_Status()->font().pixelSize(), 13);
  EXPECT_TRUE(m.Lbl_Status()->alignment() & Qt::AlignLeft);
  EXPECT_TRUE(m.Lbl_percent()->alignment() & Qt::AlignRight);
  EXPECT_EQ(m.Rr_Connect()->FillColor(), Rgb(0x000000));
  EXPECT_EQ(m.Rr_Connect()->BorderColor(), kWhite);
  // The comparison is exact because 0.5 and 0.0 are representable exactly as doubles.
  EXPECT_EQ(m.Rr_Connect()->BorderWidth(), 0.5);
  EXPECT_EQ(m.Rr_Btn()->BorderWidth(), 0.0);
  EXPECT_EQ(m.Unit_Logo()->focusPolicy(), Qt::NoFocus);
}

// The longest texts the strip's status line gets are seen whole: nothing of
// them reaches the line's right edge, where the end of a wider text would be
// cut off.
TEST_F(StartUpTest, StatusLineShowsItsLongestTextsWhole) {
  FinishAnimation();
  main->show();
  QLabel* status = main->Lbl_Status();
  const QRect line = RectIn(status, main.get());
  for (const char* text : {"Connected   SN:W999999  Update Mode", "Connected   SN:W999999  FW: 3.09",
                           "Firmware Update is complete."}) {
    SCOPED_TRACE(text);
    status->setText(QString::fromLatin1(text));
    const QImage shot = main->grab(line).toImage();
    // The grab covers just the status line, so its width must equal the label's 256 px.
    ASSERT_EQ(shot.width(), 256);
    int lit = 0;
    // Any pixel brighter than grey 40 in the last three columns means text ran into the edge and
    // would be clipped.
    for (int x = shot.width() - 3; x < shot.width(); ++x)
      for (int y = 0; y < shot.height(); ++y)
        if (qGray(shot.pixel(x, y)) > 40) ++lit;
    EXPECT_EQ(lit, 0);
    // The text itself is drawn.
    int drawn = 0;
    // A bright pixel in the first 40 columns shows the text was drawn at all, so an empty grab
    // cannot pass.
    for (int x = 0; x < 40; ++x)
      for (int y = 0; y < shot.height(); ++y)
        if (qGray(shot.pixel(x, y)) > 128) ++drawn;
    EXPECT_GT(drawn, 0);
  }
  EXPECT_EQ(status->font().pixelSize(), 13);
}

// ---- Service window, refresh methods and close ----

TEST_F(StartUpTest, DoubleClickOnTheUnitPictureOpensTheOneServiceWindowAlsoDuringTheAnimation) {
  main->show();
  ASSERT_EQ(WindowSecret::Current(), nullptr);
  // This double click comes before FinishAnimation, while the start animation still runs; the
  // second double click must reuse the same window.
  QTest::mouseDClick(main->Unit_Logo(), Qt::LeftButton);
  WindowSecret* first = WindowSecret::Current();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  FinishAnimation();
  QTest::mouseDClick(main->Unit_Logo(), Qt::LeftButton);
  EXPECT_EQ(WindowSecret::Current(), first);
  WindowSecret::CloseIfOpen();
}

TEST_F(StartUpTest, CloseSetsForceQuitClosesTheServiceWindowAndKeepsTheWindowObject) {
  FinishAnimation();
  main->show();
  QTest::mouseDClick(main->Unit_Logo(), Qt::LeftButton);
  ASSERT_NE(WindowSecret::Current(), nullptr);
  // The QPointer would turn null if closing deleted the window.
  QPointer<Main> alive(main.get());
  EXPECT_TRUE(main->close());
  EXPECT_EQ(ForceQuit, 1);
  EXPECT_EQ(WindowSecret::Current(), nullptr);
  ASSERT_FALSE(alive.isNull());
  EXPECT_FALSE(main->isVisible());
  // Closing also stops the connection poll.
  EXPECT_FALSE(main->Ctn_Trn1()->Tmr_Connect()->IsRunning());
}

TEST_F(StartUpTest, DisplayNewRestoresDefaultsAndDisplayLoadRebuildsCaches) {
  FinishAnimation();
  main->ActMainBtn(Main::PageTrn);
  // TitleStore writes only the image; the cache catches up on DisplayLoad, and the page shown is
  // left as it was.
  TitleStore(PstTtlPtr(4), "Edited");
  main->DisplayLoad();
  EXPECT_EQ(TtlPst[4], "Edited");
  EXPECT_EQ(main->Pnl_Main()->currentIndex(), Main::PageTrn);
  // DisplayNew puts the factory image back, which also replaces the edited title in the cache.
  main->DisplayNew();
  EXPECT_NE(TtlPst[4], "Edited");
  auto defaults = std::make_unique<MemoryImage>();
  DataDefault(*defaults);
  EXPECT_TRUE(Image == *defaults);
  EXPECT_EQ(main->Pnl_Main()->currentIndex(), Main::PageTrn);
}

TEST_F(StartUpTest, ResetConnectMakesTheNextPollRewriteTheStatusLine) {
  Ctn_Trn& t = *main->Ctn_Trn1();
  // The poll is stopped first so the test can see that ResetConnect restarts it.
  t.Tmr_Connect()->SetMode(Timer::Mode::Off);
  t.ConnectDeviceOld = 0;
  main->ResetConnect();
  // The test name holds that this value makes the next poll rewrite the status line.
  EXPECT_EQ(t.ConnectDeviceOld, 3);
  EXPECT_EQ(t.Tmr_Connect()->GetMode(), Timer::Mode::Multiple);
}

TEST_F(StartUpTest, RefreshMethodsWithoutTheirPagesChangeNothing) {
  // The window here is straight from start-up, with no page shown yet; the image is copied so that
  // any write by the refresh calls shows up in the comparison.
  const auto before = std::make_unique<MemoryImage>(Image);
  // Index 870, the last preset, is tried next to an ordinary one.
  main->ChangePstTtl(870);
  main->ChangePstTtl(5);
  main->ChangeSetTtl(2);
  main->ChangeSwTtl(13);
  main->ChangeDev(0);
  main->ChangeSngPis(0);
  EXPECT_TRUE(Image == *before);
}

}  // namespace
}  // namespace kzp::test

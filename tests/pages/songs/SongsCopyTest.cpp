// "Copy To" on the song and setlist lists, through the copy dialog and the
// page's copy poll timers.
#include "SongsFixture.h"
#include "dialogs/copy/WindowCopy.h"
#include "ui/BevelButton.h"
#include "ui/Dialogs.h"

namespace kzp::test {
namespace {

class SsCopyTest : public SsTest {
 protected:
  // Driver is reached through the class, so it is cleared here as well; a lambda left by a test
  // that stopped early can then never drive a later test's dialog.
  ~SsCopyTest() override { WindowCopy::Driver = nullptr; }

  // Right-clicks row `row` of list l, chooses "Copy To", and in the dialog
  // picks target row `target` and presses COPY (target -1: CANCEL).
  void CopyTo(ListBox* l, int row, int target) {
    // The row is selected first, as a user's click before the right-click would.
    Click(l, row);
    // The driver stands in for the user: it gets the opened dialog and either cancels or chooses
    // the target row and presses COPY, with target captured by value.
    WindowCopy::Driver = [target](WindowCopy& d) {
      if (target < 0) {
        QTest::mouseClick(d.Btn_Cancel(), Qt::LeftButton);
        return;
      }
      d.Lbx_Copy()->SetListIndex(target);
      QTest::mouseClick(d.Btn_Copy(), Qt::LeftButton);
    };
    // The responder answers the context menu with its "Copy To" item.
    Dialogs::Responder user;
    user.menuChoices.push_back("Copy To");
    const QPoint p = At(l, row);
    QContextMenuEvent e(QContextMenuEvent::Mouse, p, l->viewport()->mapToGlobal(p));
    QApplication::sendEvent(l->viewport(), &e);
    // Cleared straight away so a later dialog in the same test is not driven by this lambda.
    WindowCopy::Driver = nullptr;
  }
};

TEST_F(SsCopyTest, ASongCopyTakesSlotsAndTitleAndKeepsTheTargetsTail) {
  // Song 4 gets bytes 100..163, unlike any default, so each copied byte can be told apart.
  for (int b = 0; b < 64; ++b) DataSng[4][b] = static_cast<Byte>(b + 100);
  TitleStore(SngTtlPtr(4), "Source");
  // Bytes 34..63 of the target get their own offsets; they lie past the copied part and must
  // survive.
  for (int b = 34; b < 64; ++b) DataSng[11][b] = static_cast<Byte>(b);
  SetSetlistSong(DataSet[0], 20, 11);
  SetSetlistSong(DataSet[0], 30, 11);
  SetSetlistSong(DataSet[1], 0, 11);
  Reload();
  const auto other = SetBytes(1);

  CopyTo(page->Lbx_SsSng(), 4, 11);
  // CopyWhat 1 marks a song copy; the copy is finished by a repeating poll timer of period 50, and
  // one Tick stands in for it.
  EXPECT_EQ(CopyWhat, 1);
  EXPECT_EQ(page->Tmr_CopySng()->GetMode(), Timer::Mode::Multiple);
  EXPECT_EQ(page->Tmr_CopySng()->Period(), 50);
  page->Tmr_CopySng()->Tick();

  // Only the first 34 bytes move: six 3-byte slots (0..17) and the 16-byte title (18..33).
  EXPECT_TRUE(std::equal(DataSng[4], DataSng[4] + 34, DataSng[11]));
  for (int b = 34; b < 64; ++b) EXPECT_EQ(DataSng[11][b], b);
  EXPECT_EQ(TtlSng[11], "Source");
  EXPECT_EQ(page->Lbx_SsSng()->Cell(11, 1), "Source");
  EXPECT_EQ(page->Lbx_SsAvSng()->Cell(11, 1), "Source");
  // Rows 20 and 30 name song 11 by the setup and row 11 by default, so all three show the new
  // title with label S.012 (11 + 1).
  for (int j : {11, 20, 30}) EXPECT_EQ(page->Lbx_SsSngInSet()->Cell(j, 1), " = (S.012)  Source") << j;
  // Setlist 1 also names song 11, but a song copy writes no setlist byte.
  EXPECT_EQ(SetBytes(1), other);
  EXPECT_EQ(stub.status.text(), "Copy completed");
  EXPECT_EQ(stub.resetConnect, 1);
  EXPECT_EQ(CopyDone, 0);
  EXPECT_FALSE(page->Tmr_CopySng()->IsRunning());
  // The source stays the shown song.
  EXPECT_EQ(page->RowSng, 4);
}

TEST_F(SsCopyTest, ACancelledCopyChangesNothing) {
  const auto before = std::make_unique<MemoryImage>(Image);
  CopyTo(page->Lbx_SsSng(), 2, -1);
  // A cancelled dialog leaves CopyDone at 1; the tick then writes nothing, posts no status and
  // clears it.
  EXPECT_EQ(CopyDone, 1);
  page->Tmr_CopySng()->Tick();
  EXPECT_TRUE(Image == *before);
  EXPECT_EQ(stub.status.text(), "");
  EXPECT_EQ(stub.resetConnect, 0);
  EXPECT_FALSE(page->Tmr_CopySng()->IsRunning());
  EXPECT_EQ(CopyDone, 0);
}

TEST_F(SsCopyTest, ACopyOntoItselfChangesNoByteAndCompletes) {
  const auto before = std::make_unique<MemoryImage>(Image);
  CopyTo(page->Lbx_SsSet(), 5, 5);
  page->Tmr_CopySet()->Tick();
  EXPECT_TRUE(Image == *before);
  EXPECT_EQ(stub.status.text(), "Copy completed");
}

TEST_F(SsCopyTest, ASetlistCopyTakesEveryPositionAndTheTitle) {
  for (int j = 0; j < 56; ++j) SetSetlistSong(DataSet[3], j, 869 - j);
  TitleStore(SetTtlPtr(3), "Tour");
  Reload();
  CopyTo(page->Lbx_SsSet(), 3, 40);
  // CopyWhat 2 marks a setlist copy.
  EXPECT_EQ(CopyWhat, 2);
  page->Tmr_CopySet()->Tick();
  // The whole record matches: 56 two-byte positions and the title at byte 112.
  EXPECT_EQ(SetBytes(40), SetBytes(3));
  EXPECT_EQ(TtlSet[40], "Tour");
  EXPECT_EQ(page->Lbx_SsSet()->Cell(40, 1), "Tour");
  // Only the target index 40 is announced.
  EXPECT_EQ(stub.setTtl, std::vector<std::int64_t>{40});
  EXPECT_EQ(stub.status.text(), "Copy completed");
  EXPECT_EQ(stub.resetConnect, 1);
}

TEST_F(SsCopyTest, ATickWithNoAnswerWaitsAndOneNamingNoRecordWritesNothing) {
  page->Tmr_CopySng()->SetMode(Timer::Mode::Multiple);
  CopyDone = 0;
  // With CopyDone 0 no answer has come yet, so the tick leaves the timer running.
  page->Tmr_CopySng()->Tick();
  EXPECT_TRUE(page->Tmr_CopySng()->IsRunning());
  const auto before = std::make_unique<MemoryImage>(Image);
  CopyDone = 2;
  // 870 is one past the last song index 869 and 64 one past the last setlist index 63, so neither
  // answer names a record.
  CopyAdd = 870;
  page->Tmr_CopySng()->Tick();
  page->Tmr_CopySet()->SetMode(Timer::Mode::Multiple);
  CopyDone = 2;
  CopyAdd = 64;
  page->Tmr_CopySet()->Tick();
  EXPECT_TRUE(Image == *before);
  EXPECT_FALSE(page->Tmr_CopySng()->IsRunning());
  EXPECT_FALSE(page->Tmr_CopySet()->IsRunning());
  EXPECT_EQ(CopyDone, 0);
}

}  // namespace
}  // namespace kzp::test

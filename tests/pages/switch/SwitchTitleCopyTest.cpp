// Switch and page titles typed into their fields, and "Copy To" on a switch
// oval through the copy dialog.
#include <QContextMenuEvent>

#include "SwitchFixture.h"
#include "dialogs/copy/WindowCopy.h"
#include "ui/Dialogs.h"

namespace kzp::test {
namespace {

using SwTitleTest = SwTest;

// Copies exactly n bytes, trailing spaces and any zero bytes included, so the comparisons below
// see a title's padding as well as its text.
std::string Bytes(const Byte* p, int n) { return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)); }

// Each case lists the 16 bytes stored and the trimmed cached title. Leading spaces stay in the
// store but not in the cache, '{' and 'é' become '*', and the 17th character of
// "0123456789ABCDEFG" is dropped.
TEST_F(SwTitleTest, TypedSwitchTitlesFollowTheEntryRule) {
  struct Case {
    QString typed;
    std::string stored, cached;
  } cases[] = {
      {"ABC", "ABC             ", "ABC"},
      {"", "                ", ""},
      {"  A", "  A             ", "A"},
      {"a{b", "a*b             ", "a*b"},
      {QString::fromUtf8("Caf\u00e9"), "Caf*            ", "Caf*"},
      {"0123456789ABCDEFG", "0123456789ABCDEF", "0123456789ABCDEF"},
  };
  // Page 2 with switch 0 selected. Nine switches to a page put field 4 of page 2 at switch 2*9+3 =
  // 21, at byte 21's record offset 112.
  Show(2, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    // Cleared per case so that each case checks only the notices its own typing sent.
    stub.swTtl.clear();
    Type(page->Txf_SwSw04(), c.typed);
    EXPECT_EQ(Bytes(DataSw[21] + 112, 16), c.stored);
    EXPECT_EQ(TtlSw[2][3], c.cached);
    ASSERT_FALSE(stub.swTtl.empty());
    for (std::int64_t a : stub.swTtl) EXPECT_EQ(a, 21);
    // The field is compared with the typed text cut to 16 characters, not with the stored or
    // cached form.
    EXPECT_EQ(page->Txf_SwSw04()->text(), c.typed.left(16));  // the field keeps what was typed
  }
  EXPECT_EQ(page->PressSw, 3);  // the click in the field selected its switch
}

TEST_F(SwTitleTest, AKeyThatChangesNothingStoresNothing) {
  Show(0, 4);
  QTest::mouseClick(page->Txf_SwSw05(), Qt::LeftButton);
  // A byte-for-byte snapshot, so any write at all, even of equal text, would still have to leave
  // the image equal.
  const MemoryImage before = Image;
  for (Qt::Key k : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_Shift, Qt::Key_Tab})
    QTest::keyClick(page->Txf_SwSw05(), k);
  // The page title field gets the same test, with a key that moves only the cursor.
  QTest::keyClick(page->TxF_SwPgTtl(), Qt::Key_End);
  EXPECT_TRUE(Image == before);
  EXPECT_TRUE(stub.swTtl.empty());
  EXPECT_EQ(page->Txf_SwSw05()->text(), "TAP");
}

// Switch 3 of page 5 is switch 5*9+3 = 48, which the last notice names. Page 5's title slot starts
// at 5*16 = 80.
TEST_F(SwTitleTest, PageTitleStoresIntoItsPageAndNamesTheSelectedSwitch) {
  Show(5, 3);
  Type(page->TxF_SwPgTtl(), "Live Set");
  EXPECT_EQ(Bytes(DataPgTtl + 80, 16), "Live Set        ");
  EXPECT_EQ(TtlPg[5], "Live Set");
  EXPECT_EQ(stub.swTtl.back(), 48);
  // The slot before it, at 4*16 = 64, keeps its own bytes: the page title write stays within its
  // 16.
  EXPECT_EQ(Bytes(DataPgTtl + 64, 16), "Page.5          ");
}

// After a page change the field keeps the focus: what is typed is the title
// of that field's switch on the new page, the selection stays on switch 0.
TEST_F(SwTitleTest, AFocusedFieldStoresItsSwitchOfTheNewPage) {
  // Switch 6 is field 7. After the page-up, the same field stands for switch 1*9+6 = 15.
  Show(0, 6);
  QTest::mouseClick(page->Txf_SwSw07(), Qt::LeftButton);
  QTest::mouseClick(page->Btn_SwPgUp(), Qt::LeftButton);
  EXPECT_EQ(page->PressSw, 0);
  // Moves the cursor to the end so that "X" is appended to the shown title.
  page->Txf_SwSw07()->end(false);
  QTest::keyClicks(page->Txf_SwSw07(), "X");
  EXPECT_EQ(TtlSw[1][6], "NONAMEX");
  EXPECT_EQ(stub.swTtl.back(), 15);
  EXPECT_EQ(TtlSw[0][6], "NONAME");
  EXPECT_EQ(page->PressSw, 0);
}

class SwCopyTest : public SwTest {
 protected:
  // Driver is static and would otherwise answer the dialog in a later test.
  ~SwCopyTest() override { WindowCopy::Driver = nullptr; }
  // A right press on oval n, then "Copy To" from its menu; the dialog is
  // answered by `answer`.
  void CopyFrom(int n, std::function<void(WindowCopy&)> answer) {
    // The right press selects oval n; the context menu event then opens the menu the Responder
    // answers.
    PressOval(n, Qt::RightButton);
    Dialogs::Responder r;
    r.menuChoices = {QStringLiteral("Copy To")};
    WindowCopy::Driver = std::move(answer);
    // The ovals are numbered from 1, n from 0.
    Oval* o = page->Ovl_SwSwNr(n + 1);
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(22, 22), o->mapToGlobal(QPoint(22, 22)));
    QApplication::sendEvent(o, &e);
    ASSERT_EQ(r.shown.size(), 1u);
    EXPECT_EQ(r.shown[0].menuItems, QStringList{"Copy To"});
  }
  static std::function<void(WindowCopy&)> CopyTo(int row) {
    return [row](WindowCopy& d) {
      d.Lbx_Copy()->SetListIndex(row);
      QTest::mouseClick(d.Btn_Copy(), Qt::LeftButton);
    };
  }
};

TEST_F(SwCopyTest, CopyToTheLastSwitchCopiesAllBytesOfTheRightClickedSwitch) {
  // A left press elsewhere first, so that the check of PressSw shows the right press moved the
  // selection.
  PressOval(2);
  CopyFrom(0, CopyTo(71));
  EXPECT_EQ(page->PressSw, 0);  // the right press selected the source
  EXPECT_EQ(CopyWhat, 3);
  EXPECT_EQ(page->Tmr_CopySw()->GetMode(), Timer::Mode::Multiple);
  // Differing before the tick shows that the copy waits for the timer.
  EXPECT_NE(0, std::memcmp(DataSw[0], DataSw[71], 128));  // nothing before the tick
  const QString fields[9] = {page->Txf_SwSw01()->text(), page->Txf_SwSw02()->text(), page->Txf_SwSw03()->text(),
                             page->Txf_SwSw04()->text(), page->Txf_SwSw05()->text(), page->Txf_SwSw06()->text(),
                             page->Txf_SwSw07()->text(), page->Txf_SwSw08()->text(), page->Txf_SwSw09()->text()};
  MemoryImage expect = Image;
  // The whole expected image is the old one with switch 0's 128 bytes over switch 71. Switch 71 is
  // 7*9+8, whose cached title is TtlSw[7][8].
  std::memcpy(expect.DataSw[71], DataSw[0], 128);
  page->Tmr_CopySw()->Tick();
  EXPECT_TRUE(Image == expect);
  EXPECT_EQ(TtlSw[7][8], "PS.1");
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(page->Txf_SwSwNr(n)->text(), fields[n - 1]);
  EXPECT_EQ(stub.swTtl, std::vector<std::int64_t>{71});
  EXPECT_EQ(stub.status.text(), "Copy completed");
  EXPECT_EQ(stub.resetConnect, 1);
  EXPECT_EQ(page->Tmr_CopySw()->GetMode(), Timer::Mode::Off);
  EXPECT_EQ(CopyDone, 0);
  // Further ticks do nothing more.
  page->Tmr_CopySw()->Tick();
  EXPECT_EQ(stub.resetConnect, 1);
}

TEST_F(SwCopyTest, ATargetOnTheShownPageTakesTheSourceFieldsText) {
  Show(1, 0);
  Type(page->Txf_SwSw01(), "a{b");  // stored "a*b", shown as typed
  stub.swTtl.clear();
  // Switch 4 of page 1 is 13; row 16 is field 16-9+1 = 8 on the shown page.
  CopyFrom(4, CopyTo(9 + 7));
  page->Tmr_CopySw()->Tick();
  EXPECT_EQ(0, std::memcmp(DataSw[13], DataSw[16], 128));
  EXPECT_EQ(page->Txf_SwSw08()->text(), "IA.04");
  EXPECT_EQ(TtlSw[1][7], "IA.04");
  EXPECT_EQ(page->Txf_SwSw01()->text(), "a{b");
  EXPECT_EQ(page->PressSw, 4);
  EXPECT_EQ(stub.swTtl, std::vector<std::int64_t>{16});
}

TEST_F(SwCopyTest, CancelOrCloseChangesNothing) {
  const std::function<void(WindowCopy&)> answers[] = {
      [](WindowCopy& d) { QTest::mouseClick(d.Btn_Cancel(), Qt::LeftButton); },
      [](WindowCopy& d) { d.close(); },
  };
  for (const auto& answer : answers) {
    const MemoryImage before = Image;
    CopyFrom(3, answer);
    // A tick after each answer shows no copy was left pending.
    page->Tmr_CopySw()->Tick();
    EXPECT_TRUE(Image == before);
    EXPECT_EQ(page->Tmr_CopySw()->GetMode(), Timer::Mode::Off);
    EXPECT_EQ(CopyDone, 0);
  }
  EXPECT_TRUE(stub.swTtl.empty());
  EXPECT_EQ(stub.status.text(), QString());
  EXPECT_EQ(stub.resetConnect, 0);
}

TEST_F(SwCopyTest, AMenuDismissedWithoutAChoiceOnlySelects) {
  PressOval(6, Qt::RightButton);
  Dialogs::Responder r;  // no choice
  Oval* o = page->Ovl_SwSw03();
  // Ovl_SwSw03 stands for switch 2, which the press selects although no menu choice is made.
  QTest::mousePress(o, Qt::RightButton, {}, QPoint(22, 22));
  QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(22, 22), o->mapToGlobal(QPoint(22, 22)));
  QApplication::sendEvent(o, &e);
  EXPECT_EQ(page->PressSw, 2);
  EXPECT_EQ(CopyWhat, 0);
  EXPECT_EQ(page->Tmr_CopySw()->GetMode(), Timer::Mode::Off);
}

TEST_F(SwCopyTest, CopyingASwitchOntoItselfChangesNoByteAndStillReports) {
  // Page 2 switch 4 is switch 22, the same as the target row, so source and target coincide.
  Show(2, 4);
  const MemoryImage before = Image;
  CopyFrom(4, CopyTo(22));
  page->Tmr_CopySw()->Tick();
  EXPECT_TRUE(Image == before);
  EXPECT_EQ(stub.status.text(), "Copy completed");
  EXPECT_EQ(page->Txf_SwSw05()->text(), "P.BPM+");
}

}  // namespace
}  // namespace kzp::test

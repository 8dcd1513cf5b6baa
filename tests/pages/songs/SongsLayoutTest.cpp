// The page's controls: place, parent, texts, fonts, list settings, colours as
// rendered, and the state of a freshly built page.
#include <QImage>
#include <QLabel>
#include <QMenu>

#include "SongsFixture.h"
#include "ui/Dialogs.h"
#include "ui/RoundRect.h"

namespace kzp::test {
namespace {

// Maps the widget's top-left corner into page coordinates and keeps its own size. A control inside
// a frame is therefore compared as placed on the page: Llb_SsMd1, expected at (70, 45) on the page
// inside Rr_Comm1 at (10, 35), sits at (60, 10) in its frame.
QRect PageRect(const QWidget* w, const QWidget* page) { return QRect(w->mapTo(page, QPoint(0, 0)), w->size()); }

// Each case gives a control's rectangle in page coordinates rather than in its frame's, together
// with the widget that must be its direct parent.
TEST_F(SsTest, EveryControlSitsAtItsPlaceInItsFrame) {
  Ctn_Ss& p = *page;
  QWidget* pg = page.get();
  struct Case {
    const char* name;
    QWidget* w;
    QRect rect;
    QWidget* parent;
  } cases[] = {
      {"Llb_SsBg1", p.Llb_SsBg1(), {40, 11, 100, 20}, pg},
      {"Llb_SsBg2", p.Llb_SsBg2(), {40, 346, 100, 20}, pg},
      {"Rr_Comm1", p.Rr_Comm1(), {10, 35, 1140, 290}, pg},
      {"Llb_SsMd1", p.Llb_SsMd1(), {70, 45, 100, 20}, p.Rr_Comm1()},
      {"Llb_SsMd2", p.Llb_SsMd2(), {440, 45, 141, 20}, p.Rr_Comm1()},
      {"Llb_SsMd3", p.Llb_SsMd3(), {810, 45, 149, 20}, p.Rr_Comm1()},
      {"Llb_SsSm1", p.Llb_SsSm1(), {446, 180, 130, 20}, p.Rr_Comm1()},
      {"Llb_SsSm2", p.Llb_SsSm2(), {428, 271, 80, 20}, p.Rr_Comm1()},
      {"Lbx_SsSng", p.Lbx_SsSng(), {40, 70, 340, 225}, p.Rr_Comm1()},
      {"Lbx_SsPstInSng", p.Lbx_SsPstInSng(), {410, 70, 340, 86}, p.Rr_Comm1()},
      {"Lbx_SsAvPst", p.Lbx_SsAvPst(), {780, 70, 340, 225}, p.Rr_Comm1()},
      {"Dcb_SngBpm", p.Dcb_SngBpm(), {607, 180, 100, 18}, p.Rr_Comm1()},
      {"Label1", p.Label1(), {1004, 46, 100, 20}, p.Rr_Comm1()},
      {"Txf_SsSngTtl", p.Txf_SsSngTtl(), {527, 271, 184, 22}, p.Rr_Comm1()},
      {"Rr_Comm2", p.Rr_Comm2(), {10, 370, 1140, 290}, pg},
      {"Llb_SsMd4", p.Llb_SsMd4(), {70, 380, 100, 20}, p.Rr_Comm2()},
      {"Llb_SsMd5", p.Llb_SsMd5(), {440, 380, 154, 20}, p.Rr_Comm2()},
      {"Llb_SsMd6", p.Llb_SsMd6(), {810, 380, 148, 20}, p.Rr_Comm2()},
      {"Llb_SsSm3", p.Llb_SsSm3(), {428, 606, 80, 20}, p.Rr_Comm2()},
      {"Lbx_SsSet", p.Lbx_SsSet(), {40, 405, 340, 225}, p.Rr_Comm2()},
      {"Lbx_SsSngInSet", p.Lbx_SsSngInSet(), {410, 405, 340, 174}, p.Rr_Comm2()},
      {"Lbx_SsAvSng", p.Lbx_SsAvSng(), {780, 405, 340, 225}, p.Rr_Comm2()},
      {"Label2", p.Label2(), {1004, 380, 100, 20}, p.Rr_Comm2()},
      {"Txf_SsSetTtl", p.Txf_SsSetTtl(), {527, 606, 184, 22}, p.Rr_Comm2()},
  };
  // The frames start at y 35 and y 370 and are each 290 high, so the lower one ends at 660, which
  // leaves 15 pixels of page below it.
  EXPECT_EQ(page->size(), QSize(1160, 675));
  for (const Case& c : cases) {
    const QRect r = PageRect(c.w, pg);
    // A caption a little wider than its box keeps its size and takes the
    // blank beside the box.
    if (qobject_cast<QLabel*>(c.w) && r != c.rect) {
      EXPECT_TRUE(r.contains(c.rect) && r.height() == c.rect.height()) << c.name;
    } else {
      EXPECT_EQ(r, c.rect) << c.name;
    }
    EXPECT_EQ(c.w->parentWidget(), c.parent) << c.name;
    // The mask rejects every policy that carries the Tab bit, StrongFocus and WheelFocus as well
    // as TabFocus.
    EXPECT_FALSE(c.w->focusPolicy() & Qt::TabFocus) << c.name << " is a tab stop";
  }
  // Both frames must share one look: a thin white border, a black fill and 16 by 16 corners.
  for (RoundRect* r : {p.Rr_Comm1(), p.Rr_Comm2()}) {
    EXPECT_DOUBLE_EQ(r->BorderWidth(), 0.7);
    EXPECT_EQ(r->BorderColor(), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(r->FillColor(), QColor(0, 0, 0));
    EXPECT_DOUBLE_EQ(r->CornerWidth(), 16);
    EXPECT_DOUBLE_EQ(r->CornerHeight(), 16);
  }
}

TEST_F(SsTest, LabelsCarryTheirTextsAndLooks) {
  Ctn_Ss& p = *page;
  struct Case {
    QLabel* l;
    const char* text;
    bool bold, italic, right;
  } cases[] = {
      {p.Llb_SsBg1(), "SONG", true, false, false},
      {p.Llb_SsBg2(), "SETLIST", true, false, false},
      {p.Llb_SsMd1(), "Song List", false, false, false},
      {p.Llb_SsMd2(), "Presets In Song", false, false, false},
      {p.Llb_SsMd3(), "Avaiable Presets\r\n", false, false, false},
      {p.Llb_SsSm1(), "Preset BPM In Song", false, false, false},
      {p.Llb_SsSm2(), "Song Title", false, false, true},
      {p.Label1(), "Double-click", false, true, true},
      {p.Llb_SsMd4(), "Setlists", false, false, false},
      {p.Llb_SsMd5(), "Songs In Setlist", false, false, false},
      {p.Llb_SsMd6(), "Available Songs", false, false, false},
      {p.Llb_SsSm3(), "Setlist Title", false, false, true},
      {p.Label2(), "Double-click", false, true, true},
  };
  for (const Case& c : cases) {
    // The texts are compared exactly, so the CR LF that ends the available-presets caption is part
    // of what is expected.
    EXPECT_EQ(c.l->text(), QString::fromLatin1(c.text));
    EXPECT_EQ(c.l->font().bold(), c.bold) << c.text;
    EXPECT_EQ(c.l->font().italic(), c.italic) << c.text;
    // Only the AlignRight bit is tested, so a right-aligned label counts as right whatever its
    // vertical alignment is.
    EXPECT_EQ(bool(c.l->alignment() & Qt::AlignRight), c.right) << c.text;
    // Every caption is readable whole in its box.
    const QString line = c.l->text().section(QLatin1Char('\r'), 0, 0);
    // The width is measured in the label's own font, so the bold SONG and SETLIST captions are
    // measured bold.
    EXPECT_LE(QFontMetrics(c.l->font()).horizontalAdvance(line), c.l->width()) << c.text;
  }
}

TEST_F(SsTest, ListsHaveTheirColumnsDraggingAndSelectionRules) {
  Ctn_Ss& p = *page;
  struct Case {
    ListBox* l;
    int col0;
    bool reorderable;
  } cases[] = {{p.Lbx_SsSng(), 100, true},     {p.Lbx_SsPstInSng(), 60, true}, {p.Lbx_SsAvPst(), 100, false},
               {p.Lbx_SsSet(), 100, true},     {p.Lbx_SsSngInSet(), 75, true}, {p.Lbx_SsAvSng(), 100, false}};
  for (const Case& c : cases) {
    // Every list has two columns. Column 0 is 60 wide in the slot list, 75 in the position list
    // and 100 in the other four.
    EXPECT_EQ(c.l->ColumnCount(), 2);
    EXPECT_EQ(c.l->columnWidth(0), c.col0);
    EXPECT_EQ(c.l->DragReorderRows(), c.reorderable);
    // Only the four reorderable lists keep a selected row.
    EXPECT_EQ(c.l->RequiresSelection(), c.reorderable);
    EXPECT_EQ(c.l->font().pixelSize(), 14);
  }
  // Once a row is selected, a reorderable list cannot be left without one;
  // an available list can.
  Click(p.Lbx_SsSng(), 0, Qt::ControlModifier);
  EXPECT_EQ(p.Lbx_SsSng()->ListIndex(), 0);
  Click(p.Lbx_SsAvSng(), 0, Qt::ControlModifier);
  EXPECT_EQ(p.Lbx_SsAvSng()->ListIndex(), -1);
  // Both title fields take at most 16 characters.
  EXPECT_EQ(p.Txf_SsSngTtl()->maxLength(), 16);
  EXPECT_EQ(p.Txf_SsSetTtl()->maxLength(), 16);
}

TEST_F(SsTest, ANewPageHoldsZeroStateAndRunningCopyTimers) {
  // A second page is built on the stack so the constructor's own state is seen, without the
  // DisplayInitial call and the timer changes the fixture applies to its page.
  Ctn_Ss fresh;
  EXPECT_EQ(fresh.RowSng + fresh.RowPstInSng + fresh.RowAvSng + fresh.RowSet + fresh.RowSngInSet + fresh.RowAvPst, 0);
  EXPECT_EQ(fresh.SsDisplaying, 0);
  for (auto v : fresh.NrPstInSng) EXPECT_EQ(v, 0);
  for (auto v : fresh.NrSngInSet) EXPECT_EQ(v, 0);
  // NrSngInSet has exactly 121 entries, and the loop above has checked that each of them is zero.
  EXPECT_EQ(fresh.NrSngInSet.size(), 121u);
  for (Timer* t : {fresh.Tmr_CopySng(), fresh.Tmr_CopySet()}) {
    // The constructor leaves both copy timers in Multiple mode with a period of 50. Only the
    // fixture and the main window switch them off.
    EXPECT_EQ(t->GetMode(), Timer::Mode::Multiple);
    EXPECT_EQ(t->Period(), 50);
  }
  // The tempo popup starts on its one placeholder item; building the page
  // stored nothing.
  EXPECT_EQ(fresh.Dcb_SngBpm()->RowCount(), 1);
  EXPECT_EQ(fresh.Dcb_SngBpm()->Text(), "  Preset");
  // A fresh image is filled with the defaults and compared with the shared Image. Any byte the
  // constructor had written would make the two differ.
  auto defaults = std::make_unique<MemoryImage>();
  DataDefault(*defaults);
  EXPECT_TRUE(Image == *defaults);
}

TEST_F(SsTest, RenderedRowsAreBlackWithTheSelectedRowGreen) {
  Ctn_Ss& p = *page;
  for (ListBox* l : {p.Lbx_SsSng(), p.Lbx_SsPstInSng(), p.Lbx_SsAvPst(), p.Lbx_SsSet(), p.Lbx_SsSngInSet(),
                     p.Lbx_SsAvSng()}) {
    // After DisplayInitial, row 0 of each list is selected and drawn green (0x008000), while an
    // unselected row stays black.
    EXPECT_EQ(RowColour(l, 0), QColor(0x00, 0x80, 0x00));
    EXPECT_EQ(RowColour(l, 1), QColor(0, 0, 0));
  }
  QImage img(page->size(), QImage::Format_RGB32);
  page->render(&img);
  // Pixel (5, 5) lies left of and above both frames, which start at x 10, so it shows the page
  // itself.
  EXPECT_EQ(QColor(img.pixel(5, 5)), QColor(0, 0, 0));  // page background
}

TEST_F(SsTest, OnlyTheSongAndSetlistListsOfferCopyTo) {
  Ctn_Ss& p = *page;
  // The responder records each menu or dialog that would be shown and answers it with no choice,
  // so the context menus return at once.
  Dialogs::Responder user;  // chooses nothing
  for (ListBox* l : {p.Lbx_SsSng(), p.Lbx_SsPstInSng(), p.Lbx_SsAvPst(), p.Lbx_SsSet(), p.Lbx_SsSngInSet(),
                     p.Lbx_SsAvSng()}) {
    // The right-click falls on row 1 of each of the six lists in turn.
    QContextMenuEvent e(QContextMenuEvent::Mouse, At(l, 1), l->viewport()->mapToGlobal(At(l, 1)));
    QApplication::sendEvent(l->viewport(), &e);
  }
  // Only two of the six lists open a menu, and each menu holds the single item "Copy To".
  ASSERT_EQ(user.shown.size(), 2u);
  for (const Dialogs::Shown& s : user.shown) EXPECT_EQ(s.menuItems, QStringList{"Copy To"});
}

}  // namespace
}  // namespace kzp::test

// Which lists mark the keyboard focus: the preset list draws a ring around
// its border while it has the focus; the MIDI message list and every other
// list of the pages and the copy dialog draw none.
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWindow>

#include "AppFixture.h"
#include "dialogs/copy/WindowCopy.h"
#include "pages/preset/Ctn_Pst.h"
#include "ui/ListBox.h"
#include "ui/TitleField.h"

namespace kzp::test {
namespace {

const QColor kRing(0x00, 0x80, 0xFF);

// A click as the platform delivers it, at a point of w.
void ClickAt(QWidget* w, QPoint p) {
  QWidget* top = w->window();
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, w->mapTo(top, p));
}
void ClickInto(ListBox* l) { ClickAt(l->viewport(), l->CellRect(0, 0).center()); }

// Clicked into, and given the keyboard from code where a click does not take
// it (a list that never takes the focus must not show a ring either).
void Focus(ListBox* l) {
  ClickInto(l);
  if (!l->hasFocus()) l->setFocus(Qt::OtherFocusReason);
}

// Pixels in the 2 px band just outside list l (window coordinates) that have
// the ring's colour, and how many pixels the band has.
int RingPixels(const QImage& shot, const ListBox* l, int* band = nullptr) {
  const QRect r(l->mapTo(l->window(), QPoint(0, 0)), l->size());
  int n = 0, all = 0;
  for (int out = 1; out <= ListBox::FocusRingWidth; ++out) {
    const QRect o = r.adjusted(-out, -out, out, out);
    for (int x = o.left(); x <= o.right(); ++x)
      for (int y : {o.top(), o.bottom()}) {
        ++all;
        n += QColor(shot.pixel(x, y)) == kRing;
      }
    for (int y = o.top() + 1; y < o.bottom(); ++y)
      for (int x : {o.left(), o.right()}) {
        ++all;
        n += QColor(shot.pixel(x, y)) == kRing;
      }
  }
  if (band) *band = all;
  return n;
}

class FocusRingTest : public AppTest {
 protected:
  void SetUp() override {
    FinishAnimation();
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    main->ActMainBtn(Main::PagePst);
    QApplication::processEvents();
  }
  QImage Shot() { return main->grab().toImage(); }
};

TEST_F(FocusRingTest, ThePresetListShowsItWhileFocusedAndTheMidiListNever) {
  Ctn_Pst& pst = *main->Ctn_Pst1();
  ListBox* presets = pst.Lbx_PstPst();
  ListBox* midi = pst.Lbx_PstMidi();
  EXPECT_TRUE(presets->FocusRing());
  EXPECT_FALSE(midi->FocusRing());
  EXPECT_EQ(RingPixels(Shot(), presets), 0);

  ClickInto(presets);
  ASSERT_TRUE(presets->hasFocus());
  int band = 0;
  EXPECT_EQ(RingPixels(Shot(), presets, &band), band);  // all the way round
  EXPECT_GT(band, 2000);

  ClickInto(midi);
  ASSERT_TRUE(midi->hasFocus());
  QImage shot = Shot();
  EXPECT_EQ(RingPixels(shot, presets), 0);
  EXPECT_EQ(RingPixels(shot, midi), 0);

  ClickInto(presets);
  EXPECT_EQ(RingPixels(Shot(), presets), band);

  // The title field takes the keyboard.
  TitleField* title = pst.Txf_PstPstTtl();
  ClickAt(title, title->rect().center());
  ASSERT_TRUE(title->hasFocus());
  shot = Shot();
  EXPECT_EQ(RingPixels(shot, presets), 0);
  EXPECT_EQ(RingPixels(shot, midi), 0);

  // Another page: the preset list is out of sight, and so is its ring.
  ClickInto(presets);
  ASSERT_TRUE(presets->FocusRingShown());
  main->ActMainBtn(Main::PageSw);
  QApplication::processEvents();
  EXPECT_FALSE(presets->FocusRingShown());
  main->ActMainBtn(Main::PagePst);
  QApplication::processEvents();
  EXPECT_EQ(RingPixels(Shot(), presets), presets->hasFocus() ? band : 0);
}

// Every other list takes the focus on a click and draws no ring.
TEST_F(FocusRingTest, NoOtherListShowsOne) {
  int lists = 0;
  for (std::int64_t page : {Main::PagePst, Main::PageSs, Main::PageSw, Main::PageGlb}) {
    main->ActMainBtn(page);
    QApplication::processEvents();
    for (ListBox* l : main->findChildren<ListBox*>()) {
      if (!l->isVisibleTo(main.get()) || !l->isEnabled() || l == main->Ctn_Pst1()->Lbx_PstPst() || l->RowCount() == 0)
        continue;  // a disabled list cannot hold the focus
      ++lists;
      SCOPED_TRACE(testing::Message() << "list at " << l->mapTo(main.get(), QPoint(0, 0)).x() << ","
                                      << l->mapTo(main.get(), QPoint(0, 0)).y());
      EXPECT_FALSE(l->FocusRing());
      Focus(l);
      EXPECT_TRUE(l->hasFocus());
      EXPECT_FALSE(l->FocusRingShown());
      EXPECT_EQ(RingPixels(Shot(), l), 0);
    }
  }
  EXPECT_GE(lists, 12);

  CopyWhat = 0;
  WindowCopy copy;
  copy.show();
  copy.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&copy));
  Focus(copy.Lbx_Copy());
  EXPECT_TRUE(copy.Lbx_Copy()->hasFocus());
  EXPECT_FALSE(copy.Lbx_Copy()->FocusRingShown());
  EXPECT_EQ(RingPixels(copy.grab().toImage(), copy.Lbx_Copy()), 0);
}

}  // namespace
}  // namespace kzp::test

// ListBox focus ring: drawn around the list's border, outside it, only while
// a list that asks for one has the keyboard focus; clicks go through it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include "TestUtil.h"
#include "ui/ListBox.h"

namespace {

const QColor kRing(0x00, 0x80, 0xFF);
constexpr int kWidth = ListBox::FocusRingWidth;

// Points of the band around r, `out` pixels outside its edge: the middle of
// each edge and the four corners.
std::vector<QPoint> Around(const QRect& r, int out) {
  const QRect o = r.adjusted(-out, -out, out, out);
  return {QPoint(o.center().x(), o.top()),  QPoint(o.center().x(), o.bottom()), QPoint(o.left(), o.center().y()),
          QPoint(o.right(), o.center().y()), o.topLeft(), o.topRight(), o.bottomLeft(), o.bottomRight()};
}

struct FocusRingFixture : ::testing::Test {
  QWidget window;
  ListBox* ringed = new ListBox(&window);  // asks for the ring
  ListBox* plain = new ListBox(&window);   // does not
  QLineEdit* edit = new QLineEdit(&window);

  void SetUp() override {
    window.resize(420, 280);
    ringed->setGeometry(30, 30, 150, 120);
    plain->setGeometry(230, 30, 150, 120);
    // Directly below the ringed list: the ring's lower band lies over its top.
    edit->setGeometry(30, 151, 150, 24);
    for (ListBox* l : {ringed, plain}) {
      l->setFocusPolicy(Qt::ClickFocus);
      for (int r = 0; r < 8; ++r) l->AddRow({QStringLiteral("row %1").arg(r)});
    }
    ringed->SetFocusRing(true);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  // A click as the platform delivers it, at a point of the window.
  void ClickAt(QPoint p) { QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, p); }
  void ClickInto(ListBox* l) { ClickAt(l->viewport()->mapTo(&window, l->CellRect(1, 0).center())); }

  // Pixels of the band around list l in the window's picture that are the ring's colour.
  int RingPixels(const QImage& shot, const ListBox* l) {
    int n = 0;
    for (int out = 1; out <= kWidth; ++out)
      for (QPoint p : Around(l->geometry(), out))
        if (uitest::Pixel(shot, p) == kRing) ++n;
    return n;
  }
  void ExpectRingAround(const ListBox* l) {
    const QImage shot = uitest::Render(window);
    for (int out = 1; out <= kWidth; ++out)
      for (QPoint p : Around(l->geometry(), out))
        EXPECT_EQ(uitest::Pixel(shot, p), kRing) << p.x() << "," << p.y();
    // The list's own white border is still there (top, bottom and left edge),
    // and nothing beyond the band.
    const std::vector<QPoint> border = Around(l->geometry(), 0);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(uitest::Pixel(shot, border[i]), QColor(Qt::white));
    for (QPoint p : Around(l->geometry(), kWidth + 1)) EXPECT_NE(uitest::Pixel(shot, p), kRing);
  }
  void ExpectNoRing() {
    const QImage shot = uitest::Render(window);
    EXPECT_EQ(RingPixels(shot, ringed), 0);
    EXPECT_EQ(RingPixels(shot, plain), 0);
    EXPECT_FALSE(ringed->FocusRingShown());
    EXPECT_FALSE(plain->FocusRingShown());
  }
};

TEST(ListBoxFocusRing, OffByDefault) {
  ListBox l;
  EXPECT_FALSE(l.FocusRing());
  l.SetFocusRing(true);
  EXPECT_TRUE(l.FocusRing());
}

TEST_F(FocusRingFixture, ShownOnlyWhileTheListHasTheFocus) {
  ExpectNoRing();

  ClickInto(ringed);
  ASSERT_TRUE(ringed->hasFocus());
  EXPECT_TRUE(ringed->FocusRingShown());
  ExpectRingAround(ringed);

  // The other list takes the focus and draws none of its own.
  ClickInto(plain);
  ASSERT_TRUE(plain->hasFocus());
  ExpectNoRing();

  ClickInto(ringed);
  ExpectRingAround(ringed);
  EXPECT_EQ(RingPixels(uitest::Render(window), plain), 0);

  // A text field takes it.
  ClickAt(edit->geometry().center());
  ASSERT_TRUE(edit->hasFocus());
  ExpectNoRing();
}

// The ring lies over what is next to the list, but a click there reaches it.
TEST_F(FocusRingFixture, ClicksOnTheRingReachWhatIsBelow) {
  ClickInto(ringed);
  ASSERT_TRUE(ringed->FocusRingShown());
  const QPoint onBand(edit->geometry().center().x(), ringed->geometry().bottom() + kWidth);
  ASSERT_TRUE(edit->geometry().contains(onBand));
  ClickAt(onBand);
  EXPECT_TRUE(edit->hasFocus());
  ExpectNoRing();
}

TEST_F(FocusRingFixture, FollowsTheListsPlaceAndSize) {
  ClickInto(ringed);
  const QRect before = ringed->geometry();
  ringed->setGeometry(60, 40, 120, 100);
  ExpectRingAround(ringed);
  // Nothing left where it was.
  const QImage shot = uitest::Render(window);
  EXPECT_NE(uitest::Pixel(shot, QPoint(before.left() - 1, before.center().y())), kRing);
}

TEST_F(FocusRingFixture, SwitchedOffWhileShownGoesAway) {
  ClickInto(ringed);
  ASSERT_TRUE(ringed->FocusRingShown());
  ringed->SetFocusRing(false);
  ExpectNoRing();
  ringed->SetFocusRing(true);
  ExpectRingAround(ringed);
}

// Another window taking the keyboard takes the ring with it.
TEST_F(FocusRingFixture, HiddenWhileTheWindowIsInactive) {
  ClickInto(ringed);
  ASSERT_TRUE(ringed->FocusRingShown());
  QWidget other;
  other.resize(100, 100);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_FALSE(ringed->FocusRingShown());
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_TRUE(ringed->FocusRingShown());
  ExpectRingAround(ringed);
}

TEST(ListBoxFocusRing, AListWithoutParentDrawsNone) {
  ListBox l;
  l.SetFocusRing(true);
  l.resize(150, 100);
  l.show();
  l.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&l));
  l.setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(l.hasFocus());
  EXPECT_FALSE(l.FocusRingShown());
  EXPECT_EQ(QApplication::topLevelWidgets().count(&l), 1);
}

}  // namespace

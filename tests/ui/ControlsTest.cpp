// BevelButton, RoundRect, Oval and Canvas.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "ui/BevelButton.h"
#include "ui/Canvas.h"
#include "ui/Dialogs.h"
#include "ui/Oval.h"
#include "ui/RoundRect.h"

namespace {

// --- BevelButton -----------------------------------------------------------------

TEST(BevelButton, DefaultsBoldNoFocus) {
  // A fresh button should keep its text, take no keyboard focus, use a bold font and the four
  // default colours; SetBold(false) should then clear the bold font.
  BevelButton b(QStringLiteral("LOAD"));
  EXPECT_EQ(b.text(), QStringLiteral("LOAD"));
  EXPECT_EQ(b.focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(b.font().bold());
  EXPECT_EQ(b.BackColor(), QColor(0x00, 0x80, 0xFF));
  EXPECT_EQ(b.TextColor(), QColor(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(b.DisabledBackColor(), QColor(0x2F, 0x2F, 0x2F));
  EXPECT_EQ(b.DisabledTextColor(), QColor(0x7F, 0x7F, 0x7F));
  b.SetBold(false);
  EXPECT_FALSE(b.font().bold());
}

// OnAction should count once per real click and once per click() from code, and not at all for a
// mouse click on a disabled button.
TEST(BevelButton, ActionOnClickAndFromCode) {
  BevelButton b(QStringLiteral("+"));
  b.resize(60, 30);
  b.show();
  // Waits for exposure so the synthetic click reaches a mapped window.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
  int actions = 0;
  b.OnAction = [&] { ++actions; };
  QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(30, 15));
  EXPECT_EQ(actions, 1);
  b.click();
  EXPECT_EQ(actions, 2);
  b.setEnabled(false);
  QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(30, 15));
  EXPECT_EQ(actions, 2);
}

// One parameter set. name becomes the test name's suffix; disabledThroughGroup disables the parent
// group rather than the button itself.
struct ButtonLookCase {
  const char* name;
  QColor back;
  QColor text;
  bool disabledThroughGroup;
};

class BevelButtonLook : public ::testing::TestWithParam<ButtonLookCase> {};

// Places the button in a RoundRect on a page, sets the enabled colours and a distinct disabled
// look, and renders the button alone. Two pixels must show the expected back colour, and some
// pixels must carry the expected text colour.
TEST_P(BevelButtonLook, PaintsThePageColours) {
  const auto c = GetParam();
  QWidget page;
  page.resize(200, 100);
  RoundRect group(&page);
  group.setGeometry(10, 10, 180, 80);
  auto* b = new BevelButton(QStringLiteral("MMMM"));
  // Page coordinates: the group sits at (10,10), so the button lands at (20,20) inside it.
  group.PlaceChild(b, 30, 30, 120, 40);
  b->SetBackColor(c.back);
  b->SetTextColor(c.text);
  b->SetDisabledLook(QColor(0x10, 0x20, 0x30), QColor(0x90, 0xA0, 0xB0));
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  // Disabling the group disables its child, so the disabled look is tested without calling
  // setEnabled on the button.
  if (c.disabledThroughGroup) group.setEnabled(false);
  EXPECT_EQ(b->isEnabled(), !c.disabledThroughGroup);
  const QImage img = uitest::Render(*b);
  const QColor wantBack = c.disabledThroughGroup ? QColor(0x10, 0x20, 0x30) : c.back;
  const QColor wantText = c.disabledThroughGroup ? QColor(0x90, 0xA0, 0xB0) : c.text;
  // (5,5) near the top-left corner and (115,35) near the bottom-right corner of the 120x40 button
  // lie off the MMMM text.
  EXPECT_EQ(uitest::Pixel(img, QPoint(5, 5)), wantBack);
  EXPECT_EQ(uitest::Pixel(img, QPoint(115, 35)), wantBack);
  EXPECT_GT(uitest::CountColour(img, img.rect(), wantText), 0);
  if (c.disabledThroughGroup) {
    // With the group disabled, the enabled back colour must appear nowhere in the render.
    EXPECT_EQ(uitest::CountColour(img, img.rect(), c.back), 0);  // nothing of the enabled look
  }
}

// The last argument names each case by its name field, for example
// Looks/BevelButtonLook.PaintsThePageColours/yellow_black.
INSTANTIATE_TEST_SUITE_P(Looks, BevelButtonLook,
                         ::testing::Values(ButtonLookCase{"blue_white", QColor(0x00, 0x80, 0xFF), Qt::white, false},
                                           ButtonLookCase{"yellow_black", QColor(0xFF, 0xFF, 0x00), Qt::black, false},
                                           ButtonLookCase{"red_white_disabled", QColor(0xFF, 0x00, 0x00), Qt::white,
                                                          true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A colour change after show must appear in the next render at (4,4); the text colour is checked
// only through its getter.
TEST(BevelButton, ColourChangeRepaints) {
  BevelButton b(QStringLiteral("X"));
  b.resize(60, 30);
  b.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
  b.SetBackColor(QColor(0x00, 0xFF, 0x00));
  EXPECT_EQ(b.BackColor(), QColor(0x00, 0xFF, 0x00));
  EXPECT_EQ(uitest::Pixel(uitest::Render(b), QPoint(4, 4)), QColor(0x00, 0xFF, 0x00));
  b.SetTextColor(QColor(0x12, 0x34, 0x56));
  EXPECT_EQ(b.TextColor(), QColor(0x12, 0x34, 0x56));
}

// --- RoundRect ---------------------------------------------------------------------

struct PageWithGroups : ::testing::Test {
  // The page is 600x400, and outer is a direct child of it at (100,50); inner and label get their
  // parents through PlaceChild, given in page coordinates.
  QWidget page;
  RoundRect* outer = nullptr;
  RoundRect* inner = nullptr;
  QLabel* label = nullptr;
  void SetUp() override {
    page.resize(600, 400);
    outer = new RoundRect(&page);
    outer->setGeometry(100, 50, 300, 200);  // page coordinates
    // No parent until PlaceChild reparents it into outer.
    inner = new RoundRect;
    outer->PlaceChild(inner, 150, 80, 100, 100);  // page coordinates
    label = new QLabel(QStringLiteral("L"));
    inner->PlaceChild(label, 160, 90, 40, 20);
  }
};

// Traced: inner is at 150-100=50 and 80-50=30; label is at 160-150=10 and 90-80=10; mapping
// label's origin back to the page gives (160,90).
TEST_F(PageWithGroups, PlaceChildSubtractsThePageOrigin) {
  EXPECT_EQ(outer->PageOrigin(), QPoint(100, 50));
  EXPECT_EQ(inner->PageOrigin(), QPoint(150, 80));
  EXPECT_EQ(inner->parentWidget(), outer);
  EXPECT_EQ(inner->pos(), QPoint(50, 30));
  EXPECT_EQ(label->parentWidget(), inner);
  EXPECT_EQ(label->pos(), QPoint(10, 10));
  EXPECT_EQ(label->size(), QSize(40, 20));
  EXPECT_EQ(label->mapTo(&page, QPoint(0, 0)), QPoint(160, 90));
}

// The disabled state and visibility should flow down the tree. Re-enabling outer restores label;
// disabling inner leaves outer enabled.
TEST_F(PageWithGroups, HidingAndDisablingPropagate) {
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  EXPECT_TRUE(label->isVisible());
  EXPECT_TRUE(label->isEnabled());
  outer->setEnabled(false);
  EXPECT_FALSE(inner->isEnabled());
  EXPECT_FALSE(label->isEnabled());
  outer->setEnabled(true);
  EXPECT_TRUE(label->isEnabled());
  inner->setEnabled(false);
  EXPECT_FALSE(label->isEnabled());
  EXPECT_TRUE(outer->isEnabled());
  // inner is re-enabled first, so the rest of the test concerns visibility alone.
  inner->setEnabled(true);
  outer->hide();
  EXPECT_FALSE(label->isVisible());
  EXPECT_FALSE(inner->isVisible());
  outer->show();
  EXPECT_TRUE(label->isVisible());
  EXPECT_TRUE(label->isVisibleTo(&page));
}

// A child placed into a hidden group should stay hidden until the group shows, and still be placed
// relative to the group's origin: 110-100=10 and 60-50=10.
TEST_F(PageWithGroups, ChildPlacedIntoAHiddenGroupShowsWithIt) {
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  outer->hide();
  auto* late = new QLabel(QStringLiteral("late"));
  outer->PlaceChild(late, 110, 60, 30, 10);
  EXPECT_FALSE(late->isVisible());
  outer->show();
  EXPECT_TRUE(late->isVisible());
  EXPECT_EQ(late->pos(), QPoint(10, 10));
}

// Checks the defaults and setters, then the painting: the fill at the centre, the border on the
// top and left edges, and magenta outside the rounded top-left corner.
TEST(RoundRect, PropertiesAndPainting) {
  RoundRect r;
  EXPECT_EQ(r.FillColor(), QColor(0, 0, 0));
  EXPECT_EQ(r.BorderColor(), QColor(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(r.BorderWidth(), 1.0);
  EXPECT_EQ(r.CornerWidth(), 16.0);
  EXPECT_EQ(r.CornerHeight(), 16.0);
  r.SetFillColor(QColor(0x20, 0x40, 0x60));
  r.SetBorderColor(QColor(0xFF, 0x00, 0x00));
  r.SetCornerSize(20, 10);
  EXPECT_EQ(r.CornerWidth(), 20.0);
  EXPECT_EQ(r.CornerHeight(), 10.0);
  r.resize(100, 60);
  QImage img = uitest::Render(r, false);
  EXPECT_EQ(uitest::Pixel(img, QPoint(50, 30)), QColor(0x20, 0x40, 0x60));
  EXPECT_EQ(uitest::Pixel(img, QPoint(50, 0)), QColor(0xFF, 0x00, 0x00));     // top border
  EXPECT_EQ(uitest::Pixel(img, QPoint(0, 30)), QColor(0xFF, 0x00, 0x00));     // left border
  EXPECT_EQ(uitest::Pixel(img, QPoint(0, 0)), QColor(Qt::magenta));           // outside the rounded corner
  // Widths below 1 are expected to give an anti-aliased edge whose red lies strictly between the
  // fill's 0x20 and full 0xFF; streaming w names the width when a check fails.
  for (double w : {0.5, 0.7}) {
    r.SetBorderWidth(w);
    EXPECT_DOUBLE_EQ(r.BorderWidth(), w);
    img = uitest::Render(r, false);
    EXPECT_EQ(uitest::Pixel(img, QPoint(50, 30)), QColor(0x20, 0x40, 0x60));
    const QColor edge = uitest::Pixel(img, QPoint(50, 0));
    EXPECT_GT(edge.red(), 0x20) << w;  // a faint (anti-aliased) red line
    EXPECT_LT(edge.red(), 0xFF) << w;
  }
  // With width 0, the top edge shows the fill colour.
  r.SetBorderWidth(0);
  img = uitest::Render(r, false);
  EXPECT_EQ(uitest::Pixel(img, QPoint(50, 0)), QColor(0x20, 0x40, 0x60));  // no border
}

// --- Oval ------------------------------------------------------------------------------

struct OvalFixture : ::testing::Test {
  // Each callback is recorded as a string; "down 20,20 1" is a left press at (20,20), since
  // Qt::LeftButton is 1, RightButton 2 and MiddleButton 4.
  Oval oval;
  std::vector<std::string> events;
  void SetUp() override {
    oval.resize(40, 40);
    oval.OnMouseDown = [this](int x, int y, Qt::MouseButton b) {
      events.push_back("down " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(int(b)));
    };
    oval.OnMouseEnter = [this] { events.push_back("enter"); };
    // The menu builder records its position and adds two items; the action handler records the
    // chosen item and returns true.
    oval.OnConstructContextualMenu = [this](QMenu& m, int x, int y) {
      events.push_back("menu " + std::to_string(x) + "," + std::to_string(y));
      m.addAction(QStringLiteral("Copy"));
      m.addAction(QStringLiteral("Paste"));
    };
    oval.OnContextualMenuAction = [this](const QString& item) {
      events.push_back("action " + item.toStdString());
      return true;
    };
    oval.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&oval));
    QApplication::processEvents();
    // Clears events caused by showing the window, so each test starts from an empty list.
    events.clear();  // an enter from showing under the pointer
  }
  // Events other than pointer entries.
  std::vector<std::string> WithoutEnter() const {
    std::vector<std::string> out;
    for (const auto& e : events)
      if (e != "enter") out.push_back(e);
    return out;
  }
};

struct OvalPressCase {
  Qt::MouseButton button;
  QPoint pos;
};

class OvalPress : public OvalFixture, public ::testing::WithParamInterface<OvalPressCase> {};

// A press followed by a release should give exactly one down event, with its position and button
// number, once entries are left out.
TEST_P(OvalPress, MouseDownForEveryButton) {
  const auto c = GetParam();
  QTest::mousePress(&oval, c.button, {}, c.pos);
  QTest::mouseRelease(&oval, c.button, {}, c.pos);
  const auto got = WithoutEnter();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got.front(), "down " + std::to_string(c.pos.x()) + "," + std::to_string(c.pos.y()) + " " +
                                std::to_string(int(c.button)));
}

INSTANTIATE_TEST_SUITE_P(Buttons, OvalPress,
                         ::testing::Values(OvalPressCase{Qt::LeftButton, {20, 20}},
                                           OvalPressCase{Qt::RightButton, {5, 30}},
                                           OvalPressCase{Qt::MiddleButton, {33, 7}}),
                         [](const auto& info) { return "button" + std::to_string(int(info.param.button)); });

TEST_F(OvalFixture, RightPressThroughTheWindowComesBeforeTheMenu) {
  Dialogs::Responder responder;
  // The responder is given Paste as the choice for the menu; the test then expects the shown menu
  // to list Copy and Paste.
  responder.menuChoices.push_back(QStringLiteral("Paste"));
  // Through the platform window, as a real press arrives: Qt synthesises the
  // context-menu event after delivering the press.
  QTest::mousePress(oval.windowHandle(), Qt::RightButton, {}, QPoint(10, 12));
  QTest::mouseRelease(oval.windowHandle(), Qt::RightButton, {}, QPoint(10, 12));
  QApplication::processEvents();
  // The 2 is Qt::RightButton: the press must be reported before the menu is built, and the menu
  // before the chosen action.
  const std::vector<std::string> want{"down 10,12 2", "menu 10,12", "action Paste"};
  EXPECT_EQ(WithoutEnter(), want);
  ASSERT_EQ(responder.shown.size(), 1u);
  EXPECT_EQ(responder.shown[0].menuItems, (QStringList{QStringLiteral("Copy"), QStringLiteral("Paste")}));
}

// No menu choice is queued, so the menu is expected to end with no action: only the build is
// recorded.
TEST_F(OvalFixture, ContextMenuDismissedReportsNothing) {
  Dialogs::Responder responder;
  QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(3, 4), oval.mapToGlobal(QPoint(3, 4)));
  QApplication::sendEvent(&oval, &ev);
  EXPECT_EQ(events, std::vector<std::string>{"menu 3,4"});
}

TEST_F(OvalFixture, MouseEnter) {
  QEnterEvent ev(QPointF(5, 5), QPointF(5, 5), QPointF(oval.mapToGlobal(QPoint(5, 5))));
  QApplication::sendEvent(&oval, &ev);
  EXPECT_EQ(events, std::vector<std::string>{"enter"});
}

// The oval covers (50,50) to (90,90) on the page. Moving in from (10,10) counts one entry, moving
// inside adds none, and leaving and coming back counts another.
TEST(Oval, MouseEnterThroughTheWindow) {
  QWidget page;
  page.resize(100, 100);
  auto* o = new Oval(&page);
  o->setGeometry(50, 50, 40, 40);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  // The pointer starts outside before the callback is set, so no earlier entry is counted.
  QTest::mouseMove(page.windowHandle(), QPoint(10, 10));
  int enters = 0;
  o->OnMouseEnter = [&] { ++enters; };
  QTest::mouseMove(page.windowHandle(), QPoint(60, 60));
  EXPECT_EQ(enters, 1);
  QTest::mouseMove(page.windowHandle(), QPoint(70, 65));  // moving inside: no new entry
  EXPECT_EQ(enters, 1);
  QTest::mouseMove(page.windowHandle(), QPoint(10, 10));
  QTest::mouseMove(page.windowHandle(), QPoint(60, 70));
  EXPECT_EQ(enters, 2);
}

// With border width 2, (20,1) on the top edge falls in the blue border and (20,20) at the centre
// shows the fill.
TEST_F(OvalFixture, PaintsFillAndBorder) {
  oval.SetFillColor(QColor(0xFF, 0x80, 0x00));
  oval.SetBorderColor(QColor(0x00, 0x00, 0xFF));
  oval.SetBorderWidth(2);
  EXPECT_EQ(oval.FillColor(), QColor(0xFF, 0x80, 0x00));
  EXPECT_EQ(oval.BorderColor(), QColor(0x00, 0x00, 0xFF));
  EXPECT_EQ(oval.BorderWidth(), 2.0);
  const QImage img = uitest::Render(oval, false);
  EXPECT_EQ(uitest::Pixel(img, QPoint(20, 20)), QColor(0xFF, 0x80, 0x00));
  EXPECT_EQ(uitest::Pixel(img, QPoint(20, 1)), QColor(0x00, 0x00, 0xFF));
  EXPECT_EQ(uitest::Pixel(img, QPoint(0, 0)), QColor(Qt::magenta));  // outside the ellipse
}

TEST(Oval, Defaults) {
  Oval o;
  EXPECT_EQ(o.FillColor(), QColor(0, 0, 0));
  EXPECT_EQ(o.BorderColor(), QColor(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(o.BorderWidth(), 1.0);
}

// --- Canvas ----------------------------------------------------------------------------

TEST(Canvas, DoubleClickAndBackdrop) {
  Canvas c;
  c.resize(50, 50);
  c.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
  int doubles = 0;
  c.OnDoubleClick = [&] { ++doubles; };
  // A single click must not count, while window-level double clicks with the left or right button
  // each count once.
  QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(doubles, 0);
  uitest::WindowDClick(&c, QPoint(10, 10));
  EXPECT_EQ(doubles, 1);
  uitest::WindowDClick(&c, QPoint(12, 30), Qt::RightButton);
  EXPECT_EQ(doubles, 2);

  // The 20x20 backdrop should cover (0,0) to (19,19) only; (30,30) must differ, and setting a null
  // pixmap should remove the backdrop.
  EXPECT_TRUE(c.Backdrop().isNull());
  QPixmap pic(20, 20);
  pic.fill(QColor(0x11, 0x22, 0x33));
  c.SetBackdrop(pic);
  EXPECT_EQ(c.Backdrop().size(), QSize(20, 20));
  const QImage img = uitest::Render(c);
  EXPECT_EQ(uitest::Pixel(img, QPoint(0, 0)), QColor(0x11, 0x22, 0x33));
  EXPECT_EQ(uitest::Pixel(img, QPoint(19, 19)), QColor(0x11, 0x22, 0x33));
  EXPECT_NE(uitest::Pixel(img, QPoint(30, 30)), QColor(0x11, 0x22, 0x33));
  c.SetBackdrop(QPixmap());
  EXPECT_TRUE(c.Backdrop().isNull());
  EXPECT_NE(uitest::Pixel(uitest::Render(c), QPoint(0, 0)), QColor(0x11, 0x22, 0x33));
}

}  // namespace

// TitleField: max 16, centred, no tab stop, Tab swallowed, SetText raises
// nothing, user edits raise OnUserEdited, a key that changes nothing stores
// nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QTest>
#include <algorithm>
#include <vector>

#include "ui/TitleField.h"

namespace {

// Two fields share the window so a Tab that moved focus would land on next; TabIsSwallowed checks
// that it never does. The callbacks are set before any test runs and only record into edits and
// keys.
struct TitleFieldFixture : ::testing::Test {
  QWidget window;
  TitleField* tf = nullptr;
  TitleField* next = nullptr;
  std::vector<QString> edits;  // OnUserEdited arguments
  std::vector<int> keys;       // OnKeyUp keys
  void SetUp() override {
    window.resize(300, 100);
    tf = new TitleField(&window);
    tf->setGeometry(10, 10, 200, 25);
    next = new TitleField(&window);
    next->setGeometry(10, 50, 200, 25);
    tf->OnUserEdited = [this](const QString& t) { edits.push_back(t); };
    tf->OnKeyUp = [this](int key, const QString&) { keys.push_back(key); };
    window.show();
    window.activateWindow();
    // ASSERT_TRUE here stops the test if the window never becomes active, because the key and
    // focus checks below need an active window; focus is given to tf only after that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    tf->setFocus();
  }
};

TEST_F(TitleFieldFixture, Properties) {
  EXPECT_EQ(tf->maxLength(), 16);
  EXPECT_TRUE(tf->alignment() & Qt::AlignHCenter);
  EXPECT_FALSE(tf->focusPolicy() & Qt::TabFocus);
  // QFontInfo reports the font that was actually resolved, so this checks that a fixed-pitch face
  // was really matched and not just requested.
  EXPECT_TRUE(QFontInfo(tf->font()).fixedPitch());
  EXPECT_EQ(tf->palette().color(QPalette::Text), QColor(Qt::black));
  EXPECT_EQ(tf->palette().color(QPalette::Base), QColor(Qt::white));
}

TEST_F(TitleFieldFixture, SetTextRaisesNothingAndCutsAt16) {
  tf->SetText(QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
  EXPECT_EQ(tf->text(), QStringLiteral("ABCDEFGHIJKLMNOP"));
  EXPECT_TRUE(edits.empty());
  EXPECT_TRUE(keys.empty());
}

TEST_F(TitleFieldFixture, TypingRaisesEditAndKeyUp) {
  tf->SetText(QString());
  // keyClicks sends a press and a release per character, so edits sees the text after each insert
  // ("A", then "Ab") and keys gets one release per letter.
  QTest::keyClicks(tf, QStringLiteral("Ab"));
  EXPECT_EQ(edits, (std::vector<QString>{QStringLiteral("A"), QStringLiteral("Ab")}));
  EXPECT_EQ(keys, (std::vector<int>{Qt::Key_A, Qt::Key_B}));
}

TEST_F(TitleFieldFixture, SeventeenthCharacterChangesNothingAndStoresNothing) {
  tf->SetText(QStringLiteral("0123456789ABCDEF"));
  // The text is already 16 long, so X is rejected by the length limit; the End release and the X
  // release together give the two reported keys.
  QTest::keyClick(tf, Qt::Key_End);
  QTest::keyClick(tf, Qt::Key_X);
  EXPECT_EQ(tf->text(), QStringLiteral("0123456789ABCDEF"));
  EXPECT_TRUE(edits.empty());
  EXPECT_EQ(keys.size(), 2u);  // the key releases are still reported
}

struct NoChangeKey {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers mods;
};

class TitleFieldNoChange : public TitleFieldFixture, public ::testing::WithParamInterface<NoChangeKey> {};

// The cursor starts at 2 so that Left, Right and Home really move it, yet none of the six keys
// changes the text. find is used rather than an exact match because modifier releases may be
// reported as well.
TEST_P(TitleFieldNoChange, KeyUpButNoEdit) {
  tf->SetText(QStringLiteral("Title"));
  tf->setCursorPosition(2);
  const auto c = GetParam();
  QTest::keyClick(tf, c.key, c.mods);
  EXPECT_TRUE(edits.empty());
  EXPECT_NE(std::find(keys.begin(), keys.end(), int(c.key)), keys.end());  // the release is reported
  EXPECT_EQ(tf->text(), QStringLiteral("Title"));
}

// The name lambda gives each case a readable suffix such as copy.
INSTANTIATE_TEST_SUITE_P(Keys, TitleFieldNoChange,
                         ::testing::Values(NoChangeKey{"left", Qt::Key_Left, {}}, NoChangeKey{"right", Qt::Key_Right, {}},
                                           NoChangeKey{"home", Qt::Key_Home, {}}, NoChangeKey{"shift", Qt::Key_Shift, {}},
                                           NoChangeKey{"copy", Qt::Key_C, Qt::ControlModifier},
                                           NoChangeKey{"escape", Qt::Key_Escape, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TitleFieldFixture, TabIsSwallowed) {
  tf->SetText(QStringLiteral("ab"));
  QTest::keyClick(tf, Qt::Key_Tab);
  // Backtab with Shift covers the reverse focus direction as well.
  QTest::keyClick(tf, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(tf->text(), QStringLiteral("ab"));
  EXPECT_TRUE(tf->hasFocus());  // the focus did not move to the next field
  EXPECT_TRUE(edits.empty());
}

// SetText adds nothing to edits, so exactly three entries are expected: paste puts XY at position
// 3 (5 characters, under the limit), cut empties the field, and undo reverses the cut.
TEST_F(TitleFieldFixture, PasteCutUndoAreUserEdits) {
  tf->SetText(QStringLiteral("abc"));
  QApplication::clipboard()->setText(QStringLiteral("XY"));
  tf->setCursorPosition(3);
  QTest::keyClick(tf, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(tf->text(), QStringLiteral("abcXY"));
  tf->selectAll();
  QTest::keyClick(tf, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(tf->text(), QString());
  QTest::keyClick(tf, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(tf->text(), QStringLiteral("abcXY"));
  EXPECT_EQ(edits, (std::vector<QString>{QStringLiteral("abcXY"), QString(), QStringLiteral("abcXY")}));
}

TEST_F(TitleFieldFixture, BackspaceIsAnEdit) {
  tf->SetText(QStringLiteral("abc"));
  tf->setCursorPosition(3);
  // The cursor is at the end of "abc", so Backspace removes the c and raises a single edit.
  QTest::keyClick(tf, Qt::Key_Backspace);
  EXPECT_EQ(edits, std::vector<QString>{QStringLiteral("ab")});
}

TEST_F(TitleFieldFixture, AutoRepeatReleaseIsNotReported) {
  // The last argument marks both events as auto-repeat; the press still inserts "a" and gives one
  // edit, while the repeated release must not reach OnKeyUp.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true);
  QApplication::sendEvent(tf, &press);
  QApplication::sendEvent(tf, &release);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(edits.size(), 1u);
}

TEST_F(TitleFieldFixture, KeyUpCarriesTheKeyText) {
  QString text;
  // This replaces the fixture's OnKeyUp, so keys stays empty here; a plain Q click carries the
  // lowercase text "q".
  tf->OnKeyUp = [&](int, const QString& t) { text = t; };
  QTest::keyClick(tf, Qt::Key_Q);
  EXPECT_EQ(text, QStringLiteral("q"));
}

}  // namespace

// The Dialogs seam: a Responder answers message boxes, file dialogs and menus
// from queues and records what was shown, so no modal loop runs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "ui/Dialogs.h"

namespace {

using Dialogs::Answer;
using Dialogs::Buttons;
using Dialogs::Icon;
using Dialogs::Shown;

// No Responder object is alive here, so Current() is null and Message and the file and menu
// helpers show real dialogs, as RealBoxesHaveABlankTitle does; every other test keeps its
// Responder scoped to its own body.
TEST(Dialogs, NoResponderInTests) { EXPECT_EQ(Dialogs::Responder::Current(), nullptr); }

// One row of the parameterised message test: the buttons offered, the answers queued before the
// single Message call, and the answer Message must return; name becomes the test's name suffix.
struct MessageCase {
  const char* name;
  Buttons buttons;
  std::vector<Answer> queued;
  Answer expected;
};

class DialogsMessage : public ::testing::TestWithParam<MessageCase> {};

// Constructing r makes it the current responder, so the Message call below is answered from
// r.answers and recorded in r.shown instead of opening a box; the same Warning icon is used for
// every case and must come back in the record.
TEST_P(DialogsMessage, AnswersFromTheQueue) {
  const auto c = GetParam();
  Dialogs::Responder r;
  for (Answer a : c.queued) r.answers.push_back(a);
  EXPECT_EQ(Dialogs::Message(QStringLiteral("Sure?"), c.buttons, Icon::Warning), c.expected);
  ASSERT_EQ(r.shown.size(), 1u);
  EXPECT_EQ(r.shown[0].kind, Shown::Kind::Message);
  EXPECT_EQ(r.shown[0].text, QStringLiteral("Sure?"));
  EXPECT_EQ(r.shown[0].buttons, c.buttons);
  EXPECT_EQ(r.shown[0].icon, Icon::Warning);
  EXPECT_TRUE(r.answers.empty());  // a queued answer is used up
}

// Traced cases: an empty queue falls back to Ok; with Buttons::Ok a queued Cancel still yields Ok,
// yet that Cancel is used up, which the empty-queue check in the test requires.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogsMessage,
    ::testing::Values(MessageCase{"okcancel_cancel", Buttons::OkCancel, {Answer::Cancel}, Answer::Cancel},
                      MessageCase{"okcancel_ok", Buttons::OkCancel, {Answer::Ok}, Answer::Ok},
                      MessageCase{"okcancel_default_ok", Buttons::OkCancel, {}, Answer::Ok},
                      MessageCase{"ok_only_cannot_cancel", Buttons::Ok, {Answer::Cancel}, Answer::Ok},
                      MessageCase{"ok_only_default", Buttons::Ok, {}, Answer::Ok}),
    [](const auto& info) { return std::string(info.param.name); });

// The queue is first in, first out: "one" takes Cancel, "two" takes Ok, and "three" finds the
// queue empty and gets the default Ok; the defaulted call is still recorded, so shown holds 3
// entries, each with its own icon and text.
TEST(Dialogs, AnswersInOrderAndRecordsEveryCall) {
  Dialogs::Responder r;
  r.answers = {Answer::Cancel, Answer::Ok};
  EXPECT_EQ(Dialogs::Message(QStringLiteral("one"), Buttons::OkCancel, Icon::Information), Answer::Cancel);
  EXPECT_EQ(Dialogs::Message(QStringLiteral("two"), Buttons::OkCancel, Icon::Warning), Answer::Ok);
  EXPECT_EQ(Dialogs::Message(QStringLiteral("three"), Buttons::OkCancel, Icon::Warning), Answer::Ok);
  ASSERT_EQ(r.shown.size(), 3u);
  EXPECT_EQ(r.shown[0].icon, Icon::Information);
  EXPECT_EQ(r.shown[2].text, QStringLiteral("three"));
}

// onShown runs before the queue is read, so a handler can choose the answer from what is shown:
// "overwrite it?" pushes Cancel and gets it back, while "other" pushes nothing and gets the
// default Ok.
TEST(Dialogs, OnShownCanQueueTheAnswer) {
  Dialogs::Responder r;
  r.onShown = [&](const Shown& s) {
    if (s.text.contains(QStringLiteral("overwrite"))) r.answers.push_back(Answer::Cancel);
  };
  EXPECT_EQ(Dialogs::Message(QStringLiteral("overwrite it?"), Buttons::OkCancel, Icon::Warning), Answer::Cancel);
  EXPECT_EQ(Dialogs::Message(QStringLiteral("other"), Buttons::OkCancel, Icon::Warning), Answer::Ok);
}

// Responders stack: constructing inner makes it current, and its destruction restores outer;
// inner's empty queue answers "x" with Ok, while outer's queued Cancel stays untouched and
// unrecorded until "y" takes it.
TEST(Dialogs, NewestResponderWinsAndTheOldOneComesBack) {
  Dialogs::Responder outer;
  outer.answers = {Answer::Cancel};
  {
    Dialogs::Responder inner;
    EXPECT_EQ(Dialogs::Responder::Current(), &inner);
    EXPECT_EQ(Dialogs::Message(QStringLiteral("x"), Buttons::OkCancel, Icon::Warning), Answer::Ok);
    EXPECT_EQ(inner.shown.size(), 1u);
  }
  EXPECT_EQ(Dialogs::Responder::Current(), &outer);
  EXPECT_TRUE(outer.shown.empty());
  EXPECT_EQ(Dialogs::Message(QStringLiteral("y"), Buttons::OkCancel, Icon::Warning), Answer::Cancel);
}

// files is a queue like answers: the first GetOpenFile takes "/tmp/a.qvd", the second finds it
// empty and returns an empty QString, which callers read as a cancel; both calls are recorded, and
// the third argument comes back as the record's text.
TEST(Dialogs, OpenFile) {
  Dialogs::Responder r;
  r.files = {QStringLiteral("/tmp/a.qvd")};
  EXPECT_EQ(Dialogs::GetOpenFile(QStringLiteral("Qvd File (*.qvd)"), nullptr, QStringLiteral("Open")),
            QStringLiteral("/tmp/a.qvd"));
  EXPECT_EQ(Dialogs::GetOpenFile(QStringLiteral("Qvd File (*.qvd)")), QString());  // cancelled
  ASSERT_EQ(r.shown.size(), 2u);
  EXPECT_EQ(r.shown[0].kind, Shown::Kind::OpenFile);
  EXPECT_EQ(r.shown[0].filter, QStringLiteral("Qvd File (*.qvd)"));
  EXPECT_EQ(r.shown[0].text, QStringLiteral("Open"));
}

// One save-dialog case: the filter offered, the path queued as the user's choice, and the path
// GetSaveFile must return after its extension handling.
struct SaveCase {
  const char* name;
  QString filter;
  QString answer;
  QString expected;
};

class DialogsSave : public ::testing::TestWithParam<SaveCase> {};

// The queued path passes through GetSaveFile's suffix rule before it is returned, while the record
// keeps the default name and the filter as they were passed.
TEST_P(DialogsSave, AppendsTheFilterExtensionWhenMissing) {
  const auto c = GetParam();
  Dialogs::Responder r;
  r.files = {c.answer};
  EXPECT_EQ(Dialogs::GetSaveFile(c.filter, QStringLiteral("backup")), c.expected);
  ASSERT_EQ(r.shown.size(), 1u);
  EXPECT_EQ(r.shown[0].kind, Shown::Kind::SaveFile);
  EXPECT_EQ(r.shown[0].defaultName, QStringLiteral("backup"));
  EXPECT_EQ(r.shown[0].filter, c.filter);
}

// Traced cases: "/tmp/x" with filter "*.qvd" becomes "/tmp/x.qvd"; a path already ending in .qvd,
// or in another suffix such as .bin, is kept; an empty answer stays empty instead of becoming
// ".qvd"; the filter "*" has no suffix, so nothing is appended.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogsSave,
    ::testing::Values(SaveCase{"appended", QStringLiteral("Qvd File (*.qvd)"), QStringLiteral("/tmp/x"),
                               QStringLiteral("/tmp/x.qvd")},
                      SaveCase{"kept", QStringLiteral("Qvd File (*.qvd)"), QStringLiteral("/tmp/x.qvd"),
                               QStringLiteral("/tmp/x.qvd")},
                      SaveCase{"other_suffix_kept", QStringLiteral("Qvd File (*.qvd)"), QStringLiteral("/tmp/x.bin"),
                               QStringLiteral("/tmp/x.bin")},
                      SaveCase{"cancelled", QStringLiteral("Qvd File (*.qvd)"), QString(), QString()},
                      SaveCase{"no_suffix_in_filter", QStringLiteral("All (*)"), QStringLiteral("/tmp/x"),
                               QStringLiteral("/tmp/x")}),
    [](const auto& info) { return std::string(info.param.name); });

// menuChoices picks one action per ExecMenu call by its text: "Copy To" returns that action;
// "Disabled" matches a disabled action, which gives null; "Missing" matches nothing, which also
// gives null; the fourth call finds the queue empty. All four calls are recorded.
TEST(Dialogs, MenuChoiceByText) {
  Dialogs::Responder r;
  QMenu menu;
  QAction* copy = menu.addAction(QStringLiteral("Copy To"));
  menu.addSeparator();
  QAction* disabled = menu.addAction(QStringLiteral("Disabled"));
  disabled->setEnabled(false);
  r.menuChoices = {QStringLiteral("Copy To"), QStringLiteral("Disabled"), QStringLiteral("Missing")};
  EXPECT_EQ(Dialogs::ExecMenu(menu, QPoint(0, 0)), copy);
  EXPECT_EQ(Dialogs::ExecMenu(menu, QPoint(0, 0)), nullptr);  // a disabled item cannot be chosen
  EXPECT_EQ(Dialogs::ExecMenu(menu, QPoint(0, 0)), nullptr);
  EXPECT_EQ(Dialogs::ExecMenu(menu, QPoint(0, 0)), nullptr);  // queue empty: dismissed
  ASSERT_EQ(r.shown.size(), 4u);
  EXPECT_EQ(r.shown[0].kind, Shown::Kind::Menu);
  // The recorded items leave out the separator but keep the disabled action.
  EXPECT_EQ(r.shown[0].menuItems, (QStringList{QStringLiteral("Copy To"), QStringLiteral("Disabled")}));
}

}  // namespace

namespace {

// Each of the 40 inner Messages calls onShown again, pushing "inner", so texts ends with 40 inners
// followed by "outer". s.text is read only after the nested calls, so the record passed in must
// stay valid while r.shown grows by 40 entries.
TEST(Dialogs, OnShownMayShowAnotherDialog) {
  // A handler that answers one box by raising another (as a page's nested
  // handler would) must see its own record intact.
  Dialogs::Responder r;
  std::vector<QString> texts;
  r.onShown = [&](const Dialogs::Shown& s) {
    if (s.text == QStringLiteral("outer")) {
      for (int i = 0; i < 40; ++i) Dialogs::Message(QStringLiteral("inner"), Buttons::Ok, Icon::Information);
    }
    texts.push_back(s.text);
  };
  Dialogs::Message(QStringLiteral("outer"), Buttons::OkCancel, Icon::Warning);
  ASSERT_EQ(texts.size(), 41u);
  EXPECT_EQ(texts.back(), QStringLiteral("outer"));
  EXPECT_EQ(r.shown.size(), 41u);
}

// The real box, shown modally with no responder: whatever its buttons and
// icon, its title is blank (an empty one makes the window system show the
// program's name), and OK closes it.
TEST(Dialogs, RealBoxesHaveABlankTitle) {
  // Each case pairs a Dialogs icon with the QMessageBox icon the real box must show.
  struct Case {
    Buttons buttons;
    Icon icon;
    QMessageBox::Icon qtIcon;
  } cases[] = {{Buttons::Ok, Icon::Information, QMessageBox::Information},
               {Buttons::Ok, Icon::Warning, QMessageBox::Warning},
               {Buttons::OkCancel, Icon::Warning, QMessageBox::Warning},
               {Buttons::OkCancel, Icon::Information, QMessageBox::Information}};
  // A leftover responder would answer the box without showing it, and the poll below would never
  // find a box to click.
  ASSERT_EQ(Dialogs::Responder::Current(), nullptr);
  for (const Case& c : cases) {
    // A non-empty marker, so a box the poll never saw fails the isEmpty check instead of passing
    // as blank.
    QString title = QStringLiteral("(not shown)");
    QString windowTitle;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Message blocks in the box's modal loop; this timer fires inside that loop every 5 ms until
    // the active modal widget is a QMessageBox, then stops itself, reads the title and icon, and
    // clicks OK, which ends the loop with Answer::Ok.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      poll.stop();
      title = box->windowTitle();
      // The native window may not exist yet; when it does, its title, which the window system
      // shows, must match the widget's title.
      windowTitle = box->windowHandle() ? box->windowHandle()->title() : QString();
      icon = box->icon();
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    poll.start();
    EXPECT_EQ(Dialogs::Message(QStringLiteral("Invalid number."), c.buttons, c.icon), Answer::Ok);
    EXPECT_FALSE(title.isEmpty());
    // Non-empty yet all whitespace: the title must be blank without being empty.
    EXPECT_TRUE(title.trimmed().isEmpty()) << title.toStdString();
    EXPECT_EQ(windowTitle, title);
    EXPECT_EQ(icon, c.qtIcon);
  }
}

}  // namespace

// Every monospaced text of the pages and dialogs in the room its control
// gives it: each item of each popup (all of them, not only the one shown) in
// the popup's text area, each list cell in its column, 16 characters in each
// title field, and the titles that labels show. The boxes were measured for
// Consolas' advance (0.55 em); a wider stand-in cuts the longest texts off.
//
// Every title is 16 characters long, and each page is driven through the
// states that change what its popups and lists hold: each row of its short
// lists selected and, on each, each short popup set to each of its items
// (message types, switch actions, pedal sources, dump areas ...).
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTest>
#include <functional>
#include <set>
#include <string>

#include "AppFixture.h"
#include "LongestTitles.h"
#include "device/Ctn_Trn.h"
#include "dialogs/copy/WindowCopy.h"
#include "dialogs/service/WindowSecret.h"
#include "model/Titles.h"
#include "pages/global/Ctn_Glb.h"
#include "ui/ListBox.h"
#include "ui/Popup.h"
#include "ui/TitleField.h"

namespace kzp::test {
namespace {

// The style options a control paints with (the initialisers are protected).
struct ComboOption : QComboBox {
  static void Of(const QComboBox* c, QStyleOptionComboBox* o) { (c->*(&ComboOption::initStyleOption))(o); }
};
struct EditOption : QLineEdit {
  static void Of(const QLineEdit* e, QStyleOptionFrame* o) { (e->*(&EditOption::initStyleOption))(o); }
};

// Width a closed popup draws its text in: the style's edit field, less the
// pixel the label keeps clear on each side.
int PopupRoom(const QComboBox* p) {
  QStyleOptionComboBox opt;
  ComboOption::Of(p, &opt);
  return p->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, p).width() - 2;
}

// Width a line edit shows its text in without scrolling: the style's contents
// rectangle less the text margins, the line's 2 px on each side and the cursor.
int TitleRoom(const QLineEdit* e) {
  QStyleOptionFrame opt;
  EditOption::Of(e, &opt);
  const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins());
  return r.width() - 2 * 2 - 1;
}

// Width a list cell draws its text in: the column, cut by the viewport's
// right edge (a scroll bar), less the 3 px the cells keep clear on each side.
int CellRoom(const ListBox* l, int col) {
  const int left = l->columnViewportPosition(col);
  const int right = std::min(left + l->columnWidth(col), l->viewport()->width());
  return right - left - 2 * 3;
}

// The page or dialog a control is on and its place, for messages.
std::string Where(const QWidget* w) {
  QString owner;
  for (const QWidget* p = w->parentWidget(); p && owner.isEmpty(); p = p->parentWidget()) {
    const QString c = QString::fromLatin1(p->metaObject()->className());
    if (c.startsWith(QLatin1String("Ctn_")) || c.startsWith(QLatin1String("Window"))) owner = c;
  }
  const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
  return QStringLiteral("%1 %2 %3 at %4,%5 (%6 wide)")
      .arg(owner, QString::fromLatin1(w->metaObject()->className()), w->objectName())
      .arg(at.x())
      .arg(at.y())
      .arg(w->width())
      .toStdString();
}

// Checks every control under a root; a text that does not fit is noted once.
class Fit {
 public:
  void Check(QWidget* root) {
    for (Popup* p : root->findChildren<Popup*>()) {
      if (!p->isVisibleTo(root)) continue;
      seenPopups.insert(p);
      const int room = PopupRoom(p);
      for (int i = 0; i < p->count(); ++i) Note(p, p->font(), p->itemText(i), room);
    }
    for (ListBox* l : root->findChildren<ListBox*>()) {
      if (!l->isVisibleTo(root)) continue;
      if (l->RowCount() > 0) seenLists.insert(l);
      for (int c = 0; c < l->ColumnCount(); ++c) {
        const int room = CellRoom(l, c);
        for (int r = 0; r < l->RowCount(); ++r) Note(l, l->font(), l->Cell(r, c), room);
      }
    }
    for (TitleField* t : root->findChildren<TitleField*>()) {
      if (!t->isVisibleTo(root)) continue;
      seenTitles.insert(t);
      Note(t, t->font(), QString(t->maxLength(), QLatin1Char('W')), TitleRoom(t));
    }
    for (QLabel* l : root->findChildren<QLabel*>()) {
      if (l->isVisibleTo(root) && QFontInfo(l->font()).fixedPitch())
        Note(l, l->font(), l->text(), l->contentsRect().width());
    }
  }

  std::set<std::string> misfits;
  std::set<const QWidget*> seenPopups, seenLists, seenTitles;

 private:
  void Note(const QWidget* w, const QFont& font, const QString& text, int room) {
    if (text.isEmpty()) return;
    const QString key = font.key() + QLatin1Char('\n') + text;
    auto it = advance_.find(key);
    if (it == advance_.end()) it = advance_.insert(key, QFontMetrics(font).horizontalAdvance(text));
    if (*it > room)
      misfits.insert(Where(w) + ": \"" + text.toStdString() + "\" needs " + std::to_string(*it) + " px, has " +
                     std::to_string(room));
  }
  QHash<QString, int> advance_;
};

// Lists and popups this short are driven through; longer ones hold numbers
// or titles whose width does not depend on the choice.
constexpr int kShort = 20;

// Each short popup under root set to each of its items, checking after each.
void EachChoice(QWidget* root, Fit& fit) {
  for (Popup* p : root->findChildren<Popup*>()) {
    if (!p->isVisibleTo(root) || !p->isEnabled() || p->RowCount() > kShort) continue;
    const int keep = p->ListIndex();
    for (int i = 0; i < p->RowCount(); ++i) {
      p->SetListIndex(i);
      fit.Check(root);
    }
    p->SetListIndex(keep);
  }
}

// Each row of each short list under root selected, and on each every choice.
void EachState(QWidget* root, Fit& fit) {
  fit.Check(root);
  EachChoice(root, fit);
  for (ListBox* l : root->findChildren<ListBox*>()) {
    if (!l->isVisibleTo(root) || l->RowCount() > kShort) continue;
    const int keep = l->ListIndex();
    for (int r = 0; r < l->RowCount(); ++r) {
      l->SetListIndex(r);
      EachChoice(root, fit);
    }
    l->SetListIndex(keep);
  }
}

std::string Report(const Fit& fit) {
  std::string out;
  for (const std::string& m : fit.misfits) out += m + "\n";
  return out;
}

class FitTest : public AppTest {
 protected:
  void SetUp() override {
    StoreLongestTitles();
    FinishAnimation();
    main->show();  // lays the lists' columns out
    main->DisplayLoad();
  }
};

struct PageCase {
  const char* name;
  std::int64_t page;
  QWidget* (*root)(Main&);
  std::size_t popups, lists, titles;  // controls of each kind the page shows (lists with rows)
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class FitPageTest : public FitTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(FitPageTest, EveryTextFitsItsControl) {
  const PageCase& c = GetParam();
  main->ActMainBtn(c.page);
  QApplication::processEvents();
  QWidget* root = c.root(*main);
  Fit fit;
  EachState(root, fit);
  if (c.page == Main::PageSw) {
    // Each switch of the page, in both halves: the actions differ.
    Ctn_Sw& sw = *main->Ctn_Sw1();
    for (int n = 0; n < 9; ++n) {
      sw.ActSw(n);
      for (int half = 0; half < sw.Dcb_SwProp1()->RowCount(); ++half) {
        sw.Dcb_SwProp1()->SetListIndex(half);
        EachChoice(root, fit);
      }
    }
  }
  EXPECT_TRUE(fit.misfits.empty()) << Report(fit);
  // Nothing was left out: every control of the page was measured.
  EXPECT_GE(fit.seenPopups.size(), c.popups);
  EXPECT_GE(fit.seenLists.size(), c.lists);
  EXPECT_GE(fit.seenTitles.size(), c.titles);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, FitPageTest,
    ::testing::Values(
        PageCase{"Transfer", Main::PageTrn, [](Main& m) -> QWidget* { return m.Ctn_Trn1(); }, 3, 0, 0},
        PageCase{"Preset", Main::PagePst, [](Main& m) -> QWidget* { return m.Ctn_Pst1(); }, 17, 2, 1},
        PageCase{"Songs", Main::PageSs, [](Main& m) -> QWidget* { return m.Ctn_Ss1(); }, 1, 6, 2},
        PageCase{"Switch", Main::PageSw, [](Main& m) -> QWidget* { return m.Ctn_Sw1(); }, 13, 2, 10},
        PageCase{"Global", Main::PageGlb, [](Main& m) -> QWidget* { return m.Ctn_Glb1(); }, 9, 4, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FitTest, CopyDialogRowsFitTheList) {
  for (std::int64_t what : {CopyKind::Preset, CopyKind::Song, CopyKind::Setlist, CopyKind::Switch}) {
    SCOPED_TRACE(what);
    CopyWhat = what;
    WindowCopy copy;
    copy.show();
    QApplication::processEvents();
    Fit fit;
    fit.Check(&copy);
    EXPECT_TRUE(fit.misfits.empty()) << Report(fit);
    EXPECT_EQ(fit.seenLists.size(), 1u);
  }
  CopyWhat = 0;
}

// The service window unlocked, each area's bytes shown.
TEST_F(FitTest, ServiceWindowTextsFit) {
  WindowSecret* service = WindowSecret::Request();
  service->show();
  QTest::keyClicks(service->Tf_SdPassword(), QStringLiteral("58147396"));
  QTest::mouseClick(service->Btn_SdLogIn(), Qt::LeftButton);
  ASSERT_TRUE(service->Unlocked());
  QApplication::processEvents();
  Fit fit;
  for (int a = 0; a < service->Dcb_SdArea()->RowCount(); ++a) {
    service->Dcb_SdArea()->SetListIndex(a);
    service->Dcb_SdAddress()->SetListIndex(0);
    QTest::mouseClick(service->Btn_SdShow(), Qt::LeftButton);
    fit.Check(service);
  }
  service->Close();
  EXPECT_TRUE(fit.misfits.empty()) << Report(fit);
  EXPECT_EQ(fit.seenPopups.size(), 2u);
  EXPECT_EQ(fit.seenLists.size(), 1u);
}

}  // namespace
}  // namespace kzp::test

// The PRESET page inside a fresh main window after the start animation, and
// the user's gestures on its controls.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTest>

#include "app/AppFixture.h"
#include "app/Main.h"
#include "dialogs/copy/WindowCopy.h"
#include "model/Records.h"
#include "model/Titles.h"
#include "pages/preset/Ctn_Pst.h"
#include "ui/Dialogs.h"
#include "ui/ListBox.h"
#include "ui/Oval.h"
#include "ui/Popup.h"
#include "ui/Timer.h"

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kzp::test {

class PresetPageTest : public AppTest {
 protected:
  PresetPageTest() : P(*main->Ctn_Pst1()) {}
  void SetUp() override {
    FinishAnimation();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    ASSERT_EQ(main->Pnl_Main()->currentIndex(), Main::PagePst);
  }
  void TearDown() override {
    WindowCopy::Driver = nullptr;
    ListBox::DragExecutor = nullptr;
    CopyWhat = CopyArea = CopyAdd = CopyDone = 0;
  }

  // A click on a row of a list, as the user makes it.
  static void ClickRow(ListBox* l, int row) {
    l->ScrollToRow(row);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->CellRect(row, 0).center());
  }
  // The user's choice of item i in a popup: the same change event as a pick
  // from its menu.
  static void Choose(Popup* p, int i) { p->SetListIndex(i); }
  static void Choose(Popup* p, const char* text) { p->SetListIndex(p->findText(QString::fromLatin1(text))); }

  // Shows preset p as the main window does after LOAD or OPEN.
  void Show(int p) { P.DisplayInitial(p); }

  // "Copy To" from the preset list's contextual menu, the dialog played by
  // `user`; the copy timer's first tick follows when `tick` is set.
  void CopyTo(const std::function<void(WindowCopy&)>& user, bool tick = true) {
    Dialogs::Responder r;
    r.menuChoices = {QStringLiteral("Copy To")};
    WindowCopy::Driver = user;
    ListBox* l = P.Lbx_PstPst();
    const QPoint at = l->CellRect(l->ListIndex(), 0).center();
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, l->viewport()->mapToGlobal(at));
    QApplication::sendEvent(l->viewport(), &e);
    ASSERT_EQ(r.shown.size(), 1u);
    EXPECT_EQ(r.shown[0].menuItems, QStringList{QStringLiteral("Copy To")});
    if (tick) P.Tmr_CopyPst()->Tick();
  }

  static QColor Colour(const QLabel* l) { return Ctn_Pst::LabelColor(l); }

  Ctn_Pst& P;
};

inline QString Q(const char* s) { return QString::fromLatin1(s); }

}  // namespace kzp::test

// The SWITCH page on its own, on the factory defaults, with its registries
// filled as the main window fills them and a stand-in main window that
// records what the page asks of it; plus the user's hands: clicks on ovals,
// fields, buttons and list rows, typing, and popup picks.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <cstring>
#include <memory>
#include <vector>

#include "model/Defaults.h"
#include "model/Module1.h"
#include "model/Records.h"
#include "model/Titles.h"
#include "pages/switch/Ctn_Sw.h"
#include "support/PageFixture.h"
#include "ui/BevelButton.h"
#include "ui/ListBox.h"
#include "ui/Oval.h"
#include "ui/Popup.h"
#include "ui/Registries.h"
#include "ui/Timer.h"
#include "ui/TitleField.h"

namespace kzp::test {

// Records the refreshes and status writes the page asks for.
inline QColor TextColour(const QLabel* l) { return l->palette().color(QPalette::WindowText); }
inline const QColor kWhite(0xFF, 0xFF, 0xFF);
inline const QColor kBlack(0x00, 0x00, 0x00);
inline const QColor kDim(0x22, 0x22, 0x22);
inline const QColor kBlue(0x00, 0x80, 0xFF);
inline const QColor kGreen(0x00, 0x80, 0x00);

inline QStringList ItemsOf(const Popup* p) {
  QStringList l;
  for (int i = 0; i < p->RowCount(); ++i) l << p->RowText(i);
  return l;
}

class SwTest : public PageTest {
 protected:
  SwTest() {
    page = std::make_unique<Ctn_Sw>();
    // As the main window does when it opens.
    ClearRegistries();
    page->AddToRegistries();
    page->Tmr_CopySw()->SetMode(Timer::Mode::Off);
    page->NrPgOnSw = 0;
    page->DisplayInitial();
    page->show();
    exposed_ = QTest::qWaitForWindowExposed(page.get());
  }
  ~SwTest() override {
    page.reset();
    ClearRegistries();
  }
  void SetUp() override { ASSERT_TRUE(exposed_); }

  // What the main window does after LOAD or OPEN: the page starts over
  // from the tables.
  void Reload() {
    ReadTtl();
    page->NrPgOnSw = page->RowMidi = page->RowAud = 0;
    page->DisplayInitial();
  }
  // Stores a Normal half of type t into row r, the rest of the half as given.
  static void SetHalf(int r, int base, Byte type, Byte prm = 0, Byte led = 0) {
    std::memset(DataSw[r] + base, 0, SwOfs::HalfSize);
    DataSw[r][base + HalfOfs::Type] = type;
    DataSw[r][base + HalfOfs::Prm] = prm;
    DataSw[r][base + HalfOfs::Led] = led;
  }

  // A press on switch n's oval (0..8), with any button.
  void PressOval(int n, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(page->Ovl_SwSwNr(n + 1), button, {}, QPoint(22, 22));
  }
  void ClickRow(ListBox* l, int row) {
    l->ScrollToRow(row);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->CellRect(row, 0).center());
  }
  // A choice in the popup as the user's pick arrives (the combo box's own
  // index change); re-choosing the selected item changes nothing.
  static void Choose(Popup* p, int index) { p->setCurrentIndex(index); }
  // A real pick with the mouse in the opened list (slow: the list ignores a
  // release right after it opened).
  static void MousePick(Popup* p, int index) {
    p->showPopup();
    QAbstractItemView* view = p->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }));
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QRect r = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }));
  }
  // Replaces a title field's text by typing.
  static void Type(TitleField* f, const QString& text) {
    QTest::mouseClick(f, Qt::LeftButton);
    f->selectAll();
    if (text.isEmpty()) QTest::keyClick(f, Qt::Key_Delete);
    // One key per character, its text as the keyboard delivers it (also
    // for characters outside ASCII).
    for (QChar c : text) QTest::sendKeyEvent(QTest::Click, f, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
  // The shown half's selection: select switch n of page p and show half h.
  void Show(int p, int n, int h = 0) {
    while (page->NrPgOnSw < p) QTest::mouseClick(page->Btn_SwPgUp(), Qt::LeftButton);
    while (page->NrPgOnSw > p) QTest::mouseClick(page->Btn_SwPgDw(), Qt::LeftButton);
    PressOval(n);
    if (h != 0) Choose(page->Dcb_SwProp1(), 1);
  }

  // Refresh calls other than the two this page makes (ChangeSwTtl and,
  // after a copy, ResetConnect).
  std::size_t OtherRefreshes() const {
    return stub.Calls() - stub.swTtl.size() - static_cast<std::size_t>(stub.resetConnect);
  }

  std::unique_ptr<Ctn_Sw> page;

 private:
  bool exposed_ = false;
};

}  // namespace kzp::test

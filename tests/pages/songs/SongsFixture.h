// The SONG/SETLIST page on its own, on the factory defaults, with a stand-in
// main window that records what the page asks of it, and the user's hands:
// clicks, double-clicks, typing, popup picks and scripted row drags.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "model/Defaults.h"
#include "model/Module1.h"
#include "model/Records.h"
#include "model/Titles.h"
#include "pages/songs/Ctn_Ss.h"
#include "support/PageFixture.h"
#include "ui/ListBox.h"
#include "ui/Popup.h"
#include "ui/Timer.h"
#include "ui/TitleField.h"

namespace kzp::test {

// Records the refreshes and status writes the page asks for.
// One step of a scripted drag over a list: rows are turned into points when
// the step runs (the list is scrolled to show the row first).
struct DragStep {
  enum Kind { Enter, Move, MoveBelowLast, Leave, Drop, DropBelowLast, Probe } kind;
  int row = 0;
};

class SsTest : public PageTest {
 protected:
  SsTest() {
    page = std::make_unique<Ctn_Ss>();
    // As the main window does when it opens.
    page->Tmr_CopySng()->SetMode(Timer::Mode::Off);
    page->Tmr_CopySet()->SetMode(Timer::Mode::Off);
    page->DisplayInitial();
    page->show();
    exposed_ = QTest::qWaitForWindowExposed(page.get());
  }
  ~SsTest() override {
    ListBox::DragExecutor = nullptr;
    page.reset();
  }
  void SetUp() override { ASSERT_TRUE(exposed_); }

  // What the main window does after LOAD or OPEN.
  void Reload() {
    ReadTtl();
    page->RowSng = page->RowSet = page->RowPstInSng = page->RowSngInSet = page->RowAvPst = page->RowAvSng = 0;
    page->DisplayInitial();
  }

  static QPoint At(ListBox* l, int row) {
    l->ScrollToRow(row);
    return l->CellRect(row, 0).center();
  }
  void Click(ListBox* l, int row, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(l->viewport(), Qt::LeftButton, mods, At(l, row));
  }
  // A double-click as the platform delivers it: press, release, press,
  // double-click, release.
  void DClick(ListBox* l, int row) {
    const QPoint p = At(l, row);
    QTest::mouseDClick(page->windowHandle(), Qt::LeftButton, {}, l->viewport()->mapTo(page.get(), p));
  }
  // A double-click that finds the list without a selection, as one below
  // the last row does: the selection is cleared (ctrl-click), then the
  // double-click arrives.
  void DClickWithoutSelection(ListBox* l) {
    Click(l, l->ListIndex(), Qt::ControlModifier);
    ASSERT_EQ(l->ListIndex(), -1);
    const QPoint p = l->viewport()->rect().center();
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(p), QPointF(l->viewport()->mapToGlobal(p)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(l->viewport(), &e);
  }
  // Replaces a title field's text by typing.
  void Type(TitleField* f, const QString& text) {
    QTest::mouseClick(f, Qt::LeftButton);
    f->selectAll();
    if (text.isEmpty())
      QTest::keyClick(f, Qt::Key_Delete);
    else
      QTest::keyClicks(f, text);
  }
  // A pick in the popup's list, through the combo box as the user's choice
  // arrives.
  static void Pick(Popup* p, int index) { p->setCurrentIndex(index); }

  // Presses on row `from` and moves past the drag distance: the drag runs
  // `script` over the same list.
  void Drag(ListBox* l, int from, const std::vector<DragStep>& script, std::function<void()> probe = {}) {
    ListBox::DragExecutor = [this, script, probe](QDrag& drag, ListBox& list) {
      for (const DragStep& s : script) RunStep(list, drag.mimeData(), s, probe);
      return Qt::MoveAction;
    };
    PressAndMove(l, from);
    ListBox::DragExecutor = nullptr;
  }
  // Drags from `from` in `source` and runs the script over `target`.
  void DragAcross(ListBox* source, int from, ListBox* target, const std::vector<DragStep>& script) {
    ListBox::DragExecutor = [this, target, script](QDrag& drag, ListBox&) {
      for (const DragStep& s : script) RunStep(*target, drag.mimeData(), s, {});
      return Qt::MoveAction;
    };
    PressAndMove(source, from);
    ListBox::DragExecutor = nullptr;
  }

  // Song and setlist bytes.
  static std::vector<Byte> SongBytes(int s) { return {DataSng[s], DataSng[s] + 64}; }
  static std::vector<Byte> SetBytes(int t) { return {DataSet[t], DataSet[t] + 128}; }
  static int SlotPreset(int s, int k) { return SongSlotPreset(DataSng[s], k); }
  static int SlotTempo(int s, int k) { return SongSlotTempo(DataSng[s], k); }

  // The page rendered; colour of a pixel inside a list row.
  QColor RowColour(ListBox* l, int row) {
    QImage img(page->size(), QImage::Format_RGB32);
    page->render(&img);
    const QRect r = l->CellRect(row, 0);
    // A few pixels in from the cell's left edge, above the text.
    const QPoint p = l->viewport()->mapTo(page.get(), QPoint(r.left() + 2, r.top() + 1));
    return QColor(img.pixel(p));
  }

  std::unique_ptr<Ctn_Ss> page;

 private:
  void PressAndMove(ListBox* l, int from) {
    const QPoint p = At(l, from);
    QTest::mousePress(l->viewport(), Qt::LeftButton, {}, p);
    const QPoint to = p + QPoint(QApplication::startDragDistance() + 3, 0);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(l->viewport()->mapToGlobal(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(l->viewport(), &move);
    QTest::mouseRelease(l->viewport(), Qt::LeftButton, {}, to);
  }
  static QPoint Below(ListBox& l) {
    const int last = l.RowCount() - 1;
    l.ScrollToRow(last);
    const QRect r = l.CellRect(last, 0);
    // Below the last row, or at the viewport's bottom edge when the rows fill it.
    return QPoint(r.center().x(), std::min(r.bottom() + 10, l.viewport()->height() - 1));
  }
  void RunStep(ListBox& l, const QMimeData* data, const DragStep& s, const std::function<void()>& probe) {
    QWidget* vp = l.viewport();
    switch (s.kind) {
      case DragStep::Enter: {
        QDragEnterEvent e(At(&l, s.row), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
        break;
      }
      case DragStep::Move:
      case DragStep::MoveBelowLast: {
        const QPoint p = s.kind == DragStep::Move ? At(&l, s.row) : Below(l);
        QDragMoveEvent e(p, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
        break;
      }
      case DragStep::Leave: {
        QDragLeaveEvent e;
        QApplication::sendEvent(vp, &e);
        break;
      }
      case DragStep::Drop:
      case DragStep::DropBelowLast: {
        const QPoint p = s.kind == DragStep::Drop ? At(&l, s.row) : Below(l);
        QDropEvent e(QPointF(p), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
        break;
      }
      case DragStep::Probe:
        if (probe) probe();
        break;
    }
  }

  bool exposed_ = false;
};

}  // namespace kzp::test

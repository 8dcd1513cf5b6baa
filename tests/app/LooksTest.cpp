// How every page of the main window looks in the system face: each caption
// at the size it was laid out for and inside its box, the list borders drawn,
// and the captions whose boxes are tightest at their own sizes.
#include <QAbstractButton>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <memory>
#include <vector>

#include "AppFixture.h"
#include "app/AppLook.h"
#include "dialogs/copy/WindowCopy.h"
#include "dialogs/service/WindowSecret.h"
#include "model/Codings.h"
#include "pages/global/Ctn_Glb.h"
#include "pages/preset/Ctn_Pst.h"
#include "pages/switch/Ctn_Sw.h"
#include "ui/Fonts.h"
#include "ui/ListBox.h"
#include "ui/PageKit.h"
#include "ui/Popup.h"

namespace kzp::test {
namespace {

QString FirstLine(const QString& text) { return text.section(QRegularExpression(QStringLiteral("[\r\n]")), 0, 0); }

// The labels and buttons under `root` whose face is the system face (the
// monospaced ones are the titles and numbers).
template <class T>
std::vector<T*> SystemFaced(QWidget* root) {
  std::vector<T*> out;
  for (T* w : root->findChildren<T*>())
    if (!QFontInfo(w->font()).fixedPitch()) out.push_back(w);
  return out;
}

class LooksTest : public AppTest {
 protected:
  void SetUp() override {
    if (!Fonts::HasSystemFace()) GTEST_SKIP() << "Liberation Sans is not installed";
  }

  // Every page shown once, and the captions that change with what is shown
  // put up: each message type of a MIDI slot on the PRESET and SWITCH pages
  // and each row of the GLOBAL page's "other settings" list.
  void ShowEveryCaption() {
    FinishAnimation();
    for (std::int64_t page : {Main::PageTrn, Main::PagePst, Main::PageSs, Main::PageSw, Main::PageGlb})
      main->ActMainBtn(page);
    main->ActMainBtn(Main::PagePst);
    Ctn_Pst& pst = *main->Ctn_Pst1();
    pst.Lbx_PstMidi()->SetListIndex(0);
    for (int i = 0; i < pst.Dcb_PstMidi(1)->RowCount(); ++i) pst.Dcb_PstMidi(1)->SetListIndex(i);
    main->ActMainBtn(Main::PageSw);
    Ctn_Sw& sw = *main->Ctn_Sw1();
    for (int t = 0; t < sw.Dcb_SwProp2()->RowCount(); ++t) sw.Dcb_SwProp2()->SetListIndex(t);
    sw.Dcb_SwProp2()->SetListIndex(1);
    sw.Lbx_SwMidi()->SetListIndex(0);
    for (int i = 0; i < sw.Dcb_SwMidi1()->RowCount(); ++i) sw.Dcb_SwMidi1()->SetListIndex(i);
    main->ActMainBtn(Main::PageGlb);
    Ctn_Glb& glb = *main->Ctn_Glb1();
    for (int r = 0; r < glb.Lbx_GlbOth()->RowCount(); ++r) glb.Lbx_GlbOth()->SetListIndex(r);
  }
};

// With the face installed nothing is made smaller to fit, and every caption
// of the pages and the two dialogs is in that face and inside its box.
TEST_F(LooksTest, NoCaptionIsDrawnBelowItsSize) {
  main.reset();
  Kit::RecordShrunkTexts();
  main = std::make_unique<Main>();
  ShowEveryCaption();
  WindowCopy copy;
  WindowSecret* service = WindowSecret::Request();
  EXPECT_TRUE(Kit::ShrunkTexts().isEmpty()) << Kit::ShrunkTexts().join(QLatin1Char('\n')).toStdString();

  std::vector<QWidget*> roots = {main.get(), &copy, service};
  int seen = 0;
  for (QWidget* root : roots) {
    for (QLabel* l : SystemFaced<QLabel>(root)) {
      const QString text = FirstLine(l->text());
      if (text.isEmpty() || l->objectName() == QLatin1String("qt_scrollarea_viewport")) continue;
      ++seen;
      SCOPED_TRACE(text.toStdString());
      EXPECT_EQ(QFontInfo(l->font()).family(), QStringLiteral("Liberation Sans"));
      EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(text), l->contentsRect().width());
    }
    // Buttons given a face of their own (the others take the application's,
    // set by the program's look).
    for (QAbstractButton* b : SystemFaced<QAbstractButton>(root)) {
      if (b->text().isEmpty() || !b->testAttribute(Qt::WA_SetFont)) continue;
      SCOPED_TRACE(b->text().toStdString());
      EXPECT_EQ(QFontInfo(b->font()).family(), QStringLiteral("Liberation Sans"));
    }
  }
  EXPECT_GT(seen, 100);
  service->Close();
}

// The captions that another face drew smaller, at their laid-out sizes and
// in the boxes the layout gives them.
TEST_F(LooksTest, TightCaptionsKeepTheirSize) {
  ShowEveryCaption();
  main->Ctn_Glb1()->Lbx_GlbOth()->SetListIndex(2);  // "Sw1-2/Sw2-3 for Bank"
  struct Case {
    const char* text;
    int px;
    int width;  // of its box
  } cases[] = {
      {"Keep the page being edited", 14, 179},
      {"IA Switch Only (Latched and Link/Pst)", 14, 242},
      {"Msg. Type", 13, 0},
      {"TITLE / BPM / VOLUME", 15, 0},
      {"Preset BPM In Song", 15, 130},
      {"Setlist Title", 15, 80},
      {"Device Title", 14, 80},
      {"Sw1-2/Sw2-3 for Bank", 13, 0},
      {"IA Switch Only", 14, 96},
  };
  const auto labels = main->findChildren<QLabel*>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int found = 0;
    for (QLabel* l : labels) {
      if (FirstLine(l->text()) != QLatin1String(c.text)) continue;
      ++found;
      EXPECT_EQ(l->font().pixelSize(), c.px);
      // Drawn whole: in its box, or, a little wider, beside it.
      if (c.width > 0) {
        EXPECT_GE(l->width(), c.width);
      }
      EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(c.text), l->width());
    }
    EXPECT_GT(found, 0);
  }
}

// Every list of every page has a visible border: the line along its edges
// is white on the black page.
TEST_F(LooksTest, ListsHaveAWhiteBorder) {
  FinishAnimation();
  int lists = 0;
  for (std::int64_t page : {Main::PagePst, Main::PageSs, Main::PageSw, Main::PageGlb}) {
    main->ActMainBtn(page);
    QApplication::processEvents();
    const QImage shot = main->grab().toImage();
    for (ListBox* l : main->findChildren<ListBox*>()) {
      if (!l->isVisibleTo(main.get())) continue;
      ++lists;
      const QRect r(l->mapTo(main.get(), QPoint(0, 0)), l->size());
      SCOPED_TRACE(testing::Message() << "list at " << r.x() << "," << r.y());
      // Along the middle of each edge (away from the scroll bar's side).
      for (const QPoint p : {QPoint(r.center().x(), r.top()), QPoint(r.center().x(), r.bottom()),
                             QPoint(r.left(), r.center().y())})
        EXPECT_EQ(shot.pixelColor(p), QColor(Qt::white)) << p.x() << "," << p.y();
      // Inside the border the rows' black (or a row's colour) begins.
      EXPECT_NE(shot.pixelColor(r.left() + 1, r.bottom() - 1), QColor(Qt::white));
    }
  }
  EXPECT_GE(lists, 12);
}

// The program's look gives the toolkit's own texts (message boxes, file
// dialogs, the service window's buttons) the same face.
TEST_F(LooksTest, TheApplicationFontIsTheSystemFace) {
  const QFont before = QApplication::font();
  const QPalette palette = QApplication::palette();
  ApplyAppLook(*qApp);
  const QFont after = QApplication::font();
  QApplication::setFont(before);
  QApplication::setPalette(palette);
  EXPECT_EQ(after.family(), QStringLiteral("Liberation Sans"));
  EXPECT_EQ(QFontInfo(after).family(), QStringLiteral("Liberation Sans"));
}

}  // namespace
}  // namespace kzp::test

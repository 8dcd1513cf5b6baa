// Places, texts, colours and settings of the SWITCH page's controls, the
// page before its first display, and the rendered look.
#include <QEnterEvent>
#include <QImage>
#include <QLabel>

#include "SwitchFixture.h"
#include "ui/RoundRect.h"

namespace kzp::test {
namespace {

// The control's origin is mapped into the ancestor's coordinates and its size is kept, so nested
// controls compare against page coordinates.
QRect RectIn(const QWidget* w, const QWidget* ancestor) { return QRect(w->mapTo(ancestor, QPoint(0, 0)), w->size()); }

using SwLayoutTest = SwTest;

TEST_F(SwLayoutTest, EveryControlSitsAtItsPlace) {
  Ctn_Sw& w = *page;
  struct Case {
    const char* name;
    QWidget* c;
    QRect r;
  };
  // Each case is a control with its expected rectangle in page coordinates. The name goes into the
  // failure message.
  std::vector<Case> cases = {
      {"Rr_SwSw1", w.Rr_SwSw1(), {10, 35, 670, 235}},     {"Rr_SwSw2", w.Rr_SwSw2(), {716, 35, 200, 235}},
      {"Rr_SwSw3", w.Rr_SwSw3(), {950, 35, 200, 235}},    {"Btn_SwPgDw", w.Btn_SwPgDw(), {256, 51, 30, 25}},
      {"Btn_SwPgUp", w.Btn_SwPgUp(), {397, 51, 30, 25}},  {"Lbl_SwPgTtl", w.Lbl_SwPgTtl(), {300, 53, 84, 20}},
      {"Rr_SwLcd", w.Rr_SwLcd(), {203, 90, 284, 55}},     {"TxF_SwPgTtl", w.TxF_SwPgTtl(), {227, 105, 240, 35}},
      {"Rr_SwMain", w.Rr_SwMain(), {10, 305, 478, 156}},  {"Rr_SwAud", w.Rr_SwAud(), {530, 305, 620, 156}},
      {"Rr_SwMidi", w.Rr_SwMidi(), {10, 495, 1140, 165}}, {"Lbx_SwDisp", w.Lbx_SwDisp(), {565, 320, 550, 73}},
      {"Lbx_SwMidi", w.Lbx_SwMidi(), {35, 516, 1090, 73}},
      {"Dcb_SwDisp1", w.Dcb_SwDisp1(), {765, 423, 130, 18}},
      {"Dcb_SwDisp2", w.Dcb_SwDisp2(), {940, 423, 130, 18}},
  };
  // Ovals, frames and fields are listed for switches 1..9 in the page's numbering, indexed by n -
  // 1.
  const QPoint ovals[9] = {{83, 205}, {323, 205}, {563, 205}, {83, 95},  {563, 95},
                           {794, 205}, {794, 95}, {1028, 205}, {1028, 95}};
  const QPoint frames[9] = {{38, 165}, {278, 165}, {518, 165}, {38, 55},  {518, 55},
                            {749, 165}, {749, 55}, {983, 165}, {983, 55}};
  const QPoint fields[9] = {{40, 170}, {280, 170}, {520, 170}, {40, 60},  {520, 60},
                            {751, 170}, {751, 60}, {986, 170}, {985, 60}};
  // Every switch adds three cases: a 44×44 oval, a 134×28 frame and a 130×22 field.
  for (int n = 1; n <= 9; ++n) {
    cases.push_back({"oval", w.Ovl_SwSwNr(n), QRect(ovals[n - 1], QSize(44, 44))});
    cases.push_back({"frame", w.Rr_SwNr(n), QRect(frames[n - 1], QSize(134, 28))});
    cases.push_back({"field", w.Txf_SwSwNr(n), QRect(fields[n - 1], QSize(130, 22))});
  }
  // The six property popups stand in two columns of three, at lefts 113 and 340 and tops 330, 370
  // and 410.
  const int propL[6] = {113, 113, 113, 340, 340, 340}, propT[6] = {330, 370, 410, 330, 370, 410};
  for (int n = 1; n <= 6; ++n) cases.push_back({"prop", w.Dcb_SwPropNr(n), {propL[n - 1], propT[n - 1], 100, 18}});
  // The five MIDI popups share top 620, but each has its own left and width.
  const int midiL[5] = {173, 341, 591, 769, 947}, midiW[5] = {120, 200, 130, 130, 130};
  for (int n = 1; n <= 5; ++n) cases.push_back({"midi", w.Dcb_SwMidiNr(n), {midiL[n - 1], 620, midiW[n - 1], 18}});
  for (const Case& c : cases) EXPECT_EQ(RectIn(c.c, &w), c.r) << c.name;
}

// Labels keep their left and top; a caption wider than its box in the
// desktop's face grows to the right.
TEST_F(SwLayoutTest, LabelsStandAtTheirPlacesWithTheirTexts) {
  Ctn_Sw& w = *page;
  struct Case {
    QLabel* l;
    QRect r;
    QString text;
    QColor colour;
  };
  // Switch numbers and the (TS)/(RS) notes use this grey rather than white.
  const QColor grey(0x5F, 0x5F, 0x5F);
  // Cases with an empty text or a default, invalid colour skip those checks in the loop below.
  std::vector<Case> cases = {
      {w.Lbl_Xpdl1(), {746, 11, 96, 20}, "XPDL 1", kWhite},
      {w.Lbl_Xpdl2(), {980, 11, 96, 20}, "XPDL 2", kWhite},
      {w.Lbl_SwBg1(), {40, 11, 224, 20}, "PAGE TITLE / SWITCH TITLE", kWhite},
      {w.Lbl_SwBg2(), {40, 281, 180, 20}, "MAIN  ATTRIBUTION", kWhite},
      {w.Lbl_SwBg3(), {560, 281, 100, 20}, "IA  DISPLAY", kWhite},
      {w.Lbl_SwIaOnly(), {680, 281, 96, 20}, "IA Switch Only", kWhite},
      {w.Lbl_SwBg4(), {40, 471, 180, 20}, "MIDI", kWhite},
      {w.Lbl_SwTs1(), {847, 230, 40, 20}, "(TS)", grey},
      {w.Lbl_SwRs1(), {847, 119, 40, 20}, "(RS)", grey},
      {w.Lbl_SwTs2(), {1081, 230, 40, 20}, "(TS)", grey},
      {w.Lbl_SwRs2(), {1081, 119, 40, 20}, "(RS)", grey},
      {w.Lbl_SwDisp1(), {768, 399, 60, 20}, {}, {}},
      {w.Lbl_SwDisp2(), {943, 399, 60, 20}, {}, {}},
  };
  const QPoint numbers[9] = {{36, 230}, {276, 230}, {516, 230}, {36, 120}, {516, 120},
                             {747, 230}, {747, 119}, {981, 230}, {981, 120}};
  for (int n = 1; n <= 9; ++n)
    cases.push_back({w.Lbl_SwNoNr(n), QRect(numbers[n - 1], QSize(40, 20)), QStringLiteral("# %1").arg(n), grey});
  // The property captions are right-aligned: their boxes end where the
  // layout puts them, wide enough for every caption they show.
  const int propR[6] = {100, 100, 100, 324, 324, 324}, propT[6] = {330, 370, 410, 330, 370, 410};
  // Property labels are checked by their right edge, since right alignment lets their left edge
  // move. Each must fit the widest of its possible captions.
  for (int n = 1; n <= 6; ++n) {
    QLabel* l = w.Lbl_SwPropNr(n);
    const QRect r = RectIn(l, &w);
    EXPECT_EQ(r.x() + r.width(), propR[n - 1]) << n;
    EXPECT_EQ(r.y(), propT[n - 1]) << n;
    EXPECT_GE(r.width(), 70) << n;
    EXPECT_TRUE(l->alignment() & Qt::AlignRight);
    for (const char* caption : {"LED Color", "Pst Change", "SW Action"})
      EXPECT_GE(r.width(), l->fontMetrics().horizontalAdvance(QString::fromLatin1(caption))) << n;
  }
  const int midiL[5] = {176, 344, 594, 772, 950};
  // MIDI labels get no text or colour here, only their place.
  for (int n = 1; n <= 5; ++n) cases.push_back({w.Lbl_SwMidiNr(n), {midiL[n - 1], 595, 130, 20}, {}, {}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.l->text().toStdString());
    const QRect r = RectIn(c.l, &w);
    // Left, top and height must match exactly. The width may only grow, and never below the text's
    // size hint.
    EXPECT_EQ(r.topLeft(), c.r.topLeft());
    EXPECT_EQ(r.height(), c.r.height());
    EXPECT_GE(r.width(), c.r.width());
    EXPECT_GE(r.width(), c.l->sizeHint().width());  // the whole text shows
    if (!c.text.isEmpty()) {
      EXPECT_EQ(c.l->text(), c.text);
    }
    if (c.colour.isValid()) {
      EXPECT_EQ(TextColour(c.l), c.colour);
    }
  }
  EXPECT_TRUE(w.Lbl_SwNo1()->alignment() & Qt::AlignRight);
  EXPECT_TRUE(w.Lbl_SwTs1()->alignment() & Qt::AlignLeft);
  EXPECT_TRUE(w.Lbl_SwIaOnly()->alignment() & Qt::AlignRight);
  EXPECT_TRUE(w.Lbl_SwIaOnly()->font().italic());
  EXPECT_TRUE(w.Lbl_SwBg1()->font().bold());
  // Only the fourth and fifth MIDI labels carry the "Value" tooltip. The third has none.
  EXPECT_EQ(w.Lbl_SwMidi4()->toolTip(), "Value");
  EXPECT_EQ(w.Lbl_SwMidi5()->toolTip(), "Value");
  EXPECT_EQ(w.Lbl_SwMidi3()->toolTip(), QString());
}

// The note "IA Switch Only" keeps its own box, 680..775, and is drawn
// right-aligned in it, at its size: its text ends at the box's right edge.
TEST_F(SwLayoutTest, IaSwitchOnlyStandsRightAlignedInItsBox) {
  QLabel* l = page->Lbl_SwIaOnly();
  EXPECT_EQ(RectIn(l, page.get()), QRect(680, 281, 96, 20));
  EXPECT_EQ(l->font().pixelSize(), 14);
  EXPECT_TRUE(l->font().italic());
  // The page is rendered to an image so the pixels of the note's text can be measured.
  const QImage shot = page->grab().toImage();
  int minX = shot.width(), maxX = -1;
  // The scan covers rows 281..300. Bright pixels count as text only right of x = 670, which leaves
  // out the "IA  DISPLAY" caption that ends at 660.
  for (int y = 281; y < 301; ++y)
    for (int x = 600; x < 860; ++x)
      if (qGray(shot.pixel(x, y)) > 128 && x > 670) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
      }
  EXPECT_GE(minX, 680);
  EXPECT_LE(maxX, 775);
  // A right edge of 765 or more puts the text's end within 10 px of the box edge at 775.
  // Left-aligned text that is narrower than the box would fail this.
  EXPECT_GE(maxX, 765);  // right-aligned, not left
}

TEST_F(SwLayoutTest, GroupsOwnTheirMembers) {
  Ctn_Sw& w = *page;
  // Each control sits under its group: fields under frames, frames and the LCD under the first
  // switch panel, and the list boxes and popups under their sections.
  EXPECT_EQ(w.Txf_SwSw01()->parentWidget(), w.Rr_Sw01());
  EXPECT_EQ(w.Rr_Sw01()->parentWidget(), w.Rr_SwSw1());
  EXPECT_EQ(w.Ovl_SwSw06()->parentWidget(), w.Rr_SwSw2());
  EXPECT_EQ(w.Ovl_SwSw09()->parentWidget(), w.Rr_SwSw3());
  EXPECT_EQ(w.TxF_SwPgTtl()->parentWidget(), w.Rr_SwLcd());
  EXPECT_EQ(w.Rr_SwLcd()->parentWidget(), w.Rr_SwSw1());
  EXPECT_EQ(w.Dcb_SwProp6()->parentWidget(), w.Rr_SwMain());
  EXPECT_EQ(w.Lbx_SwDisp()->parentWidget(), w.Rr_SwAud());
  EXPECT_EQ(w.Lbl_SwMidi5()->parentWidget(), w.Rr_SwMidi());
  EXPECT_EQ(w.Rr_SwSw1()->BorderWidth(), 0.7);
  EXPECT_EQ(w.Rr_Sw05()->BorderWidth(), 0.5);
  EXPECT_EQ(w.Rr_Sw05()->CornerWidth(), 5.0);
  EXPECT_EQ(w.Rr_SwLcd()->BorderWidth(), 0.5);
  EXPECT_EQ(w.Rr_SwMidi()->CornerWidth(), 16.0);
}

TEST_F(SwLayoutTest, FieldsButtonsAndOvalsHaveTheirSettings) {
  Ctn_Sw& w = *page;
  // The two checked switch fields and the page-title field share one setup: at most 16 characters,
  // centred, no tab focus, frameless, white on black.
  for (TitleField* f : {w.Txf_SwSw01(), w.Txf_SwSw09(), w.TxF_SwPgTtl()}) {
    EXPECT_EQ(f->maxLength(), 16);
    EXPECT_EQ(f->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_FALSE(f->focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE(f->hasFrame());
    EXPECT_EQ(f->palette().color(QPalette::Text), kWhite);
    EXPECT_EQ(f->palette().color(QPalette::Base), kBlack);
  }
  EXPECT_EQ(w.Txf_SwSw01()->font().pixelSize(), 13);
  EXPECT_EQ(w.TxF_SwPgTtl()->font().pixelSize(), 25);
  EXPECT_TRUE(w.TxF_SwPgTtl()->font().bold());
  for (BevelButton* b : {w.Btn_SwPgDw(), w.Btn_SwPgUp()}) {
    EXPECT_EQ(b->BackColor(), kBlue);
    EXPECT_EQ(b->TextColor(), kWhite);
    EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
  }
  EXPECT_EQ(w.Btn_SwPgDw()->text(), "-");
  EXPECT_EQ(w.Btn_SwPgUp()->text(), "+");
  for (int n = 1; n <= 9; ++n) {
    EXPECT_EQ(w.Ovl_SwSwNr(n)->BorderColor(), QColor(0x5A, 0x5A, 0x5A));
    EXPECT_EQ(w.Ovl_SwSwNr(n)->BorderWidth(), 1.0);
  }
  EXPECT_EQ(w.Lbx_SwDisp()->ColumnCount(), 3);
  EXPECT_EQ(w.Lbx_SwMidi()->ColumnCount(), 6);
  // Both lists always keep a row selected, and the MIDI list does not allow drag reordering.
  EXPECT_TRUE(w.Lbx_SwDisp()->RequiresSelection());
  EXPECT_TRUE(w.Lbx_SwMidi()->RequiresSelection());
  EXPECT_FALSE(w.Lbx_SwMidi()->DragReorderRows());
  EXPECT_EQ(w.Tmr_CopySw()->Period(), 50);
  // Controls are registered under their names.
  EXPECT_EQ(w.findChild<Oval*>("Ovl_SwSw07"), w.Ovl_SwSw07());
  EXPECT_EQ(w.findChild<TitleField*>("TxF_SwPgTtl"), w.TxF_SwPgTtl());
  EXPECT_EQ(w.findChild<Popup*>("Dcb_SwMidi5"), w.Dcb_SwMidi5());
  EXPECT_EQ(w.findChild<QLabel*>("Lbl_SwNo9"), w.Lbl_SwNo9());
}

TEST_F(SwLayoutTest, ThePointerOverAnOvalIsAPointingHand) {
  Oval* o = page->Ovl_SwSw04();
  // The event carries local, scene and global positions for the same point inside the oval.
  QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(o->mapToGlobal(QPoint(5, 5))));
  QApplication::sendEvent(o, &e);
  EXPECT_EQ(o->cursor().shape(), Qt::PointingHandCursor);
  // Only a press selects a switch. Hovering changes the cursor but leaves PressSw at 0.
  EXPECT_EQ(page->PressSw, 0);  // entering selects nothing
}

// A page just built, before its first display, and the rule that building
// it runs no handler.
class SwFreshPage : public PageTest {};

// The page is built without the fixture, so nothing has displayed it yet. The Image snapshot and
// the zero stub call count show that building and destroying it stores nothing and calls no
// refresh.
TEST_F(SwFreshPage, StartsWithNullPopupsEmptyListsAndTheCaptionPage1) {
  const MemoryImage before = Image;
  {
    Ctn_Sw w;
    // Before the first display the caption reads "PAGE1". The main window test sees "PAGE 1" once
    // the page is displayed.
    EXPECT_EQ(w.Lbl_SwPgTtl()->text(), "PAGE1");
    for (int n = 1; n <= 6; ++n) {
      EXPECT_EQ(ItemsOf(w.Dcb_SwPropNr(n)), QStringList{"Null"});
      EXPECT_EQ(w.Dcb_SwPropNr(n)->ListIndex(), 0);
      EXPECT_EQ(w.Lbl_SwPropNr(n)->text(), "Null");
    }
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(w.Dcb_SwMidiNr(n)->ListIndex(), 0);
    EXPECT_EQ(w.Dcb_SwDisp1()->Text(), "Null");
    EXPECT_EQ(w.Lbl_SwDisp1()->text(), "Assign");
    EXPECT_EQ(w.Lbl_SwDisp2()->text(), "Polarity");
    EXPECT_EQ(TextColour(w.Lbl_SwDisp2()), kWhite);
    EXPECT_EQ(w.Lbx_SwDisp()->RowCount(), 0);
    EXPECT_EQ(w.Lbx_SwMidi()->RowCount(), 0);
    for (int n = 1; n <= 9; ++n) {
      EXPECT_EQ(w.Ovl_SwSwNr(n)->FillColor(), kBlack);
      EXPECT_EQ(w.Txf_SwSwNr(n)->text(), QString());
    }
    // A fresh page's copy timer is in Multiple mode. The fixture and the main window both turn it
    // Off.
    EXPECT_EQ(w.Tmr_CopySw()->GetMode(), Timer::Mode::Multiple);
  }
  EXPECT_TRUE(Image == before);
  EXPECT_EQ(stub.Calls(), 0u);
}

// What the user sees: the marked oval, the selected rows and dim idle parts.
TEST_F(SwLayoutTest, RenderedPageShowsTheMarkedOvalAndTheSelectedMidiRow) {
  // This fills message slot 0 of row 9 so the MIDI list's row 0 shows a message in use.
  Byte* slot = DataSw[9] + SwitchSlotOffset(0, 0);
  slot[0] = 0x25;
  slot[1] = 11;
  slot[2] = 127;
  slot[3] = 0;
  // Byte 5 is display row 1, set to Assign 5 with Reverse.
  DataSw[9][5] = 133;
  Show(1, 0);  // IA.01: an IA switch with messages in use
  const QImage img = page->grab().toImage();
  // KZP_SNAPSHOT_DIR keeps the picture for a look by eye.
  if (const QByteArray dir = qgetenv("KZP_SNAPSHOT_DIR"); !dir.isEmpty())
    img.save(QString::fromLocal8Bit(dir) + QStringLiteral("/switch-page-ia.png"));
  auto pixel = [&](QPoint p) { return QColor(img.pixel(p)); };
  // Pixels are sampled at each oval's centre (+22, +22): the selected oval fills blue and the
  // others stay black.
  EXPECT_EQ(pixel(QPoint(83 + 22, 205 + 22)), kBlue);
  EXPECT_EQ(pixel(QPoint(323 + 22, 205 + 22)), kBlack);
  EXPECT_EQ(pixel(QPoint(1028 + 22, 95 + 22)), kBlack);
  // This samples 60 px right of the centre of row 0's last MIDI cell. The selected row paints
  // green there.
  const QRect row0 = page->Lbx_SwMidi()->CellRect(0, 5);
  const QPoint inRow = page->Lbx_SwMidi()->viewport()->mapTo(page.get(), row0.center() + QPoint(60, 0));
  EXPECT_EQ(pixel(inRow), kGreen);
  // Display row 1 is not selected, since row 0 is, so its background stays black.
  const QRect disp1 = page->Lbx_SwDisp()->CellRect(1, 2);
  const QPoint inDisp = page->Lbx_SwDisp()->viewport()->mapTo(page.get(), disp1.center() + QPoint(60, 0));
  EXPECT_EQ(pixel(inDisp), kBlack);
}

}  // namespace
}  // namespace kzp::test

// The PRESET page: first display, following the preset list, title and
// tempo, the IA combination view and the two pedal blocks, driven through
// the page's own controls.
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <cstring>
#include <memory>

#include "PresetFixture.h"
#include "model/Codings.h"
#include "pages/songs/Ctn_Ss.h"
#include "ui/BevelButton.h"
#include "ui/Registries.h"
#include "ui/RoundRect.h"
#include "ui/TitleField.h"

namespace kzp::test {
namespace {

// Colours the page uses: green for the selected row, black for row backgrounds and oval fills,
// white for text, and dim grey for inactive controls.
const QColor kGreen = Rgb(0x008000);
const QColor kBlack = Rgb(0x000000);
const QColor kWhite = Rgb(0xFFFFFF);
const QColor kDim = Rgb(0x222222);

// ---- Display ------------------------------------------------------------------

TEST_F(PresetPageTest, StartShowsPresetOneWithEveryListFilled) {
  ListBox* l = P.Lbx_PstPst();
  // 870 numbered presets plus the global one at row 870.
  ASSERT_EQ(l->RowCount(), 871);
  EXPECT_EQ(l->Cell(0, 0), Q(" P.001"));
  EXPECT_EQ(l->Cell(869, 0), Q(" P.870"));
  EXPECT_EQ(l->Cell(870, 0), Q(" P.GLB"));
  EXPECT_EQ(l->Cell(4, 1), Q("Preset.005"));
  EXPECT_EQ(l->Cell(870, 1), Q("Global.Pst"));
  EXPECT_EQ(l->ListIndex(), 0);
  EXPECT_EQ(l->OnCellBackground(0, 1), kGreen);
  EXPECT_EQ(l->OnCellTextColor(0, 1), kBlack);
  EXPECT_EQ(l->OnCellBackground(5, 0), kBlack);
  EXPECT_EQ(l->OnCellTextColor(5, 0), kWhite);
  // The tempo popup holds Global, the 170 tempos 040 to 209, Same and None: 173 rows.
  EXPECT_EQ(P.Dcb_PstBpm()->RowCount(), 173);
  EXPECT_EQ(P.Dcb_PstMidi(1)->RowCount(), 8);
  // Each pedal's Select popup has two rows, Global and Preset.
  EXPECT_EQ(P.Dcb_PstXpdl(1)->RowCount(), 2);
  EXPECT_EQ(P.Dcb_PstXpdl(7)->RowCount(), 2);
  EXPECT_EQ(P.Lbx_PstMidi()->RowCount(), 16);
  EXPECT_EQ(P.Lbx_PstMidi()->Cell(15, 0), Q(" MIDI.16"));
  EXPECT_EQ(P.Lbx_PstMidi()->ListIndex(), 0);
  EXPECT_EQ(P.Txf_PstPstTtl()->text(), Q("Preset.001"));
  EXPECT_EQ(P.RowPst, 0);
  EXPECT_EQ(P.RowMidi, 0);
  EXPECT_EQ(P.PstDisplaying, 0);
  // Both lists always keep one row selected.
  EXPECT_TRUE(l->RequiresSelection());
  EXPECT_TRUE(P.Lbx_PstMidi()->RequiresSelection());
  EXPECT_FALSE(P.Tmr_CopyPst()->IsRunning());
}

TEST_F(PresetPageTest, TheGlobalPresetIsShownLikeAnyOther) {
  Show(870);
  EXPECT_EQ(P.Lbx_PstPst()->ListIndex(), 870);
  EXPECT_EQ(P.Txf_PstPstTtl()->text(), Q("Global.Pst"));
  EXPECT_EQ(P.RowPst, 870);
}

TEST_F(PresetPageTest, ChoosingAPresetShowsItAndReturnsToSlotOneAndPageOneUnlessKept) {
  DataPst[3][PstOfs::Bpm] = 120;
  // The first pass leaves the keep box clear and the second sets it; before each choice, the MIDI
  // row and the page are moved away from slot one and page one.
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    P.Cbx_PstChk()->setChecked(keep);
    ClickRow(P.Lbx_PstMidi(), 5);
    EXPECT_EQ(P.RowMidi, 5);
    // Two page-up clicks move to page index 2, shown as PAGE 3.
    QTest::mouseClick(P.Btn_PstPgUp(), Qt::LeftButton);
    QTest::mouseClick(P.Btn_PstPgUp(), Qt::LeftButton);
    const auto before = std::make_unique<MemoryImage>(Image);
    // Row 3 is already shown after the first pass, so the second pass picks row 1 to make a real
    // change.
    ClickRow(P.Lbx_PstPst(), keep ? 1 : 3);
    EXPECT_EQ(P.RowPst, keep ? 1 : 3);
    // The MIDI slot returns to 0 in both passes; only the page is kept.
    EXPECT_EQ(P.RowMidi, 0);
    EXPECT_EQ(P.Lbx_PstMidi()->ListIndex(), 0);
    EXPECT_EQ(P.NrPgOnPst, keep ? 2 : 0);
    EXPECT_EQ(P.Lbl_PstPg()->text(), keep ? Q("PAGE 3") : Q("PAGE 1"));
    if (!keep) {
      // Row 3's tempo byte 120 shows as the item 120.
      EXPECT_EQ(P.Dcb_PstBpm()->Text(), Q("120"));
    }
    EXPECT_TRUE(Image == *before);  // showing a preset writes nothing
  }
}

TEST_F(PresetPageTest, ASelectionSetWhileTheGuardIsSetChangesOnlyTheSelection) {
  // With the guard set, the selection moves without the page showing row 9.
  P.PstDisplaying = 1;
  P.Lbx_PstPst()->SetListIndex(9);
  P.PstDisplaying = 0;
  EXPECT_EQ(P.RowPst, 0);
  EXPECT_EQ(P.Txf_PstPstTtl()->text(), Q("Preset.001"));
}

TEST_F(PresetPageTest, DisplayNewAndDisplayLoadShowPresetOneOnPageOne) {
  ClickRow(P.Lbx_PstPst(), 6);
  // Preset 6 is shown on a later page with the keep box set, so the reset after loading has state
  // to undo.
  P.Cbx_PstChk()->setChecked(true);
  QTest::mouseClick(P.Btn_PstPgUp(), Qt::LeftButton);
  // Writes a title straight into row 0, to see that DisplayLoad rebuilds the list from the stored
  // titles.
  TitleStore(PstTtlPtr(0), "Loaded");
  main->DisplayLoad();
  EXPECT_EQ(P.RowPst, 0);
  EXPECT_EQ(P.NrPgOnPst, 0);
  EXPECT_EQ(P.Lbx_PstPst()->ListIndex(), 0);
  EXPECT_EQ(P.Lbx_PstPst()->Cell(0, 1), Q("Loaded"));
  ClickRow(P.Lbx_PstPst(), 6);
  // After DisplayNew, row 0's title reads Preset.001, not the Loaded title stored above.
  main->DisplayNew();
  EXPECT_EQ(P.RowPst, 0);
  EXPECT_EQ(P.Txf_PstPstTtl()->text(), Q("Preset.001"));
}

// ---- Layout -------------------------------------------------------------------

TEST_F(PresetPageTest, RegistriesReachThePagesControls) {
  // Seventeen selects: the tempo popup at 0, Dcb_PstXpdl(7) at 7 and Dcb_PstMidi(4) at 16.
  ASSERT_EQ(SelDcb_PstAll.size(), 17u);
  EXPECT_EQ(SelDcb_PstAll[0], P.Dcb_PstBpm());
  EXPECT_EQ(SelDcb_PstAll[7], P.Dcb_PstXpdl(7));
  EXPECT_EQ(SelDcb_PstAll[16], P.Dcb_PstMidi(4));
  ASSERT_EQ(SelDcb_PstXpdl2.size(), 6u);
  // The second pedal's registry begins with field 7, the same object the full registry holds at
  // index 7.
  EXPECT_EQ(SelDcb_PstXpdl2[0], SelDcb_PstAll[7]);
  ASSERT_EQ(SelLbl_PstXpdl2.size(), 6u);
  EXPECT_EQ(SelLbl_PstXpdl2[5], P.Lbl_PstXpdl(12));
  ASSERT_EQ(SelDcb_PstXpdl1.size(), 6u);
  ASSERT_EQ(SelLbl_PstXpdl1.size(), 6u);
  ASSERT_EQ(SelDcb_PstMidi.size(), 4u);
  ASSERT_EQ(SelLbl_PstMidi.size(), 4u);
  EXPECT_EQ(SelLbl_PstMidi[3], P.Lbl_PstMidi(4));
  ASSERT_EQ(SelOvl_PstSw.size(), 9u);
  ASSERT_EQ(SelLbl_PstSw.size(), 9u);
  EXPECT_EQ(SelOvl_PstSw[8], P.Ovl_PstSw(9));
  ASSERT_FALSE(SelLbx_PssList.empty());
  EXPECT_EQ(SelLbx_PssList[0], P.Lbx_PstPst());
}

TEST_F(PresetPageTest, ControlsStandAtTheirPlaces) {
  struct Place {
    const char* name;
    QWidget* w;
    QRect rect;
  };
  const Place places[] = {
      {"page", &P, QRect(20, 0, 1160, 740)},
      {"Lbx_PstPst", P.Lbx_PstPst(), QRect(10, 35, 258, 308)},
      {"Rr_PstSw1", P.Rr_PstSw1(), QRect(290, 35, 520, 210)},
      {"Rr_Pst7", P.Rr_Pst7(), QRect(443, 85, 214, 55)},
      {"RoundRectangle1", P.RoundRectangle1(), QRect(830, 35, 150, 210)},
      {"Rr_PstSw2", P.Rr_PstSw2(), QRect(1000, 35, 150, 210)},
      {"Rr_PstMidi", P.Rr_PstMidi(), QRect(290, 279, 860, 215)},
      {"Rr_BpmVol", P.Rr_BpmVol(), QRect(10, 379, 258, 115)},
      {"Rr_PstXpdl", P.Rr_PstXpdl(), QRect(10, 524, 550, 136)},
      {"Rr_PstXpdl1", P.Rr_PstXpdl1(), QRect(600, 524, 550, 136)},
      {"Ovl_PstSw01", P.Ovl_PstSw(1), QRect(350, 180, 40, 40)},
      {"Ovl_PstSw05", P.Ovl_PstSw(5), QRect(710, 75, 40, 40)},
      {"Ovl_PstSw07", P.Ovl_PstSw(7), QRect(885, 75, 40, 40)},
      {"Ovl_PstSw08", P.Ovl_PstSw(8), QRect(1055, 180, 40, 40)},
      {"Lbl_PstSw04", P.Lbl_PstSw(4), QRect(310, 45, 120, 20)},
      {"Lbl_PstSw06", P.Lbl_PstSw(6), QRect(845, 150, 120, 20)},
      {"Lbl_PstPg", P.Lbl_PstPg(), QRect(512, 57, 76, 20)},
      {"Btn_PstPgDw", P.Btn_PstPgDw(), QRect(471, 55, 30, 25)},
      {"Btn_PstPgUp", P.Btn_PstPgUp(), QRect(598, 55, 30, 25)},
      {"Lbl_PstPgTtl", P.Lbl_PstPgTtl(), QRect(451, 100, 199, 20)},
      {"Lbx_PstMidi", P.Lbx_PstMidi(), QRect(310, 299, 820, 123)},
      {"Dcb_PstMidi2", P.Dcb_PstMidi(2), QRect(559, 450, 190, 18)},
      {"Lbl_PstMidi4", P.Lbl_PstMidi(4), QRect(959, 428, 60, 20)},
      {"Txf_PstPstTtl", P.Txf_PstPstTtl(), QRect(30, 413, 217, 22)},
      {"Dcb_PstBpm", P.Dcb_PstBpm(), QRect(115, 450, 100, 18)},
      {"Lbl_PstXpdl4", P.Lbl_PstXpdl(4), QRect(282, 540, 65, 20)},
      {"Dcb_PstXpdl9", P.Dcb_PstXpdl(9), QRect(690, 620, 155, 18)},
      {"Dcb_PstXpdl12", P.Dcb_PstXpdl(12), QRect(950, 620, 155, 18)},
      {"Cbx_PstChk", P.Cbx_PstChk(), QRect(605, 14, 20, 15)},
      {"Lbl_SwIaOnly1", P.Lbl_SwIaOnly1(), QRect(900, 12, 242, 20)},
      {"Lbl_PstBg7", P.Lbl_PstBg7(), QRect(630, 500, 180, 20)},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.name);
    // The page itself is checked by its own geometry, and every control by its rectangle relative
    // to the page.
    EXPECT_EQ(p.w == &P ? p.w->geometry() : RectIn(p.w, &P), p.rect);
  }
}

TEST_F(PresetPageTest, CaptionsTooltipsAndTheOneTabStop) {
  EXPECT_EQ(P.Lbl_PstBg1()->text(), Q("PRESET LIST"));
  EXPECT_EQ(P.Lbl_PstBg6()->text(), Q("IA COMBINATION"));
  EXPECT_EQ(P.Lbl_PstBg4()->text(), Q("MIDI"));
  EXPECT_EQ(P.Lbl_PstBg3()->text(), Q("TITLE / BPM / VOLUME"));
  EXPECT_EQ(P.Lbl_PstBg5()->text(), Q("XPDL.1"));
  EXPECT_EQ(P.Lbl_SwIaOnly()->text(), Q("Keep the page being edited"));
  EXPECT_EQ(P.Lbl_PstPstTtl()->text(), Q("Preset Title"));
  EXPECT_EQ(P.Lbl_PstBpm()->text(), Q("BPM"));
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(P.Lbl_PstSw(n)->toolTip(), Q("Value"));
  EXPECT_EQ(P.Lbl_PstPgTtl()->toolTip(), Q("Value"));
  EXPECT_EQ(P.Lbl_PstMidi(4)->toolTip(), Q("Value"));
  EXPECT_TRUE(P.Lbl_PstMidi(3)->toolTip().isEmpty());
  EXPECT_TRUE(P.Lbl_PstBg1()->toolTip().isEmpty());
  // Among the controls checked, only the keep box takes Tab focus.
  EXPECT_TRUE(P.Cbx_PstChk()->focusPolicy() & Qt::TabFocus);
  EXPECT_FALSE(P.Txf_PstPstTtl()->focusPolicy() & Qt::TabFocus);
  EXPECT_FALSE(P.Dcb_PstBpm()->focusPolicy() & Qt::TabFocus);
  // Titles hold 16 characters, matching the 16 stored bytes.
  EXPECT_EQ(P.Txf_PstPstTtl()->maxLength(), 16);
}

// ---- Title --------------------------------------------------------------------

// The 16 title bytes of row r as text.
std::string TitleBytes(int r) { return std::string(reinterpret_cast<const char*>(&DataPst[r][PstOfs::Ttl]), 16); }

void Retype(TitleField* f, const QString& text) {
  // Ctrl+A selects everything, so typing replaces the whole title; an empty text is entered as one
  // Backspace over the selection.
  f->setFocus();
  QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
  if (text.isEmpty())
    QTest::keyClick(f, Qt::Key_Backspace);
  else
    QTest::keyClicks(f, text);
}

// Each typed title is stored space-padded to 16 bytes, with characters outside 32..122 stored as
// '*'. The list shows the title trimmed, and the field keeps what was typed.
TEST_F(PresetPageTest, TypedTitlesAreStoredByTheEntryRule) {
  struct Case {
    QString typed;
    std::string bytes;
    const char* shown;
  };
  // An empty title stores 16 spaces and shows as empty; the leading space of " Lead" is kept in
  // the bytes but trimmed from the list.
  const Case cases[] = {
      {Q("Rock"), "Rock            ", "Rock"},
      {Q(" Lead"), " Lead           ", "Lead"},
      {QString::fromUtf8("a\u00DFz{"), "a*z*            ", "a*z*"},  // 223 and 123 are outside 32..122
      {QString(), std::string(16, ' '), ""},
  };
  // Shows row 5, so every case edits that row.
  ClickRow(P.Lbx_PstPst(), 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    Retype(P.Txf_PstPstTtl(), c.typed);
    EXPECT_EQ(TitleBytes(5), c.bytes);
    EXPECT_EQ(TtlPst[5], c.shown);
    EXPECT_EQ(P.Lbx_PstPst()->Cell(5, 1), Q(c.shown));
    EXPECT_EQ(P.Txf_PstPstTtl()->text(), c.typed);  // the field keeps what was typed
  }
}

TEST_F(PresetPageTest, UndoIsAnEditAndStoresWhatTheFieldNowHolds) {
  ClickRow(P.Lbx_PstPst(), 5);
  Retype(P.Txf_PstPstTtl(), Q("Abc"));
  // Ctrl+Z goes through the same edit path as typing.
  QTest::keyClick(P.Txf_PstPstTtl(), Qt::Key_Z, Qt::ControlModifier);
  const QString now = P.Txf_PstPstTtl()->text();
  // The undo must change the text, or the checks below would prove nothing.
  ASSERT_NE(now, Q("Abc"));
  // The bytes hold the field's current text padded with spaces to 16; the list shows it trimmed.
  EXPECT_EQ(QString::fromLatin1(TitleBytes(5).c_str()), now.leftJustified(16, QLatin1Char(' ')));
  EXPECT_EQ(P.Lbx_PstPst()->Cell(5, 1), now.trimmed());
}

TEST_F(PresetPageTest, ATitleReachesTheSongPage) {
  ClickRow(P.Lbx_PstPst(), 5);
  Retype(P.Txf_PstPstTtl(), Q("Solo"));
  // The song page's list of presets shows the new title on the same row.
  EXPECT_EQ(main->Ctn_Ss1()->Lbx_SsAvPst()->Cell(5, 1), Q("Solo"));
}

TEST_F(PresetPageTest, KeysThatChangeNothingLeaveLoadedTitleBytesAlone) {
  // These are bytes typing could not produce, 0 and 200 among them, so any rewrite through the
  // entry rule would show.
  const Byte loaded[16] = {0, ' ', 'A', 'B', 200, 'C', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::memcpy(&DataPst[2][PstOfs::Ttl], loaded, 16);
  ReadTtl();
  Show(2);
  TitleField* f = P.Txf_PstPstTtl();
  f->setFocus();
  // These keys move the cursor, leave the field or change no text.
  for (Qt::Key k : {Qt::Key_Left, Qt::Key_Home, Qt::Key_End, Qt::Key_Shift, Qt::Key_Tab, Qt::Key_Escape})
    QTest::keyClick(f, k);
  // The loaded bytes must come through unchanged.
  EXPECT_EQ(std::memcmp(&DataPst[2][PstOfs::Ttl], loaded, 16), 0);
}

TEST_F(PresetPageTest, RetitlingTheGlobalPresetUpdatesItsRowOnly) {
  Show(870);
  Retype(P.Txf_PstPstTtl(), Q("Glb"));
  // Only the title column changes; the number column keeps its global label.
  EXPECT_EQ(P.Lbx_PstPst()->Cell(870, 1), Q("Glb"));
  EXPECT_EQ(P.Lbx_PstPst()->Cell(870, 0), Q(" P.GLB"));
  EXPECT_EQ(TtlPst[870], "Glb");
  EXPECT_EQ(TitleBytes(870), "Glb             ");
}

// ---- Tempo --------------------------------------------------------------------

TEST_F(PresetPageTest, TempoChoicesStoreTheirCodes) {
  struct Case {
    int index;
    const char* item;
    int code;
  };
  ClickRow(P.Lbx_PstPst(), 8);
  // Every case fits code = index + 39: Global at 0 stores 39, 120 at index 81 stores 120, Same at
  // 171 stores 210 and None at 172 stores 211.
  for (const Case& c : {Case{0, "Global", 39}, Case{81, "120", 120}, Case{1, "040", 40}, Case{170, "209", 209},
                        Case{171, "Same", 210}, Case{172, "None", 211}}) {
    SCOPED_TRACE(c.item);
    Choose(P.Dcb_PstBpm(), c.item);
    EXPECT_EQ(P.Dcb_PstBpm()->ListIndex(), c.index);
    EXPECT_EQ(DataPst[8][PstOfs::Bpm], c.code);
  }
}

TEST_F(PresetPageTest, ALoadedTempoOutsideTheListSelectsNothingAndStays) {
  // 250 lies above 211, the highest code the list reaches.
  DataPst[6][PstOfs::Bpm] = 250;
  ClickRow(P.Lbx_PstPst(), 6);
  // No item matches, so the popup selects none.
  EXPECT_EQ(P.Dcb_PstBpm()->ListIndex(), -1);
  ClickRow(P.Lbx_PstPst(), 1);
  ClickRow(P.Lbx_PstPst(), 6);
  // Showing the preset again does not overwrite the unmatched byte.
  EXPECT_EQ(DataPst[6][PstOfs::Bpm], 250);
  Choose(P.Dcb_PstBpm(), "Same");
  // A real choice stores its code.
  EXPECT_EQ(DataPst[6][PstOfs::Bpm], 210);
}

// ---- IA combination -------------------------------------------------------------

class CombTest : public PresetPageTest {
 protected:
  void SetUp() override {
    PresetPageTest::SetUp();
    // Page 1: which switches a combination may drive.
    struct Sw {
      int type, prm, holdType;
    };
    // Rows 2, 3, 4 and 8 differ from the live rows only in the parameter; rows 5 and 6 differ in
    // type.
    const Sw sw[9] = {{2, 0, 0},  {2, 1, 0},    {2, 2, 0}, {2, 8, 0}, {1, 0, 0},
                      {0, 0, 2},  {2, 0x60, 0}, {2, 4, 0}, {2, 0, 0}};
    for (int s = 0; s < 9; ++s) {
      DataSw[s][SwOfs::Nor + HalfOfs::Type] = static_cast<Byte>(sw[s].type);
      DataSw[s][SwOfs::Nor + HalfOfs::Prm] = static_cast<Byte>(sw[s].prm);
      DataSw[s][SwOfs::Hld + HalfOfs::Type] = static_cast<Byte>(sw[s].holdType);
    }
    // Switch n is bit n-1 of the page's two bytes: byte 0 holds switches 1 to 8, and bit 0 of byte
    // 1 holds switch 9. Here switch 2 is stored ON even though it is dead.
    DataPst[4][0] = 0x02;  // switch 2 ON but not toggle-able
    // Every bit of byte 1 except bit 0 is set, and these reserved bits must survive toggling
    // switch 9.
    DataPst[4][1] = 0xFE;  // reserved bits set, switch 9 OFF
    Show(4);
  }
  // Switches 1, 7 and 9 are live.
  static constexpr bool kLive[9] = {true, false, false, false, false, false, true, false, true};
};

TEST_F(CombTest, OnlyLatchedLinkIaSwitchesAreLiveAndDeadOnesShowOff) {
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    Oval* o = P.Ovl_PstSw(i + 1);
    // PressCanSw holds 1 for a live switch and 0 for a dead one.
    EXPECT_EQ(P.PressCanSw[static_cast<std::size_t>(i)], kLive[i] ? 1 : 0);
    EXPECT_EQ(o->BorderColor(), kLive[i] ? Rgb(0xBBBBBB) : kDim);
    // Every oval starts unfilled, even switch 2, whose stored bit is ON.
    EXPECT_EQ(o->FillColor(), kBlack);
    // The cursor changes only when the pointer enters, so the enter is sent before the check.
    P.Ovl_PstSw(i + 1)->OnMouseEnter();
    EXPECT_EQ(o->cursor().shape(), kLive[i] ? Qt::PointingHandCursor : Qt::ArrowCursor);
  }
}

TEST_F(CombTest, ClicksToggleOnlyLiveSwitchesAndOnlyTheirBits) {
  for (int i = 0; i < 9; ++i) QTest::mouseClick(P.Ovl_PstSw(i + 1), Qt::LeftButton);
  // 0x02 | 0x01 | 0x40 = 0x43: switch 1 is bit 0 and switch 7 is bit 6, and the bit of dead switch
  // 2 stays.
  EXPECT_EQ(DataPst[4][0], 0x43);  // switches 1 and 7 on, switch 2 kept
  // 0xFE | 0x01 = 0xFF, since switch 9 is bit 0 of byte 1.
  EXPECT_EQ(DataPst[4][1], 0xFF);  // switch 9 on, reserved bits kept
  for (int i = 0; i < 9; ++i) EXPECT_EQ(P.Ovl_PstSw(i + 1)->FillColor(), kLive[i] ? Rgb(0xFF0000) : kBlack) << i;
  for (int i = 0; i < 9; ++i) QTest::mouseClick(P.Ovl_PstSw(i + 1), Qt::LeftButton);
  EXPECT_EQ(DataPst[4][0], 0x02);
  EXPECT_EQ(DataPst[4][1], 0xFE);
  // Bytes 2 to 15, the bytes of pages 2 to 8, stay 0.
  for (int b = 2; b < 16; ++b) EXPECT_EQ(DataPst[4][b], 0) << b;
}

TEST_F(CombTest, PageButtonsStepThroughTheEightPagesWithoutWrapping) {
  // Page down on page 1 stays on page 1.
  QTest::mouseClick(P.Btn_PstPgDw(), Qt::LeftButton);
  EXPECT_EQ(P.NrPgOnPst, 0);
  // Eight page-up clicks from page 1 stop at page 8 rather than wrapping around.
  for (int n = 2; n <= 9; ++n) QTest::mouseClick(P.Btn_PstPgUp(), Qt::LeftButton);
  EXPECT_EQ(P.NrPgOnPst, 7);
  EXPECT_EQ(P.Lbl_PstPg()->text(), Q("PAGE 8"));
  EXPECT_EQ(P.Lbl_PstPgTtl()->text(), QString::fromLatin1(TtlPg[7]));
  EXPECT_EQ(P.Lbl_PstSw(3)->text(), QString::fromLatin1(TtlSw[7][2]));
  // A live switch on page 8 toggles page 8's word.
  DataSw[SwitchRow(7, 3)][0] = 2;
  DataSw[SwitchRow(7, 3)][1] = 0;
  main->ChangeSwTtl(SwitchRow(7, 3));
  QTest::mouseClick(P.Ovl_PstSw(4), Qt::LeftButton);
  // Switch 4 is bit 3 of page 8's first byte, which is byte 14.
  EXPECT_EQ(DataPst[4][14], 0x08);
}

TEST_F(CombTest, SwitchPageChangesRedrawOnlyTheShownPage) {
  TtlSw[0][0] = "Renamed";
  TtlSw[1][0] = "Other";
  main->ChangeSwTtl(9);  // page 2: not shown
  EXPECT_NE(P.Lbl_PstSw(1)->text(), Q("Renamed"));
  DataSw[1][1] = 0;  // switch 2 becomes latched Link/Pst: live, and its stored bit shows
  main->ChangeSwTtl(1);
  // Redrawing row 1 redraws the shown page, so switch 1's new title appears as well.
  EXPECT_EQ(P.Lbl_PstSw(1)->text(), Q("Renamed"));
  // Switch 2's stored ON bit in byte 0 now shows red.
  EXPECT_EQ(P.Ovl_PstSw(2)->FillColor(), Rgb(0xFF0000));
}

TEST_F(CombTest, TheCursorIsSetOnlyWhenThePointerEntersAnOval) {
  Oval* o = P.Ovl_PstSw(2);
  o->OnMouseEnter();
  EXPECT_EQ(o->cursor().shape(), Qt::ArrowCursor);
  DataSw[1][1] = 0;  // switch 2 becomes live
  main->ChangeSwTtl(1);
  EXPECT_EQ(P.PressCanSw[1], 1);
  EXPECT_EQ(o->cursor().shape(), Qt::ArrowCursor);  // kept until the next enter
  o->OnMouseEnter();
  EXPECT_EQ(o->cursor().shape(), Qt::PointingHandCursor);
}

// ---- Pedals ---------------------------------------------------------------------

class PedalTest : public PresetPageTest, public ::testing::WithParamInterface<int> {
 protected:
  // Pedal 1 or 2 picks its block's offset; fields 0 to 5 map to popups 1 to 6 for pedal 1 and to
  // popups 7 to 12 for pedal 2.
  int Offset() const { return GetParam() == 1 ? PstOfs::Xpdl1 : PstOfs::Xpdl2; }
  Popup* Field(int f) const { return P.Dcb_PstXpdl((GetParam() - 1) * 6 + f + 1); }
  QLabel* Label(int f) const { return P.Lbl_PstXpdl((GetParam() - 1) * 6 + f + 1); }
  // The six bytes of this pedal's block in row `row`.
  std::vector<int> Block(int row) const {
    return std::vector<int>(DataPst[row] + Offset(), DataPst[row] + Offset() + 6);
  }
};

TEST_P(PedalTest, GlobalBlockShowsOnlyItsSelect) {
  // At start the shown preset's block is Global: only Select is enabled, and the other five fields
  // are empty, disabled, captioned Null and dim.
  EXPECT_EQ(Field(0)->Text(), Q("Global"));
  for (int f = 1; f <= 5; ++f) {
    EXPECT_EQ(Field(f)->RowCount(), 0);
    EXPECT_FALSE(Field(f)->isEnabled());
    EXPECT_EQ(Label(f)->text(), Q("Null"));
    EXPECT_EQ(Colour(Label(f)), kDim);
  }
  EXPECT_EQ(Label(0)->text(), Q("Select"));
  EXPECT_TRUE(Field(0)->isEnabled());
}

TEST_P(PedalTest, EitherSelectChoiceStartsTheBlockAfreshAndValuesAreStoredAsChosen) {
  ClickRow(P.Lbx_PstPst(), 12);
  Choose(Field(0), "Preset");
  // Choosing Preset writes the whole block fresh: device 0, CC# 128, maximum 127, minimum 0 and
  // beginning 128.
  EXPECT_EQ(Block(12), (std::vector<int>{1, 0, 128, 127, 0, 128}));
  const char* captions[] = {"Select", "Device", "CC#", "Max. Value", "Min. Value", "Beg. Value"};
  // CC# and beginning at 128 show as None, and device 0 shows as Device.01.
  const char* shown[] = {"Preset", "Device.01", "None", "127", "000", "None"};
  for (int f = 0; f <= 5; ++f) {
    SCOPED_TRACE(f);
    EXPECT_EQ(Label(f)->text(), Q(captions[f]));
    EXPECT_EQ(Colour(Label(f)), kWhite);
    EXPECT_TRUE(Field(f)->isEnabled());
    EXPECT_EQ(Field(f)->Text(), Q(shown[f]));
  }
  EXPECT_EQ(Field(1)->RowCount(), 16);
  // CC# and beginning have 129 rows, the 128 values plus None; maximum and minimum have 128.
  EXPECT_EQ(Field(2)->RowCount(), 129);
  EXPECT_EQ(Field(3)->RowCount(), 128);
  EXPECT_EQ(Field(4)->RowCount(), 128);
  EXPECT_EQ(Field(5)->RowCount(), 129);
  // Each choice stores its row index as the byte.
  Choose(Field(1), 15);
  Choose(Field(2), 7);
  Choose(Field(3), 10);
  Choose(Field(4), 90);  // a minimum above the maximum is stored as chosen
  Choose(Field(5), 64);
  EXPECT_EQ(Block(12), (std::vector<int>{1, 15, 7, 10, 90, 64}));
  Choose(Field(2), "None");
  // None is row 128 and stores 128.
  EXPECT_EQ(Block(12)[2], 128);
  // Shown again from the table, the block reads as stored.
  ClickRow(P.Lbx_PstPst(), 11);
  // Showing another row and then this one again rereads the block from the table.
  ClickRow(P.Lbx_PstPst(), 12);
  EXPECT_EQ(Field(4)->ListIndex(), 90);
  // Global resets the block to the same defaults with Select 0, and empties and disables the
  // fields again.
  Choose(Field(0), "Global");
  EXPECT_EQ(Block(12), (std::vector<int>{0, 0, 128, 127, 0, 128}));
  EXPECT_EQ(Field(1)->RowCount(), 0);
  EXPECT_FALSE(Field(3)->isEnabled());
}

TEST_P(PedalTest, LoadedBytesOutsideTheRowsSelectNothingAndStay) {
  // Every byte lies past its popup's last row: Select 5 of 2 rows, device 20 of 16, CC# 200 of
  // 129, maximum 130 and minimum 128 of 128, and beginning 129 of 129.
  const Byte loaded[6] = {5, 20, 200, 130, 128, 129};
  std::memcpy(DataPst[3] + Offset(), loaded, 6);
  ClickRow(P.Lbx_PstPst(), 3);
  for (int f = 0; f <= 5; ++f) EXPECT_EQ(Field(f)->ListIndex(), -1) << f;
  EXPECT_TRUE(Field(1)->isEnabled());  // any Select but 0 is the Preset layout
  ClickRow(P.Lbx_PstPst(), 2);
  ClickRow(P.Lbx_PstPst(), 3);
  EXPECT_EQ(Block(3), std::vector<int>(loaded, loaded + 6));
  // Choosing one field stores only that field's byte.
  Choose(Field(3), 99);  // the user's choice replaces only its own byte
  EXPECT_EQ(Block(3), (std::vector<int>{5, 20, 200, 99, 128, 129}));
}

TEST_P(PedalTest, TheOtherPedalIsNeverTouched) {
  ClickRow(P.Lbx_PstPst(), 7);
  // The other pedal's block, captured before any editing.
  const int other = GetParam() == 1 ? PstOfs::Xpdl2 : PstOfs::Xpdl1;
  const std::vector<int> before(DataPst[7] + other, DataPst[7] + other + 6);
  Choose(Field(0), "Preset");
  Choose(Field(2), 3);
  EXPECT_EQ(std::vector<int>(DataPst[7] + other, DataPst[7] + other + 6), before);
}

// Each test runs once per pedal, named Xpdl1 and Xpdl2.
INSTANTIATE_TEST_SUITE_P(Pedals, PedalTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& i) { return "Xpdl" + std::to_string(i.param); });

}  // namespace
}  // namespace kzp::test

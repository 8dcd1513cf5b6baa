// Every popup of every page, closed, under a turn of the mouse wheel: the
// selection stays and no byte of the memory image changes (a combo box would
// otherwise pick the next item and the page would store it at once).
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/AppFixture.h"
#include "device/Ctn_Trn.h"
#include "dialogs/service/WindowSecret.h"
#include "model/Records.h"
#include "pages/global/Ctn_Glb.h"
#include "support/WheelTurn.h"
#include "ui/ListBox.h"
#include "ui/Popup.h"
#include "ui/Registries.h"

namespace {

using kzp::test::AppTest;

struct WheelCase {
  std::string name;
  std::int64_t page;                   // main window page that shows it; -1 = own window
  std::function<Popup*(Main&)> popup;
  std::function<void(Main&)> prepare;  // makes the popup enabled and filled; may be empty
};

void PrintTo(const WheelCase& c, std::ostream* os) { *os << c.name; }

void ClickCell(ListBox* l, int row, int col) {
  l->ScrollToRow(row);
  QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->CellRect(row, col).center());
}

// Service window, unlocked, so its popups are live.
Popup* ServicePopup(bool area) {
  WindowSecret* w = WindowSecret::OpenOrRaise();
  if (!w->Unlocked()) {
    QTest::keyClicks(w->Tf_SdPassword(), QStringLiteral("58147396"));
    QTest::mouseClick(w->Btn_SdLogIn(), Qt::LeftButton);
  }
  if (area) return w->Dcb_SdArea();
  // An area with addresses, so the address popup is enabled too.
  if (!w->Dcb_SdAddress()->isEnabled()) w->Dcb_SdArea()->SetListIndex(1);
  return w->Dcb_SdAddress();
}

void ConnectForDump(Main& m) {
  Ctn_Trn& t = *m.Ctn_Trn1();
  t.EnBtnDump = true;
  t.ControlBtn();
  t.Dcb_Dump1()->SetListIndex(1);  // a range of presets: both range popups filled
}

std::vector<WheelCase> Cases() {
  std::vector<WheelCase> c;
  const auto glbMidi = [](Main& m) { ClickCell(m.Ctn_Glb1()->Lbx_GlbMidi(), 0, 0); };
  const auto glbDev = [](Main& m) { ClickCell(m.Ctn_Glb1()->Lbx_GlbDev(), 3, 0); };
  // PRESET: the MIDI editor on a CC slot, both pedal blocks in "Preset", the tempo.
  for (int n = 1; n <= 4; ++n)
    c.push_back({"Dcb_PstMidi" + std::to_string(n), Main::PagePst,
                 [n](Main& m) { return m.Ctn_Pst1()->Dcb_PstMidi(n); }, {}});
  for (int n = 1; n <= 12; ++n)
    c.push_back({"Dcb_PstXpdl" + std::to_string(n), Main::PagePst,
                 [n](Main& m) { return m.Ctn_Pst1()->Dcb_PstXpdl(n); }, {}});
  c.push_back({"Dcb_PstBpm", Main::PagePst, [](Main& m) { return m.Ctn_Pst1()->Dcb_PstBpm(); }, {}});
  // SWITCH: an IA half with a CC message, so every popup is in use.
  for (int n = 1; n <= 6; ++n)
    c.push_back({"Dcb_SwProp" + std::to_string(n), Main::PageSw,
                 [n](Main& m) { return m.Ctn_Sw1()->Dcb_SwPropNr(n); }, {}});
  for (int n = 1; n <= 2; ++n)
    c.push_back({"Dcb_SwDisp" + std::to_string(n), Main::PageSw,
                 [n](Main& m) { return m.Ctn_Sw1()->Dcb_SwDispNr(n); }, {}});
  for (int n = 1; n <= 5; ++n)
    c.push_back({"Dcb_SwMidi" + std::to_string(n), Main::PageSw,
                 [n](Main& m) { return m.Ctn_Sw1()->Dcb_SwMidiNr(n); }, {}});
  // SONG/SETLIST.
  c.push_back({"Dcb_SngBpm", Main::PageSs, [](Main& m) { return m.Ctn_Ss1()->Dcb_SngBpm(); }, {}});
  // GLOBAL: the In/Out row uses all four MIDI popups; Others on Max.Bank and
  // on Operation Mode.
  // The registry holds MIDI 1..4, then device 1..4, of the window made last.
  for (int n = 1; n <= 4; ++n)
    c.push_back({"Dcb_GlbMidi" + std::to_string(n), Main::PageGlb, [n](Main&) { return SelDcb_GlbAll[n - 1]; },
                 glbMidi});
  for (int n = 1; n <= 4; ++n)
    c.push_back({"Dcb_GlbDev" + std::to_string(n), Main::PageGlb, [n](Main&) { return SelDcb_GlbAll[n + 3]; },
                 glbDev});
  c.push_back({"Dcb_GlbOth_MaxBank", Main::PageGlb, [](Main& m) { return m.Ctn_Glb1()->Dcb_GlbOth(); },
               [](Main& m) { ClickCell(m.Ctn_Glb1()->Lbx_GlbOth(), 4, 0); }});
  c.push_back({"Dcb_GlbOth_OpMode", Main::PageGlb, [](Main& m) { return m.Ctn_Glb1()->Dcb_GlbOth(); },
               [](Main& m) { ClickCell(m.Ctn_Glb1()->Lbx_GlbOth(), 0, 0); }});
  // FILE/TRANSFER, connected: the dump area and its range.
  c.push_back({"Dcb_Dump1", Main::PageTrn, [](Main& m) { return m.Ctn_Trn1()->Dcb_Dump1(); }, ConnectForDump});
  c.push_back({"Dcb_Dump2", Main::PageTrn, [](Main& m) { return m.Ctn_Trn1()->Dcb_Dump2(); }, ConnectForDump});
  c.push_back({"Dcb_Dump3", Main::PageTrn, [](Main& m) { return m.Ctn_Trn1()->Dcb_Dump3(); }, ConnectForDump});
  // Service window.
  c.push_back({"Dcb_SdArea", -1, [](Main&) { return ServicePopup(true); }, {}});
  c.push_back({"Dcb_SdAddress", -1, [](Main&) { return ServicePopup(false); }, {}});
  return c;
}

class PopupWheel : public AppTest, public ::testing::WithParamInterface<WheelCase> {
 protected:
  PopupWheel() {
    // Preset 1: MIDI slot 1 a CC on device 2, both pedals with their own settings.
    Byte* pst = DataPst[0];
    pst[PresetSlotOffset(0)] = 0x22;
    pst[PresetSlotOffset(0) + 1] = 7;
    pst[PresetSlotOffset(0) + 2] = 100;
    pst[PstOfs::Xpdl1] = 1;
    pst[PstOfs::Xpdl2] = 1;
    // Switch 1 of page 1: IA (Latched, Link/Pst) with a CC message on device 2.
    Byte* sw = DataSw[0];
    sw[SwOfs::Nor + HalfOfs::Type] = 2;
    sw[SwitchSlotOffset(SwOfs::Nor, 0)] = 0x22;
    sw[SwitchSlotOffset(SwOfs::Nor, 0) + 1] = 7;
    main->DisplayLoad();
    FinishAnimation();
    main->resize(1200, 760);
    main->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
  }
  ~PopupWheel() override { WindowSecret::CloseIfOpen(); }
};

TEST_P(PopupWheel, ClosedPopupIgnoresTheWheel) {
  const WheelCase& c = GetParam();
  if (c.page >= 0) main->ActMainBtn(c.page);
  if (c.prepare) c.prepare(*main);
  Popup* p = c.popup(*main);
  ASSERT_NE(p, nullptr);
  // A turn could change it: it is enabled and has somewhere to go.
  ASSERT_TRUE(p->isEnabled());
  ASSERT_GE(p->RowCount(), 2);
  ASSERT_FALSE(p->view()->isVisible());
  const QPoint at = p->rect().center();
  for (int notches : {-1, 1, -2, 2}) {
    SCOPED_TRACE(notches);
    const int selected = p->ListIndex();
    const MemoryImage before = Image;
    kzptest::WheelTurn(p, at, notches);
    EXPECT_EQ(p->ListIndex(), selected);
    EXPECT_EQ(p->currentIndex(), selected);
    EXPECT_TRUE(Image == before);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryPage, PopupWheel, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<WheelCase>& info) { return info.param.name; });

}  // namespace

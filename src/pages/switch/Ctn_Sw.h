// The SWITCH page: one of the eight switch pages at a time as a diagram of
// its nine switches, the page and switch titles, the Normal or Hold half of
// the selected switch with its action, LED colour and parameters, the four
// IA display rows of an IA switch, the 12 MIDI message slots of the shown
// half, and "Copy To" on the switch ovals. Every choice goes straight into
// DataSw / DataPgTtl; the page keeps only its selection, its display guard
// and an unpacked copy of the shown half.
//
// The page reaches its grouped controls through the SWITCH registries
// (SelOvl_SwSw, SelTxf_SwSw, SelDcb_SwProp ...), which the main window fills
// from the accessors below before the first DisplayInitial.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

class BevelButton;
class ListBox;
class Oval;
class Popup;
class QEvent;
class QLabel;
class QMenu;
class RoundRect;
class Timer;
class TitleField;

class Ctn_Sw : public QWidget {
  Q_OBJECT

 public:
  explicit Ctn_Sw(QWidget* parent = nullptr);
  ~Ctn_Sw() override;

  // --- Page state -----------------------------------------------------------
  std::int64_t PressSw = 0;    // selected switch 0..8 of the shown page
  std::int64_t NrPgOnSw = 0;   // shown switch page 0..7
  std::int64_t RowAud = 0;     // selected IA display row 0..3
  std::int64_t RowMidi = 0;    // selected MIDI slot 0..11
  std::int64_t NorHld = 0;     // shown half: 0 Normal, otherwise Hold
  // Unpacked IA display rows of the shown half: (r, 0) Assign, (r, 1) Polarity.
  std::array<std::array<std::int64_t, 2>, 4> DataSwDisp{};
  std::int64_t AddSw = 0;      // DataSw row of the selected switch, NrPgOnSw * 9 + PressSw
  // Unpacked MIDI slots of the shown half: type, device/port, number, On, Off.
  std::array<std::array<std::int64_t, 5>, 12> DataSwMidi{};
  std::int64_t SwDisplaying = 0;  // set while code refills the page's controls
  std::int64_t TypeSw = 0;     // action type byte of the shown half, as stored

  // --- Display ----------------------------------------------------------------
  void DisplayInitial();               // page 0, switch 0, Normal half
  void DisplaySw(std::int64_t n);      // marks oval n, recomputes AddSw
  void DisplayProp(std::int64_t n);    // the six property popups (n unused)
  void DisplayDisp(std::int64_t n);    // the IA display rows (n unused)
  void DisplayMidi(std::int64_t n);    // the MIDI list and popups (n unused)
  void ActSw(std::int64_t n);          // selects switch n of the shown page, Normal half
  void FillDispLbx();
  void FillDispDcb(std::int64_t row);
  void FillMidiDcb();
  void FillMidiLbx();
  void PartMidiLbx(std::int64_t row);
  void InSwTxf(std::int64_t n);        // stores title field n as switch n's title

  // --- Handlers ---------------------------------------------------------------
  void Btn_SwPgDw_Action();
  void Btn_SwPgUp_Action();
  // Mouse-down on the oval or the title field of switch n (0..8), any button.
  void Ovl_SwSw_MouseDown(std::int64_t n);
  void Ovl_SwSw_MouseEnter(Oval* oval);
  void Ovl_SwSw_ConstructContextualMenu(QMenu& base);
  bool Ovl_SwSw_ContextualMenuAction(const QString& item);
  void TxF_SwPgTtl_KeyUp();
  void Dcb_SwProp1_SelectionChanged();  // shown half
  void Dcb_SwProp2_SelectionChanged();  // action type
  void Dcb_SwProp3_SelectionChanged();  // LED colour
  void Dcb_SwProp4_SelectionChanged();  // Preset#, Page# or SW Action
  void Dcb_SwProp5_SelectionChanged();  // Pst Change
  void Dcb_SwProp6_SelectionChanged();  // Group
  void Lbx_SwDisp_Open();
  void Lbx_SwDisp_Change();
  void Dcb_SwDisp1_SelectionChanged();  // Assign
  void Dcb_SwDisp2_SelectionChanged();  // Polarity
  void Lbx_SwMidi_Open();
  void Lbx_SwMidi_Change();
  void Dcb_SwMidi1_SelectionChanged();  // message type
  void Dcb_SwMidi2_SelectionChanged();  // device or port
  void Dcb_SwMidi3_SelectionChanged();  // number
  void Dcb_SwMidi4_SelectionChanged();  // On value
  void Dcb_SwMidi5_SelectionChanged();  // Off value
  void Tmr_CopySw_Action();
  // Cell colours of the two lists.
  QColor Lbx_SwDisp_CellBackgroundPaint(int row, int column) const;
  QColor Lbx_SwDisp_CellTextPaint(int row, int column) const;
  QColor Lbx_SwMidi_CellBackgroundPaint(int row, int column) const;
  QColor Lbx_SwMidi_CellTextPaint(int row, int column) const;

  // Appends the page's controls to the SWITCH registries, in their order.
  void AddToRegistries() const;

  // --- Controls ---------------------------------------------------------------
  // Numbered controls by number (switch 1..9, pair 1..6 / 1..2 / 1..5);
  // nullptr outside the range.
  Oval* Ovl_SwSwNr(int n) const { return at(ovlSwSw_, n); }
  RoundRect* Rr_SwNr(int n) const { return at(rrSw_, n); }
  TitleField* Txf_SwSwNr(int n) const { return at(txfSwSw_, n); }
  QLabel* Lbl_SwNoNr(int n) const { return at(lblSwNo_, n); }
  Popup* Dcb_SwPropNr(int n) const { return at(dcbSwProp_, n); }
  QLabel* Lbl_SwPropNr(int n) const { return at(lblSwProp_, n); }
  Popup* Dcb_SwDispNr(int n) const { return at(dcbSwDisp_, n); }
  QLabel* Lbl_SwDispNr(int n) const { return at(lblSwDisp_, n); }
  Popup* Dcb_SwMidiNr(int n) const { return at(dcbSwMidi_, n); }
  QLabel* Lbl_SwMidiNr(int n) const { return at(lblSwMidi_, n); }

  RoundRect* Rr_SwSw1() const { return rrSwSw1_; }
  RoundRect* Rr_SwSw2() const { return rrSwSw2_; }
  RoundRect* Rr_SwSw3() const { return rrSwSw3_; }
  QLabel* Lbl_Xpdl1() const { return lblXpdl1_; }
  QLabel* Lbl_Xpdl2() const { return lblXpdl2_; }
  Oval* Ovl_SwSw01() const { return ovlSwSw_[0]; }
  Oval* Ovl_SwSw02() const { return ovlSwSw_[1]; }
  Oval* Ovl_SwSw03() const { return ovlSwSw_[2]; }
  Oval* Ovl_SwSw04() const { return ovlSwSw_[3]; }
  Oval* Ovl_SwSw05() const { return ovlSwSw_[4]; }
  Oval* Ovl_SwSw06() const { return ovlSwSw_[5]; }
  Oval* Ovl_SwSw07() const { return ovlSwSw_[6]; }
  Oval* Ovl_SwSw08() const { return ovlSwSw_[7]; }
  Oval* Ovl_SwSw09() const { return ovlSwSw_[8]; }
  RoundRect* Rr_Sw01() const { return rrSw_[0]; }
  RoundRect* Rr_Sw02() const { return rrSw_[1]; }
  RoundRect* Rr_Sw03() const { return rrSw_[2]; }
  RoundRect* Rr_Sw04() const { return rrSw_[3]; }
  RoundRect* Rr_Sw05() const { return rrSw_[4]; }
  RoundRect* Rr_Sw06() const { return rrSw_[5]; }
  RoundRect* Rr_Sw07() const { return rrSw_[6]; }
  RoundRect* Rr_Sw08() const { return rrSw_[7]; }
  RoundRect* Rr_Sw09() const { return rrSw_[8]; }
  TitleField* Txf_SwSw01() const { return txfSwSw_[0]; }
  TitleField* Txf_SwSw02() const { return txfSwSw_[1]; }
  TitleField* Txf_SwSw03() const { return txfSwSw_[2]; }
  TitleField* Txf_SwSw04() const { return txfSwSw_[3]; }
  TitleField* Txf_SwSw05() const { return txfSwSw_[4]; }
  TitleField* Txf_SwSw06() const { return txfSwSw_[5]; }
  TitleField* Txf_SwSw07() const { return txfSwSw_[6]; }
  TitleField* Txf_SwSw08() const { return txfSwSw_[7]; }
  TitleField* Txf_SwSw09() const { return txfSwSw_[8]; }
  QLabel* Lbl_SwNo1() const { return lblSwNo_[0]; }
  QLabel* Lbl_SwNo2() const { return lblSwNo_[1]; }
  QLabel* Lbl_SwNo3() const { return lblSwNo_[2]; }
  QLabel* Lbl_SwNo4() const { return lblSwNo_[3]; }
  QLabel* Lbl_SwNo5() const { return lblSwNo_[4]; }
  QLabel* Lbl_SwNo6() const { return lblSwNo_[5]; }
  QLabel* Lbl_SwNo7() const { return lblSwNo_[6]; }
  QLabel* Lbl_SwNo8() const { return lblSwNo_[7]; }
  QLabel* Lbl_SwNo9() const { return lblSwNo_[8]; }
  QLabel* Lbl_SwTs1() const { return lblSwTs1_; }
  QLabel* Lbl_SwRs1() const { return lblSwRs1_; }
  QLabel* Lbl_SwTs2() const { return lblSwTs2_; }
  QLabel* Lbl_SwRs2() const { return lblSwRs2_; }
  BevelButton* Btn_SwPgDw() const { return btnSwPgDw_; }
  BevelButton* Btn_SwPgUp() const { return btnSwPgUp_; }
  QLabel* Lbl_SwPgTtl() const { return lblSwPgTtl_; }
  RoundRect* Rr_SwLcd() const { return rrSwLcd_; }
  TitleField* TxF_SwPgTtl() const { return txfSwPgTtl_; }

  QLabel* Lbl_SwBg1() const { return lblSwBg1_; }
  QLabel* Lbl_SwBg2() const { return lblSwBg2_; }
  QLabel* Lbl_SwBg3() const { return lblSwBg3_; }
  QLabel* Lbl_SwBg4() const { return lblSwBg4_; }
  QLabel* Lbl_SwIaOnly() const { return lblSwIaOnly_; }
  RoundRect* Rr_SwMain() const { return rrSwMain_; }
  RoundRect* Rr_SwAud() const { return rrSwAud_; }
  RoundRect* Rr_SwMidi() const { return rrSwMidi_; }
  Popup* Dcb_SwProp1() const { return dcbSwProp_[0]; }
  Popup* Dcb_SwProp2() const { return dcbSwProp_[1]; }
  Popup* Dcb_SwProp3() const { return dcbSwProp_[2]; }
  Popup* Dcb_SwProp4() const { return dcbSwProp_[3]; }
  Popup* Dcb_SwProp5() const { return dcbSwProp_[4]; }
  Popup* Dcb_SwProp6() const { return dcbSwProp_[5]; }
  QLabel* Lbl_SwProp1() const { return lblSwProp_[0]; }
  QLabel* Lbl_SwProp2() const { return lblSwProp_[1]; }
  QLabel* Lbl_SwProp3() const { return lblSwProp_[2]; }
  QLabel* Lbl_SwProp4() const { return lblSwProp_[3]; }
  QLabel* Lbl_SwProp5() const { return lblSwProp_[4]; }
  QLabel* Lbl_SwProp6() const { return lblSwProp_[5]; }
  ListBox* Lbx_SwDisp() const { return lbxSwDisp_; }
  Popup* Dcb_SwDisp1() const { return dcbSwDisp_[0]; }
  Popup* Dcb_SwDisp2() const { return dcbSwDisp_[1]; }
  QLabel* Lbl_SwDisp1() const { return lblSwDisp_[0]; }
  QLabel* Lbl_SwDisp2() const { return lblSwDisp_[1]; }
  ListBox* Lbx_SwMidi() const { return lbxSwMidi_; }
  Popup* Dcb_SwMidi1() const { return dcbSwMidi_[0]; }
  Popup* Dcb_SwMidi2() const { return dcbSwMidi_[1]; }
  Popup* Dcb_SwMidi3() const { return dcbSwMidi_[2]; }
  Popup* Dcb_SwMidi4() const { return dcbSwMidi_[3]; }
  Popup* Dcb_SwMidi5() const { return dcbSwMidi_[4]; }
  QLabel* Lbl_SwMidi1() const { return lblSwMidi_[0]; }
  QLabel* Lbl_SwMidi2() const { return lblSwMidi_[1]; }
  QLabel* Lbl_SwMidi3() const { return lblSwMidi_[2]; }
  QLabel* Lbl_SwMidi4() const { return lblSwMidi_[3]; }
  QLabel* Lbl_SwMidi5() const { return lblSwMidi_[4]; }
  Timer* Tmr_CopySw() const { return tmrCopySw_; }

 protected:
  // Presses on the switch title fields select their switch.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  template <class T, std::size_t N>
  static T* at(const std::array<T*, N>& a, int n) {
    return n >= 1 && n <= static_cast<int>(N) ? a[static_cast<std::size_t>(n - 1)] : nullptr;
  }

  void Layout();
  void CreateControls();
  void NameControls();  // each control under the name of its accessor
  void AttachHandlers();

  // Base of the shown half in a switch row: 0 Normal, 56 Hold.
  int HalfBase() const;
  // Load steps: TypeSw, DataSwDisp and DataSwMidi from the shown half of AddSw.
  void LoadHalf();
  // Shows page NrPgOnSw with its switch 0 (the page buttons).
  void ShowPage();
  // Columns 1..5 of MIDI list row m from DataSwMidi.
  void WriteMidiRow(int m);

  RoundRect* rrSwSw1_ = nullptr;
  RoundRect* rrSwSw2_ = nullptr;
  RoundRect* rrSwSw3_ = nullptr;
  QLabel* lblXpdl1_ = nullptr;
  QLabel* lblXpdl2_ = nullptr;
  std::array<Oval*, 9> ovlSwSw_{};
  std::array<RoundRect*, 9> rrSw_{};
  std::array<TitleField*, 9> txfSwSw_{};
  std::array<QLabel*, 9> lblSwNo_{};
  QLabel* lblSwTs1_ = nullptr;
  QLabel* lblSwRs1_ = nullptr;
  QLabel* lblSwTs2_ = nullptr;
  QLabel* lblSwRs2_ = nullptr;
  BevelButton* btnSwPgDw_ = nullptr;
  BevelButton* btnSwPgUp_ = nullptr;
  QLabel* lblSwPgTtl_ = nullptr;
  RoundRect* rrSwLcd_ = nullptr;
  TitleField* txfSwPgTtl_ = nullptr;

  QLabel* lblSwBg1_ = nullptr;
  QLabel* lblSwBg2_ = nullptr;
  QLabel* lblSwBg3_ = nullptr;
  QLabel* lblSwBg4_ = nullptr;
  QLabel* lblSwIaOnly_ = nullptr;
  RoundRect* rrSwMain_ = nullptr;
  RoundRect* rrSwAud_ = nullptr;
  RoundRect* rrSwMidi_ = nullptr;
  std::array<Popup*, 6> dcbSwProp_{};
  std::array<QLabel*, 6> lblSwProp_{};
  ListBox* lbxSwDisp_ = nullptr;
  std::array<Popup*, 2> dcbSwDisp_{};
  std::array<QLabel*, 2> lblSwDisp_{};
  ListBox* lbxSwMidi_ = nullptr;
  std::array<Popup*, 5> dcbSwMidi_{};
  std::array<QLabel*, 5> lblSwMidi_{};
  Timer* tmrCopySw_ = nullptr;
};

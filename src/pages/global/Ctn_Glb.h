// The GLOBAL page: the MIDI settings of the global record (routing, clock,
// tempo controller, expression pedals), the 16 MIDI devices with their
// titles, ports, channels, PC# offsets and maximum scroll PC#, the 80 SysEx
// messages typed as hexadecimal bytes, and the other operating options.
// Every choice goes straight into DataGlb, DataDevTtl, DataDevInfo or
// DataSys; the page keeps only its selected rows and its display guard.
#pragma once

#include <QColor>
#include <QWidget>
#include <cstdint>

class ListBox;
class Popup;
class QLabel;
class RoundRect;
class TitleField;

class Ctn_Glb : public QWidget {
  Q_OBJECT

 public:
  explicit Ctn_Glb(QWidget* parent = nullptr);
  ~Ctn_Glb() override;

  // --- Page state -----------------------------------------------------------
  std::int64_t RowSys = 0;         // SysEx message of the cell opened last, 0..79
  std::int64_t ClmSys = 1;         // its byte, 0..15 (grid column - 1)
  std::int64_t RowOth = 0;         // other-settings row whose choices the popup holds, 0..11
  std::int64_t RowAud = 0;         // reset with the others; nothing on this page reads it
  std::int64_t RowDev = 0;         // device shown in the edit group, 0..15
  std::int64_t RowMidi = 0;        // MIDI settings row whose popups are shown, 0..5
  std::int64_t GlbDisplaying = 0;  // 1 while code refills controls

  // --- Display --------------------------------------------------------------
  // Rebuilds the page from the tables; callers set RowMidi, RowDev and RowOth
  // to 0 first.
  void DisplayInitial();
  void FillMidiLbx();
  void FillMidiDcb(std::int64_t row);
  void FillDevLbx();
  void FillDevDcb(std::int64_t d);
  void FillSysLbx();
  void FillOthLbx();
  void FillOthDcb(std::int64_t row);

  // Setlist a was retitled, copied onto or moved (the main window's
  // ChangeSetTtl): the operation-mode row and, while it is the selected row,
  // the popup's setlist titles.
  void SetTtlChanged(std::int64_t a);

  // --- Handlers -------------------------------------------------------------
  bool Lbx_GlbMidi_CellClick(int row, int column);
  void Lbx_GlbMidi_Change();
  void Dcb_GlbMidi1_SelectionChanged() { MidiPopupChanged(1); }
  void Dcb_GlbMidi2_SelectionChanged() { MidiPopupChanged(2); }
  void Dcb_GlbMidi3_SelectionChanged() { MidiPopupChanged(3); }
  void Dcb_GlbMidi4_SelectionChanged() { MidiPopupChanged(4); }

  bool Lbx_GlbDev_CellClick(int row, int column);
  void Lbx_GlbDev_Change();
  void Dcb_GlbDev1_SelectionChanged() { DevPopupChanged(1); }
  void Dcb_GlbDev2_SelectionChanged() { DevPopupChanged(2); }
  void Dcb_GlbDev3_SelectionChanged() { DevPopupChanged(3); }
  void Dcb_GlbDev4_SelectionChanged() { DevPopupChanged(4); }
  // The device title as the user left it; runs on every user edit of the
  // field (typing, paste, cut, undo), never when code sets the text.
  void Txf_GlbDevTtl_KeyUp();

  void Lbx_GlbSys_Open();
  bool Lbx_GlbSys_CellClick(int row, int column);
  void Lbx_GlbSys_CellAction(int row, int column);

  bool Lbx_GlbOth_CellClick(int row, int column);
  void Lbx_GlbOth_Change();
  void Dcb_GlbOth_SelectionChanged();

  // --- Controls -------------------------------------------------------------
  RoundRect* Rr_Pst4() const { return rrPst4_; }
  ListBox* Lbx_GlbOth() const { return lbxGlbOth_; }
  Popup* Dcb_GlbOth() const { return dcbGlbOth_; }
  QLabel* Lbl_GlbOth() const { return lblGlbOth_; }
  QLabel* Lbl_PstBg5() const { return lblPstBg5_; }
  QLabel* Lbl_PstBg6() const { return lblPstBg6_; }
  RoundRect* Rr_Pst5() const { return rrPst5_; }
  ListBox* Lbx_GlbMidi() const { return lbxGlbMidi_; }
  Popup* Dcb_GlbMidi1() const { return dcbGlbMidi_[0]; }
  Popup* Dcb_GlbMidi2() const { return dcbGlbMidi_[1]; }
  Popup* Dcb_GlbMidi3() const { return dcbGlbMidi_[2]; }
  Popup* Dcb_GlbMidi4() const { return dcbGlbMidi_[3]; }
  ListBox* Lbx_GlbDev() const { return lbxGlbDev_; }
  Popup* Dcb_GlbDev1() const { return dcbGlbDev_[0]; }
  Popup* Dcb_GlbDev2() const { return dcbGlbDev_[1]; }
  Popup* Dcb_GlbDev3() const { return dcbGlbDev_[2]; }
  Popup* Dcb_GlbDev4() const { return dcbGlbDev_[3]; }
  QLabel* Lbl_GlbMidi1() const { return lblGlbMidi_[0]; }
  QLabel* Lbl_GlbMidi2() const { return lblGlbMidi_[1]; }
  QLabel* Lbl_GlbMidi3() const { return lblGlbMidi_[2]; }
  QLabel* Lbl_GlbMidi4() const { return lblGlbMidi_[3]; }
  QLabel* Lbl_GlbDev1() const { return lblGlbDev_[0]; }
  QLabel* Lbl_GlbDev2() const { return lblGlbDev_[1]; }
  QLabel* Lbl_GlbDev3() const { return lblGlbDev_[2]; }
  QLabel* Lbl_GlbDev4() const { return lblGlbDev_[3]; }
  TitleField* Txf_GlbDevTtl() const { return txfGlbDevTtl_; }
  QLabel* Lbl_GlbDev0() const { return lblGlbDev0_; }
  ListBox* Lbx_GlbSys() const { return lbxGlbSys_; }
  QLabel* Lbl_PstBg7() const { return lblPstBg7_; }
  QLabel* Lbl_PstBg8() const { return lblPstBg8_; }
  QLabel* Lbl_PstBg9() const { return lblPstBg9_; }
  QLabel* Label1() const { return label1_; }

  // Text colour of one of the page's labels.
  static QColor LabelColor(const QLabel* label);

 private:
  void CreateControls();
  void MidiPopupChanged(int k);  // popup k = 1..4
  void DevPopupChanged(int k);   // popup k = 1..4
  // Number of MIDI popups in use for row r, counted from the first.
  static int MidiPopupsInUse(std::int64_t r);
  // Enables popups 1..n of the MIDI group and gives their labels white, the
  // others disabled with labels in dim.
  void EnableMidiPopups(int n, const QColor& dim);
  // Pedal source of row r (3 or 4) changed to source index i: shows or hides
  // its device and CC# settings.
  void SwitchPedalSource(std::int64_t r, int i);

  RoundRect* rrPst4_ = nullptr;
  ListBox* lbxGlbOth_ = nullptr;
  Popup* dcbGlbOth_ = nullptr;
  QLabel* lblGlbOth_ = nullptr;
  QLabel* lblPstBg5_ = nullptr;
  QLabel* lblPstBg6_ = nullptr;
  RoundRect* rrPst5_ = nullptr;
  ListBox* lbxGlbMidi_ = nullptr;
  Popup* dcbGlbMidi_[4] = {};
  ListBox* lbxGlbDev_ = nullptr;
  Popup* dcbGlbDev_[4] = {};
  QLabel* lblGlbMidi_[4] = {};
  QLabel* lblGlbDev_[4] = {};
  TitleField* txfGlbDevTtl_ = nullptr;
  QLabel* lblGlbDev0_ = nullptr;
  ListBox* lbxGlbSys_ = nullptr;
  QLabel* lblPstBg7_ = nullptr;
  QLabel* lblPstBg8_ = nullptr;
  QLabel* lblPstBg9_ = nullptr;
  QLabel* label1_ = nullptr;
};

// The PRESET page: the list of the 870 presets and the global preset, and
// the shown preset edited in place in DataPst: title, tempo, the IA
// combination of each switch page, both expression-pedal blocks and the 16
// MIDI messages. Presets are moved by dragging a row and copied, in whole
// or in part, through the copy dialog.
//
// The page keeps only its selection, its display guard, its drag state and
// an unpacked copy of the shown record; every edit writes both the copy and
// the row of DataPst at once. Code that refills controls sets the guard
// (PstDisplaying), and every list and popup handler does nothing while it is
// set or while its control has no valid selection.
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

class BevelButton;
class ListBox;
class Oval;
class Popup;
class QCheckBox;
class QLabel;
class QMenu;
class RoundRect;
class Timer;
class TitleField;

class Ctn_Pst : public QWidget {
  Q_OBJECT
 public:
  explicit Ctn_Pst(QWidget* parent = nullptr);
  ~Ctn_Pst() override;

  // ---- Page state (all 0 when the page is created) ------------------------
  std::int64_t RowPst = 0;        // DataPst row shown, 0..870 (870 the global preset)
  std::int64_t PstDisplaying = 0; // display guard
  std::array<std::array<std::int64_t, 4>, 16> DataPstMidi{};  // slot m: type, device/port, Num, Val
  std::array<std::int64_t, 8> DataPstComb{};  // combination word of switch page 0..7
  std::array<std::int64_t, 6> DataPstXpdl1{}; // pedal 1: Select, Dev, Cc, Max, Min, Beg
  std::int64_t NrPgOnPst = 0;     // switch page 0..7 of the IA combination view
  std::array<std::int64_t, 9> PressCanSw{};   // switch j of page NrPgOnPst can be toggled
  std::int64_t RowMidi = 0;       // MIDI slot 0..15 being edited
  std::array<std::int64_t, 6> DataPstXpdl2{}; // pedal 2, fields as pedal 1
  std::int64_t DragPstIng = 0;    // a row of the preset list is being dragged
  std::int64_t DragPstRow = 0;    // row the drag started at
  std::int64_t DropPstRow = 0;    // row proposed for the drop

  // ---- Display ------------------------------------------------------------
  // Rebuilds the whole page for preset p (0..870; outside, the nearest row).
  void DisplayInitial(std::int64_t p);
  // Unpacks row p of DataPst into DataPstComb, DataPstXpdl1/2, DataPstMidi.
  void ConvPstData(std::int64_t p);
  // Titles into the preset list, row p selected, title field.
  void FillPstLbx(std::int64_t p);
  // Selects the stored tempo; a code that no item shows selects nothing.
  void FillBpmVol();
  // The pedal blocks: Select popup, the five value popups and their labels.
  void FillXpdl1();
  void FillXpdl2();
  // The Device rows of both pedal blocks retitled in place from the cached
  // device titles; selections and stored bytes stay.
  void RetitleXpdlDevices();
  // The 16 MIDI rows from DataPstMidi, then row 0 selected.
  void FillMidiLbx();
  // One MIDI row (RowMidi) from DataPstMidi.
  void PartMidiLbx(std::int64_t n);
  // Items, captions and enable state of the four MIDI popups for slot RowMidi.
  void FillMidiDcb();
  // The IA combination view of page NrPgOnPst, with PressCanSw.
  void FillComb();
  // Cursor and toggle of switch i (0..8) of the shown page.
  void MouseEnterSw(std::int64_t i);
  void MouseDownSw(std::int64_t i);

  // The texts of MIDI row n's cells 1..4, by the MIDI row text rule.
  QStringList MidiRowCells(std::int64_t n) const;

  // ---- Handlers -------------------------------------------------------------
  void Lbx_PstPst_Change();
  QColor Lbx_PstPst_CellBackgroundPaint(int row, int column) const;
  QColor Lbx_PstPst_CellTextPaint(int row, int column) const;  // also the MIDI list's
  void Lbx_PstPst_Open();                                      // also the MIDI list's
  void Lbx_PstPst_DragRow(int row);
  void Lbx_PstPst_DragEnter();
  void Lbx_PstPst_DragReorderRows(int row);
  void Lbx_PstPst_DragExit();
  void Lbx_PstPst_DropObjectOnRow(int row);
  void Lbx_PstPst_ConstructContextualMenu(QMenu& base, int x, int y);
  bool Lbx_PstPst_ContextualMenuAction(const QString& item);
  void Tmr_CopyPst_Action();

  void Lbx_PstMidi_Change();
  QColor Lbx_PstMidi_CellBackgroundPaint(int row, int column) const;
  void Dcb_PstMidi1_SelectionChanged();
  void Dcb_PstMidi2_SelectionChanged();
  void Dcb_PstMidi3_SelectionChanged();
  void Dcb_PstMidi4_SelectionChanged();

  // The title field's user edits (typing, paste, cut, undo) store the title;
  // a key that changes nothing stores nothing.
  void Txf_PstPstTtl_TextEdited(const QString& text);
  void Dcb_PstBpm_SelectionChanged();

  // Pedal popups: pedal 1 or 2, field 0 (Select) .. 5 (Beg).
  void Dcb_PstXpdl_SelectionChanged(int pedal, int field);

  void Btn_PstPgDw_Action();
  void Btn_PstPgUp_Action();

  // ---- Controls -------------------------------------------------------------
  RoundRect* Rr_PstSw1() const { return rrPstSw1_; }
  RoundRect* Rr_Pst7() const { return rrPst7_; }
  RoundRect* RoundRectangle1() const { return roundRectangle1_; }
  RoundRect* Rr_PstSw2() const { return rrPstSw2_; }
  RoundRect* Rr_PstMidi() const { return rrPstMidi_; }
  RoundRect* Rr_BpmVol() const { return rrBpmVol_; }
  RoundRect* Rr_PstXpdl() const { return rrPstXpdl_; }
  RoundRect* Rr_PstXpdl1() const { return rrPstXpdl1_; }
  // Switch ovals and their title labels, n = 1..9.
  Oval* Ovl_PstSw(int n) const { return ovlPstSw_[static_cast<std::size_t>(n - 1)]; }
  QLabel* Lbl_PstSw(int n) const { return lblPstSw_[static_cast<std::size_t>(n - 1)]; }
  QLabel* Lbl_PstPg() const { return lblPstPg_; }
  QLabel* Lbl_PstPgTtl() const { return lblPstPgTtl_; }
  BevelButton* Btn_PstPgDw() const { return btnPstPgDw_; }
  BevelButton* Btn_PstPgUp() const { return btnPstPgUp_; }
  // Pedal popups and labels, n = 1..12 (7..12 pedal 2).
  Popup* Dcb_PstXpdl(int n) const { return dcbPstXpdl_[static_cast<std::size_t>(n - 1)]; }
  QLabel* Lbl_PstXpdl(int n) const { return lblPstXpdl_[static_cast<std::size_t>(n - 1)]; }
  TitleField* Txf_PstPstTtl() const { return txfPstPstTtl_; }
  QLabel* Lbl_PstBpm() const { return lblPstBpm_; }
  Popup* Dcb_PstBpm() const { return dcbPstBpm_; }
  QLabel* Lbl_PstPstTtl() const { return lblPstPstTtl_; }
  ListBox* Lbx_PstMidi() const { return lbxPstMidi_; }
  // MIDI popups and labels, n = 1..4.
  Popup* Dcb_PstMidi(int n) const { return dcbPstMidi_[static_cast<std::size_t>(n - 1)]; }
  QLabel* Lbl_PstMidi(int n) const { return lblPstMidi_[static_cast<std::size_t>(n - 1)]; }
  QLabel* Lbl_PstBg1() const { return lblPstBg1_; }
  QLabel* Lbl_PstBg3() const { return lblPstBg3_; }
  QLabel* Lbl_PstBg4() const { return lblPstBg4_; }
  QLabel* Lbl_PstBg5() const { return lblPstBg5_; }
  QLabel* Lbl_PstBg6() const { return lblPstBg6_; }
  QLabel* Lbl_PstBg7() const { return lblPstBg7_; }
  ListBox* Lbx_PstPst() const { return lbxPstPst_; }
  QCheckBox* Cbx_PstChk() const { return cbxPstChk_; }
  QLabel* Lbl_SwIaOnly() const { return lblSwIaOnly_; }
  QLabel* Lbl_SwIaOnly1() const { return lblSwIaOnly1_; }
  Timer* Tmr_CopyPst() const { return tmrCopyPst_; }

  // Text colour a label is drawn in.
  static QColor LabelColor(const QLabel* label);

 private:
  // Every control that shows the unpacked record: tempo, pedals, MIDI, IA view.
  void FillShown();
  // A new number (popup 2) or value (popup 3) of the shown slot: that byte only.
  void StoreMidiByte(int popup, int offset);
  void CreateControls();
  // Fills pedal `pedal` (1 or 2) from its unpacked block.
  void FillXpdl(int pedal);
  // Ends a drag that moved nothing: guard released, the preset shown when
  // the drag began selected and shown again, rows painted as at rest.
  void EndDragWithoutMove();
  // Selects row RowPst of the preset list without taking it for a choice.
  void ReselectShown();
  // What the page showed when the current drag began: a drag that came back
  // into the list shows the rows it passes, and one that ends without a
  // move shows this again.
  std::int64_t dragShownRow_ = 0;
  std::int64_t dragShownMidi_ = 0;

  RoundRect* rrPstSw1_ = nullptr;
  RoundRect* rrPst7_ = nullptr;
  RoundRect* roundRectangle1_ = nullptr;
  RoundRect* rrPstSw2_ = nullptr;
  RoundRect* rrPstMidi_ = nullptr;
  RoundRect* rrBpmVol_ = nullptr;
  RoundRect* rrPstXpdl_ = nullptr;
  RoundRect* rrPstXpdl1_ = nullptr;
  std::array<Oval*, 9> ovlPstSw_{};
  std::array<QLabel*, 9> lblPstSw_{};
  QLabel* lblPstPg_ = nullptr;
  QLabel* lblPstPgTtl_ = nullptr;
  BevelButton* btnPstPgDw_ = nullptr;
  BevelButton* btnPstPgUp_ = nullptr;
  std::array<Popup*, 12> dcbPstXpdl_{};
  std::array<QLabel*, 12> lblPstXpdl_{};
  TitleField* txfPstPstTtl_ = nullptr;
  QLabel* lblPstBpm_ = nullptr;
  Popup* dcbPstBpm_ = nullptr;
  QLabel* lblPstPstTtl_ = nullptr;
  ListBox* lbxPstMidi_ = nullptr;
  std::array<Popup*, 4> dcbPstMidi_{};
  std::array<QLabel*, 4> lblPstMidi_{};
  QLabel* lblPstBg1_ = nullptr;
  QLabel* lblPstBg3_ = nullptr;
  QLabel* lblPstBg4_ = nullptr;
  QLabel* lblPstBg5_ = nullptr;
  QLabel* lblPstBg6_ = nullptr;
  QLabel* lblPstBg7_ = nullptr;
  ListBox* lbxPstPst_ = nullptr;
  QCheckBox* cbxPstChk_ = nullptr;
  QLabel* lblSwIaOnly_ = nullptr;
  QLabel* lblSwIaOnly1_ = nullptr;
  Timer* tmrCopyPst_ = nullptr;
};

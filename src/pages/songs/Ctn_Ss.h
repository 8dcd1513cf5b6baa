// The SONG/SETLIST page: the 870 songs with their preset slots and tempo
// codes, the 64 setlists with their 56 song positions, assignment by
// double-click in the two "available" lists, drag-and-drop moves in the other
// four lists, titles, and "Copy To" on the song and setlist lists. Every edit
// goes straight into DataSng / DataSet; the page keeps only its selection,
// its display guard, its drag state and the numbers of the shown slots and
// positions.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>

class ListBox;
class Popup;
class QLabel;
class RoundRect;
class Timer;
class TitleField;

class Ctn_Ss : public QWidget {
  Q_OBJECT

 public:
  explicit Ctn_Ss(QWidget* parent = nullptr);
  ~Ctn_Ss() override;

  // --- Page state -----------------------------------------------------------
  std::int64_t RowSng = 0;       // song shown for editing, the song list's row
  std::int64_t RowPstInSng = 0;  // slot being edited, the slot list's row
  std::int64_t RowAvSng = 0;     // song last assigned by double-click
  std::int64_t RowSet = 0;       // setlist shown for editing
  std::int64_t RowSngInSet = 0;  // position being edited
  std::int64_t RowAvPst = 0;     // preset last assigned by double-click
  // Preset number of each shown slot (raw, as stored) and song number of each
  // position of the shown setlist. Entries past what is shown are unused.
  std::array<std::int64_t, 10> NrPstInSng{};
  std::array<std::int64_t, 121> NrSngInSet{};
  std::int64_t SsDisplaying = 0;  // set while code refills controls or a row drag runs
  std::int64_t DragSngIng = 0, DragSngRow = 0, DropSngRow = 0;
  std::int64_t DragPisIng = 0, DragPisRow = 0, DropPisRow = 0;
  std::int64_t DragSetIng = 0, DragSetRow = 0, DropSetRow = 0;
  std::int64_t DragSisIng = 0, DragSisRow = 0, DropSisRow = 0;

  // --- Display --------------------------------------------------------------
  void DisplayInitial();            // the whole page; song 0, setlist 0
  void DisplaySng(std::int64_t i);  // song side after a song move, row i selected
  void DisplayPis(std::int64_t i);  // slots of the selected song, slot i selected
  void DisplaySet(std::int64_t i);  // setlist side after a setlist move, row i selected
  void DisplaySis(std::int64_t i);  // positions of the selected setlist, row i selected

  // Preset a was retitled, moved or copied: its row in the available-presets
  // list and every shown slot naming it. Presets above 869 are listed nowhere.
  void ChangePstTtl(std::int64_t a);

  // Number of slots a song shows: DataGlb byte 43, held to 3..6 so that a
  // loaded value outside the setting's range never reads past a song's slots.
  static int SlotsShown();

  // --- Row texts ------------------------------------------------------------
  static QStringList SongRow(std::int64_t s);                    // " S.001", title
  static QStringList PresetRow(std::int64_t p);                  // " P.001", title
  static QStringList SlotRow(std::int64_t k, std::int64_t p);    // " P.1", reference
  static QStringList SetlistRow(std::int64_t t);                 // " S.01", title
  static QStringList PositionRow(std::int64_t j, std::int64_t s);  // " S.01", reference
  // " = (P.001)  title"; "" for a number that names no preset 0..869.
  static QString PresetRef(std::int64_t p, const QString& title);
  // " = (S.001)  title"; "" for a number that names no song.
  static QString SongRef(std::int64_t s, const QString& title);

  // --- Handlers ---------------------------------------------------------------
  void Lbx_SsSng_Change();
  void Lbx_SsPstInSng_Change();
  void Lbx_SsAvPst_DoubleClick();
  void Dcb_SngBpm_SelectionChanged();
  void Txf_SsSngTtl_KeyUp();  // a user edit of the song title
  void Lbx_SsSet_Change();
  void Lbx_SsSngInSet_Change();
  void Lbx_SsAvSng_DoubleClick();
  void Txf_SsSetTtl_KeyUp();  // a user edit of the setlist title

  // Which reorderable list a drag handler serves.
  enum class DragList { Sng, Pis, Set, Sis };
  void DragRow(DragList list, std::int64_t row);
  void DragEnter(DragList list);
  void DragReorderRows(DragList list, std::int64_t row);
  void DragExit(DragList list);
  void DropObjectOnRow(DragList list);

  // "Copy To" on the song and setlist lists, and the copy poll timers.
  bool Lbx_SsSng_ContextualMenuAction(const QString& item);
  bool Lbx_SsSet_ContextualMenuAction(const QString& item);
  void Tmr_CopySng_Action();
  void Tmr_CopySet_Action();

  // --- Controls ---------------------------------------------------------------
  QLabel* Llb_SsBg1() const { return llbSsBg1_; }
  QLabel* Llb_SsBg2() const { return llbSsBg2_; }
  RoundRect* Rr_Comm1() const { return rrComm1_; }
  QLabel* Llb_SsMd1() const { return llbSsMd1_; }
  QLabel* Llb_SsMd2() const { return llbSsMd2_; }
  QLabel* Llb_SsMd3() const { return llbSsMd3_; }
  QLabel* Llb_SsSm1() const { return llbSsSm1_; }
  QLabel* Llb_SsSm2() const { return llbSsSm2_; }
  ListBox* Lbx_SsSng() const { return lbxSsSng_; }
  ListBox* Lbx_SsPstInSng() const { return lbxSsPstInSng_; }
  ListBox* Lbx_SsAvPst() const { return lbxSsAvPst_; }
  Popup* Dcb_SngBpm() const { return dcbSngBpm_; }
  QLabel* Label1() const { return label1_; }
  TitleField* Txf_SsSngTtl() const { return txfSsSngTtl_; }
  RoundRect* Rr_Comm2() const { return rrComm2_; }
  QLabel* Llb_SsMd4() const { return llbSsMd4_; }
  QLabel* Llb_SsMd5() const { return llbSsMd5_; }
  QLabel* Llb_SsMd6() const { return llbSsMd6_; }
  QLabel* Llb_SsSm3() const { return llbSsSm3_; }
  ListBox* Lbx_SsSet() const { return lbxSsSet_; }
  ListBox* Lbx_SsSngInSet() const { return lbxSsSngInSet_; }
  ListBox* Lbx_SsAvSng() const { return lbxSsAvSng_; }
  QLabel* Label2() const { return label2_; }
  TitleField* Txf_SsSetTtl() const { return txfSsSetTtl_; }
  Timer* Tmr_CopySng() const { return tmrCopySng_; }
  Timer* Tmr_CopySet() const { return tmrCopySet_; }

 private:
  void Layout();
  void CreateControls();
  void AttachHandlers();

  // The list a drag handler works on, and its drag triple.
  ListBox* ListOf(DragList list) const;
  struct DragState {
    std::int64_t* ing;
    std::int64_t* row;
    std::int64_t* drop;
  };
  DragState StateOf(DragList list);
  // The row the page shows for editing in a reorderable list.
  std::int64_t ShownRowOf(DragList list) const;
  // Ends a drag that moved nothing: the record shown when the drag began is
  // selected, and shown again when a returning drag showed other records.
  void ShowDragStartAgain(DragList list);
  // What each reorderable list showed when its drag began: its row, and the
  // slot or position of the song or setlist.
  struct DragStart {
    std::int64_t shown = 0;
    std::int64_t sub = 0;
  };
  std::array<DragStart, 4> dragStart_{};

  // Fills the slot list with the slots of song s, the position list with the
  // positions of setlist t (both keep NrPstInSng / NrSngInSet in step).
  void FillSlots(std::int64_t s);
  void FillPositions(std::int64_t t);
  void FillTempo();
  void SelectTempo(std::int64_t code);
  static QColor Background(const ListBox* list, int row, const std::int64_t* dragFlag);
  static QColor TextColor(const ListBox* list, int row);

  QLabel* llbSsBg1_ = nullptr;
  QLabel* llbSsBg2_ = nullptr;
  RoundRect* rrComm1_ = nullptr;
  QLabel* llbSsMd1_ = nullptr;
  QLabel* llbSsMd2_ = nullptr;
  QLabel* llbSsMd3_ = nullptr;
  QLabel* llbSsSm1_ = nullptr;
  QLabel* llbSsSm2_ = nullptr;
  ListBox* lbxSsSng_ = nullptr;
  ListBox* lbxSsPstInSng_ = nullptr;
  ListBox* lbxSsAvPst_ = nullptr;
  Popup* dcbSngBpm_ = nullptr;
  QLabel* label1_ = nullptr;
  TitleField* txfSsSngTtl_ = nullptr;
  RoundRect* rrComm2_ = nullptr;
  QLabel* llbSsMd4_ = nullptr;
  QLabel* llbSsMd5_ = nullptr;
  QLabel* llbSsMd6_ = nullptr;
  QLabel* llbSsSm3_ = nullptr;
  ListBox* lbxSsSet_ = nullptr;
  ListBox* lbxSsSngInSet_ = nullptr;
  ListBox* lbxSsAvSng_ = nullptr;
  QLabel* label2_ = nullptr;
  TitleField* txfSsSetTtl_ = nullptr;
  Timer* tmrCopySng_ = nullptr;
  Timer* tmrCopySet_ = nullptr;
};

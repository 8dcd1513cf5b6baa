// The copy dialog and the copy request protocol shared by every page that
// offers "Copy To" (preset list, song list, setlist list, switch ovals).
//
// A page and the dialog never call each other's methods: they talk through
// the copy request of model/Module1.h (CopyWhat, CopyArea, CopyAdd,
// CopyDone). A page uses three calls:
//
//   // contextual menu of the source control
//   list->OnConstructContextualMenu = [](QMenu& m, int, int) { AddCopyToItem(m); };
//   list->OnContextualMenuAction = [this](const QString& item) {
//     return CopyToAction(item, CopyKind::Song, *Tmr_CopySng(), this);   // opener
//   };
//   // the page's copy poll timer (50 ms, repeating while a request is open)
//   Tmr_CopySng()->OnAction = [this] {
//     if (!CopyPollTick(*Tmr_CopySng())) return;   // pending or cancelled
//     const auto targets = CopyTables(CopyKind::Song, CopyArea, RowSng, CopyAdd);
//     ... refresh this page's cells for targets ...
//     CopyCompleted();                             // status line + ResetConnect
//   };
//
// The dialog is created anew for every request (it reads CopyWhat when it
// opens) and is closed by COPY (CopyDone 2, CopyAdd = the chosen row),
// CANCEL, Escape or its close box (CopyDone 1 unless it is already 2).
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class BevelButton;
class ListBox;
class QLabel;
class QMenu;
class QRadioButton;
class QWidget;
class RoundRect;
class Timer;

// CopyWhat values: what the request copies.
namespace CopyKind {
inline constexpr std::int64_t Preset = 0, Song = 1, Setlist = 2, Switch = 3;
}
// CopyArea values: the part of a preset (the other kinds always copy whole).
namespace CopyPart {
inline constexpr std::int64_t All = 0, IA = 1, Midi = 2, Title = 3;
}
// CopyDone values.
namespace CopyState {
inline constexpr std::int64_t Pending = 0, Cancelled = 1, Copy = 2;
}
// CopyAdd for a preset copy onto every preset row 0..870.
inline constexpr std::int64_t CopyAddAllPresets = 871;

// The text of the one contextual-menu item every source control offers.
inline constexpr const char* CopyToItem = "Copy To";

class WindowCopy : public QDialog {
  Q_OBJECT
 public:
  // Builds the controls and runs Lbx_Copy_Open and Event_Open, which read
  // CopyWhat now: the title, the target rows and (presets only) the part
  // choice. CopyDone becomes 0.
  explicit WindowCopy(QWidget* parent = nullptr);
  ~WindowCopy() override;

  // Creates a dialog for the current request, shows it modally and returns
  // when it has closed; CopyDone is then 1 or 2. With Driver set, the dialog
  // is shown without a modal loop, Driver plays the user, and a dialog that
  // Driver left open is closed as by its close box (a cancel).
  static void ShowModal(QWidget* parent = nullptr);
  // Test stand-in for the user (see ShowModal); empty in production.
  static std::function<void(WindowCopy&)> Driver;

  // Handlers.
  void Event_Open();
  void Lbx_Copy_Open();
  void Lbx_Copy_Change();
  void Rb_All_Action();
  void Rb_Aud_Action();
  void Rb_Midi_Action();
  void Rb_Ttl_Action();
  void Label1_MouseDown();
  void Label2_MouseDown();
  void Label3_MouseDown();
  void Label4_MouseDown();
  void Btn_Copy_Action();
  void Btn_Cancel_Action();
  bool Event_CancelClose(bool appQuitting);
  void Event_Close();

  // Controls.
  RoundRect* RoundRectangle1() const { return roundRectangle1_; }
  ListBox* Lbx_Copy() const { return lbxCopy_; }
  BevelButton* Btn_Copy() const { return btnCopy_; }
  BevelButton* Btn_Cancel() const { return btnCancel_; }
  RoundRect* Rr_PstOnly() const { return rrPstOnly_; }
  QRadioButton* Rb_All() const { return rbAll_; }
  QRadioButton* Rb_Aud() const { return rbAud_; }
  QRadioButton* Rb_Midi() const { return rbMidi_; }
  QRadioButton* Rb_Ttl() const { return rbTtl_; }
  QLabel* Label1() const { return label1_; }
  QLabel* Label2() const { return label2_; }
  QLabel* Label3() const { return label3_; }
  QLabel* Label4() const { return label4_; }

  // The target rows of kind `what`, in list order (index = CopyAdd).
  static std::vector<QString> TargetRows(std::int64_t what);

 protected:
  // Every way the dialog closes (COPY, CANCEL, Escape, close box) ends here.
  void done(int result) override;

 private:
  void ChoosePart(std::int64_t area, QRadioButton* rb);

  RoundRect* roundRectangle1_ = nullptr;
  ListBox* lbxCopy_ = nullptr;
  BevelButton* btnCopy_ = nullptr;
  BevelButton* btnCancel_ = nullptr;
  RoundRect* rrPstOnly_ = nullptr;
  QRadioButton* rbAll_ = nullptr;
  QRadioButton* rbAud_ = nullptr;
  QRadioButton* rbMidi_ = nullptr;
  QRadioButton* rbTtl_ = nullptr;
  QLabel* label1_ = nullptr;
  QLabel* label2_ = nullptr;
  QLabel* label3_ = nullptr;
  QLabel* label4_ = nullptr;
};

// ---- The protocol, as the pages follow it --------------------------------

// Adds the item "Copy To" to a source control's contextual menu.
void AddCopyToItem(QMenu& menu);

// The opener. For item "Copy To": CopyWhat = what, CopyDone = 0,
// CopyArea = 0, shows the dialog modally, then sets the page's copy poll
// timer to 50 ms repeating, and returns true. Any other item: false, nothing
// done.
bool CopyToAction(const QString& item, std::int64_t what, Timer& pollTimer, QWidget* parent = nullptr);

// One tick of a page's copy poll timer. CopyDone 0: nothing, false.
// 1: CopyDone = 0, timer off, false. 2: CopyDone = 0, timer off, true (the
// page performs its copy now). Any other value: false.
bool CopyPollTick(Timer& pollTimer);

// After a performed copy: "Copy completed" into the main window's status
// line, then its ResetConnect. Does nothing without a main window.
void CopyCompleted();

// ---- The table side of the four kinds of copy ----------------------------

// Inclusive byte range of preset part `area` (CopyPart); false for an
// unknown part. "All" is 0..93: the reserved tail 94..127 is never copied.
bool PresetCopyRange(std::int64_t area, int& first, int& last);

// Target rows of a request: CopyAdd itself, or 0..870 for a preset copy
// with CopyAddAllPresets. Empty when `add` names no row of the kind.
std::vector<int> CopyTargets(std::int64_t what, std::int64_t add);

// Copies source row `source` of kind `what` onto the targets of `add`:
//   preset : the bytes of part `area`; for All and Title the targets' TtlPst
//            entries take the source's title
//   song   : bytes 0..33 (slots and title); TtlSng of the target
//   setlist: bytes 0..127; TtlSet of the target
//   switch : bytes 0..127; TtlSw of the target
// Returns the target rows written, ascending; empty (nothing written) when
// the source, the target or the part is out of range. Touches no control
// and calls no refresh: the page does that for the returned rows.
std::vector<int> CopyTables(std::int64_t what, std::int64_t area, std::int64_t source, std::int64_t add);

// True when the copy of kind `what` and part `area` changes titles (so the
// page refreshes its title cells and calls the main window's title refresh).
bool CopyChangesTitles(std::int64_t what, std::int64_t area);

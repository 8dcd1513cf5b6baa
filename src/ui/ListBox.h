// List box: rows of text cells in fixed-width columns, painted through the
// page's colour callbacks. The selected row is the list's own property; Qt's
// selection model and "current index" play no part. Every event is a
// std::function raised synchronously inside the call or input that caused it;
// an unset callback does nothing. Without colour callbacks (or when they
// return an invalid QColor) rows are black with white text and the selected
// row #008000 with black text, enabled or not.
#pragma once

#include <QColor>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QVector>
#include <functional>

class QDrag;
class QMenu;
class QMimeData;
class QTimer;
class ListBoxModel;
class ListBoxFocusRing;

class ListBox : public QTableView {
  Q_OBJECT
 public:
  explicit ListBox(QWidget* parent = nullptr);  // 1 column, no header, "Consolas" 14, vertical scroll bar as needed
  ~ListBox() override;

  // --- Events -------------------------------------------------------------
  std::function<void()> OnChange;                       // selected row changed (user, code or clear); read ListIndex()
  std::function<QColor(int row, int col)> OnCellBackground;  // cell fill; invalid colour = default (below)
  std::function<QColor(int row, int col)> OnCellTextColor;   // cell text colour; invalid colour = default
  std::function<void()> OnDoubleClick;                  // double-click anywhere in the list, also below the last row
  std::function<bool(int row, int col)> OnCellClick;    // press on a cell, before the list handles it; true = handled, list does nothing
  std::function<void(int row, int col)> OnCellEditEnded;  // a code-started cell edit ended (once per edit)
  std::function<void(QMenu& menu, int x, int y)> OnConstructContextualMenu;  // fill the contextual menu (x, y in list coordinates)
  std::function<bool(const QString& item)> OnContextualMenuAction;  // the chosen menu item's text
  std::function<void(int row)> OnDragRow;               // a row drag starts at row
  std::function<void()> OnDragEnter;                    // the drag (from this list) enters the list
  std::function<void(int row)> OnDragReorderRows;       // proposed row under the pointer, clamped to 0..RowCount()-1
  std::function<void()> OnDragExit;                     // the drag left the list, or ended without a drop (Escape, released elsewhere)
  std::function<void(int row)> OnDropObjectOnRow;       // dropped; row = last proposal (clamped)

  // --- Columns ------------------------------------------------------------
  void SetColumnCount(int n);                       // number of columns (>= 1); keeps cell texts of remaining columns
  int ColumnCount() const;                          // number of columns
  void SetColumnWidths(const QList<int>& widths);   // fixed widths; an entry <= 0 shares what the others leave of the width
  void SetColumnAlignment(int col, Qt::Alignment a);  // text alignment of a column (default left, vertically centred)
  void SetHeadings(const QStringList& headings);    // shows a header row with these texts (none by default)

  // --- Rows and cells -----------------------------------------------------
  int RowCount() const;                             // number of rows
  void AddRow(const QStringList& cells);            // appends a row (missing cells are ""); selection unchanged
  void InsertRow(int row, const QStringList& cells);  // inserts at row (clamped); the selected row keeps its row data
  void RemoveRow(int row);                          // removes one row; removing the selected row clears the selection (OnChange)
  void DeleteAllRows();                             // removes every row; ListIndex -1 (OnChange when it was not -1)
  void SetRows(const QVector<QStringList>& rows, int select = -1);  // refill in one model reset, keeping the scroll position: as DeleteAllRows + AddRow each + SetListIndex(select)
  QString Cell(int row, int col) const;             // cell text, "" out of range
  void SetCell(int row, int col, const QString& text);  // writes one cell; ignored out of range

  // --- Selection ----------------------------------------------------------
  int ListIndex() const;                            // selected row, -1 for none
  void SetListIndex(int row);                       // selects (out of range gives -1) and shows the row; OnChange when it changes
  bool Selected(int row) const;                     // row is the selected one
  void SetRequiresSelection(bool on);               // once a row is selected, the user cannot clear the selection
  bool RequiresSelection() const;                   // see SetRequiresSelection
  void ScrollToRow(int row);                        // scrolls so the row is visible

  // --- Editing ------------------------------------------------------------
  void EditCell(int row, int col);                  // opens the cell's text editor (the only way edits start)
  bool IsEditing() const;                           // a cell editor is open
  // How the edit that ended last ended; read them in OnCellEditEnded.
  bool EditCommitted() const;                       // its text went into the cell (Return, Tab, focus or a click elsewhere, another edit); false after Escape
  bool EditTyped() const;                           // the user changed the editor's text (typing, paste, cut, undo), even back to what it was

  // --- Row dragging -------------------------------------------------------
  void SetDragReorderRows(bool on);                 // allows dragging rows (the list never moves rows itself)
  bool DragReorderRows() const;                     // see SetDragReorderRows
  bool IsDragging() const;                          // a drag from this list is under way
  int DropIndicatorRow() const;                     // row the drop indicator marks, -1 while none is shown
  bool IsAutoScrolling() const;                     // a drag rests in an edge band and the list scrolls on its timer
  static QString MimeType();                        // private MIME type of a row drag
  QMimeData* CreateDragData(int row) const;         // MIME data that this list (and only it) accepts as its own drag

  // Runs the QDrag of a row drag. Production calls QDrag::exec; tests replace it
  // with a function that sends drag events to the list's viewport. Empty = default.
  static std::function<Qt::DropAction(QDrag& drag, ListBox& list)> DragExecutor;

  // Cell rectangle in viewport coordinates (for tests and drop positions).
  QRect CellRect(int row, int col) const;

  // --- Focus ring -----------------------------------------------------------
  // While the list has the keyboard focus, a 2 px ring in the accent colour
  // (#0080FF) is drawn around its border, outside the list, as the system
  // marks the focused control. Off by default: only the lists that ask for
  // it show one. A list without a parent widget has nowhere to draw it.
  void SetFocusRing(bool on);
  bool FocusRing() const;                           // see SetFocusRing
  bool FocusRingShown() const;                      // the ring is on screen now
  static constexpr int FocusRingWidth = 2;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dragLeaveEvent(QDragLeaveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool viewportEvent(QEvent* e) override;
  void changeEvent(QEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void commitData(QWidget* editor) override;
  void startDrag(Qt::DropActions supportedActions) override;

 private:
  friend class ListBoxDelegate;
  QColor BackgroundAt(int row, int col) const;  // page colour or default
  QColor TextColorAt(int row, int col) const;   // page colour or default
  void ApplyColumnWidths();                     // lays the columns out
  bool OwnDrag(const QMimeData* data) const;    // data came from this list
  int ProposedRow(const QPoint& viewportPos) const;  // row under the pointer, clamped
  void BeginRowDrag(int row);                   // raises OnDragRow and runs the drag
  void ProposeAt(const QPoint& viewportPos);    // raises OnDragReorderRows when the row under the pointer changed
  int AutoScrollStep(const QPoint& viewportPos) const;  // pixels per tick, negative upwards, 0 outside the bands
  void FollowDragPointer(const QPoint& viewportPos);    // starts or stops the auto-scroll timer
  void StopDragFeedback();                      // no indicator, no auto-scroll
  void AutoScrollTick();                        // one step of the auto-scroll timer
  void PaintDropIndicator();                    // the line where the dragged row would land
  void UpdateFocusRing();                       // shows or hides the ring for the current focus

  ListBoxModel* model_;
  QList<int> widths_;
  int selected_ = -1;
  bool requiresSelection_ = false;
  bool dragReorder_ = false;
  int pressRow_ = -1;
  QPoint pressPos_;
  bool dragging_ = false;      // a drag from this list is running
  bool dragInside_ = false;    // it is over the list (entered and not left)
  int lastProposal_ = -1;      // last reported proposal of this pass over the list
  bool exitDue_ = false;       // the page still waits for the exit of this drag
  int dragRow_ = -1;           // row the running drag started at
  QPoint dragPos_;             // last pointer position of the drag over the viewport
  QTimer* autoScroll_ = nullptr;  // scrolls while the drag rests in an edge band
  QPointer<QWidget> editor_;   // open cell editor
  int editRow_ = -1;           // cell being edited, -1 when none
  int editCol_ = -1;
  bool editCommitted_ = false; // the open (or last ended) edit's text went into the cell
  bool editTyped_ = false;     // the user changed that edit's text
  bool focusRing_ = false;     // draws the ring while focused
  QPointer<ListBoxFocusRing> ring_;  // the ring, a sibling above the list; made when first needed
};

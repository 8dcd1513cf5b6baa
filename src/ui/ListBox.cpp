#include "ui/ListBox.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>

#include "ui/Dialogs.h"
#include "ui/Fonts.h"

std::function<Qt::DropAction(QDrag& drag, ListBox& list)> ListBox::DragExecutor;

namespace {
// Auto-scroll while a drag rests near an edge: the period of Qt's item views,
// and at the very edge three rows per tick.
constexpr int kAutoScrollPeriodMs = 50;
constexpr int kAutoScrollRowsAtEdge = 3;
constexpr int kDropIndicatorWidth = 2;
const QColor kDropIndicatorColour(0xFF, 0xFF, 0xFF);
const QColor kFocusRingColour(0x00, 0x80, 0xFF);
}  // namespace

// ---------------------------------------------------------------------------
// The focus ring: a band around the list, outside it, so it has to be a
// sibling in the list's parent that follows the list's place and stacking.
// Masked to the band and transparent for the mouse, it hides nothing else.
class ListBoxFocusRing : public QWidget {
 public:
  explicit ListBoxFocusRing(ListBox* list) : QWidget(list->parentWidget()), list_(list) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    list->installEventFilter(this);
    Follow();
  }

  // Takes the list's parent, place and stacking.
  void Follow() {
    if (!list_->parentWidget()) {
      hide();  // never a window of its own
      return;
    }
    if (parentWidget() != list_->parentWidget()) setParent(list_->parentWidget());
    const int w = ListBox::FocusRingWidth;
    const QRect r = list_->geometry().adjusted(-w, -w, w, w);
    setGeometry(r);
    const QRect band(QPoint(0, 0), r.size());
    setMask(QRegion(band).subtracted(QRegion(band.adjusted(w, w, -w, -w))));
    raise();
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == list_) {
      switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ParentChange:
        case QEvent::ZOrderChange:
          Follow();
          break;
        default:
          break;
      }
    }
    return QWidget::eventFilter(o, e);
  }

  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const int w = ListBox::FocusRingWidth;
    const QRect r = rect();
    p.fillRect(QRect(r.left(), r.top(), r.width(), w), kFocusRingColour);
    p.fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), kFocusRingColour);
    p.fillRect(QRect(r.left(), r.top() + w, w, r.height() - 2 * w), kFocusRingColour);
    p.fillRect(QRect(r.right() - w + 1, r.top() + w, w, r.height() - 2 * w), kFocusRingColour);
  }

 private:
  ListBox* list_;  // outlives the ring: its destructor deletes the ring
};

// ---------------------------------------------------------------------------
// The rows: a plain table of strings. Flags make cells editable (edits start
// from code only: the view has no edit triggers) and never selectable, so Qt's
// selection model never holds anything.
class ListBoxModel : public QAbstractTableModel {
 public:
  explicit ListBoxModel(QObject* parent) : QAbstractTableModel(parent) {}

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols; }

  QVariant data(const QModelIndex& idx, int role) const override {
    if (!idx.isValid()) return {};
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole:
        return Text(idx.row(), idx.column());
      case Qt::TextAlignmentRole:
        return static_cast<int>(Align(idx.column()));
      default:
        return {};
    }
  }

  bool setData(const QModelIndex& idx, const QVariant& value, int role) override {
    if (!idx.isValid() || role != Qt::EditRole) return false;
    SetText(idx.row(), idx.column(), value.toString());
    emit dataChanged(idx, idx, {Qt::DisplayRole, Qt::EditRole});
    return true;
  }

  Qt::ItemFlags flags(const QModelIndex& idx) const override {
    if (!idx.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsEditable;
  }

  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o == Qt::Horizontal && role == Qt::DisplayRole) return section < headings.size() ? headings.at(section) : QString();
    return {};
  }

  QString Text(int row, int col) const {
    if (row < 0 || row >= rows.size() || col < 0 || col >= cols) return {};
    const QStringList& r = rows.at(row);
    return col < r.size() ? r.at(col) : QString();
  }

  void SetText(int row, int col, const QString& text) {
    QStringList& r = rows[row];
    while (r.size() <= col) r.append(QString());
    r[col] = text;
  }

  Qt::Alignment Align(int col) const {
    return aligns.value(col, Qt::AlignLeft) | Qt::AlignVCenter;
  }

  // Row changes with the matching notifications.
  void Insert(int row, const QStringList& cells) {
    beginInsertRows({}, row, row);
    rows.insert(row, cells);
    endInsertRows();
  }
  void Remove(int row) {
    beginRemoveRows({}, row, row);
    rows.removeAt(row);
    endRemoveRows();
  }
  void Reset(const QVector<QStringList>& newRows) {
    beginResetModel();
    rows = newRows;
    endResetModel();
  }
  void SetColumns(int n) {
    if (n == cols) return;
    beginResetModel();
    cols = n;
    endResetModel();
  }
  void SetHeadings(const QStringList& h) {
    headings = h;
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, cols - 1));
  }
  void SetAlign(int col, Qt::Alignment a) {
    aligns.insert(col, a & Qt::AlignHorizontal_Mask);
    if (!rows.isEmpty() && col < cols) emit dataChanged(index(0, col), index(static_cast<int>(rows.size()) - 1, col));
  }

  QVector<QStringList> rows;
  int cols = 1;
  QStringList headings;
  QHash<int, Qt::Alignment> aligns;
};

// ---------------------------------------------------------------------------
// Paints every cell with the page's colours (also when disabled), without
// focus rectangle or Qt highlight, and tracks the open editor.
class ListBoxDelegate : public QStyledItemDelegate {
 public:
  explicit ListBoxDelegate(ListBox* list) : QStyledItemDelegate(list), list_(list) {}

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& idx) const override {
    const int row = idx.row();
    const int col = idx.column();
    p->save();
    p->fillRect(option.rect, list_->BackgroundAt(row, col));
    p->setPen(list_->TextColorAt(row, col));
    p->setFont(option.font);
    const QRect r = option.rect.adjusted(3, 0, -3, 0);
    const QString text = list_->model_->Text(row, col);
    p->drawText(r, static_cast<int>(list_->model_->Align(col)) | Qt::TextSingleLine, text);
    p->restore();
  }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& idx) const override {
    QWidget* w = QStyledItemDelegate::createEditor(parent, option, idx);
    list_->editor_ = w;
    return w;
  }

 private:
  ListBox* list_;
};

// ---------------------------------------------------------------------------
ListBox::ListBox(QWidget* parent) : QTableView(parent), model_(new ListBoxModel(this)) {
  setModel(model_);
  setItemDelegate(new ListBoxDelegate(this));
  setSelectionMode(QAbstractItemView::NoSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(false);
  setDragDropMode(QAbstractItemView::NoDragDrop);
  setDefaultDropAction(Qt::IgnoreAction);
  setDragDropOverwriteMode(false);
  setAcceptDrops(false);
  viewport()->setAcceptDrops(false);
  setShowGrid(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setTabKeyNavigation(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setFont(Fonts::Consolas(14));

  horizontalHeader()->setVisible(false);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setMinimumSectionSize(0);
  verticalHeader()->setVisible(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 4);

  // Black under the rows, enabled or not.
  QPalette pal = palette();
  pal.setColor(QPalette::Base, Qt::black);
  pal.setColor(QPalette::Window, Qt::black);
  // The border drawn as the pages' group frames draw theirs, a white line:
  // the style's sunken panel takes the black background's colour.
  pal.setColor(QPalette::WindowText, Qt::white);
  setPalette(pal);
  setForegroundRole(QPalette::WindowText);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);

  autoScroll_ = new QTimer(this);
  autoScroll_->setInterval(kAutoScrollPeriodMs);
  connect(autoScroll_, &QTimer::timeout, this, [this] { AutoScrollTick(); });
}

ListBox::~ListBox() {
  delete ring_;  // a sibling: the parent would keep it
  // No event may reach the page while the base class tears down.
  OnChange = nullptr;
  OnCellEditEnded = nullptr;
  OnDragExit = nullptr;
}

// --- Columns -----------------------------------------------------------------

void ListBox::SetColumnCount(int n) {
  n = std::max(1, n);
  model_->SetColumns(n);
  ApplyColumnWidths();
}

int ListBox::ColumnCount() const { return model_->cols; }

void ListBox::SetColumnWidths(const QList<int>& widths) {
  widths_ = widths;
  ApplyColumnWidths();
}

void ListBox::SetColumnAlignment(int col, Qt::Alignment a) {
  if (col < 0) return;
  model_->SetAlign(col, a);
  viewport()->update();
}

void ListBox::SetHeadings(const QStringList& headings) {
  model_->SetHeadings(headings);
  horizontalHeader()->setVisible(true);
}

void ListBox::ApplyColumnWidths() {
  const int n = model_->cols;
  const int total = std::max(0, viewport()->width());
  int fixed = 0;
  int shared = 0;
  for (int c = 0; c < n; ++c) {
    const int w = c < widths_.size() ? widths_.at(c) : 0;
    if (w > 0)
      fixed += w;
    else
      ++shared;
  }
  const int rest = std::max(0, total - fixed);
  int sharedLeft = rest;
  int sharedSeen = 0;
  for (int c = 0; c < n; ++c) {
    int w = c < widths_.size() ? widths_.at(c) : 0;
    if (w <= 0) {
      ++sharedSeen;
      w = sharedSeen == shared ? sharedLeft : rest / shared;  // the last shared column takes the remainder
      sharedLeft -= w;
    }
    setColumnWidth(c, std::max(0, w));
  }
}

// --- Rows and cells ------------------------------------------------------------

int ListBox::RowCount() const { return static_cast<int>(model_->rows.size()); }

void ListBox::AddRow(const QStringList& cells) { model_->Insert(RowCount(), cells); }

void ListBox::InsertRow(int row, const QStringList& cells) {
  row = std::clamp(row, 0, RowCount());
  model_->Insert(row, cells);
  if (selected_ >= row) ++selected_;  // the same row data stays selected
  if (editRow_ >= row) ++editRow_;
}

void ListBox::RemoveRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  if (row == editRow_ && editor_) {
    commitData(editor_);
    closeEditor(editor_, QAbstractItemDelegate::NoHint);
  }
  model_->Remove(row);
  if (editRow_ > row) --editRow_;
  if (selected_ == row) {
    selected_ = -1;
    viewport()->update();
    if (OnChange) OnChange();
  } else if (selected_ > row) {
    --selected_;
  }
}

void ListBox::DeleteAllRows() {
  if (editor_) {
    commitData(editor_);
    closeEditor(editor_, QAbstractItemDelegate::NoHint);
  }
  if (RowCount() > 0) model_->Reset({});
  if (selected_ != -1) {
    selected_ = -1;
    viewport()->update();
    if (OnChange) OnChange();
  }
}

void ListBox::SetRows(const QVector<QStringList>& rows, int select) {
  const int scroll = verticalScrollBar()->value();
  DeleteAllRows();
  model_->Reset(rows);
  // Lay the rows out now so the scroll bar has its new range.
  executeDelayedItemsLayout();
  updateGeometries();
  verticalScrollBar()->setValue(scroll);
  SetListIndex(select);
}

QString ListBox::Cell(int row, int col) const { return model_->Text(row, col); }

void ListBox::SetCell(int row, int col, const QString& text) {
  if (row < 0 || row >= RowCount() || col < 0 || col >= model_->cols) return;
  model_->setData(model_->index(row, col), text, Qt::EditRole);
}

// --- Selection -----------------------------------------------------------------

int ListBox::ListIndex() const { return selected_; }

void ListBox::SetListIndex(int row) {
  if (row < 0 || row >= RowCount()) row = -1;
  if (row >= 0) ScrollToRow(row);
  if (row == selected_) return;
  selected_ = row;
  viewport()->update();
  if (OnChange) OnChange();
}

bool ListBox::Selected(int row) const { return row >= 0 && row == selected_; }

void ListBox::SetRequiresSelection(bool on) { requiresSelection_ = on; }

bool ListBox::RequiresSelection() const { return requiresSelection_; }

void ListBox::ScrollToRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  executeDelayedItemsLayout();
  scrollTo(model_->index(row, 0), QAbstractItemView::EnsureVisible);
}

// --- Editing -------------------------------------------------------------------

void ListBox::EditCell(int row, int col) {
  if (row < 0 || row >= RowCount() || col < 0 || col >= model_->cols) return;
  if (editor_) {
    commitData(editor_);
    closeEditor(editor_, QAbstractItemDelegate::NoHint);
  }
  const QModelIndex idx = model_->index(row, col);
  editRow_ = row;
  editCol_ = col;
  editor_ = nullptr;
  editCommitted_ = false;
  editTyped_ = false;
  // edit(index) is the public slot that ignores the edit triggers.
  QAbstractItemView::edit(idx);
  if (!editor_) {  // the view refused (hidden, disabled): no edit, so no edit-ended event
    editRow_ = -1;
    editCol_ = -1;
    return;
  }
  if (auto* line = qobject_cast<QLineEdit*>(editor_.data())) {
    line->selectAll();
    // textEdited comes from the user only, never from the cell's own text.
    connect(line, &QLineEdit::textEdited, this, [this, line] {
      if (line == editor_.data()) editTyped_ = true;
    });
  }
  editor_->setFocus(Qt::OtherFocusReason);
}

bool ListBox::IsEditing() const { return editRow_ >= 0 && editor_; }

// Both keep the ended edit's state until the next edit starts, which is
// after OnCellEditEnded has run.
bool ListBox::EditCommitted() const { return editCommitted_; }

bool ListBox::EditTyped() const { return editTyped_; }

// Every commit passes here: the delegate's (Return, Tab, focus leaving) and
// the list's own before another edit starts or rows go. Escape closes the
// editor without one.
void ListBox::commitData(QWidget* editor) {
  if (editor && editor == editor_.data()) editCommitted_ = true;
  QTableView::commitData(editor);
}

void ListBox::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  const bool ours = editor && editor == editor_.data() && editRow_ >= 0;
  const int row = editRow_;
  const int col = editCol_;
  if (ours) {
    editRow_ = -1;
    editCol_ = -1;
    editor_ = nullptr;
  }
  // Moving to the next cell (Tab) would start an edit that code did not ask for.
  if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem)
    hint = QAbstractItemDelegate::NoHint;
  QTableView::closeEditor(editor, hint);
  if (ours && OnCellEditEnded) OnCellEditEnded(row, col);
}

// --- Mouse and keyboard ----------------------------------------------------------

void ListBox::mousePressEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  const QModelIndex idx = indexAt(pos);
  const int row = idx.isValid() ? idx.row() : -1;
  const int col = idx.isValid() ? idx.column() : -1;
  pressRow_ = -1;
  if (focusPolicy() & Qt::ClickFocus) setFocus(Qt::MouseFocusReason);  // also ends an open edit
  e->accept();
  if (row >= 0 && OnCellClick && OnCellClick(row, col)) return;  // handled by the page
  if (e->button() != Qt::LeftButton) return;
  if (row < 0) {
    // Empty area below the rows.
    if (!requiresSelection_) SetListIndex(-1);
    return;
  }
  if ((e->modifiers() & Qt::ControlModifier) && row == selected_) {
    if (!requiresSelection_) SetListIndex(-1);
    return;
  }
  pressRow_ = row;
  pressPos_ = pos;
  SetListIndex(row);
}

void ListBox::mouseMoveEvent(QMouseEvent* e) {
  if (e->buttons() == Qt::NoButton) {
    QTableView::mouseMoveEvent(e);
    return;
  }
  e->accept();
  if (!dragReorder_ || dragging_ || pressRow_ < 0 || !(e->buttons() & Qt::LeftButton)) return;
  if ((e->position().toPoint() - pressPos_).manhattanLength() < QApplication::startDragDistance()) return;
  const int row = pressRow_;
  pressRow_ = -1;
  BeginRowDrag(row);
}

void ListBox::mouseReleaseEvent(QMouseEvent* e) {
  pressRow_ = -1;
  e->accept();
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* e) {
  // Qt delivers the second press of a double-click as a press first (handled
  // above), then this event, wherever it lands: on a row or below the last.
  e->accept();
  if (OnDoubleClick) OnDoubleClick();
}

void ListBox::keyPressEvent(QKeyEvent* e) {
  // Keys move the list's own selection; Qt's current index plays no part.
  const int n = RowCount();
  const int page = std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()) - 1);
  int target = -2;
  switch (e->key()) {
    case Qt::Key_Up:
      target = selected_ < 0 ? n - 1 : selected_ - 1;
      break;
    case Qt::Key_Down:
      target = selected_ < 0 ? 0 : selected_ + 1;
      break;
    case Qt::Key_PageUp:
      target = selected_ < 0 ? 0 : selected_ - page;
      break;
    case Qt::Key_PageDown:
      target = selected_ < 0 ? 0 : selected_ + page;
      break;
    case Qt::Key_Home:
      target = 0;
      break;
    case Qt::Key_End:
      target = n - 1;
      break;
    default:
      break;
  }
  if (target == -2 || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
    e->ignore();
    return;
  }
  e->accept();
  if (n == 0) return;
  SetListIndex(std::clamp(target, 0, n - 1));
}

void ListBox::contextMenuEvent(QContextMenuEvent* e) {
  e->accept();
  if (!OnConstructContextualMenu) return;
  QMenu menu(this);
  // A mouse request comes through the viewport (viewport coordinates), a
  // keyboard one to the list itself; the page gets list coordinates.
  const QPoint local = e->reason() == QContextMenuEvent::Keyboard ? e->pos() : viewport()->mapTo(this, e->pos());
  OnConstructContextualMenu(menu, local.x(), local.y());
  if (menu.actions().isEmpty()) return;
  QAction* chosen = Dialogs::ExecMenu(menu, e->globalPos());
  if (chosen && OnContextualMenuAction) OnContextualMenuAction(chosen->text());
}

bool ListBox::viewportEvent(QEvent* e) {
  switch (e->type()) {
    case QEvent::ToolTip:
    case QEvent::WhatsThis:
      return true;  // no item tool tips
    case QEvent::Paint: {
      const bool done = QTableView::viewportEvent(e);
      PaintDropIndicator();
      return done;
    }
    default:
      return QTableView::viewportEvent(e);
  }
}

void ListBox::resizeEvent(QResizeEvent* e) {
  QTableView::resizeEvent(e);
  ApplyColumnWidths();
}

void ListBox::changeEvent(QEvent* e) {
  QTableView::changeEvent(e);
  if (e->type() == QEvent::FontChange) {
    verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 4);
  }
  if (e->type() == QEvent::EnabledChange || e->type() == QEvent::FontChange || e->type() == QEvent::PaletteChange)
    viewport()->update();
}

// --- Focus ring -------------------------------------------------------------------

void ListBox::SetFocusRing(bool on) {
  focusRing_ = on;
  UpdateFocusRing();
}

bool ListBox::FocusRing() const { return focusRing_; }

bool ListBox::FocusRingShown() const { return ring_ && ring_->isVisible(); }

void ListBox::UpdateFocusRing() {
  const bool show = focusRing_ && hasFocus() && parentWidget();
  if (show && !ring_) ring_ = new ListBoxFocusRing(this);
  if (!ring_) return;
  if (show) ring_->Follow();
  ring_->setVisible(show);
}

void ListBox::focusInEvent(QFocusEvent* e) {
  QTableView::focusInEvent(e);
  UpdateFocusRing();
}

void ListBox::focusOutEvent(QFocusEvent* e) {
  QTableView::focusOutEvent(e);
  UpdateFocusRing();
}

// --- Colours --------------------------------------------------------------------

QColor ListBox::BackgroundAt(int row, int col) const {
  if (OnCellBackground) {
    const QColor c = OnCellBackground(row, col);
    if (c.isValid()) return c;
  }
  return row == selected_ ? QColor(0x00, 0x80, 0x00) : QColor(0x00, 0x00, 0x00);
}

QColor ListBox::TextColorAt(int row, int col) const {
  if (OnCellTextColor) {
    const QColor c = OnCellTextColor(row, col);
    if (c.isValid()) return c;
  }
  return row == selected_ ? QColor(0x00, 0x00, 0x00) : QColor(0xFF, 0xFF, 0xFF);
}

// --- Row dragging -----------------------------------------------------------------

void ListBox::SetDragReorderRows(bool on) {
  dragReorder_ = on;
  setAcceptDrops(on);
  viewport()->setAcceptDrops(on);
}

bool ListBox::DragReorderRows() const { return dragReorder_; }

bool ListBox::IsDragging() const { return dragging_; }

int ListBox::DropIndicatorRow() const {
  return dragging_ && dragInside_ && lastProposal_ >= 0 && lastProposal_ < RowCount() ? lastProposal_ : -1;
}

bool ListBox::IsAutoScrolling() const { return autoScroll_->isActive(); }

QString ListBox::MimeType() { return QStringLiteral("application/x-kzp4-listbox-row"); }

namespace {
QByteArray DragPayload(const ListBox* list, int row) {
  return QByteArray::number(QCoreApplication::applicationPid()) + ':' +
         QByteArray::number(reinterpret_cast<quintptr>(list)) + ':' + QByteArray::number(row);
}
}  // namespace

QMimeData* ListBox::CreateDragData(int row) const {
  auto* data = new QMimeData;
  data->setData(MimeType(), DragPayload(this, row));
  return data;
}

bool ListBox::OwnDrag(const QMimeData* data) const {
  if (!dragging_ || !data || !data->hasFormat(MimeType())) return false;
  const QList<QByteArray> parts = data->data(MimeType()).split(':');
  if (parts.size() != 3) return false;
  return parts.at(0) == QByteArray::number(QCoreApplication::applicationPid()) &&
         parts.at(1) == QByteArray::number(reinterpret_cast<quintptr>(this));
}

int ListBox::ProposedRow(const QPoint& viewportPos) const {
  const int n = RowCount();
  if (n == 0) return -1;
  const int r = rowAt(viewportPos.y());
  if (r >= 0) return std::clamp(r, 0, n - 1);
  // Above the first row or below the last one.
  return viewportPos.y() < rowViewportPosition(0) ? 0 : n - 1;
}

void ListBox::startDrag(Qt::DropActions) {
  // Qt's own drag (which may remove rows after a move) never runs.
}

void ListBox::BeginRowDrag(int row) {
  if (row < 0 || row >= RowCount() || dragging_) return;
  dragging_ = true;
  exitDue_ = true;
  dragInside_ = false;
  lastProposal_ = -1;
  dragRow_ = row;
  QPointer<ListBox> self(this);
  if (OnDragRow) OnDragRow(row);
  if (!self) return;

  auto* drag = new QDrag(this);
  drag->setMimeData(CreateDragData(row));
  QPointer<QDrag> guard(drag);
  if (DragExecutor)
    DragExecutor(*drag, *this);
  else
    drag->exec(Qt::MoveAction, Qt::MoveAction);
  if (guard) guard->deleteLater();
  if (!self) return;

  dragging_ = false;
  dragInside_ = false;
  StopDragFeedback();
  if (exitDue_) {
    // Escape, or released outside the list: the page still waits for the exit.
    exitDue_ = false;
    if (OnDragExit) OnDragExit();
  }
}

void ListBox::dragEnterEvent(QDragEnterEvent* e) {
  if (!dragReorder_ || !OwnDrag(e->mimeData())) {
    e->ignore();
    return;
  }
  e->setDropAction(Qt::MoveAction);
  e->accept();
  dragInside_ = true;
  exitDue_ = true;
  lastProposal_ = -1;
  if (OnDragEnter) OnDragEnter();
}

void ListBox::dragMoveEvent(QDragMoveEvent* e) {
  if (!dragReorder_ || !OwnDrag(e->mimeData())) {
    e->ignore();
    return;
  }
  e->setDropAction(Qt::MoveAction);
  e->accept();
  const QPoint pos = e->position().toPoint();
  ProposeAt(pos);
  FollowDragPointer(pos);
}

void ListBox::ProposeAt(const QPoint& viewportPos) {
  const int row = ProposedRow(viewportPos);
  if (row == lastProposal_) return;
  lastProposal_ = row;
  viewport()->update();
  if (OnDragReorderRows) OnDragReorderRows(row);
}

int ListBox::AutoScrollStep(const QPoint& pos) const {
  const int h = viewport()->height();
  const int rowH = std::max(1, verticalHeader()->defaultSectionSize());
  // One row deep, but never more than a quarter of a short list.
  const int band = std::max(4, std::min(rowH, h / 4));
  int depth = 0;  // how far into a band the pointer is, 1..band
  int dir = 0;
  if (pos.y() < band) {
    depth = band - std::max(0, pos.y());
    dir = -1;
  } else if (pos.y() >= h - band) {
    depth = std::min(h - 1, pos.y()) - (h - band) + 1;
    dir = 1;
  }
  if (dir == 0 || pos.x() < 0 || pos.x() >= viewport()->width()) return 0;
  depth = std::clamp(depth, 1, band);
  // The closer to the edge, the faster: a few pixels at the band's inner
  // edge, several rows at the list's edge.
  const int step = std::max(1, (kAutoScrollRowsAtEdge * rowH * depth * depth + band * band - 1) / (band * band));
  return dir * step;
}

void ListBox::FollowDragPointer(const QPoint& viewportPos) {
  dragPos_ = viewportPos;
  if (AutoScrollStep(viewportPos) == 0)
    autoScroll_->stop();
  else if (!autoScroll_->isActive())
    autoScroll_->start();
}

void ListBox::StopDragFeedback() {
  autoScroll_->stop();
  viewport()->update();
}

void ListBox::AutoScrollTick() {
  const int step = dragging_ && dragInside_ ? AutoScrollStep(dragPos_) : 0;
  if (step == 0) {
    autoScroll_->stop();
    return;
  }
  QScrollBar* bar = verticalScrollBar();
  const int before = bar->value();
  bar->setValue(before + step);
  if (bar->value() == before) return;  // at the end: keep waiting while the pointer rests
  // Other rows now lie under the resting pointer.
  QPointer<ListBox> self(this);
  ProposeAt(dragPos_);
  if (self) viewport()->update();
}

void ListBox::PaintDropIndicator() {
  const int row = DropIndicatorRow();
  if (row < 0) return;
  // Where the dragged row would land: above the proposed row when moving up
  // (or staying), below it when moving down.
  const int top = rowViewportPosition(row);
  const int y = row > dragRow_ ? top + rowHeight(row) : top;
  const int h = viewport()->height();
  if (y < -kDropIndicatorWidth || y > h + kDropIndicatorWidth) return;
  QPainter p(viewport());
  p.fillRect(QRect(0, std::clamp(y - kDropIndicatorWidth / 2, 0, std::max(0, h - kDropIndicatorWidth)),
                   viewport()->width(), kDropIndicatorWidth),
             kDropIndicatorColour);
}

void ListBox::dragLeaveEvent(QDragLeaveEvent* e) {
  e->accept();
  if (!dragInside_) return;
  dragInside_ = false;
  exitDue_ = false;
  StopDragFeedback();
  if (OnDragExit) OnDragExit();
}

void ListBox::dropEvent(QDropEvent* e) {
  if (!dragReorder_ || !OwnDrag(e->mimeData())) {
    e->ignore();
    return;
  }
  // The row is never moved by Qt: the view's own startDrag (which removes
  // moved rows) does not run, and the model has no drop handling.
  e->setDropAction(Qt::MoveAction);
  e->accept();
  QPointer<ListBox> self(this);
  ProposeAt(e->position().toPoint());
  if (!self) return;
  dragInside_ = false;
  exitDue_ = false;
  StopDragFeedback();
  if (OnDropObjectOnRow) OnDropObjectOnRow(lastProposal_);
}

QRect ListBox::CellRect(int row, int col) const {
  if (row < 0 || row >= RowCount() || col < 0 || col >= model_->cols) return {};
  return visualRect(model_->index(row, col));
}

#include "ui/Popup.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QWheelEvent>
#include <algorithm>

#include "ui/Fonts.h"

Popup::Popup(QWidget* parent) : QComboBox(parent) {
  setFont(Fonts::Consolas(14));
  setFocusPolicy(Qt::NoFocus);
  // currentIndexChanged, not activated: re-picking the selected item must raise nothing.
  connect(this, &QComboBox::currentIndexChanged, this, &Popup::IndexChanged, Qt::DirectConnection);
  // QComboBox moves its selection when items come and go (item 0 is selected
  // when the first item is added); these hooks run after its own and undo that.
  QAbstractItemModel* m = model();
  connect(m, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] { ++quiet_; }, Qt::DirectConnection);
  connect(m, &QAbstractItemModel::rowsInserted, this, [this] { RowsInserted(); }, Qt::DirectConnection);
  connect(
      m, &QAbstractItemModel::rowsAboutToBeRemoved, this,
      [this](const QModelIndex&, int first, int last) {
        ++quiet_;
        removingSelected_ = last_ >= first && last_ <= last;
      },
      Qt::DirectConnection);
  connect(m, &QAbstractItemModel::rowsRemoved, this, [this] { RowsRemoved(); }, Qt::DirectConnection);
  connect(
      m, &QAbstractItemModel::modelAboutToBeReset, this,
      [this] {
        ++quiet_;
        removingSelected_ = last_ >= 0;
      },
      Qt::DirectConnection);
  connect(m, &QAbstractItemModel::modelReset, this, [this] { RowsRemoved(); }, Qt::DirectConnection);
}

Popup::~Popup() {
  // The base destructor tears the item model down; nothing of this class may run then.
  disconnect(model(), nullptr, this, nullptr);
  disconnect(this, nullptr, this, nullptr);
}

void Popup::IndexChanged(int index) {
  if (quiet_ > 0) return;
  Report(index);
}

void Popup::Report(int index) {
  if (index == last_) return;
  last_ = index;
  if (OnChange) OnChange(index);
}

void Popup::RowsInserted() {
  --quiet_;
  if (last_ < 0) {
    const QSignalBlocker block(this);
    setCurrentIndex(-1);
  } else {
    last_ = currentIndex();  // the same item, moved down by the insertion
  }
}

void Popup::RowsRemoved() {
  --quiet_;
  if (removingSelected_) {
    removingSelected_ = false;
    {
      const QSignalBlocker block(this);
      setCurrentIndex(-1);
    }
    Report(-1);
  } else {
    last_ = currentIndex();
  }
}

void Popup::AddRow(const QString& text) { addItem(text); }

void Popup::AddRows(const QStringList& texts) { addItems(texts); }

void Popup::InsertRow(int index, const QString& text) { insertItem(std::clamp(index, 0, count()), text); }

void Popup::RemoveRow(int index) {
  if (index < 0 || index >= count()) return;
  removeItem(index);
}

void Popup::DeleteAllRows() {
  clear();
  // clear() on an empty popup changes nothing, but the index must be -1 anyway.
  if (last_ != -1) {
    {
      const QSignalBlocker block(this);
      setCurrentIndex(-1);
    }
    Report(-1);
  }
}

int Popup::RowCount() const { return count(); }

int Popup::ListIndex() const { return last_; }

void Popup::SetListIndex(int index) {
  if (index < 0 || index >= count()) index = -1;
  {
    const QSignalBlocker block(this);
    setCurrentIndex(index);
  }
  Report(currentIndex());
}

QString Popup::Text() const { return RowText(last_); }

QString Popup::RowText(int index) const {
  if (index < 0 || index >= count()) return {};
  return itemText(index);
}

void Popup::SetRowText(int index, const QString& text) {
  if (index < 0 || index >= count()) return;
  const QSignalBlocker block(this);
  setItemText(index, text);
}

void Popup::SetRowTexts(const QStringList& texts) {
  const int n = std::min(static_cast<int>(texts.size()), count());
  for (int i = 0; i < n; ++i) SetRowText(i, texts[i]);
}

void Popup::wheelEvent(QWheelEvent* e) {
  if (view() && view()->isVisible()) {
    QComboBox::wheelEvent(e);
    return;
  }
  e->ignore();
}

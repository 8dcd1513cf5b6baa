// Popup menu: a QComboBox whose selection changes only when code sets it or
// the user picks another item, and whose change event is raised synchronously.
#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>
#include <functional>

class QWheelEvent;

class Popup : public QComboBox {
  Q_OBJECT
 public:
  explicit Popup(QWidget* parent = nullptr);  // "Consolas" 14, no items, ListIndex -1
  ~Popup() override;

  // Change event: the selected index changed (user pick or code); argument is
  // the new index, -1 for none. Re-picking the selected item raises nothing.
  std::function<void(int)> OnChange;

  void AddRow(const QString& text);             // appends an item; selection unchanged, no event
  void AddRows(const QStringList& texts);       // appends items; selection unchanged, no event
  void InsertRow(int index, const QString& text);  // inserts (clamped); keeps the selected item, no event
  void RemoveRow(int index);                    // removes one item; removing the selected one gives -1 with OnChange(-1)
  void DeleteAllRows();                         // empties; ListIndex -1, OnChange(-1) when it was not -1
  int RowCount() const;                         // number of items
  int ListIndex() const;                        // selected index, -1 for none
  void SetListIndex(int index);                 // selects; out of range gives -1; OnChange inside the call when it changes
  QString Text() const;                         // selected item's text, "" for none
  QString RowText(int index) const;             // item text, "" out of range
  void SetRowText(int index, const QString& text);  // retitles in place: no selection change, no event; ignored out of range
  void SetRowTexts(const QStringList& texts);   // retitles items 0.. in place as SetRowText; the rest keep theirs

 protected:
  // A closed popup passes the wheel on to its parent: a turn over it must not
  // change (and so store) a value. The opened list scrolls as usual.
  void wheelEvent(QWheelEvent* e) override;

 private:
  void IndexChanged(int index);  // from currentIndexChanged
  void Report(int index);        // records index and raises OnChange when it differs from the last one
  void RowsInserted();           // keeps the selection across an insertion (also QComboBox::addItem)
  void RowsRemoved();            // the selected item removed gives -1, otherwise the selection is kept
  int last_ = -1;                // index last reported
  int quiet_ = 0;                // > 0 while the item model is being changed
  bool removingSelected_ = false;  // the removal under way takes the selected item
};

#pragma once
// The event server's message list: a table model over the compact line store
// (TMessageLines) and the view that shows it.
//
// Appending, scrolling and painting cost the same whatever the number of
// lines: the model reads only the rows shown, every row has one height, and
// a line is never laid out before it is in view. The view follows new lines
// only while it is at the bottom; once the user scrolls up to read, it stays
// put and a "N new" button at its foot brings it back down.

#include <QAbstractTableModel>
#include <QTableView>
#include <cstdint>
#include <string_view>

#include "UMessageLines.h"

class QToolButton;

class TMessageListModel : public QAbstractTableModel {
  Q_OBJECT
public:
  enum TColumn { colTime, colFrom, colType, colValue, ColumnCount };

  explicit TMessageListModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // Texts are 8-bit; valueBytes is the value's size as received (a long
  // value is shown shortened, with that size).
  void Add(uint32_t timeMs, std::string_view from, std::string_view type, std::string_view value,
           uint64_t valueBytes);
  void Clear();

  // A cell as shown, and a line's whole value however it is shown.
  QString Text(int row, int column) const;
  QString WholeValue(int row) const;
  const TMessageLines& Lines() const { return Lines_; }

private:
  TMessageLines Lines_;
};

class TMessageListView : public QTableView {
  Q_OBJECT
public:
  explicit TMessageListView(QWidget* parent = nullptr);
  void setModel(QAbstractItemModel* model) override;

  // Lines added while the user reads further up, and the button that says so.
  int NewLines() const { return NewLines_; }
  QToolButton* NewLinesButton() const { return NewButton_; }
  bool Following() const { return Following_; }

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void OnRowsInserted(int count);
  void OnScrolled(int value);
  void ShowNewLines();
  void PlaceNewLinesButton();

  QToolButton* NewButton_;
  bool Following_ = true;
  int NewLines_ = 0;
};

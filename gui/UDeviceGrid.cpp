#include "UDeviceGrid.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <string>
#include <vector>

#include "UDeviceRows.h"
#include "UQtBridge.h"

namespace {

const TDeviceColumnRow& ColumnRow(int column) { return DeviceColumns[static_cast<size_t>(column)]; }

// Each column sorts as its row in the column table says.
class TDeviceSortProxy : public QSortFilterProxyModel {
public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
    switch (ColumnRow(left.column()).Sort) {
      case TColumnSort::Number:
        return left.data().toString().toLongLong() < right.data().toString().toLongLong();
      case TColumnSort::Check:
        return left.data(Qt::CheckStateRole).toInt() < right.data(Qt::CheckStateRole).toInt();
      case TColumnSort::Text:
        break;
    }
    return QString::localeAwareCompare(left.data().toString(), right.data().toString()) < 0;
  }
};

// A cell as the column table says: a check box for a flag, else its text.
void SetCell(QStandardItem& item, int column, const TDeviceInfo& device) {
  if (const TDeviceColumnRow& entry = ColumnRow(column); entry.Flag) {
    item.setCheckState(device.*entry.Flag ? Qt::Checked : Qt::Unchecked);
  } else {
    item.setText(AnsiToQString(DeviceCellText(device, static_cast<TDeviceColumn>(column))));
  }
}

}  // namespace

TDeviceGrid::TDeviceGrid(QWidget* parent) : QTableView(parent) {
  Rows = new QStandardItemModel(0, DeviceColumnCount, this);
  for (int c = 0; c < DeviceColumnCount; ++c) {
    Rows->setHeaderData(c, Qt::Horizontal, tr(ColumnRow(c).Header));
  }
  Sorted = new TDeviceSortProxy(this);
  Sorted->setSourceModel(Rows);
  Sorted->setDynamicSortFilter(true);
  setModel(Sorted);

  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAlternatingRowColors(true);
  setShowGrid(false);
  setWordWrap(false);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(20);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  for (int c = 0; c < DeviceColumnCount; ++c) {
    setColumnWidth(c, ColumnRow(c).Width);
    setColumnHidden(c, !ColumnRow(c).Shown);
  }
  // The description takes what the other columns leave, so the list needs
  // no sideways scrolling at the window's usual size.
  horizontalHeader()->setSectionResizeMode(colDESCRIPTION, QHeaderView::Stretch);
  setSortingEnabled(true);
  sortByColumn(colSN, Qt::AscendingOrder);

  // Writing a row re-sorts the list, and the selection model reports the
  // selected row's move as a change; only a change of row is a selection.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    const int row = SelectedRow();
    const quint64 id = RowId(row);
    if (id == SelectedRowId) return;
    SelectedRowId = id;
    const QModelIndex current = currentIndex();
    emit SelectCell(current.isValid() ? current.column() : 0, row);
  });
}

int TDeviceGrid::RowCount() const { return Sorted->rowCount(); }

int TDeviceGrid::SelectedRow() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.constFirst().row();
}

bool TDeviceGrid::AcceptSelect(int column, int row) const {
  bool accept = true;
  if (OnBeforeSelect) OnBeforeSelect(column, row, accept);
  return accept;
}

void TDeviceGrid::SelectRow(int row) {
  if (row < 0 || row >= RowCount()) {
    selectionModel()->clearSelection();
    return;
  }
  if (!AcceptSelect(0, row)) return;
  const QModelIndex index = Sorted->index(row, 0);
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TDeviceGrid::ClearRows() {
  selectionModel()->clearSelection();
  Rows->removeRows(0, Rows->rowCount());
}

QString TDeviceGrid::Cell(int column, int row) const { return Sorted->index(row, column).data().toString(); }

bool TDeviceGrid::Checked(int row) const {
  return Sorted->index(row, colDHCP).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

quint64 TDeviceGrid::RowId(int row) const {
  if (row < 0 || row >= RowCount()) return 0;
  return Sorted->index(row, colSN).data(Qt::UserRole).toULongLong();
}

void TDeviceGrid::WriteRow(const TDeviceInfo& device) {
  const QString key = AnsiToQString(DeviceCellText(device, colSN));
  // As UTF-8 no two different texts become equal, so the match stays exact.
  std::vector<std::string> snTexts;
  snTexts.reserve(static_cast<size_t>(RowCount()));
  for (int row = 0; row < RowCount(); ++row) snTexts.push_back(Cell(colSN, row).toStdString());
  const int found = FindDeviceRow(snTexts, key.toStdString());
  if (found < 0) {
    // A new row goes in complete, so the list places it once, by its SN.
    QList<QStandardItem*> items;
    for (int c = 0; c < DeviceColumnCount; ++c) {
      auto* item = new QStandardItem;
      item->setEditable(false);
      if (ColumnRow(c).Flag) item->setCheckable(true);
      SetCell(*item, c, device);
      items.append(item);
    }
    items[colSN]->setData(++LastRowId, Qt::UserRole);
    Rows->appendRow(items);
    return;
  }
  const int source = Sorted->mapToSource(Sorted->index(found, colSN)).row();
  Sorted->setDynamicSortFilter(false);
  for (int c = 0; c < DeviceColumnCount; ++c) SetCell(*Rows->item(source, c), c, device);
  Sorted->setDynamicSortFilter(true);
}

void TDeviceGrid::ReadRow(int row, TDeviceInfo& device) const {
  for (int c = 0; c < DeviceColumnCount; ++c) {
    if (const TDeviceColumnRow& entry = ColumnRow(c); entry.Flag) {
      device.*entry.Flag = Sorted->index(row, c).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    } else {
      TakeDeviceCellText(device, static_cast<TDeviceColumn>(c), QStringToAnsi(Cell(c, row)));
    }
  }
}

// Clicking the selected row again must not run the selection events (it
// would clear the panes); any other row asks the before-select rule first.
QItemSelectionModel::SelectionFlags TDeviceGrid::selectionCommand(const QModelIndex& index,
                                                                  const QEvent* event) const {
  const QItemSelectionModel::SelectionFlags command = QTableView::selectionCommand(index, event);
  if (!index.isValid() || command == QItemSelectionModel::NoUpdate) return command;
  if (!AcceptSelect(index.column(), index.row())) return QItemSelectionModel::NoUpdate;
  // A second press on the selected row may come as a toggle; keep it selected.
  if (command & QItemSelectionModel::Toggle) return QItemSelectionModel::NoUpdate;
  return command;
}

void TDeviceGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) emit DoubleClick();
}

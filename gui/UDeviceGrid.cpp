#include "UDeviceGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

#include "UDeviceRows.h"
#include "UQtBridge.h"

namespace {

const TDeviceColumnRow& ColumnRow(int column) { return DeviceColumns[static_cast<size_t>(column)]; }

// What a status column sorts by, beside its text.
constexpr int SortKeyRole = Qt::UserRole + 1;
// The mark a row carries now (its tooltip), and the SN texts of the other
// rows with its address, on the SN cell.
constexpr int MarkRole = Qt::UserRole + 2;
constexpr int SharedRole = Qt::UserRole + 3;

// Each column sorts as its row in the column table says; the filter looks
// for its text in the shown columns.
class TDeviceSortProxy : public QSortFilterProxyModel {
public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

  QString Text;
  std::vector<bool> Shown;

  void Refilter() { invalidateRowsFilter(); }
  bool Accepts(int sourceRow) const { return filterAcceptsRow(sourceRow, QModelIndex()); }

protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
    switch (ColumnRow(left.column()).Sort) {
      case TColumnSort::Number:
        return left.data().toString().toLongLong() < right.data().toString().toLongLong();
      case TColumnSort::Check:
        return left.data(Qt::CheckStateRole).toInt() < right.data(Qt::CheckStateRole).toInt();
      case TColumnSort::Key:
        return left.data(SortKeyRole).toLongLong() < right.data(SortKeyRole).toLongLong();
      case TColumnSort::Text:
        break;
    }
    return QString::localeAwareCompare(left.data().toString(), right.data().toString()) < 0;
  }

  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override {
    if (Text.isEmpty()) return true;
    for (int c = 0; c < DeviceColumnCount; ++c) {
      if (static_cast<size_t>(c) < Shown.size() && !Shown[static_cast<size_t>(c)]) continue;
      const QString cell = sourceModel()->index(sourceRow, c, sourceParent).data().toString();
      if (cell.contains(Text, Qt::CaseInsensitive)) return true;
    }
    return false;
  }
};

// A cell as the column table says: a check box for a flag, else its text.
void SetCell(QStandardItem& item, int column, const TDeviceInfo& device, const TDeviceStatus& status) {
  const auto c = static_cast<TDeviceColumn>(column);
  if (const TDeviceColumnRow& entry = ColumnRow(column); entry.Flag) {
    item.setCheckState(device.*entry.Flag ? Qt::Checked : Qt::Unchecked);
  } else {
    item.setText(AnsiToQString(DeviceCellText(device, status, c)));
  }
  if (ColumnRow(column).Status != TStatusField::None) item.setData(QVariant::fromValue<qlonglong>(DeviceCellKey(status, c)), SortKeyRole);
}

TDeviceSortProxy& Proxy(QSortFilterProxyModel* model) { return *static_cast<TDeviceSortProxy*>(model); }

}  // namespace

TDeviceGrid::TDeviceGrid(QWidget* parent) : QTableView(parent) {
  Rows = new QStandardItemModel(0, DeviceColumnCount, this);
  for (int c = 0; c < DeviceColumnCount; ++c) {
    Rows->setHeaderData(c, Qt::Horizontal, tr(ColumnRow(c).Header));
  }
  auto* proxy = new TDeviceSortProxy(this);
  Sorted = proxy;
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
  proxy->Shown = ShownColumns();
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

  ColumnsMenu_ = new QMenu(this);
  ColumnsMenu_->setObjectName(QStringLiteral("popColumns"));
  for (int c = 0; c < DeviceColumnCount; ++c) {
    QAction* item = ColumnsMenu_->addAction(tr(ColumnRow(c).Header));
    item->setCheckable(true);
    connect(item, &QAction::toggled, this, [this, c](bool shown) {
      if (isColumnHidden(c) != shown) return;
      std::vector<bool> columns = ShownColumns();
      columns[static_cast<size_t>(c)] = shown;
      SetShownColumns(columns);
      emit ColumnsChanged();
    });
  }
  UpdateColumnsMenu();
  horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(horizontalHeader(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ColumnsMenu_->popup(horizontalHeader()->mapToGlobal(at)); });

  MarkTimer = new QTimer(this);
  MarkTimer->setSingleShot(true);
  MarkTimer->setInterval(100);
  connect(MarkTimer, &QTimer::timeout, this, &TDeviceGrid::RefreshMarks);
}

int TDeviceGrid::RowCount() const { return Sorted->rowCount(); }

int TDeviceGrid::AllRowCount() const { return Rows->rowCount(); }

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
  MarkTimer->stop();
}

QString TDeviceGrid::Cell(int column, int row) const { return Sorted->index(row, column).data().toString(); }

bool TDeviceGrid::Checked(int row) const {
  return Sorted->index(row, colDHCP).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

QString TDeviceGrid::MarkTip(int row) const { return Sorted->index(row, colSN).data(MarkRole).toString(); }

QStringList TDeviceGrid::SharedWith(int row) const {
  return Sorted->index(row, colSN).data(SharedRole).toStringList();
}

quint64 TDeviceGrid::RowId(int row) const {
  if (row < 0 || row >= RowCount()) return 0;
  return Sorted->index(row, colSN).data(Qt::UserRole).toULongLong();
}

void TDeviceGrid::WriteRow(const TDeviceInfo& device, const TDeviceStatus& status) {
  const QString key = AnsiToQString(DeviceCellText(device, status, colSN));
  // As UTF-8 no two different texts become equal, so the match stays exact.
  // Every row counts, also those the filter hides: a camera keeps one row.
  std::vector<std::string> snTexts;
  snTexts.reserve(static_cast<size_t>(AllRowCount()));
  for (int row = 0; row < AllRowCount(); ++row) snTexts.push_back(Rows->item(row, colSN)->text().toStdString());
  const int found = FindDeviceRow(snTexts, key.toStdString());
  MarkTimer->start();
  if (found < 0) {
    // A new row goes in complete, so the list places it once, by its SN.
    QList<QStandardItem*> items;
    for (int c = 0; c < DeviceColumnCount; ++c) {
      auto* item = new QStandardItem;
      item->setEditable(false);
      if (ColumnRow(c).Flag) item->setCheckable(true);
      SetCell(*item, c, device, status);
      items.append(item);
    }
    items[colSN]->setData(++LastRowId, Qt::UserRole);
    Rows->appendRow(items);
    return;
  }
  Sorted->setDynamicSortFilter(false);
  for (int c = 0; c < DeviceColumnCount; ++c) SetCell(*Rows->item(found, c), c, device, status);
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

void TDeviceGrid::SetFilterText(const QString& text) {
  auto& proxy = Proxy(Sorted);
  if (proxy.Text == text) return;
  proxy.Text = text;
  Refilter();
}

// The view would move the selection to a neighbour of a selected row that
// the filter hides, and a command meant for one camera would go to another:
// such a row takes the selection with it, and the rows stay unselected.
void TDeviceGrid::Refilter() {
  auto& proxy = Proxy(Sorted);
  const int selected = SelectedRow();
  const int source = selected < 0 ? -1 : Sorted->mapToSource(Sorted->index(selected, 0)).row();
  if (source < 0 || !proxy.Accepts(source)) selectionModel()->clear();
  proxy.Refilter();
}

QString TDeviceGrid::FilterText() const { return Proxy(Sorted).Text; }

std::vector<bool> TDeviceGrid::ShownColumns() const {
  std::vector<bool> shown(DeviceColumnCount);
  for (int c = 0; c < DeviceColumnCount; ++c) shown[static_cast<size_t>(c)] = !isColumnHidden(c);
  return shown;
}

void TDeviceGrid::SetShownColumns(const std::vector<bool>& shown) {
  bool any = false;
  for (int c = 0; c < DeviceColumnCount && static_cast<size_t>(c) < shown.size(); ++c) {
    any = any || shown[static_cast<size_t>(c)];
  }
  if (!any) return;  // a list without columns could not be given them back
  for (int c = 0; c < DeviceColumnCount; ++c) {
    const bool show = static_cast<size_t>(c) < shown.size() && shown[static_cast<size_t>(c)];
    if (isColumnHidden(c) == show) setColumnHidden(c, !show);
  }
  auto& proxy = Proxy(Sorted);
  proxy.Shown = ShownColumns();
  if (!proxy.Text.isEmpty()) Refilter();
  UpdateColumnsMenu();
}

// Every item shows whether its column is shown; the last shown one cannot be
// hidden.
void TDeviceGrid::UpdateColumnsMenu() {
  const std::vector<bool> shown = ShownColumns();
  const auto count = std::count(shown.begin(), shown.end(), true);
  const QList<QAction*> items = ColumnsMenu_->actions();
  for (int c = 0; c < DeviceColumnCount && c < items.size(); ++c) {
    const bool on = shown[static_cast<size_t>(c)];
    const QSignalBlocker quiet(items[c]);
    items[c]->setChecked(on);
    items[c]->setEnabled(!on || count > 1);
  }
}

void TDeviceGrid::SetSubnets(const std::vector<TSubnet>& subnets) {
  Subnets = subnets;
  MarkTimer->start();
}

void TDeviceGrid::RefreshMarks() {
  MarkTimer->stop();
  const int count = AllRowCount();
  std::vector<TListedCamera> cameras(static_cast<size_t>(count));
  for (int row = 0; row < count; ++row) {
    cameras[static_cast<size_t>(row)] = {QStringToAnsi(Rows->item(row, colSN)->text()),
                                         QStringToAnsi(Rows->item(row, colIPADDR)->text())};
  }
  const std::vector<TCameraMark> marks = CameraMarks(cameras, Subnets);
  // Colours and tooltips do not move rows: one sort at the end, if any.
  Sorted->setDynamicSortFilter(false);
  for (int row = 0; row < count; ++row) {
    const TCameraMark& mark = marks[static_cast<size_t>(row)];
    const QString tip = AnsiToQString(CameraMarkTip(mark));
    QStandardItem* sn = Rows->item(row, colSN);
    if (sn->data(MarkRole).toString() == tip) continue;
    // A conflict is worse than an address out of reach, and shows so.
    const QVariant background = !mark.SharedWith.empty()  ? QVariant(QColor(255, 200, 200))
                                : mark.OutsideSubnets ? QVariant(QColor(255, 234, 170))
                                                      : QVariant();
    const QVariant tooltip = tip.isEmpty() ? QVariant() : QVariant(tip);
    sn->setData(tip, MarkRole);
    QStringList shared;
    for (const std::string& serial : mark.SharedWith) shared.append(AnsiToQString(serial));
    sn->setData(shared, SharedRole);
    for (int c = 0; c < DeviceColumnCount; ++c) {
      QStandardItem* item = Rows->item(row, c);
      item->setData(background, Qt::BackgroundRole);
      item->setData(tooltip, Qt::ToolTipRole);
    }
  }
  Sorted->setDynamicSortFilter(true);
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

// Enter on the selected row does what a double click does.
void TDeviceGrid::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && SelectedRow() >= 0) {
    emit DoubleClick();
    return;
  }
  QTableView::keyPressEvent(event);
}

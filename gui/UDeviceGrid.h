#pragma once
// The device list: one row per camera, whole-row selection of one row at
// most, sorted by a column (numerically by serial number at start). Rows are
// addressed in display order, as the user sees them.

#include <QTableView>
#include <functional>

#include "UDeviceColumns.h"

class QStandardItemModel;
class QSortFilterProxyModel;

class TDeviceGrid : public QTableView {
  Q_OBJECT
public:
  explicit TDeviceGrid(QWidget* parent = nullptr);

  int RowCount() const;
  // The selected row in display order, or -1.
  int SelectedRow() const;
  // Selects a row as a click on it would (the before-select rule applies).
  void SelectRow(int row);
  void ClearRows();

  QString Cell(int column, int row) const;
  bool Checked(int row) const;  // the DHCP check box

  // Writes one camera's row whole, every column as the column table says,
  // for the reply dispatcher: the row FindDeviceRow picks for the SN text
  // among the displayed ones, or a new row. The list sorts itself again once,
  // after the whole row is written.
  void WriteRow(const TDeviceInfo& device);
  // Takes what a row shows into device; its other fields stay as they are.
  void ReadRow(int row, TDeviceInfo& device) const;

  // Asked before a row is selected by a click, a key or SelectRow; clearing
  // accept refuses the selection.
  std::function<void(int column, int row, bool& accept)> OnBeforeSelect;

  QStandardItemModel* Rows;
  QSortFilterProxyModel* Sorted;

signals:
  // Another row was selected, or the selection removed (row -1). A re-sort
  // that only moves the selected row is not a selection.
  void SelectCell(int column, int row);
  void DoubleClick();

protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  bool AcceptSelect(int column, int row) const;
  // Each row carries an id of its own; 0 stands for no row.
  quint64 RowId(int row) const;
  quint64 LastRowId = 0;
  quint64 SelectedRowId = 0;
};

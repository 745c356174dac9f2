#pragma once
// The device list: one row per camera, whole-row selection of one row at
// most, sorted by a column (numerically by serial number at start), narrowed
// by a filter text. Rows are addressed in display order, as the user sees
// them; rows the filter hides have no index until it shows them again.
// Rows whose address another camera shares, or which lies outside every
// subnet of the PC, are coloured and carry a tooltip saying why.

#include <QStringList>
#include <QTableView>
#include <functional>
#include <vector>

#include "UCameraMarks.h"
#include "UDeviceColumns.h"

class QMenu;
class QStandardItemModel;
class QSortFilterProxyModel;
class QTimer;

class TDeviceGrid : public QTableView {
  Q_OBJECT
public:
  explicit TDeviceGrid(QWidget* parent = nullptr);

  // Rows shown (the filter lets them through).
  int RowCount() const;
  // Every camera listed, shown by the filter or not.
  int AllRowCount() const;
  // The selected row in display order, or -1.
  int SelectedRow() const;
  // Selects a row as a click on it would (the before-select rule applies).
  void SelectRow(int row);
  void ClearRows();

  QString Cell(int column, int row) const;
  bool Checked(int row) const;  // the DHCP check box
  // The tooltip of a row's mark; empty when it has none.
  QString MarkTip(int row) const;
  // The SN texts of the other rows with the row's address, as last marked.
  QStringList SharedWith(int row) const;

  // Writes one camera's row whole, every column as the column table says,
  // for the reply dispatcher: the row FindDeviceRow picks for the SN text
  // among all rows (shown by the filter or not), or a new row. The list
  // sorts itself again once, after the whole row is written.
  void WriteRow(const TDeviceInfo& device, const TDeviceStatus& status = TDeviceStatus());
  // Takes what a row shows into device; its other fields stay as they are.
  void ReadRow(int row, TDeviceInfo& device) const;

  // Shows only the rows that contain text (any case) in a shown column;
  // empty shows every row.
  void SetFilterText(const QString& text);
  QString FilterText() const;

  // The columns shown, one flag per column of the table; at least one stays.
  std::vector<bool> ShownColumns() const;
  void SetShownColumns(const std::vector<bool>& shown);
  // The header's context menu: one checkable item per column.
  QMenu* ColumnsMenu() const { return ColumnsMenu_; }

  // The PC's subnets, against which the rows' addresses are judged.
  void SetSubnets(const std::vector<TSubnet>& subnets);
  // Marks every row as its address stands now. Writing rows marks them a
  // moment later, once per burst of replies.
  void RefreshMarks();

  // Asked before a row is selected by a click, a key or SelectRow; clearing
  // accept refuses the selection.
  std::function<void(int column, int row, bool& accept)> OnBeforeSelect;

  QStandardItemModel* Rows;
  QSortFilterProxyModel* Sorted;

signals:
  // Another row was selected, or the selection removed (row -1). A re-sort
  // that only moves the selected row is not a selection.
  void SelectCell(int column, int row);
  // A double click on a row, or Enter on the selected one.
  void DoubleClick();
  // The user showed or hid a column.
  void ColumnsChanged();

protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  bool AcceptSelect(int column, int row) const;
  // Each row carries an id of its own; 0 stands for no row.
  quint64 RowId(int row) const;
  void UpdateColumnsMenu();
  void Refilter();
  quint64 LastRowId = 0;
  quint64 SelectedRowId = 0;
  QMenu* ColumnsMenu_;
  std::vector<TSubnet> Subnets;
  QTimer* MarkTimer;
};

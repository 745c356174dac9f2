// The message list's model and view.

#include "UMessageList.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QToolButton>
#include <limits>

#include "UListValue.h"
#include "UQtBridge.h"

TMessageListModel::TMessageListModel(QObject* parent) : QAbstractTableModel(parent) {}

int TMessageListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(Lines_.Size());
}

int TMessageListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QString TMessageListModel::Text(int row, int column) const {
  if (row < 0 || static_cast<size_t>(row) >= Lines_.Size()) return QString();
  const TMessageLine line = Lines_.At(static_cast<size_t>(row));
  switch (column) {
    case colTime:
      return QString::fromLatin1(LineTimeText(line.TimeMs));
    case colFrom:
      return AnsiToQString(line.From);
    case colType:
      return AnsiToQString(line.Type);
    case colValue:
      // Only the start of a long value: laying out a megabyte of text would
      // stall every paint.
      if (line.Value.size() <= ListValueMaxChars) return AnsiToQString(line.Value);
      return AnsiToQString(ShortenListValue(line.Value, line.ValueBytes));
    default:
      return QString();
  }
}

QString TMessageListModel::WholeValue(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= Lines_.Size()) return QString();
  return AnsiToQString(Lines_.At(static_cast<size_t>(row)).Value);
}

QVariant TMessageListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return QVariant();
  if (role == Qt::DisplayRole) return Text(index.row(), index.column());
  if (role == Qt::ToolTipRole && index.column() == colValue) {
    const TMessageLine line = Lines_.At(static_cast<size_t>(index.row()));
    if (line.Value.size() > ListValueMaxChars) {
      return tr("Shortened; Copy value (Ctrl+C) copies all %1 characters").arg(line.Value.size());
    }
  }
  return QVariant();
}

QVariant TMessageListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
  switch (section) {
    case colTime:
      return tr("Time");
    case colFrom:
      return tr("From");
    case colType:
      return tr("Type");
    case colValue:
      return tr("Value");
    default:
      return QVariant();
  }
}

void TMessageListModel::Add(uint32_t timeMs, std::string_view from, std::string_view type, std::string_view value,
                            uint64_t valueBytes) {
  const int row = rowCount();
  if (row == std::numeric_limits<int>::max()) return;  // the view counts rows in int
  beginInsertRows(QModelIndex(), row, row);
  Lines_.Add(timeMs, from, type, value, valueBytes);
  endInsertRows();
}

void TMessageListModel::Clear() {
  beginResetModel();
  Lines_.Clear();
  endResetModel();
}

// ------------------------------------------------------------ the view

TMessageListView::TMessageListView(QWidget* parent) : QTableView(parent) {
  setShowGrid(false);
  setWordWrap(false);
  setAlternatingRowColors(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Every row one height: nothing is measured per line.
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setStretchLastSection(true);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // A shortened value ends with its size, and a picture's file name matters
  // most at its end: both stay in view when a narrow column cuts the middle.
  setTextElideMode(Qt::ElideMiddle);

  NewButton_ = new QToolButton(this);
  NewButton_->setObjectName(QStringLiteral("btnNewLines"));
  NewButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  NewButton_->setCursor(Qt::PointingHandCursor);
  NewButton_->setToolTip(tr("Go to the newest line"));
  NewButton_->hide();
  connect(NewButton_, &QToolButton::clicked, this, [this] { scrollToBottom(); });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TMessageListView::OnScrolled);
  // New lines make the range longer once the view has laid them out; a view
  // that follows goes along to the new end then.
  connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
    if (Following_) verticalScrollBar()->setValue(maximum);
  });
}

void TMessageListView::setModel(QAbstractItemModel* model) {
  QTableView::setModel(model);
  if (!model) return;
  connect(model, &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex& parent, int first, int last) {
            if (!parent.isValid()) OnRowsInserted(last - first + 1);
          });
  connect(model, &QAbstractItemModel::modelReset, this, [this] {
    Following_ = true;
    NewLines_ = 0;
    NewButton_->hide();
  });
}

// Whether the view follows changes only when the bar moves (by the user,
// the button or the following itself): a longer range leaves it where it is.
void TMessageListView::OnScrolled(int value) {
  Following_ = value >= verticalScrollBar()->maximum();
  if (Following_ && NewLines_ > 0) {
    NewLines_ = 0;
    NewButton_->hide();
  }
}

// A view that follows goes to the new end when the range grows; one the
// user has scrolled up counts what came meanwhile.
void TMessageListView::OnRowsInserted(int count) {
  if (Following_) return;
  NewLines_ += count;
  ShowNewLines();
}

void TMessageListView::ShowNewLines() {
  NewButton_->setText(tr("%1 new").arg(NewLines_));
  NewButton_->adjustSize();
  PlaceNewLinesButton();
  NewButton_->show();
  NewButton_->raise();
}

void TMessageListView::PlaceNewLinesButton() {
  const QRect area = viewport()->geometry();
  const QSize size = NewButton_->sizeHint();
  NewButton_->setGeometry(area.right() - size.width() - 8, area.bottom() - size.height() - 6, size.width(),
                          size.height());
}

void TMessageListView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  PlaceNewLinesButton();
}

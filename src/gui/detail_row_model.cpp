#include "gui/detail_row_model.h"

#include "gui/list_columns.h"
#include "gui/name_roles.h"
#include "gui/qt_text.h"

namespace heduo::gui {

DetailRowModel::DetailRowModel(QObject* parent) : QAbstractTableModel(parent) {}

int DetailRowModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int DetailRowModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 8; }

QVariant DetailRowModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size() || index.column() >= 8) return {};
  if (role == Qt::DisplayRole) return rows_.at(index.row())[static_cast<std::size_t>(index.column())];
  if (role == kScoredNameRole) return QVariant::fromValue(names_.at(index.row()));
  if (role == kSortRole) {
    const QString& cell = rows_.at(index.row())[static_cast<std::size_t>(index.column())];
    return sortValue(detailColumnKind(index.column()), cell);
  }
  return {};
}

QVariant DetailRowModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 8) return {};
  return qs(engine::NameDetailHeaders()[static_cast<std::size_t>(section)]);
}

DetailRowModel::Entry DetailRowModel::entryOf(const engine::DetailedName& row) {
  return {fromDetailRow(row.cells), row.name};
}

void DetailRowModel::append(const QVector<Entry>& rows) {
  if (rows.empty()) return;
  const int first = static_cast<int>(rows_.size());
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
  for (const Entry& r : rows) {
    rows_.push_back(r.cells);
    names_.push_back(r.name);
  }
  endInsertRows();
}

void DetailRowModel::clear() {
  if (rows_.isEmpty()) return;
  beginResetModel();
  rows_.clear();
  names_.clear();
  endResetModel();
}

bool DetailRowModel::removeRows(int row, int count, const QModelIndex& parent) {
  if (parent.isValid() || row < 0 || count <= 0 || row + count > rows_.size()) return false;
  beginRemoveRows(QModelIndex(), row, row + count - 1);
  rows_.remove(row, count);
  names_.remove(row, count);
  endRemoveRows();
  return true;
}

void DetailRowModel::renumberFrom(int row) {
  if (row < 0 || row >= rows_.size()) return;
  for (int r = row; r < rows_.size(); ++r) rows_[r][0] = QString::number(r);
  emit dataChanged(index(row, 0), index(static_cast<int>(rows_.size()) - 1, 0), {Qt::DisplayRole});
}

DetailRowModel::Row DetailRowModel::fromDetailRow(const engine::NameDetailRow& row) {
  Row out;
  for (std::size_t c = 0; c < 8; ++c) out[c] = qs(row[c]);
  return out;
}

}  // namespace heduo::gui

#include "gui/poetry_row_model.h"

#include <algorithm>

#include "gui/name_roles.h"
#include "gui/qt_text.h"

namespace heduo::gui {

std::pair<const generate::DetailRowBlock*, std::size_t> PoetryRows::locate(int row) const {
  if (row < 0 || row >= count) return {nullptr, 0};
  const auto it = std::upper_bound(firstRows.begin(), firstRows.end(), row) - 1;
  return {blocks[static_cast<std::size_t>(it - firstRows.begin())].get(), static_cast<std::size_t>(row - *it)};
}

std::string_view PoetryRows::cell(int row, int column) const {
  const auto [block, at] = locate(row);
  return block ? block->Cell(at, column) : std::string_view();
}

PoetryRowModel::PoetryRowModel(QObject* parent) : QAbstractTableModel(parent) {}

int PoetryRowModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_.count; }

int PoetryRowModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : generate::DetailRowBlock::kColumns;
}

QVariant PoetryRowModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole) return qs(cell(index.row(), index.column()));
  if (role == kScoredNameRole) {
    const auto [block, at] = rows_.locate(index.row());
    return block ? QVariant::fromValue(block->NameAt(at)) : QVariant();
  }
  return {};
}

QVariant PoetryRowModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= generate::DetailRowBlock::kColumns)
    return {};
  return qs(engine::NameDetailHeaders()[static_cast<std::size_t>(section)]);
}

void PoetryRowModel::clear() {
  beginResetModel();
  rows_ = {};
  endResetModel();
}

void PoetryRowModel::appendBlock(generate::DetailRowBlock block) {
  const int n = static_cast<int>(block.Size());
  if (n == 0) return;
  beginInsertRows(QModelIndex(), rows_.count, rows_.count + n - 1);
  rows_.firstRows.push_back(rows_.count);
  rows_.blocks.push_back(std::make_shared<const generate::DetailRowBlock>(std::move(block)));
  rows_.count += n;
  endInsertRows();
}

}  // namespace heduo::gui

#include "gui/poetry_row_model.h"

#include <algorithm>
#include <utility>

#include "gui/list_columns.h"
#include "gui/name_roles.h"
#include "gui/qt_text.h"

namespace heduo::gui {

std::pair<const generate::DetailRowBlock*, std::size_t> PoetryRows::locate(int arrivalRow) const {
  if (arrivalRow < 0 || arrivalRow >= count) return {nullptr, 0};
  const auto it = std::upper_bound(firstRows.begin(), firstRows.end(), arrivalRow) - 1;
  return {blocks[static_cast<std::size_t>(it - firstRows.begin())].get(), static_cast<std::size_t>(arrivalRow - *it)};
}

int PoetryRows::sourceRow(int row) const {
  if (row < 0 || row >= count) return -1;
  return order.empty() ? row : order[static_cast<std::size_t>(row)];
}

std::string_view PoetryRows::cell(int row, int column) const {
  const auto [block, at] = locate(sourceRow(row));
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
    const auto [block, at] = rows_.locate(rows_.sourceRow(index.row()));
    return block ? QVariant::fromValue(block->NameAt(at)) : QVariant();
  }
  if (role == kSortRole) {
    const ColumnKind kind = detailColumnKind(index.column());
    const std::string_view text = cell(index.row(), index.column());
    return kind == ColumnKind::Text ? QVariant(qs(text)) : QVariant(numericKey(kind, text));
  }
  return {};
}

void PoetryRowModel::sort(int column, Qt::SortOrder order) {
  if (column >= generate::DetailRowBlock::kColumns) return;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // Persistent indexes (selection, current row) follow their rows.
  const QModelIndexList before = persistentIndexList();
  std::vector<int> sourceOfBefore;
  sourceOfBefore.reserve(static_cast<std::size_t>(before.size()));
  for (const QModelIndex& i : before) sourceOfBefore.push_back(sourceRow(i.row()));

  if (column < 0) {
    rows_.order.clear();
    sorted_ = false;
  } else {
    std::vector<int> rows(static_cast<std::size_t>(rows_.count));
    for (int r = 0; r < rows_.count; ++r) rows[static_cast<std::size_t>(r)] = r;
    const bool descending = order == Qt::DescendingOrder;
    const ColumnKind kind = detailColumnKind(column);
    // One pass over the blocks for the keys, then a sort of row numbers.
    if (kind == ColumnKind::Text) {
      // Chinese text in its own order (the pinyin collation), not by GBK code.
      std::vector<std::u16string> keys;
      keys.reserve(rows.size());
      for (const auto& block : rows_.blocks)
        for (std::size_t i = 0; i < block->Size(); ++i) keys.push_back(chineseOrderKey(block->Cell(i, column)));
      std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        const auto& ka = keys[static_cast<std::size_t>(a)];
        const auto& kb = keys[static_cast<std::size_t>(b)];
        return descending ? kb < ka : ka < kb;
      });
    } else {
      std::vector<qint64> keys;
      keys.reserve(rows.size());
      for (const auto& block : rows_.blocks)
        for (std::size_t i = 0; i < block->Size(); ++i) keys.push_back(numericKey(kind, block->Cell(i, column)));
      std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        const qint64 ka = keys[static_cast<std::size_t>(a)], kb = keys[static_cast<std::size_t>(b)];
        return descending ? kb < ka : ka < kb;
      });
    }
    rows_.order = std::move(rows);
    sorted_ = true;
  }

  QModelIndexList after;
  after.reserve(before.size());
  if (!before.isEmpty()) {
    std::vector<int> shownAt(static_cast<std::size_t>(rows_.count));
    for (int r = 0; r < rows_.count; ++r) shownAt[static_cast<std::size_t>(sourceRow(r))] = r;
    for (qsizetype k = 0; k < before.size(); ++k) {
      const int source = sourceOfBefore[static_cast<std::size_t>(k)];
      after << (source < 0 ? QModelIndex() : index(shownAt[static_cast<std::size_t>(source)], before[k].column()));
    }
  }
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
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
  const bool wasSorted = std::exchange(sorted_, false);
  endResetModel();
  if (wasSorted) emit sortDropped();
}

void PoetryRowModel::appendBlock(generate::DetailRowBlock block) {
  const int n = static_cast<int>(block.Size());
  if (n == 0) return;
  beginInsertRows(QModelIndex(), rows_.count, rows_.count + n - 1);
  rows_.firstRows.push_back(rows_.count);
  rows_.blocks.push_back(std::make_shared<const generate::DetailRowBlock>(std::move(block)));
  if (!rows_.order.empty())
    for (int r = rows_.count; r < rows_.count + n; ++r) rows_.order.push_back(r);
  rows_.count += n;
  const bool wasSorted = std::exchange(sorted_, false);
  endInsertRows();
  if (wasSorted) emit sortDropped();
}

}  // namespace heduo::gui

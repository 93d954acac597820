// The poetry-name list: detailed rows held in compact blocks as the worker
// hands them over, so that a run of a million names scrolls smoothly and
// fits in about a hundred megabytes.
//
// The list sorts itself: a sort orders a permutation of the row numbers
// (four bytes a row), never the rows. Rows appended after a sort come last,
// in the order they arrive, and sortDropped() says the list is no longer in
// the order of a column.
#pragma once

#include <QAbstractTableModel>
#include <memory>
#include <vector>

#include "generate/poetry_names.h"

namespace heduo::gui {

// The rows of the list at one moment. The blocks are shared and never
// change once handed over, so a copy stays valid, and can be read on
// another thread, whatever the list does afterwards.
struct PoetryRows {
  std::vector<std::shared_ptr<const generate::DetailRowBlock>> blocks;
  std::vector<int> firstRows;  // the arrival row of each block's first row
  int count = 0;
  std::vector<int> order;  // the arrival row shown at each row; empty: arrival order

  // The row in arrival order shown at `row`, -1 outside.
  int sourceRow(int row) const;
  // The cell as GBK (row and column from 0, the row as the list shows it),
  // empty outside the list.
  std::string_view cell(int row, int column) const;
  // The block holding a row in arrival order and the row's place in it.
  std::pair<const generate::DetailRowBlock*, std::size_t> locate(int arrivalRow) const;
};

class PoetryRowModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit PoetryRowModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // Numbers (序号, 评分, strokes, 五格) as numbers, the other columns in
  // GBK order; equal cells keep their order. A column of -1 gives back the
  // order of arrival.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
  // The row in arrival order that the list shows at `row`, -1 outside.
  int sourceRow(int row) const { return rows_.sourceRow(row); }

  void clear();
  void appendBlock(generate::DetailRowBlock block);
  // The cell as GBK (row and column from 0, the row as the list shows it),
  // empty outside the list.
  std::string_view cell(int row, int column) const { return rows_.cell(row, column); }
  // The rows as they are now, in the order shown (a copy of a few pointers
  // and of the order).
  PoetryRows snapshot() const { return rows_; }

 signals:
  void sortDropped();

 private:
  PoetryRows rows_;
  bool sorted_ = false;
};

}  // namespace heduo::gui

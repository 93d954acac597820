// The poetry-name list: detailed rows held in compact blocks as the worker
// hands them over, so that a run of a million names scrolls smoothly and
// fits in about a hundred megabytes.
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
  std::vector<int> firstRows;  // the list row of each block's first row
  int count = 0;

  // The cell as GBK (row and column from 0), empty outside the list.
  std::string_view cell(int row, int column) const;
  // The block holding a list row and the row's place in it.
  std::pair<const generate::DetailRowBlock*, std::size_t> locate(int row) const;
};

class PoetryRowModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit PoetryRowModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void clear();
  void appendBlock(generate::DetailRowBlock block);
  // The cell as GBK (row and column from 0), empty outside the list.
  std::string_view cell(int row, int column) const { return rows_.cell(row, column); }
  // The rows as they are now (a copy of a few pointers).
  PoetryRows snapshot() const { return rows_; }

 private:
  PoetryRows rows_;
};

}  // namespace heduo::gui

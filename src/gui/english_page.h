// Page "取英文名": the English given names for the chosen sex, one row each
// in four columns (name, usual Chinese transliteration, origin, meaning),
// listed when "生成" is clicked on the page.
#pragma once

#include <QAbstractTableModel>
#include <QWidget>
#include <array>
#include <vector>

#include "generate/classic.h"

class QTreeView;

namespace heduo::gui {

// The names of the page, one row each, in the columns 英文名, 中文译名,
// 来源 and 含义.
class EnglishNameModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // Replaces the rows with these lines, each cut into its parts.
  void setLines(const std::vector<GbkText>& lines);

 private:
  std::vector<std::array<QString, 4>> rows_;
};

class EnglishPage : public QWidget {
  Q_OBJECT
 public:
  explicit EnglishPage(QWidget* parent = nullptr);
  // Replaces the list with the names for `sex`, in table order.
  void fill(generate::Sex sex);

  QTreeView* listView() const { return view_; }
  EnglishNameModel* model() const { return model_; }

 private:
  QTreeView* view_ = nullptr;
  EnglishNameModel* model_ = nullptr;
};

}  // namespace heduo::gui

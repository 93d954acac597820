// Page "取英文名": the English given names for the chosen sex, one line each
// (name, usual Chinese transliteration, origin, meaning), listed when
// "生成" is clicked on the page.
#pragma once

#include <QStringListModel>
#include <QWidget>

#include "generate/classic.h"

class QTreeView;

namespace heduo::gui {

// The lines of the page under one column header.
class EnglishNameModel : public QStringListModel {
  Q_OBJECT
 public:
  using QStringListModel::QStringListModel;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  QVariant data(const QModelIndex& index, int role) const override;
};

class EnglishPage : public QWidget {
  Q_OBJECT
 public:
  explicit EnglishPage(QWidget* parent = nullptr);
  // Replaces the list with the names for `sex`, in table order.
  void fill(generate::Sex sex);

  QTreeView* listView() const { return view_; }
  QStringListModel* model() const { return model_; }

 private:
  QTreeView* view_ = nullptr;
  QStringListModel* model_ = nullptr;
};

}  // namespace heduo::gui

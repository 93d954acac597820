// The two pages that only show names: page 0 "宝宝取名" (the classic
// generator's result list, the choice of its order and the picked names
// beside it) and page 4 "自选列表" (the stored favourites as detailed rows).
#pragma once

#include <QWidget>

class QComboBox;
class QListView;
class QPushButton;
class QTextEdit;
class QTreeView;

namespace heduo::gui {

class DetailRowModel;
class ResultListModel;

class ClassicPage : public QWidget {
  Q_OBJECT
 public:
  explicit ClassicPage(QWidget* parent = nullptr);
  ResultListModel* model() const { return model_; }
  QListView* view() const { return view_; }
  QComboBox* orderBox() const { return order_; }  // 结果排列
  QTextEdit* pickedBox() const { return pickedBox_; }  // 超级编辑框1
  QPushButton* clearPickedButton() const { return clearPicked_; }  // 清空自选

 private:
  ResultListModel* model_ = nullptr;
  QListView* view_ = nullptr;
  QComboBox* order_ = nullptr;
  QTextEdit* pickedBox_ = nullptr;
  QPushButton* clearPicked_ = nullptr;
};

class FavouritesPage : public QWidget {
  Q_OBJECT
 public:
  explicit FavouritesPage(QWidget* parent = nullptr);
  DetailRowModel* model() const { return model_; }
  QTreeView* view() const { return view_; }

 private:
  DetailRowModel* model_ = nullptr;
  QTreeView* view_ = nullptr;
};

}  // namespace heduo::gui

// Page "取名知识": the tree of knowledge titles (树型框1) and the web page box
// (超文本浏览框3) beside it. The tree stays empty until the first press of
// the toolbar's "取名知识"; the titles then arrive from a background task.
// Choosing a title shows its page of the knowledge site in the box.
#pragma once

#include <QWidget>
#include <string>

#include "gui/background_tasks.h"

class QStandardItemModel;
class QTreeView;

namespace heduo::gui {

class WebPageBox;

class KnowledgePage : public QWidget {
  Q_OBJECT
 public:
  // host: the knowledge site ("" when none is configured).
  explicit KnowledgePage(std::string host, QWidget* parent = nullptr);

  // The toolbar's press: starts filling the tree when it holds fewer than
  // ten titles and no fill is under way. Answers whether a fill started.
  bool fillTree();
  bool filling() const { return filling_; }

  QTreeView* tree() const { return tree_; }
  QStandardItemModel* titles() const { return model_; }
  WebPageBox* pageBox() const { return box_; }

 signals:
  // The titles of a fill are all in the tree.
  void treeFilled(int items);

 private:
  void showTitle(int number);

  QTreeView* tree_ = nullptr;
  QStandardItemModel* model_ = nullptr;
  WebPageBox* box_ = nullptr;
  bool filling_ = false;
  BackgroundTasks tasks_{nullptr, 1};
};

}  // namespace heduo::gui

// Page "取英文名": the English given names for the chosen sex, one line each
// (name, usual Chinese transliteration, origin, meaning), listed when
// "生成" is clicked on the page.
#pragma once

#include <QWidget>

#include "generate/classic.h"

class QListView;
class QStringListModel;

namespace heduo::gui {

class EnglishPage : public QWidget {
  Q_OBJECT
 public:
  explicit EnglishPage(QWidget* parent = nullptr);
  // Replaces the list with the names for `sex`, in table order.
  void fill(generate::Sex sex);

  QListView* listView() const { return view_; }
  QStringListModel* model() const { return model_; }

 private:
  QListView* view_ = nullptr;
  QStringListModel* model_ = nullptr;
};

}  // namespace heduo::gui

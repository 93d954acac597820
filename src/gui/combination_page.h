// Page "组合模式": the box of characters to combine (编辑框名字) with its hint,
// and the list 组合模式_超级列表框 of every ordered pair behind the family
// name, each with its detail row. The rows are computed by a background
// task and arrive in compact blocks (a million rows, the longest run, take
// about a hundred megabytes); runningChanged tells the window when to
// disable and enable "生成". A text of more characters than one run pairs
// is refused: the line under the list (组合模式_提示行) says why.
#pragma once

#include <QWidget>
#include <string_view>

#include "generate/name_filters.h"
#include "gui/background_tasks.h"

class QLabel;
class QPlainTextEdit;
class QTreeView;

namespace heduo::gui {

class PoetryRowModel;

class CombinationPage : public QWidget {
  Q_OBJECT
 public:
  explicit CombinationPage(QWidget* parent = nullptr);

  // The click on "生成" while this page is current: cleans the box, clears
  // the list and starts listing the pairs behind `surname` (GBK) that the
  // quality filters pass, or says why there are too many. Does nothing while
  // a run is in progress.
  void start(std::string_view surname, const generate::NameFilters& filters = {});
  bool running() const { return run_.active(); }

  QPlainTextEdit* charactersBox() const { return box_; }
  QTreeView* listView() const { return view_; }
  PoetryRowModel* model() const { return model_; }
  // The line under the list: empty, or why the last click listed nothing.
  QLabel* messageLine() const { return message_; }

 signals:
  // true when a run starts, false when its last row is listed.
  void runningChanged(bool running);

 private:
  QPlainTextEdit* box_ = nullptr;
  QTreeView* view_ = nullptr;
  PoetryRowModel* model_ = nullptr;
  QLabel* message_ = nullptr;
  TaskHandle run_;
  BackgroundTasks tasks_{nullptr, 1};  // last: a run in progress stops before the page's parts go
};

}  // namespace heduo::gui

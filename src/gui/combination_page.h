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

class Dialogs;
class ExportProgress;
class PoetryRowModel;
class RowsExport;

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
  // Writes the list as it is shown now into an .xlsx workbook (see
  // RowsExport), telling the person through `dialogs`; exportFinished ends
  // it. False (nothing starts) while an export runs or the list is empty.
  bool exportTo(const QString& file, Dialogs& dialogs);
  bool exporting() const;
  ExportProgress* exportDialog() const;

  // The line under the list: empty, or why the last click listed nothing
  // (too many characters, or every candidate removed by the quality
  // filters, with their number).
  QLabel* messageLine() const { return message_; }

 signals:
  // true when a run starts, false when its last row is listed.
  void runningChanged(bool running);
  void exportFinished(bool written);

 private:
  QPlainTextEdit* box_ = nullptr;
  QTreeView* view_ = nullptr;
  PoetryRowModel* model_ = nullptr;
  QLabel* message_ = nullptr;
  RowsExport* export_ = nullptr;  // made by the first export
  TaskHandle run_;
  BackgroundTasks tasks_{nullptr, 1};  // last: a run in progress stops before the page's parts go
};

}  // namespace heduo::gui

// Page "组合模式": the box of characters to combine (编辑框名字) with its hint,
// and the list 组合模式_超级列表框 of every ordered pair behind the family
// name, each with its detail row. The rows are computed on a worker thread
// and arrive in batches; runningChanged tells the window when to disable
// and enable "生成".
#pragma once

#include <QWidget>
#include <atomic>
#include <string_view>
#include <thread>

class QPlainTextEdit;
class QTreeView;

namespace heduo::gui {

class DetailRowModel;

class CombinationPage : public QWidget {
  Q_OBJECT
 public:
  explicit CombinationPage(QWidget* parent = nullptr);
  // Stops a run in progress (its remaining rows are dropped).
  ~CombinationPage() override;

  // The click on "生成" while this page is current: cleans the box, clears
  // the list and starts listing the pairs behind `surname` (GBK). Does
  // nothing while a run is in progress.
  void start(std::string_view surname);
  bool running() const { return running_; }

  QPlainTextEdit* charactersBox() const { return box_; }
  QTreeView* listView() const { return view_; }
  DetailRowModel* model() const { return model_; }

 signals:
  // true when a run starts, false when its last row is listed.
  void runningChanged(bool running);

 private:
  void finish();
  void stopWorker();

  QPlainTextEdit* box_ = nullptr;
  QTreeView* view_ = nullptr;
  DetailRowModel* model_ = nullptr;
  bool running_ = false;
  std::atomic<bool> cancel_{false};
  std::thread worker_;
};

}  // namespace heduo::gui

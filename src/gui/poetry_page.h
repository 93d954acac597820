// Page 8 "诗词模式": the poetry browser (dynasty buttons, poets, titles, the
// poem box) over the data service, and the poetry names drawn from the poem
// box, listed by a background task into a model, with spreadsheet export and
// print. A load of the browser asks the service through the link and shows
// the progress window (the main window hidden) until the answer is in.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "app/process_state.h"
#include "engine/gbk_text.h"
#include "generate/name_filters.h"
#include "gui/background_tasks.h"

class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTreeView;
class QPrinter;

namespace heduo::gui {

class Dialogs;
class PoetryRowModel;
class ProgressSplash;
class ServiceLink;

class PoetryPage : public QWidget {
  Q_OBJECT
 public:
  PoetryPage(ServiceLink& link, Dialogs& dialogs, QWidget* parent = nullptr);
  ~PoetryPage() override;

  // "生成" while this page is current: the poem's characters go into the
  // pools and every pair of pool characters behind the family name that the
  // quality filters pass is listed by a worker. False (nothing happens)
  // when the poem box is empty.
  bool generate(const GbkText& surname, generate::ElementPools& pools, const generate::NameFilters& filters = {});
  bool running() const { return run_.active(); }

  // The three loads of the browser; each ends with loadFinished. A load
  // asked for while another is under way is ignored.
  void loadDynasty(int number);
  void openPoet(int row);
  void openTitle(int row);
  bool loading() const { return loading_; }

  // The list as an .xlsx file; false after telling the person why.
  bool exportTo(const QString& file);
  // Prints the list (up to kPrintRows rows) on the printer.
  void printTo(QPrinter& printer);
  static constexpr int kPrintRows = 5000;

  QString currentDynasty() const { return currentDynasty_; }
  QStandardItemModel* poetsModel() const { return poets_; }
  QStandardItemModel* titlesModel() const { return titles_; }
  QPlainTextEdit* poemBox() const { return poemBox_; }
  PoetryRowModel* rowModel() const { return rows_; }
  QTreeView* rowView() const { return rowView_; }
  QProgressBar* progressBar() const { return progress_; }

 signals:
  void runStarted();
  void runFinished(int rows);
  void loadFinished();

 private:
  // Shows the progress window and hides the main window, asks the service
  // on the link's thread, and hands the answer to `show`.
  template <typename Ask, typename Show>
  void load(Ask ask, Show show);
  void onExportClicked();
  void onPrintClicked();

  ServiceLink& link_;
  Dialogs& dialogs_;
  QString currentDynasty_;
  bool loading_ = false;

  QStandardItemModel* poets_ = nullptr;
  QStandardItemModel* titles_ = nullptr;
  QTreeView* poetsView_ = nullptr;
  QTreeView* titlesView_ = nullptr;
  QPlainTextEdit* poemBox_ = nullptr;
  PoetryRowModel* rows_ = nullptr;
  QTreeView* rowView_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPointer<ProgressSplash> splash_;

  TaskHandle run_;
  BackgroundTasks tasks_{nullptr, 1};  // last: stopped before the page's parts go
};

}  // namespace heduo::gui

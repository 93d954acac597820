// Page 8 "诗词模式": the poetry browser (dynasty buttons, poets, titles, the
// poem box) over the data service, and the poetry names drawn from the poem
// box, listed by a background task into a model, with spreadsheet export and
// print. A load of the browser asks the service through the link and shows
// the progress window (the main window hidden) until the answer is in.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>

#include "app/process_state.h"
#include "engine/gbk_text.h"
#include "generate/name_filters.h"
#include "gui/background_tasks.h"
#include "gui/export_progress.h"
#include "results/sheet_export.h"

class QLineEdit;
class QPlainTextEdit;
class QSortFilterProxyModel;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTreeView;
class QPrinter;

namespace heduo::gui {

class Dialogs;
class PoetryRowModel;
class ProgressSplash;
class RowsExport;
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
  // asked for while another is under way is ignored. A dynasty empties the
  // titles and the poem box; a title shows the poem of the poet whose titles
  // are listed. Rows are those of the whole lists (a click on a filtered
  // list opens the row it shows).
  void loadDynasty(int number);
  void openPoet(int row);
  void openTitle(int row);
  bool loading() const { return loading_; }

  // Writes the list as it is now into an .xlsx file on a worker (further
  // sheets past a sheet's last row), the window handling its events
  // meanwhile. A progress dialog comes up once it takes longer than
  // ExportProgress::kDelayMs; its "取消" stops the export and nothing is
  // written then. The person is told what was written (rows and sheets),
  // that the export was cancelled, or why it failed; exportFinished ends it.
  // False (nothing starts) while an export runs.
  bool exportTo(const QString& file);
  bool exporting() const;
  ExportProgress* exportDialog() const;
  // What the person is told after a written export (its rows, file and
  // sheets).
  static QString exportSummary(const results::SheetExportReport& report, const QString& file);
  // Prints the list (up to kPrintRows rows) on the printer.
  void printTo(QPrinter& printer);
  static constexpr int kPrintRows = 5000;

  QString currentDynasty() const { return currentDynasty_; }
  QStandardItemModel* poetsModel() const { return poets_; }
  QStandardItemModel* titlesModel() const { return titles_; }
  // The lists as shown, filtered by the search boxes above them.
  QTreeView* poetsView() const { return poetsView_; }
  QTreeView* titlesView() const { return titlesView_; }
  QLineEdit* poetSearch() const { return poetSearch_; }
  QLineEdit* titleSearch() const { return titleSearch_; }
  QPlainTextEdit* poemBox() const { return poemBox_; }
  PoetryRowModel* rowModel() const { return rows_; }
  QTreeView* rowView() const { return rowView_; }
  QProgressBar* progressBar() const { return progress_; }
  // "收藏所选": stores the selected rows as favourites.
  QPushButton* keepButton() const { return keep_; }

 signals:
  void runStarted();
  void runFinished(int rows);
  // The quality filters removed every candidate of a run: why the list
  // stays empty, with their number.
  void filteredAway(const QString& sentence);
  void loadFinished();
  void exportFinished(bool written);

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
  QSortFilterProxyModel* poetsShown_ = nullptr;
  QSortFilterProxyModel* titlesShown_ = nullptr;
  QTreeView* poetsView_ = nullptr;
  QTreeView* titlesView_ = nullptr;
  QLineEdit* poetSearch_ = nullptr;
  QLineEdit* titleSearch_ = nullptr;
  // The dynasty and poet whose titles are listed.
  std::string titlesDynasty_;
  GbkText titlesPoetId_;
  QPlainTextEdit* poemBox_ = nullptr;
  PoetryRowModel* rows_ = nullptr;
  QTreeView* rowView_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* keep_ = nullptr;
  QPointer<ProgressSplash> splash_;
  RowsExport* export_ = nullptr;

  TaskHandle run_;
  BackgroundTasks tasks_{nullptr, 1};  // the run; last: stopped before the page's parts go
};

}  // namespace heduo::gui

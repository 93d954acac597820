// What the person does with a listed name: the two context menus of the
// result lists and the favourites list, the double-clicks, the picked-names
// box beside the first page's list, the favourites page over table mz, the
// text export of the picked names and the name report windows they open.
//
// The menu "右键菜单" serves the lists of pages 0 (宝宝取名), 2 (组合模式),
// 8 (诗词模式) and 10 (古典名句) and acts on the page shown; "右键菜单1" serves the favourites
// list of page 4. Every command works on the row selected at that moment
// and does nothing when no row is selected.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "app/process_state.h"
#include "gui/background_tasks.h"
#include "calendar/birth_moment.h"
#include "engine/scored_name.h"
#include "report/name_report.h"
#include "results/favourites_book.h"
#include "results/picked_names.h"

class QAbstractItemView;
class QAction;
class QMenu;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QWidget;

namespace heduo::gui {

class DetailRowModel;
class Dialogs;
class ReportWindow;

// The system clipboard, behind an interface so that tests use their own.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // True when the clipboard holds the text afterwards.
  virtual bool putText(const QString& text) = 0;
};

// The file-save dialog, behind an interface so that tests never block.
class SaveFileChooser {
 public:
  virtual ~SaveFileChooser() = default;
  // The chosen file (with `suffix` added when the name has none), or the
  // empty text when the person cancelled.
  virtual QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& filter,
                                 const QString& suffix) = 0;
};

class SystemClipboard : public Clipboard {
 public:
  bool putText(const QString& text) override;
};

class SaveFileDialog : public SaveFileChooser {
 public:
  QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& filter,
                         const QString& suffix) override;
};

// The main window's controls the commands work on.
struct NameListControls {
  QTabWidget* tabs = nullptr;
  QAbstractItemView* results = nullptr;      // page 0: one text per row (name and score label)
  QAbstractItemView* combination = nullptr;  // page 2: detailed rows
  QAbstractItemView* poetry = nullptr;       // page 8: detailed rows
  QAbstractItemView* classics = nullptr;     // 古典名句: names with their source line
  QAbstractItemView* assistant = nullptr;    // 为宝宝起名: names with their source line
  QAbstractItemView* favourites = nullptr;   // page 4: detailed rows
  // The list of names of a page (pages 0, 2 and 8), none on the others.
  std::function<QAbstractItemView*(int page)> nameListOf;
  DetailRowModel* favouritesModel = nullptr;
  QTextEdit* pickedBox = nullptr;
  QPushButton* clearPickedButton = nullptr;  // "清空" under the picked names
  QPushButton* exportButton = nullptr;       // "导出" of the settings group
  QPushButton* keepSelectedButton = nullptr;  // "收藏所选" under the poetry list
};

// What the commands need from the program around them.
struct NameListServices {
  QWidget* mainWindow = nullptr;  // hidden while a report is open
  store::LocalStore* store = nullptr;
  store::RecordSet* records = nullptr;  // bound to `store` once it opens
  app::ProcessState* state = nullptr;
  Dialogs* dialogs = nullptr;
  std::function<calendar::BirthMoment()> birthMoment;  // the birth boxes as they read now
  std::function<void()> reportOpening;  // done before a report window opens; may be empty
  // Shows a short line in the status bar (a copy or an add that worked);
  // when empty such lines go to a message box.
  std::function<void(const QString&)> notify;
  // "导出" on a page whose own list is exported instead of the picked names:
  // chooses the file with the chooser given and starts that export; false
  // on the other pages. May be empty.
  std::function<bool(SaveFileChooser&)> exportPageList;
};

class NameCommands : public QObject {
  Q_OBJECT
 public:
  NameCommands(const NameListControls& controls, const NameListServices& services, QObject* parent = nullptr);
  ~NameCommands() override;

  QMenu* listMenu() const { return listMenu_; }              // 右键菜单
  QMenu* favouritesMenu() const { return favouritesMenu_; }  // 右键菜单1

  void setClipboard(Clipboard* clipboard) { clipboard_ = clipboard; }
  void setFileChooser(SaveFileChooser* chooser) { chooser_ = chooser; }

  // Lists the stored favourites not shown before in this run.
  void refreshFavourites();
  // Keeps the picked names in the opened store from now on and shows the
  // ones kept by earlier runs before those picked in this one.
  void restorePicked();
  const results::FavouritesBook& favourites() const { return favourites_; }
  const results::PickedNames& picked() const { return picked_; }

  // Sets the report subject and opens the report window (with what the
  // list knows of the name); the main window stays hidden until the last
  // open report closes.
  ReportWindow* openReport(const engine::ScoredName& subject, bool modal, const report::NameFacts& facts = {});
  int openReportCount() const { return openReports_; }

  // Writes the picked names to the file as GBK text on a worker (the disk
  // never holds the window up; a progress dialog shows when it takes long),
  // telling the person why when it fails; pickedExported ends it. The file
  // is replaced only once the new text is completely on disk. False
  // (nothing starts) while an export runs.
  bool exportPickedTo(const QString& file);

  // The commands of "右键菜单", for the page shown.
  void scoreSelected();  // 名字评分
  void copySelected();   // 复制此名
  void addSelected();    // 加入列表
  void viewFavourites(); // 查看自选
  // "收藏所选" of the poetry page: every selected row's name becomes a
  // favourite in table mz; the status bar says how many were stored.
  void keepSelected();
  // The commands of "右键菜单1".
  void scoreFavourite();       // 查看评分
  void deleteFavourite();      // 删除此名
  void deleteAllFavourites();  // 删除全部
  // "导出" of the settings group: the list of the page shown where it has
  // one of its own (see NameListServices::exportPageList), else the picked
  // names.
  void exportPicked();
  // "清空" of the picked names: asks first, then empties the box and the
  // store's copy.
  void clearPicked();

 signals:
  void reportOpened(ReportWindow* window);
  void pickedExported(bool written);

 private:
  // The name list of the page shown (pages 0, 2 and 8), none on the others.
  QAbstractItemView* listShown() const;
  void popUp(QMenu* menu, QAbstractItemView* view, const QPoint& pos);
  void addFavourite(const engine::ScoredName& name);
  void copyText(const GbkText& text);
  // A line for the status bar, or a message box without one.
  void tell(const QString& text);
  void pick(const engine::ScoredName& name);
  void showPicked();
  void appendFavouriteRows(std::size_t from);
  QString storeProblem() const;

  NameListControls c_;
  NameListServices s_;
  results::FavouritesBook favourites_;
  results::PickedNames picked_;
  QMenu* listMenu_ = nullptr;
  QMenu* favouritesMenu_ = nullptr;
  SystemClipboard systemClipboard_;
  SaveFileDialog fileDialog_;
  Clipboard* clipboard_ = &systemClipboard_;
  SaveFileChooser* chooser_ = &fileDialog_;
  int openReports_ = 0;
  bool pickedKept_ = false;  // the picked names go to the store
  TaskHandle export_;
  BackgroundTasks tasks_{nullptr, 1};  // last: stopped before the rest goes
};

}  // namespace heduo::gui

// The main window: the toolbar, the settings panel, the twelve pages and the
// tray icon. The pages come from one table (caption, toolbar button, how
// the page is built, what "生成" does on it); the work is done by the naming
// session and the pages themselves.
#pragma once

#include <QMainWindow>
#include <QString>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/naming_session.h"
#include "app/process_state.h"
#include "calendar/birth_moment.h"
#include "gui/classic_generator.h"
#include "store/settings_file.h"

class QAbstractItemView;
class QAction;
class QLabel;
class QListView;
class QMenu;
class QPushButton;
class QSystemTrayIcon;
class QTabWidget;
class QTextEdit;
class QTimer;
class QTreeView;

namespace heduo::gui {

class ClassicsPage;
class AssistantPage;
class CombinationPage;
class Dialogs;
class DetailRowModel;
class EnglishPage;
class KnowledgePage;
class LookupRunner;
class NameCommands;
class NicknamePage;
class PoetryPage;
class ResultListModel;
class ScorePage;
class ServiceLink;
class SettingsPanel;

// What a main window needs from the program around it.
struct WindowEnv {
  std::filesystem::path dataFolder;
  app::ProcessState* state = nullptr;
  Dialogs* dialogs = nullptr;
  bool useTray = true;  // show the tray icon when the desktop has a tray
};

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // Pages of the tab control, in their order.
  enum Page {
    PageClassic = 0,
    PageBirthChart,
    PageCombination,
    PageScore,
    PageFavourites,
    PageKnowledge,
    PageTools,
    PageEnglish,
    PagePoetry,
    PageNickname,
    PageClassics,
    PageAssistant,
    PageIntroduction,
    PageCount
  };
  using ClassicTimer = ClassicGenerator::Timer;
  static constexpr int kTickMs = ClassicGenerator::kTickMs;
  // The size the window opens at.
  static constexpr QSize kDefaultSize{1000, 700};
  // How long a notice (a copy, an add) stays in the status bar.
  static constexpr int kNoticeMs = 8000;

  explicit MainWindow(WindowEnv env, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Opens the local store of the data folder, hands its three-talent
  // readings to the scoring and lists the stored favourites. On failure the
  // person is told why and the window keeps working without the store.
  bool openStore();
  bool storeOpen() const { return session_.StoreOpen(); }
  // Lists the stored favourites not shown yet in this run and marks them
  // as shown, so the three-character generator never lists them.
  void refreshFavourites();

  QTabWidget* tabs() const { return tabs_; }
  SettingsPanel* settingsPanel() const { return panel_; }
  QPushButton* generateButton() const;
  QPushButton* stopButton() const;
  QTimer* classicTimer(ClassicTimer t) const { return classic_->timer(t); }
  ResultListModel* resultModel() const { return resultModel_; }
  DetailRowModel* favouritesModel() const { return favouritesModel_; }
  CombinationPage* combinationPage() const { return combinationPage_; }
  // The runner of the online lookups (pages 1 and 6, the web search).
  LookupRunner* lookupRunner() const { return lookups_; }
  QSystemTrayIcon* trayIcon() const { return tray_; }
  QMenu* trayMenu() const { return trayMenu_; }
  // The data service (start-up check, update check) and page 8.
  ServiceLink* serviceLink() const { return serviceLink_; }
  PoetryPage* poetryPage() const { return poetryPage_; }
  // Names from the classics.
  ClassicsPage* classicsPage() const { return classicsPage_; }
  KnowledgePage* knowledgePage() const { return knowledgePage_; }
  EnglishPage* englishPage() const { return englishPage_; }
  NicknamePage* nicknamePage() const { return nicknamePage_; }
  // The context menus, double-clicks, favourites, picked names and name
  // reports; page 3.
  NameCommands* nameCommands() const { return nameCommands_; }
  ScorePage* scorePage() const { return scorePage_; }
  // The toolbar button with this text (the n-th one when two share it).
  QAction* toolbarAction(const QString& text, int n = 0) const;
  // The problem shown in the status line, empty when there is none.
  QString problemText() const;

 public slots:
  void onGenerateClicked();
  void onStopClicked();
  // One tick of a classic timer: at most one row is appended.
  void classicTick(ClassicTimer timer) { classic_->tick(timer); }
  void restoreFromTray();
  // The tray menu's "退出": asks, then ends the program.
  void requestExit();
  // Ends without the exit question (the program ends for another reason):
  // timers stop, the tray icon goes, the store closes.
  void shutdown();

 signals:
  // The person confirmed the exit question; the program should end.
  void exitConfirmed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // One page of the tab control and its toolbar button.
  struct PageSpec {
    Page id = PageClassic;
    QString caption{};                  // the tab's and the button's text
    QString glyph{};                    // the button's icon
    QColor colour{};
    std::function<QWidget*()> build{};  // makes the page
    std::function<void()> start{};      // what "生成" does on the page; empty: nothing
    bool needsFamilyName = false;       // the button shows it only with a current family name
    bool needsIdleGenerate = false;     // ... and only while no run holds "生成"
    std::function<void()> before{};     // what the button does before showing it
    std::function<QAbstractItemView*()> nameList{};  // its list of names, for the name commands
    std::function<QAbstractItemView*()> listed{};    // the list the status line counts
  };
  enum class ProblemSource { Dates, Options, Settings };

  std::vector<PageSpec> pageTable();
  void buildToolbar();
  void buildTray();
  void wireNameCommands();

  void onFamilyNameChanged();
  void onDateEdited(calendar::DateField field, const QString& text);
  void checkDates(bool showProblem);
  void onPageChanged(int index);
  void showCaption();
  // The status line's count of the rows of the page in view.
  void showCount();
  void setProblem(ProblemSource source, const QString& text);
  // The checked family name made the current one; on a problem, a message,
  // the focus in the family-name box and nothing.
  std::optional<GbkText> takeSurname();
  // "生成" on 为宝宝起名, or its 换一批 (`nextBatch`).
  void startAssistant(bool nextBatch);
  void writeFamilyName();
  // Saves the five birth boxes as they read now.
  void writeDates();
  void openBirthChart();
  void setGenerateBusy(bool busy);

  WindowEnv env_;
  app::NamingSession session_;
  store::SettingsFile settings_;  // setsoft.ini: the family name and the birth boxes
  bool exiting_ = false;
  std::vector<PageSpec> pages_;

  SettingsPanel* panel_ = nullptr;
  ClassicGenerator* classic_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  ResultListModel* resultModel_ = nullptr;
  QListView* resultView_ = nullptr;
  QTextEdit* pickedBox_ = nullptr;
  QPushButton* clearPickedButton_ = nullptr;
  DetailRowModel* favouritesModel_ = nullptr;
  QTreeView* favouritesView_ = nullptr;
  QLabel* problemLabel_ = nullptr;
  QLabel* countLabel_ = nullptr;
  std::map<ProblemSource, QString> problems_;

  QSystemTrayIcon* tray_ = nullptr;
  QMenu* trayMenu_ = nullptr;
  LookupRunner* lookups_ = nullptr;
  CombinationPage* combinationPage_ = nullptr;
  ServiceLink* serviceLink_ = nullptr;
  PoetryPage* poetryPage_ = nullptr;
  ClassicsPage* classicsPage_ = nullptr;
  AssistantPage* assistantPage_ = nullptr;
  KnowledgePage* knowledgePage_ = nullptr;
  EnglishPage* englishPage_ = nullptr;
  NicknamePage* nicknamePage_ = nullptr;
  NameCommands* nameCommands_ = nullptr;
  ScorePage* scorePage_ = nullptr;
};

}  // namespace heduo::gui

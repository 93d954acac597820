#include "gui/main_window.h"

#include <algorithm>
#include "store/avoid_list.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTreeView>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/birth_input.h"
#include "app/config_file.h"
#include "app/service_settings.h"
#include "gui/artwork.h"
#include "gui/birth_chart_window.h"
#include "gui/assistant_page.h"
#include "gui/classics_page.h"
#include "gui/combination_page.h"
#include "gui/contact_window.h"
#include "gui/detail_row_model.h"
#include "gui/dialogs.h"
#include "gui/english_page.h"
#include "gui/fun_tools_page.h"
#include "gui/knowledge_page.h"
#include "gui/list_columns.h"
#include "gui/lookup_pages.h"
#include "gui/lookup_runner.h"
#include "gui/lunar_clock_window.h"
#include "gui/name_commands.h"
#include "gui/name_filter_bar.h"
#include "gui/name_list_pages.h"
#include "gui/nickname_page.h"
#include "gui/pages.h"
#include "gui/poetry_page.h"
#include "gui/qt_text.h"
#include "gui/result_list_model.h"
#include "gui/score_page.h"
#include "gui/service_link.h"
#include "gui/settings_panel.h"
#include "store/data_folder.h"

namespace heduo::gui {
namespace {

const QString kInfoCaption = "信息：";

}  // namespace

MainWindow::MainWindow(WindowEnv env, QWidget* parent)
    : QMainWindow(parent),
      env_(std::move(env)),
      session_(env_.dataFolder, env_.state ? *env_.state : app::TheProcessState()),
      settings_(store::SettingsFilePath(env_.dataFolder)) {
  Q_ASSERT(env_.dialogs);
  setObjectName("主窗口");
  setWindowTitle("禾朵起名软件");
  setWindowIcon(QIcon(artwork::emblem(64)));
  // Every toolbar button and every column in view on a 1024×768 screen;
  // centred on the screen, never past its top left corner.
  resize(kDefaultSize);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect room = screen->availableGeometry();
    const QPoint centred = room.center() - QRect(QPoint(), kDefaultSize).center() - QPoint(0, 15);
    move(std::max(centred.x(), room.left()), std::max(centred.y(), room.top()));
  }

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(4, 4, 4, 2);
  layout->setSpacing(4);
  panel_ = new SettingsPanel(central);
  layout->addWidget(panel_);
  connect(panel_, &SettingsPanel::surnameEdited, this, &MainWindow::onFamilyNameChanged);
  connect(panel_, &SettingsPanel::dateEdited, this, &MainWindow::onDateEdited);
  connect(panel_, &SettingsPanel::datesCommitted, this, [this] {
    writeDates();
    checkDates(true);
  });
  connect(panel_, &SettingsPanel::generateClicked, this, &MainWindow::onGenerateClicked);
  connect(panel_, &SettingsPanel::stopClicked, this, &MainWindow::onStopClicked);

  const app::ConfigFile config(app::ConfigFilePath(env_.dataFolder));
  lookups_ = new LookupRunner(app::LoadLookupSettings(config), this);
  serviceLink_ = new ServiceLink(env_.dataFolder, *env_.dialogs, this);
  connect(serviceLink_, &ServiceLink::quitRequested, this, [this] {
    shutdown();
    emit exitConfirmed();
  });
  tabs_ = new QTabWidget(central);
  tabs_->setObjectName("高级选择夹1");
  pages_ = pageTable();
  for (const PageSpec& page : pages_) tabs_->addTab(page.build(), page.caption);
  buildToolbar();
  tabs_->addTab(pages::introduction(tabs_), "介绍");
  lookups::attachWebSearch(poetryPage_, *lookups_, [this](const QString& problem) {
    env_.dialogs->inform(kInfoCaption, problem, Dialogs::Icon::Information);
  });
  layout->addWidget(tabs_, 1);
  setCentralWidget(central);

  classic_ = new ClassicGenerator(*panel_, session_, *resultModel_, *env_.dialogs, this);
  connect(classic_, &ClassicGenerator::problemChanged, this,
          [this](const QString& problem) { setProblem(ProblemSource::Options, problem); });
  // The caption says what a press does on the page shown: on the first page
  // what the classic run does next, elsewhere start that page's run.
  connect(classic_, &ClassicGenerator::stateChanged, this, &MainWindow::showCaption);
  connect(panel_, &SettingsPanel::runChoiceChanged, classic_, &ClassicGenerator::choiceChanged);
  wireNameCommands();
  connect(tabs_, &QTabWidget::currentChanged, this, &MainWindow::onPageChanged);
  // Every result table sorts on a header click and keeps its column widths.
  auto* columns = new ListColumns(store::SettingsFilePath(env_.dataFolder), this);
  for (QTreeView* table : {combinationPage_->listView(), poetryPage_->rowView(), favouritesView_,
                           englishPage_->listView(), nicknamePage_->listView(), classicsPage_->listView(),
                           assistantPage_->listView()})
    columns->attach(table);

  problemLabel_ = new QLabel(this);
  problemLabel_->setObjectName("提示");
  problemLabel_->setStyleSheet("color: #c62828;");
  countLabel_ = new QLabel(this);
  countLabel_->setObjectName("生成数量");
  statusBar()->addWidget(problemLabel_, 1);
  statusBar()->addPermanentWidget(countLabel_);
  for (const PageSpec& page : pages_) {
    if (!page.listed) continue;
    QAbstractItemModel* model = page.listed()->model();
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
      connect(model, signal, this, &MainWindow::showCount);
    connect(model, &QAbstractItemModel::modelReset, this, &MainWindow::showCount);
  }
  buildTray();

  // Restore the family name and the birth boxes as they were last typed;
  // a box never typed into shows the present moment.
  panel_->filterBar()->attach(env_.dataFolder, &settings_);
  const GbkText saved = settings_.Read(app::FamilyNameSection(), app::FamilyNameKey());
  session_.SetCurrentSurname(saved);
  panel_->setSurname(qs(saved));
  calendar::DateTexts dates = calendar::DateTextsNow();
  for (int f = 0; f < calendar::kDateFieldCount; ++f) {
    const auto field = static_cast<calendar::DateField>(f);
    if (GbkText box = settings_.Read(app::BirthDateSection(), app::DateFieldKey(field)); !box.empty())
      dates[field] = std::move(box);
  }
  panel_->setDateTexts(dates);
  checkDates(false);
  // A settings file that cannot be used (over its limit, unreadable) is
  // neither read nor overwritten; the line under the window says so.
  std::string avoidProblem;
  store::ReadAvoidList(env_.dataFolder, &avoidProblem);
  const std::string settingsProblem = settings_.Problem().empty() ? avoidProblem : settings_.Problem();
  if (!settingsProblem.empty()) setProblem(ProblemSource::Settings, QString::fromStdString(settingsProblem));

  // The start shows the introduction page; like every page change this
  // lists the stored favourites (none while the store is still closed).
  tabs_->setCurrentIndex(PageIntroduction);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildToolbar() {
  auto* bar = new QToolBar("工具条1", this);
  bar->setObjectName("工具条1");
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setIconSize(QSize(28, 28));
  bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  bar->setContextMenuPolicy(Qt::PreventContextMenu);
  addToolBar(Qt::TopToolBarArea, bar);
  setContextMenuPolicy(Qt::NoContextMenu);

  const auto add = [this, bar](const QString& text, const QString& glyph, const QColor& colour, auto handler) {
    QAction* a = bar->addAction(artwork::glyphIcon(glyph, colour), text);
    a->setObjectName(text);
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  // The buttons that show a page, in the toolbar's order; the separators
  // fall before 组合模式 and after 取小名.
  // 为宝宝起名, the page a parent opens first, leads them.
  for (const Page id : {PageAssistant, PageClassic, PageBirthChart, PageScore, PageFavourites, PageKnowledge, PageTools,
                        PageCombination, PagePoetry, PageClassics, PageEnglish, PageNickname}) {
    const PageSpec& page = pages_[id];
    if (id == PageCombination) bar->addSeparator();
    add(page.caption, page.glyph, page.colour, [this, id] {
      const PageSpec& p = pages_[id];
      // A page that needs what is missing says so, as "生成" does.
      if (p.needsFamilyName && session_.CurrentSurname().empty()) {
        env_.dialogs->inform(kInfoCaption, "请先在“姓氏”框中输入宝宝的姓氏，再打开“" + p.caption + "”。",
                             Dialogs::Icon::Warning);
        panel_->surnameEdit()->setFocus();
        return;
      }
      if (p.needsIdleGenerate && !generateButton()->isEnabled()) {
        statusBar()->showMessage("正在生成名字：等这次生成结束后再打开“" + p.caption + "”。", kNoticeMs);
        return;
      }
      if (p.before) p.before();
      tabs_->setCurrentIndex(id);
    });
  }
  const QColor orange(0xe0, 0x8e, 0x2f), grey(0x8a, 0x94, 0x9c);
  bar->addSeparator();
  QAction* chart = add("生辰八字", "命", orange, [this] { openBirthChart(); });
  chart->setObjectName("生辰八字窗口");
  chart->setToolTip("打开生辰八字窗口：五行分析与取名偏旁");
  add("联系我们", "联", grey, [this] { (new ContactWindow(env_.dataFolder, this))->show(); });
  QAction* home = add("官方主页", "主", grey, [this] {
    const QString problem = openHomePage(env_.dataFolder);
    if (!problem.isEmpty()) env_.dialogs->inform(kInfoCaption, problem, Dialogs::Icon::Information);
  });
  home->setToolTip("在网页浏览器中打开禾朵起名软件的主页");
}

QAction* MainWindow::toolbarAction(const QString& text, int n) const {
  const auto* bar = findChild<QToolBar*>("工具条1");
  for (QAction* a : bar->actions()) {
    if (a->text() == text && n-- == 0) return a;
  }
  return nullptr;
}

void MainWindow::wireNameCommands() {
  NameListControls lists;
  lists.tabs = tabs_;
  lists.results = resultView_;
  lists.combination = combinationPage_->listView();
  lists.poetry = poetryPage_->rowView();
  lists.classics = classicsPage_->listView();
  lists.assistant = assistantPage_->listView();
  lists.nameListOf = [this](int page) -> QAbstractItemView* {
    const bool listed = page >= 0 && page < static_cast<int>(pages_.size()) && pages_[static_cast<std::size_t>(page)].nameList;
    return listed ? pages_[static_cast<std::size_t>(page)].nameList() : nullptr;
  };
  lists.favourites = favouritesView_;
  lists.favouritesModel = favouritesModel_;
  lists.pickedBox = pickedBox_;
  lists.clearPickedButton = clearPickedButton_;
  lists.exportButton = panel_->exportButton();
  lists.keepSelectedButton = poetryPage_->keepButton();
  NameListServices services;
  services.mainWindow = this;
  services.store = &session_.Store();
  services.records = &session_.Records();
  services.state = &session_.State();
  services.dialogs = env_.dialogs;
  services.notify = [this](const QString& text) { statusBar()->showMessage(text, kNoticeMs); };
  // 组合模式 and 诗词模式 export their own lists as workbooks.
  services.exportPageList = [this](SaveFileChooser& chooser) {
    const int page = tabs_->currentIndex();
    if (page != PageCombination && page != PagePoetry) return false;
    const QAbstractItemView* list = page == PageCombination ? combinationPage_->listView() : poetryPage_->rowView();
    if (list->model()->rowCount() == 0) {
      env_.dialogs->inform(kInfoCaption, "列表中还没有名字，没有可导出的内容。请先点“生成”。", Dialogs::Icon::Information);
      return true;
    }
    const QString file = chooser.chooseSaveFile(this, "导出到 Excel 工作簿", "Excel 工作簿 (*.xlsx)", "xlsx");
    if (file.isEmpty()) return true;
    if (page == PageCombination) {
      combinationPage_->exportTo(file, *env_.dialogs);
    } else {
      poetryPage_->exportTo(file);
    }
    return true;
  };
  services.birthMoment = [this] { return calendar::BirthMomentOf(panel_->dateTexts()); };
  // A report window takes the family name saved in the settings as the
  // current one, as the generators would at their next start.
  services.reportOpening = [this] {
    session_.SetCurrentSurname(settings_.Read(app::FamilyNameSection(), app::FamilyNameKey()));
  };
  nameCommands_ = new NameCommands(lists, services, this);
}

void MainWindow::buildTray() {
  trayMenu_ = new QMenu("托盘菜单", this);
  trayMenu_->setObjectName("托盘菜单");
  const auto item = [this](const QString& text, auto handler) {
    QAction* a = trayMenu_->addAction(text);
    a->setObjectName(text);
    connect(a, &QAction::triggered, this, handler);
  };
  item("打开主窗口", [this] { restoreFromTray(); });
  item("软件更新", [this] { serviceLink_->checkForUpdate(true); });
  item("退出", [this] { requestExit(); });

  tray_ = new QSystemTrayIcon(QIcon(artwork::emblem(64)), this);
  tray_->setObjectName("托盘图标1");
  tray_->setToolTip("禾朵起名软件");
  tray_->setContextMenu(trayMenu_);
  connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::DoubleClick) restoreFromTray();
  });
  if (env_.useTray && QSystemTrayIcon::isSystemTrayAvailable()) tray_->show();
}

QPushButton* MainWindow::generateButton() const { return panel_->generateButton(); }
QPushButton* MainWindow::stopButton() const { return panel_->stopButton(); }

bool MainWindow::openStore() {
  if (!session_.OpenStore()) {
    env_.dialogs->inform("出错",
                         "无法打开本地数据库，三才评分和收藏的名字暂时不能使用，其他功能不受影响。\n\n" +
                             QString::fromStdString(session_.StoreError()),
                         Dialogs::Icon::Warning);
    return false;
  }
  if (const std::string& damage = session_.Store().Damage(); !damage.empty())  // scoring goes on with the built-in readings
    env_.dialogs->inform("出错", QString::fromStdString(damage), Dialogs::Icon::Warning);
  refreshFavourites();
  nameCommands_->restorePicked();
  return true;
}

void MainWindow::refreshFavourites() { nameCommands_->refreshFavourites(); }

void MainWindow::showCaption() {
  panel_->showNextAction(tabs_->currentIndex() == PageClassic ? classic_->nextAction() : GenerateAction::Start);
}

void MainWindow::onPageChanged(int) {
  showCaption();
  refreshFavourites();
  showCount();
}

void MainWindow::showCount() {
  const int page = tabs_->currentIndex();
  const bool listed = page >= 0 && page < static_cast<int>(pages_.size()) && pages_[static_cast<std::size_t>(page)].listed;
  const int rows = listed ? pages_[static_cast<std::size_t>(page)].listed()->model()->rowCount() : 0;
  countLabel_->setText(rows > 0 ? QString("本页共 %1 个名字").arg(rows) : QString());
}

void MainWindow::setGenerateBusy(bool busy) { generateButton()->setEnabled(!busy); }

void MainWindow::writeFamilyName() {
  // A name GBK cannot hold is not written; generation reports it.
  if (const auto name = toGbk(panel_->surnameText()))
    settings_.Write(app::FamilyNameSection(), app::FamilyNameKey(), *name);
}

void MainWindow::onFamilyNameChanged() { writeFamilyName(); }

void MainWindow::onDateEdited(calendar::DateField field, const QString& text) {
  if (const auto value = toGbk(text))
    settings_.Write(app::BirthDateSection(), app::DateFieldKey(field), *value);
  checkDates(false);
}

void MainWindow::writeDates() {
  const calendar::DateTexts dates = panel_->dateTexts();
  for (int f = 0; f < calendar::kDateFieldCount; ++f) {
    const auto field = static_cast<calendar::DateField>(f);
    if (settings_.Read(app::BirthDateSection(), app::DateFieldKey(field)) != dates[field])
      settings_.Write(app::BirthDateSection(), app::DateFieldKey(field), dates[field]);
  }
}

void MainWindow::checkDates(bool showProblem) {
  const calendar::BirthMoment birth = calendar::BirthMomentOf(panel_->dateTexts());
  const QString problem = qs(calendar::BirthProblemText(birth));
  panel_->showDateProblem(problem);
  if (problem.isEmpty()) {
    setProblem(ProblemSource::Dates, {});
  } else if (showProblem) {
    setProblem(ProblemSource::Dates, "宝宝生日：" + problem);
  }
}

void MainWindow::setProblem(ProblemSource source, const QString& text) {
  if (text.isEmpty()) {
    problems_.erase(source);
  } else {
    problems_[source] = text;
  }
  problemLabel_->setText(problems_.empty() ? QString() : problems_.begin()->second);
}

QString MainWindow::problemText() const { return problemLabel_->text(); }

std::optional<GbkText> MainWindow::takeSurname() {
  QString problem;
  const auto surname = panel_->checkedSurname(&problem);
  if (!surname) {
    env_.dialogs->inform(kInfoCaption, problem, Dialogs::Icon::Warning);
    panel_->surnameEdit()->setFocus();
    return std::nullopt;
  }
  session_.SetCurrentSurname(*surname);
  return surname;
}

void MainWindow::onGenerateClicked() {
  // The introduction page goes away for good; a click made on it generates
  // on the first page.
  if (tabs_->currentIndex() == PageIntroduction) tabs_->setCurrentIndex(PageClassic);
  tabs_->setTabVisible(PageIntroduction, false);
  writeFamilyName();
  panel_->filterBar()->reloadOwnList();  // heduo-cli avoid may have changed it
  const int page = tabs_->currentIndex();
  if (page >= 0 && page < static_cast<int>(pages_.size()) && pages_[static_cast<std::size_t>(page)].start)
    pages_[static_cast<std::size_t>(page)].start();
}

void MainWindow::onStopClicked() { classic_->stop(); }

void MainWindow::openBirthChart() {
  auto* window = new BirthChartWindow(calendar::BirthMomentOf(panel_->dateTexts()), this);
  window->show();
}

void MainWindow::restoreFromTray() {
  showNormal();
  raise();
  activateWindow();
}

void MainWindow::shutdown() {
  exiting_ = true;
  classic_->halt();
  if (tray_) tray_->hide();
  session_.CloseStore();
}

void MainWindow::requestExit() {
  if (!env_.dialogs->ask("询问?", "您确定要退出程序吗?")) return;
  shutdown();
  emit exitConfirmed();
  close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!exiting_) {
    if (!env_.dialogs->ask("询问?", "您确定要退出程序吗?")) {
      event->ignore();
      return;
    }
    shutdown();
    emit exitConfirmed();
  }
  event->accept();
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && isMinimized() && tray_ && tray_->isVisible()) {
    // Without a tray the window stays an ordinary minimised window, so it can
    // always be found again.
    QTimer::singleShot(0, this, &QWidget::hide);
  }
}

}  // namespace heduo::gui

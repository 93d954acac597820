// The window's pages, one entry each: what the tab and the toolbar button
// show, how the page is built, what 生成 does on it and what it needs first.
#include "gui/main_window.h"

#include <QAction>
#include <QCloseEvent>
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
#include "gui/assistant_page.h"
#include "gui/birth_chart_window.h"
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

std::vector<MainWindow::PageSpec> MainWindow::pageTable() {
  const std::string knowledgeSite = app::KnowledgeSiteHost(app::ConfigFile(app::ConfigFilePath(env_.dataFolder)));
  const auto noProblem = [this] { setProblem(ProblemSource::Options, {}); };
  const QColor green(0x3f, 0xa5, 0x6b), pink(0xd9, 0x6a, 0x92), blue(0x3f, 0x83, 0xc8), orange(0xe0, 0x8e, 0x2f),
      purple(0x8a, 0x6c, 0xc8);
  // In the order of the tabs; "生成" on a page without a start does nothing.
  std::vector<PageSpec> pages;
  pages.push_back({.id = PageClassic, .caption = "宝宝取名", .glyph = "名", .colour = green,
                   .build = [this] {
                     auto* page = new ClassicPage(tabs_);
                     resultModel_ = page->model();
                     resultView_ = page->view();
                     pickedBox_ = page->pickedBox();
                     clearPickedButton_ = page->clearPickedButton();
                     return page;
                   },
                   .start = [this] { classic_->press(); },
                   .nameList = [this] { return static_cast<QAbstractItemView*>(resultView_); },
                   .listed = [this] { return static_cast<QAbstractItemView*>(resultView_); }});
  pages.push_back({.id = PageBirthChart, .caption = "生辰八字", .glyph = "八", .colour = orange,
                   .build = [this] {
                     return lookups::nameTestPage(tabs_, *lookups_, [this] { return panel_->surnameText(); });
                   }});
  pages.push_back({.id = PageCombination, .caption = "组合模式", .glyph = "组", .colour = green,
                   .build = [this] {
                     combinationPage_ = new CombinationPage(tabs_);
                     connect(combinationPage_, &CombinationPage::runningChanged, this, &MainWindow::setGenerateBusy);
                     return combinationPage_;
                   },
                   .start = [this, noProblem] {
                     noProblem();
                     // The family name as typed, empty or not.
                     const GbkText surname = panel_->typedSurname();
                     session_.SetCurrentSurname(surname);
                     combinationPage_->start(surname, panel_->filterBar()->filters());
                   },
                   .needsFamilyName = true,
                   .nameList = [this] { return combinationPage_->listView(); },
                   .listed = [this] { return combinationPage_->listView(); }});
  pages.push_back({.id = PageScore, .caption = "名字评分", .glyph = "评", .colour = blue, .build = [this] {
                     return scorePage_ = new ScorePage(
                                [this] { return panel_->surnameText(); },
                                [this](const engine::ScoredName& s) { nameCommands_->openReport(s, false); }, tabs_);
                   }});
  pages.push_back({.id = PageFavourites, .caption = "自选列表", .glyph = "藏", .colour = pink,
                   .build = [this] {
                     auto* page = new FavouritesPage(tabs_);
                     favouritesModel_ = page->model();
                     favouritesView_ = page->view();
                     return page;
                   },
                   .before = [this] { refreshFavourites(); },
                   .listed = [this] { return favouritesView_; }});
  pages.push_back({.id = PageKnowledge, .caption = "取名知识", .glyph = "知", .colour = purple,
                   .build = [this, knowledgeSite] { return knowledgePage_ = new KnowledgePage(knowledgeSite, tabs_); },
                   .before = [this] { knowledgePage_->fillTree(); }});  // the first press fills the tree
  pages.push_back({.id = PageTools, .caption = "趣味工具", .glyph = "趣", .colour = orange,
                   .build = [this, knowledgeSite] {
                     const LunarClockEnv clock{&calendar::TheSystemTimeSource(), &calendar::TheSystemMachine(),
                                               env_.dialogs};
                     return BuildFunToolsPage(tabs_, FunToolPages(*lookups_, knowledgeSite, clock));
                   }});
  pages.push_back({.id = PageEnglish, .caption = "取英文名", .glyph = "英", .colour = blue,
                   .build = [this] { return englishPage_ = new EnglishPage(tabs_); },
                   .start = [this, noProblem] {
                     noProblem();
                     if (const auto sex = panel_->sex()) englishPage_->fill(*sex);
                   },
                   .needsFamilyName = true,
                   .needsIdleGenerate = true,
                   .listed = [this] { return englishPage_->listView(); }});
  pages.push_back({.id = PagePoetry, .caption = "诗词模式", .glyph = "诗", .colour = pink,
                   .build = [this] {
                     poetryPage_ = new PoetryPage(*serviceLink_, *env_.dialogs, tabs_);
                     connect(poetryPage_, &PoetryPage::runStarted, this, [this] { setGenerateBusy(true); });
                     connect(poetryPage_, &PoetryPage::runFinished, this, [this] { setGenerateBusy(false); });
                     connect(poetryPage_, &PoetryPage::filteredAway, this,
                             [this](const QString& sentence) { setProblem(ProblemSource::Options, sentence); });
                     return poetryPage_;
                   },
                   .start = [this, noProblem] {
                     noProblem();
                     if (const auto surname = takeSurname())
                       poetryPage_->generate(*surname, session_.State().elementPools, panel_->filterBar()->filters());
                   },
                   .needsFamilyName = true,
                   .needsIdleGenerate = true,
                   .nameList = [this] { return poetryPage_->rowView(); },
                   .listed = [this] { return poetryPage_->rowView(); }});
  pages.push_back({.id = PageNickname, .caption = "取小名", .glyph = "小", .colour = purple,
                   .build = [this] {
                     nicknamePage_ = new NicknamePage(tabs_);
                     connect(nicknamePage_, &NicknamePage::runningChanged, this, &MainWindow::setGenerateBusy);
                     // The custom evaluation counts the family name as typed,
                     // and makes it the current one.
                     nicknamePage_->setSurnameSource([this] {
                       const GbkText surname = panel_->typedSurname();
                       session_.SetCurrentSurname(surname);
                       return surname;
                     });
                     return nicknamePage_;
                   },
                   .start = [this, noProblem] {
                     noProblem();
                     if (nicknamePage_->running()) return;
                     // The family name in the box is the one the numbers are
                     // counted for.
                     if (const auto surname = takeSurname()) nicknamePage_->start(*surname);
                   },
                   .needsFamilyName = true,
                   .needsIdleGenerate = true,
                   .listed = [this] { return nicknamePage_->listView(); }});
  pages.push_back({.id = PageClassics, .caption = "古典名句", .glyph = "典", .colour = green,
                   .build = [this] {
                     classicsPage_ = new ClassicsPage(tabs_);
                     connect(classicsPage_, &ClassicsPage::runningChanged, this, &MainWindow::setGenerateBusy);
                     return classicsPage_;
                   },
                   .start = [this, noProblem] {
                     noProblem();
                     const auto sex = panel_->sex();
                     if (classicsPage_->running() || !sex) return;
                     if (const auto surname = takeSurname())
                       classicsPage_->start(serviceLink_->settings(), *surname, *sex, panel_->filterBar()->settings());
                   },
                   .needsFamilyName = true,
                   .needsIdleGenerate = true,
                   .nameList = [this] { return classicsPage_->listView(); },
                   .listed = [this] { return classicsPage_->listView(); }});
  pages.push_back({.id = PageAssistant, .caption = "为宝宝起名", .glyph = "宝", .colour = pink,
                   .build = [this] {
                     assistantPage_ = new AssistantPage(tabs_);
                     connect(assistantPage_, &AssistantPage::runningChanged, this, &MainWindow::setGenerateBusy);
                     connect(assistantPage_, &AssistantPage::nextBatchRequested, this, [this] { startAssistant(true); });
                     return assistantPage_;
                   },
                   .start = [this, noProblem] {
                     noProblem();
                     startAssistant(false);
                   },
                   .needsFamilyName = true,
                   .needsIdleGenerate = true,
                   .nameList = [this] { return assistantPage_->listView(); },
                   .listed = [this] { return assistantPage_->listView(); }});
  return pages;
}

void MainWindow::startAssistant(bool nextBatch) {
  const auto sex = panel_->sex();
  if (assistantPage_->running() || !sex) return;
  const auto surname = takeSurname();
  if (!surname) return;
  const calendar::BirthMoment birth = calendar::BirthMomentOf(panel_->dateTexts());
  std::optional<calendar::DateTime> moment;
  if (calendar::BirthProblemText(birth).empty()) moment = birth.moment;
  assistantPage_->start(serviceLink_->settings(), *surname, *sex, moment, panel_->filterBar()->ownList(), nextBatch);
}

}  // namespace heduo::gui

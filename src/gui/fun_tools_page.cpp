#include "gui/fun_tools_page.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

#include "gui/almanac_pages.h"
#include "gui/lookup_pages.h"
#include "gui/lunar_clock_window.h"
#include "gui/qt_text.h"
#include "services/knowledge_site.h"

namespace heduo::gui {
namespace {

// Page "万年历" holds a line about the tool; becoming the current page opens
// the tool, not modal, or brings the one open to the front. It belongs to
// the main window and closes with it.
ToolPage LunarClockPage(LunarClockEnv env) {
  auto open = std::make_shared<QPointer<LunarClockWindow>>();
  return {.entry = "万年历",
          .build = [](QWidget* parent) {
            auto* note = new QWidget(parent);
            auto* layout = new QVBoxLayout(note);
            layout->addWidget(new QLabel("<b>万年历</b>", note));
            auto* text = new QLabel("农历、公历月历，日历牌与四柱换算，时钟与定时事务在“农历时钟工具”窗口中。", note);
            text->setWordWrap(true);
            layout->addWidget(text);
            layout->addStretch();
            return note;
          },
          .shown = [env, open](QWidget* page) {
            if (LunarClockWindow* w = *open) {
              w->showNormal();
              w->raise();
              w->activateWindow();
              return;
            }
            auto* w = new LunarClockWindow(env, page->window());
            *open = w;
            w->show();
          }};
}

}  // namespace

std::vector<ToolPage> FunToolPages(LookupRunner& runner, const std::string& siteHost, LunarClockEnv clock) {
  using namespace almanac_pages;
  using namespace lookups;
  const auto web = [&siteHost](std::size_t k, const char* boxName) {
    const auto& [caption, path] = services::ToolPagePaths()[k];
    return ToolPage{.entry = qs(caption), .build = [siteHost, boxName, path = path](QWidget* parent) {
                      return webBoxPage(parent, boxName, siteHost, path);
                    }};
  };
  return {
      // The lucky days open on the current year.
      {.entry = "黄道吉日", .build = [](QWidget* p) { return luckyDaysPage(p, QDate::currentDate().year()); }},
      {.entry = "节日大全", .build = &festivalsPage},
      // Each showing adds the choices of the conception question again.
      {.entry = "生男生女", .build = [&runner](QWidget* p) { return genderPage(p, runner); },
       .shown = &appendConceptionChoices},
      {.entry = "血型配对", .build = [&runner](QWidget* p) { return bloodTypePage(p, runner); }},
      {.entry = "2012年生肖运程", .build = &fortunePage},
      {.entry = "生肖纪年对照表", .build = &zodiacYearPage},
      {.entry = "指纹预测", .build = [&runner](QWidget* p) { return fingerprintPage(p, runner); }},
      {.entry = "星座配对", .build = [&runner](QWidget* p) { return constellationPage(p, runner); }},
      web(0, "超文本浏览框2"),
      web(1, "超文本浏览框4"),
      {.entry = "分析号码", .build = [&runner](QWidget* p) { return numberLuckPage(p, runner); }},
      {.entry = "生肖配对", .build = [&runner](QWidget* p) { return zodiacPage(p, runner); }},
      web(2, "超文本浏览框6"),
      web(3, "超文本浏览框百家姓"),
      {.entry = "藏头诗", .build = [&runner](QWidget* p) { return acrosticPage(p, runner); }},
      LunarClockPage(clock),
  };
}

QWidget* BuildFunToolsPage(QWidget* parent, const std::vector<ToolPage>& pages) {
  auto* page = new QWidget(parent);
  auto* layout = new QHBoxLayout(page);
  auto* menu = new QListWidget(page);
  menu->setObjectName("卷帘式菜单1");
  menu->setMaximumWidth(150);
  auto* inner = new QTabWidget(page);
  inner->setObjectName("高级选择夹2");
  inner->tabBar()->hide();  // pages are chosen through the menu
  for (std::size_t i = 0; i < pages.size(); ++i) {
    menu->addItem(pages[i].entry);
    inner->addTab(pages[i].build(inner), QString::number(i + 1));
  }
  QObject::connect(inner, &QTabWidget::currentChanged, inner, [inner, pages](int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < pages.size() && pages[static_cast<std::size_t>(index)].shown)
      pages[static_cast<std::size_t>(index)].shown(inner->widget(index));
  });
  QObject::connect(menu, &QListWidget::currentRowChanged, inner, &QTabWidget::setCurrentIndex);
  menu->setCurrentRow(0);
  layout->addWidget(menu);
  layout->addWidget(inner, 1);
  return page;
}

}  // namespace heduo::gui

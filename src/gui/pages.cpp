#include "gui/pages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QPushButton>
#include <QStackedWidget>
#include <QAbstractTableModel>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "gui/artwork.h"
#include "gui/qt_text.h"
#include "tools/knowledge.h"

namespace heduo::gui::pages {
namespace {

// The columns of a list whose rows come with a later feature.
class ColumnsOnlyModel : public QAbstractTableModel {
 public:
  ColumnsOnlyModel(const QStringList& headers, QObject* parent) : QAbstractTableModel(parent), headers_(headers) {}
  int rowCount(const QModelIndex&) const override { return 0; }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(headers_.size());
  }
  QVariant data(const QModelIndex&, int) const override { return {}; }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= headers_.size()) return {};
    return headers_.at(section);
  }

 private:
  QStringList headers_;
};

// An empty list with its column headers.
QTreeView* emptyList(QWidget* parent, const QString& name, const QStringList& headers) {
  auto* view = new QTreeView(parent);
  view->setObjectName(name);
  view->setRootIsDecorated(false);
  view->setUniformRowHeights(true);
  view->setModel(new ColumnsOnlyModel(headers, view));
  return view;
}

QPushButton* button(QWidget* parent, const QString& text, const QString& name = {}) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name.isEmpty() ? text : name);
  b->setEnabled(false);
  return b;
}

QLineEdit* edit(QWidget* parent, const QString& name, const QString& text = {}) {
  auto* e = new QLineEdit(text, parent);
  e->setObjectName(name);
  return e;
}

}  // namespace

QWidget* notFinished(QWidget* parent, const QString& what) {
  auto* label = new QLabel(what.isEmpty() ? QString("此功能尚未完成") : what + "：此功能尚未完成", parent);
  label->setObjectName("尚未完成");
  label->setWordWrap(true);
  label->setStyleSheet("color: #8a6d3b; background: #fcf8e3; border: 1px solid #f0e1b0; border-radius: 4px;"
                       " padding: 6px;");
  return label;
}

QWidget* birthChart(QWidget* parent) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("姓名：", page));
  auto* name = edit(page, "编辑框生辰八字名字");
  name->setMaximumWidth(160);
  row->addWidget(name);
  row->addWidget(button(page, "开始算命"));
  row->addStretch();
  layout->addLayout(row);
  auto* result = new QPlainTextEdit(page);
  result->setObjectName("编辑框生辰八字");
  result->setReadOnly(true);
  layout->addWidget(result, 1);
  auto* note = new QLabel("说明：填好上方的宝宝生日后输入姓名，点击“开始算命”查看生辰八字分析。", page);
  note->setWordWrap(true);
  layout->addWidget(note);
  layout->addWidget(notFinished(page, "生辰八字分析"));
  return page;
}

QWidget* combination(QWidget* parent) {
  auto* page = new QWidget(parent);
  auto* layout = new QHBoxLayout(page);
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel("用于取名的汉字：", page));
  auto* chars = new QPlainTextEdit("圣诚杰泽鹤轩辉皓君玮豪博鼎楷国益佑天南泰宇", page);
  chars->setObjectName("编辑框名字");
  chars->setMaximumWidth(260);
  left->addWidget(chars, 1);
  auto* hint = new QGroupBox("提示：", page);
  auto* hintLayout = new QVBoxLayout(hint);
  auto* hintText = new QLabel("请输入要用于取名的汉字。格式随意，软件会智能提取汉字。", hint);
  hintText->setWordWrap(true);
  hintLayout->addWidget(hintText);
  hint->setMaximumWidth(260);
  left->addWidget(hint);
  left->addWidget(notFinished(page, "组合模式"));
  layout->addLayout(left);
  layout->addWidget(emptyList(page, "组合模式_超级列表框",
                              {"序号", "名字", "汉字拼音", "汉字五行", "汉字笔画", "康熙笔画", "五格", "评分"}),
                    1);
  return page;
}

QWidget* nameScore(QWidget* parent) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("名字（不含姓氏）：", page));
  auto* name = edit(page, "编辑框姓名评分");
  name->setMaximumWidth(120);
  row->addWidget(name);
  row->addWidget(button(page, "开始评分"));
  row->addStretch();
  layout->addLayout(row);
  layout->addWidget(notFinished(page, "名字评分"));
  layout->addStretch();
  return page;
}

QWidget* funTools(QWidget* parent) {
  static const char* const items[] = {"黄道吉日", "节日大全",       "生男生女", "血型配对",     "2012年生肖运程",
                                      "生肖纪年对照表", "指纹预测", "星座配对", "新华字典拼音", "新华字典笔画",
                                      "分析号码", "生肖配对",       "姓氏起源", "百家姓",       "藏头诗",
                                      "万年历"};
  auto* page = new QWidget(parent);
  auto* layout = new QHBoxLayout(page);
  auto* menu = new QListWidget(page);  // sixteen fixed entries
  menu->setObjectName("卷帘式菜单1");
  menu->setMaximumWidth(150);
  auto* inner = new QTabWidget(page);
  inner->setObjectName("高级选择夹2");
  inner->tabBar()->hide();  // pages are chosen through the menu
  for (int i = 0; i < 16; ++i) {
    menu->addItem(items[i]);
    auto* sub = new QWidget(inner);
    auto* subLayout = new QVBoxLayout(sub);
    auto* title = new QLabel(QString("<b>%1</b>").arg(items[i]), sub);
    subLayout->addWidget(title);
    subLayout->addWidget(notFinished(sub, items[i]));
    subLayout->addStretch();
    inner->addTab(sub, QString::number(i + 1));
  }
  QObject::connect(menu, &QListWidget::currentRowChanged, inner, &QTabWidget::setCurrentIndex);
  menu->setCurrentRow(0);
  layout->addWidget(menu);
  layout->addWidget(inner, 1);
  return page;
}

bool replaceToolPage(QWidget* funToolsPage, const QString& entry, QWidget* page) {
  auto* menu = funToolsPage ? funToolsPage->findChild<QListWidget*>("卷帘式菜单1") : nullptr;
  auto* tabs = funToolsPage ? funToolsPage->findChild<QTabWidget*>("高级选择夹2") : nullptr;
  if (!menu || !tabs || !page) return false;
  const auto found = menu->findItems(entry, Qt::MatchExactly);
  if (found.isEmpty()) return false;
  const int index = menu->row(found.first());
  if (index < 0 || index >= tabs->count()) return false;
  const QString tabText = tabs->tabText(index);
  const bool current = tabs->currentIndex() == index;
  QWidget* old = tabs->widget(index);
  {
    const QSignalBlocker quiet(tabs);  // replacing a page is not choosing one
    tabs->removeTab(index);
    delete old;
    tabs->insertTab(index, page, tabText);
    if (current) tabs->setCurrentIndex(index);
  }
  return true;
}

QWidget* poetry(QWidget* parent) {
  static const char* const dynasties[] = {"1.先秦", "2.汉", "3.魏晋", "4.南北朝", "5.隋",  "6.唐",     "7.宋",
                                          "8.元",   "9.辽", "10.金",  "11.明",    "12.清", "13.现当代", "14.不详"};
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  auto* buttons = new QGroupBox(page);
  buttons->setObjectName("分组框16");
  auto* buttonRow = new QHBoxLayout(buttons);
  buttonRow->setSpacing(2);
  for (const char* d : dynasties) {
    const QString caption(d);
    auto* b = button(buttons, caption, "超级按钮_" + caption.section('.', 1));
    b->setMinimumWidth(10);
    buttonRow->addWidget(b);
  }
  layout->addWidget(buttons);
  auto* middle = new QHBoxLayout;
  middle->addWidget(emptyList(page, "超级列表框诗人", {"编号", "诗人"}));
  middle->addWidget(emptyList(page, "超级列表框诗词标题", {"序号", "标题"}));
  auto* poem = new QPlainTextEdit(page);
  poem->setObjectName("编辑框诗内容");
  middle->addWidget(poem, 1);
  layout->addLayout(middle, 1);
  layout->addWidget(emptyList(page, "超级列表框诗词模式",
                              {"序号", "名字", "汉字拼音", "汉字五行", "汉字笔画", "康熙笔画", "五格", "评分"}),
                    1);
  auto* row = new QHBoxLayout;
  row->addWidget(notFinished(page, "诗词浏览与诗词取名"), 1);
  for (const char* b : {"百度搜一下", "收藏所选", "打印", "导出"}) row->addWidget(button(page, b));
  layout->addLayout(row);
  return page;
}

QWidget* introduction(QWidget* parent) {
  auto* page = new QWidget(parent);
  page->setObjectName("介绍");
  auto* layout = new QHBoxLayout(page);
  layout->setContentsMargins(18, 14, 18, 14);
  auto* picture = new QLabel(page);
  picture->setPixmap(artwork::introPicture(250, 330));
  picture->setAlignment(Qt::AlignTop);
  layout->addWidget(picture);
  layout->addSpacing(16);
  auto* text = new QLabel(page);
  text->setObjectName("介绍文字");
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  text->setTextFormat(Qt::RichText);
  // The two paragraphs are the program's texts; lines inside a paragraph
  // stay lines.
  const auto paragraph = [](const GbkText& t) {
    return qs(t).toHtmlEscaped().replace("\r\n", "<br>");
  };
  const auto& texts = knowledge::Intro();
  text->setText(
      "<div style='line-height:140%'>"
      "<span style='font-size:22pt; font-weight:bold; color:#2e8b6e'>禾朵起名软件</span><br>"
      "<span style='font-size:12pt; color:#c0577e'>— 给宝宝取个好名字就用禾朵</span>"
      "<p style='font-size:11pt; font-weight:bold; color:#444'>软件介绍：</p>"
      "<p>" + paragraph(texts.intro) + "</p>"
      "<p style='font-size:11pt; font-weight:bold; color:#444'>特色功能：</p>"
      "<p>" + paragraph(texts.features) + "</p>"
      "<p style='color:#777'>点击上方的“生成”按钮，开始为宝宝取名吧！</p>"
      "</div>");
  layout->addWidget(text, 1);
  return page;
}

}  // namespace heduo::gui::pages

#include "gui/almanac_pages.h"

#include <QComboBox>
#include <QDate>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "gui/pages.h"
#include "gui/qt_text.h"
#include "gui/web_page_box.h"
#include "services/almanac.h"
#include "services/knowledge_site.h"

namespace heduo::gui::almanac_pages {
namespace {

QPlainTextEdit* textBox(QWidget* parent, const QString& name, const QString& text, bool fixedPitch) {
  auto* box = new QPlainTextEdit(text, parent);
  box->setObjectName(name);
  box->setReadOnly(true);
  if (fixedPitch) box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  return box;
}

QWidget* textPage(QWidget* parent, const QString& title, const QString& name, const QString& text, bool fixedPitch) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  auto* heading = new QLabel("<b>" + title + "</b>", page);
  layout->addWidget(heading);
  layout->addWidget(textBox(page, name, text, fixedPitch), 1);
  return page;
}

QComboBox* editableCombo(QWidget* parent, const QString& name, const QStringList& items, const QString& start) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setCompleter(nullptr);  // the box holds exactly what was typed
  box->addItems(items);
  box->setEditText(start);
  return box;
}

// Appends `items` to a combo box's list, keeping the text it shows; an
// empty list that cannot be typed in shows `start` afterwards.
void appendKeepingText(QComboBox* box, const QStringList& items, const QString& start) {
  if (!box) return;
  const bool wasEmpty = box->count() == 0;
  const QString text = box->currentText();
  box->addItems(items);
  if (box->isEditable()) {
    box->setEditText(text);
  } else {
    box->setCurrentText(wasEmpty ? start : text);
  }
}

}  // namespace

QWidget* luckyDaysPage(QWidget* parent, int year) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  auto* row = new QHBoxLayout;
  auto* heading = new QLabel(page);
  row->addWidget(heading);
  row->addSpacing(24);
  auto* yearLabel = new QLabel("年份：", page);
  row->addWidget(yearLabel);
  auto* yearBox = new QSpinBox(page);
  yearBox->setObjectName("黄道吉日年份");
  yearBox->setRange(services::kFirstLuckyDayYear, services::kLastLuckyDayYear);
  yearBox->setSuffix(" 年");
  yearBox->setToolTip(QString("可选 %1 至 %2 年").arg(services::kFirstLuckyDayYear).arg(services::kLastLuckyDayYear));
  yearLabel->setBuddy(yearBox);
  row->addWidget(yearBox);
  row->addStretch();
  layout->addLayout(row);
  auto* text = textBox(page, "编辑框3", {}, false);
  layout->addWidget(text, 1);
  const auto show = [heading, text](int shownYear) {
    heading->setText(QString("<b>%1年黄道吉日</b>").arg(shownYear));
    text->setPlainText(shownLines(services::LuckyDayList(shownYear)));
  };
  yearBox->setValue(services::LuckyDayYearFor(year));
  show(yearBox->value());
  QObject::connect(yearBox, &QSpinBox::valueChanged, page, show);
  return page;
}

QWidget* festivalsPage(QWidget* parent) {
  return textPage(parent, "节日大全", "编辑框4", shownLines(services::FestivalList()), false);
}

QWidget* zodiacYearPage(QWidget* parent) {
  return textPage(parent, "生肖纪年对照表", "编辑框12", shownLines(services::ZodiacYearTable()), true);
}

QWidget* fortunePage(QWidget* parent) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("<b>2012年生肖运程</b>　选择生肖：", page));
  QStringList keys;
  for (const GbkText& key : services::ZodiacFortuneKeys()) keys << qs(key);
  auto* combo = editableCombo(page, "组合框生肖人士运程", keys, keys.value(0));
  combo->setMinimumWidth(220);
  row->addWidget(combo);
  row->addStretch();
  layout->addLayout(row);
  auto* text = textBox(page, "编辑框龙年总体运势", {}, false);
  layout->addWidget(text, 1);
  // A text that is no key (typed by hand) leaves the box as it is.
  const auto show = [text](const QString& key) {
    if (const auto fortune = services::ZodiacFortune(lossyGbk(key))) text->setPlainText(shownLines(*fortune));
  };
  QObject::connect(combo, &QComboBox::textActivated, page, show);
  QObject::connect(combo->lineEdit(), &QLineEdit::returnPressed, page, [combo, show] { show(combo->currentText()); });
  return page;
}

QWidget* conceptionGroup(QWidget* parent, QPlainTextEdit* resultBox) {
  auto* group = new QGroupBox("生男生女推算（清宫表）", parent);
  group->setObjectName("生男生女推算");
  auto* layout = new QHBoxLayout(group);
  layout->addWidget(new QLabel("您的名字：", group));
  auto* name = new QLineEdit(group);
  name->setObjectName("编辑框生男生女名字1");
  name->setMaximumWidth(100);
  layout->addWidget(name);
  layout->addWidget(new QLabel("母亲年龄：", group));
  auto* age = editableCombo(group, "组合框生男生女岁数1", {}, "22");
  age->setMaximumWidth(70);
  layout->addWidget(age);
  layout->addWidget(new QLabel("想要：", group));
  auto* wish = editableCombo(group, "组合框生男生女男女", {"小王子", "小公主"}, "小王子");
  wish->setMaximumWidth(90);
  layout->addWidget(wish);
  auto* go = new QPushButton("开始推算", group);
  go->setObjectName("按钮开始想要男女推算");
  layout->addWidget(go);
  layout->addStretch();
  QObject::connect(go, &QPushButton::clicked, group, [resultBox, name, age, wish] {
    if (!resultBox) return;
    resultBox->clear();
    resultBox->setPlainText(
        shownLines(services::ConceptionAnswer(lossyGbk(age->currentText()), lossyGbk(wish->currentText()), lossyGbk(name->text()))));
  });
  return group;
}

void appendConceptionChoices(QWidget* page) {
  if (!page) return;
  QStringList months, ages;
  for (int m = 1; m <= 12; ++m) months << QString::number(m);
  for (int a = 18; a <= 45; ++a) ages << QString::number(a);
  appendKeepingText(page->findChild<QComboBox*>("组合框生男生女月"), months, "1");
  appendKeepingText(page->findChild<QComboBox*>("组合框生男生女岁数"), ages, "22");
  appendKeepingText(page->findChild<QComboBox*>("组合框生男生女岁数1"), ages, "22");
}

QWidget* webBoxPage(QWidget* parent, const QString& boxName, const std::string& siteHost, const std::string& path) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* box = new WebPageBox(siteHost, page);
  box->setObjectName(boxName);
  box->openPathWhenShown(path);
  layout->addWidget(box, 1);
  return page;
}

}  // namespace heduo::gui::almanac_pages

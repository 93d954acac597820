#include "gui/lookup_pages.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "engine/gbk_text.h"
#include "gui/almanac_pages.h"
#include "gui/pages.h"
#include "gui/qt_text.h"

namespace heduo::gui::lookups {
namespace {

using namespace services;

// The text, and the notice on a line of its own when there is one.
QString withNotice(const GbkText& text, const GbkText& notice) {
  QString out = shownLines(text);
  if (!notice.empty()) out += (out.isEmpty() ? "" : "\n") + shownLines(notice);
  return out;
}

QComboBox* choices(QWidget* parent, const QString& name, const std::vector<GbkText>& items) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  for (const auto& item : items) box->addItem(shownLines(item));
  return box;
}

QComboBox* choices(QWidget* parent, const QString& name, const QStringList& items, const QString& current) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->addItems(items);
  box->setCurrentText(current);
  return box;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  return b;
}

QPlainTextEdit* resultBox(QWidget* parent, const QString& name) {
  auto* box = new QPlainTextEdit(parent);
  box->setObjectName(name);
  box->setReadOnly(true);
  return box;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text = {}) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setWordWrap(true);
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return l;
}

QString current(const QComboBox* box) { return box->currentText(); }

}  // namespace

QWidget* nameTestPage(QWidget* parent, LookupRunner& runner, std::function<QString()> familyName) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("姓名：", page));
  auto* name = new QLineEdit(page);
  name->setObjectName("编辑框生辰八字名字");
  name->setMaximumWidth(160);
  row->addWidget(name);
  auto* go = button(page, "按钮_开始算命", "开始算命");
  row->addWidget(go);
  row->addStretch();
  layout->addLayout(row);
  auto* result = resultBox(page, "编辑框生辰八字");
  layout->addWidget(result, 1);
  auto* note = new QLabel("说明：在上方填好宝宝的姓氏，在这里输入名字（不含姓氏），点击“开始算命”查看在线姓名测试的结果；"
                          "结果中的评分是本软件自己的评分。",
                          page);
  note->setWordWrap(true);
  layout->addWidget(note);
  QObject::connect(go, &QPushButton::clicked, page, [&runner, page, name, result, familyName] {
    const GbkText surname = typedLines(familyName ? familyName() : QString());
    const GbkText given = typedLines(name->text());
    const LookupSettings settings = runner.settings();
    runner.run(
        page, [settings, surname, given](const TaskToken& task) {
          return services::RunNameTest(settings, surname, given, task.flag());
        },
        [result](const NameTestResult& r) { result->setPlainText(withNotice(r.text, r.notice)); });
  });
  return page;
}

QWidget* constellationPage(QWidget* parent, LookupRunner& runner) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("我的星座：", page));
  auto* mine = choices(page, "组合框星座", services::ConstellationSigns());
  row->addWidget(mine);
  row->addWidget(new QLabel("他/她的星座：", page));
  auto* theirs = choices(page, "组合框星座1", services::ConstellationSigns());
  row->addWidget(theirs);
  auto* go = button(page, "按钮查看星座配对", "开始配对");
  row->addWidget(go);
  row->addStretch();
  layout->addLayout(row);
  auto* title = label(page, "标签星座配对结果", "星座配对结果：");
  auto* detail = label(page, "标签星座配对结果1");
  auto* text = resultBox(page, "编辑框星座配对结果");
  layout->addWidget(title);
  layout->addWidget(detail);
  layout->addWidget(text, 1);
  QObject::connect(go, &QPushButton::clicked, page, [&runner, page, mine, theirs, title, detail, text] {
    const GbkText a = typedLines(current(mine)), b = typedLines(current(theirs));
    const LookupSettings settings = runner.settings();
    runner.run(
        page, [settings, a, b](const TaskToken& task) { return services::RunConstellation(settings, a, b, task.flag()); },
        [title, detail, text](const ConstellationResult& r) {
          title->setText(shownLines(r.title));
          detail->setText(shownLines(r.detail));
          text->setPlainText(withNotice(r.text, r.notice));
        });
  });
  return page;
}

QWidget* bloodTypePage(QWidget* parent, LookupRunner& runner) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("我的血型：", page));
  auto* mine = choices(page, "组合框血型", services::BloodTypes());
  row->addWidget(mine);
  row->addWidget(new QLabel("他/她的血型：", page));
  auto* theirs = choices(page, "组合框血型1", services::BloodTypes());
  row->addWidget(theirs);
  auto* go = button(page, "按钮查看血型配对", "查看");
  row->addWidget(go);
  row->addStretch();
  layout->addLayout(row);
  auto* text = resultBox(page, "编辑框血型配对");
  layout->addWidget(text, 1);
  QObject::connect(go, &QPushButton::clicked, page, [&runner, page, mine, theirs, text] {
    const GbkText a = typedLines(current(mine)), b = typedLines(current(theirs));
    const LookupSettings settings = runner.settings();
    runner.run(
        page, [settings, a, b](const TaskToken& task) { return services::RunBloodType(settings, a, b, task.flag()); },
        [text](const BloodTypeResult& r) { text->setPlainText(withNotice(r.text, r.notice)); });
  });
  return page;
}

QWidget* zodiacPage(QWidget* parent, LookupRunner& runner) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("我的生肖：", page));
  auto* mine = choices(page, "组合框生肖", services::ZodiacAnimals());
  row->addWidget(mine);
  row->addWidget(new QLabel("他/她的生肖：", page));
  auto* theirs = choices(page, "组合框生肖1", services::ZodiacAnimals());
  row->addWidget(theirs);
  auto* go = button(page, "按钮查看生肖", "查看配对");
  row->addWidget(go);
  row->addStretch();
  layout->addLayout(row);
  auto* text = resultBox(page, "编辑框生肖查看");
  layout->addWidget(text, 1);
  QObject::connect(go, &QPushButton::clicked, page, [&runner, page, mine, theirs, text] {
    text->clear();
    const GbkText a = typedLines(current(mine)), b = typedLines(current(theirs));
    const LookupSettings settings = runner.settings();
    runner.run(
        page, [settings, a, b](const TaskToken& task) { return services::RunZodiac(settings, a, b, task.flag()); },
        [text](const ZodiacResult& r) { text->setPlainText(withNotice(r.text, r.notice)); });
  });
  return page;
}

QWidget* numberLuckPage(QWidget* parent, LookupRunner& runner) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  auto* kinds = new QHBoxLayout;
  auto* qq = new QRadioButton("QQ号码", page);
  qq->setObjectName("单选框QQ号");
  auto* mobile = new QRadioButton("手机号码", page);
  mobile->setObjectName("单选框手机号");
  auto* other = new QRadioButton("其它号码", page);
  other->setObjectName("单选框其它号码");
  mobile->setChecked(true);
  for (auto* r : {qq, mobile, other}) kinds->addWidget(r);
  kinds->addStretch();
  layout->addLayout(kinds);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("号码：", page));
  auto* number = new QLineEdit(page);
  number->setObjectName("编辑框分析号码");
  row->addWidget(number);
  auto* go = button(page, "按钮号码吉凶开始分析", "开始分析");
  row->addWidget(go);
  layout->addLayout(row);
  auto* numberText = resultBox(page, "编辑框分析号码结果");
  auto* luckText = resultBox(page, "编辑框分析号码结果1");
  auto* personText = resultBox(page, "编辑框分析号码结果2");
  numberText->setMaximumHeight(60);
  layout->addWidget(numberText);
  layout->addWidget(luckText, 1);
  layout->addWidget(personText, 1);
  QObject::connect(go, &QPushButton::clicked, page,
                   [&runner, page, qq, mobile, other, number, numberText, luckText, personText] {
                     const NumberKind kind = qq->isChecked()       ? NumberKind::QQ
                                             : mobile->isChecked() ? NumberKind::Mobile
                                             : other->isChecked()  ? NumberKind::Other
                                                                   : NumberKind::None;
                     const GbkText n = typedLines(number->text());
                     const LookupSettings settings = runner.settings();
                     runner.run(
                         page,
                         [settings, n, kind](const TaskToken& task) {
                           return services::RunNumberLuck(settings, n, kind, task.flag());
                         },
                         [numberText, luckText, personText](const NumberLuckResult& r) {
                           numberText->setPlainText(shownLines(r.number));
                           luckText->setPlainText(shownLines(r.luck));
                           personText->setPlainText(withNotice(r.personality, r.notice));
                         });
                   });
  return page;
}

QWidget* fingerprintPage(QWidget* parent, LookupRunner& runner) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("指纹代码（5个x或o的字母，如 xoxox）：", page));
  auto* code = new QLineEdit(page);
  code->setObjectName("编辑框指纹代码");
  row->addWidget(code);
  auto* go = button(page, "按钮指纹代码测算", "立刻测算");
  row->addWidget(go);
  layout->addLayout(row);
  auto* result = new QHBoxLayout;
  auto* prefix = label(page, "标签指纹代码为", "您的指纹代码为：");
  prefix->setWordWrap(false);
  auto* caption = label(page, "标签指纹代码");
  result->addWidget(prefix);
  result->addWidget(caption, 1);
  layout->addLayout(result);
  auto* reading = label(page, "标签性格解析");
  layout->addWidget(reading);
  layout->addStretch();
  QObject::connect(go, &QPushButton::clicked, page, [&runner, page, code, prefix, caption, reading] {
    const GbkText c = typedLines(code->text());
    const LookupSettings settings = runner.settings();
    runner.run(
        page, [settings, c](const TaskToken& task) { return services::RunFingerprint(settings, c, task.flag()); },
        [prefix, caption, reading](const FingerprintResult& r) {
          caption->setText(shownLines(r.codeCaption));
          if (r.codeAccepted) reading->setText(withNotice(r.refusal.empty() ? r.reading : r.refusal, r.notice));
          else {
            prefix->clear();  // stays empty for the rest of the run
            // The reading of an earlier code must not stand under the error.
            reading->setText(r.notice.empty() ? QString() : shownLines(r.notice));
          }
        });
  });
  return page;
}

QWidget* acrosticPage(QWidget* parent, LookupRunner& runner) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("输入汉字：", page));
  auto* chars = new QLineEdit(page);
  chars->setObjectName("编辑框_输入汉字");
  row->addWidget(chars);
  auto* form = choices(page, "组合框五言绝句", {"五言绝句", "七言律诗"}, "五言绝句");
  auto* mode = choices(page, "组合框隐藏方式", {"藏头", "藏中", "藏尾"}, "藏头");
  row->addWidget(form);
  row->addWidget(mode);
  auto* go = button(page, "按钮开始作诗", "开始作诗");
  row->addWidget(go);
  layout->addLayout(row);
  auto* tip = label(page, "标签藏头诗提示");
  layout->addWidget(tip);
  auto* poems = resultBox(page, "编辑框_诗词");
  layout->addWidget(poems, 1);
  QObject::connect(go, &QPushButton::clicked, page, [&runner, page, chars, form, mode, go, tip, poems] {
    poems->clear();
    go->setEnabled(false);
    tip->setText("请稍后......");
    const PoemForm f = form->currentText() == "五言绝句" ? PoemForm::FiveCharacter : PoemForm::SevenCharacter;
    const QString m = mode->currentText();
    const PoemMode pm = m == "藏头" ? PoemMode::Head : m == "藏中" ? PoemMode::Middle : m == "藏尾" ? PoemMode::Tail
                                                                                             : PoemMode::Unknown;
    const GbkText c = typedLines(chars->text());
    const LookupSettings settings = runner.settings();
    runner.run(
        page, [settings, c, f, pm](const TaskToken& task) { return services::RunAcrostic(settings, c, f, pm, task.flag()); },
        [go, tip, poems](const AcrosticResult& r) {
          poems->setPlainText(withNotice(r.poems, r.notice));
          tip->setText("已完成");
          go->setEnabled(true);
        });
  });
  return page;
}

QWidget* genderGroup(QWidget* parent, LookupRunner& runner, QPlainTextEdit* resultBox) {
  auto* group = new QGroupBox("在线生男生女预测", parent);
  auto* layout = new QHBoxLayout(group);
  layout->addWidget(new QLabel("姓名：", group));
  auto* name = new QLineEdit(group);
  name->setObjectName("编辑框生男生女名字");
  layout->addWidget(name);
  // The entries are appended each time the page is shown (almanac pages).
  layout->addWidget(new QLabel("母亲年龄：", group));
  auto* age = choices(group, "组合框生男生女岁数", QStringList(), "22");
  layout->addWidget(age);
  layout->addWidget(new QLabel("受孕月份：", group));
  auto* month = choices(group, "组合框生男生女月", QStringList(), "1");
  layout->addWidget(month);
  auto* go = button(group, "按钮开始推算男女", "开始推算");
  layout->addWidget(go);
  QObject::connect(go, &QPushButton::clicked, group, [&runner, group, name, age, month, resultBox] {
    if (resultBox) resultBox->clear();
    const GbkText n = typedLines(name->text()), a = typedLines(age->currentText()), m = typedLines(month->currentText());
    const LookupSettings settings = runner.settings();
    runner.run(
        group, [settings, n, a, m](const TaskToken& task) { return services::RunGender(settings, n, a, m, task.flag()); },
        [resultBox](const GenderResult& r) {
          if (resultBox) resultBox->setPlainText(withNotice(r.text, r.notice));
        });
  });
  return group;
}

QWidget* genderPage(QWidget* parent, LookupRunner& runner) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  auto* result = resultBox(page, "编辑框生男生女查询结果");
  layout->addWidget(almanac_pages::conceptionGroup(page, result));
  layout->addWidget(genderGroup(page, runner, result));
  layout->addWidget(result, 1);
  return page;
}

bool attachWebSearch(QWidget* poetryPage, LookupRunner& runner, std::function<void(const QString&)> tell) {
  auto* button = poetryPage ? poetryPage->findChild<QPushButton*>("百度搜一下") : nullptr;
  auto* list = poetryPage ? poetryPage->findChild<QAbstractItemView*>("超级列表框诗词模式") : nullptr;
  if (!button || !list) return false;
  button->setEnabled(true);
  QObject::connect(button, &QPushButton::clicked, poetryPage, [&runner, list, tell] {
    QString name;
    if (list->model() && list->selectionModel()) {
      const QModelIndexList rows = list->selectionModel()->selectedRows(1);
      if (!rows.isEmpty()) name = rows.first().data().toString();
    }
    const QString problem = webSearch(runner.settings(), typedLines(name), [](const QUrl& url) {
      return QDesktopServices::openUrl(url);
    });
    if (!problem.isEmpty() && tell) tell(problem);
  });
  return true;
}

QString webSearch(const services::LookupSettings& settings, std::string_view name,
                  const std::function<bool(const QUrl&)>& open) {
  const std::string address = WebSearchUrl(settings, name);
  if (address.empty())
    return "网页搜索的地址尚未配置（配置文件 data/heduo.ini 的 [lookups] 一节中的 search_host）。";
  const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(address), QUrl::StrictMode);
  if (!url.isValid()) return "网页搜索的地址无效：" + QString::fromStdString(address);
  if (!open || !open(url)) return "无法打开系统的网页浏览器。";
  return {};
}

}  // namespace heduo::gui::lookups

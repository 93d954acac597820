#include "gui/settings_panel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QValidator>
#include <QVBoxLayout>

#include "app/birth_input.h"
#include "gui/name_filter_bar.h"
#include "gui/qt_text.h"

namespace heduo::gui {
namespace {

// Accepts texts of at most `limit` GBK bytes (two Chinese characters for 4).
class GbkLengthValidator : public QValidator {
 public:
  GbkLengthValidator(int limit, QObject* parent) : QValidator(parent), limit_(limit) {}
  State validate(QString& input, int&) const override { return gbkLength(input) <= limit_ ? Acceptable : Invalid; }

 private:
  int limit_;
};

QComboBox* comboBox(QWidget* parent, const QString& name, const std::vector<GbkText>& items, bool editable) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setEditable(editable);
  for (const auto& item : items) box->addItem(qs(item));
  if (editable) {
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);  // the box holds exactly what was typed
  }
  return box;
}

QLabel* label(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

}  // namespace

SettingsPanel::SettingsPanel(QWidget* parent) : QGroupBox("请设置宝宝相关信息：", parent) {
  auto* group = this;
  setObjectName("分组框18");
  auto* outer = new QHBoxLayout(group);
  outer->setContentsMargins(8, 4, 8, 6);
  auto* rows = new QVBoxLayout;
  rows->setSpacing(3);
  outer->addLayout(rows, 1);

  // The baby's particulars.
  auto* row0 = new QHBoxLayout;
  row0->setSpacing(4);
  row0->addWidget(label(group, "姓氏："));
  surnameEdit_ = new QLineEdit("王", group);
  surnameEdit_->setObjectName("编辑框_姓1");
  surnameEdit_->setValidator(new GbkLengthValidator(4, surnameEdit_));
  surnameEdit_->setFixedWidth(52);
  surnameEdit_->setToolTip("宝宝的姓氏，一到两个汉字");
  connect(surnameEdit_, &QLineEdit::textChanged, this, &SettingsPanel::surnameEdited);
  row0->addWidget(surnameEdit_);
  row0->addSpacing(8);
  row0->addWidget(label(group, "性别："));
  maleRadio_ = new QRadioButton("男", group);
  maleRadio_->setObjectName("单选框选择男");
  femaleRadio_ = new QRadioButton("女", group);
  femaleRadio_->setObjectName("单选框选择女");
  maleRadio_->setChecked(true);
  auto* sexGroup = new QButtonGroup(group);
  sexGroup->addButton(maleRadio_);
  sexGroup->addButton(femaleRadio_);
  connect(sexGroup, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
    if (on) emit runChoiceChanged();
  });
  row0->addWidget(maleRadio_);
  row0->addWidget(femaleRadio_);
  row0->addSpacing(8);
  row0->addWidget(label(group, "血型："));
  bloodTypeBox_ = comboBox(group, "组合框10_血型", app::BloodTypeChoices(), true);
  bloodTypeBox_->setFixedWidth(62);
  // Kept as typed, but no name, score or chart depends on it.
  bloodTypeBox_->setEnabled(false);
  bloodTypeBox_->setToolTip("血型不影响取名和评分，这里不用填写。");
  row0->addWidget(bloodTypeBox_);
  row0->addSpacing(8);

  auto* birth = new QGroupBox("宝宝生日", group);
  birth->setObjectName("宝宝生日");
  auto* birthRow = new QHBoxLayout(birth);
  birthRow->setContentsMargins(6, 2, 6, 2);
  birthRow->setSpacing(2);
  dateKindBox_ = comboBox(birth, "组合框出生日1", app::DateKindChoices(), true);
  dateKindBox_->setFixedWidth(64);
  // Birthday, due date or unknown: the date boxes count the same either way.
  dateKindBox_->setEnabled(false);
  dateKindBox_->setToolTip("生日、预产期都按右边的日期和时间计算，这一项不影响结果。");
  birthRow->addWidget(dateKindBox_);
  birthRow->addSpacing(6);
  const char* const dateNames[] = {"组合框年1", "组合框月1", "组合框日1", "组合框时1", "组合框分1"};
  const char* const dateUnits[] = {"年", "月", "日", "时", "分"};
  const char* const designTexts[] = {"2012", "05", "12", "12", "12"};
  for (int f = 0; f < calendar::kDateFieldCount; ++f) {
    const auto field = static_cast<calendar::DateField>(f);
    auto* box = comboBox(birth, dateNames[f], app::DateChoices(field), true);
    box->setEditText(designTexts[f]);
    box->setFixedWidth(f == 0 ? 62 : 46);
    box->setMaxVisibleItems(12);
    dateBoxes_[static_cast<std::size_t>(f)] = box;
    // Only typing counts as an edit; choosing from the list and texts the
    // program sets do not.
    connect(box->lineEdit(), &QLineEdit::textEdited, this,
            [this, field](const QString& text) { emit dateEdited(field, text); });
    connect(box->lineEdit(), &QLineEdit::editingFinished, this, &SettingsPanel::datesCommitted);
    connect(box, &QComboBox::activated, this, &SettingsPanel::datesCommitted);
    birthRow->addWidget(box);
    birthRow->addWidget(label(birth, dateUnits[f]));
  }
  row0->addWidget(birth);
  row0->addStretch(1);
  rows->addLayout(row0);
  // What is wrong with the date typed, on a line of its own under the boxes
  // (the row beside them has no room left at the window's usual width); the
  // line is there only while there is something to say.
  dateProblem_ = new QLabel(group);
  dateProblem_->setObjectName("日期提示");
  dateProblem_->setStyleSheet("color: #c62828;");
  dateProblem_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  dateProblem_->hide();
  rows->addWidget(dateProblem_);

  // Element restrictions: three check boxes, each with its radio group.
  auto elementGroup = [&](QBoxLayout* row, int n, const QString& text, bool firstChecked) {
    auto* box = new QCheckBox(text, group);
    const char* const boxNames[] = {"选择框第二个字", "选择框第三个字", "选择框第四个字"};
    box->setObjectName(boxNames[n]);
    row->addWidget(box);
    auto* radios = new QButtonGroup(group);
    radios->setExclusive(true);
    for (int e = 0; e < static_cast<int>(engine::kListedElements.size()); ++e) {
      const QString name = qs(engine::ElementName(engine::kListedElements[static_cast<std::size_t>(e)]));
      auto* radio = new QRadioButton(name, group);
      radio->setObjectName(QString("单选框%1%2").arg(name).arg(n + 1));
      radio->setEnabled(false);
      radio->setChecked(firstChecked && e == 0);
      radios->addButton(radio, e);
      row->addWidget(radio);
    }
    connect(box, &QCheckBox::toggled, this, [radios, box](bool on) {
      for (QAbstractButton* b : radios->buttons()) b->setEnabled(on && box->isEnabled());
    });
    restrictBoxes_[static_cast<std::size_t>(n)] = box;
    elementGroups_[static_cast<std::size_t>(n)] = radios;
  };

  // Name length and the fixed character.
  auto* row1 = new QHBoxLayout;
  row1->setSpacing(4);
  row1->addWidget(label(group, "名字字数："));
  lengthBox_ = new QComboBox(group);
  lengthBox_->setObjectName("组合框设置名字个数");
  lengthBox_->addItems({"二字", "三字"});
  lengthBox_->setCurrentIndex(1);
  connect(lengthBox_, &QComboBox::currentIndexChanged, this, &SettingsPanel::runChoiceChanged);
  connect(lengthBox_, &QComboBox::currentIndexChanged, this, &SettingsPanel::showUsableOptions);
  row1->addWidget(lengthBox_);
  row1->addSpacing(18);
  fixedBox_ = new QCheckBox("第", group);
  fixedBox_->setObjectName("选择框自定义名字");
  row1->addWidget(fixedBox_);
  fixedPositionBox_ = new QComboBox(group);
  fixedPositionBox_->setObjectName("组合框名字限定字位数");
  fixedPositionBox_->addItems({"2", "3"});
  fixedPositionBox_->setEnabled(false);
  row1->addWidget(fixedPositionBox_);
  row1->addWidget(label(group, "个字"));
  fixedCharEdit_ = new QLineEdit("玉", group);
  fixedCharEdit_->setObjectName("编辑框限定字");
  fixedCharEdit_->setFixedWidth(40);
  fixedCharEdit_->setMaxLength(8);
  fixedCharEdit_->setEnabled(false);
  // The box's own label: "第 2 个字 限定为 玉".
  QLabel* fixedCharLabel = label(group, "限定为");
  fixedCharLabel->setObjectName("标签限定为");
  fixedCharLabel->setBuddy(fixedCharEdit_);
  row1->addWidget(fixedCharLabel);
  row1->addWidget(fixedCharEdit_);
  auto* advice = label(group, "一般不建议勾选");
  advice->setStyleSheet("color: #888;");
  row1->addWidget(advice);
  connect(fixedBox_, &QCheckBox::toggled, this, &SettingsPanel::showUsableOptions);
  row1->addStretch();
  rows->addLayout(row1);

  auto* row2 = new QHBoxLayout;
  row2->setSpacing(4);
  elementGroup(row2, 0, "第二个字五行限定", true);
  row2->addSpacing(18);
  elementGroup(row2, 1, "第三个字五行限定", true);
  row2->addStretch();
  rows->addLayout(row2);

  auto* row3 = new QHBoxLayout;
  row3->setSpacing(4);
  elementGroup(row3, 2, "第四个字五行限定", false);
  row3->addSpacing(18);
  thresholdBox_ = new QCheckBox("自动挑选评分为：", group);
  thresholdBox_->setObjectName("选择框自定义分数");
  row3->addWidget(thresholdBox_);
  thresholdEdit_ = new QLineEdit("90", group);
  thresholdEdit_->setObjectName("编辑框分数");
  thresholdEdit_->setMaxLength(2);
  thresholdEdit_->setFixedWidth(36);
  row3->addWidget(thresholdEdit_);
  row3->addWidget(label(group, "分以上的名字"));
  row3->addStretch();
  rows->addLayout(row3);

  showUsableOptions();

  filterBar_ = new NameFilterBar(group);
  rows->addWidget(filterBar_);

  auto* note = label(group, "说明：五行限定/自动挑选评分只能在《宝宝取名》下才生效！！！！！");
  note->setStyleSheet("color: #b23c17;");
  rows->addWidget(note);

  // The two buttons.
  auto* buttons = new QVBoxLayout;
  buttons->setSpacing(6);
  generateButton_ = new QPushButton(group);
  generateButton_->setObjectName("按钮生成");
  generateButton_->setMinimumSize(84, 40);
  generateButton_->setStyleSheet(
      "QPushButton { background: #3fa56b; color: white; font-weight: bold; border-radius: 5px; }"
      "QPushButton:hover { background: #35905c; } QPushButton:disabled { background: #a9c9b5; }");
  stopButton_ = new QPushButton("停止", group);
  stopButton_->setObjectName("按钮停止");
  stopButton_->setMinimumSize(84, 32);
  connect(generateButton_, &QPushButton::clicked, this, &SettingsPanel::generateClicked);
  connect(stopButton_, &QPushButton::clicked, this, &SettingsPanel::stopClicked);
  buttons->addStretch();
  buttons->addWidget(generateButton_);
  buttons->addWidget(stopButton_);
  exportButton_ = new QPushButton("导出", group);
  exportButton_->setObjectName("按钮导出");
  exportButton_->setMinimumSize(84, 28);
  exportButton_->setToolTip("在“组合模式”“诗词模式”页：把该页的名字列表保存为 Excel 工作簿；\n在其他页：把“宝宝取名”页自选列表里的名字保存为文本文件");
  buttons->addWidget(exportButton_);
  buttons->addStretch();
  outer->addLayout(buttons);
  showNextAction(GenerateAction::Start);
}


void SettingsPanel::showUsableOptions() {
  // A two-character name draws its one character freely: neither the
  // element limits nor the fixed character apply to it. No length has a
  // fourth character.
  const bool three = length().value_or(3) == 3;
  const QString twoOnly = "“二字”的名字不受五行限定和限定字的约束，选“三字”时这些选项才起作用。";
  for (std::size_t n = 0; n < restrictBoxes_.size(); ++n) {
    QCheckBox* box = restrictBoxes_[n];
    const bool usable = n < 2 && three;
    box->setEnabled(usable);
    box->setToolTip(n == 2 ? "名字最多三个字（姓加两个字），没有第四个字，这一项不起作用。"
                           : usable ? QString("只从五行为所选的字里挑第%1个字").arg(n == 0 ? "二" : "三") : twoOnly);
    for (QAbstractButton* radio : elementGroups_[n]->buttons()) {
      radio->setEnabled(usable && box->isChecked());
      radio->setToolTip(box->toolTip());
    }
  }
  fixedBox_->setEnabled(three);
  fixedPositionBox_->setEnabled(three && fixedBox_->isChecked());
  fixedCharEdit_->setEnabled(three && fixedBox_->isChecked());
  for (QWidget* w : std::initializer_list<QWidget*>{fixedBox_, fixedPositionBox_, fixedCharEdit_})
    w->setToolTip(three ? "把名字的第 2 或第 3 个字固定为这里填写的汉字" : twoOnly);
}

QString SettingsPanel::surnameText() const { return surnameEdit_->text(); }

GbkText SettingsPanel::typedSurname() const { return lossyGbk(surnameEdit_->text()); }

std::optional<GbkText> SettingsPanel::checkedSurname(QString* problem) const {
  const auto name = toGbk(surnameEdit_->text().trimmed());
  const auto result = name ? generate::CheckSurname(*name) : generate::SurnameProblem::NotChinese;
  if (result == generate::SurnameProblem::None) return name;
  *problem = qs(generate::SurnameProblemText(result));
  return std::nullopt;
}

void SettingsPanel::setSurname(const QString& text) {
  const QSignalBlocker block(surnameEdit_);
  surnameEdit_->setText(text);
}

std::optional<generate::Sex> SettingsPanel::sex() const {
  if (maleRadio_->isChecked()) return generate::Sex::Male;
  if (femaleRadio_->isChecked()) return generate::Sex::Female;
  return std::nullopt;
}

std::optional<int> SettingsPanel::length() const {
  const QString text = lengthBox_->currentText();
  if (text == "二字") return 2;
  if (text == "三字") return 3;
  return std::nullopt;
}

bool SettingsPanel::restricts() const { return restrictBoxes_[0]->isChecked() || restrictBoxes_[1]->isChecked(); }

generate::ClassicChoices SettingsPanel::classicChoices(generate::Sex sex, int length) const {
  const auto element = [this](std::size_t group) {
    const int id = elementGroups_[group]->checkedId();
    return engine::kListedElements[static_cast<std::size_t>(id < 0 ? 0 : id)];
  };
  generate::ClassicChoices c;
  c.sex = sex;
  c.length = length;
  c.restrictSecond = restrictBoxes_[0]->isChecked();
  c.secondElement = element(0);
  c.restrictThird = restrictBoxes_[1]->isChecked();
  c.thirdElement = element(1);
  c.useFixed = fixedBox_->isChecked();
  c.fixedPosition =
      fixedPositionBox_->currentText() == "2" ? generate::FixedPosition::FirstGiven : generate::FixedPosition::SecondGiven;
  // A text GBK cannot hold is no Chinese character.
  c.fixedText = toGbk(fixedCharEdit_->text().trimmed()).value_or(GbkText("?"));
  c.useThreshold = thresholdBox_->isChecked();
  c.thresholdText = toGbk(thresholdEdit_->text()).value_or(GbkText("?"));
  return c;
}

QWidget* SettingsPanel::controlOf(generate::ChoiceProblem::Field field) const {
  return field == generate::ChoiceProblem::Field::Fixed ? static_cast<QWidget*>(fixedCharEdit_) : thresholdEdit_;
}

calendar::DateTexts SettingsPanel::dateTexts() const {
  calendar::DateTexts texts;
  for (int f = 0; f < calendar::kDateFieldCount; ++f) {
    // A character GBK cannot hold reads as "?", which no box takes.
    const QString text = dateBoxes_[static_cast<std::size_t>(f)]->currentText();
    texts[static_cast<calendar::DateField>(f)] = toGbk(text).value_or(GbkText("?"));
  }
  return texts;
}

void SettingsPanel::setDateTexts(const calendar::DateTexts& texts) {
  for (int f = 0; f < calendar::kDateFieldCount; ++f)
    dateBoxes_[static_cast<std::size_t>(f)]->setEditText(qs(texts[static_cast<calendar::DateField>(f)]));
}

void SettingsPanel::showDateProblem(const QString& problem) {
  dateProblem_->setText(problem.isEmpty() ? QString() : "宝宝生日：" + problem);
  dateProblem_->setToolTip(problem);
  dateProblem_->setVisible(!problem.isEmpty());
}

QString SettingsPanel::dateProblem() const { return dateProblem_->toolTip(); }

void SettingsPanel::showNextAction(GenerateAction action) {
  static const char* const captions[] = {"生成", "暂停", "继续"};
  generateButton_->setText(captions[static_cast<int>(action)]);
}

}  // namespace heduo::gui

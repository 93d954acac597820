#include "gui/name_filter_bar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "gui/qt_text.h"
#include "store/avoid_list.h"
#include "store/settings_file.h"

namespace heduo::gui {
namespace {

// The boxes' captions; each is also its key in section 名字筛选 of setsoft.ini.
const char* const kCaptions[] = {"常用字", "避开不祥字", "避开谐音", "声调错落", "避开我的字"};
const char* const kTips[] = {
    "名字里的字都是常用字（《通用规范汉字表》一级、二级字，共6500字）",
    "不用寓意不吉、不宜入名的字（按本软件审订的起名用字表）",
    "姓名连读时不谐音成不雅的词（如杜子腾）",
    "三个字以上的名字不全是同一个声调",
    "不用我列出的字（按“编辑”修改）",
};
const QString kSection = "名字筛选";
// The filters the switch 只要好名字 turns on together.
constexpr NameFilterBar::Filter kJudged[] = {NameFilterBar::CommonChars, NameFilterBar::NoIllOmened,
                                             NameFilterBar::NoHomophones, NameFilterBar::MixedTones};

GbkText gbkOf(const QString& text) { return lossyGbk(text); }

QString listShown(const GbkText& chars) { return chars.empty() ? QString("（还没有）") : qs(chars); }

}  // namespace

AvoidListEditor::AvoidListEditor(const QString& chars, QWidget* parent) : QDialog(parent) {
  setObjectName("我的忌用字");
  setWindowTitle("我的忌用字");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("起名时要避开的字（只算汉字，每个字算一次）：", this));
  edit_ = new QLineEdit(chars, this);
  edit_->setObjectName("编辑框忌用字");
  edit_->setMinimumWidth(320);
  layout->addWidget(edit_);
  problem_ = new QLabel(this);
  problem_->setObjectName("忌用字提示");
  problem_->setStyleSheet("color: #c62828;");
  problem_->setWordWrap(true);
  problem_->hide();
  layout->addWidget(problem_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  save_ = new QPushButton("保存", this);
  save_->setObjectName("按钮保存忌用字");
  save_->setDefault(true);
  auto* cancel = new QPushButton("取消", this);
  cancel->setObjectName("按钮取消忌用字");
  buttons->addWidget(save_);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(save_, &QPushButton::clicked, this, [this] { emit saveRequested(edit_->text()); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void AvoidListEditor::showProblem(const QString& problem) {
  problem_->setText(problem);
  problem_->setVisible(!problem.isEmpty());
}

NameFilterBar::NameFilterBar(QWidget* parent) : QWidget(parent) {
  setObjectName("名字筛选");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  auto* caption = new QLabel("名字筛选：", this);
  caption->setToolTip("对宝宝取名、组合模式、诗词模式和古典名句都生效");
  row->addWidget(caption);
  goodNames_ = new QCheckBox("只要好名字", this);
  goodNames_->setObjectName("选择框只要好名字");
  goodNames_->setToolTip("一次打开常用字、避开不祥字、避开谐音和声调错落四项筛选");
  connect(goodNames_, &QCheckBox::clicked, this, [this](bool on) {
    for (const Filter f : kJudged) box(f)->setChecked(on);
  });
  row->addWidget(goodNames_);
  for (int f = 0; f < FilterCount; ++f) {
    auto* box = new QCheckBox(kCaptions[f], this);
    box->setObjectName(QString("选择框") + kCaptions[f]);
    box->setToolTip(kTips[f]);
    connect(box, &QCheckBox::toggled, this, [this, f](bool on) {
      if (settingsFile_) settingsFile_->Write(gbkOf(kSection), gbkOf(kCaptions[f]), on ? "1" : "0");
      showGoodNames();
      rebuild();
    });
    boxes_[static_cast<std::size_t>(f)] = box;
    row->addWidget(box);
  }
  edit_ = new QPushButton("编辑", this);
  edit_->setObjectName("按钮编辑忌用字");
  edit_->setToolTip("编辑我的忌用字");
  edit_->setMaximumWidth(48);
  connect(edit_, &QPushButton::clicked, this, &NameFilterBar::openEditor);
  row->addWidget(edit_);
  row->addStretch(1);
}

void NameFilterBar::attach(const std::filesystem::path& dataFolder, const store::SettingsFile* settings) {
  dataFolder_ = dataFolder;
  settingsFile_ = nullptr;  // restoring the boxes writes nothing
  for (int f = 0; f < FilterCount; ++f) {
    const bool on = settings && settings->Read(gbkOf(kSection), gbkOf(kCaptions[f])) == "1";
    const QSignalBlocker block(boxes_[static_cast<std::size_t>(f)]);
    boxes_[static_cast<std::size_t>(f)]->setChecked(on);
  }
  settingsFile_ = settings;
  ownList_ = generate::DistinctChineseChars(store::ReadAvoidList(dataFolder_));
  showGoodNames();
  rebuild();
}

void NameFilterBar::showGoodNames() {
  bool all = true;
  for (const Filter f : kJudged) all = all && box(f)->isChecked();
  const QSignalBlocker block(goodNames_);
  goodNames_->setChecked(all);
}

void NameFilterBar::reloadOwnList() {
  if (dataFolder_.empty()) return;
  GbkText now = generate::DistinctChineseChars(store::ReadAvoidList(dataFolder_));
  if (now == ownList_) return;
  ownList_ = std::move(now);
  rebuild();
}

void NameFilterBar::rebuild() {
  generate::NameFilterSettings s;
  s.commonChars = box(CommonChars)->isChecked();
  s.noIllOmened = box(NoIllOmened)->isChecked();
  s.noHomophoneTraps = box(NoHomophones)->isChecked();
  s.mixedTones = box(MixedTones)->isChecked();
  if (box(AvoidOwn)->isChecked()) s.avoidChars = ownList_;
  box(AvoidOwn)->setToolTip(QString(kTips[AvoidOwn]) + "：" + listShown(ownList_));
  if (!(s == filters_.Settings())) {
    filters_ = generate::NameFilters(std::move(s));
    emit changed();
  }
}

bool NameFilterBar::setOwnList(const QString& text, QString* problem) {
  // The same rule as heduo-cli avoid --set: only the Chinese characters
  // count, and a text of none (other than the empty one) is refused.
  const GbkText chars = generate::DistinctChineseChars(lossyGbk(text));
  if (!text.trimmed().isEmpty() && chars.empty()) {
    *problem = "没有找到汉字：请输入要避开的汉字，例如“浩涛”。";
    return false;
  }
  if (dataFolder_.empty() || !store::WriteAvoidList(dataFolder_, chars)) {
    *problem = "无法保存忌用字（" + QString::fromStdString(store::AvoidListPath(dataFolder_).string()) + "）。";
    return false;
  }
  ownList_ = chars;
  rebuild();
  return true;
}

void NameFilterBar::openEditor() {
  if (editor_) {
    editor_->raise();
    return;
  }
  reloadOwnList();
  editor_ = new AvoidListEditor(qs(ownList_), this);
  editor_->setAttribute(Qt::WA_DeleteOnClose);
  connect(editor_, &AvoidListEditor::saveRequested, this, [this](const QString& text) {
    QString problem;
    if (setOwnList(text, &problem)) {
      editor_->accept();
    } else {
      editor_->showProblem(problem);
    }
  });
  connect(editor_, &QDialog::finished, this, [this] { editor_ = nullptr; });
  editor_->open();
}

}  // namespace heduo::gui

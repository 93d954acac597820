#include "gui/score_page.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

#include "generate/score_tab.h"
#include "gui/qt_text.h"

namespace heduo::gui {
namespace {

constexpr int kNameBytes = 8;  // four Chinese characters

// Accepts texts of at most `limit` GBK bytes.
class GbkBytesValidator : public QValidator {
 public:
  GbkBytesValidator(int limit, QObject* parent) : QValidator(parent), limit_(limit) {}
  State validate(QString& input, int&) const override { return gbkLength(input) <= limit_ ? Acceptable : Invalid; }

 private:
  int limit_;
};

}  // namespace

ScorePage::ScorePage(std::function<QString()> surname, std::function<void(const engine::ScoredName&)> openReport,
                     QWidget* parent)
    : QWidget(parent), surname_(std::move(surname)), openReport_(std::move(openReport)) {
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox("宝宝名字：", this);
  group->setObjectName("宝宝名字");
  auto* row = new QHBoxLayout(group);
  nameBox_ = new QLineEdit(group);
  nameBox_->setObjectName("编辑框姓名评分");
  nameBox_->setValidator(new GbkBytesValidator(kNameBytes, nameBox_));
  nameBox_->setPlaceholderText("不含姓氏，如：浩然");
  nameBox_->setMaximumWidth(160);
  row->addWidget(nameBox_);
  button_ = new QPushButton("开始评分", group);
  button_->setObjectName("按钮名字评分");
  row->addWidget(button_);
  row->addStretch();
  layout->addWidget(group);

  auto* note = new QLabel("在上方“姓氏”里填好姓，这里只填名字，点击“开始评分”查看名字的详细评分报告；"
                          "报告里的生辰八字取自“宝宝生日”。",
                          this);
  note->setWordWrap(true);
  layout->addWidget(note);
  hint_ = new QLabel(this);
  hint_->setObjectName("名字评分提示");
  hint_->setStyleSheet("color: #c62828;");
  layout->addWidget(hint_);
  layout->addStretch();

  connect(button_, &QPushButton::clicked, this, &ScorePage::score);
  connect(nameBox_, &QLineEdit::returnPressed, this, &ScorePage::score);
  connect(nameBox_, &QLineEdit::textEdited, hint_, &QLabel::clear);
}

void ScorePage::score() {
  const generate::ScoreTabOutcome out = generate::ScoreTabClick(lossyGbk(surname_()), lossyGbk(nameBox_->text()));
  if (!out.openReport) {
    hint_->setText(nameBox_->text().isEmpty() ? "请先填写宝宝的名字。" : "名字要以汉字开头，请重新填写。");
    return;
  }
  hint_->clear();
  openReport_(out.subject);
}

}  // namespace heduo::gui

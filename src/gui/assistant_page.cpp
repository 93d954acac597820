#include "gui/assistant_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeView>
#include <QVBoxLayout>

#include "gui/list_columns.h"
#include "gui/name_roles.h"
#include "gui/qt_text.h"
#include "report/name_report.h"
#include "services/naming_assistant.h"

namespace heduo::gui {
namespace {

const char* const kHeaders[] = {"名字", "拼音", "评分", "五行", "字义", "出处", "为什么选它"};
constexpr int kColumns = 7;

QString sourceOf(const generate::Suggestion& s) {
  if (!s.FromClassics()) return "常用字";
  return "《" + qs(s.title) + "》" + qs(s.poet) + "：" + qs(s.line);
}

}  // namespace

AssistantModel::AssistantModel(QObject* parent) : QAbstractTableModel(parent) {}

int AssistantModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

int AssistantModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant AssistantModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
  const generate::Suggestion& s = names_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case 0: return qs(s.name.name);
        case 1: return qs(s.reading);
        case 2: return qs(s.name.Label());
        case 3: return qs(s.elements);
        case 4: return qs(s.glosses);
        case 5: return sourceOf(s);
        case 6: return qs(s.why);
        default: return {};
      }
    case Qt::ToolTipRole:
      return index.column() >= 4 ? data(index, Qt::DisplayRole) : QVariant();
    case kScoredNameRole:
      return QVariant::fromValue(s.name);
    case kSortRole:  // 评分 as a number, the other columns as text
      return index.column() == 2 ? QVariant(static_cast<qint64>(s.name.score))
                                 : sortValue(ColumnKind::Text, data(index, Qt::DisplayRole).toString());
    case kNameFactsRole: {
      report::NameFacts facts;
      facts.surnameChars = s.name.surnameLength;
      facts.sourceLine = s.line;
      facts.sourceTitle = s.title;
      facts.sourcePoet = s.poet;
      return QVariant::fromValue(facts);
    }
    default:
      return {};
  }
}

QVariant AssistantModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns) return {};
  return QString(kHeaders[section]);
}

void AssistantModel::setNames(std::vector<generate::Suggestion> names) {
  beginResetModel();
  names_ = std::move(names);
  endResetModel();
}

AssistantPage::AssistantPage(QWidget* parent) : QWidget(parent) {
  setObjectName("为宝宝起名");
  auto* layout = new QVBoxLayout(this);

  auto* intro = new QLabel(
      "按上方的姓氏、性别和宝宝生日，从古典诗词和起名用字表里挑出最合适的名字：字义好、合宝宝八字的喜用五行、"
      "读来顺口、数理吉。按“生成”列出，按“换一批”看下一批。",
      this);
  intro->setWordWrap(true);
  intro->setStyleSheet("color: #555;");
  layout->addWidget(intro);

  auto* options = new QHBoxLayout;
  options->setSpacing(4);
  options->addWidget(new QLabel("出处：", this));
  source_ = new QComboBox(this);
  source_->setObjectName("组合框起名出处");
  for (const char* caption : {"全部", "诗经", "楚辞", "唐诗", "宋词", "常用"})
    source_->addItem(caption == std::string_view("常用") ? "常用字" : caption, QString(caption));
  options->addWidget(source_);
  options->addSpacing(12);
  options->addWidget(new QLabel("名字个数：", this));
  count_ = new QSpinBox(this);
  count_->setObjectName("数字框起名个数");
  count_->setRange(1, 200);
  count_->setValue(20);
  options->addWidget(count_);
  options->addSpacing(12);
  useBirth_ = new QCheckBox("按宝宝生日配五行", this);
  useBirth_->setObjectName("选择框按生日");
  useBirth_->setChecked(true);
  useBirth_->setToolTip("用上方的宝宝生日推算八字的喜用五行，名字优先补足所喜、避开所忌");
  options->addWidget(useBirth_);
  options->addSpacing(12);
  next_ = new QPushButton("换一批", this);
  next_->setObjectName("按钮换一批");
  next_->setEnabled(false);
  next_->setToolTip("先按“生成”列出第一批名字");
  connect(next_, &QPushButton::clicked, this, &AssistantPage::nextBatchRequested);
  options->addWidget(next_);
  options->addStretch(1);
  layout->addLayout(options);

  basis_ = new QLabel(this);
  basis_->setObjectName("起名依据");
  basis_->setWordWrap(true);
  basis_->setStyleSheet("color: #1b5e20; font-weight: bold;");
  basis_->hide();
  layout->addWidget(basis_);

  model_ = new AssistantModel(this);
  view_ = newResultTable(this, "为宝宝起名_超级列表框", model_, {70, 110, 64, 80, 240, 260});
  layout->addWidget(view_, 1);
  message_ = newMessageLine(this, "为宝宝起名_提示行");
  layout->addWidget(message_);
}

void AssistantPage::showMessage(const QString& text, bool problem) { showLine(message_, text, problem); }

void AssistantPage::start(const net::ServiceSettings& service, const GbkText& surname, generate::Sex sex,
                          std::optional<calendar::DateTime> birth, const GbkText& avoidChars, bool nextBatch) {
  if (running()) return;
  services::AssistantInput in;
  in.surname = surname;
  in.sex = sex;
  if (useBirth_->isChecked()) in.birth = birth;
  in.source = services::AssistantSourceNamed(lossyGbk(source_->currentData().toString())).value_or(
      services::AssistantSourceChoice{});
  in.count = count_->value();
  batch_ = nextBatch ? batch_ + 1 : 0;
  in.batch = batch_;
  in.avoidChars = avoidChars;
  model_->setNames({});
  next_->setEnabled(false);
  showMessage(batch_ == 0 ? "正在挑选名字……" : "正在挑选下一批名字……", false);
  if (useBirth_->isChecked() && !birth)
    showMessage("宝宝生日的日期不完整或不存在，这次不按八字配五行；正在挑选名字……", false);
  const auto ended = [this] { emit runningChanged(false); };
  run_ = tasks_.run(
      this, [service, in](const TaskToken&) { return services::RunAssistant(service, in); },
      [this, ended](services::AssistantResult result) {
        basis_->setText(result.basis.empty() ? QString() : "取名依据：" + qs(result.basis));
        basis_->setVisible(!result.basis.empty());
        const std::size_t found = result.names.size();
        model_->setNames(std::move(result.names));
        if (!result.ok) {
          showMessage("未能列出名字：" + qs(result.note), true);
        } else if (found == 0) {
          showMessage(qs(result.note), false);
        } else {
          QString text = QString("第 %1 批，共 %2 个名字。双击名字查看评分和出处。").arg(batch_ + 1).arg(found);
          if (!result.note.empty()) text = qs(result.note) + text;
          showMessage(text, false);
        }
        next_->setEnabled(found > 0);
        next_->setToolTip(found > 0 ? "按同样的条件列出下一批名字" : "没有更多的名字了");
        ended();
      },
      [this, ended](const QString& what) {
        showMessage("未能列出名字：" + what, true);
        ended();
      });
  emit runningChanged(true);
}

}  // namespace heduo::gui

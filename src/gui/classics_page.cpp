#include "gui/classics_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QTreeView>
#include <QVBoxLayout>

#include "gui/list_columns.h"
#include "gui/name_roles.h"
#include "gui/qt_text.h"
#include "gui/remote_wait.h"

namespace heduo::gui {
namespace {

const char* const kHeaders[] = {"名字", "评分", "拼音", "诗句", "标题", "作者", "字义"};
constexpr int kColumns = static_cast<int>(services::kClassicColumns);

}  // namespace

ClassicRowModel::ClassicRowModel(QObject* parent) : QAbstractTableModel(parent) {}

int ClassicRowModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

int ClassicRowModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant ClassicRowModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
  const services::ClassicName& n = names_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      return index.column() >= 0 && index.column() < kColumns
                 ? qs(services::ClassicRow(n)[static_cast<std::size_t>(index.column())])
                 : QVariant();
    case kScoredNameRole:
      return QVariant::fromValue(engine::ScoredName{n.name, surnameChars_, n.score});
    case kSortRole:  // 评分 as a number, the other columns as text
      return index.column() == 1 ? QVariant(static_cast<qint64>(n.score))
                                 : sortValue(ColumnKind::Text, data(index, Qt::DisplayRole).toString());
    case kNameFactsRole: {
      report::NameFacts facts;
      facts.surnameChars = surnameChars_;
      facts.sourceLine = n.line;
      facts.sourceTitle = n.title;
      facts.sourcePoet = n.poet;
      return QVariant::fromValue(facts);
    }
    default:
      return {};
  }
}

QVariant ClassicRowModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns) return {};
  return QString(kHeaders[section]);
}

void ClassicRowModel::setNames(std::vector<services::ClassicName> names, int surnameChars) {
  beginResetModel();
  names_ = std::move(names);
  surnameChars_ = surnameChars;
  endResetModel();
}

ClassicsPage::ClassicsPage(QWidget* parent) : QWidget(parent) {
  setObjectName("古典名句");
  auto* layout = new QVBoxLayout(this);

  auto* options = new QHBoxLayout;
  options->setSpacing(4);
  options->addWidget(new QLabel("出处：", this));
  source_ = new QComboBox(this);
  source_->setObjectName("组合框出处");
  for (const services::ClassicSource s : services::kClassicSources)
    source_->addItem(qs(services::SourceCaption(s)), static_cast<int>(s));
  source_->setCurrentIndex(source_->count() - 1);  // 全部
  options->addWidget(source_);
  options->addSpacing(12);
  options->addWidget(new QLabel("名字个数：", this));
  count_ = new QSpinBox(this);
  count_->setObjectName("数字框名字个数");
  count_->setRange(1, services::kMaxClassicCount);
  count_->setValue(services::kDefaultClassicCount);
  options->addWidget(count_);
  options->addSpacing(12);
  options->addWidget(new QLabel("最低分：", this));
  minScore_ = new QSpinBox(this);
  minScore_->setObjectName("数字框最低分");
  minScore_->setRange(0, 100);
  minScore_->setValue(0);
  options->addWidget(minScore_);
  options->addSpacing(12);
  auto* hint = new QLabel("两个字依次出现在同一句诗里；姓氏、性别和名字筛选按上方的设置", this);
  hint->setStyleSheet("color: #888;");
  hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);  // never widens the window
  options->addWidget(hint, 1);
  layout->addLayout(options);

  model_ = new ClassicRowModel(this);
  view_ = newResultTable(this, "古典名句_超级列表框", model_, {80, 70, 120, 260, 120, 70});
  layout->addWidget(view_, 1);
  message_ = newMessageLine(this, "古典名句_提示行");
  layout->addWidget(message_);
}

void ClassicsPage::showMessage(const QString& text, bool problem) { showLine(message_, text, problem); }

void ClassicsPage::start(const net::ServiceSettings& service, const GbkText& surname, generate::Sex sex,
                         const generate::NameFilterSettings& filters) {
  if (running()) return;
  services::ClassicsQuery query;
  query.surname = surname;
  query.sex = sex;
  query.source = static_cast<services::ClassicSource>(source_->currentData().toInt());
  query.count = count_->value();
  query.minScore = minScore_->value();
  query.filters = filters;
  const int surnameChars = static_cast<int>(surname.size() / 2);
  model_->clear();
  showMessage("正在向起名服务查找……", false);
  const auto ended = [this] { emit runningChanged(false); };
  run_ = tasks_.run(
      this,
      [service, query](const TaskToken& token) {
        TaskRequestWait wait;
        wait.watch(token.flag());
        return services::SearchClassics(service, query, &wait);
      },
      [this, surnameChars, ended](services::ClassicsAnswer answer) {
        if (!answer.ok) {
          showMessage("未能列出名字：" + qs(answer.problem), true);
        } else if (answer.names.empty()) {
          showMessage("没有找到合适的名字：可以换一个出处，或降低最低分、少用几项名字筛选。", false);
        } else {
          showMessage(QString("共找到 %1 个名字。双击名字查看评分和出处。").arg(answer.names.size()), false);
        }
        model_->setNames(std::move(answer.names), surnameChars);
        ended();
      },
      [this, ended](const QString& what) {
        showMessage("未能列出名字：" + what, true);
        ended();
      });
  emit runningChanged(true);
}

}  // namespace heduo::gui

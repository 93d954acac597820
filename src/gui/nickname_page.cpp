#include "gui/nickname_page.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QValidator>
#include <QVBoxLayout>
#include <utility>

#include "gui/list_columns.h"
#include "gui/name_roles.h"
#include "gui/qt_text.h"

namespace heduo::gui {
namespace {

using generate::NicknamePattern;
using generate::NicknameRow;

constexpr int kBatch = 60;

// Accepts texts GBK can hold in at most `limit` bytes (three Chinese
// characters for 6).
class GbkBoxValidator : public QValidator {
 public:
  GbkBoxValidator(int limit, QObject* parent) : QValidator(parent), limit_(limit) {}
  State validate(QString& input, int&) const override {
    return gbkLength(input) <= limit_ && toGbk(input) ? Acceptable : Invalid;
  }

 private:
  int limit_;
};

}  // namespace

NicknameModel::NicknameModel(QObject* parent) : QAbstractTableModel(parent) {}

int NicknameModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int NicknameModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(generate::NicknameHeaders().size());
}

QVariant NicknameModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size()) return {};
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
    return qs(rows_.at(index.row())[static_cast<std::size_t>(index.column())]);
  if (role == kSortRole) {
    // 序号 and 康熙笔画 are numbers, 吉凶 a rank; the others text.
    const ColumnKind kind = index.column() == 0   ? ColumnKind::Number
                            : index.column() == 4 ? ColumnKind::Numbers
                            : index.column() == 6 ? ColumnKind::Luck
                                                  : ColumnKind::Text;
    return sortValue(kind, qs(rows_.at(index.row())[static_cast<std::size_t>(index.column())]));
  }
  return {};
}

QVariant NicknameModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount()) return {};
  return qs(generate::NicknameHeaders()[static_cast<std::size_t>(section)]);
}

void NicknameModel::append(const QVector<NicknameRow>& rows) {
  if (rows.isEmpty()) return;
  beginInsertRows({}, rowCount(), rowCount() + static_cast<int>(rows.size()) - 1);
  rows_ += rows;
  endInsertRows();
}

void NicknameModel::clear() {
  beginResetModel();
  rows_.clear();
  endResetModel();
}

NicknamePage::NicknamePage(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  auto* header = new QLabel(
      "“小名”一般只在家庭和亲朋好友之间使用。但“小名”却是我们“尊姓大名”的前身。同一小名，不同人使用，数里评价不同",
      this);
  header->setObjectName("小名说明");
  header->setWordWrap(true);
  layout->addWidget(header);

  auto* row = new QHBoxLayout;
  patterns_ = new QButtonGroup(this);
  const struct {
    const char* caption;
    const char* example;
    NicknamePattern pattern;
  } choices[] = {{"【AA型】", "如(贝贝)", NicknamePattern::Doubled},
                 {"【小A型】", "如(小宇)", NicknamePattern::XiaoA},
                 {"【A儿型】", "如(花儿)", NicknamePattern::AEr}};
  for (const auto& c : choices) {
    auto* radio = new QRadioButton(c.caption, this);
    radio->setObjectName(c.caption);
    patterns_->addButton(radio, static_cast<int>(c.pattern));
    row->addWidget(radio);
    row->addWidget(new QLabel(c.example, this));
    row->addSpacing(12);
  }
  patterns_->button(static_cast<int>(NicknamePattern::Doubled))->setChecked(true);
  row->addStretch();
  customBox_ = new QLineEdit(this);
  customBox_->setObjectName("编辑框自定义测算");
  customBox_->setValidator(new GbkBoxValidator(6, customBox_));
  customBox_->setFixedWidth(80);
  customBox_->setToolTip("输入一到三个汉字的小名");
  customBox_->setPlaceholderText("输入小名");
  customBox_->hide();  // shown by the first click on "自定义测算"
  row->addWidget(customBox_);
  customButton_ = new QPushButton("自定义测算", this);
  customButton_->setObjectName("自定义测算");
  connect(customButton_, &QPushButton::clicked, this, &NicknamePage::evaluateCustom);
  connect(customBox_, &QLineEdit::returnPressed, this, &NicknamePage::evaluateCustom);
  row->addWidget(customButton_);
  layout->addLayout(row);

  model_ = new NicknameModel(this);
  view_ = new QTreeView(this);
  view_->setObjectName("超级列表框取小名");
  view_->setRootIsDecorated(false);
  view_->setUniformRowHeights(true);
  view_->setAlternatingRowColors(true);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setExpandsOnDoubleClick(false);
  sortThrough(view_, model_);
  const int widths[] = {48, 70, 110, 70, 90, 380, 50};
  for (int c = 0; c < 7; ++c) view_->setColumnWidth(c, widths[c]);
  view_->setToolTip("双击一行，复制小名、读音、评价和吉凶");
  connect(view_, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) copyRow(sourceRow(view_, index.row()));
  });
  layout->addWidget(view_, 1);
}

NicknamePattern NicknamePage::pattern() const { return static_cast<NicknamePattern>(patterns_->checkedId()); }

void NicknamePage::start(const GbkText& surname) {
  if (running()) return;
  model_->clear();
  customButton_->setEnabled(false);
  const NicknamePattern chosen = pattern();
  run_ = tasks_.stream<QVector<NicknameRow>>(
      this,
      [chosen, surname](const TaskChannel<QVector<NicknameRow>>& channel) {
        const int count = generate::NicknameRunLength(chosen);
        QVector<NicknameRow> batch;
        for (int n = 1; n <= count && !channel.cancelled(); ++n) {
          batch.push_back(generate::MakePatternRow(chosen, n, generate::DrawNicknameChar(), surname));
          if (batch.size() == kBatch || n == count) channel.send(std::exchange(batch, {}));
        }
      },
      [this](QVector<NicknameRow>&& rows) { model_->append(rows); }, [this] { finish(); },
      [this](const QString&) { finish(); });
  emit runningChanged(true);
}

void NicknamePage::finish() {
  customButton_->setEnabled(true);
  emit runningChanged(false);
}

void NicknamePage::evaluateCustom() {
  if (running()) return;
  customBox_->show();
  customBox_->setFocus();
  // An empty box only shows where to type: the list stays as it is.
  if (customBox_->text().trimmed().isEmpty()) return;
  model_->clear();
  const GbkText surname = surnameSource_ ? surnameSource_() : GbkText();
  const auto text = toGbk(customBox_->text());
  if (!text) return;
  if (const auto row = generate::EvaluateNickname(*text, surname)) model_->append({*row});
}

void NicknamePage::copyRow(int row) {
  if (row < 0 || row >= model_->rowCount()) return;
  const QString text = qs(generate::NicknameClipboardText(model_->row(row)));
  QApplication::clipboard()->setText(text);
  emit rowCopied(text);
}

}  // namespace heduo::gui

#include "gui/english_page.h"

#include <QGroupBox>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>

#include "generate/english_names.h"
#include "gui/list_columns.h"
#include "gui/name_roles.h"
#include "gui/qt_text.h"

namespace heduo::gui {

int EnglishNameModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int EnglishNameModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

QVariant EnglishNameModel::headerData(int section, Qt::Orientation orientation, int role) const {
  static const char* const titles[] = {"英文名", "中文译名", "来源", "含义"};
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
    return QString(titles[section]);
  return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant EnglishNameModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= 4) return {};
  // Every column sorts as text.
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == kSortRole)
    return rows_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
  return {};
}

void EnglishNameModel::setLines(const std::vector<GbkText>& lines) {
  beginResetModel();
  rows_.clear();
  rows_.reserve(lines.size());
  for (const GbkText& line : lines) {
    const generate::EnglishNameParts p = generate::SplitEnglishName(line);
    rows_.push_back({qs(p.name), qs(p.transliteration), qs(p.origin), qs(p.meaning)});
  }
  endResetModel();
}

EnglishPage::EnglishPage(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox("英文名", this);
  group->setObjectName("英文名");
  auto* groupLayout = new QVBoxLayout(group);
  auto* hint = new QLabel("选好上方的宝宝性别，点击“生成”列出英文名：英文名、常用中文译名、来源和含义。", group);
  hint->setWordWrap(true);
  groupLayout->addWidget(hint);
  model_ = new EnglishNameModel(this);
  view_ = new QTreeView(group);
  view_->setObjectName("超级列表框取英文名");
  view_->setRootIsDecorated(false);
  view_->setUniformRowHeights(true);
  sortThrough(view_, model_);
  view_->setAlternatingRowColors(true);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  groupLayout->addWidget(view_, 1);
  layout->addWidget(group, 1);
}

void EnglishPage::fill(generate::Sex sex) { model_->setLines(generate::EnglishNames(sex)); }

}  // namespace heduo::gui

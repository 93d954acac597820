#include "gui/english_page.h"

#include <QGroupBox>
#include <QLabel>
#include <QStringListModel>
#include <QTreeView>
#include <QVBoxLayout>

#include "generate/english_names.h"
#include "gui/list_columns.h"
#include "gui/name_roles.h"
#include "gui/qt_text.h"

namespace heduo::gui {

QVariant EnglishNameModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == 0)
    return QString("英文名、中文译名、来源和含义");
  return QStringListModel::headerData(section, orientation, role);
}

QVariant EnglishNameModel::data(const QModelIndex& index, int role) const {
  // English names sort as text.
  return QStringListModel::data(index, role == kSortRole ? int(Qt::DisplayRole) : role);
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

void EnglishPage::fill(generate::Sex sex) {
  QStringList rows;
  const auto& names = generate::EnglishNames(sex);
  rows.reserve(static_cast<qsizetype>(names.size()));
  for (const GbkText& line : names) rows << qs(line);
  model_->setStringList(rows);
}

}  // namespace heduo::gui

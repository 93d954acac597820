#include "gui/english_page.h"

#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QStringListModel>
#include <QVBoxLayout>

#include "generate/english_names.h"
#include "gui/qt_text.h"

namespace heduo::gui {

EnglishPage::EnglishPage(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox("英文名", this);
  group->setObjectName("英文名");
  auto* groupLayout = new QVBoxLayout(group);
  auto* hint = new QLabel("选好上方的宝宝性别，点击“生成”列出英文名：英文名、常用中文译名、来源和含义。", group);
  hint->setWordWrap(true);
  groupLayout->addWidget(hint);
  model_ = new QStringListModel(this);
  view_ = new QListView(group);
  view_->setObjectName("超级列表框取英文名");
  view_->setModel(model_);
  view_->setUniformItemSizes(true);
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

#include "gui/knowledge_page.h"

#include <QHBoxLayout>
#include <QStandardItemModel>
#include <QStringList>
#include <QTreeView>

#include "gui/qt_text.h"
#include "gui/web_page_box.h"
#include "services/knowledge.h"

namespace heduo::gui {

KnowledgePage::KnowledgePage(std::string host, QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  model_ = new QStandardItemModel(this);
  tree_ = new QTreeView(this);
  tree_->setObjectName("树型框1");
  tree_->setHeaderHidden(true);
  tree_->setRootIsDecorated(false);
  tree_->setUniformRowHeights(true);
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree_->setModel(model_);
  tree_->setFixedWidth(240);
  layout->addWidget(tree_);
  box_ = new WebPageBox(std::move(host), this);
  box_->setObjectName("超文本浏览框3");
  layout->addWidget(box_, 1);
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
    if (current.isValid()) showTitle(current.data(Qt::UserRole).toInt());
  });
}

bool KnowledgePage::fillTree() {
  if (filling_ || model_->rowCount() >= 10) return false;
  filling_ = true;
  tasks_.run(
      this,
      [](const TaskToken&) {
        QStringList titles;
        for (const GbkText& t : services::KnowledgeTitles()) titles << qs(t);
        return titles;
      },
      [this](const QStringList& titles) {
        // Title n (from 1) carries its number: repeated titles stay apart.
        const int first = model_->rowCount();
        QList<QStandardItem*> items;
        for (int n = 1; n <= titles.size(); ++n) {
          auto* item = new QStandardItem(titles.at(n - 1));
          item->setData(n, Qt::UserRole);
          items << item;
        }
        model_->invisibleRootItem()->appendRows(items);
        filling_ = false;
        emit treeFilled(model_->rowCount() - first);
      });
  return true;
}

void KnowledgePage::showTitle(int number) {
  if (number > 0) box_->openPath(services::KnowledgePagePath(number));
}

}  // namespace heduo::gui

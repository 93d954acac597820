#include "gui/name_list_pages.h"

#include <algorithm>

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTextEdit>
#include <QTreeView>
#include <QVBoxLayout>

#include "gui/detail_row_model.h"
#include "gui/list_columns.h"
#include "gui/name_roles.h"
#include "gui/result_list_model.h"

namespace heduo::gui {
namespace {

// A list of equal cells flowing in columns that share the width between
// them: as many columns as fit the narrowest cell, each as wide as that
// leaves, so no wide strip stays empty on the right.
class SpreadListView : public QListView {
 public:
  using QListView::QListView;
  void setNarrowestCell(QSize cell) {
    narrowest_ = cell;
    spread();
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QListView::resizeEvent(event);
    spread();
  }

 private:
  void spread() {
    if (narrowest_.isEmpty()) return;
    const int width = viewport()->width() - 2;
    const int columns = std::max(1, width / narrowest_.width());
    const QSize grid(std::max(narrowest_.width(), width / columns), narrowest_.height());
    if (grid != gridSize()) setGridSize(grid);
  }
  QSize narrowest_;
};

}  // namespace

ClassicPage::ClassicPage(QWidget* parent) : QWidget(parent) {
  auto* page = this;
  auto* layout = new QHBoxLayout(page);
  auto* left = new QVBoxLayout;
  auto* header = new QLabel("生成结果", page);
  header->setObjectName("透明标签生成结果");
  header->setStyleSheet("font-weight: bold; color: #2e8b6e;");
  auto* heading = new QHBoxLayout;
  heading->addWidget(header);
  heading->addStretch(1);
  heading->addWidget(new QLabel("排列：", page));
  // The list flows in columns and has no header to click: the order is
  // chosen here.
  order_ = new QComboBox(page);
  order_->setObjectName("结果排列");
  order_->addItems({"生成顺序", "评分从高到低", "评分从低到高", "名字"});
  heading->addWidget(order_);
  left->addLayout(heading);

  model_ = new ResultListModel(this);
  auto* spread = new SpreadListView(page);
  view_ = spread;
  view_->setObjectName("超级列表框1");
  QSortFilterProxyModel* sorted = sortThrough(view_, model_);
  connect(order_, &QComboBox::currentIndexChanged, this, [this, sorted](int choice) {
    sorted->setSortRole(choice == 3 ? Qt::DisplayRole : kSortRole);
    if (choice == 0) {
      sorted->sort(-1);
    } else {
      sorted->sort(0, choice == 2 || choice == 3 ? Qt::AscendingOrder : Qt::DescendingOrder);
      // A sorted list is read from its top: the best names when sorted by
      // score from high to low.
      view_->scrollToTop();
    }
  });
  // Rows flow left to right in columns of equal width; equal item sizes let
  // the view place many thousands of rows without measuring each.
  view_->setUniformItemSizes(true);
  view_->setViewMode(QListView::ListMode);
  view_->setFlow(QListView::LeftToRight);
  view_->setWrapping(true);
  view_->setResizeMode(QListView::Adjust);
  // Wide enough for a four-character name with a full score label
  // (欧阳浩然【100分】).
  const QFontMetrics metrics(view_->font());
  const QSize cell(metrics.horizontalAdvance(QString("欧阳浩然【100分】")) + 12, metrics.height() + 8);
  model_->setRowSizeHint(cell);  // every row as wide as the widest can be
  spread->setNarrowestCell(cell + QSize(8, 0));
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Keep following new rows while the view shows the end of the list.
  connect(model_, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] {
    QScrollBar* bar = view_->verticalScrollBar();
    view_->setProperty("followEnd", bar->value() >= bar->maximum());
  });
  connect(model_, &QAbstractItemModel::rowsInserted, this, [this] {
    if (view_->property("followEnd").toBool()) view_->scrollToBottom();
  });
  left->addWidget(view_, 1);
  layout->addLayout(left, 1);

  auto* picked = new QGroupBox("自选列表", page);
  picked->setObjectName("自选列表");
  picked->setFixedWidth(220);
  auto* pickedLayout = new QVBoxLayout(picked);
  pickedBox_ = new QTextEdit(picked);
  pickedBox_->setObjectName("超级编辑框1");
  pickedBox_->setReadOnly(true);
  pickedLayout->addWidget(pickedBox_, 1);
  clearPicked_ = new QPushButton("清空", picked);
  clearPicked_->setObjectName("清空自选");
  clearPicked_->setToolTip("清空自选列表（名字会一直保留，直到在这里清空）");
  pickedLayout->addWidget(clearPicked_, 0, Qt::AlignRight);
  layout->addWidget(picked);
}

FavouritesPage::FavouritesPage(QWidget* parent) : QWidget(parent) {
  auto* page = this;
  auto* layout = new QVBoxLayout(page);
  model_ = new DetailRowModel(this);
  view_ = new QTreeView(page);
  view_->setObjectName("超级列表框3");
  view_->setRootIsDecorated(false);
  view_->setUniformRowHeights(true);
  sortThrough(view_, model_);
  layout->addWidget(view_, 1);
}

}  // namespace heduo::gui

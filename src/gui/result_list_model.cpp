#include "gui/result_list_model.h"

#include <QMetaObject>

#include "gui/name_roles.h"
#include "gui/qt_text.h"

namespace heduo::gui {

ResultListModel::ResultListModel(QObject* parent) : QAbstractListModel(parent) {}

int ResultListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size()) return {};
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return rows_.at(index.row()).text;
  if (role == kScoredNameRole) return QVariant::fromValue(rows_.at(index.row()).name);
  if (role == kSortRole) return rows_.at(index.row()).name.score;
  if (role == Qt::SizeHintRole && sizeHint_.isValid()) return sizeHint_;
  return {};
}

void ResultListModel::append(const engine::ScoredName& name) {
  pending_.push_back({name, qs(name.Row())});
  if (!flushQueued_) {
    flushQueued_ = true;
    QMetaObject::invokeMethod(this, &ResultListModel::flush, Qt::QueuedConnection);
  }
}

void ResultListModel::flush() {
  flushQueued_ = false;
  if (pending_.isEmpty()) return;
  const int first = static_cast<int>(rows_.size());
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(pending_.size()) - 1);
  rows_.append(pending_);
  pending_.clear();
  endInsertRows();
  emit rowsAppended(static_cast<int>(rows_.size()));
}

void ResultListModel::clear() {
  beginResetModel();
  rows_.clear();
  pending_.clear();
  endResetModel();
  emit rowsAppended(0);
}

QString ResultListModel::rowText(int row) const {
  return row >= 0 && row < rows_.size() ? rows_.at(row).text : QString();
}

}  // namespace heduo::gui

// Page "古典名句": two-character given names whose characters stand in order
// in one line of a poem (诗经, 楚辞, 唐诗, 宋词 or all of them), found by the
// data service's page "classics" through the client heduo-cli classics uses.
// The person picks the source, how many names and the lowest score; the
// family name, the sex and the quality filters come from the settings group.
// The search runs as a background task; the list shows each name with its
// score, reading, line, title and poet, and hands out the scored name and
// the line (kScoredNameRole, kNameFactsRole) for the name commands.
#pragma once

#include <QAbstractTableModel>
#include <QWidget>
#include <vector>

#include "generate/classic.h"
#include "generate/name_filters.h"
#include "gui/background_tasks.h"
#include "net/remote_service.h"
#include "services/classics_search.h"

class QComboBox;
class QLabel;
class QSpinBox;
class QTreeView;

namespace heduo::gui {

// The names of one search, as the service ranked them.
class ClassicRowModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ClassicRowModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The names found for a family name of `surnameChars` characters.
  void setNames(std::vector<services::ClassicName> names, int surnameChars);
  void clear() { setNames({}, 1); }
  const services::ClassicName& nameAt(int row) const { return names_.at(static_cast<std::size_t>(row)); }

 private:
  std::vector<services::ClassicName> names_;
  int surnameChars_ = 1;
};

class ClassicsPage : public QWidget {
  Q_OBJECT
 public:
  explicit ClassicsPage(QWidget* parent = nullptr);

  // "生成" while this page is current: clears the list and asks the service
  // at `service` for the names behind `surname` (GBK, checked) of the sex,
  // with the page's source, count and lowest score and the given filters.
  // Does nothing while a search is under way.
  void start(const net::ServiceSettings& service, const GbkText& surname, generate::Sex sex,
             const generate::NameFilterSettings& filters);
  bool running() const { return run_.active(); }

  QComboBox* sourceBox() const { return source_; }
  QSpinBox* countBox() const { return count_; }
  QSpinBox* minScoreBox() const { return minScore_; }
  QTreeView* listView() const { return view_; }
  ClassicRowModel* model() const { return model_; }
  // The line under the list: how many names were found, or why none were.
  QLabel* messageLine() const { return message_; }

 signals:
  // true when a search starts, false when its answer is in.
  void runningChanged(bool running);

 private:
  void showMessage(const QString& text, bool problem);

  QComboBox* source_ = nullptr;
  QSpinBox* count_ = nullptr;
  QSpinBox* minScore_ = nullptr;
  QTreeView* view_ = nullptr;
  ClassicRowModel* model_ = nullptr;
  QLabel* message_ = nullptr;
  TaskHandle run_;
  BackgroundTasks tasks_{nullptr, 1};  // last: a search under way stops before the page's parts go
};

}  // namespace heduo::gui

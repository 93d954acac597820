// Page "为宝宝起名", the naming assistant: from the family name and the sex
// of the settings group and the birth boxes, the best names for the child,
// from the classics and from the table of name characters, each with its
// reading, score, what its elements bring, the glosses, the line it comes
// from and one sentence on why it was chosen (services/naming_assistant.h).
// Above the list, the sentence the naming follows; "换一批" lists the next
// batch of the same ranking. The work runs as a background task; the rows
// hand out the scored name and the line (kScoredNameRole, kNameFactsRole)
// for the name commands: a double click opens the report.
#pragma once

#include <QAbstractTableModel>
#include <QWidget>
#include <optional>
#include <vector>

#include "calendar/chinese_calendar.h"
#include "generate/naming_assistant.h"
#include "gui/background_tasks.h"
#include "net/remote_service.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTreeView;

namespace heduo::gui {

class AssistantModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit AssistantModel(QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void setNames(std::vector<generate::Suggestion> names);
  const generate::Suggestion& nameAt(int row) const { return names_.at(static_cast<std::size_t>(row)); }

 private:
  std::vector<generate::Suggestion> names_;
};

class AssistantPage : public QWidget {
  Q_OBJECT
 public:
  explicit AssistantPage(QWidget* parent = nullptr);

  // "生成" (or 换一批 with `nextBatch`): lists the names for `surname` (GBK,
  // checked) and the sex, with the birth moment when 按生日 is checked and
  // the boxes give one; `avoidChars` is the parent's own list. Does nothing
  // while a run is under way.
  void start(const net::ServiceSettings& service, const GbkText& surname, generate::Sex sex,
             std::optional<calendar::DateTime> birth, const GbkText& avoidChars, bool nextBatch = false);
  bool running() const { return run_.active(); }

  QComboBox* sourceBox() const { return source_; }
  QSpinBox* countBox() const { return count_; }
  QCheckBox* useBirthBox() const { return useBirth_; }
  QPushButton* nextBatchButton() const { return next_; }
  QTreeView* listView() const { return view_; }
  AssistantModel* model() const { return model_; }
  // The sentence the naming follows (empty without a birth moment).
  QLabel* basisLine() const { return basis_; }
  // How many names came, or why none did.
  QLabel* messageLine() const { return message_; }

 signals:
  void runningChanged(bool running);
  // 换一批 was pressed: the window answers with start(…, true).
  void nextBatchRequested();

 private:
  void showMessage(const QString& text, bool problem);

  QComboBox* source_ = nullptr;
  QSpinBox* count_ = nullptr;
  QCheckBox* useBirth_ = nullptr;
  QPushButton* next_ = nullptr;
  QLabel* basis_ = nullptr;
  QTreeView* view_ = nullptr;
  AssistantModel* model_ = nullptr;
  QLabel* message_ = nullptr;
  int batch_ = 0;
  TaskHandle run_;
  BackgroundTasks tasks_{nullptr, 1};  // last: a run under way stops before the page's parts go
};

}  // namespace heduo::gui

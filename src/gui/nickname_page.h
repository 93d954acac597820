// Page "取小名": pet names of three patterns (【AA型】, 【小A型】, 【A儿型】)
// listed with their reading, elements, strokes, verse and luck class, and
// the evaluation of a pet name the person types. A run lists its rows from a
// background task; runningChanged tells the window when to disable and
// enable "生成". A double click on a row copies its text.
#pragma once

#include <QAbstractTableModel>
#include <QVector>
#include <QWidget>
#include <functional>

#include "generate/nickname.h"
#include "gui/background_tasks.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace heduo::gui {

// The rows of the nickname list (the seven columns of NicknameRow).
class NicknameModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit NicknameModel(QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void append(const QVector<generate::NicknameRow>& rows);
  void clear();
  const generate::NicknameRow& row(int r) const { return rows_.at(r); }

 private:
  QVector<generate::NicknameRow> rows_;
};

class NicknamePage : public QWidget {
  Q_OBJECT
 public:
  // Destroying the page stops a run in progress (its remaining rows are
  // dropped).
  explicit NicknamePage(QWidget* parent = nullptr);

  // The click on "生成" while this page is current: clears the list and
  // lists one run of the chosen pattern behind `surname` (GBK). Does
  // nothing while a run is in progress.
  void start(const GbkText& surname);
  bool running() const { return run_.active(); }
  generate::NicknamePattern pattern() const;

  // Where the custom evaluation takes its family name from: the window
  // answers the family-name box's text (and makes it the current family
  // name). Without a source the family name counts nothing.
  void setSurnameSource(std::function<GbkText()> source) { surnameSource_ = std::move(source); }

  NicknameModel* model() const { return model_; }
  QTreeView* listView() const { return view_; }
  QLineEdit* customBox() const { return customBox_; }
  QPushButton* customButton() const { return customButton_; }

 signals:
  // true when a run starts, false when its last row is listed.
  void runningChanged(bool running);
  // A row's text went to the clipboard.
  void rowCopied(const QString& text);

 private:
  void evaluateCustom();
  void copyRow(int row);
  void finish();

  QButtonGroup* patterns_ = nullptr;
  QLineEdit* customBox_ = nullptr;
  QPushButton* customButton_ = nullptr;
  QTreeView* view_ = nullptr;
  NicknameModel* model_ = nullptr;
  std::function<GbkText()> surnameSource_;
  TaskHandle run_;
  BackgroundTasks tasks_{nullptr, 1};  // last: a run in progress stops before the page's parts go
};

}  // namespace heduo::gui

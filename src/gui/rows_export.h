// The spreadsheet export of a list of detailed name rows (组合模式, 诗词模式):
// the rows as they are shown when it starts go into an .xlsx workbook on a
// worker, the window handling its events meanwhile. A progress dialog comes
// up once it takes longer than ExportProgress::kDelayMs; its "取消" stops
// the export and nothing is written then. The person is told what was
// written (how many names, into which file, on how many sheets), that the
// export was cancelled, or why it failed; finished ends it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "gui/background_tasks.h"
#include "gui/export_progress.h"
#include "gui/poetry_row_model.h"
#include "results/sheet_export.h"

class QWidget;

namespace heduo::gui {

class Dialogs;

class RowsExport : public QObject {
  Q_OBJECT
 public:
  // `owner` parents the progress dialog.
  RowsExport(Dialogs& dialogs, QWidget* owner);

  // Starts writing `rows` into `file`; false (nothing starts) while an
  // export runs, or when there is no row (the person is told so).
  bool start(const QString& file, PoetryRows rows);
  bool active() const { return export_.active(); }
  ExportProgress* dialog() const { return dialog_; }
  // What the person is told after a written export.
  static QString summary(const results::SheetExportReport& report, const QString& file);

 signals:
  void finished(bool written);

 private:
  Dialogs& dialogs_;
  QWidget* owner_;
  QPointer<ExportProgress> dialog_;
  TaskHandle export_;
  BackgroundTasks tasks_{nullptr, 1};  // last: stopped before the rest goes
};

}  // namespace heduo::gui

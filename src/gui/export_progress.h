// The progress dialog of an export that runs as a background task: window
// modal, Chinese texts, shown only once the export has taken longer than
// kDelayMs (a short one ends unseen). Its bar is updated directly with
// setWritten: QProgressDialog::setValue would run the event loop from
// inside the task's callbacks.
#pragma once

#include <QPointer>
#include <QProgressDialog>
#include <QString>

class QProgressBar;

namespace heduo::gui {

class ExportProgress : public QProgressDialog {
  Q_OBJECT
 public:
  static constexpr int kDelayMs = 300;
  // total: the rows to write (0: a bar without steps). Without a cancel
  // button when `cancellable` is false.
  ExportProgress(QWidget* parent, const QString& label, int total, bool cancellable);

  void setWritten(int rows);

 private:
  QPointer<QProgressBar> bar_;
  bool packing_ = false;  // every row written, the file being finished
};

}  // namespace heduo::gui

#include "gui/export_progress.h"

#include <QProgressBar>
#include <QTimer>
#include <limits>

namespace heduo::gui {

ExportProgress::ExportProgress(QWidget* parent, const QString& label, int total, bool cancellable)
    : QProgressDialog(parent) {
  setObjectName("导出进度");
  setWindowTitle("导出");
  bar_ = new QProgressBar;
  bar_->setRange(0, total);
  bar_->setValue(0);
  setBar(bar_);
  setLabelText(label);
  if (cancellable) {
    setCancelButtonText("取消");
  } else {
    setCancelButton(nullptr);
  }
  setWindowModality(Qt::WindowModal);
  setAutoClose(false);
  setAutoReset(false);
  // Never shown by QProgressDialog's own timing (it goes through setValue).
  setMinimumDuration(std::numeric_limits<int>::max());
  QTimer::singleShot(kDelayMs, this, [this] {
    if (!wasCanceled()) show();
  });
}

void ExportProgress::setWritten(int rows) {
  if (bar_) bar_->setValue(rows);
}

}  // namespace heduo::gui

#include "gui/export_progress.h"

#include <QProgressBar>
#include <QTimer>
#include <algorithm>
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
  // Room for the whole label: a cut one reads as a fault.
  setMinimumWidth(std::max(360, fontMetrics().horizontalAdvance(label) + 80));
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
  if (!bar_) return;
  bar_->setValue(rows);
  // Every row is written; the workbook is still being packed into its
  // file, which takes a while for a long list: say so instead of a bar
  // that stops short of the end.
  if (bar_->maximum() > 0 && rows >= bar_->maximum() && !packing_) {
    packing_ = true;
    setLabelText("所有名字已写好，正在保存工作簿文件，请稍候……");
    bar_->setRange(0, 0);
  }
}

}  // namespace heduo::gui

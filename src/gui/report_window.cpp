#include "gui/report_window.h"

#include <QCloseEvent>
#include <QTextEdit>
#include <QVBoxLayout>

#include "store/local_store.h"
#include "gui/artwork.h"
#include "gui/qt_text.h"
#include "gui/rich_lines.h"
#include "gui/window_placement.h"

namespace heduo::gui {

ReportWindow::ReportWindow(const engine::ScoredName& subject, const calendar::BirthMoment& birth,
                           store::LocalStore& store, QWidget* parent, const report::NameFacts& facts)
    : QWidget(parent, Qt::Window), subject_(subject) {
  setObjectName("名字评分窗口");
  setWindowTitle("名字评分");
  setWindowIcon(QIcon(artwork::emblem(64)));
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(623, 429);
  centreOn(this, parent);

  box_ = new QTextEdit(this);
  box_->setObjectName("名字评分报告");
  box_->setReadOnly(true);
  box_->setUndoRedoEnabled(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(box_);  // the box follows the window's size

  lines_ = report::BuildNameReport(subject, birth, store, facts);
  if (!lines_.empty()) {
    paintReport(box_, lines_);
  } else if (!subject.name.empty() && !store.IsOpen()) {
    // The meanings live in the local store; say why the page is blank.
    appendLine(box_, "本地数据库没有打开，无法生成名字评分报告。", QColor(128, 128, 128), 10, false);
  }
  box_->moveCursor(QTextCursor::Start);
}

void ReportWindow::closeEvent(QCloseEvent* event) {
  emit closing();
  event->accept();
}

}  // namespace heduo::gui

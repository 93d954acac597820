#include "gui/birth_chart_window.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "report/birth_chart_view.h"
#include "gui/artwork.h"
#include "gui/qt_text.h"
#include "gui/window_placement.h"

namespace heduo::gui {
namespace {


QPlainTextEdit* textBox(QWidget* parent, const QString& name) {
  auto* box = new QPlainTextEdit("*", parent);
  box->setObjectName(name);
  box->setReadOnly(true);
  QFont small = box->font();
  small.setPointSizeF(small.pointSizeF() * 0.9);
  box->setFont(small);
  return box;
}

}  // namespace

BirthChartWindow::BirthChartWindow(const calendar::BirthMoment& birth, QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("生辰八字");
  setWindowTitle("生辰八字");
  setWindowIcon(QIcon(artwork::emblem(64)));
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(430, 540);
  centreOn(this, parent);

  // The window is small: tight margins leave the room to the texts.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 4);
  layout->setSpacing(2);
  auto* chart = new QGroupBox("五行分析", this);
  chart->setObjectName("五行分析");
  auto* chartLayout = new QHBoxLayout(chart);
  chartLayout->setContentsMargins(4, 2, 4, 4);
  analysis_ = textBox(chart, "编辑框_分析");
  chartLayout->addWidget(analysis_, 1);
  elements_ = new QListWidget(chart);
  elements_->setObjectName("列表框_五行");
  elements_->setSelectionMode(QAbstractItemView::MultiSelection);
  elements_->setFocusPolicy(Qt::NoFocus);
  elements_->setFixedWidth(86);
  elements_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  elements_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  elements_->setUniformItemSizes(true);
  elements_->setFont(analysis_->font());
  chartLayout->addWidget(elements_);
  layout->addWidget(chart, 5);

  auto* naming = new QGroupBox("姓名分析", this);
  naming->setObjectName("姓名分析");
  auto* namingLayout = new QVBoxLayout(naming);
  namingLayout->setContentsMargins(4, 2, 4, 4);
  namingLayout->setSpacing(2);
  missing_ = new QLabel(naming);
  missing_->setObjectName("标签_五行");
  missing_->setStyleSheet("color: #c62828; font-weight: bold;");
  missing_->hide();
  namingLayout->addWidget(missing_);
  advice_ = textBox(naming, "编辑框_姓");
  namingLayout->addWidget(advice_, 1);
  layout->addWidget(naming, 6);

  // The favourable elements judged by the strength of the day master, step
  // by step with the numbers used.
  auto* strengthGroup = new QGroupBox("日主强弱", this);
  strengthGroup->setObjectName("日主强弱");
  auto* strengthLayout = new QVBoxLayout(strengthGroup);
  strengthLayout->setContentsMargins(4, 2, 4, 4);
  strength_ = textBox(strengthGroup, "编辑框_日主强弱");
  strength_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  strengthLayout->addWidget(strength_, 1);
  layout->addWidget(strengthGroup, 9);

  // The texts are read now; the work only computes from its own copy.
  tasks_.run(
      this, [birth](const TaskToken&) { return report::FillBirthChartView(birth); },
      [this](const report::BirthChartView& view) {
        analysis_->setPlainText(shownLines(view.analysis));
        if (view.advice) advice_->setPlainText(shownLines(*view.advice));
        QStringList strength;
        for (const GbkText& line : view.strength) strength << qs(line);
        strength_->setPlainText(strength.isEmpty() ? QString("*") : strength.join('\n'));
        elements_->clear();
        missing_->clear();
        missing_->hide();
        for (const GbkText& row : view.elementRows) elements_->addItem(qs(row));
        for (int r : view.selectedRows)
          if (QListWidgetItem* item = elements_->item(r)) item->setSelected(true);
        if (!view.missingLabel.empty()) {
          missing_->setText(qs(view.missingLabel));
          missing_->show();
        }
        filled_ = true;
        emit chartFilled();
      });
}

}  // namespace heduo::gui

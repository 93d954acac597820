#include "gui/combination_page.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeView>
#include <QVBoxLayout>

#include "generate/combination.h"
#include "generate/filtered_away.h"
#include "generate/poetry_names.h"
#include "gui/poetry_row_model.h"
#include "gui/rows_export.h"
#include "gui/qt_text.h"

namespace heduo::gui {
namespace {

// Rows of one batch: few enough that the first rows show at once, many
// enough that the list takes a million rows in a few hundred insertions.
constexpr std::size_t kBlockRows = 4096;

}  // namespace

CombinationPage::CombinationPage(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel("用于取名的汉字：", this));
  box_ = new QPlainTextEdit(shownLines(generate::CombinationInitialText()), this);
  box_->setObjectName("编辑框名字");
  box_->setMaximumWidth(260);
  left->addWidget(box_, 1);
  auto* hint = new QGroupBox("提示：", this);
  hint->setObjectName("提示");
  auto* hintLayout = new QVBoxLayout(hint);
  auto* hintText = new QLabel(shownLines(generate::CombinationHint()), hint);
  hintText->setWordWrap(true);
  hintLayout->addWidget(hintText);
  hint->setMaximumWidth(260);
  left->addWidget(hint);
  layout->addLayout(left);

  auto* right = new QVBoxLayout;
  model_ = new PoetryRowModel(this);
  view_ = new QTreeView(this);
  view_->setObjectName("组合模式_超级列表框");
  view_->setRootIsDecorated(false);
  view_->setUniformRowHeights(true);
  view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view_->setModel(model_);
  right->addWidget(view_, 1);
  message_ = new QLabel(this);
  message_->setObjectName("组合模式_提示行");
  message_->setWordWrap(true);
  message_->setStyleSheet("color: #c62828;");
  message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  message_->hide();
  right->addWidget(message_);
  layout->addLayout(right, 1);
}

bool CombinationPage::exportTo(const QString& file, Dialogs& dialogs) {
  if (!export_) {
    export_ = new RowsExport(dialogs, this);
    connect(export_, &RowsExport::finished, this, &CombinationPage::exportFinished);
  }
  return export_->start(file, model_->snapshot());
}

bool CombinationPage::exporting() const { return export_ && export_->active(); }
ExportProgress* CombinationPage::exportDialog() const { return export_ ? export_->dialog() : nullptr; }

void CombinationPage::start(std::string_view surname, const generate::NameFilters& filters) {
  if (running()) return;
  // With a filter on, the family name is the one typed (the filters never
  // judge it); without, each name's own rule finds it, as before.
  auto plan = std::make_shared<generate::CombinationPlan>(
      filters.Any() ? generate::PlanCombination(typedLines(box_->toPlainText()), surname, filters)
                    : generate::PlanCombination(typedLines(box_->toPlainText()), surname));
  box_->setPlainText(shownLines(plan->boxText));
  model_->clear();
  message_->clear();
  message_->hide();
  if (plan->TooMany()) {
    message_->setText(shownLines(generate::CombinationLimitMessage(*plan)));
    message_->show();
    return;
  }
  const auto ended = [this] { emit runningChanged(false); };
  run_ = tasks_.stream<generate::DetailRowBlock>(
      this,
      [plan](const TaskChannel<generate::DetailRowBlock>& channel) -> std::size_t {
        const std::size_t listed = generate::ComputeCombinationRows(
            *plan, kBlockRows,
            [&channel](std::vector<engine::DetailedName>&& rows) {
              generate::DetailRowBlock block;
              block.Reserve(rows.size());
              for (const auto& r : rows) block.Add(r);
              channel.send(std::move(block));
            },
            channel.flag());
        // A list the filters emptied says how many candidates they removed.
        const bool emptied = listed == 0 && plan->filters.Any() && !channel.cancelled();
        return emptied ? generate::CountUnfilteredCandidates(*plan) : 0;
      },
      [this](generate::DetailRowBlock&& block) { model_->appendBlock(std::move(block)); },
      [this, ended](std::size_t removed) {
        if (removed > 0) {
          message_->setText(qs(generate::FilteredAwayText(removed)));
          message_->show();
        }
        ended();
      },
      [this, ended](const QString& what) {
        message_->setText("组合未能完成：" + what);
        message_->show();
        ended();
      });
  emit runningChanged(true);
}

}  // namespace heduo::gui

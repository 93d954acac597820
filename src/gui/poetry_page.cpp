#include "gui/poetry_page.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTimer>
#include <QLocale>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTextDocument>
#include <QTreeView>
#include <QVBoxLayout>

#include "generate/filtered_away.h"
#include "generate/poetry_names.h"
#include "gui/dialogs.h"
#include "gui/export_progress.h"
#include "gui/name_commands.h"
#include "gui/poetry_row_model.h"
#include "gui/progress_splash.h"
#include "gui/rows_export.h"
#include "gui/qt_text.h"
#include "gui/service_link.h"
#include "results/sheet_export.h"
#include "services/poetry_browser.h"

namespace heduo::gui {
namespace {

constexpr std::size_t kBlockRows = 2048;

QTreeView* listView(QWidget* parent, const QString& name, QAbstractItemModel* model) {
  auto* view = new QTreeView(parent);
  view->setObjectName(name);
  view->setRootIsDecorated(false);
  view->setUniformRowHeights(true);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setModel(model);
  return view;
}

QStandardItemModel* twoColumns(QObject* parent, const QString& a, const QString& b) {
  auto* m = new QStandardItemModel(0, 2, parent);
  m->setHorizontalHeaderLabels({a, b});
  return m;
}

QList<QStandardItem*> row(const QString& a, const QString& b) { return {new QStandardItem(a), new QStandardItem(b)}; }

// The list as shown: the rows whose second column (name or title) holds the
// text of the search box.
QSortFilterProxyModel* filtered(QObject* parent, QAbstractItemModel* source) {
  auto* m = new QSortFilterProxyModel(parent);
  m->setSourceModel(source);
  m->setFilterKeyColumn(1);
  m->setFilterCaseSensitivity(Qt::CaseInsensitive);
  return m;
}

QLineEdit* searchBox(QWidget* parent, const QString& name, const QString& hint, QSortFilterProxyModel* shown) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setPlaceholderText(hint);
  box->setClearButtonEnabled(true);
  QObject::connect(box, &QLineEdit::textChanged, shown,
                   [shown](const QString& text) { shown->setFilterFixedString(text.trimmed()); });
  return box;
}

QVBoxLayout* withSearch(QLineEdit* box, QTreeView* view) {
  auto* column = new QVBoxLayout;
  column->addWidget(box);
  column->addWidget(view, 1);
  return column;
}

}  // namespace

PoetryPage::PoetryPage(ServiceLink& link, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), link_(link), dialogs_(dialogs) {
  setObjectName("诗词模式");
  auto* layout = new QVBoxLayout(this);
  auto* buttons = new QGroupBox(this);
  buttons->setObjectName("分组框16");
  auto* buttonRow = new QHBoxLayout(buttons);
  buttonRow->setSpacing(2);
  for (int n = 1; n <= services::kDynastyCount; ++n) {
    const QString caption = qs(services::DynastyCaption(n));
    auto* b = new QPushButton(caption, buttons);
    b->setObjectName("超级按钮_" + caption.section('.', 1));
    b->setMinimumWidth(10);
    connect(b, &QPushButton::clicked, this, [this, n] { loadDynasty(n); });
    buttonRow->addWidget(b);
  }
  layout->addWidget(buttons);

  auto* middle = new QHBoxLayout;
  poets_ = twoColumns(this, "编号", "诗人");
  titles_ = twoColumns(this, "序号", "标题");
  poetsShown_ = filtered(this, poets_);
  titlesShown_ = filtered(this, titles_);
  poetsView_ = listView(this, "超级列表框诗人", poetsShown_);
  titlesView_ = listView(this, "超级列表框诗词标题", titlesShown_);
  // One click opens: the list shown may be filtered, the loads take rows of
  // the whole list.
  connect(poetsView_, &QTreeView::clicked, this,
          [this](const QModelIndex& i) { openPoet(poetsShown_->mapToSource(i).row()); });
  connect(titlesView_, &QTreeView::clicked, this,
          [this](const QModelIndex& i) { openTitle(titlesShown_->mapToSource(i).row()); });
  poetSearch_ = searchBox(this, "搜索诗人", "输入诗人名字筛选…", poetsShown_);
  titleSearch_ = searchBox(this, "搜索标题", "输入标题中的字筛选…", titlesShown_);
  poemBox_ = new QPlainTextEdit(this);
  poemBox_->setObjectName("编辑框诗内容");
  middle->addLayout(withSearch(poetSearch_, poetsView_));
  middle->addLayout(withSearch(titleSearch_, titlesView_));
  middle->addWidget(poemBox_, 1);
  layout->addLayout(middle, 2);

  auto* lower = new QHBoxLayout;
  rows_ = new PoetryRowModel(this);
  rowView_ = listView(this, "超级列表框诗词模式", rows_);
  rowView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lower->addWidget(rowView_, 1);
  progress_ = new QProgressBar(this);
  progress_->setObjectName("进度条诗词模式");
  progress_->setOrientation(Qt::Vertical);
  progress_->setRange(0, 100);
  progress_->setValue(0);
  progress_->setTextVisible(false);
  lower->addWidget(progress_);
  layout->addLayout(lower, 3);  // the names get the larger share

  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  auto* search = new QPushButton("百度搜一下", this);  // belongs to the online lookups
  search->setObjectName("百度搜一下");
  search->setEnabled(false);
  keep_ = new QPushButton("收藏所选", this);  // the name commands store the selected rows
  keep_->setObjectName("收藏所选");
  keep_->setToolTip("把列表中选中的名字（可用 Ctrl 或 Shift 选择多个）加入自选列表");
  auto* print = new QPushButton("打印", this);
  print->setObjectName("按钮打印");
  auto* exportButton = new QPushButton("导出", this);
  exportButton->setObjectName("按钮导出1");
  connect(print, &QPushButton::clicked, this, &PoetryPage::onPrintClicked);
  connect(exportButton, &QPushButton::clicked, this, &PoetryPage::onExportClicked);
  for (auto* b : {search, keep_, print, exportButton}) actions->addWidget(b);
  layout->addLayout(actions);
  export_ = new RowsExport(dialogs_, this);
  connect(export_, &RowsExport::finished, this, &PoetryPage::exportFinished);
}

PoetryPage::~PoetryPage() {
  if (splash_) splash_->close();
}

template <typename Ask, typename Show>
void PoetryPage::load(Ask ask, Show show) {
  if (loading_) return;
  loading_ = true;
  splash_ = new ProgressSplash(nullptr);
  splash_->show();
  QWidget* main = window();
  const bool wasVisible = main->isVisible();
  if (main != this) main->hide();
  const auto end = [this, main, wasVisible] {
    if (splash_) splash_->close();
    if (main != this && wasVisible) main->show();
    loading_ = false;
    emit loadFinished();
  };
  link_.request(
      this, std::move(ask),
      [show = std::move(show), end](const auto& answer) {
        show(answer);
        end();
      },
      [end](const QString&) { end(); });
}

void PoetryPage::loadDynasty(int number) {
  if (loading_) return;
  currentDynasty_ = QString::number(number);
  // Nothing of the dynasty before stays: its poets, the titles of its poet
  // and the poem.
  poets_->removeRows(0, poets_->rowCount());
  titles_->removeRows(0, titles_->rowCount());
  titlesDynasty_.clear();
  titlesPoetId_.clear();
  poemBox_->clear();
  poemBox_->setPlaceholderText({});
  const std::string dynasty = currentDynasty_.toStdString();
  const QString caption = qs(services::DynastyCaption(number)).section('.', 1);
  load([dynasty](net::RemoteDataService& service) { return services::LoadPoets(service, dynasty); },
       [this, caption](const std::vector<services::PoetRow>& poets) {
         for (const auto& p : poets) poets_->appendRow(row(qs(p.id), qs(p.name)));
         // An empty dynasty says so where the poem would be.
         if (poets.empty())
           poemBox_->setPlaceholderText("诗词库中“" + caption + "”没有收录诗人，请选择其他朝代。");
       });
}

void PoetryPage::openPoet(int r) {
  if (loading_) return;
  titles_->removeRows(0, titles_->rowCount());
  // Nothing of the poet before stays: the poem, and a title filter typed for
  // that poet's titles would hide the new poet's.
  poemBox_->clear();
  titleSearch_->clear();
  const QString poet = r >= 0 && r < poets_->rowCount() ? poets_->item(r, 0)->text() : QString();
  const GbkText id = toGbk(poet).value_or(GbkText());
  const std::string dynasty = currentDynasty_.toStdString();
  titlesDynasty_ = dynasty;
  titlesPoetId_ = id;
  load([dynasty, id](net::RemoteDataService& service) { return services::LoadTitles(service, dynasty, id); },
       [this](const std::vector<GbkText>& titles) {
         for (std::size_t i = 0; i < titles.size(); ++i)
           titles_->appendRow(row(QString::number(i + 1), qs(titles[i])));
       });
}

void PoetryPage::openTitle(int r) {
  if (loading_) return;
  poemBox_->clear();
  const QString title = r >= 0 && r < titles_->rowCount() ? titles_->item(r, 1)->text() : QString();
  const GbkText wanted = toGbk(title).value_or(GbkText());
  const GbkText linkHost = link_.settings().linkHost;
  // The poem of the poet whose titles are listed, never one of another poet
  // with a similar title.
  load([wanted, linkHost, dynasty = titlesDynasty_, poet = titlesPoetId_](net::RemoteDataService& service) {
         return services::LoadPoetPoem(service, dynasty, poet, wanted, linkHost);
       },
       [this](const GbkText& text) {
         QString shown = qs(text);
         shown.replace("\r\n", "\n");
         if (shown.endsWith('\n')) shown.chop(1);
         poemBox_->setPlainText(shown);
       });
}

bool PoetryPage::generate(const GbkText& surname, generate::ElementPools& pools,
                          const generate::NameFilters& filters) {
  if (poemBox_->toPlainText().isEmpty() || running()) return false;
  rows_->clear();
  progress_->setValue(0);
  QString poem = poemBox_->toPlainText();
  poem.replace('\n', "\r\n");
  auto candidates =
      std::make_shared<std::vector<GbkText>>(generate::PreparePoetryRun(lossyGbk(poem), surname, pools));
  const std::size_t before = candidates->size();
  generate::KeepPassing(*candidates, static_cast<int>(surname.size() / 2), filters);
  if (before > 0 && candidates->empty()) emit filteredAway(qs(generate::FilteredAwayText(before)));
  emit runStarted();
  const auto ended = [this](std::size_t rows) { emit runFinished(static_cast<int>(rows)); };
  run_ = tasks_.stream<generate::DetailRowBlock>(
      this,
      [candidates](const TaskChannel<generate::DetailRowBlock>& channel) {
        return generate::ComputeDetailRows(
            *candidates, 1, kBlockRows, [&channel](generate::DetailRowBlock&& block) { channel.send(std::move(block)); },
            channel.flag());
      },
      [this](generate::DetailRowBlock&& block) {
        rows_->appendBlock(std::move(block));
        progress_->setValue(std::min(rows_->rowCount(), 100));
      },
      ended, [ended, this](const QString&) { ended(static_cast<std::size_t>(rows_->rowCount())); });
  return true;
}

QString PoetryPage::exportSummary(const results::SheetExportReport& report, const QString& file) {
  return RowsExport::summary(report, file);
}

bool PoetryPage::exportTo(const QString& file) {
  // The rows as they are now: a run started meanwhile changes the list, not
  // what is written.
  return export_->start(file, rows_->snapshot());
}

bool PoetryPage::exporting() const { return export_->active(); }
ExportProgress* PoetryPage::exportDialog() const { return export_->dialog(); }

void PoetryPage::onExportClicked() {
  QString file = SaveFileDialog().chooseSaveFile(this, "导出到 Excel 工作簿", "Excel 工作簿 (*.xlsx)", "xlsx");
  if (file.isEmpty()) return;
  if (!file.endsWith(".xlsx", Qt::CaseInsensitive)) file += ".xlsx";
  exportTo(file);
}

void PoetryPage::printTo(QPrinter& printer) {
  const int n = std::min(rows_->rowCount(), kPrintRows);
  QString html = "<h3>诗词取名</h3><table border='1' cellspacing='0' cellpadding='2'><tr>";
  for (const auto& h : engine::NameDetailHeaders()) html += "<th>" + qs(h).toHtmlEscaped() + "</th>";
  html += "</tr>";
  for (int r = 0; r < n; ++r) {
    html += "<tr>";
    for (int c = 0; c < generate::DetailRowBlock::kColumns; ++c)
      html += "<td>" + qs(rows_->cell(r, c)).toHtmlEscaped() + "</td>";
    html += "</tr>";
  }
  html += "</table>";
  if (rows_->rowCount() > n)
    html += QString("<p>共 %1 个名字，此处打印前 %2 个。</p>").arg(rows_->rowCount()).arg(n);
  QTextDocument document;
  document.setHtml(html);
  document.print(&printer);
}

void PoetryPage::onPrintClicked() {
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  printTo(printer);
}

}  // namespace heduo::gui

#include "gui/name_commands.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

#include "store/local_store.h"
#include "engine/numerology.h"
#include "gui/chinese_locale.h"
#include "gui/detail_row_model.h"
#include "gui/dialogs.h"
#include "gui/export_progress.h"
#include "gui/list_columns.h"
#include "gui/main_window.h"
#include "gui/name_roles.h"
#include "gui/qt_text.h"
#include "gui/report_window.h"
#include "gui/rich_lines.h"

namespace heduo::gui {
namespace {

const QString kInfo = "信息：";

// The row selected in the view (the current one when several are), -1 when
// none is.
int selectedRow(const QAbstractItemView* view) {
  const QItemSelectionModel* selection = view ? view->selectionModel() : nullptr;
  if (!selection) return -1;
  const QModelIndex current = selection->currentIndex();
  if (current.isValid() && selection->isSelected(current)) return current.row();
  int row = -1;
  for (const QModelIndex& i : selection->selectedIndexes())
    if (row < 0 || i.row() < row) row = i.row();
  return row;
}

// The scored name behind a row of a list, nothing outside the list.
std::optional<engine::ScoredName> nameAt(const QAbstractItemView* view, int row) {
  if (!view || row < 0) return std::nullopt;
  const QVariant value = view->model()->index(row, 0).data(kScoredNameRole);
  if (!value.canConvert<engine::ScoredName>()) return std::nullopt;
  auto name = value.value<engine::ScoredName>();
  if (name.name.empty()) return std::nullopt;
  return name;
}

// What the list knows of a row's name beyond it (nothing for most lists).
report::NameFacts factsAt(const QAbstractItemView* view, int row) {
  if (!view || row < 0) return {};
  const QVariant value = view->model()->index(row, 0).data(kNameFactsRole);
  return value.canConvert<report::NameFacts>() ? value.value<report::NameFacts>() : report::NameFacts{};
}

QAction* addAction(QMenu* menu, const QString& text, QObject* receiver, std::function<void()> slot) {
  QAction* action = menu->addAction(text);
  action->setObjectName(text);
  QObject::connect(action, &QAction::triggered, receiver, std::move(slot));
  return action;
}

}  // namespace

bool SystemClipboard::putText(const QString& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return false;
  clipboard->setText(text);
  return clipboard->text() == text;
}

QString SaveFileDialog::chooseSaveFile(QWidget* parent, const QString& caption, const QString& filter,
                                       const QString& suffix) {
  QFileDialog dialog(parent, caption, QString(), filter);
  useChineseFileColumns(dialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(suffix);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

NameCommands::NameCommands(const NameListControls& controls, const NameListServices& services, QObject* parent)
    : QObject(parent),
      c_(controls),
      s_(services),
      favourites_(*services.store, *services.records, services.state->seenNames),
      picked_(services.state->seenNames) {
  QWidget* owner = s_.mainWindow;
  listMenu_ = new QMenu("右键菜单", owner);
  listMenu_->setObjectName("右键菜单");
  addAction(listMenu_, "名字评分", this, [this] { scoreSelected(); });
  addAction(listMenu_, "复制此名", this, [this] { copySelected(); });
  addAction(listMenu_, "加入列表", this, [this] { addSelected(); });
  addAction(listMenu_, "查看自选", this, [this] { viewFavourites(); });
  favouritesMenu_ = new QMenu("右键菜单1", owner);
  favouritesMenu_->setObjectName("右键菜单1");
  addAction(favouritesMenu_, "查看评分", this, [this] { scoreFavourite(); });
  addAction(favouritesMenu_, "删除此名", this, [this] { deleteFavourite(); });
  addAction(favouritesMenu_, "删除全部", this, [this] { deleteAllFavourites(); });

  for (QAbstractItemView* view : {c_.results, c_.combination, c_.poetry, c_.classics, c_.assistant, c_.favourites}) {
    if (!view) continue;
    QMenu* menu = view == c_.favourites ? favouritesMenu_ : listMenu_;
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, menu, view](const QPoint& pos) { popUp(menu, view, pos); });
  }
  if (c_.favourites) {
    c_.favourites->setSelectionMode(QAbstractItemView::SingleSelection);
    c_.favourites->setSelectionBehavior(QAbstractItemView::SelectRows);
  }

  // Double-clicks: the first page's report keeps the person with it (modal);
  // the combination list and the favourites open theirs beside the others.
  for (QAbstractItemView* view : {c_.results, c_.combination, c_.classics, c_.assistant, c_.favourites}) {
    if (!view) continue;
    const bool modal = view == c_.results;
    connect(view, &QAbstractItemView::doubleClicked, this, [this, view, modal](const QModelIndex& index) {
      if (const auto name = nameAt(view, index.row())) openReport(*name, modal, factsAt(view, index.row()));
    });
  }
  if (c_.exportButton) connect(c_.exportButton, &QPushButton::clicked, this, &NameCommands::exportPicked);
  if (c_.keepSelectedButton)
    connect(c_.keepSelectedButton, &QPushButton::clicked, this, &NameCommands::keepSelected);
  if (c_.clearPickedButton) connect(c_.clearPickedButton, &QPushButton::clicked, this, &NameCommands::clearPicked);
  if (c_.pickedBox) c_.pickedBox->setReadOnly(true);
}

NameCommands::~NameCommands() = default;

void NameCommands::popUp(QMenu* menu, QAbstractItemView* view, const QPoint& pos) {
  menu->popup(view->viewport()->mapToGlobal(pos));
}

ReportWindow* NameCommands::openReport(const engine::ScoredName& subject, bool modal, const report::NameFacts& facts) {
  if (s_.reportOpening) s_.reportOpening();
  s_.state->reportSubject.Set(subject);
  auto* window = new ReportWindow(s_.state->reportSubject.Get(), s_.birthMoment(), *s_.store, s_.mainWindow, facts);
  if (modal) window->setWindowModality(Qt::ApplicationModal);
  ++openReports_;
  connect(window, &ReportWindow::closing, this, [this] {
    if (--openReports_ == 0 && s_.mainWindow) s_.mainWindow->show();
  });
  if (s_.mainWindow) s_.mainWindow->hide();
  window->show();
  emit reportOpened(window);
  return window;
}

QAbstractItemView* NameCommands::listShown() const {
  return c_.nameListOf ? c_.nameListOf(c_.tabs->currentIndex()) : nullptr;
}

void NameCommands::scoreSelected() {
  QAbstractItemView* view = listShown();
  const int row = selectedRow(view);
  if (const auto name = nameAt(view, row)) openReport(*name, false, factsAt(view, row));
}

void NameCommands::copySelected() {
  QAbstractItemView* view = listShown();
  const auto name = nameAt(view, selectedRow(view));
  if (!name) return;
  // Every list copies the bare name, ready to paste wherever it is wanted.
  copyText(name->name);
}

void NameCommands::tell(const QString& text) {
  if (s_.notify) {
    s_.notify(text);
  } else {
    s_.dialogs->inform(kInfo, text, Dialogs::Icon::Information);
  }
}

void NameCommands::copyText(const GbkText& text) {
  if (text.empty()) return;
  if (clipboard_->putText(qs(text))) {
    tell("复制成功：" + qs(text) + " 已在剪贴板上");
  } else {
    s_.dialogs->inform(kInfo, "复制失败：剪贴板暂时不能使用，请稍后再试。", Dialogs::Icon::Warning);
  }
}

void NameCommands::addSelected() {
  QAbstractItemView* view = listShown();
  const auto name = nameAt(view, selectedRow(view));
  if (!name) return;
  // The first page keeps it beside its list; the others store a favourite.
  if (view == c_.results) {
    pick(*name);
  } else {
    addFavourite(*name);
  }
}

void NameCommands::pick(const engine::ScoredName& name) {
  const auto line = picked_.Pick(name);
  if (!line) return;
  if (c_.pickedBox) appendLine(c_.pickedBox, qs(line->text), qcolor(line->colour), line->pointSize);
  if (pickedKept_ && !line->stored)
    s_.dialogs->inform(kInfo, "已加入自选列表，但没能保存：" + storeProblem() + "下次启动时它不会再列出。",
                       Dialogs::Icon::Warning);
}

void NameCommands::showPicked() {
  if (!c_.pickedBox) return;
  c_.pickedBox->clear();
  for (const results::PickedLine& line : picked_.Shown())
    appendLine(c_.pickedBox, qs(line.text), qcolor(line.colour), line.pointSize);
}

void NameCommands::restorePicked() {
  pickedKept_ = picked_.Attach(*s_.store);
  showPicked();
}

void NameCommands::clearPicked() {
  if (picked_.Lines().empty()) return;
  // The list is kept across runs: one mis-click must not lose it.
  if (!s_.dialogs->ask(kInfo, "确定要清空自选列表中的全部名字吗?")) return;
  if (!picked_.Clear()) {
    s_.dialogs->inform(kInfo, "清空失败：" + storeProblem(), Dialogs::Icon::Warning);
    return;
  }
  showPicked();
}

QString NameCommands::storeProblem() const {
  if (!s_.store->IsOpen()) return "本地数据库没有打开，收藏的名字暂时不能使用。";
  const std::string& error = s_.store->LastError();
  return "无法写入本地数据库" + (error.empty() ? QString("。") : "（" + QString::fromStdString(error) + "）。");
}

void NameCommands::addFavourite(const engine::ScoredName& name) {
  if (name.name.empty()) return;
  if (favourites_.Add(name.name, name.surnameLength)) {
    tell("增加成功：" + qs(name.name) + " 已加入自选列表");
  } else {
    s_.dialogs->inform(kInfo, "增加失败：" + storeProblem(), Dialogs::Icon::Warning);
  }
}

void NameCommands::keepSelected() {
  QAbstractItemView* view = c_.poetry;
  const QItemSelectionModel* selection = view ? view->selectionModel() : nullptr;
  std::vector<int> rows;
  if (selection)
    for (const QModelIndex& i : selection->selectedRows()) rows.push_back(i.row());
  std::sort(rows.begin(), rows.end());
  int kept = 0;
  for (const int row : rows) {
    const auto name = nameAt(view, row);
    if (!name) continue;
    if (!favourites_.Add(name->name)) {
      s_.dialogs->inform(kInfo,
                         (kept > 0 ? QString("已收藏 %1 个名字，其余的").arg(kept) : QString()) + "收藏失败：" +
                             storeProblem(),
                         Dialogs::Icon::Warning);
      return;
    }
    ++kept;
  }
  if (kept == 0) {
    tell("请先在下面的列表中选择要收藏的名字（按住 Ctrl 或 Shift 可以选择多个）。");
  } else {
    tell(QString("已收藏 %1 个名字，可在“自选列表”中查看。").arg(kept));
  }
}

void NameCommands::viewFavourites() {
  c_.tabs->setCurrentIndex(MainWindow::PageFavourites);
  refreshFavourites();
}

void NameCommands::appendFavouriteRows(std::size_t from) {
  QVector<DetailRowModel::Entry> rows;
  for (std::size_t r = from; r < favourites_.Size(); ++r) rows.push_back(DetailRowModel::entryOf(favourites_.DetailedAt(r)));
  c_.favouritesModel->append(rows);
}

void NameCommands::refreshFavourites() {
  const std::size_t before = favourites_.Size();
  if (favourites_.Refresh() > 0) appendFavouriteRows(before);
}

void NameCommands::scoreFavourite() {
  if (const auto name = nameAt(c_.favourites, selectedRow(c_.favourites))) openReport(*name, false);
}

void NameCommands::deleteFavourite() {
  // The book and the model count rows in the order they were listed.
  const int row = sourceRow(c_.favourites, selectedRow(c_.favourites));
  if (row < 0) return;
  if (favourites_.DeleteRow(static_cast<std::size_t>(row))) {
    c_.favouritesModel->removeRows(row, 1);
    c_.favouritesModel->renumberFrom(row);
  } else {
    s_.dialogs->inform(kInfo, "删除失败：" + storeProblem(), Dialogs::Icon::Warning);
  }
  refreshFavourites();
}

void NameCommands::deleteAllFavourites() {
  // One mis-click must not lose every favourite.
  if (!s_.dialogs->ask(kInfo, "确定要删除全部自选名字吗?")) return;
  if (favourites_.DeleteAll()) {
    c_.favouritesModel->clear();
  } else {
    s_.dialogs->inform(kInfo, "删除失败：" + storeProblem(), Dialogs::Icon::Warning);
  }
  refreshFavourites();
}

void NameCommands::exportPicked() {
  if (s_.exportPageList && s_.exportPageList(*chooser_)) return;
  if (picked_.Lines().empty()) {
    s_.dialogs->inform(kInfo,
                       "自选列表中还没有名字，没有可导出的内容。请先在“宝宝取名”的列表上单击右键，选择“加入列表”。",
                       Dialogs::Icon::Information);
    return;
  }
  const QString file = chooser_->chooseSaveFile(s_.mainWindow, "导出自选名字", "文本文件 (*.txt)", "txt");
  if (!file.isEmpty()) exportPickedTo(file);
}

bool NameCommands::exportPickedTo(const QString& file) {
  if (export_.active()) return false;
  const std::filesystem::path path = file.toStdString();
  // One write of a small text, replaced whole or not at all: nothing to
  // cancel half-way.
  QPointer<ExportProgress> dialog =
      new ExportProgress(s_.mainWindow, QString("正在导出 %1 个自选名字……").arg(picked_.Lines().size()), 0, false);
  connect(this, &QObject::destroyed, dialog, &QObject::deleteLater);
  const auto ended = [this, dialog, path, file, count = picked_.Lines().size()](
                         const std::optional<results::WriteFailure>& failure) {
    if (dialog) dialog->deleteLater();
    if (failure) {
      s_.dialogs->inform(kInfo, "导出失败：" + qs(results::DescribeWriteFailure(path, *failure)),
                         Dialogs::Icon::Warning);
    } else {
      s_.dialogs->inform(kInfo, QString("已导出 %1 个自选名字到文件 %2。").arg(count).arg(QDir::toNativeSeparators(file)),
                         Dialogs::Icon::Information);
    }
    emit pickedExported(!failure);
  };
  export_ = tasks_.run(
      this, [path, text = picked_.Text()](const TaskToken&) { return results::WriteWholeFile(path, text); }, ended,
      [this, dialog](const QString& what) {
        if (dialog) dialog->deleteLater();
        s_.dialogs->inform(kInfo, "导出失败：" + what, Dialogs::Icon::Warning);
        emit pickedExported(false);
      });
  return true;
}

}  // namespace heduo::gui

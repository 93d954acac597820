#include "gui/rows_export.h"

#include <QDir>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>

#include "engine/numerology.h"
#include "gui/dialogs.h"

namespace heduo::gui {
namespace {

QString number(std::size_t n) { return QLocale(QLocale::Chinese, QLocale::China).toString(static_cast<qulonglong>(n)); }

}  // namespace

RowsExport::RowsExport(Dialogs& dialogs, QWidget* owner) : QObject(owner), dialogs_(dialogs), owner_(owner) {}

QString RowsExport::summary(const results::SheetExportReport& report, const QString& file) {
  const QString written =
      QString("已导出 %1 个名字到文件 %2。").arg(number(report.rows)).arg(QDir::toNativeSeparators(file));
  if (report.sheets <= 1) return written;
  QStringList names;
  for (const auto& name : results::SheetNames(report.rows)) names << QString::fromStdString(name);
  return written + QString("一个工作表最多容纳 %1 个名字，所以分在 %2 个工作表里：%3，每个工作表的第一行都是标题。")
                       .arg(number(results::kSheetDataRows))
                       .arg(report.sheets)
                       .arg(names.join("、"));
}

bool RowsExport::start(const QString& file, PoetryRows shown) {
  if (export_.active()) return false;
  if (shown.count == 0) {
    dialogs_.inform("信息：", "列表中还没有名字，没有可导出的内容。请先点“生成”。", Dialogs::Icon::Information);
    return false;
  }
  auto rows = std::make_shared<const PoetryRows>(std::move(shown));
  auto stop = std::make_shared<std::atomic<bool>>(false);
  const std::filesystem::path path = file.toStdString();

  dialog_ = new ExportProgress(owner_, QString("正在导出 %1 个名字到 Excel 工作簿……").arg(number(static_cast<std::size_t>(rows->count))),
                               std::max(rows->count, 1), true);
  connect(dialog_, &QProgressDialog::canceled, this, [stop] { stop->store(true); });

  const auto finish = [this] {
    if (dialog_) dialog_->deleteLater();
    dialog_ = nullptr;
  };
  std::vector<GbkText> titles(engine::NameDetailHeaders().begin(), engine::NameDetailHeaders().end());
  export_ = tasks_.stream<std::size_t>(
      this,
      [rows, stop, path, titles = std::move(titles)](const TaskChannel<std::size_t>& channel) {
        results::SheetSource source;
        source.titles = titles;
        source.rows = static_cast<std::size_t>(rows->count);
        source.cell = [rows](std::size_t r, int c) { return GbkText(rows->cell(static_cast<int>(r), c)); };
        results::SheetExportOptions options;
        options.progress = [&](std::size_t written) { return channel.send(written) && !stop->load(); };
        return results::ExportSheet(path, source, options);
      },
      [this](std::size_t written) {
        if (dialog_) dialog_->setWritten(static_cast<int>(written));
      },
      [this, finish, file](const results::SheetExportReport& report) {
        finish();
        if (report.written) {
          dialogs_.inform("信息：", summary(report, file), Dialogs::Icon::Information);
        } else if (report.stopped) {
          dialogs_.inform("信息：",
                          report.earlierFile ? "导出已取消，没有写入任何内容，原有的文件保持不变。" : "导出已取消，没有写入任何文件。",
                          Dialogs::Icon::Information);
        } else {
          dialogs_.inform("信息：", "导出失败：" + QString::fromStdString(report.error), Dialogs::Icon::Warning);
        }
        emit finished(report.written);
      },
      [this, finish](const QString& what) {
        finish();
        dialogs_.inform("信息：", "导出失败：" + what, Dialogs::Icon::Warning);
        emit finished(false);
      });
  return true;
}

}  // namespace heduo::gui

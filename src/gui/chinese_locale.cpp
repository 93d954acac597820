#include "gui/chinese_locale.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHash>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace heduo::gui {
namespace {

// Texts of Qt 6.4 that its Chinese translation lacks: the type column of the
// file dialog names a folder with QAbstractFileIconProvider's "Folder" (files
// get the MIME database's Chinese comments).
class MissingQtTexts : public QTranslator {
 public:
  using QTranslator::QTranslator;
  QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                    int /*n*/) const override {
    if (qstrcmp(context, "QAbstractFileIconProvider") != 0 || !source) return {};
    static const QHash<QByteArray, QString> texts = {
        {"Folder", "文件夹"}, {"File Folder", "文件夹"}, {"Drive", "驱动器"},
        {"File", "文件"},     {"Alias", "替身"},         {"Shortcut", "快捷方式"}};
    return texts.value(source);
  }
  bool isEmpty() const override { return false; }
};

// The file dialog's model as it is, but for the size and date columns,
// written in the application's locale (字节, 2026/12/14 9:05).
class LocaleFileColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role == Qt::DisplayRole && files && (index.column() == 1 || index.column() == 3)) {
      const QModelIndex source = mapToSource(index);
      if (index.column() == 1) return files->isDir(source) ? QString() : QLocale().formattedDataSize(files->size(source));
      return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
    }
    return QIdentityProxyModel::data(index, role);
  }
};

}  // namespace

void useChineseFileColumns(QFileDialog& dialog) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setProxyModel(new LocaleFileColumns(&dialog));
}

QString useChineseQtTexts(QCoreApplication& app) {
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  QLocale::setDefault(chinese);
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto* translator = new QTranslator(&app);
  if (!translator->load(chinese, "qtbase", "_", folder)) {
    delete translator;
    return QString("Qt's Chinese translation qtbase_zh_CN.qm is not in %1 (install qt6-translations-l10n)")
        .arg(folder);
  }
  if (!QCoreApplication::installTranslator(translator)) {
    delete translator;
    return "Qt's Chinese translation could not be installed";
  }
  QCoreApplication::installTranslator(new MissingQtTexts(&app));
  return {};
}

}  // namespace heduo::gui

#include "gui/chinese_locale.h"

#include <QCoreApplication>
#include <QHash>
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

}  // namespace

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

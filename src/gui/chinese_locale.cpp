#include "gui/chinese_locale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace heduo::gui {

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
  return {};
}

}  // namespace heduo::gui

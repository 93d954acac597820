// Qt's own texts in Chinese: the standard buttons (是/否, 确定, 取消 ...), the
// file and print dialogs and the text boxes' context menus come from Qt, not
// from us, and follow its translation and the application's locale.
#pragma once

#include <QString>

class QCoreApplication;
class QFileDialog;

namespace heduo::gui {

// Sets the application's locale to Chinese (China) and installs Qt's Chinese
// translation (qtbase_zh_CN from Qt's translation folder, Debian package
// qt6-translations-l10n), whatever the system locale. Answers an empty text
// when the translation is in place, or what went wrong (Qt's own texts then
// stay English; the program's own texts are Chinese either way).
QString useChineseQtTexts(QCoreApplication& app);

// Makes the file dialog (Qt's own, never the desktop's) show its size and
// date columns in the application's locale: Qt's file model formats them in
// the system locale, so an English machine would show "8 bytes" and
// "14 Dec". Call before the dialog is shown.
void useChineseFileColumns(QFileDialog& dialog);

}  // namespace heduo::gui

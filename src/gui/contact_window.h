// The two toolbar buttons about the program itself: the window "联系我们"
// and "官方主页", the program's home page in the system's web browser.
#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>
#include <filesystem>
#include <functional>

class QLabel;
class QTextBrowser;

namespace heduo::gui {

// Version, licence, data sources, the data folder and how to report a
// problem: the written text of the program with this run's version, data
// folder and home page filled in.
class ContactWindow : public QDialog {
  Q_OBJECT
 public:
  explicit ContactWindow(const std::filesystem::path& dataFolder, QWidget* parent = nullptr);

  // The text shown, without markup.
  QString shownText() const;
  // What "复制问题报告" puts on the clipboard: the facts of this run (version,
  // system, data folder, the configuration file as it reads) and the
  // questions to answer, ready to paste into a mail or a message.
  QString problemReport() const { return report_; }

 private:
  QTextBrowser* text_ = nullptr;
  QLabel* notice_ = nullptr;
  QString report_;
};

// Opens the home page configured for the data folder (the knowledge site's
// root) through `open` (the system's browser unless given). Answers a
// sentence for the person when there is nothing to open (no site set, an
// address that is not http or https) or the browser cannot be started,
// else the empty text.
QString openHomePage(const std::filesystem::path& dataFolder,
                     const std::function<bool(const QUrl&)>& open = {});

}  // namespace heduo::gui

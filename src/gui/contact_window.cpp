#include "gui/contact_window.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSysInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/config_file.h"
#include "app/program_version.h"
#include "app/service_settings.h"
#include "gui/artwork.h"
#include "gui/qt_text.h"
#include "services/knowledge.h"
#include "gui/window_placement.h"

namespace heduo::gui {
namespace {

QString pathText(const std::filesystem::path& path) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return QDir::toNativeSeparators(QString::fromStdString((ec ? path : absolute).lexically_normal().string()));
}

// The written contact text with this run's facts in place of its fields,
// as HTML: a line in 【】 is a heading, every other line a paragraph.
QString contactHtml(const std::filesystem::path& dataFolder) {
  const app::ConfigFile config(app::ConfigFilePath(dataFolder));
  const QString home = QString::fromStdString(app::HomePageAddress(config));
  const std::pair<QString, QString> fields[] = {
      {"{version}", QString::fromUtf8(app::ProgramVersion().data(), qsizetype(app::ProgramVersion().size()))},
      {"{data_folder}", pathText(dataFolder)},
      {"{config_file}", pathText(app::ConfigFilePath(dataFolder))},
      {"{home_page}", home.isEmpty() ? QString("未设置（配置文件 [knowledge] 一节的 site_host 为空）") : home},
  };
  QString html;
  for (QString line : qs(services::Intro().contact).split("\r\n")) {
    for (const auto& [field, value] : fields) line.replace(field, value);
    if (line.startsWith("【") && line.endsWith("】")) {
      html += "<h4>" + line.mid(1, line.size() - 2).toHtmlEscaped() + "</h4>";
    } else {
      html += "<p>" + line.toHtmlEscaped() + "</p>";
    }
  }
  return html;
}

QString problemReportText(const std::filesystem::path& dataFolder) {
  const std::filesystem::path configFile = app::ConfigFilePath(dataFolder);
  QFile config(QString::fromStdString(configFile.string()));
  const QString configText =
      config.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(config.readAll()).trimmed() : QString("（没有这个文件）");
  QStringList lines = {
      "禾朵起名软件 问题报告",
      "",
      "我做了哪些操作：",
      "",
      "看到了什么（出错的提示原文，或附上截图）：",
      "",
      "原本期望看到什么：",
      "",
      "—— 以下由软件自动填写 ——",
      "版本：" + QString::fromUtf8(app::ProgramVersion().data(), qsizetype(app::ProgramVersion().size())),
      "系统：" + QSysInfo::prettyProductName() + "，Qt " + QString::fromLatin1(qVersion()),
      "数据文件夹：" + pathText(dataFolder),
      "配置文件：" + pathText(configFile),
      configText,
  };
  return lines.join("\n") + "\n";
}

}  // namespace

ContactWindow::ContactWindow(const std::filesystem::path& dataFolder, QWidget* parent) : QDialog(parent) {
  setObjectName("联系我们");
  setWindowTitle("联系我们");
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(585, 394);
  centreOn(this, parent);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* picture = new QLabel(this);
  picture->setPixmap(artwork::emblem(96));
  top->addWidget(picture, 0, Qt::AlignTop);
  text_ = new QTextBrowser(this);
  text_->setObjectName("联系我们文字");
  text_->setOpenLinks(false);
  text_->setFrameShape(QFrame::NoFrame);
  text_->setHtml("<h2>禾朵起名软件</h2>" + contactHtml(dataFolder));
  top->addWidget(text_, 1);
  layout->addLayout(top, 1);
  report_ = problemReportText(dataFolder);
  // Reaching us needs no command: the home page one click away, and the
  // report text on the clipboard with another.
  auto* home = new QPushButton("打开主页", this);
  home->setObjectName("打开主页");
  home->setToolTip("在网页浏览器中打开禾朵起名软件的主页，在那里可以留言报告问题");
  auto* copy = new QPushButton("复制问题报告", this);
  copy->setObjectName("复制问题报告");
  copy->setToolTip("把一份问题报告（版本、系统、配置和要填写的几个问题）复制到剪贴板，\n粘贴到邮件或主页的留言里即可");
  notice_ = new QLabel(this);
  notice_->setObjectName("联系我们提示");
  notice_->setWordWrap(true);
  connect(home, &QPushButton::clicked, this, [this, dataFolder] {
    const QString problem = openHomePage(dataFolder);
    notice_->setText(problem.isEmpty() ? QString("已在网页浏览器中打开主页。") : problem);
  });
  connect(copy, &QPushButton::clicked, this, [this] {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard) clipboard->setText(report_);
    notice_->setText(clipboard && clipboard->text() == report_
                         ? QString("问题报告已复制，请粘贴到邮件或主页的留言里，再填写前面的三个问题。")
                         : QString("剪贴板暂时不能使用，请稍后再试。"));
  });
  auto* close = new QPushButton("关闭", this);
  close->setObjectName("关闭");
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(home);
  bottom->addWidget(copy);
  bottom->addWidget(notice_, 1);
  bottom->addWidget(close);
  layout->addLayout(bottom);
}

QString ContactWindow::shownText() const { return text_->toPlainText(); }

QString openHomePage(const std::filesystem::path& dataFolder, const std::function<bool(const QUrl&)>& open) {
  const std::string address = app::HomePageAddress(app::ConfigFile(app::ConfigFilePath(dataFolder)));
  if (address.empty())
    return "官方主页的地址尚未配置（配置文件 data/heduo.ini 的 [knowledge] 一节中的 site_host）。";
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https"))
    return "官方主页的地址无效：" + QString::fromStdString(address);
  const bool opened = open ? open(url) : QDesktopServices::openUrl(url);
  return opened ? QString() : QString("无法打开系统的网页浏览器。");
}

}  // namespace heduo::gui

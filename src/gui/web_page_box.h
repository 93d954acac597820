// A web page box: shows pages of the knowledge site as rich text. Pages are
// fetched by a background task and handed back to the GUI thread (a newer
// page asked for cancels the fetch of the older one); links on a page open
// in the box. Without a configured site the box shows one line
// saying so and fetches nothing.
#pragma once

#include <QTextBrowser>
#include <QUrl>
#include <string>
#include <string_view>

#include "gui/background_tasks.h"

namespace heduo::gui {

class WebPageBox : public QTextBrowser {
  Q_OBJECT
 public:
  // host: the knowledge site as configured ("" when none).
  explicit WebPageBox(std::string host, QWidget* parent = nullptr);

  bool siteConfigured() const { return !host_.empty(); }
  // Shows the site's page at `path`; without a site, the one line.
  void openPath(std::string_view path);
  // Shows the site's page at `path` the first time the box is shown (at
  // once when it is visible already).
  void openPathWhenShown(std::string path);
  // Shows the page at `url` (http or https); other addresses are ignored.
  void openAddress(const QUrl& url);
  // The address of the page shown or being fetched; empty without a site.
  QUrl address() const { return address_; }
  // A fetch has been started and its page not shown yet.
  bool loading() const { return loading_; }
  // Seconds a fetch may take (30 unless set).
  void setTimeoutSeconds(int seconds) { timeoutSeconds_ = seconds; }

 signals:
  // A fetched page (or the sentence saying why there is none) is shown.
  void pageShown(const QUrl& url, bool ok);

 protected:
  // Pictures and style sheets of the pages are not fetched.
  QVariant loadResource(int type, const QUrl& name) override;
  void showEvent(QShowEvent* event) override;

 private:
  std::string host_;
  std::string pendingPath_;
  bool pending_ = false;
  QUrl address_;
  bool loading_ = false;
  int timeoutSeconds_ = 30;
  TaskHandle fetch_;  // the newest fetch; an older one is cancelled
  BackgroundTasks tasks_;
};

}  // namespace heduo::gui

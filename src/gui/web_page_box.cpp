#include "gui/web_page_box.h"

#include "net/web_fetch.h"
#include "gui/qt_text.h"
#include "services/knowledge_site.h"

namespace heduo::gui {
namespace {

struct Fetched {
  bool ok = false;
  bool timedOut = false;
  bool cutOff = false;  // a page shorter than it said
  std::string html;  // UTF-8
  std::string status;
};

// The status line of the final response ("HTTP/1.1 200 OK"), empty when
// nothing answered.
std::string finalStatusLine(const std::string& headers) {
  std::string last;
  std::size_t start = 0;
  while (start < headers.size()) {
    std::size_t end = headers.find("\r\n", start);
    if (end == std::string::npos) end = headers.size();
    const std::string line = headers.substr(start, end - start);
    if (line.rfind("HTTP/", 0) == 0) last = line;
    start = end + 2;
  }
  return last;
}

Fetched fetch(const std::string& url, int timeoutSeconds, const std::atomic<bool>* cancel) {
  net::FetchRequest request;
  request.url = url;
  request.timeoutSeconds = timeoutSeconds;
  request.cancel = cancel;
  const net::FetchResponse response = net::WebFetch(request);
  Fetched f;
  f.timedOut = response.timedOut;
  f.status = finalStatusLine(response.headers);
  const std::size_t blank = f.status.find(' ');
  const bool success = blank != std::string::npos && f.status.compare(blank + 1, 1, "2") == 0;
  f.cutOff = success && !response.complete;
  if (!f.timedOut && success && response.complete) {
    f.ok = true;
    f.html = services::PageHtml(response.headers, response.body);
  }
  return f;
}

}  // namespace

WebPageBox::WebPageBox(std::string host, QWidget* parent) : QTextBrowser(parent), host_(std::move(host)) {
  setOpenLinks(false);
  connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
    openAddress(address_.isValid() ? address_.resolved(link) : link);
  });
  if (host_.empty()) setPlainText(qs(services::NoSiteLine()));
}

void WebPageBox::openPath(std::string_view path) {
  if (host_.empty()) {
    address_.clear();
    setPlainText(qs(services::NoSiteLine()));
    return;
  }
  openAddress(QUrl(QString::fromStdString(services::SiteAddress(host_, path))));
}

void WebPageBox::openAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != "http" && scheme != "https")) return;
  address_ = url;
  loading_ = true;
  fetch_.cancel();  // its page is no longer wanted
  setPlainText("正在打开 " + url.toDisplayString() + " ……");
  const std::string address = url.toString(QUrl::FullyEncoded).toStdString();
  const int timeout = timeoutSeconds_;
  fetch_ = tasks_.run(
      this, [address, timeout](const TaskToken& task) { return fetch(address, timeout, task.flag()); },
      [this, url](const Fetched& f) {
        loading_ = false;
        if (f.ok) {
          setHtml(QString::fromUtf8(f.html));
        } else if (f.timedOut) {
          setPlainText("打开网页超时：" + url.toDisplayString());
        } else if (f.cutOff) {
          setPlainText("网页没有传完（连接中途断开）：" + url.toDisplayString());
        } else {
          setPlainText("无法打开网页 " + url.toDisplayString() +
                       (f.status.empty() ? QString("（网站没有答复）")
                                         : "（网站答复：" + QString::fromStdString(f.status) + "）"));
        }
        emit pageShown(url, f.ok);
      });
}

void WebPageBox::openPathWhenShown(std::string path) {
  pendingPath_ = std::move(path);
  pending_ = true;
  if (isVisible()) {
    pending_ = false;
    openPath(pendingPath_);
  }
}

void WebPageBox::showEvent(QShowEvent* event) {
  QTextBrowser::showEvent(event);
  if (pending_) {
    pending_ = false;
    openPath(pendingPath_);
  }
}

QVariant WebPageBox::loadResource(int, const QUrl&) { return {}; }

}  // namespace heduo::gui

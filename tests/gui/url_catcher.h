// Stands in for the system's web browser in window tests.
#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

namespace heduo::test {

// Receives the addresses the program asks the desktop to open (set it with
// QDesktopServices::setUrlHandler(scheme, &catcher, "open")).
class UrlCatcher : public QObject {
  Q_OBJECT
 public slots:
  void open(const QUrl& url) { opened << url.toString(); }

 public:
  QStringList opened;
};

}  // namespace heduo::test

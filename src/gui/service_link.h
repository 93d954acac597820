// The window's side of the data service: the client configured from the
// configuration file, the one-second timer of the network clock, the
// start-up connectivity check and the update check.
#pragma once

#include <QObject>
#include <QTimer>
#include <filesystem>
#include <string>

#include "net/remote_service.h"
#include "gui/remote_wait.h"

namespace heduo::gui {

class Dialogs;

class ServiceLink : public QObject {
  Q_OBJECT
 public:
  // The settings come from heduo.ini in the data folder (the defaults it
  // lacks are written into it first).
  ServiceLink(const std::filesystem::path& dataFolder, Dialogs& dialogs, QObject* parent = nullptr);
  ServiceLink(net::ServiceSettings settings, Dialogs& dialogs, QObject* parent = nullptr);

  net::RemoteDataService& service() { return service_; }
  QTimer& clockTimer() { return clock_; }

  // The start-up check, run once the window is shown: on failure the
  // message "网络连接失败，请检查网络是否链接"; on success the update check.
  // Answers whether the service answered.
  bool startupCheck();
  // The update check ("软件更新" in the tray menu asks it again): when the
  // service names another version, asks whether to update; Yes opens the
  // update page (an http or https address only) and asks to end the program.
  void checkForUpdate(bool onRequest);

 signals:
  // The person accepted an update: the program should end.
  void quitRequested();

 private:
  net::RemoteDataService service_;
  WindowRequestWait wait_;
  Dialogs& dialogs_;
  QTimer clock_;
};

}  // namespace heduo::gui

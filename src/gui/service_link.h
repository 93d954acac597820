// The window's side of the data service: the client configured from the
// configuration file, the one-second timer of the network clock, the
// start-up connectivity check and the update check. Every request runs on
// the link's own thread, one after the other, and its answer comes back on
// the GUI thread: the window never waits for the service.
#pragma once

#include <QObject>
#include <QTimer>
#include <filesystem>
#include <string>
#include <utility>

#include "gui/background_tasks.h"
#include "gui/remote_wait.h"
#include "net/remote_service.h"

namespace heduo::gui {

class Dialogs;

class ServiceLink : public QObject {
  Q_OBJECT
 public:
  // The settings come from heduo.ini in the data folder (the defaults it
  // lacks are written into it first).
  ServiceLink(const std::filesystem::path& dataFolder, Dialogs& dialogs, QObject* parent = nullptr);
  ServiceLink(net::ServiceSettings settings, Dialogs& dialogs, QObject* parent = nullptr);
  // Stops a request under way at once.
  ~ServiceLink() override;

  QTimer& clockTimer() { return clock_; }
  // The settings as configured (the check may complete the base address).
  const net::ServiceSettings& settings() const { return settings_; }

  // Runs ask(service) on the link's thread after the requests before it,
  // and done(answer) on the GUI thread, unless `context` has gone by then
  // (failed(what) instead when `ask` throws). `ask` runs with the link's
  // client and must not touch any widget.
  template <typename Ask, typename Done>
  TaskHandle request(QObject* context, Ask ask, Done done, BackgroundTasks::Failed failed = {}) {
    return tasks_.run(
        context,
        [this, ask = std::move(ask)](const TaskToken& token) {
          wait_.watch(token.flag());
          return ask(service_);
        },
        std::move(done), std::move(failed));
  }
  // Requests not yet answered.
  int pending() const { return tasks_.pending(); }

  // The start-up check, run once the window is shown: on failure the
  // message "网络连接失败，请检查网络是否链接"; on success the update check.
  // startupChecked tells whether the service answered.
  void startupCheck();
  // The update check ("软件更新" in the tray menu asks it again): when the
  // service names another version, asks whether to update; Yes opens the
  // update page (an http or https address only) and asks to end the program.
  // updateChecked tells it is over.
  void checkForUpdate(bool onRequest);

 signals:
  void startupChecked(bool answered);
  void updateChecked();
  // The person accepted an update: the program should end.
  void quitRequested();

 private:
  void askToUpdate();

  net::ServiceSettings settings_;
  net::RemoteDataService service_;  // used on the link's thread only
  TaskRequestWait wait_;
  Dialogs& dialogs_;
  QTimer clock_;
  BackgroundTasks tasks_{nullptr, 1};  // last: stopped before the client goes
};

}  // namespace heduo::gui

// The background tasks of the online lookups, with the lookups' settings
// (hosts and time-out) from the configuration file. The lookup pages run
// every lookup through it: the window keeps painting and answering while a
// service is slow, and a page gone meanwhile receives nothing.
#pragma once

#include "gui/background_tasks.h"
#include "services/online_lookups.h"

namespace heduo::gui {

class LookupRunner : public BackgroundTasks {
  Q_OBJECT
 public:
  explicit LookupRunner(services::LookupSettings settings, QObject* parent = nullptr)
      : BackgroundTasks(parent), settings_(std::move(settings)) {}

  const services::LookupSettings& settings() const { return settings_; }
  void setSettings(services::LookupSettings settings) { settings_ = std::move(settings); }

 private:
  services::LookupSettings settings_;
};

}  // namespace heduo::gui

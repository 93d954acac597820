// Shared pieces of the window tests: message boxes answered by the test, a
// throw-away data folder and helpers to reach controls by their names.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "app/process_state.h"
#include "gui/dialogs.h"
#include "gui/main_window.h"

namespace heduo::test {

// Counts ticks of a 10 ms timer on the GUI thread: the window is responsive
// while the count goes up and no two ticks lie far apart.
struct Heartbeat {
  Heartbeat() {
    QObject::connect(&timer, &QTimer::timeout, [this] {
      ++ticks;
      longestGapMs = std::max(longestGapMs, sinceLast.restart());
    });
    sinceLast.start();
    timer.start(10);
  }
  QTimer timer;
  QElapsedTimer sinceLast;
  int ticks = 0;
  qint64 longestGapMs = 0;
};

// Records every message and answers questions with `answer`.
class RecordingDialogs : public gui::Dialogs {
 public:
  struct Message {
    QString caption, text;
    Icon icon;
  };
  void inform(const QString& caption, const QString& text, Icon icon) override {
    messages.push_back({caption, text, icon});
  }
  using gui::Dialogs::ask;
  bool ask(const QString& caption, const QString& text, Icon icon) override {
    questions.push_back({caption, text, icon});
    return answer;
  }
  std::vector<Message> messages, questions;
  bool answer = false;
};

// A window over its own data folder, state and message boxes.
struct WindowRig {
  explicit WindowRig(const QString& folder) : dataFolder(folder.toStdString()) {}
  gui::MainWindow& open() {
    gui::WindowEnv env;
    env.dataFolder = dataFolder;
    env.state = &state;
    env.dialogs = &dialogs;
    env.useTray = false;
    window = std::make_unique<gui::MainWindow>(env);
    return *window;
  }
  template <typename T>
  T* child(const QString& name) const {
    T* found = window->findChild<T*>(name);
    if (!found) qFatal("no control named %s", qPrintable(name));
    return found;
  }

  std::filesystem::path dataFolder;
  app::ProcessState state;
  RecordingDialogs dialogs;
  std::unique_ptr<gui::MainWindow> window;
};

}  // namespace heduo::test

// Shared pieces of the window tests: message boxes answered by the test, a
// throw-away data folder and helpers to reach controls by their names.
#pragma once

#include <QAbstractItemModel>
#include <QDir>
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

// Counts the passes of the GUI thread's event loop (a timer without interval
// fires once per pass) and, for a model it watches, the most rows inserted
// between two passes. The window is responsive while the count goes up and
// that gap stays at what a pass hands over, on a machine however busy: the
// gap is counted in work, not in milliseconds (how long a pass takes is
// measured in bench/).
struct Heartbeat {
  Heartbeat() {
    QObject::connect(&timer, &QTimer::timeout, [this] {
      ++ticks;
      rowsSinceTick = 0;
    });
    timer.start(0);
  }
  void watch(const QAbstractItemModel* model) {
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &timer, [this](const QModelIndex&, int first, int last) {
      rowsSinceTick += last - first + 1;
      longestGapRows = std::max(longestGapRows, rowsSinceTick);
    });
  }
  QTimer timer;
  int ticks = 0;
  int rowsSinceTick = 0;
  int longestGapRows = 0;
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

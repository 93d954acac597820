// A later copy of the program on the same data folder brings the running
// copy's window to the front instead of starting: the running copy listens
// on a local socket named after the data folder, a later copy connects,
// asks it to show its window and ends once it answered that it did. Only
// when no running copy answers (it is still starting, hangs, or holds the
// folder from an older version) does the later copy say 该程序已经运行.
#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>

class QLocalServer;

namespace heduo::gui {

// The socket's name for a data folder: the same for every copy of the
// program of one user on one folder, different for other folders.
QString runningCopyChannel(const std::filesystem::path& dataFolder);

// The running copy's side. Listens while it exists; each request to show
// the window is handed to `show` (on the GUI thread) and answered after it.
class RunningCopyDoor : public QObject {
  Q_OBJECT
 public:
  // The caller holds the folder's instance lock, so a socket left behind by
  // a copy that crashed can be taken over.
  RunningCopyDoor(const std::filesystem::path& dataFolder, std::function<void()> show, QObject* parent = nullptr);
  bool listening() const;

 private:
  QLocalServer* server_ = nullptr;
  std::function<void()> show_;
};

// The later copy's side: true once the running copy answered that its
// window is in front, false when none answered within `timeoutMs`.
bool bringRunningCopyForward(const std::filesystem::path& dataFolder, int timeoutMs = 3000);

}  // namespace heduo::gui

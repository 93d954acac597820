#include "gui/running_copy.h"

#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <cstdint>
#include <functional>

namespace heduo::gui {
namespace {

const QByteArray kShowRequest = "show\n";
const QByteArray kShownAnswer = "shown\n";

}  // namespace

QString runningCopyChannel(const std::filesystem::path& dataFolder) {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::weakly_canonical(std::filesystem::absolute(dataFolder, ec), ec);
  if (ec) folder = dataFolder;
  // FNV-1a: the same number in every build of the program.
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : folder.string()) hash = (hash ^ c) * 1099511628211ull;
  return QString("heduo-%1-%2").arg(::getuid()).arg(hash, 16, 16, QChar('0'));
}

RunningCopyDoor::RunningCopyDoor(const std::filesystem::path& dataFolder, std::function<void()> show,
                                 QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)), show_(std::move(show)) {
  const QString name = runningCopyChannel(dataFolder);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name)) {
    QLocalServer::removeServer(name);  // left behind by a copy that crashed
    server_->listen(name);
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (!socket->canReadLine()) return;
        if (socket->readLine() != kShowRequest) {
          socket->disconnectFromServer();
          return;
        }
        show_();
        socket->write(kShownAnswer);
        socket->flush();
      });
    }
  });
}

bool RunningCopyDoor::listening() const { return server_->isListening(); }

bool bringRunningCopyForward(const std::filesystem::path& dataFolder, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(runningCopyChannel(dataFolder));
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(kShowRequest);
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  QByteArray answer;
  while (!answer.endsWith('\n') && socket.waitForReadyRead(timeoutMs)) answer += socket.readAll();
  return answer == kShownAnswer;
}

}  // namespace heduo::gui

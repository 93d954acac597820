#include "gui/service_link.h"

#include <QDesktopServices>
#include <QUrl>
#include <optional>

#include "app/config_file.h"
#include "app/program_version.h"
#include "app/service_settings.h"
#include "gui/dialogs.h"

namespace heduo::gui {
namespace {

const QString kNetworkFailed = "网络连接失败，请检查网络是否链接";

net::ServiceSettings settingsOf(const std::filesystem::path& dataFolder) {
  // The first start writes the file; later starts add the keys a newer
  // program knows, so that a person finds every setting in it.
  const app::ConfigFile config(app::ConfigFilePath(dataFolder));
  config.WriteMissingDefaults();
  return app::LoadServiceSettings(config);
}

}  // namespace

ServiceLink::ServiceLink(const std::filesystem::path& dataFolder, Dialogs& dialogs, QObject* parent)
    : ServiceLink(settingsOf(dataFolder), dialogs, parent) {}

ServiceLink::ServiceLink(net::ServiceSettings settings, Dialogs& dialogs, QObject* parent)
    : QObject(parent), settings_(settings), service_(std::move(settings)), dialogs_(dialogs) {
  service_.SetWait(&wait_);
  clock_.setObjectName("网络时钟");
  connect(&clock_, &QTimer::timeout, this, [this] { service_.Clock().Tick(); });
}

ServiceLink::~ServiceLink() { tasks_.cancelAll(); }

void ServiceLink::startupCheck() {
  const auto settings = settings_;
  request(
      this,
      [this, settings](net::RemoteDataService& service) {
        // The clock's timer belongs to the GUI thread: it is started there,
        // before the answer of the second time request sets the clock.
        return service.ConnectService(settings.baseAddress, settings.scriptName, [this] {
          QMetaObject::invokeMethod(&clock_, [this] { clock_.start(1000); }, Qt::QueuedConnection);
          return true;
        });
      },
      [this](bool ok) {
        emit startupChecked(ok);
        if (!ok) {
          dialogs_.inform("信息：", kNetworkFailed, Dialogs::Icon::None);
          return;
        }
        checkForUpdate(false);
      });
}

void ServiceLink::checkForUpdate(bool onRequest) {
  request(
      this, [](net::RemoteDataService& service) { return net::CheckForUpdate(service); },
      [this, onRequest](net::UpdateState state) {
        switch (state) {
          case net::UpdateState::Current:
            // Asked for from the tray: an answer, not silence.
            if (onRequest)
              dialogs_.inform("信息：",
                              "您使用的已经是最新版本（" + QString::fromStdString(std::string(app::ProgramVersion())) +
                                  "），不需要更新。",
                              Dialogs::Icon::Information);
            break;
          case net::UpdateState::Silent:
            // Nothing to compare with: asking about an update would be a guess.
            if (onRequest) dialogs_.inform("信息：", kNetworkFailed, Dialogs::Icon::None);
            break;
          case net::UpdateState::Outdated: askToUpdate(); return;
        }
        emit updateChecked();
      });
}

void ServiceLink::askToUpdate() {
  if (!dialogs_.ask("提示", "版本不是最新版本，是否要更新", Dialogs::Icon::Information)) {
    emit updateChecked();
    return;
  }
  request(
      this, [](net::RemoteDataService& service) { return net::UpdatePageAddress(service); },
      [this](const std::optional<std::string>& page) {
        if (!page) {
          dialogs_.inform("信息：", "未能取得更新页面的地址，请稍后再试", Dialogs::Icon::Warning);
        } else {
          QDesktopServices::openUrl(QUrl(QString::fromStdString(*page)));
          emit quitRequested();
        }
        emit updateChecked();
      });
}

}  // namespace heduo::gui

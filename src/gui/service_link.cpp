#include "gui/service_link.h"

#include <QDesktopServices>
#include <QUrl>

#include "app/config_file.h"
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
    : QObject(parent), service_(std::move(settings)), dialogs_(dialogs) {
  service_.SetWait(&wait_);
  clock_.setObjectName("网络时钟");
  connect(&clock_, &QTimer::timeout, this, [this] { service_.Clock().Tick(); });
}

bool ServiceLink::startupCheck() {
  const auto settings = service_.Settings();
  const bool ok = service_.ConnectService(settings.baseAddress, settings.scriptName, [this] {
    clock_.start(1000);
    return clock_.isActive();
  });
  if (!ok) {
    dialogs_.inform("信息：", kNetworkFailed, Dialogs::Icon::None);
    return false;
  }
  checkForUpdate(false);
  return true;
}

void ServiceLink::checkForUpdate(bool onRequest) {
  switch (net::CheckForUpdate(service_)) {
    case net::UpdateState::Current: return;
    case net::UpdateState::Silent:
      // Nothing to compare with: asking about an update would be a guess.
      if (onRequest) dialogs_.inform("信息：", kNetworkFailed, Dialogs::Icon::None);
      return;
    case net::UpdateState::Outdated: break;
  }
  if (!dialogs_.ask("提示", "版本不是最新版本，是否要更新")) return;
  const auto page = net::UpdatePageAddress(service_);
  if (!page) {
    dialogs_.inform("信息：", "未能取得更新页面的地址，请稍后再试", Dialogs::Icon::Warning);
    return;
  }
  QDesktopServices::openUrl(QUrl(QString::fromStdString(*page)));
  emit quitRequested();
}

}  // namespace heduo::gui

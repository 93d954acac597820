#include "server/fortune/fortune_routes.h"

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "server/fortune/acrostic.h"
#include "server/fortune/forecasts.h"
#include "server/fortune/pairings.h"
#include "server/fortune/verse_index.h"

namespace heduo::server {
namespace {

using IndexFuture = std::shared_future<std::shared_ptr<const fortune::VerseIndex>>;

// How long a client is told to wait while the line index is being built.
constexpr int kRetryAfterSeconds = 2;

}  // namespace

std::vector<HttpRoute> FortuneRoutes(const std::filesystem::path& collection, std::shared_future<void>* ready) {
  // Built on a thread of its own that nobody waits for (see ClassicsRoutes).
  auto result = std::make_shared<std::promise<std::shared_ptr<const fortune::VerseIndex>>>();
  auto done = std::make_shared<std::promise<void>>();
  const IndexFuture index = result->get_future().share();
  if (ready) *ready = done->get_future().share();
  std::thread([collection, result, done] {
    auto built = std::make_shared<fortune::VerseIndex>();
    result->set_value(built->Build(collection) ? std::move(built) : nullptr);
    done->set_value();
  }).detach();

  const std::pair<const char*, std::function<GbkText(std::string_view)>> pages[] = {
      {"/starpd/index.asp", fortune::ConstellationPage},
      {"/xuexing/index.asp", fortune::BloodTypePage},
      {"/shengxiaopeidui.asp", fortune::ZodiacPage},
      {"/yuce/hmjx.asp", fortune::NumberLuckPage},
      {"/name2.php", fortune::NameTestPage},
      {"/yuce/snsn.asp", fortune::GenderPage},
      {"/yuce/zwsm.asp", fortune::FingerprintPage},
  };
  std::vector<HttpRoute> routes;
  for (const auto& [path, page] : pages) {
    for (const char* method : {"POST", "GET"}) {
      routes.push_back({method, path, false, [page](const HttpRequest& request) {
                          HttpReply reply;
                          reply.body = page(request.method == "POST" ? request.body : request.query);
                          return reply;
                        }});
    }
  }
  // The acrostic poems: a heavy route, answered at once while the line
  // index is being built (503, Retry-After and a page saying so).
  for (const char* method : {"POST", "GET"}) {
    routes.push_back({method, "/baiduapp/cts.php", false,
                      [index](const HttpRequest& request) {
                        HttpReply reply;
                        const std::string_view form = request.method == "POST" ? request.body : request.query;
                        if (index.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                          reply.status = 503;
                          reply.retryAfterSeconds = kRetryAfterSeconds;
                          reply.body = fortune::AcrosticPreparingPage();
                          return reply;
                        }
                        reply.body = fortune::AcrosticPage(form, index.get().get());
                        return reply;
                      },
                      true});
  }
  return routes;
}

}  // namespace heduo::server

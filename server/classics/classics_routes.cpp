#include "server/classics/classics_routes.h"

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "server/classics/classics_index.h"
#include "server/fortune/page_kit.h"

namespace heduo::server {
namespace {

// How long a client is told to wait while the index is being built.
constexpr int kRetryAfterSeconds = 2;

struct Built {
  std::shared_ptr<const classics::ClassicsIndex> index;
  std::string error;
};

HttpReply Answer(const std::shared_future<Built>& built, std::string_view form) {
  HttpReply reply;
  reply.contentType = "text/plain; charset=gbk";
  // The index is built after the server starts listening; until it is
  // ready the page says so at once instead of holding a worker.
  if (built.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    reply.status = 503;
    reply.retryAfterSeconds = kRetryAfterSeconds;
    reply.body = services::ClassicsProblemText(gbk::Lit("诗词名字库还在准备，请稍后再试"));
    return reply;
  }
  if (!built.get().index) {
    reply.body = services::ClassicsProblemText(gbk::Lit("服务器的诗词库无法使用（") + gbk::Lit(built.get().error) +
                                               gbk::Lit("）"));
    return reply;
  }
  const fortune::Form fields(form);
  GbkText problem;
  const auto query = services::ReadClassicsQuery([&](std::string_view name) { return fields.Value(name); }, problem);
  if (!query) {
    reply.body = services::ClassicsProblemText(problem);
    return reply;
  }
  std::vector<services::ClassicName> names;
  std::string error;
  if (!built.get().index->Answer(*query, names, &error)) {
    reply.status = 500;
    reply.body = services::ClassicsProblemText(gbk::Lit("服务器读诗词库出错（") + gbk::Lit(error) + gbk::Lit("）"));
    return reply;
  }
  reply.body = services::ClassicsAnswerText(names);
  return reply;
}

}  // namespace

std::string ClassicsPath(std::string_view servicePath) {
  const std::size_t slash = servicePath.rfind('/');
  return std::string(slash == std::string_view::npos ? std::string_view("/") : servicePath.substr(0, slash + 1)) +
         "classics";
}

std::vector<HttpRoute> ClassicsRoutes(const std::filesystem::path& collection, std::string_view servicePath,
                                      std::shared_future<void>* ready) {
  // The build runs on a thread of its own that nobody waits for: a server
  // told to stop does not wait for an index it no longer needs.
  auto result = std::make_shared<std::promise<Built>>();
  auto done = std::make_shared<std::promise<void>>();
  const std::shared_future<Built> built = result->get_future().share();
  if (ready) *ready = done->get_future().share();
  std::thread([collection, result, done] {
    Built b;
    auto index = std::make_shared<classics::ClassicsIndex>();
    if (index->Build(collection, &b.error)) b.index = std::move(index);
    result->set_value(std::move(b));
    done->set_value();
  }).detach();
  std::vector<HttpRoute> routes;
  for (const char* method : {"POST", "GET"})
    routes.push_back({method, ClassicsPath(servicePath), false,
                      [built](const HttpRequest& request) {
                        return Answer(built, request.method == "POST" ? request.body : request.query);
                      },
                      true});
  return routes;
}

}  // namespace heduo::server

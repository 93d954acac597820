#include "server/classics/classics_routes.h"

#include <chrono>
#include <future>
#include <memory>

#include "server/classics/classics_index.h"
#include "server/fortune/page_kit.h"

namespace heduo::server {
namespace {

constexpr auto kIndexWait = std::chrono::seconds(30);

struct Built {
  std::shared_ptr<const classics::ClassicsIndex> index;
  std::string error;
};

GbkText Answer(const std::shared_future<Built>& built, std::string_view form) {
  if (built.wait_for(kIndexWait) != std::future_status::ready)
    return services::ClassicsProblemText(gbk::Lit("诗词名字库还在准备，请稍后再试"));
  if (!built.get().index)
    return services::ClassicsProblemText(gbk::Lit("服务器的诗词库无法使用（") + gbk::Lit(built.get().error) +
                                         gbk::Lit("）"));
  const fortune::Form fields(form);
  GbkText problem;
  const auto query = services::ReadClassicsQuery([&](std::string_view name) { return fields.Value(name); }, problem);
  if (!query) return services::ClassicsProblemText(problem);
  std::vector<services::ClassicName> names;
  std::string error;
  if (!built.get().index->Answer(*query, names, &error))
    return services::ClassicsProblemText(gbk::Lit("服务器读诗词库出错（") + gbk::Lit(error) + gbk::Lit("）"));
  return services::ClassicsAnswerText(names);
}

}  // namespace

std::string ClassicsPath(std::string_view servicePath) {
  const std::size_t slash = servicePath.rfind('/');
  return std::string(slash == std::string_view::npos ? std::string_view("/") : servicePath.substr(0, slash + 1)) +
         "classics";
}

std::vector<HttpRoute> ClassicsRoutes(const std::filesystem::path& collection, std::string_view servicePath) {
  const std::shared_future<Built> built = std::async(std::launch::async, [collection] {
                                            Built b;
                                            auto index = std::make_shared<classics::ClassicsIndex>();
                                            if (index->Build(collection, &b.error)) b.index = std::move(index);
                                            return b;
                                          }).share();
  std::vector<HttpRoute> routes;
  for (const char* method : {"POST", "GET"})
    routes.push_back({method, ClassicsPath(servicePath), false, [built](const HttpRequest& request) {
                        HttpReply reply;
                        reply.contentType = "text/plain; charset=gbk";
                        reply.body = Answer(built, request.method == "POST" ? request.body : request.query);
                        return reply;
                      }});
  return routes;
}

}  // namespace heduo::server

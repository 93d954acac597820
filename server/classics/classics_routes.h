// The page of heduo-data-server that finds names from the classics (see
// services/classics_search.h for the exchange, classics_index.h for the
// search). It stands beside the data service's script: for the service at
// /soft/shujuku/ruvaksoftdata.asp it is /soft/shujuku/classics, so a
// client finds it from the base address it already has.
#pragma once

#include <filesystem>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "server/http_route.h"

namespace heduo::server {

// The page's path for the service's path.
std::string ClassicsPath(std::string_view servicePath);

// The page (POST, and GET with the form in the query), a heavy route. Its
// index is built from the collection on a thread of its own from the moment
// the routes are made; a request that comes before it is ready is answered
// 503 with Retry-After and the sentence saying so (an ERR answer).
// `ready`, when given, becomes ready once the index is built (or has failed).
std::vector<HttpRoute> ClassicsRoutes(const std::filesystem::path& collection, std::string_view servicePath,
                                      std::shared_future<void>* ready = nullptr);

}  // namespace heduo::server

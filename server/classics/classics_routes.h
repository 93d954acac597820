// The page of heduo-data-server that finds names from the classics (see
// services/classics_search.h for the exchange, classics_index.h for the
// search). It stands beside the data service's script: for the service at
// /soft/shujuku/ruvaksoftdata.asp it is /soft/shujuku/classics, so a
// client finds it from the base address it already has.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "server/http_route.h"

namespace heduo::server {

// The page's path for the service's path.
std::string ClassicsPath(std::string_view servicePath);

// The page (POST, and GET with the form in the query). Its index is built
// from the collection on a thread of its own from the moment the routes are
// made; a request that comes before it is ready waits for it (at most 30 s,
// then it is told to try again).
std::vector<HttpRoute> ClassicsRoutes(const std::filesystem::path& collection, std::string_view servicePath);

}  // namespace heduo::server

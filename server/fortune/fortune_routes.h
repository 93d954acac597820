// The fortune tools of heduo-data-server: the pages the program's online
// lookups post to, at their fixed paths, answered from the program's own
// tables and texts and from the poem collection.
//
//   /starpd/index.asp      星座配对        /yuce/hmjx.asp  号码吉凶
//   /xuexing/index.asp     血型配对        /yuce/snsn.asp  生男生女
//   /shengxiaopeidui.asp   生肖配对        /yuce/zwsm.asp  指纹预测
//   /name2.php             姓名测试        /baiduapp/cts.php  藏头诗
//
// Each answers POST (the form in the body) and GET (the form in the query,
// for a browser).
#pragma once

#include <filesystem>
#include <future>
#include <vector>

#include "server/http_route.h"

namespace heduo::server {

// The routes of the fortune pages. The acrostic poems read the collection
// file: its line index is built on a thread of its own from the moment the
// routes are made, and a request that comes before it is ready is answered
// 503 with Retry-After and a page saying so. Their route is heavy.
// `ready`, when given, becomes ready once the index is built (or has failed).
std::vector<HttpRoute> FortuneRoutes(const std::filesystem::path& collection, std::shared_future<void>* ready = nullptr);

}  // namespace heduo::server

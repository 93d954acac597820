#include "server/data_server.h"

#include <httplib.h>

namespace heduo::server {
namespace {

std::string regexEscape(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

DataServer::DataServer(const ServiceHandler& handler, std::string servicePath)
    : http_(std::make_unique<httplib::Server>()) {
  http_->set_payload_max_length(1 << 20);
  http_->Post(regexEscape(servicePath), [&handler](const httplib::Request& req, httplib::Response& res) {
    res.set_content(handler.Handle(req.body), "text/html; charset=gbk");
  });
  http_->Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("heduo data service: the poem collection of 禾朵起名软件.\n", "text/plain; charset=utf-8");
  });
}

DataServer::~DataServer() { Stop(); }

int DataServer::Bind(const std::string& host, int port) {
  if (port == 0) {
    port_ = http_->bind_to_any_port(host);
  } else {
    port_ = http_->bind_to_port(host, port) ? port : -1;
  }
  return port_;
}

bool DataServer::Run() { return http_->listen_after_bind(); }

void DataServer::Start() {
  thread_ = std::thread([this] { http_->listen_after_bind(); });
  // Until the loop runs, stop() would be lost; wait for it (bounded).
  for (int i = 0; i < 500 && !http_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void DataServer::Stop() {
  http_->stop();
  if (thread_.joinable()) thread_.join();
}

bool DataServer::IsRunning() const { return http_->is_running(); }

}  // namespace heduo::server

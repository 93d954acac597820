// Servers on 127.0.0.1 for the HTTP client's tests: one over TLS with a
// self-signed certificate written to a temporary folder, and one whose reply
// never ends; and the process's peak memory, to see what a reply cost.
#pragma once

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "support/test_support.h"
#include "support/wait.h"

namespace heduo::test {

// The process's peak resident memory so far, in bytes.
inline std::size_t PeakMemory() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

// A self-signed certificate for 127.0.0.1 (its own authority, so a client
// may be told to trust it), written as PEM files.
inline bool WriteSelfSignedCertificate(const std::filesystem::path& cert, const std::filesystem::path& key) {
  EVP_PKEY* pkey = EVP_EC_gen("P-256");
  X509* x509 = X509_new();
  if (!pkey || !x509) return false;
  X509_set_version(x509, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x509), 1);
  X509_gmtime_adj(X509_getm_notBefore(x509), 0);
  X509_gmtime_adj(X509_getm_notAfter(x509), 3600);
  X509_set_pubkey(x509, pkey);
  X509_NAME* name = X509_get_subject_name(x509);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                             0);
  X509_set_issuer_name(x509, name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, x509, x509, nullptr, nullptr, 0);
  for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                   std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    X509_add_ext(x509, ext, -1);
    X509_EXTENSION_free(ext);
  }
  X509_sign(x509, pkey, EVP_sha256());
  FILE* c = std::fopen(cert.c_str(), "wb");
  FILE* k = std::fopen(key.c_str(), "wb");
  const bool ok =
      c && k && PEM_write_X509(c, x509) && PEM_write_PrivateKey(k, pkey, nullptr, nullptr, 0, nullptr, nullptr);
  if (c) std::fclose(c);
  if (k) std::fclose(k);
  X509_free(x509);
  EVP_PKEY_free(pkey);
  return ok;
}

// An HTTPS server on a free port of 127.0.0.1; routes are added through
// Routes() before Start().
class TlsServer {
 public:
  TlsServer()
      : ok_(WriteSelfSignedCertificate(folder_.Path() / "cert.pem", folder_.Path() / "key.pem")),
        server_((folder_.Path() / "cert.pem").c_str(), (folder_.Path() / "key.pem").c_str()) {}
  TlsServer(const TlsServer&) = delete;
  TlsServer& operator=(const TlsServer&) = delete;
  ~TlsServer() {
    server_.stop();
    if (listener_.joinable()) listener_.join();
  }

  httplib::SSLServer& Routes() { return server_; }
  bool Start() {
    if (!ok_ || !server_.is_valid()) return false;
    port_ = server_.bind_to_any_port("127.0.0.1");
    listener_ = std::thread([this] { server_.listen_after_bind(); });
    WaitUntil([this] { return server_.is_running(); });
    return port_ > 0 && server_.is_running();
  }
  int Port() const { return port_; }
  std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
  // The certificate, for a client told to trust it.
  std::string Certificate() const { return (folder_.Path() / "cert.pem").string(); }

 private:
  TempFolder folder_;
  bool ok_;
  httplib::SSLServer server_;
  int port_ = -1;
  std::thread listener_;
};

// A server whose every reply is a body without end: chunks of 64 KiB as fast
// as the client takes them, up to kStreamBytes (far above any limit of the
// client), with no length announced, or announcing a length of a terabyte
// when `announceLength`.
class StreamingServer {
 public:
  static constexpr std::size_t kStreamBytes = std::size_t{1} << 30;

  explicit StreamingServer(bool announceLength = false) {
    const auto handler = [this, announceLength](const httplib::Request&, httplib::Response& res) {
      const auto provide = [this](std::size_t, httplib::DataSink& sink) {
        const std::string chunk(64 * 1024, 'x');
        for (std::size_t streamed = 0; !stopping_ && streamed < kStreamBytes; streamed += chunk.size()) {
          if (!sink.write(chunk.data(), chunk.size())) return false;
          sent_ += chunk.size();
        }
        return false;  // cut off: the reply never completes
      };
      if (announceLength)
        res.set_content_provider(std::size_t{1} << 40, "text/plain",
                                 [provide](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                   return provide(offset, sink);
                                 });
      else
        res.set_chunked_content_provider("text/plain", provide);
    };
    server_.Get(".*", handler);
    server_.Post(".*", handler);
    port_ = server_.bind_to_any_port("127.0.0.1");
    listener_ = std::thread([this] { server_.listen_after_bind(); });
    WaitUntil([this] { return server_.is_running(); });
  }
  StreamingServer(const StreamingServer&) = delete;
  StreamingServer& operator=(const StreamingServer&) = delete;
  ~StreamingServer() {
    stopping_ = true;
    server_.stop();
    listener_.join();
  }

  bool Running() const { return port_ > 0 && server_.is_running(); }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // Body bytes written so far.
  std::size_t Sent() const { return sent_; }

 private:
  httplib::Server server_;
  int port_ = -1;
  std::thread listener_;
  std::atomic<bool> stopping_{false};
  std::atomic<std::size_t> sent_{0};
};

}  // namespace heduo::test

#pragma once
// A real HTTP server on 127.0.0.1 (cpp-httplib) for network tests, on a port of its own, with the
// faults the game must survive as ready-made routes. Requests are awaited by handing over finished
// transfers the way the frame loop does, within a bound that only stops a broken test from hanging.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/net/http.hpp"

namespace net_test {

class LoopbackServer {
 public:
  LoopbackServer() {
    server.Get("/silent(/.*)?", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      released_.wait_for(lock, std::chrono::seconds(30), [this] { return release_; });
      res.set_content("late", "text/plain");
    });
    server.Get("/status/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      res.set_content("<html>error page</html>", "text/html");
    });
    server.Get("/truncated", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(1000, "application/xml", [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
        if (offset > 0) return false;  // promised 1000 bytes, closes after 20
        sink.write("<GameData><Addelay ", 19);
        return true;
      });
    });
    server.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/xml", [](std::size_t offset, httplib::DataSink& sink) {
        static const std::string chunk(64 * 1024, 'x');
        if (offset >= 50u * 1024 * 1024) {
          sink.done();
          return true;
        }
        return sink.write(chunk.data(), chunk.size());
      });
    });
    server.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/passwd");
    });
    server.set_keep_alive_max_count(1);  // one request per connection: stopping never waits for idle ones
    port = server.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    {
      std::lock_guard lock(mutex_);
      release_ = true;
    }
    released_.notify_all();
    server.stop();
    thread_.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
  /// Serves `body` at `path`.
  void Serve(const std::string& path, std::string body, const std::string& type = "application/xml") {
    server.Get(path, [body = std::move(body), type](const httplib::Request&, httplib::Response& res) {
      res.set_content(body, type.c_str());
    });
  }

  httplib::Server server;
  int port = 0;

 private:
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
};

/// Hands finished transfers over until `request` is done; false if it is not done within a minute.
inline bool Await(const platform::HttpRequest& request) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!request.isDone() && std::chrono::steady_clock::now() < give_up) {
    platform::Http::Deliver();
    if (!request.isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return request.isDone();
}

}  // namespace net_test

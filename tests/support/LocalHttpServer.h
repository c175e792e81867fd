#pragma once
// An HTTP server on 127.0.0.1 with canned answers by path, one thread per connection, counting
// the requests per path. "/echo" answers with the request's method, X-Probe header and body;
// "/hang" reads the request and never answers. It stops when destroyed, and by itself after
// `lifetime` so a test that forgets it cannot keep sockets open.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace floe_test {

// A whole answer; `extra` holds further header lines, each ending in "\r\n".
inline std::string httpAnswer(const char* status, const std::string& body,
                              const std::string& extra = "") {
  return std::string("HTTP/1.1 ") + status + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n" + extra + "\r\n" + body;
}

class LocalHttpServer {
 public:
  explicit LocalHttpServer(std::map<std::string, std::string> routes,
                           std::chrono::seconds lifetime = std::chrono::seconds(30))
      : routes_(std::move(routes)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      return;
    }
    port_ = ntohs(addr.sin_port);
    deadline_ = std::chrono::steady_clock::now() + lifetime;
    acceptor_ = std::thread([this] { acceptLoop(); });
  }
  ~LocalHttpServer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    stopWake_.notify_all();
    if (acceptor_.joinable()) acceptor_.join();
    for (std::thread& t : handlers_) t.join();
    if (listener_ >= 0) ::close(listener_);
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  // 0 when the server could not start.
  int port() const { return port_; }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Requests read for `path` so far. A request counts before its answer is sent, so a client
  // that has its answer always sees it counted.
  int hits(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
  }
  int totalHits() const {
    std::lock_guard<std::mutex> lock(mutex_);
    int total = 0;
    for (const auto& hit : hits_) total += hit.second;
    return total;
  }

 private:
  bool expired() const { return stop_ || std::chrono::steady_clock::now() >= deadline_; }

  void acceptLoop() {
    while (!expired()) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      handlers_.emplace_back([this, fd] { serve(fd); });
    }
  }

  // Appends what `fd` sends until `done`; false on close, error, stop or a 5 s silence.
  bool readUntil(int fd, std::string& into, size_t limit, bool (*done)(const std::string&, size_t),
                 size_t want) {
    char buf[2048];
    int silentMs = 0;
    while (!done(into, want) && into.size() < limit) {
      if (expired() || silentMs >= 5000) return false;
      pollfd p{fd, POLLIN, 0};
      int ready = ::poll(&p, 1, 50);
      if (ready < 0) return false;
      if (ready == 0) {
        silentMs += 50;
        continue;
      }
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) return false;
      into.append(buf, static_cast<size_t>(n));
      silentMs = 0;
    }
    return true;
  }

  void serve(int fd) {
    std::string request;
    readUntil(
        fd, request, 65536,
        [](const std::string& r, size_t) { return r.find("\r\n\r\n") != std::string::npos; }, 0);
    const size_t start = request.find(' ');
    const size_t end = start == std::string::npos ? start : request.find(' ', start + 1);
    const std::string path =
        end == std::string::npos ? "" : request.substr(start + 1, end - start - 1);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++hits_[path];
    }
    if (path == "/echo") {
      const size_t headerEnd = request.find("\r\n\r\n");
      const std::string head = request.substr(0, headerEnd);
      std::string body = headerEnd == std::string::npos ? "" : request.substr(headerEnd + 4);
      const size_t expected =
          std::strtoul(headerValue(head, "Content-Length").c_str(), nullptr, 10);
      readUntil(
          fd, body, 1 << 20, [](const std::string& b, size_t want) { return b.size() >= want; },
          expected);
      const std::string method = request.substr(0, request.find(' '));
      sendAll(fd, httpAnswer("200 OK", method + " " + headerValue(head, "X-Probe") + " " + body));
    } else if (path == "/hang") {
      std::unique_lock<std::mutex> lock(mutex_);
      stopWake_.wait_until(lock, deadline_, [this] { return stop_.load(); });
    } else {
      auto it = routes_.find(path);
      sendAll(fd, it != routes_.end() ? it->second : httpAnswer("404 Not Found", ""));
    }
    ::close(fd);
  }

  static void sendAll(int fd, const std::string& reply) {
    size_t sent = 0;
    while (sent < reply.size()) {
      ssize_t n = ::send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
  }
  static std::string headerValue(const std::string& head, const std::string& name) {
    size_t at = head.find("\r\n" + name + ": ");
    if (at == std::string::npos) return "";
    at += name.size() + 4;
    return head.substr(at, head.find("\r\n", at) - at);
  }

  const std::map<std::string, std::string> routes_;
  int listener_ = -1;
  int port_ = 0;
  std::chrono::steady_clock::time_point deadline_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::condition_variable stopWake_;
  std::thread acceptor_;
  std::vector<std::thread> handlers_;  // touched by the acceptor only until it is joined
  std::map<std::string, int> hits_;
};

}  // namespace floe_test

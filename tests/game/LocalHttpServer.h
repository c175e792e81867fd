/*
 * Binds a loopback port picked by the system and starts a background thread that takes one
 * connection at a time, reads the request head, sends the whole reply stored for its path and
 * closes. The test's thread gets addresses from url and reads the counts under the mutex that the
 * server thread takes to update them. Routes are fixed at construction and hold complete replies,
 * such as httpAnswer builds.
 */
#pragma once
// Canned HTTP answers by path on 127.0.0.1, one connection at a time, counting the requests
// per path; stops when destroyed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace test_http {

inline std::string httpAnswer(const char* status, const std::string& body) {
  return std::string("HTTP/1.1 ") + status + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

class LocalHttpServer {
 public:
  // If any step fails, port_ stays 0 and no thread starts, which the destructor allows for.
  explicit LocalHttpServer(std::map<std::string, std::string> routes) : routes_(std::move(routes)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // Port 0 asks the system for a free one, and getsockname reads back which it gave.
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      return;
    }
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { run(); });
  }
  // The thread is joined before the listener closes, since run still polls that descriptor.
  ~LocalHttpServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Requests answered for `path` so far (the answer has been sent in full).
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
  void run() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      // The 20 ms timeout brings the loop back to stop_ even when nobody connects.
      if (::poll(&p, 1, 20) <= 0) continue;
      int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) serve(fd);
    }
  }
  void serve(int fd) {
    std::string request;
    char buf[2048];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 2000) <= 0) break;
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) break;
      request.append(buf, static_cast<size_t>(n));
    }
    const size_t start = request.find(' ');
    const size_t end = start == std::string::npos ? start : request.find(' ', start + 1);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so two characters from 4 give "/a".
    const std::string path =
        end == std::string::npos ? "" : request.substr(start + 1, end - start - 1);
    auto it = routes_.find(path);
    const std::string reply = it != routes_.end() ? it->second : httpAnswer("404 Not Found", "");
    size_t sent = 0;
    while (sent < reply.size()) {
      // send may take only part of the reply, hence the loop; MSG_NOSIGNAL turns a closed peer
      // into an error instead of SIGPIPE.
      ssize_t n = ::send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    ::close(fd);
    // Locked only for the count, so slow clients never block hits; paths without a route count
    // too.
    std::lock_guard<std::mutex> lock(mutex_);
    ++hits_[path];
  }

  std::map<std::string, std::string> routes_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, int> hits_;
};

}  // namespace test_http

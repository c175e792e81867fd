#pragma once
// HTTP(S) transfers with libcurl on one worker thread (several transfers at once). Every
// request ends with exactly one call of its callback on the main thread, through the scheduler's
// main-thread queue: a refused connection, a time-out, an over-large body or a non-2xx status
// are failed responses, never a wait on the main thread.
// send() and the setters are for the main thread.
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace floe {

class HttpRequest;

class HttpClient {
 public:
  static HttpClient* getInstance();
  // Stops the worker and joins it. Transfers not yet delivered are abandoned (their callbacks
  // never run) and their requests released. A later send() starts a new worker. The worker is
  // also stopped at process exit.
  static void destroyInstance();

  // Retains the request until its callback has run. The request's fields are read here; later
  // changes to it do not affect the transfer.
  void send(HttpRequest* request);

  // Seconds; apply to requests sent afterwards.
  void setTimeoutForConnect(int seconds) { connectTimeout_ = seconds > 0 ? seconds : 1; }
  int getTimeoutForConnect() const { return connectTimeout_; }
  // Limit for the whole transfer, redirects included.
  void setTimeoutForRead(int seconds) { totalTimeout_ = seconds > 0 ? seconds : 1; }
  int getTimeoutForRead() const { return totalTimeout_; }
  // A larger body makes the response fail (no partial body is handed out).
  void setMaxResponseSize(size_t bytes) { maxBody_ = bytes; }
  size_t getMaxResponseSize() const { return maxBody_; }

  static constexpr int kDefaultConnectTimeout = 10;
  static constexpr int kDefaultTotalTimeout = 30;
  static constexpr size_t kDefaultMaxResponseSize = size_t{32} << 20;
  static constexpr long kMaxRedirects = 5;
  static constexpr size_t kMaxParallelTransfers = 4;

  struct Job;

 private:
  HttpClient();
  ~HttpClient() = default;
  void startWorker();
  void stopWorker();
  void workerMain();
  void deliver(const std::shared_ptr<Job>& job);
  friend struct HttpClientExitGuard;

  int connectTimeout_ = kDefaultConnectTimeout;
  int totalTimeout_ = kDefaultTotalTimeout;
  size_t maxBody_ = kDefaultMaxResponseSize;

  std::mutex mutex_;
  std::deque<std::shared_ptr<Job>> incoming_;         // sent, not yet taken by the worker
  std::vector<std::shared_ptr<Job>> abandoned_;       // left behind by a stopped worker
  bool stop_ = false;
  void* multi_ = nullptr;                             // CURLM*, its wake-up is thread-safe
  std::thread worker_;
};

}  // namespace floe

/*
 * Runs HTTP requests on one background thread and returns the results on the main thread. send()
 * copies a request into a Job, queues it under mutex_ and wakes the worker, which drives several
 * transfers at once through a libcurl multi handle. Each finished or failed job is posted to the
 * Scheduler, and deliver() then builds the response, runs the callback and drops the reference
 * taken by send(). Jobs cut off by a stop are parked in abandoned_ for destroyInstance() to
 * release, without a callback.
 */
#include "floe/network/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "floe/base/Log.h"
#include "floe/core/Director.h"
#include "floe/core/Scheduler.h"
#include "floe/network/HttpRequest.h"
#include "floe/network/HttpResponse.h"

namespace floe {

// Everything the worker needs, copied from the request on the main thread: the worker never
// touches the request itself (its reference count is main-thread only).
struct HttpClient::Job {
  HttpRequest* request = nullptr;  // retained by send(), released after delivery
  HttpRequest::Type type = HttpRequest::Type::GET;
  std::string url;
  std::vector<std::string> headers;
  std::vector<char> postData;
  long connectTimeout = 0;
  long totalTimeout = 0;
  // Limit in bytes, enforced both by libcurl and by onBodyData.
  size_t maxBody = 0;

  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  // libcurl writes into this buffer during the transfer, so the job must outlive its easy handle.
  char errorBuffer[CURL_ERROR_SIZE] = {};
  // Set by onBodyData when it aborts, because libcurl reports such an abort only as a general
  // write error.
  bool tooLarge = false;

  bool succeeded = false;
  long responseCode = 0;
  std::vector<char> body;
  std::string error;
};

namespace {
using Job = HttpClient::Job;

HttpClient* g_client = nullptr;

bool hasWebScheme(const std::string& url) {
  auto startsWith = [&](const char* prefix) {
    size_t n = std::char_traits<char>::length(prefix);
    if (url.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    }
    return true;
  };
  return startsWith("http://") || startsWith("https://");
}

size_t onBodyData(char* data, size_t size, size_t count, void* user) {
  auto* job = static_cast<Job*>(user);
  size_t n = size * count;
  // Written as room left against incoming size, so nothing can overflow. With maxBody 100 and 90
  // bytes stored, 10 more are accepted and 11 refused. The min keeps the subtraction from wrapping
  // below zero.
  if (n > job->maxBody - std::min(job->maxBody, job->body.size())) {
    job->tooLarge = true;
    return 0;  // aborts the transfer
  }
  job->body.insert(job->body.end(), data, data + n);
  return n;
}

// False (with job->error set) when the transfer cannot even start.
bool prepare(Job& job) {
  if (!hasWebScheme(job.url)) {
    job.error = "only http:// and https:// addresses are fetched: " + job.url;
    return false;
  }
  job.easy = curl_easy_init();
  if (!job.easy) {
    job.error = "cannot create a transfer";
    return false;
  }
  CURL* e = job.easy;
  curl_easy_setopt(e, CURLOPT_URL, job.url.c_str());
  curl_easy_setopt(e, CURLOPT_PRIVATE, &job);
  // libcurl may otherwise use signals for timeouts, which does not work well in a process with
  // several threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job.errorBuffer);
  // A crafted address or redirect must never read local files or reach other services.
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, HttpClient::kMaxRedirects);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, job.connectTimeout);
  curl_easy_setopt(e, CURLOPT_TIMEOUT, job.totalTimeout);
  // Stops early when the server announces its size; a body of unknown length is caught by
  // onBodyData.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.maxBody));
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(e, CURLOPT_USERAGENT, "floe-http/1");
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBodyData);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &job);
#if LIBCURL_VERSION_NUM >= 0x075700
  // Shutting down must not wait for a name lookup in flight.
  curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
#endif
  for (const std::string& h : job.headers) {
    // On failure the append returns null and leaves the old list intact, so only a non-null result
    // may replace the pointer; otherwise the list would leak.
    curl_slist* grown = curl_slist_append(job.headerList, h.c_str());
    if (grown) job.headerList = grown;
  }
  if (job.headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, job.headerList);
  if (job.type == HttpRequest::Type::POST) {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // An explicit size lets the body contain zero bytes. libcurl does not copy the data, so
    // postData must stay unchanged until the handle is cleaned up.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.postData.size()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, job.postData.data());
  }
  return true;
}

// Frees the handle before the header list it points to. The caller must have taken the handle out
// of the multi handle first. Nulling the pointers makes a second call harmless.
void release(Job& job) {
  if (job.easy) curl_easy_cleanup(job.easy);
  job.easy = nullptr;
  if (job.headerList) curl_slist_free_all(job.headerList);
  job.headerList = nullptr;
}

// Turns the transfer result into the job's outcome, and must run before release() closes the
// handle. Failed transfers lose their partial body, while a 404 counts as failed with "HTTP status
// 404" but keeps the page the server sent.
void conclude(Job& job, CURLcode result) {
  curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &job.responseCode);
  if (job.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
    job.error = "response body larger than " + std::to_string(job.maxBody) + " bytes";
  } else if (result != CURLE_OK) {
    job.error = job.errorBuffer[0] ? job.errorBuffer : curl_easy_strerror(result);
  } else if (job.responseCode < 200 || job.responseCode > 299) {
    job.error = "HTTP status " + std::to_string(job.responseCode);
    job.succeeded = false;
    return;  // the server's answer is kept
  } else {
    job.succeeded = true;
    return;
  }
  job.succeeded = false;
  job.body.clear();
  job.body.shrink_to_fit();
}
}  // namespace

// Process exit: the worker must not outlive the statics it uses.
struct HttpClientExitGuard {
  ~HttpClientExitGuard() {
    if (g_client) g_client->stopWorker();
  }
};
namespace {
HttpClientExitGuard g_exitGuard;
}  // namespace

HttpClient* HttpClient::getInstance() {
  // Never deleted: callbacks already queued to the main thread still receive a valid client.
  if (!g_client) g_client = new HttpClient();
  return g_client;
}

// Stops the worker but keeps the client object, so a later send() starts a new thread. The
// unfinished jobs are swapped out under the lock and their requests released after it, so no
// request is destroyed while mutex_ is held.
void HttpClient::destroyInstance() {
  if (!g_client) return;
  g_client->stopWorker();
  std::vector<std::shared_ptr<Job>> left;
  {
    std::lock_guard<std::mutex> lock(g_client->mutex_);
    left.swap(g_client->abandoned_);
  }
  for (auto& job : left) safeRelease(job->request);
}

HttpClient::HttpClient() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
}

void HttpClient::send(HttpRequest* request) {
  if (!request) return;
  auto job = std::make_shared<Job>();
  job->request = request;
  request->retain();
  job->type = request->getRequestType();
  job->url = request->getUrl();
  job->headers = request->getHeaders();
  job->postData = request->getRequestData();
  job->connectTimeout = connectTimeout_;
  job->totalTimeout = totalTimeout_;
  job->maxBody = maxBody_;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // True on the first send and again after stopWorker() has joined the old thread.
    if (!worker_.joinable()) startWorker();
    incoming_.push_back(std::move(job));
  }
  // Ends the worker's poll at once, so a new request does not wait for the poll to time out.
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

// Called with mutex_ held.
void HttpClient::startWorker() {
  if (!multi_) multi_ = curl_multi_init();
  stop_ = false;
  worker_ = std::thread([this] { workerMain(); });
}

void HttpClient::stopWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!worker_.joinable()) return;
    stop_ = true;
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  // Joined without holding mutex_: the worker needs that lock to see stop_ and to park its jobs,
  // so holding it here would deadlock.
  worker_.join();
}

void HttpClient::workerMain() {
  auto* multi = static_cast<CURLM*>(multi_);
  Scheduler* scheduler = Director::getInstance()->getScheduler();
  // Both lists belong to the worker thread alone and need no lock; only incoming_ is shared with
  // send().
  std::deque<std::shared_ptr<Job>> waiting;
  std::vector<std::shared_ptr<Job>> active;

  // The curl handles are freed on the worker, and the captured shared_ptr keeps the job alive
  // until the main thread has delivered it.
  auto finish = [&](const std::shared_ptr<Job>& job) {
    release(*job);
    scheduler->performFunctionInMainThread([this, job] { deliver(job); });
  };

  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) break;
      while (!incoming_.empty()) {
        waiting.push_back(std::move(incoming_.front()));
        incoming_.pop_front();
      }
    }
    while (active.size() < kMaxParallelTransfers && !waiting.empty()) {
      std::shared_ptr<Job> job = std::move(waiting.front());
      waiting.pop_front();
      // A job that cannot start is still delivered, as a failure, so its callback runs. prepare()
      // usually leaves its own error text; the general one covers a refusal by the multi handle.
      if (!prepare(*job) || curl_multi_add_handle(multi, job->easy) != CURLM_OK) {
        if (job->error.empty()) job->error = "cannot start the transfer";
        finish(job);
        continue;
      }
      active.push_back(std::move(job));
    }

    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      CURL* easy = msg->easy_handle;
      // The message is no longer valid once its handle is removed from the multi handle, so both
      // values are copied out beforehand.
      CURLcode result = msg->data.result;
      auto it = std::find_if(active.begin(), active.end(),
                             [easy](const auto& j) { return j->easy == easy; });
      curl_multi_remove_handle(multi, easy);
      if (it == active.end()) continue;
      std::shared_ptr<Job> job = std::move(*it);
      active.erase(it);
      conclude(*job, result);
      finish(job);
    }
    // A finished transfer freed a slot for one that waits.
    if (!waiting.empty() && active.size() < kMaxParallelTransfers) continue;
    // Sleeps until a socket is ready, a wakeup arrives or a second has passed.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }

  for (auto& job : active) {
    curl_multi_remove_handle(multi, job->easy);
    release(*job);
  }
  // The worker may not touch reference counts, so every job left over, whether running, waiting or
  // just queued, is handed over for release on the main thread.
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& job : active) abandoned_.push_back(std::move(job));
  for (auto& job : waiting) abandoned_.push_back(std::move(job));
  for (auto& job : incoming_) abandoned_.push_back(std::move(job));
  incoming_.clear();
}

// Runs on the main thread and takes over the reference held by the job. The request is released
// last, because the log line and the callback still use it.
void HttpClient::deliver(const std::shared_ptr<Job>& job) {
  HttpRequest* request = job->request;
  job->request = nullptr;
  HttpResponse* response = HttpResponse::create(request);
  if (response) {
    response->setSucceed(job->succeeded);
    response->setResponseCode(job->responseCode);
    response->setResponseData(std::move(job->body));
    response->setErrorBuffer(std::move(job->error));
    if (!job->succeeded) {
      log("HttpClient: %s failed: %s", request->getUrl().c_str(),
          response->getErrorBuffer().c_str());
    }
    if (const auto& callback = request->getResponseCallback()) callback(this, response);
  }
  request->release();
}

}  // namespace floe

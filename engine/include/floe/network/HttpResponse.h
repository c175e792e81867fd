#pragma once
// The outcome of one HttpRequest, handed to its callback on the main thread.
#include <string>
#include <vector>

#include "floe/base/Ref.h"
#include "floe/network/HttpRequest.h"

namespace floe {

class HttpResponse : public Ref {
 public:
  // Retains the request.
  static HttpResponse* create(HttpRequest* request) {
    return createAutoreleased<HttpResponse>(request);
  }
  bool init(HttpRequest* request) {
    request_ = request;
    safeRetain(request_);
    return true;
  }
  ~HttpResponse() override { safeRelease(request_); }

  HttpRequest* getHttpRequest() const { return request_; }
  // True when the transfer completed and the server answered with a 2xx status.
  bool isSucceed() const { return succeeded_; }
  // The final HTTP status (after redirects); 0 when no answer was received.
  long getResponseCode() const { return responseCode_; }
  // The body as received, also for a non-2xx answer.
  const std::vector<char>& getResponseData() const { return body_; }
  std::vector<char>& getResponseData() { return body_; }
  // Why it failed; empty on success.
  const std::string& getErrorBuffer() const { return error_; }

  void setSucceed(bool succeeded) { succeeded_ = succeeded; }
  void setResponseCode(long code) { responseCode_ = code; }
  void setResponseData(std::vector<char> body) { body_ = std::move(body); }
  void setErrorBuffer(std::string error) { error_ = std::move(error); }

 private:
  HttpRequest* request_ = nullptr;
  bool succeeded_ = false;
  long responseCode_ = 0;
  std::vector<char> body_;
  std::string error_;
};

}  // namespace floe

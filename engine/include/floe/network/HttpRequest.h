#pragma once
// One HTTP request for HttpClient: type, address, optional headers and body, a tag for the
// caller's bookkeeping, and the completion callback run on the main thread.
#include <functional>
#include <string>
#include <vector>

#include "floe/base/Ref.h"

namespace floe {

class HttpClient;
class HttpResponse;

class HttpRequest : public Ref {
 public:
  enum class Type { GET, POST };
  using Callback = std::function<void(HttpClient* client, HttpResponse* response)>;

  static HttpRequest* create() { return createAutoreleased<HttpRequest>(); }
  bool init() { return true; }

  void setRequestType(Type type) { type_ = type; }
  Type getRequestType() const { return type_; }
  // Only http:// and https:// addresses are fetched; anything else fails.
  void setUrl(const std::string& url) { url_ = url; }
  const std::string& getUrl() const { return url_; }
  void setTag(const std::string& tag) { tag_ = tag; }
  const std::string& getTag() const { return tag_; }
  // Whole header lines, "Name: value".
  void setHeaders(std::vector<std::string> headers) { headers_ = std::move(headers); }
  const std::vector<std::string>& getHeaders() const { return headers_; }
  // The body of a POST.
  void setRequestData(const char* data, size_t size) { data_.assign(data, data + size); }
  const std::vector<char>& getRequestData() const { return data_; }
  void setResponseCallback(Callback callback) { callback_ = std::move(callback); }
  const Callback& getResponseCallback() const { return callback_; }

 private:
  Type type_ = Type::GET;
  std::string url_;
  std::string tag_;
  std::vector<std::string> headers_;
  std::vector<char> data_;
  Callback callback_;
};

}  // namespace floe

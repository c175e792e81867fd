/*
 * Fetches a picture over HTTP, writes it to disk and tells the caller when the file is complete.
 * The request's handler takes the body out of the response on the main thread, a detached worker
 * thread does the slow write through GKImageHelper, and the scheduler brings the result back to
 * the main thread. An online ad takes the same path with its own completion step.
 */
#include "bridge/GKHttpRequest.h"

#include <memory>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "ads/GKOnlineADHelper.h"
#include "bridge/GKImageHelper.h"
#include "floe/base/Log.h"
#include "floe/core/Director.h"
#include "floe/core/Scheduler.h"
#include "floe/network/HttpClient.h"
#include "floe/network/HttpRequest.h"
#include "floe/network/HttpResponse.h"
#include "floe/render/ImageFormat.h"

// The static is initialised once, even with several threads calling. If that one allocation fails,
// the null pointer is kept and returned to every later caller.
GKHttpRequest* GKHttpRequest::GetInstance() {
  static GKHttpRequest* instance = [] {
    auto* created = new (std::nothrow) GKHttpRequest();
    if (created) floe::Ref::excludeFromLeakReport(1);
    return created;
  }();
  return instance;
}

GKHttpRequest::~GKHttpRequest() = default;

void GKHttpRequest::downloadImage(const std::string& url, const std::string& fileName,
                                  std::function<void()> written) {
  floe::HttpRequest* request = floe::HttpRequest::create();
  if (!request) return;
  request->setRequestType(floe::HttpRequest::Type::GET);
  request->setUrl(url);
  // The strings and the callback are captured by value, since the handler runs after this method
  // has returned and its reference parameters may be gone.
  request->setResponseCallback([this, fileName, written = std::move(written)](
                                   floe::HttpClient* client, floe::HttpResponse* response) {
    downloadImageCallback(client, response, fileName, written);
  });
  floe::HttpClient::getInstance()->send(request);
}

void GKHttpRequest::downloadImageCallback(floe::HttpClient*, floe::HttpResponse* response,
                                          const std::string& fileName,
                                          const std::function<void()>& written) {
  if (!response || !response->isSucceed()) {
    floe::log("OnlineAD 下载失败 (%s)",
              response ? response->getErrorBuffer().c_str() : "no response");
    return;
  }
  // The bytes are moved, not copied, out of the response; shared ownership then keeps them alive
  // for the worker after this handler ends.
  auto body = std::make_shared<std::vector<char>>(std::move(response->getResponseData()));
  const auto format =
      floe::detectImageFormat(reinterpret_cast<const uint8_t*>(body->data()), body->size());
  if (format == floe::ImageFormat::UNKNOWN && !body->empty()) {
    floe::log("downloaded picture %s is of no known image type; kept as it is", fileName.c_str());
  }
  // The path is settled here: the worker touches nothing but its own copies.
  const std::string path = GKImageHelper::GetGKImagePath(fileName);
  // The callback is handed on, not copied: the game state it holds is made, run and destroyed
  // on the main thread only.
  std::thread([body, path, written = written]() mutable {
    // The writer takes an int length. A body above 2,147,483,647 bytes becomes 0, which
    // SaveImageFileTo refuses, so it is never cut short.
    const int size = body->size() > 0x7fffffff ? 0 : static_cast<int>(body->size());
    const bool ok = GKImageHelper::SaveImageFileTo(body->data(), size, path);
    floe::Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [ok, written = std::move(written)] {
          // Calling an empty std::function would throw, hence the second test.
          if (ok && written) written();
        });
  }).detach();
}

void GKHttpRequest::downloadOnlineAD(const OnlineADInfo& info) {
  downloadImage(info.imageURL, info.imageName,
                [info] { GKOnlineADHelper::getInstance()->downloadADCallback(info); });
}

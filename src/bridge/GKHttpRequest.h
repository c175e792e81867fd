#pragma once
// The game's own picture downloads: fetched with the engine's HTTP client, written to the
// writable folder on a worker thread, reported back on the main thread.
#include <functional>
#include <string>

#include "floe/base/Ref.h"

namespace floe {
class HttpClient;
class HttpResponse;
}  // namespace floe

struct OnlineADInfo;

class GKHttpRequest : public floe::Ref {
 public:
  static GKHttpRequest* GetInstance();
  ~GKHttpRequest() override;

  // Downloads `url` into GKImageHelper::GetGKImagePath(fileName); `written` runs on the main
  // thread once the file is on disk. A failed transfer, an empty body or a failed write runs
  // nothing (the first is logged).
  void downloadImage(const std::string& url, const std::string& fileName,
                     std::function<void()> written);
  // The completion handler of downloadImage's request (main thread).
  void downloadImageCallback(floe::HttpClient* client, floe::HttpResponse* response,
                             const std::string& fileName, const std::function<void()>& written);

  // downloadImage for an online ad's picture, saved under its imageName; once written,
  // GKOnlineADHelper::downloadADCallback(info) runs on the main thread.
  void downloadOnlineAD(const OnlineADInfo& info);

 private:
  GKHttpRequest() = default;
};

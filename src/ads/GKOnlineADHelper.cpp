/*
 * Turns online configuration texts into ad choices. For one kind, updateOnlineAD reads the list,
 * parseADList makes entries of ids and weights, and for in-ads and out-ads chooseByWeight picks
 * one, readADInfo adds its addresses, and the entry becomes the next ad. The batch kind keeps ids
 * instead of choosing. A picture is requested by comparing the ad's address with the one in the
 * store, which downloadADCallback writes once the picture is there, so later refreshes can skip
 * the download.
 */
#include "ads/GKOnlineADHelper.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

#include "bridge/GKHttpRequest.h"
#include "bridge/GKIosAndroid.h"
#include "floe/base/Log.h"
#include "floe/base/Random.h"
#include "shell/GKGameHelper.h"
#include "store/GKUserData.h"

namespace {

// Iterative parsing: a deeply nested text must not exhaust the stack.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag;

// The format must take exactly one int. The longest one used here, "OnlineAD_Image_%d", needs at
// most 15 + 11 characters and the ending zero, well inside the 64 bytes; a longer text would be
// cut off, not overrun.
std::string withId(const char* format, int id) {
  char text[64];
  std::snprintf(text, sizeof text, format, id);
  return text;
}

std::string onlineParam(const std::string& key) {
  return GKIosAndroid::GetInstance()->getKeldaConfigForKey(key, "");
}

void logParseError(const std::string& key, const rapidjson::Document& doc) {
  floe::log("GKOnlineADHelper: %s: %s at offset %zu", key.c_str(),
            rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset());
}

}  // namespace

bool GKOnlineADHelper::parseADList(const std::string& key, const std::string& text,
                                   bool weighted, std::vector<OnlineADInfo>& ads) {
  rapidjson::Document doc;
  doc.Parse<kParseFlags>(text.c_str(), text.size());
  if (doc.HasParseError()) {
    floe::log("GKOnlineADHelper::updateOnlineAD 解析json错误");
    logParseError(key, doc);
    return false;
  }
  // Stays null for a root that is no object, for no "ADs" member and for one of another type. All
  // three end as a successful empty list, which makes a batch refresh clear its ids, while a parse
  // error keeps them.
  const rapidjson::Value* list = nullptr;
  if (doc.IsObject()) {
    auto it = doc.FindMember("ADs");
    if (it != doc.MemberEnd() && it->value.IsArray()) list = &it->value;
  }
  if (!list) {
    floe::log("GKOnlineADHelper::updateOnlineAD 解析json错误");
    floe::log("GKOnlineADHelper: %s holds no \"ADs\" array; the list is empty", key.c_str());
    return true;
  }
  rapidjson::SizeType index = 0;
  for (const rapidjson::Value& entry : list->GetArray()) {
    // Counted before the checks, so the logged position is the one in the configuration text, from
    // 0, even after skipped entries.
    const rapidjson::SizeType at = index++;
    const rapidjson::Value* id = nullptr;
    if (entry.IsObject()) {
      auto it = entry.FindMember("ID");
      if (it != entry.MemberEnd()) id = &it->value;
    }
    // IsInt refuses 7.0, "7" and numbers beyond 32 bits. Negative ids are refused too, which keeps
    // -1 free to mean "no ad".
    if (!id || !id->IsInt() || id->GetInt() < 0) {
      floe::log("GKOnlineADHelper: %s: ad %u has no usable \"ID\" (an integer from 0); skipped",
                key.c_str(), at);
      continue;
    }
    OnlineADInfo info;
    info.id = id->GetInt();
    info.imageName = withId("OnlineAD_Image_%d", info.id);
    if (weighted) {
      auto wt = entry.FindMember("Wt");
      if (wt != entry.MemberEnd()) {
        // The -1 sends a value that is no number into the same branch as a negative weight. The
        // upper bound comes before the cast because a double beyond float's range, such as 1e39,
        // has no defined conversion.
        const double weight = wt->value.IsNumber() ? wt->value.GetDouble() : -1.0;
        if (weight >= 0.0 && weight <= std::numeric_limits<float>::max()) {
          info.weight = static_cast<float>(weight);
        } else {
          floe::log("GKOnlineADHelper: %s: ad %d has a \"Wt\" that is no usable weight; 0 is used",
                    key.c_str(), info.id);
        }
      }
    }
    ads.push_back(info);
  }
  return true;
}

namespace {

// An absent member gives an empty text silently, one of a wrong type gives it with a log line.
// `object` must be a JSON object, as FindMember requires; `id` serves the log line only.
std::string stringMember(const rapidjson::Value& object, const char* name, int id) {
  auto it = object.FindMember(name);
  if (it == object.MemberEnd()) return std::string();
  if (!it->value.IsString()) {
    floe::log("GKOnlineADHelper: ADInfo_%d: \"%s\" is not text; left empty", id, name);
    return std::string();
  }
  return std::string(it->value.GetString(), it->value.GetStringLength());
}

// Writes nothing to the store: the address is remembered in downloadADCallback, so a download that
// never finishes is not taken for a finished one.
void download(const OnlineADInfo& info) {
  if (info.imageURL.empty()) {
    floe::log("GKOnlineADHelper: ad %d has no picture address; nothing to download", info.id);
    return;
  }
  if (GKHttpRequest* http = GKHttpRequest::GetInstance()) http->downloadOnlineAD(info);
}

}  // namespace

GKOnlineADHelper* GKOnlineADHelper::getInstance() {
  static GKOnlineADHelper* instance = [] {
    auto* created = new GKOnlineADHelper();
    created->initSelf();
    return created;
  }();
  return instance;
}

void GKOnlineADHelper::initSelf() { srand48(static_cast<long>(std::time(nullptr))); }

// A kind that is disabled or badly configured returns from its own call only; the kinds after it
// are still refreshed.
void GKOnlineADHelper::updateADData() {
  updateOnlineAD(kInAD);
  updateOnlineAD(kOutAD);
  updateOnlineAD(kBatchAD);
}

int GKOnlineADHelper::chooseByWeight(const std::vector<OnlineADInfo>& ads, float c) {
  // Double sums: weights near the float limit must not add up to infinity.
  double sum = 0.0;
  int lastWeighted = -1;
  for (size_t i = 0; i < ads.size(); ++i) {
    if (ads[i].weight > 0.f) {
      sum += ads[i].weight;
      lastWeighted = static_cast<int>(i);
    }
  }
  if (!(sum > 0.0)) return -1;
  double u = static_cast<double>(c) * sum;
  for (size_t i = 0; i < ads.size(); ++i) {
    // Strictly less, so an entry weighted 0 is passed over even when u is exactly 0.
    if (u < ads[i].weight) return static_cast<int>(i);
    u -= ads[i].weight;
  }
  // Only rounding gets here, and it leaves u in the last weighted entry's share; an entry
  // weighted 0 is never shown.
  return lastWeighted;
}

bool GKOnlineADHelper::readADInfo(OnlineADInfo& info) const {
  const std::string key = withId("ADInfo_%d", info.id);
  return parseADInfo(key, onlineParam(key), info);
}

bool GKOnlineADHelper::parseADInfo(const std::string& key, const std::string& text,
                                   OnlineADInfo& info) {
  rapidjson::Document doc;
  doc.Parse<kParseFlags>(text.c_str(), text.size());
  if (doc.HasParseError() || !doc.IsObject()) {
    floe::log("GKOnlineADHelper::updateOnlineAD 广告信息Json解析错误");
    if (doc.HasParseError()) {
      logParseError(key, doc);
    } else {
      floe::log("GKOnlineADHelper: %s is not a JSON object", key.c_str());
    }
    return false;
  }
  // Reached only for a valid object, so a failed parse leaves `info` untouched. An absent address
  // still counts as success and replaces the old value with an empty text.
  info.imageURL = stringMember(doc, "ImageURL", info.id);
  info.jumpURL = stringMember(doc, "JumpURL", info.id);
  return true;
}

void GKOnlineADHelper::updateOnlineAD(int kind) {
  const char* base = kind == kInAD     ? "InAD"
                     : kind == kOutAD  ? "OutAD"
                     : kind == kBatchAD ? "BatchAD"
                                        : nullptr;
  if (!base) {
    floe::log("GKOnlineADHelper::updateOnlineAD 刷新广告参数错误");
    return;
  }
  // Only the exact text "No" switches a kind off; anything else, an empty text included, leaves it
  // on. The ads chosen earlier stay in place.
  if (onlineParam(std::string(base) + "_Enable") == "No") return;
  const std::string key =
      std::string(base) + (GKGameHelper::GetInstance()->isChineseLanguage() ? "_CN" : "_EN");
  const std::string text = onlineParam(key);
  if (text.empty()) {
    floe::log("GKOnlineADHelper::updateOnlineAD 获取在线参数为空");
    return;
  }
  std::vector<OnlineADInfo> ads;
  if (!parseADList(key, text, kind != kBatchAD, ads)) return;

  GKUserData* store = GKUserData::GetInstance();
  if (kind == kBatchAD) {
    // Cleared only after the list has parsed, so an unreadable text keeps the previous ids.
    _batchADIds.clear();
    for (OnlineADInfo& entry : ads) {
      _batchADIds.push_back(entry.id);
      if (!readADInfo(entry)) return;
      // A batch picture is fetched once; a later change of its address keeps the old one.
      const std::string stored = store->getStringForKey(withId("OnlineAD_%d", entry.id), "");
      if (stored.empty() && stored != entry.imageURL) download(entry);
    }
    return;
  }

  const int chosen = chooseByWeight(ads, floe::rand_0_1());
  // With no positive weight the next ad chosen earlier remains.
  if (chosen < 0) return;
  OnlineADInfo entry = ads[static_cast<size_t>(chosen)];
  if (!readADInfo(entry)) return;
  // Set before the download is requested, so the getters can return an ad whose picture is not on
  // disk yet.
  if (kind == kInAD) {
    setNextInADInfo(entry);
  } else {
    setNextOutADInfo(entry);
  }
  const std::string stored = store->getStringForKey(withId("OnlineAD_%d", entry.id), "");
  if (stored.empty() || stored != entry.imageURL) download(entry);
}

void GKOnlineADHelper::downloadADCallback(const OnlineADInfo& info) {
  floe::log("广告id:%d已下载完成", info.id);
  GKUserData* store = GKUserData::GetInstance();
  // Call this only once the picture is saved: updateOnlineAD takes a matching address here as
  // proof that no download is needed.
  store->setStringForKey(withId("OnlineAD_%d", info.id), info.imageURL);
  store->flush();
}

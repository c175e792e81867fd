/*
 * Serves named text values read from a JSON object file. Enabling resolves a path, builds a fresh
 * map from the file without holding the lock, then swaps it in, so a reader on another thread sees
 * the old set or the new one, not a mixture. Lookups copy the text into the caller's buffer under
 * the same mutex, so no pointer into the map gets out. Until a first load has finished, a lookup
 * treats every key as absent.
 */
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "floe/base/Log.h"
#include "floe/platform/FileUtils.h"
#include "logger.h"

namespace {

// Guards the three variables below; file reading and parsing happen outside it.
std::mutex gMutex;
std::string gConfiguredPath;
std::map<std::string, std::string> gParams;
bool gEnabled = false;

// Nesting a parameter value may have: writing it back out as text recurses.
constexpr size_t kMaxValueDepth = 64;

// Walks the value with its own stack instead of recursing. The value itself has depth 1, so [[7]]
// reaches depth 3; with a limit of 64, a number inside 63 arrays passes and one inside 64 arrays
// does not.
bool nestedDeeperThan(const rapidjson::Value& value, size_t limit) {
  std::vector<std::pair<const rapidjson::Value*, size_t>> pending{{&value, 1}};
  while (!pending.empty()) {
    auto [v, depth] = pending.back();
    pending.pop_back();
    if (depth > limit) return true;
    if (v->IsObject()) {
      for (auto it = v->MemberBegin(); it != v->MemberEnd(); ++it) pending.push_back({&it->value, depth + 1});
    } else if (v->IsArray()) {
      for (auto it = v->Begin(); it != v->End(); ++it) pending.push_back({&*it, depth + 1});
    }
  }
  return false;
}

// A JSON string comes back without quotes or escapes, taken by length so an embedded NUL survives.
// Other kinds go through the recursive writer, so callers must check the depth first.
std::string valueText(const rapidjson::Value& value) {
  if (value.IsString()) return std::string(value.GetString(), value.GetStringLength());
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

// Each failure returns an empty map, so a reload from a missing or malformed file drops the
// earlier parameters.
std::map<std::string, std::string> loadParams(const std::string& path) {
  std::map<std::string, std::string> params;
  if (path.empty()) {
    floe::log("analytics: no online parameter file set (TUMBLO_ONLINE_PARAMS); none exist");
    return params;
  }
  const std::string text = floe::FileUtils::getInstance()->getStringFromFile(path);
  if (text.empty()) {
    floe::log("analytics: online parameter file %s is missing or empty", path.c_str());
    return params;
  }
  rapidjson::Document doc;
  // Iterative: a deeply nested file cannot exhaust the stack.
  doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
  if (doc.HasParseError()) {
    floe::log("analytics: online parameter file %s is not JSON (%s at offset %zu)", path.c_str(),
              rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset());
    return params;
  }
  if (!doc.IsObject()) {
    floe::log("analytics: online parameter file %s does not hold a JSON object", path.c_str());
    return params;
  }
  for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
    if (it->value.IsNull()) {
      floe::log("analytics: online parameter %s is null and left out", it->name.GetString());
      continue;
    }
    if (nestedDeeperThan(it->value, kMaxValueDepth)) {
      floe::log("analytics: online parameter %s is nested too deeply and left out",
                it->name.GetString());
      continue;
    }
    // A repeated name keeps its last accepted value: {"a":1,"a":2} gives "2", while a later null
    // leaves the earlier value in place.
    params[std::string(it->name.GetString(), it->name.GetStringLength())] = valueText(it->value);
  }
  floe::log("analytics: %zu online parameters from %s", params.size(), path.c_str());
  return params;
}

// Size includes the terminator: "hello" into 4 bytes becomes "hel". The cut counts bytes, not
// characters.
void copyOut(const char* text, size_t length, char* buffer, int size) {
  if (!buffer || size <= 0) return;
  const size_t n = std::min(length, static_cast<size_t>(size - 1));
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
}

}  // namespace

extern "C" void logger_setOnlineConfigPath(const char* path) {
  std::lock_guard<std::mutex> lock(gMutex);
  gConfiguredPath = path ? path : "";
}

extern "C" void logger_enableOnlineConfig(void) {
  std::string path;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    path = gConfiguredPath;
  }
  if (path.empty()) {
    const char* env = std::getenv("TUMBLO_ONLINE_PARAMS");
    if (env) path = env;
  }
  std::map<std::string, std::string> params = loadParams(path);
  std::lock_guard<std::mutex> lock(gMutex);
  // The old map ends up in params, which is destroyed after the lock is released because the lock
  // was declared later.
  gParams.swap(params);
  gEnabled = true;
}

extern "C" int logger_getParamValue(const char* key, char* buffer, int size,
                                    const char* defaultValue) {
  if (!key) return -1;
  std::lock_guard<std::mutex> lock(gMutex);
  auto it = gEnabled ? gParams.find(key) : gParams.end();
  if (it == gParams.end()) {
    if (defaultValue) copyOut(defaultValue, std::strlen(defaultValue), buffer, size);
    return -1;
  }
  copyOut(it->second.data(), it->second.size(), buffer, size);
  // This is the full length, not the copied one, so a result of at least size tells the caller the
  // text was cut. An existing but empty value gives 0, distinct from -1.
  return static_cast<int>(std::min<size_t>(it->second.size(), 0x7fffffff));
}

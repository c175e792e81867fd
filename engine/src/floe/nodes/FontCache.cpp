/*
 * Finds usable font files for labels and opens them through SDL_ttf. The resolve functions turn a
 * font name into a full path, testing each candidate by really opening it, and getFont() then
 * supplies the opened font for that path, size and outline. Results are remembered at each stage,
 * failures included, so a missing or broken font is not read from disk for every label. The cache
 * owns the fonts it returns, and their pointers end with destroyInstance().
 */
#include "floe/nodes/FontCache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "floe/base/Log.h"
#include "floe/platform/FileUtils.h"

namespace floe {
namespace {
FontCache* g_instance = nullptr;

const char* const kSystemFontMap = "FontFiles/system-fonts.json";
// After the application's own fallback font, fonts of the machine, so text still shows when the
// asset set is incomplete. WenQuanYi before DejaVu: it covers Chinese and Latin alike.
std::string g_appFallback;
const char* const kFallbacks[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
// isUsable() leaves a font of this size open in the cache, where later requests for the same size
// find it.
const int kProbeSize = 12;

// Built anew on each call, so a change of the application's fallback font counts from the next
// lookup.
std::vector<std::string> fallbackCandidates() {
  std::vector<std::string> candidates;
  if (!g_appFallback.empty()) candidates.push_back(g_appFallback);
  candidates.insert(candidates.end(), std::begin(kFallbacks), std::end(kFallbacks));
  return candidates;
}

// Fonts of the machine for characters the game's fonts lack (scripts/setup-deps installs them).
// Colour emoji before the monochrome symbol font, which has many emoji as outlines too.
const char* const kGlyphFallbacks[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
    "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf",
    "/usr/share/fonts/truetype/hanazono/HanaMinA.ttf",
    "/usr/share/fonts/truetype/hanazono/HanaMinB.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
}  // namespace

FontCache* FontCache::getInstance() {
  if (!g_instance) g_instance = new FontCache();
  return g_instance;
}

void FontCache::destroyInstance() {
  delete g_instance;
  g_instance = nullptr;
}

FontCache::~FontCache() {
  // Fonts must be closed before TTF_Quit, and also before files_ goes away, since an open font
  // reads from the bytes held there.
  for (auto& entry : fonts_) TTF_CloseFont(entry.second);
  fonts_.clear();
  if (ttfStarted_) TTF_Quit();
}

// Success is remembered but failure is not, so each later request tries again.
bool FontCache::ensureInit() {
  if (ttfStarted_) return true;
  if (TTF_Init() != 0) {
    log("FontCache: SDL_ttf cannot start (%s); text is not drawn", TTF_GetError());
    return false;
  }
  ttfStarted_ = true;
  return true;
}

_TTF_Font* FontCache::getFont(const std::string& fullPath, int pixelSize, int outline) {
  if (fullPath.empty() || !ensureInit()) return nullptr;
  pixelSize = std::clamp(pixelSize, 1, 1000);
  outline = std::clamp(outline, 0, 100);
  // The key is made after clamping: requests for sizes 1000 and 5000 share one entry instead of
  // opening the same font twice.
  const auto key = std::make_tuple(fullPath, pixelSize, outline);
  auto found = fonts_.find(key);
  if (found != fonts_.end()) return found->second;

  // The first request for a path creates an empty slot and fills it. An unreadable file keeps its
  // slot marked unusable, so it is not read again.
  std::shared_ptr<FontData>& data = files_[fullPath];
  if (!data) {
    data = std::make_shared<FontData>();
    data->bytes = FileUtils::getInstance()->getDataFromFile(fullPath);
    data->usable = !data->bytes.empty();
  }
  if (!data->usable) return nullptr;
  // The bytes stay in files_ for as long as any font made from them is open.
  SDL_RWops* rw = SDL_RWFromConstMem(data->bytes.data(), int(data->bytes.size()));
  // The 1 hands the stream to SDL_ttf, which closes it with the font, or at once if opening fails.
  TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
  if (!font) {
    // Callers say what they fall back to.
    data->usable = false;
    data->bytes.clear();
    data->bytes.shrink_to_fit();
    return nullptr;
  }
  // The outline is a property of the font object, which is why it is part of the key: changing it
  // on a shared font would alter every label that uses it.
  if (outline > 0) TTF_SetFontOutline(font, outline);
  fonts_.emplace(key, font);
  return font;
}

bool FontCache::isUsable(const std::string& fullPath) {
  return getFont(fullPath, kProbeSize) != nullptr;
}

void FontCache::setAppFallbackFont(const std::string& fontFile) { g_appFallback = fontFile; }

const std::vector<std::string>& FontCache::getGlyphFallbacks() {
  if (glyphFallbacksFound_) return glyphFallbacks_;
  // Set before the search, so an empty result is kept as well and the message below appears only
  // once.
  glyphFallbacksFound_ = true;
  for (const char* candidate : kGlyphFallbacks) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(candidate);
    if (!path.empty()) glyphFallbacks_.push_back(path);
  }
  if (glyphFallbacks_.empty())
    log("FontCache: no fallback fonts for missing characters (scripts/setup-deps installs them); "
        "such characters show as boxes");
  return glyphFallbacks_;
}

// Opens the font at two sizes, 12 and 48, and compares heights. A scalable font gives clearly
// different heights, while a bitmap font with a single size gives the same one twice. A font that
// cannot be opened counts as not fixed, and that answer is cached too.
bool FontCache::isFixedSize(const std::string& fullPath) {
  auto found = fixedSize_.find(fullPath);
  if (found != fixedSize_.end()) return found->second;
  _TTF_Font* small = getFont(fullPath, kFixedSizeRequest);
  _TTF_Font* large = small ? getFont(fullPath, kFixedSizeRequest * 4) : nullptr;
  const bool fixed = small && large && TTF_FontHeight(small) == TTF_FontHeight(large);
  fixedSize_.emplace(fullPath, fixed);
  return fixed;
}

std::string FontCache::fallback(const std::string& missing, const char* why) {
  FileUtils* files = FileUtils::getInstance();
  for (const std::string& candidate : fallbackCandidates()) {
    const std::string path = files->fullPathForFilename(candidate);
    // The font that has just failed is skipped, as its own replacement would be no help.
    if (path.empty() || path == missing || !isUsable(path)) continue;
    // Once per font and fallback: every label of a screen may name the same missing font.
    if (reported_.insert(missing + '\n' + path).second)
      log("Label: font \"%s\" %s; using %s", missing.c_str(), why, path.c_str());
    return path;
  }
  // Nothing follows the line break in this key, so it cannot clash with the keys above, which end
  // in a path.
  if (reported_.insert(missing + '\n').second)
    log("Label: font \"%s\" %s and no fallback font can be opened; text is not drawn",
        missing.c_str(), why);
  return {};
}

// Each way to fail passes its own reason to fallback(), which puts it in the log line.
std::string FontCache::resolveFontFile(const std::string& fontFile) {
  if (fontFile.empty()) return fallback(fontFile, "is not named");
  const std::string path = FileUtils::getInstance()->fullPathForFilename(fontFile);
  if (path.empty()) return fallback(fontFile, "is missing");
  if (!isUsable(path)) return fallback(fontFile, "cannot be opened");
  return path;
}

void FontCache::loadSystemFontMap() {
  const std::string root = FileUtils::getInstance()->getAssetRoot();
  // The map is read again only when the asset root changes. Both markers are set before reading,
  // so a missing or broken map is not retried for the same root.
  if (systemFontsLoaded_ && root == systemFontsRoot_) return;
  systemFontsLoaded_ = true;
  systemFontsRoot_ = root;
  // Names from the previous root must not survive, even if the new root has no map.
  systemFonts_.clear();
  FileUtils* files = FileUtils::getInstance();
  if (!files->isFileExist(kSystemFontMap)) return;
  const std::string text = files->getStringFromFile(kSystemFontMap);
  rapidjson::Document doc;
  doc.Parse(text.c_str(), text.size());
  if (doc.HasParseError() || !doc.IsObject()) {
    log("FontCache: %s is not a JSON object; system fonts use the fallback font", kSystemFontMap);
    return;
  }
  for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
    if (!it->value.IsString()) {
      log("FontCache: %s: entry \"%s\" is not a file name; ignored", kSystemFontMap,
          it->name.GetString());
      continue;
    }
    systemFonts_[it->name.GetString()] = it->value.GetString();
  }
}

// A name found in the map leads to its file, or to the logged fallback if that file is unusable. A
// name not in the map is tried as a font file, then through the "default" entry, and last through
// the fallback fonts without a log line.
std::string FontCache::resolveSystemFont(const std::string& fontName) {
  loadSystemFontMap();
  auto mapped = systemFonts_.find(fontName);
  if (mapped == systemFonts_.end()) {
    // Some callers hand a font file where a system font name is expected.
    const std::string direct = FileUtils::getInstance()->fullPathForFilename(fontName);
    if (!fontName.empty() && !direct.empty() && isUsable(direct)) return direct;
    mapped = systemFonts_.find("default");
  }
  if (mapped != systemFonts_.end()) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(mapped->second);
    if (!path.empty() && isUsable(path)) return path;
    return fallback(mapped->second, path.empty() ? "is missing" : "cannot be opened");
  }
  // Without a map every system font is the fallback font; that is expected, so no log line.
  FileUtils* files = FileUtils::getInstance();
  for (const std::string& candidate : fallbackCandidates()) {
    const std::string path = files->fullPathForFilename(candidate);
    if (!path.empty() && isUsable(path)) return path;
  }
  // Reached only when no candidate could be opened, so this call serves to log the failure once
  // and return an empty path.
  return fallback(fontName, "has no font file");
}

}  // namespace floe

/*
 * Loads atlas lists into named sprite frames and keeps one reference to each. The
 * addSpriteFramesWithFile overloads go through loadFile, which reads the list and finds its
 * texture, then addSpriteFramesWithDictionary checks every entry before it stores the first. Four
 * tables must agree: frames_ maps names to frames, frameFile_ gives the list that owns a name,
 * framesByFile_ gives the names a list brought, and loadedFiles_ holds the lists whose frames are
 * all still present. Replacing or erasing an owned frame takes its list out of loadedFiles_, so
 * the next load reads it again.
 */
#include "floe/render/SpriteFrameCache.h"

#include <charconv>
#include <cmath>

#include "floe/base/Log.h"
#include "floe/platform/FileUtils.h"
#include "floe/render/SpriteFrame.h"
#include "floe/render/Texture2D.h"
#include "floe/render/TextureCache.h"

namespace floe {
namespace {
SpriteFrameCache*& instanceSlot() {
  static SpriteFrameCache* instance = nullptr;
  return instance;
}

// Reads exactly `count` numbers from text such as "{{1,2},{3,4}}" or "{5, -6.5}".
bool parseNumbers(const std::string& text, float* out, int count) {
  int found = 0;
  const char* p = text.data();
  const char* end = p + text.size();
  // True at the start and after a comma, so "1 2" and "1,,2" are both refused. Braces and blanks
  // are skipped without being matched: "{5, -6.5}" and "5,-6.5" both give 5 and -6.5.
  bool expectNumber = true;
  while (p < end) {
    char ch = *p;
    if (ch == '{' || ch == '}' || ch == ' ' || ch == '\t') {
      ++p;
    } else if (ch == ',') {
      if (expectNumber) return false;
      expectNumber = true;
      ++p;
    } else {
      // Testing the count before the write keeps a text with too many numbers from running past
      // the end of out.
      if (!expectNumber || found == count) return false;
      float v = 0.f;
      auto r = std::from_chars(p, end, v);
      if (r.ec != std::errc() || !std::isfinite(v)) return false;
      out[found++] = v;
      p = r.ptr;
      expectNumber = false;
    }
  }
  return found == count;
}

// One entry that has been read but not stored. Entries wait in this form until the whole list has
// passed, so a bad one leaves the cache as it was.
struct ParsedFrame {
  std::string name;
  Rect rect;
  bool rotated = false;
  Vec2 offset;
  Size originalSize;
  std::vector<std::string> aliases;
};

// Typed access to one frame's dictionary. It keeps references only, so the map, the source and the
// name must outlive it. Each reader returns false after logging the reason, which lets readFrame
// chain the calls with || and stop at the first bad key.
class FrameReader {
 public:
  FrameReader(const ValueMap& m, const std::string& source, const std::string& name)
      : m_(m), source_(source), name_(name) {}

  bool has(const char* key) const { return m_.count(key) != 0; }

  // A missing optional key counts as success and leaves out untouched, so the caller has to set
  // the default beforehand. A key that is present with the wrong type fails even when it is
  // optional.
  bool number(const char* key, float& out, bool required) {
    auto it = m_.find(key);
    if (it == m_.end()) return !required || fail(key, "is missing");
    Value::Type t = it->second.getType();
    if (t != Value::Type::INTEGER && t != Value::Type::FLOAT && t != Value::Type::DOUBLE)
      return fail(key, "is not a number");
    out = it->second.asFloat();
    if (!std::isfinite(out)) return fail(key, "is not a finite number");
    return true;
  }

  bool numbers(const char* key, float* out, int count, bool required) {
    auto it = m_.find(key);
    if (it == m_.end()) return !required || fail(key, "is missing");
    if (it->second.getType() != Value::Type::STRING) return fail(key, "is not a string");
    // On failure out may already hold the first few numbers; readFrame then gives up on the frame,
    // so they are not used.
    if (!parseNumbers(it->second.asString(), out, count)) {
      return fail(key, count == 4 ? "is not of the form {{x,y},{w,h}}" : "is not of the form {x,y}");
    }
    return true;
  }

  bool flag(const char* key, bool& out) {
    auto it = m_.find(key);
    if (it == m_.end()) return true;
    // Integers are let through as well, so a list may write 0 or 1 for the flag.
    if (it->second.getType() != Value::Type::BOOLEAN && it->second.getType() != Value::Type::INTEGER)
      return fail(key, "is not a boolean");
    out = it->second.asBool();
    return true;
  }

  bool strings(const char* key, std::vector<std::string>& out) {
    auto it = m_.find(key);
    if (it == m_.end()) return true;
    if (it->second.getType() != Value::Type::VECTOR) return fail(key, "is not an array");
    for (const Value& v : it->second.asValueVector()) {
      if (v.getType() != Value::Type::STRING || v.asString().empty())
        return fail(key, "holds something other than names");
      out.push_back(v.asString());
    }
    return true;
  }

  // Returns false in every case so that a reader can log and fail in a single return statement.
  bool fail(const char* key, const char* what) {
    log("SpriteFrameCache: %s: frame \"%s\": \"%s\" %s; no frames added", source_.c_str(),
        name_.c_str(), key, what);
    return false;
  }

 private:
  const ValueMap& m_;
  const std::string& source_;
  const std::string& name_;
};

bool readFrame(int format, const ValueMap& m, const std::string& source, ParsedFrame& f) {
  FrameReader r(m, source, f.name);
  float rect[4] = {0, 0, 0, 0};
  float offset[2] = {0, 0};
  float size[2] = {0, 0};
  switch (format) {
    case 0: {
      if (!r.number("x", rect[0], true) || !r.number("y", rect[1], true) ||
          !r.number("width", rect[2], true) || !r.number("height", rect[3], true) ||
          !r.number("offsetX", offset[0], false) || !r.number("offsetY", offset[1], false) ||
          !r.number("originalWidth", size[0], false) ||
          !r.number("originalHeight", size[1], false))
        return false;
      break;
    }
    case 1:
    case 2: {
      if (!r.numbers("frame", rect, 4, true) || !r.numbers("offset", offset, 2, false) ||
          !r.numbers("sourceSize", size, 2, false))
        return false;
      // Formats 1 and 2 share their keys, but the flag is read only for 2; in format 1 a "rotated"
      // key is ignored.
      if (format == 2 && !r.flag("rotated", f.rotated)) return false;
      break;
    }
    case 3: {
      if (!r.numbers("textureRect", rect, 4, true) ||
          !r.numbers("spriteOffset", offset, 2, false) ||
          !r.numbers("spriteSourceSize", size, 2, false) || !r.flag("textureRotated", f.rotated) ||
          !r.strings("aliases", f.aliases))
        return false;
      break;
    }
    default:
      return false;
  }
  // The offset is left out of the sign checks because it may point either way from the centre line
  // or corner it is measured from.
  if (rect[0] < 0 || rect[1] < 0 || rect[2] < 0 || rect[3] < 0)
    return r.fail(format == 3 ? "textureRect" : "frame", "has a negative value");
  if (size[0] < 0 || size[1] < 0) return r.fail("sourceSize", "has a negative value");
  f.rect = Rect(rect[0], rect[1], rect[2], rect[3]);
  f.offset = Vec2(offset[0], offset[1]);
  // Both sides must be positive for the stated size to count. A size of 31.6 x 20 becomes 32 x 20,
  // while 32 x 0 or a missing key falls back to the size of the rectangle.
  f.originalSize = (size[0] > 0 && size[1] > 0) ? Size(std::round(size[0]), std::round(size[1]))
                                                : f.rect.size;
  return true;
}

// Keeps the trailing slash so that a file name can be appended directly: "ui/menu.plist" gives
// "ui/", and "menu.plist" gives an empty string.
std::string directoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
  SpriteFrameCache*& slot = instanceSlot();
  if (!slot) slot = new SpriteFrameCache();
  return slot;
}

void SpriteFrameCache::destroyInstance() {
  SpriteFrameCache*& slot = instanceSlot();
  delete slot;
  slot = nullptr;
}

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
  return loadFile(plist, nullptr, std::string());
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
  if (!texture) {
    log("SpriteFrameCache: %s: no texture given", plist.c_str());
    return false;
  }
  return loadFile(plist, texture, std::string());
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                               const std::string& textureFileName) {
  if (textureFileName.empty()) return loadFile(plist, nullptr, std::string());
  return loadFile(plist, nullptr, textureFileName);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
  return loadedFiles_.count(plist) != 0;
}

// Picks the texture in a fixed order: the one passed in, then the file named by the caller, then
// the names in the metadata, and last the list's own path with a .png ending. Nothing is stored
// until the texture is there.
bool SpriteFrameCache::loadFile(const std::string& plist, Texture2D* texture,
                                const std::string& textureFile) {
  // The key is the path exactly as passed. A list that is still complete is not read again, even
  // if this call names a different texture.
  if (isSpriteFramesWithFileLoaded(plist)) return true;
  FileUtils* fu = FileUtils::getInstance();
  if (fu->fullPathForFilename(plist).empty()) {
    log("SpriteFrameCache: atlas list \"%s\" not found", plist.c_str());
    return false;
  }
  ValueMap dict = fu->getValueMapFromFile(plist);
  if (dict.empty()) {
    log("SpriteFrameCache: atlas list \"%s\" is empty or unreadable; no frames added",
        plist.c_str());
    return false;
  }
  if (!texture) {
    std::string name = textureFile;
    if (name.empty()) {
      auto meta = dict.find("metadata");
      if (meta != dict.end() && meta->second.getType() == Value::Type::MAP) {
        const ValueMap& m = meta->second.asValueMap();
        for (const char* key : {"realTextureFileName", "textureFileName"}) {
          auto it = m.find(key);
          if (it != m.end() && it->second.getType() == Value::Type::STRING &&
              !it->second.asString().empty()) {
            std::string candidate = it->second.asString();
            // Relative names are taken from the list's directory: "menu.png" in "ui/menu.plist"
            // becomes "ui/menu.png". Names that begin with a slash stay as they are.
            if (candidate[0] != '/') candidate = directoryOf(plist) + candidate;
            if (name.empty()) name = candidate;
            // The first name that exists wins; otherwise the first one is reported.
            if (fu->isFileExist(candidate)) {
              name = candidate;
              break;
            }
          }
        }
      }
      if (name.empty()) {
        size_t dot = plist.find_last_of('.');
        size_t slash = plist.find_last_of('/');
        // The dot counts only when it comes after the last slash. "ui/menu.plist" gives
        // "ui/menu.png", but in "ui.v2/menu" the dot belongs to the directory, so the ending is
        // appended: "ui.v2/menu.png".
        name = (dot != std::string::npos && (slash == std::string::npos || dot > slash))
                   ? plist.substr(0, dot) + ".png"
                   : plist + ".png";
      }
    }
    texture = TextureCache::getInstance()->addImage(name);
    if (!texture) {
      log("SpriteFrameCache: %s: texture \"%s\" cannot be loaded; no frames added",
          plist.c_str(), name.c_str());
      return false;
    }
  }
  return addSpriteFramesWithDictionary(dict, texture, plist);
}

bool SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& dict, Texture2D* texture,
                                                     const std::string& source) {
  if (!texture) {
    log("SpriteFrameCache: %s: no texture; no frames added", source.c_str());
    return false;
  }
  auto framesIt = dict.find("frames");
  if (framesIt == dict.end() || framesIt->second.getType() != Value::Type::MAP) {
    log("SpriteFrameCache: %s: no \"frames\" dictionary; no frames added", source.c_str());
    return false;
  }
  // Stays 0 when the list has no metadata or the metadata has no format, so such a list is read
  // with the separate number keys.
  int format = 0;
  auto meta = dict.find("metadata");
  if (meta != dict.end()) {
    if (meta->second.getType() != Value::Type::MAP) {
      log("SpriteFrameCache: %s: \"metadata\" is not a dictionary; no frames added",
          source.c_str());
      return false;
    }
    const ValueMap& m = meta->second.asValueMap();
    auto f = m.find("format");
    if (f != m.end()) {
      if (f->second.getType() != Value::Type::INTEGER) {
        log("SpriteFrameCache: %s: format is not an integer; no frames added", source.c_str());
        return false;
      }
      format = f->second.asInt();
    }
  }
  if (format < 0 || format > 3) {
    log("SpriteFrameCache: %s: unsupported format %d; no frames added", source.c_str(), format);
    return false;
  }

  const float texW = float(texture->getPixelsWide()), texH = float(texture->getPixelsHigh());
  // First pass: read and check everything. Any return false up to the end of this loop happens
  // before the cache's tables are touched.
  std::vector<ParsedFrame> parsed;
  const ValueMap& frames = framesIt->second.asValueMap();
  parsed.reserve(frames.size());
  for (const auto& kv : frames) {
    ParsedFrame f;
    f.name = kv.first;
    if (f.name.empty()) {
      log("SpriteFrameCache: %s: a frame without a name; no frames added", source.c_str());
      return false;
    }
    if (kv.second.getType() != Value::Type::MAP) {
      log("SpriteFrameCache: %s: frame \"%s\" is not a dictionary; no frames added",
          source.c_str(), f.name.c_str());
      return false;
    }
    if (!readFrame(format, kv.second.asValueMap(), source, f)) return false;
    // Stored rotated, the picture occupies its height across and its width down.
    const float w = f.rotated ? f.rect.size.height : f.rect.size.width;
    const float h = f.rotated ? f.rect.size.width : f.rect.size.height;
    // A 30 x 50 rectangle stored rotated covers 50 across and 30 down, so at x = 80 it ends at 130
    // and is refused in a texture 128 wide. The 0.01 lets small rounding errors in fractional
    // coordinates pass.
    if (f.rect.origin.x + w > texW + 0.01f || f.rect.origin.y + h > texH + 0.01f) {
      log("SpriteFrameCache: %s: frame \"%s\" lies outside the %g x %g texture; no frames added",
          source.c_str(), f.name.c_str(), double(texW), double(texH));
      return false;
    }
    parsed.push_back(std::move(f));
  }

  // Second pass: store. The reference stays valid through the loop because addSpriteFrame does not
  // touch framesByFile_.
  std::vector<std::string>& names = framesByFile_[source];
  names.clear();
  for (const ParsedFrame& f : parsed) {
    // Not autoreleased: the cache holds the only reference, so removeUnusedSpriteFrames
    // works in the same frame.
    auto add = [&](const std::string& name) {
      auto* frame = new SpriteFrame();
      frame->initWithTexture(texture, f.rect, f.rotated, f.offset, f.originalSize);
      // Set before addSpriteFrame, which names only unnamed frames. An alias therefore gets a
      // frame object of its own that still carries the main name.
      frame->setName(f.name);
      addSpriteFrame(frame, name);
      frame->release();
      // Must follow addSpriteFrame, which clears the owner of the name; written earlier, the entry
      // would be lost.
      frameFile_[name] = source;
      names.push_back(name);
    };
    add(f.name);
    for (const std::string& alias : f.aliases) add(alias);
  }
  // Must come after the loop. When a name is already owned by this same list, through a repeated
  // alias or a reload, addSpriteFrame takes the list out of loadedFiles_, and this puts it back.
  loadedFiles_.insert(source);
  return true;
}

// Takes a reference of its own, so the caller keeps the one it had. A null frame or an empty name
// is ignored, and an existing frame of that name is replaced.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
  if (!frame || name.empty()) return;
  if (frame->getName().empty()) frame->setName(name);
  // Retaining comes before the release below: if the same frame is added again under its name, the
  // release could otherwise drop its last reference.
  frame->retain();
  auto it = frames_.find(name);
  if (it != frames_.end()) {
    it->second->release();
    it->second = frame;
  } else {
    frames_.emplace(name, frame);
  }
  // A frame added by hand no longer belongs to the list that had the name.
  auto owner = frameFile_.find(name);
  if (owner != frameFile_.end()) {
    loadedFiles_.erase(owner->second);
    frameFile_.erase(owner);
  }
  // Lets the lookup log again should this name go missing later.
  missingLogged_.erase(name);
}

// Returns the cache's own pointer without retaining it, so a caller that keeps the frame must
// retain it before anything is removed. A missing name is logged once, not on every lookup.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
  auto it = frames_.find(name);
  if (it != frames_.end()) return it->second;
  if (missingLogged_.insert(name).second)
    log("SpriteFrameCache: no sprite frame named \"%s\"", name.c_str());
  return nullptr;
}

// The shared path for removing frames one at a time. It leaves the name in framesByFile_, which is
// harmless because removeSpriteFramesFromFile compares the owner before it erases.
void SpriteFrameCache::eraseFrame(const std::string& name) {
  auto it = frames_.find(name);
  if (it == frames_.end()) return;
  it->second->release();
  frames_.erase(it);
  // The list is no longer complete: loading it again must bring the frame back.
  auto owner = frameFile_.find(name);
  if (owner != frameFile_.end()) {
    loadedFiles_.erase(owner->second);
    frameFile_.erase(owner);
  }
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { eraseFrame(name); }

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
  auto it = framesByFile_.find(plist);
  if (it == framesByFile_.end()) return;
  std::vector<std::string> names = std::move(it->second);
  framesByFile_.erase(it);
  for (const std::string& name : names) {
    auto owner = frameFile_.find(name);
    // A name that another list or a direct add has taken over since is left alone. If a.plist and
    // then b.plist both bring "hero", removing a.plist keeps the frame from b.plist.
    if (owner != frameFile_.end() && owner->second == plist) eraseFrame(name);
  }
  // Needed for a list without frames, where no eraseFrame call has cleared the entry.
  loadedFiles_.erase(plist);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
  // Names are collected first because eraseFrame changes frames_, which would invalidate the
  // iterator of a loop over it.
  std::vector<std::string> names;
  for (const auto& kv : frames_)
    if (kv.second->getTexture() == texture) names.push_back(kv.first);
  for (const std::string& name : names) eraseFrame(name);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
  std::vector<std::string> names;
  // A count of 1 means that only the cache holds the frame. Pointers that callers keep without
  // retaining do not show up here.
  for (const auto& kv : frames_)
    if (kv.second->getReferenceCount() == 1) names.push_back(kv.first);
  for (const std::string& name : names) eraseFrame(name);
}

void SpriteFrameCache::removeSpriteFrames() {
  // Each entry owns one reference, so one release per entry balances the retain in addSpriteFrame.
  for (auto& kv : frames_) kv.second->release();
  frames_.clear();
  framesByFile_.clear();
  frameFile_.clear();
  loadedFiles_.clear();
  missingLogged_.clear();
}

}  // namespace floe

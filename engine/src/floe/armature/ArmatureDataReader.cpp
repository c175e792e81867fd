/*
 * Turns the JSON text of an armature file into an ArmatureFileData, or logs the first error found.
 * readArmatureFile parses the text and hands the tree to readDocument, which reads texture sheets,
 * then armatures through readBones, then animations through readMovement and readKeyframes. That
 * order matters, because animations name armatures and bones that must already be known. One
 * Reader goes through these calls, checks types and ranges and keeps the error text, while a false
 * return travels straight up.
 */
#include "floe/armature/ArmatureDataReader.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "floe/base/Log.h"

namespace floe {
namespace armature {

// Gives the position in bones, or -1 for an unknown name. readBones refuses repeated names, so in
// data read here the first match is the only one.
int ArmatureData::boneIndex(const std::string& boneName) const {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == boneName) return int(i);
  return -1;
}

int AnimationData::movementIndex(const std::string& movementName) const {
  for (size_t i = 0; i < movements.size(); ++i)
    if (movements[i].name == movementName) return int(i);
  return -1;
}

namespace {

using Json = rapidjson::Value;
using L = ArmatureLimits;

// Builds the path shown in error messages: key "x" under "armatures[0].bones[2]" gives
// "armatures[0].bones[2].x". At the top level `where` is empty and the key stands alone.
std::string field(const std::string& where, const char* key) {
  return where.empty() ? std::string(key) : where + "." + key;
}

std::string at(const std::string& where, size_t index) {
  return where + "[" + std::to_string(index) + "]";
}

// Field readers: each returns false after recording the first error.
class Reader {
 public:
  // The constant false lets a check end in `|| fail(...)` or `return fail(...)`.
  bool fail(const std::string& where, const std::string& what) {
    if (error_.empty()) error_ = where.empty() ? what : where + " " + what;
    return false;
  }
  const std::string& error() const { return error_; }

  // RapidJSON keeps repeated keys and FindMember gives the first, so a later duplicate of a field
  // is ignored. obj must be a JSON object, which is why callers test that first.
  static const Json* member(const Json& obj, const char* key) {
    auto it = obj.FindMember(key);
    return it == obj.MemberEnd() ? nullptr : &it->value;
  }

  bool object(const Json& v, const std::string& where) {
    return v.IsObject() || fail(where, "is not an object");
  }

  // An absent optional field succeeds and leaves `out` alone, so the value the caller put there
  // acts as the default. Both lo and hi are themselves allowed.
  bool number(const Json& obj, const char* key, const std::string& where, float& out, float lo,
              float hi, bool required = false) {
    const Json* v = member(obj, key);
    if (!v) return !required || fail(field(where, key), "is missing");
    if (!v->IsNumber()) return fail(field(where, key), "is not a number");
    const double d = v->GetDouble();
    // Tested as a double, before narrowing: 1e300 is refused here instead of being cast to a float
    // that cannot hold it. NaN would slip past both comparisons, hence isfinite.
    if (!std::isfinite(d) || d < lo || d > hi)
      return fail(field(where, key), "is out of range [" + trim(lo) + ", " + trim(hi) + "]");
    out = float(d);
    return true;
  }

  // Reads through double, so 3.0 is accepted as 3 and 3.5 is refused. The range test before the
  // cast guarantees that the value fits an int.
  bool integer(const Json& obj, const char* key, const std::string& where, int& out, int lo,
               int hi, bool required = false) {
    const Json* v = member(obj, key);
    if (!v) return !required || fail(field(where, key), "is missing");
    if (!v->IsNumber()) return fail(field(where, key), "is not a number");
    const double d = v->GetDouble();
    if (!std::isfinite(d) || d != std::floor(d)) return fail(field(where, key), "is not a whole number");
    if (d < lo || d > hi)
      return fail(field(where, key),
                  "is out of range [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
    out = int(d);
    return true;
  }

  bool boolean(const Json& obj, const char* key, const std::string& where, bool& out) {
    const Json* v = member(obj, key);
    if (!v) return true;
    if (!v->IsBool()) return fail(field(where, key), "is not true or false");
    out = v->GetBool();
    return true;
  }

  // `required` concerns the key, `allowEmpty` its content. Passing the length keeps a string with
  // an embedded zero character whole.
  bool text(const Json& obj, const char* key, const std::string& where, std::string& out,
            bool required, bool allowEmpty) {
    const Json* v = member(obj, key);
    if (!v) return !required || fail(field(where, key), "is missing");
    if (!v->IsString()) return fail(field(where, key), "is not a string");
    out.assign(v->GetString(), v->GetStringLength());
    if (!allowEmpty && out.empty()) return fail(field(where, key), "is empty");
    return true;
  }

  // The array under `key`, or null when it is absent and not required (then `ok` stays true).
  const Json* array(const Json& obj, const char* key, const std::string& where, size_t maxCount,
                    bool required, bool& ok) {
    // With `required` set, null comes only with `ok` false, so such callers test `ok` and then
    // dereference.
    const Json* v = member(obj, key);
    ok = true;
    if (!v) {
      if (required) ok = fail(field(where, key), "is missing");
      return nullptr;
    }
    if (!v->IsArray()) {
      ok = fail(field(where, key), "is not an array");
      return nullptr;
    }
    if (v->Size() > maxCount) {
      ok = fail(field(where, key), "has more than " + std::to_string(maxCount) + " entries");
      return nullptr;
    }
    return v;
  }

 private:
  // %g keeps limits short: 255 prints as "255" and 1e6 as "1e+06", where std::to_string would add
  // six decimals.
  static std::string trim(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
  }
  std::string error_;
};

// Works in three passes: read the bones, turn parent names into indexes, check for loops. The
// indexes are positions in out.bones, so that list must be empty on entry.
bool readBones(Reader& r, const Json& armature, const std::string& where, ArmatureData& out) {
  bool ok = true;
  const Json* bones = r.array(armature, "bones", where, L::kMaxBones, true, ok);
  if (!ok) return false;
  std::vector<std::string> parents;
  std::unordered_map<std::string, int> byName;
  for (rapidjson::SizeType i = 0; i < bones->Size(); ++i) {
    const Json& b = (*bones)[i];
    const std::string w = at(where + ".bones", i);
    if (!r.object(b, w)) return false;
    BoneData bone;
    std::string parent;
    // Set before the read as the default: the third bone gets z 2 unless the file gives its own
    // "z".
    bone.z = int(i);
    if (!r.text(b, "name", w, bone.name, true, false) || !r.text(b, "parent", w, parent, false, true) ||
        !r.number(b, "x", w, bone.x, -L::kMaxOffset, L::kMaxOffset) ||
        !r.number(b, "y", w, bone.y, -L::kMaxOffset, L::kMaxOffset) ||
        !r.number(b, "rotation", w, bone.rotation, -L::kMaxOffset, L::kMaxOffset) ||
        !r.number(b, "scaleX", w, bone.scaleX, -L::kMaxScale, L::kMaxScale) ||
        !r.number(b, "scaleY", w, bone.scaleY, -L::kMaxScale, L::kMaxScale) ||
        !r.integer(b, "z", w, bone.z, -1000000, 1000000))
      return false;
    // emplace leaves an existing entry alone and reports it through second, so one lookup both
    // records the name and finds a repeat. Parents, tracks and events rely on names being unique.
    if (!byName.emplace(bone.name, int(i)).second)
      return r.fail(w, "repeats the bone name \"" + bone.name + "\"");
    const Json* displays = r.array(b, "displays", w, L::kMaxDisplays, false, ok);
    if (!ok) return false;
    if (displays) {
      for (rapidjson::SizeType d = 0; d < displays->Size(); ++d) {
        const std::string dw = at(w + ".displays", d);
        std::string frame;
        if (!r.object((*displays)[d], dw) || !r.text((*displays)[d], "frame", dw, frame, true, false))
          return false;
        bone.displays.push_back(std::move(frame));
      }
    }
    // Kept at the same position as the bone, since a parent may be listed after its child and
    // cannot be looked up yet.
    parents.push_back(std::move(parent));
    out.bones.push_back(std::move(bone));
  }
  for (size_t i = 0; i < out.bones.size(); ++i) {
    if (parents[i].empty()) continue;
    auto it = byName.find(parents[i]);
    if (it == byName.end())
      return r.fail(at(where + ".bones", i), "names an unknown parent \"" + parents[i] + "\"");
    out.bones[i].parent = it->second;
  }
  // Following parents from any bone must reach the armature within as many steps as there
  // are bones; otherwise the parents form a loop.
  for (size_t i = 0; i < out.bones.size(); ++i) {
    // If two bones name each other, p goes 1, 0, 1 and the walk is stopped at step 2. Without a
    // loop, n bones give a chain of at most n - 1 parents, which ends before the limit.
    int p = out.bones[i].parent;
    for (size_t steps = 0; p >= 0; ++steps) {
      if (steps >= out.bones.size())
        return r.fail(at(where + ".bones", i), "is its own ancestor (parents form a loop)");
      p = out.bones[size_t(p)].parent;
    }
  }
  return true;
}

// Each keyframe starts as a copy of the one before, so the file states only what changes: after
// frame 0 with x 10, a keyframe at frame 5 giving only y 3 has x 10 and y 3.
bool readKeyframes(Reader& r, const Json& keys, const std::string& where, int duration,
                   std::vector<KeyframeData>& out) {
  if (!keys.IsArray()) return r.fail(where, "is not an array");
  if (keys.Size() > L::kMaxKeyframes)
    return r.fail(where, "has more than " + std::to_string(L::kMaxKeyframes) + " keyframes");
  out.reserve(keys.Size());
  KeyframeData prev;  // the rest pose
  for (rapidjson::SizeType i = 0; i < keys.Size(); ++i) {
    const Json& k = keys[i];
    const std::string w = at(where, i);
    if (!r.object(k, w)) return false;
    KeyframeData key = prev;
    // Not inherited, unlike the pose: a keyframe that turns tween off does not turn it off for
    // those after it.
    key.tween = true;
    // frame may equal the duration, so a duration of 10 accepts 0 to 10. display is checked
    // against the general limit, not against the number of displays this bone has.
    if (!r.integer(k, "frame", w, key.frame, 0, duration, true) ||
        !r.number(k, "x", w, key.x, -L::kMaxOffset, L::kMaxOffset) ||
        !r.number(k, "y", w, key.y, -L::kMaxOffset, L::kMaxOffset) ||
        !r.number(k, "rotation", w, key.rotation, -L::kMaxOffset, L::kMaxOffset) ||
        !r.number(k, "scaleX", w, key.scaleX, -L::kMaxScale, L::kMaxScale) ||
        !r.number(k, "scaleY", w, key.scaleY, -L::kMaxScale, L::kMaxScale) ||
        !r.number(k, "opacity", w, key.opacity, 0.f, 255.f) ||
        !r.integer(k, "display", w, key.display, -1, int(L::kMaxDisplays) - 1) ||
        !r.boolean(k, "tween", w, key.tween))
      return false;
    // The first keyframe has nothing to be compared with and need not be at frame 0. Strict growth
    // means neighbouring keyframes are at least one frame apart.
    if (i > 0 && key.frame <= prev.frame)
      return r.fail(w, "does not come after the keyframe before it (frames must increase)");
    out.push_back(key);
    prev = key;
  }
  return true;
}

// `arm` must have its bones read already, since names are resolved against it. The duration comes
// first because it bounds the keyframe and event frames.
bool readMovement(Reader& r, const Json& m, const std::string& where, const ArmatureData& arm,
                  MovementData& out) {
  if (!r.object(m, where)) return false;
  if (!r.text(m, "name", where, out.name, true, false) ||
      !r.integer(m, "duration", where, out.duration, 1, L::kMaxDuration, true) ||
      !r.boolean(m, "loop", where, out.loop))
    return false;
  if (const Json* bones = Reader::member(m, "bones")) {
    if (!bones->IsObject()) return r.fail(where + ".bones", "is not an object");
    // Walking the members does meet repeated keys, unlike Reader::member, so a bone listed twice
    // must be caught here or it could get two tracks.
    std::unordered_set<int> seen;
    for (auto it = bones->MemberBegin(); it != bones->MemberEnd(); ++it) {
      const std::string boneName(it->name.GetString(), it->name.GetStringLength());
      const std::string w = where + ".bones." + boneName;
      const int index = arm.boneIndex(boneName);
      if (index < 0) return r.fail(w, "is not a bone of armature \"" + arm.name + "\"");
      if (!seen.insert(index).second) return r.fail(w, "is listed twice");
      BoneTrackData track;
      track.bone = index;
      if (!readKeyframes(r, it->value, w, out.duration, track.keyframes)) return false;
      // An empty keyframe list is accepted but leaves no track, so a stored track has at least one
      // keyframe.
      if (!track.keyframes.empty()) out.tracks.push_back(std::move(track));
    }
  }
  bool ok = true;
  const Json* events = r.array(m, "events", where, L::kMaxEvents, false, ok);
  if (!ok) return false;
  if (events) {
    for (rapidjson::SizeType i = 0; i < events->Size(); ++i) {
      const Json& e = (*events)[i];
      const std::string w = at(where + ".events", i);
      FrameEventData event;
      std::string boneName;
      if (!r.object(e, w) || !r.integer(e, "frame", w, event.frame, 0, out.duration, true) ||
          !r.text(e, "bone", w, boneName, true, false) || !r.text(e, "name", w, event.name, true, false))
        return false;
      event.bone = arm.boneIndex(boneName);
      if (event.bone < 0)
        return r.fail(w + ".bone", "\"" + boneName + "\" is not a bone of armature \"" + arm.name + "\"");
      out.events.push_back(std::move(event));
    }
    // The file may list events in any order. A stable sort keeps those on the same frame in file
    // order.
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const FrameEventData& a, const FrameEventData& b) { return a.frame < b.frame; });
  }
  return true;
}

// Format and version are checked before the content, so a file of another kind is reported as such
// and not by some field it lacks.
bool readDocument(Reader& r, const Json& root, ArmatureFileData& out) {
  if (!root.IsObject()) return r.fail("", "the top level is not an object");
  std::string format;
  int version = 0;
  if (!r.text(root, "format", "", format, true, true)) return false;
  if (format != "floe-armature") return r.fail("", "is not a floe-armature file (format \"" + format + "\")");
  if (!r.integer(root, "version", "", version, 0, 1000000, true)) return false;
  if (version != 1) return r.fail("", "has unsupported version " + std::to_string(version));
  if (!r.number(root, "frameRate", "", out.frameRate, 0.f, L::kMaxFrameRate)) return false;
  // number() accepts its lower bound, so a frame rate of 0 gets that far and is refused here.
  if (!(out.frameRate > 0.f)) return r.fail("frameRate", "must be above 0");

  bool ok = true;
  if (const Json* sheets = r.array(root, "textures", "", L::kMaxSheets, false, ok)) {
    for (rapidjson::SizeType i = 0; i < sheets->Size(); ++i) {
      const std::string w = at("textures", i);
      SpriteSheetData sheet;
      if (!r.object((*sheets)[i], w) || !r.text((*sheets)[i], "plist", w, sheet.plist, true, false) ||
          !r.text((*sheets)[i], "image", w, sheet.image, true, false))
        return false;
      out.sheets.push_back(std::move(sheet));
    }
  }
  // A null from array() above can mean absent or malformed; this test tells them apart.
  if (!ok) return false;

  const Json* armatures = r.array(root, "armatures", "", L::kMaxArmatures, true, ok);
  if (!ok) return false;
  // The pointers stay valid when out.armatures grows, because the vector moves its shared pointers
  // and not the ArmatureData they own.
  std::unordered_map<std::string, const ArmatureData*> byName;
  for (rapidjson::SizeType i = 0; i < armatures->Size(); ++i) {
    const std::string w = at("armatures", i);
    auto arm = std::make_shared<ArmatureData>();
    if (!r.object((*armatures)[i], w) || !r.text((*armatures)[i], "name", w, arm->name, true, false) ||
        !readBones(r, (*armatures)[i], w, *arm))
      return false;
    if (!byName.emplace(arm->name, arm.get()).second)
      return r.fail(w, "repeats the armature name \"" + arm->name + "\"");
    out.armatures.push_back(std::move(arm));
  }

  const Json* animations = r.array(root, "animations", "", L::kMaxArmatures, false, ok);
  if (!ok) return false;
  if (!animations) return true;
  // An armature may have no animations entry, but not two.
  std::unordered_set<std::string> animated;
  for (rapidjson::SizeType i = 0; i < animations->Size(); ++i) {
    const Json& a = (*animations)[i];
    const std::string w = at("animations", i);
    auto anim = std::make_shared<AnimationData>();
    anim->frameRate = out.frameRate;
    if (!r.object(a, w) || !r.text(a, "armature", w, anim->armature, true, false)) return false;
    auto arm = byName.find(anim->armature);
    if (arm == byName.end())
      return r.fail(w + ".armature", "\"" + anim->armature + "\" is not an armature of this file");
    if (!animated.insert(anim->armature).second)
      return r.fail(w, "animates armature \"" + anim->armature + "\" a second time");
    const Json* movements = r.array(a, "movements", w, L::kMaxMovements, true, ok);
    if (!ok) return false;
    std::unordered_set<std::string> names;
    for (rapidjson::SizeType m = 0; m < movements->Size(); ++m) {
      MovementData movement;
      const std::string mw = at(w + ".movements", m);
      if (!readMovement(r, (*movements)[m], mw, *arm->second, movement)) return false;
      if (!names.insert(movement.name).second)
        return r.fail(mw, "repeats the movement name \"" + movement.name + "\"");
      anim->movements.push_back(std::move(movement));
    }
    out.animations.push_back(std::move(anim));
  }
  return true;
}

}  // namespace

// Clears `out` first, so a failed read leaves an empty result and not the remains of an earlier
// one.
bool readArmatureFile(const std::string& text, const std::string& source, ArmatureFileData& out) {
  out = ArmatureFileData();
  if (text.size() > L::kMaxFileBytes) {
    log("Armature: %s is larger than %zu bytes; not loaded", source.c_str(), L::kMaxFileBytes);
    return false;
  }
  size_t start = 0;
  // A UTF-8 byte order mark is not part of the JSON. Text shorter than three bytes simply compares
  // unequal. `start` is added to the error offset below so that the byte is counted from the
  // beginning of the text.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
  rapidjson::Document doc;
  // Iterative: nesting depth cannot exhaust the stack.
  doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(
      text.data() + start, text.size() - start);
  if (doc.HasParseError()) {
    log("Armature: %s is not valid JSON (%s at byte %zu); not loaded", source.c_str(),
        rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset() + start);
    return false;
  }
  Reader reader;
  // Filled apart from `out`, so an error in the last animation does not hand the caller half a
  // file.
  ArmatureFileData data;
  if (!readDocument(reader, doc, data)) {
    log("Armature: %s: %s; not loaded", source.c_str(), reader.error().c_str());
    return false;
  }
  out = std::move(data);
  return true;
}

}  // namespace armature
}  // namespace floe

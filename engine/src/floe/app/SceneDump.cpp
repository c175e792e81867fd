/*
 * Writes a node tree as indented JSON text, either returned as a string or saved to a file. The
 * tree is walked depth first, each node becoming one object with its children nested inside it.
 */
#include "floe/app/SceneDump.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cmath>
#include <fstream>

#include "floe/base/Log.h"
#include "floe/core/Node.h"

namespace floe {
namespace {

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

void number(Writer& w, float v) {
  double r = std::round(static_cast<double>(v) * 100.0) / 100.0;
  if (r == 0.0) r = 0.0;  // no "-0"
  if (r == std::floor(r) && std::fabs(r) < 1e15) {
    w.Int64(static_cast<int64_t>(r));
  } else {
    w.Double(r);
  }
}

void dumpNode(Writer& w, Node* n) {
  w.StartObject();
  w.Key("type");
  w.String(n->getTypeName());
  w.Key("name");
  w.String(n->getName().c_str(), static_cast<rapidjson::SizeType>(n->getName().size()));
  w.Key("tag");
  w.Int(n->getTag());
  w.Key("z");
  w.Int(n->getLocalZOrder());
  w.Key("position");
  w.StartArray();
  number(w, n->getPositionX());
  number(w, n->getPositionY());
  w.EndArray();
  // The bbox is the content rectangle taken through the world transform, so it is in world
  // coordinates, while position is the node's own value.
  Rect box = n->getNodeToWorldTransform().apply(
      Rect(0, 0, n->getContentSize().width, n->getContentSize().height));
  w.Key("bbox");
  w.StartArray();
  number(w, box.origin.x);
  number(w, box.origin.y);
  number(w, box.size.width);
  number(w, box.size.height);
  w.EndArray();
  w.Key("visible");
  w.Bool(n->isVisible());
  w.Key("opacity");
  w.Int(n->getDisplayedOpacity());
  std::string res = n->getResourceName();
  // Empty resource, text and children are left out, so a reader of the dump must treat these keys
  // as optional.
  if (!res.empty()) {
    w.Key("resource");
    w.String(res.c_str(), static_cast<rapidjson::SizeType>(res.size()));
  }
  std::string text = n->getDisplayText();
  if (!text.empty()) {
    w.Key("text");
    w.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
  }
  // Sorting comes before the list is read so that children appear in the node's sorted order; the
  // dump may therefore reorder the live list.
  n->sortAllChildren();
  if (!n->getChildren().empty()) {
    w.Key("children");
    w.StartArray();
    for (Node* c : n->getChildren()) dumpNode(w, c);
    w.EndArray();
  }
  w.EndObject();
}

}  // namespace

std::string dumpSceneGraph(Node* root) {
  rapidjson::StringBuffer buf;
  Writer w(buf);
  w.SetIndent(' ', 1);
  if (root) {
    dumpNode(w, root);
  } else {
    // A null root still gives a valid document, the single word null.
    w.Null();
  }
  return std::string(buf.GetString(), buf.GetSize());
}

bool writeSceneDump(Node* root, const std::string& path) {
  // An existing file is replaced, but a missing folder is not created and ends in the failure
  // below.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    log("scene dump: cannot write %s", path.c_str());
    return false;
  }
  out << dumpSceneGraph(root) << '\n';
  return static_cast<bool>(out);
}

}  // namespace floe

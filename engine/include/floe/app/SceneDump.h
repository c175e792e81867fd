#pragma once
// A JSON picture of a node tree for headless checks: every node with its type, name, tag,
// z-order, position, world bounding box, visibility, opacity, texture or frame and text.
// Numbers are rounded to hundredths so the same run gives the same bytes.
#include <string>

namespace floe {

class Node;

std::string dumpSceneGraph(Node* root);
bool writeSceneDump(Node* root, const std::string& path);

}  // namespace floe

#pragma once
// The scene-graph node: a transform, children in local z-order, actions, scheduled callbacks,
// and the enter/exit lifecycle of the running scene.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "floe/base/AffineTransform.h"
#include "floe/base/Color.h"
#include "floe/base/Geometry.h"
#include "floe/base/Ref.h"

namespace floe {

class Action;
class Renderer;
class Touch;

class Node : public Ref {
 public:
  static constexpr int INVALID_TAG = -1;

  Node();
  static Node* create();
  virtual bool init();
  ~Node() override;

  // --- Tree -----------------------------------------------------------------------------
  virtual void addChild(Node* child);
  virtual void addChild(Node* child, int localZOrder);
  virtual void addChild(Node* child, int localZOrder, int tag);
  virtual void addChild(Node* child, int localZOrder, const std::string& name);
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  template <typename T>
  T getChildByName(const std::string& name) const {
    return dynamic_cast<T>(getChildByName(name));
  }
  template <typename T>
  T getChildByTag(int tag) const {
    return dynamic_cast<T>(getChildByTag(tag));
  }
  const std::vector<Node*>& getChildren() const { return children_; }
  size_t getChildrenCount() const { return children_.size(); }
  Node* getParent() const { return parent_; }
  // The scene this node belongs to, or null.
  Node* getRootNode();

  virtual void removeFromParent() { removeFromParentAndCleanup(true); }
  virtual void removeFromParentAndCleanup(bool cleanup);
  virtual void removeChild(Node* child, bool cleanup = true);
  virtual void removeChildByTag(int tag, bool cleanup = true);
  virtual void removeChildByName(const std::string& name, bool cleanup = true);
  virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
  virtual void removeAllChildrenWithCleanup(bool cleanup);

  virtual void reorderChild(Node* child, int localZOrder);
  virtual void setLocalZOrder(int z);
  int getLocalZOrder() const { return localZOrder_; }
  // Children sorted by (z-order, arrival); the draw order.
  void sortAllChildren();
  uint64_t getOrderOfArrival() const { return orderOfArrival_; }

  // --- Properties -----------------------------------------------------------------------
  virtual void setPosition(const Vec2& p);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  const Vec2& getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
  // Position as a fraction of the parent's content size.
  void setNormalizedPosition(const Vec2& p);

  virtual void setAnchorPoint(const Vec2& anchor);
  const Vec2& getAnchorPoint() const { return anchorPoint_; }
  Vec2 getAnchorPointInPoints() const {
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
  }
  // When set (layers and scenes), the position is that of the bottom-left corner.
  void setIgnoreAnchorPointForPosition(bool ignore);
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }

  virtual void setContentSize(const Size& size);
  const Size& getContentSize() const { return contentSize_; }

  virtual void setScale(float s);
  virtual void setScale(float sx, float sy);
  virtual void setScaleX(float sx);
  virtual void setScaleY(float sy);
  // The uniform scale (scale x; meaningful when both are equal).
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }

  // Degrees, clockwise.
  virtual void setRotation(float degrees);
  float getRotation() const { return rotation_; }

  virtual void setVisible(bool visible);
  bool isVisible() const { return visible_; }

  virtual void setOpacity(uint8_t opacity);
  uint8_t getOpacity() const { return realOpacity_; }
  uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
  virtual void updateDisplayedOpacity(uint8_t parentOpacity);
  virtual void setCascadeOpacityEnabled(bool enabled);
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

  virtual void setColor(const Color3B& color);
  const Color3B& getColor() const { return realColor_; }
  const Color3B& getDisplayedColor() const { return displayedColor_; }
  virtual void updateDisplayedColor(const Color3B& parentColor);
  virtual void setCascadeColorEnabled(bool enabled);
  bool isCascadeColorEnabled() const { return cascadeColor_; }

  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  void setName(const std::string& name) { name_ = name; }
  const std::string& getName() const { return name_; }
  void setUserData(void* data) { userData_ = data; }
  void* getUserData() const { return userData_; }
  // A retained user object, released with the node.
  void setUserObject(Ref* object);
  Ref* getUserObject() const { return userObject_; }

  // --- Geometry -------------------------------------------------------------------------
  AffineTransform getNodeToParentTransform() const;
  AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
  AffineTransform getNodeToWorldTransform() const;
  AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
  // The content rectangle in the parent's space.
  Rect getBoundingBox() const;
  Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
  // Relative to the anchor point instead of the bottom-left corner.
  Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
  Vec2 convertTouchToNodeSpace(const Touch* touch) const;
  Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;

  // --- Actions --------------------------------------------------------------------------
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  void stopAllActionsByTag(int tag);
  Action* getActionByTag(int tag) const;
  size_t getNumberOfRunningActions() const;

  // --- Scheduling -----------------------------------------------------------------------
  // update(dt) every frame while the node runs.
  void scheduleUpdate();
  void scheduleUpdateWithPriority(int priority);
  void unscheduleUpdate();
  virtual void update(float dt);
  void schedule(std::function<void(float)> callback, const std::string& key);
  void schedule(std::function<void(float)> callback, float interval, const std::string& key);
  void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                const std::string& key);
  void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  void unscheduleAllCallbacks();
  // Runs `fn` on the main thread at the start of the next frame, unless this node was destroyed
  // by then (a late answer for a screen that is gone is dropped). Any thread, as long as the
  // node exists at the call; otherwise take a WeakRef on the main thread first.
  void postToMainThread(std::function<void()> fn);

  // Pauses / resumes this node's actions, callbacks and event listeners.
  virtual void pause();
  virtual void resume();

  // --- Lifecycle ------------------------------------------------------------------------
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  virtual void onExitTransitionDidStart();
  virtual void onExit();
  // Stops actions and callbacks of this node and its children (on removal with cleanup).
  virtual void cleanup();
  bool isRunning() const { return running_; }
  // Paused by pause() (an exited node is not paused: it simply does not run).
  bool isPaused() const { return paused_; }

  // --- Drawing --------------------------------------------------------------------------
  // Visits the subtree in draw order: children with negative z, this node, the others.
  virtual void visit(Renderer* renderer, const AffineTransform& parentTransform);
  virtual void draw(Renderer* renderer, const AffineTransform& transform);

  // --- Destruction hook -----------------------------------------------------------------
  // Observers are told of every node's destruction (before its children are released).
  using DestructionObserver = std::function<void(Node*)>;
  static int addDestructionObserver(DestructionObserver observer);
  static void removeDestructionObserver(int id);

  // What scene dumps show of a node: its type, the texture file or sprite-frame name it
  // draws, and the text it shows.
  virtual const char* getTypeName() const { return "Node"; }
  virtual std::string getResourceName() const { return {}; }
  virtual std::string getDisplayText() const { return {}; }

 protected:
  void insertChild(Node* child, int z);
  void detachChild(Node* child, size_t index, bool cleanup);

  std::vector<Node*> children_;
  Node* parent_ = nullptr;
  bool reorderDirty_ = false;
  int localZOrder_ = 0;
  uint64_t orderOfArrival_ = 0;

  Vec2 position_;
  Vec2 anchorPoint_;
  Size contentSize_;
  float scaleX_ = 1.f;
  float scaleY_ = 1.f;
  float rotation_ = 0.f;
  bool ignoreAnchorPointForPosition_ = false;
  bool visible_ = true;

  uint8_t realOpacity_ = 255;
  uint8_t displayedOpacity_ = 255;
  Color3B realColor_{255, 255, 255};
  Color3B displayedColor_{255, 255, 255};
  bool cascadeOpacity_ = false;
  bool cascadeColor_ = false;

  int tag_ = INVALID_TAG;
  std::string name_;
  void* userData_ = nullptr;
  Ref* userObject_ = nullptr;

  bool running_ = false;
  bool paused_ = false;
};

}  // namespace floe

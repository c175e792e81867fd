#pragma once
// Buttons of a Menu. A Menu selects an item when a touch goes down on it, unselects it when
// the touch leaves, and activates it (calls its callback with the item as sender) when the
// touch is released on it. Disabled or invisible items are never hit. Items cascade colour
// and opacity to what they show, so setColor tints the whole button. Anchor in the middle.
//
//   MenuItem        a plain hit box with a callback
//   MenuItemLabel   a label (or any node); grows while selected, greys while disabled
//   MenuItemSprite  normal / selected / disabled nodes, one shown at a time
//   MenuItemImage   the same from picture files or sprite-frame names
//   MenuItemToggle  two or more items, one shown; activating it shows the next
#include <functional>
#include <string>
#include <vector>

#include "floe/core/Node.h"

namespace floe {

class SpriteFrame;

using MenuCallback = std::function<void(Ref* sender)>;

class MenuItem : public Node {
 public:
  static MenuItem* create();
  static MenuItem* create(const MenuCallback& callback);

  MenuItem();
  ~MenuItem() override;
  bool init() override;
  bool initWithCallback(const MenuCallback& callback);

  // Calls the callback (when enabled); the item stays alive through the call.
  virtual void activate();
  virtual void selected();
  virtual void unselected();
  virtual void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  bool isSelected() const { return selected_; }
  void setCallback(const MenuCallback& callback) { callback_ = callback; }

  // The content box in the parent's space.
  Rect rect() const;
  // Whether a point in world (design) coordinates falls inside the content box.
  bool hitTest(const Vec2& worldPoint);

  const char* getTypeName() const override { return "MenuItem"; }

 protected:
  // Brings the content size up to date with what the item shows.
  virtual void syncContentSize() {}

  MenuCallback callback_;
  bool enabled_ = true;
  bool selected_ = false;
};

class MenuItemLabel : public MenuItem {
 public:
  static MenuItemLabel* create(Node* label, const MenuCallback& callback = nullptr);

  bool initWithLabel(Node* label, const MenuCallback& callback);

  void setLabel(Node* label);
  Node* getLabel() const { return label_; }
  // When the shown node is a Label.
  void setString(const std::string& text);
  std::string getString() const;

  void setDisabledColor(const Color3B& color) { disabledColor_ = color; }
  const Color3B& getDisabledColor() const { return disabledColor_; }

  void activate() override;
  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

  const char* getTypeName() const override { return "MenuItemLabel"; }
  std::string getDisplayText() const override;

 protected:
  void syncContentSize() override;

 private:
  Node* label_ = nullptr;  // a child
  Color3B disabledColor_{126, 126, 126};
  Color3B colorBeforeDisabled_{255, 255, 255};
  float originalScale_ = 1.f;
  bool zoomed_ = false;
};

class MenuItemSprite : public MenuItem {
 public:
  static MenuItemSprite* create(Node* normal, Node* selected,
                                const MenuCallback& callback = nullptr);
  static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled,
                                const MenuCallback& callback = nullptr);

  bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                            const MenuCallback& callback);

  // Each replaces the node shown for its state (null removes it); the content size follows
  // the normal node.
  void setNormalImage(Node* image);
  void setSelectedImage(Node* image);
  void setDisabledImage(Node* image);
  Node* getNormalImage() const { return normal_; }
  Node* getSelectedImage() const { return selectedImage_; }
  Node* getDisabledImage() const { return disabled_; }

  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

  const char* getTypeName() const override { return "MenuItemSprite"; }
  // What the normal node shows (texture file or sprite-frame name).
  std::string getResourceName() const override;

 protected:
  void syncContentSize() override;
  void updateImagesVisibility();

 private:
  void replaceImage(Node*& slot, Node* image, int tag);

  Node* normal_ = nullptr;  // children
  Node* selectedImage_ = nullptr;
  Node* disabled_ = nullptr;
};

class MenuItemImage : public MenuItemSprite {
 public:
  // No pictures yet.
  static MenuItemImage* create();
  // Each name is a picture file or, when no such file exists, a sprite-frame name; "" means
  // none. A normal picture that cannot be found logs a line and leaves the item empty (zero
  // size, never hit) rather than null.
  static MenuItemImage* create(const std::string& normal, const std::string& selected,
                               const MenuCallback& callback = nullptr);
  static MenuItemImage* create(const std::string& normal, const std::string& selected,
                               const std::string& disabled, const MenuCallback& callback = nullptr);
  // Names in the sprite frame cache only.
  static MenuItemImage* createWithSpriteFrameName(const std::string& normal,
                                                  const std::string& selected,
                                                  const MenuCallback& callback = nullptr);
  static MenuItemImage* createWithSpriteFrameName(const std::string& normal,
                                                  const std::string& selected,
                                                  const std::string& disabled,
                                                  const MenuCallback& callback = nullptr);

  bool initWithNames(const std::string& normal, const std::string& selected,
                     const std::string& disabled, const MenuCallback& callback, bool framesOnly);

  void setNormalSpriteFrame(SpriteFrame* frame);
  void setSelectedSpriteFrame(SpriteFrame* frame);
  void setDisabledSpriteFrame(SpriteFrame* frame);

  const char* getTypeName() const override { return "MenuItemImage"; }
};

class MenuItemToggle : public MenuItem {
 public:
  static MenuItemToggle* createWithCallback(const MenuCallback& callback,
                                            const std::vector<MenuItem*>& items);
  // A list of items, nulls skipped (so a trailing nullptr is fine).
  template <typename... More>
  static MenuItemToggle* createWithCallback(const MenuCallback& callback, MenuItem* first,
                                            More... more) {
    return createWithCallback(callback,
                              std::vector<MenuItem*>{first, static_cast<MenuItem*>(more)...});
  }
  static MenuItemToggle* create(MenuItem* item);

  ~MenuItemToggle() override;
  bool initWithCallback(const MenuCallback& callback, const std::vector<MenuItem*>& items);

  void addSubItem(MenuItem* item);
  const std::vector<MenuItem*>& getSubItems() const { return subItems_; }
  MenuItem* getSelectedItem() const;
  unsigned getSelectedIndex() const { return selectedIndex_; }
  // Shows that item without calling back; out of range is ignored.
  void setSelectedIndex(unsigned index);

  // Shows the next item, then calls back.
  void activate() override;
  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

  const char* getTypeName() const override { return "MenuItemToggle"; }
  std::string getResourceName() const override;
  std::string getDisplayText() const override;

 protected:
  void syncContentSize() override;

 private:
  std::vector<MenuItem*> subItems_;  // retained
  unsigned selectedIndex_ = 0;
  MenuItem* shown_ = nullptr;  // the child shown
};

}  // namespace floe

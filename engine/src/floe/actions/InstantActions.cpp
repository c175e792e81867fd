/*
 * Changes a node in a single step: update ignores the progress value it is given and acts on the
 * target at once, or does nothing when there is no target.
 */
#include "floe/actions/InstantActions.h"

#include "floe/core/Node.h"

namespace floe {

Show* Show::create() { return createAutoreleased<Show>(); }
ActionInstant* Show::reverse() const { return Hide::create(); }
void Show::update(float) {
  if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return createAutoreleased<Hide>(); }
ActionInstant* Hide::reverse() const { return Show::create(); }
void Hide::update(float) {
  if (target_) target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return createAutoreleased<ToggleVisibility>(); }
// The result depends on how often this is called: a second update in the same run would put the
// node back to its earlier state.
void ToggleVisibility::update(float) {
  if (target_) target_->setVisible(!target_->isVisible());
}

Place* Place::create(const Vec2& position) { return createAutoreleased<Place>(position); }
void Place::update(float) {
  if (target_) target_->setPosition(position_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) { return createAutoreleased<RemoveSelf>(cleanup); }
void RemoveSelf::update(float) {
  if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

}  // namespace floe

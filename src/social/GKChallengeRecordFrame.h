#pragma once
// The frame both screens of one challenge record (the finished one and the one without a result yet) are
// built in: the grey dimmer "GrayLayer" over the screen, the panel "BG" (562 x 464, centred across the
// screen at 0.5141 of its height), the manifesto bubble with the record's manifesto "Manifesto", and the
// menu "Menu" with the pink "Sure" button and the "Close" corner.
#include <functional>
#include <string>

namespace floe {
class Menu;
class MenuItem;
class Node;
class Ref;
class Scale9Sprite;
}  // namespace floe

namespace challenge_record_frame {

struct Frame {
  floe::Scale9Sprite* panel = nullptr;  // never null: an empty panel stands in for a missing picture
  floe::Menu* menu = nullptr;
  floe::MenuItem* sure = nullptr;       // never null
};

// Builds the frame on `screen`; the bubble's pointer stands at `pointerX`. Both buttons call `onItem` with
// themselves. A missing picture is logged naming `owner`; a button without its picture is an empty one.
Frame addFrame(floe::Node* screen, const std::string& manifesto, float pointerX, const char* owner,
               const std::function<void(floe::Ref*)>& onItem);

}  // namespace challenge_record_frame

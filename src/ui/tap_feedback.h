#pragma once

#include "engine/geometry.h"

namespace engine {
class Node;
}

/// The click and the press that buttons, slots and list cells answer a touch with.
namespace TapFeedback {

/// Registers the tap groups "button_click", "slot_click", "bg_click", "list_click" and "list_click_mute".
void registerGroups();

/// Where the node stands when no press has shifted it.
engine::Vec2 restingPosition(const engine::Node& node);

}

#pragma once

#include "base/ref.h"

class Unit;
namespace engine {
class Node;
}

/// What stands beside the party on the map. What is not opened is absent.
namespace PartyLinks {

Ref<engine::Node> createNpcNav(const Ref<Unit>& unit);
void closeNpcNav(const Ref<engine::Node>& ring, bool isQuick);
/// The festival's item slots, when an open festival has items for the camp.
Ref<engine::Node> openFestivalItems();
/// Fades them out, ending a show that is held.
void closeFestivalItems(const Ref<engine::Node>& panel);

}

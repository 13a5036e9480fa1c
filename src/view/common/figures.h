#pragma once

#include "base/ref.h"
#include "engine/geometry.h"

class Monster;
class UILayout;
namespace engine {
class Node;
}

/// Map units that stand on a screen.
namespace Figures {

/// It idles by itself, from a random frame on.
Ref<Monster> monster(int baseID, int level = 1);
/// The largest scale, up to `most`, at which it is no higher than `height`.
double scaleToFit(const Monster& figure, double height, double most);
/// Puts the figure on the point, over a shadow of that scale unless it is 0. Returns the node that holds both.
Ref<engine::Node> stand(UILayout& ui, const Ref<engine::Node>& figure, engine::Vec2 foot, double shadowScale = 0);

/// The width for which the shadow is drawn.
inline constexpr double kShadowWidth = 64;

}

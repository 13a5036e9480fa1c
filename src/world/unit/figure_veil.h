#pragma once

#include "engine/geometry.h"

#include <optional>

class Map;
class Unit;

/// Which figure is drawn see-through over which. Figures are drawn by their feet, the nearer in front, so a big one
/// that stands nearer may hide a hero of the party whole, and a hero the object that the party has come to use. While a
/// figure drawn in front hides most of a hero's face or of its whole figure, or much of an object that the party stands
/// by and may use, it is drawn see-through (`ClipOnMap::setVeil`); it comes back as it leaves. The party's heroes do
/// not veil each other.
namespace FigureVeil {

/// How much of a hero's face a figure in front must cover to be veiled.
inline constexpr double kHidingShare = 0.5;
/// How much of a hero's whole figure: one that reaches up past the hero's middle hides the hero as well, as the camp's
/// bonfire, whose flames reach a hero who stands straight behind it up to the eyes, while leaving half the face bare.
/// One that reaches to the knees does not.
inline constexpr double kHidingShareOfAFigure = 0.4;
/// How much of an object that the party may use: less, as an object is often low and a hero's figure narrow.
inline constexpr double kHidingShareOfAnObject = 0.25;
/// How far a figure veils while a battle is on: there the figure in front is what the party fights, or stands among
/// the fighters, and the player must still see it plainly; the hero behind shows through it less.
inline constexpr double kFightVeil = 0.4;
/// Map frames that a figure takes to turn see-through or whole again.
inline constexpr double kVeilFrames = 12;

/// Moves the veil of every figure of the map's units toward what it hides now, by `frames` map frames.
void refresh(const Map& map, double frames);

/// The box that its picture is drawn in, or its figure's while it shows none.
std::optional<engine::Rect> drawnOnScreen(const Unit& unit);

}

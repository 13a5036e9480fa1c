#pragma once

#include "base/ref.h"
#include "engine/color.h"
#include "engine/geometry.h"

#include <optional>
#include <string>

class ClipOnMap;
class Effect;
class UILayout;

/// The shows of festival items. The player's own play on a sky layout, which has the component "white" and the flag
/// "flag_lines", while the map scrolls away from the player; other players' play on the map HUD.
namespace FestivalUtils {

// ---- Rockets

/// Where sparks fly apart.
struct Burst {
    engine::Vec2 at;
    engine::Color color;
    /// The row of "hanabi_wenzi" whose pattern they draw.
    std::optional<int> wenzi;
};

void startHanabi(const Ref<ClipOnMap>& unit, int itemID, const Ref<UILayout>& sky);
void stopHanabi(const Ref<ClipOnMap>& unit);
void hanabiShot();
void hanabiBoom(const Burst& burst, bool isOnline = false);
/// Writes the next line on the sky, unless one is there.
void checkHanabiLines();
/// One burst on `hud`, by default the map HUD, unless that is crowded with sparks.
void hanabiOnline(Ref<UILayout> hud = {});

// ---- A fountain on the tile in front of a unit, which lasts until 90 frames after the last call

/// Absent if one was only prolonged, or that tile is not free. The player's own comes with the item's sound.
Ref<Effect> startFirework(const Ref<ClipOnMap>& unit, int itemID, bool isSelf);
void resumeFirework(const Ref<ClipOnMap>& unit);
void stopFirework(const Ref<ClipOnMap>& unit, bool isSelf = false, bool immediately = false);
void removeFirework(const Ref<Effect>& clip, bool immediately = false);

// ---- Confetti

void startConfetti(const Ref<ClipOnMap>& unit, const Ref<UILayout>& sky);
void stopConfetti(const Ref<ClipOnMap>& unit);
/// Nothing while no show runs.
void confettiShot();
/// One shot on `hud`, by default the map HUD, unless the last is still falling.
void confettiOnline(Ref<UILayout> hud = {});

void clearOnScene();

}

// The frame of a festival show, and the fountain on a tile. The rockets and the confetti have files of their own.
#include "world/clip/festival_utils.h"

#include "model/festival/info_festival.h"
#include "runtime/looper.h"
#include "runtime/random.h"
#include "runtime/sound.h"
#include "ui/ui_layout.h"
#include "world/clip/effect.h"
#include "world/clip/festival_show.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_utils.h"

#include <cmath>

namespace FestivalShow {
namespace {

constexpr double kScrollTime = 30;
constexpr int kFlashDepth = 200;
constexpr double kFlashOpacity = 35;

// The sky is held weakly: a show counts as running only while its layout exists and stop has not
// been called.
struct Show {
    Weak<UILayout> sky;
    std::string taskName;
    double flashLevel = 0;
} show;

void dropPieces() {
    dropRockets();
    dropConfetti();
}

void scrollBy(const ClipOnMap& unit, int tilesBack, const Callback<void()>& onComplete) {
    const MapPoint to = unit.map->tileToMap(unit.tile->x - tilesBack, unit.tile->y - tilesBack);
    unit.map->tweenScrollTo(to.x, to.y, {.frames = kScrollTime, .onComplete = onComplete});
}

}

void start(const Ref<ClipOnMap>& unit, int tilesBack, const Ref<UILayout>& sky, const std::string& taskName,
           const Callback<void(double)>& update) {
    stop(unit);
    // Limited so that the target stays at tile 1 or above: a unit at (4, 12) with 10 tiles back
    // moves min(10, 3, 11) = 3 and ends at (1, 9).
    scrollBy(*unit, std::min({tilesBack, unit->tile->x - 1, unit->tile->y - 1}), {});
    // Clears at once instead of waiting for the scroll that stop has begun.
    dropPieces();
    const auto white = sky->component("white");
    white->setOpacity(0);
    white->setDepth(kFlashDepth);
    // Also sets the flash level back to 0.
    show = {sky, taskName};
    sky->addEnterFrame(taskName, [white, update](double seconds) {
        const double ticks = seconds * FrameLooper::kFramesPerSecond;
        // The factor alone would never reach zero; with the subtraction a flash is gone after
        // about 26 ticks.
        show.flashLevel = std::max(0.0, show.flashLevel * std::pow(0.98, ticks) - 0.03 * ticks);
        // Comes before the opacity is set, so a flash raised by a burst in this call shows at full
        // strength in the same frame.
        update(ticks);
        white->setOpacity(show.flashLevel * kFlashOpacity);
    });
}

void stop(const Ref<ClipOnMap>& unit) {
    if (const auto running = sky()) {
        running->removeEnterFrame(show.taskName);
        running->removeLabelGroupOnFlag("flag_lines");
    }
    // From here sky() is absent, so nothing new is shot, while the pieces stand still until the
    // scroll is complete.
    show.sky.reset();
    scrollBy(*unit, 0, dropPieces);
}

Ref<UILayout> sky() {
    return show.sky.lock();
}

void flash() {
    show.flashLevel = 1;
}

// The power makes the slowdown independent of frame length. Speed is reduced before the move, so
// 10 at a decay of 0.95 covers 9.5 in the first tick. gSpeed is only lowered here; the caller has
// to add it to the offset.
void Thrown::advance(double ticks) {
    speed *= std::pow(decay, ticks);
    offset += engine::Vec2{std::cos(angle), std::sin(angle)} * (speed * ticks);
    gSpeed -= g * ticks;
}

double randomWhole(double low, double high) {
    // From 15 to 20 there are six values: a draw of 0.99 gives floor(5.94) = 5, hence 20. A
    // fraction in low is kept.
    return low + std::floor(Unseeded::next() * (high - low + 1));
}

engine::Color randomColor(int lowestChannel) {
    return {Unseeded::nextInt(lowestChannel, 255), Unseeded::nextInt(lowestChannel, 255),
            Unseeded::nextInt(lowestChannel, 255)};
}

}

namespace FestivalUtils {
namespace {

constexpr double kFireworkTime = 90;
constexpr double kFireworkFade = 10;

struct Firework {
    Weak<Effect> clip;
    TimeoutId timer;
    // Kept so that stopFirework ends the same sound; empty unless the firework was started with
    // isSelf.
    std::string sound;
};

/// By the id of the unit that it stands before.
std::map<int, Firework> fireworks;

}

Ref<Effect> startFirework(const Ref<ClipOnMap>& unit, int itemID, bool isSelf) {
    if (fireworks[unit->id].clip) {
        // One that still burns gets its full time again instead of a second clip, and the absent
        // result tells the caller that none was made.
        resumeFirework(unit);
        return {};
    }
    // Clears the timer and any sound left from the unit's previous firework.
    stopFirework(unit, isSelf, true);
    const auto tile = MapUtils::findFrontTile(*unit);
    if (!tile) return {};

    const auto clip = make<Effect>();
    const MapPoint at = unit->map->tileToMap(tile);
    clip->load("firework_1");
    clip->display(unit->map.lock(), at.x, at.y);
    // A reference into a std::map stays valid while other entries are added.
    Firework& firework = fireworks[unit->id];
    firework.clip = clip;
    resumeFirework(unit);
    if (isSelf) firework.sound = InfoFestival::useItemSound(itemID, 1);
    if (isSelf && !firework.sound.empty()) Sound::playSound(firework.sound, {.isLoop = true});
    return clip;
}

void resumeFirework(const Ref<ClipOnMap>& unit) {
    Firework& firework = fireworks[unit->id];
    Looper::clearTimeout(firework.timer);
    if (!firework.clip) return;
    // Captures the id and looks the entry up when the time comes. If the map has been cleared by
    // then, the lookup makes an empty entry and nothing is removed.
    const auto burnOut = [id = unit->id] { removeFirework(std::exchange(fireworks[id].clip, {}).lock()); };
    firework.timer = Looper::setTimeout(burnOut, kFireworkTime, unit.get());
}

void stopFirework(const Ref<ClipOnMap>& unit, bool isSelf, bool immediately) {
    Firework& firework = fireworks[unit->id];
    Looper::clearTimeout(firework.timer);
    // The name is emptied as it is used, so a second call does not stop the sound again.
    if (isSelf && !firework.sound.empty()) Sound::stopSound(std::exchange(firework.sound, {}));
    removeFirework(std::exchange(firework.clip, {}).lock(), immediately);
}

void removeFirework(const Ref<Effect>& clip, bool immediately) {
    // Callers pass the result of a weak lock, which may be null.
    if (!clip || clip->isCleanedUp()) return;
    if (immediately) return clip->removeFromParent();
    clip->removeFromMap();
    clip->destroy();
    clip->getEffectGen()->fadeTo(kFireworkFade, 0);
}

// Forgets all state without taking nodes out of their parents.
void clearOnScene() {
    FestivalShow::clearRockets();
    FestivalShow::clearConfetti();
    FestivalShow::show = {};
    fireworks.clear();
}

}

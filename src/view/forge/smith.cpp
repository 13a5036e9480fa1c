/*
 * Moves a smith on the map through speech, a piece falling on his anvil, hammer swings and their
 * effects. `layOnAnvil` and `clearAnvil` form a pair: the first turns him and gives him the
 * weapon, the second undoes both. The other acts are single shots, delayed by timers that are
 * registered on the unit.
 */
#include "view/forge/smith.h"

#include "engine/action.h"
#include "engine/sprite.h"
#include "runtime/localization.h"
#include "runtime/looper.h"
#include "runtime/sound.h"
#include "ui/layer_config.h"
#include "ui/style.h"
#include "world/clip/drop_item.h"
#include "world/clip/effect.h"
#include "world/map/map.h"
#include "world/map/map_effect.h"
#include "world/map/map_frame_manager.h"
#include "world/map/tile.h"
#include "world/unit/unit.h"

#include <algorithm>

using namespace engine::action;

namespace {

constexpr int kWeaponLayer = 3;
/// Twice the size for which icons are drawn.
constexpr double kPieceSize = 128;
/// Above this, the speech of a smith as tall as his building would be off the zoomed screen.
constexpr double kHighestSpeech = 130;
constexpr double kFallHeight = 80;
constexpr double kFallSeconds = 0.2;
constexpr double kLandingShake = 2;
constexpr double kFadeInFrames = 12;
constexpr double kSwingLineFrames = 15;
constexpr double kComplaintFrames = 60;
constexpr double kClangFrames = 26;
constexpr double kEffectLingerFrames = 5;

double secondsOf(double frames) {
    return frames / FrameLooper::kFramesPerSecond;
}

/// On the screen: the tile below the smith, moved by map pixels and then lifted by screen pixels.
engine::Vec2 anvilPoint(const Unit& smith, MapPoint shift, double lift) {
    // For a smith of size 2 on row 10 this is row 12.
    const MapPoint anvil = smith.map->tileToMap(smith.tile->x, smith.tile->y + smith.size);
    return smith.map->mapToScreen(anvil.x + shift.x, anvil.y + shift.y) + engine::Vec2{0, lift};
}

void playOnAnvil(const Unit& smith, const std::string& name, double scale) {
    const auto effect = make<Effect>();
    effect->load(name);
    effect->refreshSpine();
    effect->setScale(scale);
    effect->setPosition(anvilPoint(smith, {-12, -12}, 20));
    LayerConfig::addToScene(effect, LayerConfig::sys + 2);
    // The clip is hidden as soon as the animation ends, but removed only 5 frames later, so it
    // isn't taken away from inside its own callback.
    effect->setAction("idle", 1, [](Clip& clip) {
        clip.setVisible(false);
        MapFrameManager::setTimeout([&clip] { clip.removeFromParent(); }, kEffectLingerFrames, &clip);
    });
}

}

Smith::Smith(Ref<Unit> unit) : unit_(std::move(unit)) {}

Smith::~Smith() = default;

void Smith::say(const std::string& line, double frames) const {
    if (line.empty()) return unit_->removeSay();
    // A unit 150 high has its speech moved down by 20; up to a height of 130 it stays where it is.
    const double tooHigh = std::max(0.0, unit_->getTotalHeight() - kHighestSpeech);
    unit_->say(getSrcText(line), frames, {}, {0, -tooHigh});
}

void Smith::complain() const {
    say("出了什么问题？", kComplaintFrames);
}

void Smith::layOnAnvil(const rewardInfo& piece, int depth) {
    const auto display = make<engine::Node>();
    // The fade below runs on this empty node and reaches the shadow and the item only through the
    // cascade.
    display->setCascadeOpacity(true);
    display->add<engine::Sprite>("#map_assets_shadow");
    const auto item = display->add<DropItem>();
    item->setDrop(piece);
    // Brings icons to one width: an item 64 wide is doubled.
    item->setScale(kPieceSize / item->originalWidth);
    // Only the item starts 80 higher and falls; the shadow waits on the anvil. The map shakes when
    // the fall is over.
    item->setPositionY(kFallHeight);
    item->runAction(sequence(
        {moveTo(kFallSeconds, {0, 0}, engine::Ease::InOutBack), call([] { MapEffect::quake(kLandingShake); })}));

    display->setPosition(anvilPoint(*unit_, {-8, 0}, 12));
    display->setOpacity(0);
    display->runAction(fadeIn(secondsOf(kFadeInFrames)));
    LayerConfig::addToScene(display, depth);
    // A weak reference, as the scene owns the node and the piece may be gone before `clearAnvil`
    // runs.
    piece_ = display;

    unit_->setAngle(engine::toRadians(90));
    unit_->setAvatar("m_weapon_03", kWeaponLayer);
}

void Smith::clearAnvil(double fadeFrames) {
    // The member is emptied before the fade, so a second call finds nothing and a new piece can be
    // laid while the old one fades. The smith's pose is reset even without a piece.
    if (const auto display = std::exchange(piece_, {}).lock()) {
        display->stopAllActions();
        display->runAction(sequence({fadeOut(secondsOf(fadeFrames)), removeSelf()}));
    }
    unit_->setAngle(0);
    unit_->removeAvatar(kWeaponLayer);
}

void Smith::setAnvilVisible(bool visible) const {
    if (piece_) piece_->setVisible(visible);
}

void Smith::hammer(const std::string& line) const {
    say(line, kSwingLineFrames);
    unit_->playOnce("forge");
    // The sound starts at frame 26, 4 frames ahead of `kStrikeFrames`.
    after(kClangFrames, [] { Sound::playSound("forge"); });
}

void Smith::strike(double delay, const std::string& effect, double scale) const {
    // Captures the unit and copies of the arguments instead of `this`, so the strike doesn't need
    // the `Smith` object any more.
    after(delay, [smith = unit_, effect, scale] {
        MapEffect::quake();
        if (!effect.empty()) playOnAnvil(*smith, effect, scale);
    });
}

void Smith::after(double frames, Callback<void()> action) const {
    Looper::setTimeout(std::move(action), frames, unit_.get());
}

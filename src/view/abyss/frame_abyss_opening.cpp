// The opening of the next area: its key stone leaps to the gate, circles it and falls in.
#include "engine/action.h"
#include "model/abyss/info_abyss_reward.h"
#include "runtime/icon_manager.h"
#include "runtime/misc_config.h"
#include "runtime/sound.h"
#include "view/abyss/frame_abyss.h"
#include "view/abyss/frame_area_gift.h"
#include "view/abyss/gate_show.h"
#include "view/common/drop_slot.h"
#include "world/clip/drop_item.h"
#include "world/map/map.h"
#include "world/map/map_effect.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/unit.h"

#include <cmath>
#include <numbers>

namespace {

namespace action = engine::action;
using std::numbers::pi;

constexpr double kOpeningFadeSeconds = 0.2;
constexpr double kReturnFrames = 60;
constexpr double kOpeningZoom = 1.4;

/// Times are frames, except those of the pulse.
class KeyStone final : public Object {
public:
    // onOver is called once, from vanish, after a pause of kPauseFrames.
    KeyStone(int itemID, MapPoint center, Callback<void()> onOver)
        : itemID_(itemID), center_(center), onOver_(std::move(onOver)) {}

    // Starts a chain in which each step sets off the next: land, rise, orbit, collapse, vanish.
    // The caller keeps no reference to the object, so the references captured by the callbacks
    // must carry it through to the end.
    void leap(MapPoint from, MapPoint to) {
        stone_->setDrop({DropType::ITEM, ItemCount{itemID_, 1}});
        stone_->getLocked = true;
        stone_->setScale(size_);
        stone_->setForceLight(255);
        stone_->display(Map::current.lock(), from.x, from.y);
        // Grows by a step per call, from 0.3 to the full 0.5 in about four.
        const auto grow = [this] { stone_->setScale(size_ = std::min(size_ + kGrowth, kFullSize)); };
        stone_->jump(to, kLeapSpeed, kLeapHeight, [self = refOf(this)] { self->land(); }, kShortestLeap, grow);
    }

private:
    static constexpr double kFullSize = 0.5;
    static constexpr double kGrowth = 0.05;
    static constexpr double kLeapSpeed = 10;
    static constexpr double kLeapHeight = 50;
    static constexpr double kShortestLeap = 20;
    static constexpr double kGlowOpacity = 200;
    static constexpr double kQuickPulse = 0.2;
    static constexpr double kQuickestPulse = 0.05;
    static constexpr double kWarmUpFrames = 30;
    static constexpr double kRiseFrames = 200;
    static constexpr double kRiseHeight = 100;
    static constexpr double kOrbitZoom = 1.2;
    static constexpr double kOrbitDrop = -120;
    static constexpr double kTopSpeed = 0.05;
    static constexpr double kLeastSpeed = 0.005;
    // Twice around the gate, in radians.
    static constexpr double kFullTurn = 4 * pi;
    static constexpr double kPauseFrames = 60;
    static constexpr double kSoundDelay = 18;
    static constexpr double kCollapseFrames = 45;
    static constexpr double kQuakeRange = 16;
    static constexpr double kFlashUpFrames = 10;
    static constexpr double kFlashDownFrames = 120;

    void after(double frames, void (KeyStone::*step)()) {
        MapFrameManager::setTimeout([self = refOf(this), step] { (self.get()->*step)(); }, frames);
    }

    // The glow is the item's own icon, blended additively over the stone. As a child of the
    // stone's bitmap it follows each movement without being placed again.
    void land() {
        glow_ = make<engine::Sprite>(IconManager::getItemIcon(itemID_));
        glow_->setBlend(engine::kBlendAdd);
        glow_->setAnchor({0, 0});
        stone_->bmp->addChild(glow_);
        MapFrameManager::startLoop(this, &KeyStone::pulse);
        // The pulse quickens during the warm-up, pulseSeconds_ going from 1 down to 0.2.
        MapFrameManager::tween(kWarmUpFrames, pulseSeconds_, kQuickPulse, "", {},
                               [self = refOf(this)](double seconds) { self->pulseSeconds_ = seconds; });
        after(kWarmUpFrames, &KeyStone::rise);
    }

    // Adds to a running phase instead of computing it from the total time, so the glow does not
    // jump when pulseSeconds_ changes. The opacity is 0 at phase 0, 200 at phase 1 and 0 again at
    // phase 2, so pulseSeconds_ is the time from dark to bright.
    void pulse(const Tick& tick) {
        pulsePhase_ += tick.passed / FrameLooper::kFramesPerSecond / pulseSeconds_;
        glow_->setOpacity(kGlowOpacity * (1 - std::cos(pi * pulsePhase_)) / 2);
    }

    void rise() {
        Sound::playSound(MiscConfig::sfx_shrine_read);
        // Radius and angle are taken from where the stone landed, so the orbit starts there
        // without a jump.
        radius_ = stone_->getRange(center_);
        startAngle_ = std::atan2(stone_->y - center_.y, stone_->x - center_.x);
        MapFrameManager::tween(kRiseFrames, 0, kRiseHeight, "", {}, [stone = stone_](double z) { stone->z = z; });
        Map::current->tweenViewZoom(kOrbitZoom, kRiseFrames, {}, true);
        Map::current->setPositionOffsetTween(GateShow::kMapOffset, 0, kOrbitDrop, kRiseFrames);
        MapFrameManager::startLoop(this, &KeyStone::orbit);
    }

    void orbit(const Tick& tick) {
        // The last radian of the two turns is the slowing part. It is noted before turned_
        // changes, so that the step which crosses the border can be told from later ones.
        const bool wasSlowing = turned_ >= kFullTurn - 1;
        speed_ = wasSlowing ? std::max(kLeastSpeed, speed_ - speed_ * std::pow(0.3, tick.passed))
                            : speed_ + (kTopSpeed - speed_) * std::pow(0.2, tick.passed);
        // Stops at the full turn, but the loop goes on drawing, which lets collapse move the stone
        // merely by changing radius_.
        turned_ = std::min(turned_ + speed_ * tick.passed, kFullTurn);
        // True for a single tick, since turned_ never falls, so collapse is scheduled once.
        if (!wasSlowing && turned_ >= kFullTurn - 1) after(kPauseFrames, &KeyStone::collapse);
        const double angle = startAngle_ + turned_;
        stone_->setBmpY();
        stone_->draw(center_.x + radius_ * std::cos(angle), center_.y + radius_ * std::sin(angle), true);
    }

    // Shrinks the radius to 0 while orbit is still running, which draws the stone into the gate.
    void collapse() {
        MapFrameManager::setTimeout([] { Sound::playSound(MiscConfig::sfx_area_open); }, kSoundDelay);
        const auto shrink = [self = refOf(this)](const TweenValues& now) {
            self->radius_ = now[0];
            // The tween ends at 0 and pulse divides by this value, so it is held at 0.05 or above.
            self->pulseSeconds_ = std::max(kQuickestPulse, now[1]);
        };
        MapFrameManager::tween(
            kCollapseFrames, {radius_, pulseSeconds_}, {0, 0}, "inCubic", [self = refOf(this)] { self->vanish(); },
            shrink);
    }

    void vanish() {
        // Ends the loops started under this object before the stone they work on is taken off the
        // map.
        MapFrameManager::clearLoop(this);
        stone_->removeFromParent();
        MapEffect::quake(kQuakeRange);
        const auto flash = [](double opacity) { Map::current->setLightMask(opacity); };
        const auto fadeFlash = [flash] {
            MapFrameManager::tween(kFlashDownFrames, 255, 0, "", [] { Map::current->clearLightMask(); }, flash);
        };
        // The light rises for 10 frames and fades for 120, after which the mask is cleared.
        // onOver_ is called at frame 60, so the screen returns while the flash is still fading.
        MapFrameManager::tween(kFlashUpFrames, 0, 255, "", fadeFlash, flash);
        MapFrameManager::setTimeout(onOver_, kPauseFrames);
    }

    const int itemID_;
    const MapPoint center_;
    const Callback<void()> onOver_;
    const Ref<DropItem> stone_ = make<DropItem>();
    Ref<engine::Sprite> glow_;
    double size_ = 0.3;
    double pulseSeconds_ = 1;
    double pulsePhase_ = 0;
    double radius_ = 0;
    double startAngle_ = 0;
    double turned_ = 0;
    double speed_ = 0;
};

}

void FRAME_abyss::showOpening(const Row& area) {
    const int itemID = area.integer("open_item");
    openUI_ = createUIOnFlag("flag_target", "frame_abyss_area_open");
    openUI_->blockTouches("bg");
    const auto slot = openUI_->widgetOnFlag<DropSlot>("flag_slot", "slot_01");
    slot->setDrop({DropType::ITEM, ItemCount{itemID, 1}});
    slot->setDetailEnabled(true);
    // The show starts only from openArea's callback, not from the tap itself.
    openUI_->button("bt_open", [this, areaID = area.id(), itemID] {
        InfoAbyssReward::openArea(areaID, safeFunc([this, itemID] { playOpening(itemID); }));
    });
}

void FRAME_abyss::playOpening(int itemID) {
    noCloseByKey = true;
    Sound::playMusicOnce(MiscConfig::area_open_bgm, true);
    // Read before the panel starts to move and then removes itself, so that the stone leaps from
    // the slot where the player saw it.
    const MapPoint from = Map::current->screenToMap(openUI_->toScreen(openUI_->flag("flag_slot").center()));
    const MapPoint stage = GateShow::stageOf(*npc_);
    GateShow::clearStage(*this, stage);
    gift_->runAction(action::fadeOut(kOpeningFadeSeconds));
    // Lets the fade of the panel reach its children too.
    openUI_->setCascadeOpacity(true);
    openUI_->runAction(action::sequence({action::together({action::moveBy(kOpeningFadeSeconds, {0, -openUI_->height}),
                                                           action::fadeOut(kOpeningFadeSeconds)}),
                                         action::removeSelf()}));
    // The stone leaps from the slot to the stage, and circles the gate's tile at the distance
    // between the two.
    make<KeyStone>(itemID, Map::current->tileToMap(npc_->tile), safeFunc([this] { endOpening(); }))->leap(from, stage);
}

// Undoes what playOpening set up: closing by key, the mask, the gift, the party, the view and the
// music. openUI_ needs nothing, having removed itself after its fade.
void FRAME_abyss::endOpening() {
    noCloseByKey = false;
    hide("mask1");
    gift_->runAction(action::fadeIn(kOpeningFadeSeconds));
    GateShow::bringPartyBack();
    showOpenedArea();
    Map::current->tweenScrollTo(npc_->getCenter().x, npc_->getCenter().y);
    Map::current->tweenViewZoom(kOpeningZoom, kReturnFrames, {}, true);
    // Replaces the offset that rise left under the same key with this screen's own, over the same
    // 60 frames as the zoom.
    Map::current->setPositionOffsetTween(GateShow::kMapOffset, mapOffset().x, mapOffset().y, kReturnFrames);
    Sound::stopMusicOnce();
}

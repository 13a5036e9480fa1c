/*
 * Plays a show on the map for a side screen: `takeStage` fades the screen, holds the party and
 * sets up a figure, and `leaveStage` glides back and lets `endShow` restore the screen. `figure_`
 * tells whether a show is running, and delayed steps check it before they act. Closing the screen
 * midway releases the map through the same `releaseMap`, after which a late `endShow` finds
 * nothing to do.
 */
#include "view/common/stage_screen.h"

#include "engine/action.h"
#include "engine/director.h"
#include "ui/pop_manager.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"
#include "world/unit/unit.h"

using namespace engine::action;

namespace {

/// Names the steering lock and the map's offset.
constexpr const char* kShow = "transferEffect";
constexpr double kGlideFrames = 30;
constexpr double kFadeSeconds = 0.2;
constexpr double kStageOpaque = 255;
constexpr double kMaskOpacity = 100;

// Locks the player's steering and fades the team out over the glide, or undoes both. Without a
// current player only the fade takes place.
void holdParty(bool isHeld) {
    if (Player::current) Player::current->setGoDirectionLocked(kShow, isHeld);
    for (const auto& unit : TeamManager::getUnits()) {
        unit->getEffectGen()->fadeTo(kGlideFrames, isHeld ? 0 : kStageOpaque, engine::Ease::OutQuad);
    }
}

void glideTo(Map& map, MapPoint point) {
    map.tweenScrollTo(point.x, point.y, {.frames = kGlideFrames, .noFix = true});
    map.tweenFov(point.x, point.y, kGlideFrames);
}

}

StageScreen::StageScreen(std::string layout, Ref<ClipOnMap> npc) : SidePanel(std::move(layout)), npc_(std::move(npc)) {}

StageScreen::~StageScreen() = default;

double StageScreen::focusX() const {
    const auto panel = component("bg");
    // Halfway between the panel's right edge and "flag_side": a panel from 0 to 300 and a flag at
    // 900 give 600.
    return (panel->x + panel->width + flag("flag_side").x) / 2;
}

void StageScreen::onClose() {
    releaseMap();
}

void StageScreen::takeStage(const Ref<Map>& map, const Ref<Unit>& figure, MapPoint spot, std::optional<double> angle) {
    show("big_mask");
    noCloseByKey = true;
    fadeScreen(0, 0);
    holdParty(true);
    map->setPositionOffset(kShow, engine::Director::viewSize().width / 2 - focusX(), 0);
    figure_ = figure;
    if (angle) figure_->setAngle(*angle);
    figure_->display(map, spot.x, spot.y);
    glideTo(*map, spot);
}

void StageScreen::after(double seconds, Callback<void()> action) {
    runAction(sequence({delay(seconds), call([this, action] {
                            if (figure_) action();
                        })}));
}

void StageScreen::fadeScreen(double opacity, double maskOpacity) {
    runAction(fadeTo(kFadeSeconds, opacity));
    PopManager::setMaskOpacity(maskOpacity);
}

void StageScreen::leaveStage() {
    // Needs a running show, as `figure_` is read unchecked.
    const Ref<Map> map = figure_->map.lock();
    // With the figure's map gone there is nothing to glide over, so the show ends at once.
    if (!map) return endShow();
    map->setPositionOffsetTween(kShow, 0, 0, kGlideFrames);
    glideTo(*map, npc_->getCenter());
    figure_->getEffectGen()->fadeTo(kGlideFrames, kStageOpaque, engine::Ease::OutQuad);
    // Waits as long as the glide lasts, so that the figure and the map's offset are not taken away
    // in the middle of it.
    MapFrameManager::setTimeout(safeFunc([this] { endShow(); }), kGlideFrames, this);
}

void StageScreen::releaseMap() {
    // `figure_` is emptied before the cleanup, so a second call returns at the next line and
    // pending actions see that the show is over.
    const Ref<Unit> figure = std::exchange(figure_, {});
    if (!figure) return;
    if (figure->map) figure->map->setPositionOffset(kShow, 0, 0);
    figure->removeFromParent();
    holdParty(false);
}

void StageScreen::endShow() {
    if (!figure_) return;
    releaseMap();
    fadeScreen(kStageOpaque, kMaskOpacity);
    hide("big_mask");
    noCloseByKey = false;
}

/*
 * Clears the map beside a gate for a screen, and later shows the party again. clearStage starts
 * the slide, the fade and the camera moves together; it does not restore the party, so its caller
 * has to follow it with bringPartyBack.
 */
#include "view/abyss/gate_show.h"

#include "engine/action.h"
#include "ui/ui_layout.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/unit/team_manager.h"

namespace GateShow {
namespace {

constexpr int kStageColumns = 2;
constexpr double kPartyFadeFrames = 30;
constexpr double kTurnFrames = 10;
constexpr double kSlideSeconds = 0.2;

void fadeParty(double opacity) {
    for (const auto& hero : TeamManager::getTeam()) hero->getEffectGen()->fadeTo(kPartyFadeFrames, opacity);
}

}

MapPoint stageOf(const Unit& gate) {
    // A gate on tile (10, 7) gives the map point of tile (12, 7).
    return gate.map->tileToMap(gate.tile->x + kStageColumns, gate.tile->y);
}

void clearStage(UILayout& screen, MapPoint lookAt) {
    screen.show("mask1");
    screen.runAction(engine::action::moveBy(kSlideSeconds, {screen.component("mask")->width, 0}));
    fadeParty(0);
    Map::current->setPositionOffsetTween(kMapOffset, 0, 0, kTurnFrames);
    Map::current->tweenFov(lookAt.x, lookAt.y, kTurnFrames);
    Map::current->tweenScrollTo(lookAt.x, lookAt.y, {.frames = kTurnFrames});
}

void bringPartyBack() {
    fadeParty(255);
}

}

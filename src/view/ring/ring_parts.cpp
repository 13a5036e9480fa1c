/*
 * Builds rings and supplies the steps that their buttons and shows share. A ring is opened first
 * with its actions numbered from 1, and the helpers then hide, name or decorate single buttons by
 * that number. Those that touch the player look up the current one at the call and do nothing if
 * there is none. The camera and fading helpers return at once while their tweens run on, so a
 * caller that must wait passes a callback or sets a timer.
 */
#include "view/ring/ring_parts.h"

#include "model/building/info_building.h"
#include "model/hero/info_hero.h"
#include "model/user/info_function.h"
#include "runtime/game_config.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "view/building/frame_building_plus.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/unit/team_manager.h"

namespace Rings {

Ring openRing(const Ref<Unit>& unit, const std::string& uiName, std::initializer_list<Action> actions) {
    const auto ring = make<NAV_base>(unit, uiName);
    // Raised before use, so the first action lands on button 1. An empty list sets none and leaves
    // it to the caller.
    int index = 0;
    for (const Action& action : actions) ring->setAction(++index, action);
    return ring;
}

bool showIfOpen(const Ring& ring, int index, int feature) {
    const bool isOpen = static_cast<bool>(InfoFunction::checkFuncOpen(feature));
    ring->setButtonVisible(index, isOpen);
    return isOpen;
}

bool offerFeature(const Ring& ring, int index, int feature) {
    // A closed feature keeps its button hidden and its caption untouched.
    if (!showIfOpen(ring, index, feature)) return false;
    ring->setButtonName(index, InfoFunction::checkFuncOpen(feature).text("name"));
    return true;
}

void offerPlugIns(const Ring& ring, int index, int feature) {
    offerFeature(ring, index, feature);
    // The action is set whether or not the button shows. It captures the unit alone, not the whole
    // ring.
    ring->setAction(index, [npc = ring->npc] { FRAME_building_plus::open(npc); });
}

Action withSound(Owner npc, Action action) {
    // The building's tag is read now and stored, so the action doesn't need the unit when it is
    // tapped.
    return [tag = npc->data.integer("building"), action = std::move(action)] {
        InfoBuilding::playOpenSfx(tag);
        action();
    };
}

void followRedot(const Ring& ring, int index, ManagerInfo::DataTopics topics, const Callback<int()>& count) {
    // The count is asked for again whenever the callback runs, so the dot follows the current
    // value.
    ring->follow(topics, [=] { ring->face(index).show("redot", count() > 0); });
}

void showItem(UILayout& face, int itemID, const ItemShadow& shadow) {
    constexpr int kIconDepth = 100;
    const std::string icon = IconManager::getItemIcon(itemID);
    face.createIconOnFlag("flag_icon", icon, {.fit = SCALE_TYPE::SMALL, .depth = kIconDepth});
    // The shadow is the same icon a second time, blackened and translucent. Its depth must stay
    // below the icon's 100, or it would cover it.
    const auto copy = face.createIconOnFlag(shadow.flag, icon, {.fit = SCALE_TYPE::SMALL, .depth = shadow.depth});
    copy->setColor(Style::black);
    copy->setOpacity(shadow.opacity);
}

void facePlayerTo(const Unit& unit) {
    if (Player::current) Player::current->faceTo(unit);
}

void renewRing() {
    if (Player::current) Player::current->npcChanged(true);
}

void rescanNear() {
    if (Player::current) Player::current->checkNearNpc();
}

bool requireFullTeam() {
    // With a team size of 4, three heroes bring the toast and false; four or more pass.
    if (InfoHero::countTeam() >= GameConfig::hero_team_num) return true;
    Alert::open(StringUtil::replace(getSrcText("队伍不满{1}人"), GameConfig::hero_team_num));
    return false;
}

// Opacity runs from 0, hidden, to 255, fully visible. Each hero fades on its own, and nothing
// reports the end.
void fadeParty(double opacity, double frames) {
    for (const auto& hero : TeamManager::getTeam())
        hero->getEffectGen()->fadeTo(frames, opacity, engine::Ease::OutQuad);
}

// Both tweens get the same number of frames, so view and scroll arrive together; the callback
// hangs on the scroll alone.
void lookAt(MapPoint point, double frames, Action onComplete) {
    Map::current->tweenFov(point.x, point.y, frames);
    Map::current->tweenScrollTo(point.x, point.y, {.frames = frames, .onComplete = std::move(onComplete)});
}

// Hides the thing at once, so call it just before the jump starts. The steps then set 0.35, 0.5,
// 0.65, 0.8, 0.95 and 1, where it is capped; a jump with fewer than six steps would leave it
// smaller.
Action growing(const Ref<Clip>& thing) {
    constexpr double kStart = 0.2;
    constexpr double kStep = 0.15;
    thing->setScale(0);
    // The scale lives in a shared value, so copies of the action go on from the same size. The
    // weak reference doesn't keep the thing alive.
    return [thing = Weak<Clip>(thing), scale = make<double>(kStart)] {
        *scale = std::min(1.0, *scale + kStep);
        if (thing) thing->setScale(*scale);
    };
}

}

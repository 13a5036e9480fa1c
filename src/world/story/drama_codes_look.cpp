#include "base/callback.h"
#include "base/ref.h"
#include "runtime/localization.h"
#include "runtime/looper.h"
#include "runtime/manager_info.h"
#include "runtime/ports/map_scene.h"
#include "world/clip/unit_effect.h"
#include "world/story/drama_code.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

namespace DramaManager {
namespace {

constexpr char kHidingTag[] = "drama";
constexpr double kFull = 255;
constexpr double kWeakLight = 64;
constexpr double kWeakOpacity = 128;

template <auto restyle>
void restyleUnit(const Args& args) {
    restyle(args.clip(0), args.text(1));
}

void say(const Args& args) {
    args.unit(0)->say(ManagerInfo::parse(Localization::getSrcText(args.text(1))), args.number(2, 0));
}

void setAction(const Args& args) {
    const auto unit = args.clip(0);
    unit->setAction(args.text(1));
    unit->refreshShadow();
}

void battleIdle(const Args& args) {
    const auto unit = args.unit<CombatUnit>(0);
    if (!unit->battleIdleAction.empty()) unit->setAction(unit->battleIdleAction);
}

void effectOnTile(const Args& args) {
    const auto unit = args.clip(0);
    unit->getEffectGen()->castEffect(args.text(2), args.tileCenter(1), {}, 0, unit);
}

void focusOnPlayer(const Args& args) {
    const auto unit = args.unit(0);
    const auto player = thePlayer();
    if (const auto character = unit.as<Npc>()) character->focusTo(player);
    unit->faceToTile(player->tile);
}

void hideCharacters(const Args&) {
    for (const Ref<Npc>& character : Npc::all()) {
        if (!character->checkHidden(kHidingTag)) character->beforeHide = character->isBlock;
        character->setHidden(kHidingTag, true);
        character->isBlock = false;
        character->refreshVisible(true);
    }
}

void recoverCharacters(const Args&) {
    for (const Ref<Npc>& character : Npc::all()) {
        if (!character->beforeHide) continue;
        character->setHidden(kHidingTag, false);
        character->isBlock = *character->beforeHide;
        character->refreshVisible(true);
    }
}

void setWeak(const Ref<Hero>& hero, bool isWeak, double frames, const std::string& easing) {
    const TweenValues end = isWeak ? TweenValues{kWeakLight, kWeakOpacity} : TweenValues{kFull, kFull};
    const auto show = [hero](const TweenValues& now) {
        if (hero->isCleanedUp()) return;
        hero->setForceLight(now[0]);
        hero->setOpacity(now[1]);
    };
    const auto finish = [=] {
        show(end);
        if (!isWeak && !hero->isCleanedUp()) hero->clearForceLight();
    };
    if (frames <= 0) return finish();
    Looper::tween(frames, {hero->forceLight.value_or(kFull), hero->opacity}, end, easing, finish, show);
}

void dimTeam(const Args& args) {
    for (const auto& hero : TeamManager::getTeam()) {
        setWeak(hero, args.isOn(0), args.number(1, 0), args.text(2, "linear"));
    }
}

void initTeam(const Args& args) {
    if (!Player::current) ports::initUnits(args.isOn(0), args.text(1, ""));
}

/// Only the server gives heroes, so of "team-add" there remains the party falling into file.
void regroup(const Args&) {
    const auto player = thePlayer();
    player->regroupTrain(wait());
}

constexpr Code kDramaCodesLookCodes[] = {
    {"unit-style", restyleUnit<initClipWithParam>},
    {"unit-style-new", restyleUnit<initClipWithStyle>},
    {"unit-effect", restyleUnit<initClipWithEffect>},
    {"unit-lasting", [](const Args& args) { args.unit(0)->addLastingEffect(args.text(1), args.number(2, 0)); }},
    {"unit-lastingremove", [](const Args& args) { args.unit(0)->removeLastingEffect(args.text(1)); }},
    {"unit-say", say},
    {"unit-say-remove", [](const Args& args) { args.unit(0)->removeSay(); }},
    {"unit-action", setAction},
    {"unit-action-once", [](const Args& args) { args.clip(0)->playOnce(args.text(1)); }},
    {"unit-battle-idle", battleIdle},
    {"effect-on-tile", effectOnTile},
    {"unit-focus_player", focusOnPlayer},
    {"no-focus-to-player", [](const Args& args) { args.unit<Npc>(0)->setNoFocusToPlayer(true); }},
    {"hide-all-npc", hideCharacters},
    {"recover-all-npc", recoverCharacters},
    {"unit-addtotrain", [](const Args& args) { thePlayer()->addToTrainEx(args.unit(0)); }},
    {"unit-removefromtrain", [](const Args& args) { thePlayer()->removeFromTrainEx(args.unit(0)); }},
    {"player_train_reset", [](const Args&) { thePlayer()->fillTrain(); }},
    {"team-display-weak", dimTeam},
    {"init-team", initTeam},
    {"pet_refresh", [](const Args&) { TeamManager::refreshPets(); }},
    {"pet_follow", [](const Args& args) { thePlayer()->lockTrain(!args.isOn(0)); }},
    {"team-add", regroup},
    {"refresh-all-dummy-pets", ignore},
};

}

std::span<const Code> lookCodes() {
    return kDramaCodesLookCodes;
}

}

// What the HUD shows of the party's surroundings and standing.

#include "engine/action.h"
#include "model/artifact/info_artifact.h"
#include "model/card/info_card.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_party.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dust/info_dust.h"
#include "model/equip/info_equip.h"
#include "model/guide/info_guide.h"
#include "model/hero/info_hero.h"
#include "model/pet/info_pet.h"
#include "model/sigil/info_sigil.h"
#include "runtime/config.h"
#include "runtime/global.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/time.h"
#include "ui/pop_msg.h"
#include "ui/transition.h"
#include "ui/ui_manager.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/hud/exit_strip.h"
#include "view/hud/floor_strip.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/links/banner_links.h"
#include "view/hud/links/party_links.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_focus.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"

namespace {

constexpr double kSafeCheckSeconds = 1;
constexpr double kRecoverFadeSeconds = 0.2;
constexpr int kRecoverDepth = 1000;
constexpr int kDustGuideNpc = 10105;

// A unit that is no Npc ranks as 0.
int priorityOf(const Ref<Unit>& unit) {
    const auto npc = unit.as<Npc>();
    return npc ? npc->priority : 0;
}

void walkOrJump(Player& player, Path path, MapPoint fallback) {
    // goPath is tried only with a path that has steps. If it refuses, the player is put straight
    // on the fallback point.
    if (path.empty() || !player.goPath(std::move(path))) player.draw(fallback.x, fallback.y, true);
}

/// One step of the developer's descent; false when it is over.
bool stepDown(Player& player, const MapEventRef& target, bool isCharacter) {
    const MapPoint point = Map::current->tileToMap(target->x, target->y);
    // The larger of the two offsets, so a diagonal neighbour is at distance 1, and 3 across with 1
    // down is 3.
    const int distance = std::max(std::abs(player.tile->x - target->x), std::abs(player.tile->y - target->y));
    // A character is approached to a neighbouring tile, while any other target has to be stood on.
    // The fallback is the tile with y one greater, which is at distance 1, so the next step finds
    // the player arrived even after a jump.
    if (isCharacter && distance > 1) {
        walkOrJump(player, MapUtils::getPathClose(point.x, point.y), Map::current->tileToMap(target->x, target->y + 1));
        return true;
    }
    if (!isCharacter && distance > 0) {
        walkOrJump(player, MapUtils::getPathTo(point.x, point.y), point);
        return true;
    }
    if (isCharacter) {
        const auto entered = [](const proto::dungeonRun& result) {
            InfoDungeon::enterStage(result);
            DungeonScene::enterDungeon(DungeonScene::ENTER_TYPE::NEW);
        };
        InfoDust::enterNext(target->index, 0, InfoDust::getCurrLevel(), std::nullopt, entered, {}, true);
    }
    return false;
}

}

void FRAME_dungeon::initNpcUI() {
    // The order matters: refreshFestivalItem looks at npcUI, which refreshNpcUI has just settled.
    notify::safeRegister(this, Player::kNearNpcChange, [this](const Player::NearChange& change) {
        nearList_ = change.units;
        refreshNpcUI(change.force);
        refreshFestivalItem();
    });
}

void FRAME_dungeon::refreshNpcUI(bool force) {
    // An open ring stays while its unit is near, even if one of higher priority walks up. With
    // `force` it is rebuilt and the choice made anew.
    if (npcUI && !force && std::ranges::count(nearList_, ringUnit_.lock()) > 0) return;
    if (const auto ring = std::exchange(npcUI, {}).lock()) PartyLinks::closeNpcNav(ring, !nearList_.empty());
    // Comes after the closing, so in battle, or with nobody near, the old ring goes and no new one
    // opens. It also guarantees an element for the search below, which takes the first of equals.
    if (nearList_.empty() || Map::current->isBattle()) return;
    ringUnit_ = *std::ranges::max_element(nearList_, {}, priorityOf);
    const Ref<engine::Node> ring = PartyLinks::createNpcNav(ringUnit_.lock());
    npcUI = ring;
    // A lesson points at the buttons of whatever ring is open.
    if (ring) expose("ring", ring);
}

// The panel gives way to an NPC's ring. It is closed and opened afresh on each call, and outside
// the camp or before the guide is finished nothing is touched.
void FRAME_dungeon::refreshFestivalItem() {
    if (!InfoDungeon::isCamp() || !InfoGuide::isFin()) return;
    if (const auto panel = std::exchange(festivalItemUI, {}).lock()) PartyLinks::closeFestivalItems(panel);
    if (npcUI) return;
    const auto panel = PartyLinks::openFestivalItems();
    festivalItemUI = panel;
    if (panel) expose("festival_item", panel);
}

void FRAME_dungeon::initSafeCheck() {
    // Shared by both copies of the check, so a check made on a change of tile also puts off the
    // timed one: after one at 10.0 seconds the next is due at 11.0.
    const auto lastCheck = std::make_shared<double>(0);
    const auto check = [this, lastCheck] {
        const Ref<Player> player = Player::current.lock();
        // Returning here leaves the time as it was, so once a second has passed the frame handler
        // tries again each frame until the player can be checked.
        if (!player || !player->tile || player->inTeleport || player->isGoDirectionLocked()) return;
        *lastCheck = Time::time();
        enableSafeRecover(!MapUtils::checkSafe(player->tile));
    };
    notify::safeRegister(this, Player::kRetile, check);
    addEnterFrame("check_stuck", [check, lastCheck] {
        if (Time::time() - *lastCheck >= kSafeCheckSeconds) check();
    });
}

void FRAME_dungeon::enableSafeRecover(bool enabled) {
    // Called with every completed check, so an unchanged state must do nothing; otherwise the part
    // would be built and faded in again each second.
    if (enabled == static_cast<bool>(safeRecoverUI_)) return;
    if (!enabled) return std::exchange(safeRecoverUI_, {})->removeFromParent();

    safeRecoverUI_ = addPart<UILayout>("safeRecoverUI", "frame_recover_safe");
    safeRecoverUI_->setDepth(kRecoverDepth);
    safeRecoverUI_->setOpacity(0);
    safeRecoverUI_->runAction(engine::action::fadeIn(kRecoverFadeSeconds, engine::Ease::OutSine));
    Style::makePuyo(safeRecoverUI_->component("hint"));
    safeRecoverUI_->tapArea("bg", [] { POP_msg::open(getSrcText("您已离开探索区域\n点击返回正确的地图位置")); });
    safeRecoverUI_->button("bt_recover", [] {
        // Halts the current walk before the player is moved back.
        Player::current->stop();
        MapUtils::recoverSafe();
    });
}

void FRAME_dungeon::refreshLiuhai() {
    // Any value but "right" gives 0, which also puts the parts back after an earlier shift.
    const double shift = UIManager::getLiuhai() == "right" ? -UIManager::LIUHAI_WIDTH : 0;
    if (exitUI) exitUI->setPositionX(shift);
    if (shrineUI) shrineUI->setPositionX(shift);
}

void FRAME_dungeon::refreshSneakPoint() {
    const int points = InfoDungeon::getSneakPoint();
    // Zero or less takes the label away rather than showing a 0.
    if (points <= 0) return mainUI->removeLabelOnFlag("flag_sneak_point");
    mainUI->replaceLabelOnFlag("flag_sneak_point", {points});
}

void FRAME_dungeon::initTeamScore() {
    // The baseline has to be there before the first change, or that change would be measured
    // against a score that was not the party's.
    teamScore_ = InfoHero::getTeamScore();
    ManagerInfo::onDataChange(this,
                              {InfoHero::kTopic, InfoEquip::kTopic, InfoPet::kTopic, InfoCard::kTopic,
                               InfoSigil::kTopic, InfoArtifact::kTopic},
                              [this] {
                                  // A fall is stored as well, without a banner. From 1000 to 900
                                  // and then to 950, the banner shows the rise from 900 to 950.
                                  const std::int64_t before = std::exchange(teamScore_, InfoHero::getTeamScore());
                                  if (teamScore_ > before) BannerLinks::openTeamScore(before, teamScore_);
                              });
}

void FRAME_dungeon::refreshAutoDown() {
    if (!DEV_MODE) return;
    // Removed before the setting is read, so a call after switching it off stops a descent under
    // way, and a repeated call starts from a newly found target.
    removeEnterFrame("auto_down");
    if (!global.autodown) return;
    const MapEventList characters = MapEventManager::getEventByTagArray("npc");
    const auto guide = std::ranges::find_if(
        characters, [](const MapEventRef& event) { return event->parsedInfo()["id"] == kDustGuideNpc; });
    const bool isCharacter = guide != characters.end();
    // The guide character is preferred; the "go_next" event serves when none stands on this map.
    const MapEventRef autoDownDest = isCharacter ? *guide : MapEventManager::getEventByTagOne("go_next");
    if (!autoDownDest) return;
    addEnterFrame("auto_down", [this, autoDownDest, isCharacter] {
        const Ref<Player> player = Player::current.lock();
        // Waits out a transition or a walk, so each step begins with the player standing still.
        if (Transition::isOpening() || !player || player->moving) return;
        if (!stepDown(*player, autoDownDest, isCharacter)) removeEnterFrame("auto_down");
    });
}

void FRAME_dungeon::setExitButtonVisible(bool visible) {
    if (!exitUI) return;
    exitUI->exitButtonHidden = !visible;
    exitUI->refreshExitUI();
}

void FRAME_dungeon::coutDmg(double total, double dmg) {
    // A total of 0 shows 0% and avoids the division; 30 of 120 shows 25%.
    createLabelOnFlag("flag_count_dmg", fmt::format("mdskill {}%", total == 0 ? 0 : std::lround(dmg / total * 100)));
}

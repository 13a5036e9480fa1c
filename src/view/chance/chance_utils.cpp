/*
 * Stages two kinds of battle and a shop for chance events. A battle begins in startBattle, which
 * calls up the monsters and gives the map a handler for the win. That handler reports to the
 * server through reportVictory, and only an accepted victory is celebrated, with steering locked
 * under kWinLock until the celebration's last timer. The celebration also ends the battle, through
 * the callback that the win handler was given. The shop fetches its offers first and opens only if
 * one is still unsold.
 */
#include "view/chance/chance_utils.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_maps.h"

#include "model/dungeon/dungeon_services.h"
#include "model/story/lines_manager.h"
#include "runtime/cache_data.h"
#include "runtime/looper.h"
#include "runtime/random.h"
#include "view/chance/frame_equip_shop.h"
#include "world/battle/war_machine.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_effect.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_switch.h"
#include "world/unit/monster.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"

namespace ChanceUtils {
namespace {

using Done = Callback<void()>;

constexpr char kWinLock[] = "chance_battle_win";
constexpr double kWinZoom = 1.25;
constexpr double kZoomInFrames = 30;
constexpr double kZoomOutFrames = 15;
constexpr double kBeatFrames = 60;
constexpr double kFadeOutFrames = 10;
constexpr double kFadeInFrames = 5;
constexpr double kSlowMotion = 0.5;
constexpr double kDeathFramesPerPixel = 0.05;
constexpr MapEffect::QuakeOptions kRumble{.range = 3, .frequency = 1.2, .lasting = 60};
constexpr MapEffect::QuakeOptions kBlast{.range = 5, .frequency = 1.5, .lasting = 15};
constexpr double kSpeechFrames = 120;

/// The guard that it calls up sees the party at once, but the fight is the object's: one that the guard started
/// would be reported as a pack's, which the server refuses, and would stage the layer's first-fight story on it.
MonsterSetRef callUpGuard(const Ref<Npc>& npc, int createID) {
    const MapSwitch unwatching(Monster::noCheckBattle, true);
    // The counter moves on with each call, so the next set made from it gets another index.
    return MapEventManager::makeMonsterSet(npc->eventData, MapEventManager::monsterSetIndex++, false,
                                           Value::object({{"id", createID}}));
}

void startBattle(const Ref<Npc>& npc, int createID, const std::string& action, Callback<void(Done)> onBattleWin) {
    // The random source starts from the event's own seed, so the same event begins the same
    // sequence again.
    const BattleParams params{.id = createID,
                              .pack = callUpGuard(npc, createID),
                              .random = make<Random>(npc->eventData->seed),
                              .onBattleWin = std::move(onBattleWin)};
    npc->setAction(action);
    Map::current->prepareBattle(npc->tile, npc->eventData, {}, params);
}

/// `celebrate` runs under the steering lock, which it must release.
void reportVictory(const Ref<Npc>& npc, const Value& params, const Done& onComplete, const Done& celebrate) {
    const auto accepted = [=] {
        // The object may have been cleaned up while the request was out; nothing is then staged on
        // it and the steering stays as it was.
        if (npc->isCleanedUp()) return;
        onComplete();
        Player::current->setGoDirectionLocked(kWinLock, true);
        Map::current->cancelBattleLight();
        celebrate();
    };
    InfoDungeon::getChance(npc, npc->eventData->index, params, accepted, [] { InfoDungeon::retry(); });
}

// Takes both sides of the fight, so a fade to 0 needs a second call with 255 to bring the fighters
// back.
void fadeFighters(double frames, double opacity) {
    using namespace UnitType;
    for (const auto& unit : ClipOnMap::getUnitList({kSummoned, kMonster, kHero, kPet}))
        unit->getEffectGen()->fadeTo(frames, opacity, engine::Ease::OutQuad);
}

/// The enemies that are left fall in a wave that spreads from the mine.
void blastMine(const Ref<Npc>& mine) {
    MapEffect::quake(kBlast);
    mine->refreshOpened(true);
    Map::current->tweenViewZoom(1, kZoomOutFrames, {}, false, "linear");
    Map::current->recoverConfig(kZoomOutFrames, "outQuad");
    MapEffect::bulletTime("WarMachine_over", kSlowMotion);
    for (const auto& enemy : WarMachine::getEventEnemy(mine->eventData)) {
        // The delay grows with the distance from the mine: an enemy 200 away falls after 200 *
        // 0.05 = 10 frames, one 600 away after 30.
        Looper::setTimeout([enemy] { enemy->die(); }, enemy->getRange(*mine) * kDeathFramesPerPixel, enemy.get());
    }
}

// The fighters fade out while the view closes in; the other steps count from the end of that zoom.
// At frame 55 the fighters start to return, at 60 they are fully visible and the mine blows up,
// and at 120 the steering is freed and the battle ends. Changing kBeatFrames moves all three steps
// together.
void celebrateMine(const Ref<Npc>& mine, const Done& endBattle) {
    const auto release = [endBattle] {
        Player::current->setGoDirectionLocked(kWinLock, false);
        endBattle();
    };
    const auto rumble = [=] {
        MapEffect::quake(kRumble);
        Looper::setTimeout([] { fadeFighters(kFadeInFrames, 255); }, kBeatFrames - kFadeInFrames);
        Looper::setTimeout([mine] { blastMine(mine); }, kBeatFrames);
        Looper::setTimeout(release, 2 * kBeatFrames);
    };
    fadeFighters(kFadeOutFrames, 0);
    Map::current->tweenViewZoom(kWinZoom, kZoomInFrames, rumble);
    Map::current->setConfig(Value::object({{"light", Value::object({{"min", 0.1}, {"radius", 0.3}})}}), kZoomOutFrames,
                            "outQuad");
}

// Here the battle ends as soon as the zoom is done, not at the last step as with the mine. The
// object is refreshed for its next bout 60 frames later, and the player gets control back at 120.
void celebrateBout(const Ref<Npc>& gladiator, const Done& endBattle) {
    const auto nextBout = [gladiator] {
        gladiator->refreshGladiator();
        Map::current->tweenViewZoom(1, kZoomOutFrames, {}, false, "linear");
    };
    const auto release = [] {
        Player::current->setGoDirectionLocked(kWinLock, false);
        // Undoes what gladiatorBattle set before the fight.
        Player::current->setNpcNavDisabled(false);
    };
    Map::current->tweenViewZoom(kWinZoom, kZoomInFrames, [=] {
        endBattle();
        Looper::setTimeout(nextBout, kBeatFrames);
        Looper::setTimeout(release, 2 * kBeatFrames);
    });
}

void saySoldOut(Npc& keeper) {
    keeper.say(LinesManager::getAction("equip_shop_empty"), kSpeechFrames);
}

}

void furnaceBattle(const Ref<Npc>& npc, Done onComplete) {
    startBattle(npc, npc->data.integer("value1"), "battle", [=](const Done& endBattle) {
        // The marking comes before the report, so it already holds while the answer is awaited.
        // Enemies that are not monsters are passed over by the cast.
        for (const auto& enemy : WarMachine::getEventEnemy(npc->eventData)) {
            if (const auto monster = enemy.as<Monster>()) monster->negative = true;
        }
        reportVictory(npc, {}, onComplete, [=] { celebrateMine(npc, endBattle); });
    });
}

void gladiatorBattle(const Ref<Npc>& npc, Done onComplete) {
    const int eventIndex = npc->eventData->index;
    const Row bout = CacheData::chance_getGladiator(InfoDungeon::getChanceCSV(eventIndex).id(),
                                                    InfoDungeon::getEventInfo(eventIndex)->fin);
    // With no row for the present count, or a row without a battle, there is nothing to fight. The
    // return stands before the two switches below, so it leaves nothing to undo.
    if (!bout || !bout.isSet("battle")) return;
    // Both switches outlast this function: the win handler turns the first back, the end of the
    // celebration the second.
    Monster::noCheckBattle = true;
    Player::current->setNpcNavDisabled(true);
    startBattle(npc, bout.integer("battle"), "open", [=](const Done& endBattle) {
        // A bout won by surviving can leave monsters standing, so they are killed before the check
        // for battles is switched on again.
        if (WarMachine::winType() == WarMachine::WinType::kSurvive) WarMachine::killAllMonster(npc->eventData);
        Monster::noCheckBattle = false;
        reportVictory(npc, Value::object({{"type", 1}}), onComplete, [=] { celebrateBout(npc, endBattle); });
    });
}

void openEquipShop(const Ref<Npc>& npc, int eventIndex) {
    // An event already marked as finished needs no request to know that its shop is empty.
    if (InfoDungeon::getEventInfo(eventIndex)->fin > 0) return saySoldOut(*npc);
    InfoDungeon::getEquipShopInfo(eventIndex, [=](const proto::equipOffers& shop) {
        if (npc->isCleanedUp()) return;
        // This also holds for an empty list, so a shop that comes without offers counts as sold
        // out.
        if (std::ranges::all_of(shop.list, [](const proto::equipOffer& offer) { return offer.fin == 1; }))
            return saySoldOut(*npc);
        FRAME_equip_shop::open(npc, eventIndex, shop.list, shop.best_id);
    });
}

}

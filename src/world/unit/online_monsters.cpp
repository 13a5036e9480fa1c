// A stage that several players share: the server's health of its monsters and of the other players' heroes, their
// fights here, and the damage that the server counts.
#include "world/unit/online_monsters.h"

#include "model/dungeon/dungeon_maps.h"
#include "model/online/online_camp.h"
#include "net/connection.h"
#include "runtime/notify.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/unit/monster.h"
#include "world/unit/online_player.h"
#include "world/unit/online_players.h"
#include "world/unit/player.h"

#include <cmath>

namespace OnlineCamp {
namespace {

constexpr double kJumpSpeed = 10;
constexpr double kJumpHeight = 20;

// A monster is the right one only if map, event and its index within the event all agree, as each
// number alone can repeat elsewhere. Monsters without an anchor are passed over, and no match
// gives an empty reference.
Ref<Monster> findMonster(const proto::campMonsterHp& record) {
    for (const auto& monster : Monster::getAllMonster()) {
        if (!monster || !monster->onlineAnchor) continue;
        const OnlineAnchor& anchor = *monster->onlineAnchor;
        if (anchor.map_index == *record.map_index && anchor.event_index == *record.event_index &&
            anchor.index == *record.index) {
            return monster;
        }
    }
    return {};
}

/// The monsters that a remembered battle of another player fights here, if it is on this map.
std::vector<Ref<Monster>> monstersOf(const OtherBattle& battle) {
    // Another map's event of the same index is none of this map's business.
    if (battle.map_index != InfoDungeon::getMapIndex()) return {};
    const auto& groups = MapEventManager::monsterEventGroup();
    const auto group = groups.find(battle.event_index);
    // An event without monsters here gives an empty list, which lineUpBattle treats just like a
    // battle that is over.
    if (group == groups.end()) return {};
    return Monster::getGroup(group->second);
}

/// Starts or stops the fight of a player's units, as their remembered battle says.
void lineUpBattle(std::int64_t userId) {
    const Ref<OnlinePlayer> leader = getLeader(userId);
    // The player may not be shown yet. Nothing is lost, as the battle is kept apart from the units
    // and can be lined up by a later call.
    if (!leader) return;
    const std::vector<Ref<OnlinePlayer>> team = leader->getTrainUnits();
    const std::optional<OtherBattle> battle = getOtherBattle(userId);
    const std::vector<Ref<Monster>> monsters = battle ? monstersOf(*battle) : std::vector<Ref<Monster>>{};
    if (!monsters.empty()) {
        // A repeated start leaves a running fight as it is, so the units neither start again nor
        // jump a second time.
        if (leader->isFighting) return;
        for (const auto& unit : team) {
            unit->startFight(monsters);
            unit->isFighting = true;
        }
        if (WarMachine::on()) jumpIntoBattle(battle->event_index, team);
        return;
    }
    if (!leader->isFighting) return;
    for (const auto& unit : team) {
        unit->stopFight();
        unit->isFighting = false;
    }
    // The followers have left the trail during the fight, so they walk back to their places behind
    // the leader.
    leader->regroupTrain();
}

/// The team follows the server's health: the dead go, and the first who stands leads the rest.
void syncHeroes(std::int64_t userId) {
    const Ref<OnlinePlayer> leader = getLeader(userId);
    if (!leader) return;
    bool changed = false;
    std::vector<Ref<OnlinePlayer>> standing;
    for (const auto& unit : leader->getTrainUnits()) {
        const proto::campHeroHp* record = getHeroHp(userId, static_cast<int>(*unit->info->pos));
        // Without both figures nothing is known about this hero, and it counts as standing with
        // its health untouched.
        if (!record || !record->hp.has() || !record->hpMax.has()) {
            standing.push_back(unit);
            continue;
        }
        if (*record->hp > 0) {
            // The attribute holds the full health and battleData the current one; with 50 of 200
            // the bar shows a quarter.
            unit->attrs.set("hp", static_cast<double>(*record->hpMax));
            unit->battleData.hp = static_cast<double>(*record->hp);
            unit->setHudVisible(true);
            unit->hudSetHP(unit->battleData.hp / static_cast<double>(*record->hpMax));
            standing.push_back(unit);
        } else {
            // The fallen leave the team, and with it its name: a plate over one would stand for a player that is no
            // longer shown there, among the plates of those who are.
            unit->die(true);
            unit->clearTitle();
            changed = true;
        }
    }
    // As long as nobody has fallen, the train and its leader stay exactly as they are.
    if (!changed) return;
    // With the whole team fallen the player has no leader any more, and later pushes for that
    // player stop at the getLeader test.
    if (standing.empty()) return setLeader(userId, {});
    const Ref<OnlinePlayer> first = standing.front();
    // If the old leader still stands, first is that leader and its train still lists the fallen.
    // Emptying it also keeps the standing from being added twice.
    first->clearTrain();
    // The player's data hangs on the leading unit, so it passes to the new one when the old leader
    // has fallen.
    if (first != leader) first->onlineData = leader->onlineData;
    for (std::size_t i = 1; i < standing.size(); ++i) {
        // Only the leader carries the plate, so the others lose theirs before showTitle gives it
        // to the first.
        standing[i]->clearTitle();
        first->addToTrain(standing[i]);
    }
    setLeader(userId, first);
    // During a fight the units stay where they fight; lineUpBattle regroups them when it ends.
    if (!first->isFighting) first->regroupTrain();
    showTitle(*first);
}

void onBattleStart(const proto::camp_battle_start_push& push) {
    // The battle has to be stored before the units are lined up, because lineUpBattle reads it
    // back and does not see the push.
    setOtherBattle(*push.user_id, OtherBattle{static_cast<int>(*push.map_index), static_cast<int>(*push.event_index)});
    lineUpBattle(*push.user_id);
}

void onBattleOver(const proto::camp_battle_over_push& push) {
    // Clearing the memory first is what makes lineUpBattle find no monsters and stop the fight.
    setOtherBattle(*push.user_id, std::nullopt);
    lineUpBattle(*push.user_id);
}

void onSyncHp(const proto::camp_sync_hp_push& push) {
    for (const auto& record : *push.hp_monster) {
        // The record is stored even if its monster is not on this map, so that syncMonster can
        // find the figure later when it is called without a record.
        storeMonsterHp(record);
        syncMonster(&record);
    }
    for (const auto& record : *push.dps_map) {
        storeDps(record);
        // Every record is stored, but listeners are told only about the event that the war machine
        // is running on this map.
        if (*record.map_index == InfoDungeon::getMapIndex() && WarMachine::checkEventIndex(*record.event_index)) {
            notify::dispatch(kDpsChanged);
        }
    }
    // All heroes are stored before any team is synced, and each player is synced once: a push with
    // three heroes of one player changes the leader at most once, with all three figures known.
    std::set<std::int64_t> users;
    for (const auto& record : *push.hp_hero) {
        storeHeroHp(record);
        users.insert(*record.user_id);
    }
    for (const std::int64_t userId : users) syncHeroes(userId);
}

// A landing place for one round of jumps; taken keeps two units from being sent to the same tile.
struct FreeTile {
    Ref<Tile> tile;
    bool taken = false;
};

std::vector<FreeTile> freeTilesOf(const TileSet& area, std::size_t needed) {
    std::vector<FreeTile> all;
    std::vector<FreeTile> free;
    for (const auto& tile : area) {
        all.push_back({tile});
        if (tile->isEmptyUnit()) free.push_back({tile});
    }
    // It is all or nothing: with 3 empty tiles out of 10, three units get the empty ones to choose
    // from, but four units get all 10, occupied ones included.
    return free.size() < needed ? all : free;
}

}

void initStagePushes() {
    Connection::listen<proto::camp_battle_start_push>(onBattleStart);
    Connection::listen<proto::camp_battle_over_push>(onBattleOver);
    Connection::listen<proto::camp_sync_hp_push>(onSyncHp);
}

void syncMonster(const proto::campMonsterHp* record, Monster* given) {
    if (!isOnlineStage()) return;
    Ref<Monster> found;
    // A monster that is given goes before the record's anchor, so the search is only made without
    // one.
    if (!given && record) found = findMonster(*record);
    Monster* monster = given ? given : found.get();
    if (!monster || !monster->onlineAnchor) return;
    const OnlineAnchor& anchor = *monster->onlineAnchor;
    // The record's figure wins if it has one; otherwise the last stored figure for this anchor is
    // used.
    const std::optional<double> hp = record && record->hp.has()
                                         ? std::optional<double>(static_cast<double>(*record->hp))
                                         : getMonsterHP(anchor.map_index, anchor.event_index, anchor.index);
    // Without any figure the monster keeps its health, and one that is already dead is not made to
    // die again.
    if (!hp || monster->isDead()) return;
    if (*hp <= 0) return monster->die();
    const double hpMax = monster->getHpMax();
    // A monster that the server still has at full health is left alone, so its bar does not
    // appear.
    if (*hp >= hpMax) return;
    const double before = monster->battleData.hp;
    // The lower of the two counts, as hits here may be ahead of the server. At 80 here, a server
    // figure of 100 leaves 80, and one of 60 lowers it to 60.
    const double after = std::min(before, *hp);
    monster->battleData.hp = after;
    monster->setHudVisible(true);
    monster->hudSetHP(after / hpMax);
    // The change that is passed on is zero or negative: from 80 to 60 it is -20.
    WarMachine::onHpChange(*monster, after, after - before, true);
}

void summon(int x, int y) {
    summon(x, y,
           [](const proto::camp_summon::Reply& reply) {
               for (const auto& record : *reply.hp_monster) syncMonster(&record);
               // The reply is carried over like a health push, and here too the set gives each
               // player a single syncHeroes.
               std::set<std::int64_t> users;
               for (const auto& record : *reply.hp_hero) users.insert(*record.user_id);
               for (const std::int64_t userId : users) syncHeroes(userId);
           },
           {});
}

void jumpIntoBattle(int eventIndex, std::vector<Ref<OnlinePlayer>> units) {
    const TileSet* area = WarMachine::getAreaTileMap();
    if (!area) return;
    // An empty list stands for everyone who fights in this event on this map. Those who already
    // stand in the area are left out, so they do not jump again; a given list is taken as it is.
    if (units.empty()) {
        for (const auto& [userId, leader] : shownPlayers()) {
            const std::optional<OtherBattle> battle = getOtherBattle(userId);
            if (!battle || battle->event_index != eventIndex || battle->map_index != InfoDungeon::getMapIndex()) {
                continue;
            }
            for (const auto& unit : leader->getTrainUnits()) {
                if (!unit->tile || !area->contains(unit->tile)) units.push_back(unit);
            }
        }
    }
    // The list must keep its size from here on, as nearest points into it.
    std::vector<FreeTile> free = freeTilesOf(*area, units.size());
    for (const auto& unit : units) {
        if (!unit->tile) continue;
        FreeTile* nearest = nullptr;
        double best = 0;
        for (FreeTile& candidate : free) {
            if (candidate.taken) continue;
            const double distance = std::hypot(candidate.tile->x - unit->tile->x, candidate.tile->y - unit->tile->y);
            // Units choose in their order, each the nearest tile still free, and the earlier tile
            // wins a tie. A unit may thus get a farther one because another chose before it.
            if (!nearest || distance < best) {
                nearest = &candidate;
                best = distance;
            }
        }
        // Once the tiles have run out, the remaining units stay where they are.
        if (!nearest) return;
        nearest->taken = true;
        unit->jump(unit->map->tileToMap(nearest->tile), kJumpSpeed, kJumpHeight);
    }
}

}

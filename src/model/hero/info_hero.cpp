/*
 * Holds the player's hero records and keeps them in step with the server. A query replaces the
 * whole roster, later pushes merge or remove records and announce the change, and the lookups,
 * sorted lists and counts all read that one store. Granted heroes also take a second path, to a
 * pop-up that opens at once or waits in a queue while the drop lock is on. The pushes arrive only
 * after init has registered their handlers.
 */
#include "model/hero/info_hero.h"

#include "base/callback.h"
#include "base/checked_math.h"
#include "model/building/info_building.h"
#include "model/hero/hero_ref.h"
#include "model/record_store.h"
#include "net/connection.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"
#include "runtime/ports/map_state.h"
#include "runtime/ports/screens.h"
#include "runtime/ta_helper.h"

#include <algorithm>
#include <deque>
#include <tuple>

namespace InfoHero {
namespace {

constexpr int kRecruitedByGrant = 2;

RecordStore<heroInfo> roster;
bool loaded = false;

bool dropLocked = false;
std::deque<HeroId> dropQueue;

/// Shows the pop-up of each hero once the one before it has closed. A hero without a record is passed over.
void presentInTurn(std::deque<HeroId> ids) {
    while (!ids.empty()) {
        const HeroRef hero = getHero(ids.front());
        ids.pop_front();
        // The remaining ids are copied into the close callback, so they outlive this call without
        // any shared state. The return ends the loop here, and the callback starts it again for
        // the next hero.
        if (hero) return ports::openNewHeroPopUp(hero, [ids] { presentInTurn(ids); });
    }
}

/// Sorts the team by position, before the bench; the bench by level, and then by `quality`.
auto rosterKey(const heroInfo& hero, std::int64_t quality) {
    const bool onBench = hero.pos == 0;
    // Tuples compare from left to right and false sorts before true, which puts the team first.
    // Team heroes get 0 for level and quality, so position alone orders them. On the bench `pos`
    // is 0 throughout, so level decides: level 30 with quality 2 comes before level 20 with
    // quality 5.
    return std::tuple(onBench, *hero.pos, Descending(onBench ? *hero.level : 0), Descending(onBench ? quality : 0));
}

bool isReadyForNextJob(const heroInfo& hero) {
    const Row job = getJob(hero);
    // A hero at the cap of the last job in its chain has no `next_job`, so the level alone is not
    // enough.
    return hero.level >= job.integer("lv_max") && job.isSet("next_job");
}

}

void init() {
    forget();
    Connection::listen<proto::hero_sync>(sync);
    Connection::listen<proto::hero_sync_remove>(syncRemove);
    Connection::listen<proto::hero_add_exp>(onAddExp);
    Connection::listen<proto::hero_drop_random>(onDropRandom);
}

void forget() {
    roster.clear();
    loaded = false;
    dropLocked = false;
    dropQueue.clear();
}

void query(OnSuccess onSuccess, OnError onFailure) {
    const auto load = [=](const auto& reply) {
        roster.replace(reply.list);
        // Set only by a successful reply, and before the callback, so onSuccess can already rely
        // on isLoaded and hasHero.
        loaded = true;
        onSuccess();
    };
    Connection::request(proto::hero_query{}, load, onFailure);
}

void sync(const proto::hero_sync& push) {
    // The merge is evaluated as an argument, before dataChange runs, so listeners already find the
    // new records in the roster.
    ManagerInfo::dataChange(InfoHero::kTopic, roster.merge(push.list));
}

void syncRemove(const proto::hero_sync_remove& push) {
    ManagerInfo::dataChange(InfoHero::kTopic, roster.remove(push.list));
}

void onAddExp(const proto::hero_add_exp& push) {
    notify::dispatch(kAddExp, push);
    // The signal goes out for each gain, the tracking entry only for a rise in level. A jump from
    // 4 to 6 makes one entry, with 6.
    if (push.level > push.pre_level) {
        TaHelper::taTrack("hero_levelup", Value::object({{"hero_id", *push.id}, {"after_level", *push.level}}));
    }
}

void onDropRandom(const proto::hero_drop_random& push) {
    // Tracked on arrival, whether or not the pop-up has to wait for the lock.
    TaHelper::taTrack("recruit_hero", Value::object({{"recruit_type", kRecruitedByGrant}, {"hero_id", *push.id}}));
    if (dropLocked) {
        dropQueue.push_back(push.id);
    } else {
        presentInTurn({push.id});
    }
}

void setHeroDropLocked(bool locked) {
    dropLocked = locked;
    // The queue is emptied before the first pop-up opens, so heroes that arrive under a new lock
    // meanwhile start a fresh queue and none is shown twice.
    if (!locked) presentInTurn(std::exchange(dropQueue, {}));
}

bool isHeroDropLocked() {
    return dropLocked;
}

void clear() {
    dropLocked = false;
    dropQueue.clear();
}

bool isLoaded() {
    return loaded;
}

bool hasHero() {
    return loaded && !roster.empty();
}

HeroRef getHero(HeroId id) {
    return roster.find(id);
}

HeroRef getHero() {
    // A steered id that the roster lacks gives null; the first of the team is used only when no
    // hero is steered.
    if (const auto steered = ports::steeredHero()) return getHero(*steered);
    const auto team = getTeam();
    return team.empty() ? nullptr : team.front();
}

std::vector<HeroRef> getAll(const Filter& filter, const Order& order) {
    auto heroes = roster.select(filter);
    // The sort has to be stable, because heroes that compare equal are promised to stay in the
    // order of their ids.
    std::ranges::stable_sort(heroes, [&](const HeroRef& a, const HeroRef& b) {
        return order ? order(*a, *b) : rosterKey(*a, a->quality) < rosterKey(*b, b->quality);
    });
    return heroes;
}

std::vector<HeroRef> getTransferList(const Filter& filter, const Order& order) {
    const Order regardlessOfQuality = [](const heroInfo& a, const heroInfo& b) {
        // With 0 on both sides quality drops out of the key, so bench heroes of equal level stay
        // in the order of their ids.
        return rosterKey(a, 0) < rosterKey(b, 0);
    };
    return getAll([&](const heroInfo& hero) { return isReadyForNextJob(hero) && (!filter || filter(hero)); },
                  order ? order : regardlessOfQuality);
}

Count count() {
    return {roster.size(), InfoBuilding::getBuildingData(InfoBuilding::TAG::TAVERN).current.integer("value2")};
}

int getMaxLevel() {
    int highest = 0;
    for (const HeroRef& hero : roster.select()) highest = std::max<int>(highest, hero->level);
    return highest;
}

std::optional<HeroId> getIDBybaseID(int baseID, bool isBaseJob) {
    const HeroRef found = roster.findIf(
        [&](const heroInfo& hero) { return (isBaseJob ? getBaseJob(hero.base_id) : *hero.base_id) == baseID; });
    return found ? found->id.optional() : std::nullopt;
}

HeroRef findGuideHero(int heroClass, int quality, bool inTeam) {
    return roster.findIf([&](const heroInfo& hero) {
        // `inTeam` is a demand, not a permission: false finds only heroes outside the team.
        return getJob(hero).integer("class") == heroClass && hero.quality == quality && (hero.pos > 0) == inTeam;
    });
}

HeroRef getTopLevelSP(int spID) {
    // Returning early keeps heroes whose job has an `sp_id` of 0 from being matched as one line.
    if (spID == 0) return nullptr;
    const auto line = getAll([&](const heroInfo& hero) { return getJob(hero).integer("sp_id") == spID; },
                             [](const heroInfo& a, const heroInfo& b) { return a.level > b.level; });
    return line.empty() ? nullptr : line.front();
}

void markAutoSkill(HeroId id, bool isAuto) {
    if (const auto hero = roster.find(id)) hero->auto_skill = isAuto;
}

}

/*
 * Joins the hunt's configured monsters with the player's own counts, which arrive separately and
 * sit in two maps. The log-in reply clears both maps and a push does not, but both then merge
 * through `mergeAll`. `getMonsterList` does the joining anew at each call, after asking `InfoActv`
 * whether the activity is open, and decides there which counts still belong to today.
 */
#include "model/actv/info_actv_monster.h"

#include "base/checked_math.h"
#include "base/wire/record.h"
#include "model/actv/info_actv.h"
#include "net/connection.h"
#include "runtime/game_config.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"
#include "runtime/time.h"

#include <map>
#include <utility>

namespace InfoActvMonster {
namespace {

/// By activity, then by monster.
std::map<int, std::map<int, proto::actvMonsterCount>> counts;
/// By activity.
std::map<int, proto::actvMonsterConfig> configs;

void mergeCount(const proto::actvMonsterCount& count) {
    // Both ids become int keys below, so an entry is dropped when either does not fit.
    if (!fitsIntID(count.actv_id) || !fitsIntID(count.base_id)) return;
    auto& perMonster = counts[static_cast<int>(*count.actv_id)];
    // `try_emplace` copies the count in only when the monster is new; otherwise it leaves the held
    // one alone and returns it, to be merged with the push.
    const auto [known, isNew] = perMonster.try_emplace(static_cast<int>(*count.base_id), count);
    if (!isNew) proto::merge(known->second, count);
}

void mergeConfig(const proto::actvMonsterConfig& config) {
    if (!fitsIntID(config.actv_id)) return;
    const auto [known, isNew] = configs.try_emplace(static_cast<int>(*config.actv_id), config);
    if (!isNew) proto::merge(known->second, config);
}

void mergeAll(const Field<std::vector<proto::actvMonsterCount>>& list,
              const Field<std::vector<proto::actvMonsterConfig>>& configList) {
    for (const proto::actvMonsterCount& count : *list) mergeCount(count);
    for (const proto::actvMonsterConfig& config : *configList) mergeConfig(config);
}

}

void init() {
    Connection::listen<proto::actv_monster_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::actv_monster_query{},
        [onSuccess](const proto::actv_monster_query::Reply& reply) {
            onQuery(reply);
            onSuccess();
        },
        onFailure);
}

void onQuery(const proto::actv_monster_query::Reply& reply) {
    // Must come before `mergeAll`, which removes nothing.
    counts.clear();
    configs.clear();
    mergeAll(reply.list, reply.config_list);
}

// Merges first and tells afterwards, so that listeners read the new counts. The log-in path raises
// neither signal.
void sync(const proto::actv_monster_sync& push) {
    mergeAll(push.list, push.config_list);
    ManagerInfo::dataChange(kTopic);
    notify::dispatch(InfoActv::kRedot);
}

bool checkOpening(int actvID) {
    return InfoActv::checkBindOpening(actvID, GameConfig::ACTV_TYPE::monster);
}

bool checkShopOpening(int actvID) {
    return InfoActv::checkBindShopOpening(actvID, GameConfig::ACTV_TYPE::monster);
}

// The configuration sets which monsters appear and in what order; a count for a monster that it
// does not name is ignored.
std::vector<Hunt> getMonsterList(int actvID) {
    const auto config = configs.find(actvID);
    if (!checkOpening(actvID) || config == configs.end()) return {};
    const auto own = counts.find(actvID);
    std::vector<Hunt> hunts;
    for (const proto::actvMonsterEntry& entry : *config->second.monster) {
        Hunt hunt{.entry = entry};
        // A monster without a count, or with an id that no int holds, is still listed, with 0.
        if (own != counts.end() && fitsIntID(entry.id)) {
            const auto count = own->second.find(static_cast<int>(*entry.id));
            // The held count is not reset at the change of day, only passed over: 3 hunted
            // yesterday reads as 0 until a count with a `day_time` of today is merged.
            if (count != own->second.end() && !Time::checkDayPassed(static_cast<double>(*count->second.day_time)))
                hunt.count = countWithinInt(count->second.day_count);
        }
        hunts.push_back(std::move(hunt));
    }
    return hunts;
}

}

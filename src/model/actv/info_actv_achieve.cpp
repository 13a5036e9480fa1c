/*
 * Keeps two parallel sets of maps, one for targets counted by the day and one for those counted
 * over the whole activity. Incoming records are sorted into them by their own `type`, while
 * readers choose by `actvType`. The log-in reply empties both sets and then goes through the same
 * merging helpers as a push. Counts, lists and award tests first ask `InfoActv` whether the
 * activity is open and hosts the kind; `getConfig` and `getData` read the maps whatever the
 * window. The claim of the award is itself a record, kept among the target counts under `kAward`.
 */
#include "model/actv/info_actv_achieve.h"

#include "base/checked_math.h"
#include "base/wire/record.h"
#include "model/actv/info_actv.h"
#include "model/caution.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/icon_manager.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"
#include "runtime/time.h"

#include <algorithm>
#include <map>

namespace InfoActvAchieve {
namespace {

using Record = proto::actvAchieveRecord;
using Config = proto::actvAchieveConfig;

/// The row of "caution" whose banner tells of a target's progress.
constexpr int kTargetCaution = 200001;
/// The record types of the two kinds.
constexpr int kDailyRecord = 1;
constexpr int kFullRecord = 2;

// Records are keyed by activity, then by `base_id`, which stays 64 bits wide and may be negative,
// as `kAward` is. Configurations are keyed by activity alone.
struct Maps {
    std::map<int, std::map<std::int64_t, Ref<Record>>> records;
    std::map<int, Config> configs;
};
Maps daily;
Maps full;

bool isFull(int actvType) {
    return actvType == GameConfig::ACTV_TYPE::achieve_full;
}

Maps& mapsOf(int actvType) {
    return isFull(actvType) ? full : daily;
}

// Reads the record's own numbering, 1 or 2, not the activity types 4 and 7 that `mapsOf` takes. An
// unknown type gives null and the record is dropped, whereas `mapsOf` falls back to the daily set.
Maps* mapsOfRecord(const Record& record) {
    if (record.type == kDailyRecord) return &daily;
    if (record.type == kFullRecord) return &full;
    return nullptr;
}

void mergeRecord(const Record& record) {
    Maps* maps = mapsOfRecord(record);
    if (!maps || !fitsIntID(record.actv_id)) return;
    // For a new key this adds an empty `Ref`, which the branch below fills at once. The checks
    // therefore come first: `getCount` and the others expect no null inside the map.
    Ref<Record>& held = maps->records[static_cast<int>(*record.actv_id)][record.base_id];
    if (held)
        proto::merge(*held, record);
    else
        held = make<Record>(record);
}

// Overlays a known configuration field by field and copies in a new one; an activity that the push
// does not name keeps its own.
void mergeConfigs(std::map<int, Config>& configs, const std::vector<Config>& pushed) {
    for (const Config& config : pushed) {
        if (!fitsIntID(config.actv_id)) continue;
        const auto actvID = static_cast<int>(*config.actv_id);
        const auto found = configs.find(actvID);
        if (found == configs.end())
            configs[actvID] = config;
        else
            proto::merge(found->second, config);
    }
}

/// A record's count as it stands today: a daily one of an earlier day counts 0.
std::int64_t countOf(const Record& record, int actvType) {
    // The day is tested on reading, so a daily count falls to 0 at the change of day without a
    // push: a record with count 5 from yesterday still holds 5 but reads as 0.
    if (!isFull(actvType) && Time::checkDayPassed(static_cast<double>(*record.day_time))) return 0;
    return record.count;
}

}

void init() {
    Connection::listen<proto::actv_achieve_sync>(sync);
}

// The maps are filled before `onSuccess` runs. On a refusal the message is dropped and `onFailure`
// gets an empty one.
void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::actv_achieve_query{},
        [onSuccess](const proto::actv_achieve_query::Reply& reply) {
            onQuery(reply);
            onSuccess();
        },
        [onFailure](const std::string&) { onFailure({}); });
}

void onQuery(const proto::actv_achieve_query::Reply& loaded) {
    // The merging helpers only add and overlay, so without this emptying the progress of an
    // earlier log-in would survive.
    daily = {};
    full = {};
    for (const Record& record : *loaded.list) mergeRecord(record);
    mergeConfigs(daily.configs, loaded.config_day);
    mergeConfigs(full.configs, loaded.config_full);
}

void sync(const proto::actv_achieve_sync& push) {
    for (const Record& record : *push.list) mergeRecord(record);
    mergeConfigs(daily.configs, push.config_day);
    mergeConfigs(full.configs, push.config_full);
    // Told after all three merges, so that listeners who read the model at once find the new
    // state.
    ManagerInfo::dataChange(kTopic);
    notify::dispatch(InfoActv::kRedot);
    for (const Record& record : *push.list) {
        // Leaves out the award's record, whose id is -1: a claim raises no progress banner.
        if (record.base_id <= 0) continue;
        // A target without a row still gets its banner, with an empty name.
        const Row row = CsvParser::findCsvData("actv_achieve", record.base_id);
        notify::dispatch(kCautionPush, Caution{.base_id = kTargetCaution,
                                               .sub_text = row ? row.text("name") : std::string(),
                                               .icon = IconManager::getActvAchieveIcon(*record.base_id)});
    }
}

// Changes nothing here. `rewardAlready` turns true once a record under `kAward` with a count above
// 0 has been merged.
void getReward(int actvID, int actvType, OnReply<proto::actv_achieve_get_reward> onSuccess, OnError onFailure) {
    Connection::request(proto::actv_achieve_get_reward{.actv_id = actvID, .actv_type = actvType}, onSuccess, onFailure);
}

bool checkOpening(int actvID, int actvType) {
    return InfoActv::checkBindOpening(actvID, actvType);
}

bool checkShopOpening(int actvID, int actvType) {
    return InfoActv::checkBindShopOpening(actvID, actvType);
}

const Config& getConfig(int actvID, int actvType) {
    // Static, because the function returns a reference and `rewardReady` walks a list inside it. A
    // reference to a held configuration lasts until the next `onQuery` empties the maps, so copy
    // what must be kept.
    static const Config none;
    const auto& configs = mapsOf(actvType).configs;
    const auto found = configs.find(actvID);
    return found == configs.end() ? none : found->second;
}

// Uses `find` at both levels, so asking about an unknown activity or target adds no empty entry.
Ref<const Record> getData(int actvID, int actvType, std::int64_t baseID) {
    const auto& records = mapsOf(actvType).records;
    const auto activity = records.find(actvID);
    if (activity == records.end()) return nullptr;
    const auto found = activity->second.find(baseID);
    return found == activity->second.end() ? nullptr : Ref<const Record>(found->second);
}

std::int64_t getCount(int actvID, int actvType, std::int64_t baseID) {
    if (!checkOpening(actvID, actvType)) return 0;
    const auto record = getData(actvID, actvType, baseID);
    return record ? countOf(*record, actvType) : 0;
}

double getProgress(std::int64_t count, std::int64_t num) {
    // A target of 0 comes from the server's configuration: it asks for nothing, so it is reached.
    if (num <= 0) return 1;
    // Divides as doubles, since 3 / 4 in integers would be 0: 3 of 4 gives 0.75, and 9 of 4 is
    // capped at 1.
    return std::clamp(static_cast<double>(count) / static_cast<double>(num), 0.0, 1.0);
}

std::vector<proto::actvAchieveItem> getTargetList(int actvID, int actvType) {
    if (!checkOpening(actvID, actvType)) return {};
    // A copy, so that sorting leaves the held configuration in the server's order. Targets that
    // share an id keep their relative order.
    std::vector<proto::actvAchieveItem> targets = getConfig(actvID, actvType).target;
    std::ranges::stable_sort(targets, {}, [](const proto::actvAchieveItem& target) { return *target.id; });
    return targets;
}

std::vector<proto::actvAchieveItem> getAwardList(int actvID, int actvType) {
    if (!checkOpening(actvID, actvType)) return {};
    return getConfig(actvID, actvType).award;
}

bool rewardAlready(int actvID, int actvType) {
    if (!checkOpening(actvID, actvType)) return false;
    const auto award = getData(actvID, actvType, kAward);
    // Goes through `countOf`, so a daily award claimed yesterday reads as unclaimed today and can
    // be earned again.
    return award && countOf(*award, actvType) > 0;
}

bool rewardReady(int actvID, int actvType) {
    if (!checkOpening(actvID, actvType)) return false;
    for (const auto& target : *getConfig(actvID, actvType).target) {
        // The cap makes a reached target exactly 1, so comparing with 1 is precise: 4 of 4 passes,
        // 3 of 4 ends the search.
        if (getProgress(getCount(actvID, actvType, target.id), target.num) < 1) return false;
    }
    return !rewardAlready(actvID, actvType);
}

int countRedot(int actvID, int actvType) {
    return rewardReady(actvID, actvType) ? 1 : 0;
}

}

/*
 * Keeps the player's maruka record and works out the day's progress and red dots from it. A query
 * replaces the record, while a push is merged into it and announced under kTopic. Progress is not
 * stored: it is counted afresh from the other models through kActivities, so it follows their
 * state at the time of the call. countRedot then compares it with the milestones of kRewardSheet
 * and the claim times in the record.
 */
#include "model/maruka/info_maruka.h"

#include "model/achieve/info_achieve.h"
#include "model/arena/info_arena.h"
#include "model/building/building_tag.h"
#include "model/building/info_building.h"
#include "model/kanban/info_kanban.h"
#include "model/naraka/info_naraka.h"
#include "model/tower/info_tower.h"
#include "model/travel/info_travel.h"
#include "model/user/info_function.h"
#include "net/connection.h"
#include "proto/maruka.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"
#include "runtime/refresh_manager.h"
#include "runtime/time.h"

#include <algorithm>

namespace InfoMaruka {
namespace {

constexpr int kTowerFeature = 10110;
constexpr int kNarakaFeature = 10190;

proto::marukaInfo record;

bool isBuilt(int tag) {
    return InfoBuilding::getBuildingLevel(tag).effective > 0;
}

/// All of the tries are used: what is left counts as used no further than none.
bool allUsed(int left, int most) {
    // With 3 tries, 0 left gives 3 >= 3, so all are used, and 1 left gives 2 >= 3, so they are
    // not. The floor of 0 matters when most is 0 and some are left: 0 >= 0 still counts as used.
    return std::max(0, most - left) >= most;
}

struct Activity {
    bool (*isAvailable)();
    bool (*isDone)();
};

// clang-format off
constexpr Activity kActivities[] = {
    {[] { return isBuilt(InfoBuilding::TAG::KANBAN); },
     [] {
         const InfoKanban::TargetPoints points = InfoKanban::getQuestTargetPoints();
         return points.points >= points.max;
     }},
    {[] { return isBuilt(InfoBuilding::TAG::TRAVEL); }, [] { return InfoTravel::getHourLeft().left <= 0; }},
    {InfoArena::isActived,
     [] {
         const InfoArena::Count count = InfoArena::getRewardCount();
         return count.used >= count.most;
     }},
    {[] { return static_cast<bool>(InfoFunction::checkFuncOpen(kTowerFeature)); },
     [] {
         const InfoTower::Times times = InfoTower::getTotalTimes();
         return allUsed(times.left(), times.most);
     }},
    {[] { return static_cast<bool>(InfoFunction::checkFuncOpen(kNarakaFeature)); },
     [] {
         const InfoNaraka::Times times = InfoNaraka::getRewardTimes();
         return allUsed(times.left, times.most);
     }},
};
// clang-format on

}

void init() {
    Connection::listen<proto::maruka_sync>(sync);
}

void query(OnSuccess onSuccess, OnSuccess onFailure) {
    Connection::request(
        proto::maruka_query{},
        [onSuccess](const proto::maruka_query::Reply& reply) {
            // The record is replaced before the caller is told, so the callback already reads the
            // new one.
            onQuery(reply);
            onSuccess();
        },
        [onFailure](const std::string&) { onFailure(); });
}

void onQuery(const proto::marukaInfo& given) {
    record = given;
}

void sync(const proto::marukaInfo& push) {
    proto::merge(record, push);
    ManagerInfo::dataChange(kTopic);
}

void getReward(int id, OnReply<proto::maruka_get_reward> onSuccess, OnError onFailure) {
    Connection::request(proto::maruka_get_reward{.id = id}, onSuccess, onFailure);
}

Progress getDailyProgress() {
    Progress progress;
    for (const Activity& activity : kActivities) {
        // A closed activity counts neither as done nor towards the total. With four open and two
        // of them finished, the progress is 2 of 4.
        if (!activity.isAvailable()) continue;
        progress.total += 1;
        if (activity.isDone()) progress.done += 1;
    }
    return progress;
}

bool getDailyRewardAlready(int id) {
    const Field<std::int64_t> claimed = record.reward_time.get(id);
    if (!claimed.has()) return false;
    // A claim time stays in the record after its period, so its presence alone does not mean
    // claimed: it counts until the MARUKA_REWARD refresh has passed.
    return !RefreshManager::checkTimePassed(RefreshManager::TYPE::MARUKA_REWARD, Time::now(),
                                            static_cast<double>(*claimed));
}

int countRedot() {
    const int done = getDailyProgress().done;
    int count = InfoAchieve::countRedot();
    for (const Row& row : CsvParser::getCsvList(kRewardSheet)) {
        // With 3 activities done and milestones at 1, 3 and 5, the first already claimed, only the
        // one at 3 adds a dot.
        if (row.integer("point") <= done && !getDailyRewardAlready(row.id())) count += 1;
    }
    return count;
}

}

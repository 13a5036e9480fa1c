/*
 * Keeps the marks of mission checkpoints as bits packed into the words of the account's
 * missionInfo. A mark is set by the player finishing a checkpoint of the open run's mission, or
 * set and cleared by a developer. Either way the whole record is pushed afterwards, and
 * missionOfLayer hands the same record to InfoMission to pick a layer's mission.
 */
#include "proto/mission.h"
#include "model/mission/info_mission.h"
#include "proto/gm.h"
#include "runtime/bit_util.h"
#include "standin/dungeon.h"
#include "standin/errands.h"
#include "standin/frame/server.h"

namespace standin {
namespace {

void finish(Account& account, const proto::mission_finish& request, proto::mission_finish::Reply&) {
    const int missionID = toInteger(openRun(account).run->mission_id);
    // A mission id of 0 means that the run has no mission. Otherwise the record must lie between
    // the mission's first and last checkpoint, so a run cannot mark those of another mission.
    require(missionID != 0 && request.record_id >= InfoMission::getRecordID(missionID, 1) &&
            request.record_id <= InfoMission::getRecordID(missionID, InfoMission::kCheckpoints));
    const BitUtil::Place place = BitUtil::split(InfoMission::kBitsPerWord, toInteger(request.record_id));
    auto& marks = account.state<proto::missionInfo>();
    marks.record[place.section] = BitUtil::setBitByIndex(marks.record[place.section], place.position, 1);
    account.push(proto::mission_sync{marks});
}

/// A developer's setting of one checkpoint's mark, to try its scene again.
void setMark(Account& account, const proto::gm_mission& request, proto::gm_mission::Reply&) {
    require(account.server().options().devMode, "gm_deny");
    require(request.id > 0);
    // The split must be the same as in finish, or the two would address different bits for one id.
    const BitUtil::Place place = BitUtil::split(InfoMission::kBitsPerWord, toInteger(request.id));
    auto& marks = account.state<proto::missionInfo>();
    marks.record[place.section] =
        BitUtil::setBitByIndex(marks.record[place.section], place.position, request.is_fin != 0 ? 1 : 0);
    account.push(proto::mission_sync{marks});
}

}

Row missionOfLayer(Account& account, int layer) {
    return InfoMission::checkLayer(layer, account.state<proto::missionInfo>());
}

void addMissions(Server& server) {
    server.answerWithState<proto::mission_query, proto::missionInfo>();
    server.on<proto::mission_finish>(finish);
    server.on<proto::gm_mission>(setMark);
}

}

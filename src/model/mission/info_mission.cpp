#include "model/mission/info_mission.h"

#include "base/callback.h"
#include "model/dungeon/dungeon_reports.h"
#include "model/dungeon/dungeon_where.h"
#include "model/load_then.h"
#include "net/connection.h"
#include "proto/mission.h"
#include "rules/tile_pos.h"
#include "runtime/bit_util.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"
#include "runtime/ports/story.h"

namespace InfoMission {
namespace {

/// The moments at which a checkpoint can start.
enum Kind : int { kMapEvent = 1, kBeforeFirstFight = 2, kAfterFirstFight = 3 };

constexpr int kStation = 1;

proto::missionInfo marks;

struct Checkpoint {
    Checkpoint(const Row& mission, int number)
        : kind(mission.integer(fmt::format("cpoint{}_param", number))),
          isDisabled(mission.integer(fmt::format("cpoint{}_disabled", number)) == 1),
          script(mission.text(fmt::format("cpoint{}_drama", number))) {}

    bool isOn() const { return kind != 0 && !isDisabled && !script.empty(); }

    int kind;
    bool isDisabled;
    std::string script;
};

bool isDone(const proto::missionInfo& record, int recordID) {
    const BitUtil::Place place = BitUtil::split(kBitsPerWord, recordID);
    return BitUtil::getBitByIndex(record.record.get(place.section), place.position) != 0;
}

/// A scene that took the place of a fight, or staged one, has won it by ending.
void reportStoryBattle(int missionID, int checkpoint, int eventIndex) {
    const Checkpoint played(CsvParser::getCsvData("mission", missionID), checkpoint);
    if (checkpoint != kStation && played.kind == kBeforeFirstFight) {
        InfoDungeon::finishMonsterDrama(eventIndex);
    } else if (dramaFinishBattleEventIndex) {
        InfoDungeon::finishMonsterDrama(*dramaFinishBattleEventIndex);
    }
    clearDramaBattle();
}

}

void init() {
    Connection::listen<proto::mission_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::mission_query{}, loadThen(onQuery, onSuccess), onFailure);
}

void onQuery(const proto::missionInfo& loaded) {
    marks = loaded;
}

void sync(const proto::missionInfo& push) {
    ManagerInfo::dataChange(InfoMission::kTopic, proto::merge(marks, push));
}

int getRecordID(int missionID, int checkpoint) {
    return (missionID - 1) * kCheckpoints + checkpoint;
}

int getRecord(int recordID) {
    return isDone(marks, recordID) ? 1 : 0;
}

bool check(int missionID, int checkpoint) {
    return getRecord(getRecordID(missionID, checkpoint)) == 0;
}

Row checkLayer(int layer) {
    return checkLayer(layer, marks);
}

Row checkLayer(int layer, const proto::missionInfo& record) {
    const Row mission = CsvParser::getFilteredData("mission", {{"abyss_layer", layer}});
    for (int number = 1; mission && number <= kCheckpoints; ++number) {
        if (Checkpoint(mission, number).isOn() && !isDone(record, getRecordID(mission.id(), number))) return mission;
    }
    return {};
}

bool trigger(int checkpoint, const Value& kind, TilePos tile, int eventIndex) {
    const int missionID = InfoDungeon::getMissionID();
    if (ports::isStoryBusy() || missionID == 0) return false;
    const Row mission = CsvParser::getCsvData("mission", missionID);
    if (!mission) return false;

    const Checkpoint due(mission, checkpoint);
    const bool isKnownKind = checkpoint == kStation || (due.kind >= kMapEvent && due.kind <= kAfterFirstFight);
    if (!due.isOn() || due.kind != kind.integer() || !isKnownKind || !check(missionID, checkpoint)) return false;
    ports::presetScene(tile, eventIndex);
    return drama(due.script, missionID, checkpoint, eventIndex);
}

bool drama(const std::string& name, int missionID, int checkpoint, int eventIndex) {
    return ports::startScript(name, [=] {
        finish(getRecordID(missionID, checkpoint), [=] { reportStoryBattle(missionID, checkpoint, eventIndex); });
    });
}

void finish(int recordID, OnSuccess onSuccess, OnError onFailure) {
    if (getRecord(recordID) == 0)
        Connection::request(proto::mission_finish{.record_id = recordID}, onSuccess, onFailure);
}

}

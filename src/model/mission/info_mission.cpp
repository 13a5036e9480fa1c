#include "model/mission/info_mission.h"

#include "base/callback.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_reports.h"
#include "model/dungeon/dungeon_where.h"
#include "model/load_then.h"
#include "net/connection.h"
#include "proto/mission.h"
#include "rules/tile_pos.h"
#include "runtime/bit_util.h"
#include "runtime/csv_parser.h"
#include "runtime/looper.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"
#include "runtime/ports/map_state.h"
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

/// A checkpoint's scene that has played to its end.
struct Ended {
    int missionID;
    int checkpoint;
    int eventIndex;
    int mapIndex;
};

/// From the moment its finish is sent until the server answers. A line that goes down takes the answer with it; the
/// scene is told again once the line is back.
std::optional<Ended> unanswered;

void watchForTheLine(const Ended& scene);

/// The event whose fight the scene has won by ending, if it took the place of a fight or staged one.
std::optional<int> storyBattleOf(const Ended& scene) {
    const Checkpoint played(CsvParser::getCsvData("mission", scene.missionID), scene.checkpoint);
    if (scene.checkpoint != kStation && played.kind == kBeforeFirstFight) return scene.eventIndex;
    return dramaFinishBattleEventIndex;
}

void reportStoryBattle(const Ended& scene) {
    if (const auto won = storyBattleOf(scene)) InfoDungeon::finishMonsterDrama(*won);
    clearDramaBattle();
}

void tell(const Ended& scene, bool isAgain) {
    const int recordID = getRecordID(scene.missionID, scene.checkpoint);
    if (getRecord(recordID) != 0) {
        // The server had kept the finish whose answer the line lost.
        if (isAgain) reportStoryBattle(scene);
        return;
    }
    if (!Connection::ingame) return watchForTheLine(scene);
    unanswered = scene;
    const auto onDone = [scene] {
        unanswered.reset();
        reportStoryBattle(scene);
    };
    // Nothing of that fight is reported, so the server holds none of its loot: it does not stay on the ground as if
    // it could be taken.
    const auto onRefused = [scene](const std::string&) {
        unanswered.reset();
        if (const auto won = storyBattleOf(scene)) ports::removeLootOf(*won);
    };
    finish(recordID, onDone, onRefused);
}

/// Each frame on the scene's clock, so a scene that the player leaves meanwhile is forgotten with it. Told as soon as
/// the models have loaded again, it goes before the run is recovered, and so before the party may walk to the loot.
void watchForTheLine(const Ended& scene) {
    const auto check = [scene] {
        if (Connection::getStat() != "connected" || !Connection::ingame) return watchForTheLine(scene);
        if (InfoDungeon::inDungeon() && InfoDungeon::getMapIndex() == scene.mapIndex) tell(scene, true);
    };
    Looper::setTimeout(check, 1);
}

}

void init() {
    Connection::listen<proto::mission_sync>(sync);
    notify::registerHandler(Connection::kStateChanged, [](const std::string& state) {
        if (state == "Closed" && unanswered) watchForTheLine(*std::exchange(unanswered, std::nullopt));
    });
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
        tell({.missionID = missionID,
              .checkpoint = checkpoint,
              .eventIndex = eventIndex,
              .mapIndex = InfoDungeon::getMapIndex()},
             false);
    });
}

void finish(int recordID, OnSuccess onSuccess, OnError onFailure) {
    if (getRecord(recordID) == 0)
        Connection::request(proto::mission_finish{.record_id = recordID}, onSuccess, onFailure);
}

}

/*
 * Keeps the server's record of each wild spot in one map and answers questions about stars by
 * holding that record against look-ups built from the sheets. A full reply replaces the map
 * through `onQuery`, while a push adds to it or merges into it through `sync`, which then tells
 * the topic. Pushes arrive only once `init` has run. Battles leave the map alone: the reply to
 * `spotBattle` is sorted by kind, and the curtain closes before the caller gets the result.
 */
#include "model/wild/info_wild.h"

#include "base/wire/record.h"
#include "model/dungeon/dungeon_events.h"
#include "model/dungeon/dungeon_terrain.h"
#include "model/dungeon/dungeon_where.h"
#include "net/connection.h"
#include "proto/wild.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/log.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"
#include "runtime/sheets_kept.h"
#include "runtime/ta_helper.h"
#include "ui/transition.h"

#include <algorithm>
#include <map>
#include <utility>

namespace InfoWild {

namespace {

// By spot id. A spot that is missing here counts as having no star cleared.
std::map<int, proto::wildSpot> spots;

constexpr int kGrowthColumns = 4;

/// The sheets' look-ups, built on first use and kept for the run.
struct Ladders {
    // Each ladder is ascending, because the rows are filed in the order of the sorted list.
    // `getMaxStar` relies on this when it stops at the first star that is too high.
    std::map<int, std::vector<Row>> starsBySpot;
    std::map<std::pair<int, std::string>, int> spotByTag;
};

const Ladders& ladders() {
    const Ladders& built = CsvParser::kept([] {
        Ladders made;
        for (const Row& star : CsvParser::getCsvList("wild_star", {.sortKey = "star"}))
            made.starsBySpot[star.integer("spot")].push_back(star);
        // `emplace` keeps the first id when two rows share a chapter and a tag.
        for (const Row& spot : CsvParser::getCsvList("wild_spot"))
            made.spotByTag.emplace(std::pair{spot.integer("chapter"), spot.text("spot")}, spot.id());
        return made;
    });
    return built;
}

/// The star's growth entries, in column order.
std::vector<std::pair<int, std::int64_t>> growthOf(const Row& star) {
    std::vector<std::pair<int, std::int64_t>> entries;
    for (int i = 1; i <= kGrowthColumns; ++i) {
        // A gap does not end the search: with only columns 1 and 3 set, the result has two
        // entries.
        if (!star.isSet({"growth_id_", i})) continue;
        entries.emplace_back(star.integer({"growth_id_", i}), star.integer64({"growth_num_", i}));
    }
    return entries;
}

void enterDungeon(const proto::dungeonRun& run, const OnBattle& onSuccess) {
    if (CONFIG.is_ta) {
        TaHelper::taTrack("world_start",
                          Value::object({{"stage_id", *run.dungeon_id}, {"hero_info", TaHelper::getHeroInfoAll()}}));
    }
    const auto [title, subtitle] = InfoDungeon::getTitle(run.type, run.dungeon_id, run.quest_id, run.abyss_seed);
    Transition::setTitle(title, subtitle);
    // The callback holds its own copies of the run and of `onSuccess`, so it does not depend on
    // the reply still being there when the curtain has closed.
    Transition::leave([run, onSuccess] { onSuccess(DUNGEON, run); });
}

// When the stage is not found, the function returns before it touches the transition, and
// `onSuccess` is not called.
void enterTd(const proto::wildTdStage& stage, const OnBattle& onSuccess) {
    // A stage the pack lacks has no map to enter: the player stays on the wild map.
    if (!CsvParser::findCsvData("td_stage", stage.td_id.get())) {
        Log::warn("no defence stage {}", stage.td_id.get());
        return;
    }
    Transition::setTitle(Localization::getSrcText("塔防"));
    Transition::leave([stage, onSuccess] { onSuccess(TD, stage); });
}

}

void init() {
    Connection::listen<proto::wild_sync>(sync);
}

// Clearing first means that a spot which the reply leaves out loses its old record. It tells no
// topic, unlike `sync`.
void onQuery(const proto::wildInfo& reply) {
    spots.clear();
    for (const proto::wildSpot& spot : *reply.list) spots[static_cast<int>(*spot.spot_id)] = spot;
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::wild_query{},
        [onSuccess](const proto::wild_query::Reply& reply) {
            // The map is filled before `onSuccess`, so the caller can use the star getters at
            // once.
            onQuery(reply);
            onSuccess();
        },
        onFailure);
}

void sync(const proto::wild_sync& push) {
    for (const proto::wildSpot& pushed : *push.list) {
        const int id = static_cast<int>(*pushed.spot_id);
        const auto found = spots.find(id);
        if (found == spots.end()) {
            spots.emplace(id, pushed);
        } else {
            proto::merge(found->second, pushed);
        }
    }
    // Told once, after the loop, so that listeners see the whole push applied and not a part of
    // it.
    ManagerInfo::dataChange(kTopic);
}

int getCurrentStar(int spotID) {
    const auto found = spots.find(spotID);
    return found == spots.end() ? 0 : static_cast<int>(*found->second.star);
}

const std::vector<Row>& getSpotStarList(int spotID) {
    // The function returns a reference, so the empty answer needs an object that outlives the
    // call.
    static const std::vector<Row> none;
    const auto& bySpot = ladders().starsBySpot;
    const auto found = bySpot.find(spotID);
    return found == bySpot.end() ? none : found->second;
}

Row getSpotStarData(int spotID, int star) {
    for (const Row& row : getSpotStarList(spotID)) {
        if (row.integer("star") == star) return row;
    }
    return {};
}

std::optional<int> getSpotID(int chapter, const std::string& spotTag) {
    const auto& byTag = ladders().spotByTag;
    const auto found = byTag.find({chapter, spotTag});
    if (found == byTag.end()) return std::nullopt;
    return found->second;
}

// Keeps the last star that is not above the level. With stars 1 to 5 and level 3 it gives 3; with
// level 0, or with no ladder, it gives 0.
int getMaxStar(int spotID) {
    const int level = InfoDungeon::getAbyssMaxLevel();
    int offered = 0;
    for (const Row& row : getSpotStarList(spotID)) {
        if (row.integer("star") > level) break;
        offered = row.integer("star");
    }
    return offered;
}

StarDisplay getStarDisplay(int spotID) {
    const int cleared = getCurrentStar(spotID);
    // With 2 cleared and 4 on offer this is open at star 3. With 4 cleared it is closed, yet
    // `star` still says 5, so look at `opening` before using the number.
    return {.opening = cleared < getMaxStar(spotID), .star = cleared + 1};
}

SpotGrowth getSpotGrowth(int spotID) {
    SpotGrowth growth;
    const int cleared = getCurrentStar(spotID);
    for (const Row& row : getSpotStarList(spotID)) {
        const auto entries = growthOf(row);
        if (entries.empty()) continue;
        growth.hasGrowth = true;
        growth.itemID = entries.front().first;
        // The test comes after `hasGrowth` and `itemID` are set, so a spot without a cleared star
        // still tells that it can grow something. Only the rate is limited to cleared stars: rates
        // of 10, 20 and 30 for stars 1 to 3, with 2 cleared, give 30.
        if (row.integer("star") > cleared) continue;
        for (const auto& [item, perHour] : entries) growth.perHour += perHour;
    }
    return growth;
}

void spotBattle(int spotID, int starID, OnBattle onSuccess, OnError onFailure) {
    const auto started = [onSuccess, onFailure](const proto::wild_spot_battle::Reply& reply) {
        // Sent before the error is looked at, so that it goes out for a refused battle too.
        notify::dispatch(InfoDungeon::kExitMap);
        if (reply.err.has()) return onFailure(reply.err);
        if (reply.type == DUNGEON) return enterDungeon(reply.dungeon_result, onSuccess);
        if (reply.type == TD) return enterTd(reply.td_result, onSuccess);
    };
    // This form of `request` hands every reply to `started`, errors included. The form with two
    // callbacks would send an error straight to `onFailure` and pass by the exit notice.
    Connection::request(proto::wild_spot_battle{.spot_id = spotID, .star_id = starID},
                        OnReply<proto::wild_spot_battle>(started));
}

void checkGrowth(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::wild_check_growth{}, onSuccess, onFailure);
}

}

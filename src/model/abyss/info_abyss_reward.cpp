/*
 * Tells which level rewards are due, how far the areas are open and which level caps apply. Two
 * areas matter here: the world's, which sets the peak and artifact caps, and the player's own in
 * the record, which decides what is open. The building cap depends on both. The record changes by
 * a load or a push, not by the requests.
 */
#include "model/abyss/info_abyss_reward.h"

#include "base/wire/record.h"
#include "model/dungeon/dungeon_where.h"
#include "model/world/info_world.h"
#include "net/connection.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"

namespace InfoAbyssReward {
namespace {

proto::abyssRewardInfo record;

// Reads a cap from the row of the world's area; without such a row, or with the column unset,
// there is no cap to tell.
std::optional<int> worldCap(const char* column) {
    const Row area = CsvParser::getCsvData("abyss_area", InfoWorld::getAbyssArea());
    return area && area.isSet(column) ? area.integerIf(column) : std::nullopt;
}

Row firstAreaWith(const char* column) {
    for (const Row& area : CsvParser::getCsvList("abyss_area")) {
        if (area.isSet(column)) return area;
    }
    return {};
}

}

void init() {
    Connection::listen<proto::abyss_reward_sync>(sync);
}

void onQuery(const proto::abyssRewardInfo& loaded) {
    record = loaded;
}

void sync(const proto::abyss_reward_sync& push) {
    ManagerInfo::dataChange(InfoAbyssReward::kTopic, proto::merge(record, push));
}

bool hasReward() {
    return std::ranges::any_of(CsvParser::getCsvRaw("abyss_reward"), [](const Row& reward) {
        // Claims are kept as one highest id, and reward ids are compared directly with abyss
        // levels. With 20 claimed and level 35 reached, reward 30 is due and reward 40 is not.
        return reward.id() > record.already_id && reward.id() <= InfoDungeon::getAbyssMaxLevel();
    });
}

void getReward(OnReply<proto::abyss_reward_get_reward> onSuccess, OnError onFailure) {
    Connection::request(proto::abyss_reward_get_reward{}, onSuccess, onFailure);
}

int getAreaOpened() {
    return areaOpenedAfter(record.area_id);
}

int areaOpenedAfter(int areaID) {
    int opened = 0;
    for (const Row& area : CsvParser::getCsvList("abyss_area")) {
        // Areas up to the given one count as open even if they need an item. If only areas 2 and 4
        // of five need one, a player at 2 has 3 open, and the loop stops at 4. The rows must rise
        // by id.
        if (area.id() > areaID && area.isSet("open_item")) break;
        opened = area.id();
    }
    return opened;
}

void openArea(int areaID, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::abyss_reward_open_area{.area_id = areaID}, onSuccess, onFailure);
}

int getBuildingMax() {
    // A player with no area opened gets the cap of area 1, and one ahead of the world is held to
    // the world's: 5 against 3 gives 3.
    const int area = std::min(InfoWorld::getAbyssArea(), std::max(1, toInteger(record.area_id)));
    return CsvParser::getCsvData("abyss_area", area).integer(CONFIG.isNeo ? "building_max_neo" : "building_max");
}

std::optional<int> getPeakMax() {
    return worldCap("hero_peak_level_max");
}

std::optional<int> getPeakMaxPet() {
    return worldCap("pet_peak_level_max");
}

Row getPeakMaxOpen() {
    return firstAreaWith("hero_peak_level_max");
}

Row getPeakMaxOpenPet() {
    return firstAreaWith("pet_peak_level_max");
}

ArtifactMax getArtifactMax() {
    return {worldCap("artifact_level_max").value_or(0), worldCap("artifact_star_max").value_or(0)};
}

}

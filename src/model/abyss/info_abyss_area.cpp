/*
 * Keeps the server's record of each abyss area and joins it with the config tables to answer for
 * gift offers, neo bosses, first scores and the akasa level. A full load replaces the records,
 * while a push is merged into them and then announced. The requests do not touch the records
 * themselves, so a getter shows a change once a load or a push has brought it. Only the first
 * averages are kept from a reply.
 */
#include "model/abyss/info_abyss_area.h"

#include "model/dungeon/dungeon_where.h"
#include "model/record_store.h"
#include "model/world/info_world.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"
#include "runtime/time.h"

namespace InfoAbyssArea {
namespace {

struct Average {
    double time = 0;
    std::int64_t score = 0;
};

RecordStore<proto::abyssAreaInfo, &proto::abyssAreaInfo::base_id> records;
/// By area and neo index.
std::map<std::pair<int, std::optional<int>>, Average> averages;

/// An empty one for an area that is untouched.
proto::abyssAreaInfo recordOf(int areaID) {
    const auto record = records.find(areaID);
    return record ? *record : proto::abyssAreaInfo();
}

/// The area's gift, if the world and the player have come far enough for it.
std::optional<Gift> reachedGift(const Row& area) {
    if (!area.isSet("area_gift")) return {};
    const Row gift = CsvParser::getCsvData("abyss_area_gift", area["area_gift"]);
    const Row onceOrder = CsvParser::getCsvData("once_order", gift["once_order"]);
    // Both limits must be met: the gift's area against the world's, and the order's minimum level
    // against the player's own.
    if (gift.integer("abyss_area") > InfoWorld::getAbyssArea()) return {};
    if (onceOrder.integer("level_min") > InfoDungeon::getAbyssMaxLevel()) return {};
    return Gift{gift, onceOrder};
}

}

void init() {
    Connection::listen<proto::abyss_area_sync>(sync);
}

void onQuery(const proto::abyssAreas& loaded) {
    records.replace(loaded.list);
}

void sync(const proto::abyss_area_sync& push) {
    records.merge(*push.list);
    ManagerInfo::dataChange(InfoAbyssArea::kTopic);
}

void checkGift(OnSuccess onSuccess, OnError onFailure) {
    std::vector<std::int64_t> due;
    for (const Row& area : CsvParser::getCsvRaw("abyss_area")) {
        // An opening day of 0 stands for an offer that has not been started.
        if (recordOf(area.id()).gift_open_day == 0 && reachedGift(area)) due.push_back(area.id());
    }
    if (!due.empty()) Connection::request(proto::abyss_area_gift_check{.ids = due}, onSuccess, onFailure);
}

std::optional<Gift> getGift(int areaID) {
    auto offer = reachedGift(CsvParser::getCsvData("abyss_area", areaID));
    if (!offer) return {};
    const int days = CsvParser::getConfig("abyss_area_gift_days").integer();
    // The opening day counts as a whole day. With 3 days and an opening on day 100, day 100 leaves
    // 3, day 102 leaves 1, and on day 103 the offer is over.
    offer->daysLeft = days - (Time::getToday() - toInteger(recordOf(areaID).gift_open_day));
    return offer->daysLeft > 0 ? offer : std::nullopt;
}

std::int64_t getFirstScore(int areaID, std::optional<int> neoIndex) {
    const proto::abyssAreaInfo record = recordOf(areaID);
    return neoIndex ? *record.first_score_.get(*neoIndex) : *record.first_score;
}

void getFirstAverage(int areaID, std::optional<int> neoIndex, Callback<void(std::int64_t)> callback) {
    const double now = Time::now();
    const auto known = averages.find({areaID, neoIndex});
    // A fresh average is handed over before this function returns, without a request.
    if (known != averages.end() && now < known->second.time + Time::SECONDS_PER_HOUR)
        return callback(known->second.score);
    // `now` is copied when the request is made, so the hour runs from the asking and not from the
    // answer.
    const auto remember = [=](const proto::abyss_area_first_average::Reply& reply) {
        averages[{areaID, neoIndex}] = {now, reply.first_score};
        callback(reply.first_score);
    };
    Connection::request(proto::abyss_area_first_average{.base_id = areaID, .neo_index = neoIndex}, remember, {});
}

std::vector<Row> getBossNeoList(int areaID) {
    return CsvParser::getCsvList("abyss_neo", {.filters = {{"area", areaID}}});
}

NeoBoss getBossNeoCurrent(int areaID) {
    const std::vector<Row> bosses = getBossNeoList(areaID);
    if (bosses.empty()) return {};
    // The clamp needs at least one boss, hence the return above. With three bosses, a record of 0
    // gives index 1 and a record of 5 gives index 3.
    const int index = std::clamp<int>(recordOf(areaID).neo_index, 1, bosses.size());
    return {bosses[index - 1], index};
}

bool checkNeoOpen(int areaID, int neoIndex) {
    return neoIndex <= recordOf(areaID).neo_index;
}

bool checkNeoPre(int areaID, int neoIndex) {
    int reached = 0;
    for (const Row& boss : getBossNeoList(areaID)) {
        // Stopping at the first boss that is too high relies on the rows rising by level. With
        // bosses at levels 10, 20 and 30 and a player at 25, two are reached, so index 2 passes
        // and index 3 does not.
        if (CsvParser::getCsvData("abyss", boss["abyss"]).integer("level") > InfoDungeon::getAbyssMaxLevel()) break;
        ++reached;
    }
    // The first boss passes at any level.
    return neoIndex <= std::max(1, reached);
}

void neoOpen(int neoID, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::abyss_area_neo_open{.id = neoID}, onSuccess, onFailure);
}

int getAkasaLevel(int areaID) {
    return recordOf(areaID).akasa_level;
}

void saveAkasaLevel(int areaID, int level, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::abyss_area_akasa_level{.base_id = areaID, .level = level}, onSuccess, onFailure);
}

}

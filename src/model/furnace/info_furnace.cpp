/*
 * Keeps the player's furnace record and estimates from it the speed, the stock and the time to
 * fill. A query replaces the record and a push merges into it; harvesting and taking a mine only
 * send requests and leave it as it is. The estimates are worked out at each call from the record,
 * the building's rows and the clock, so they need no timer.
 */
#include "model/furnace/info_furnace.h"

#include "model/building/info_building.h"
#include "model/load_then.h"
#include "model/order/info_order.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"
#include "runtime/ports/screens.h"
#include "runtime/ta_helper.h"
#include "runtime/time.h"

namespace InfoFurnace {
namespace {

using InfoBuilding::TAG::FURNACE;

constexpr int kMinesPerWord = 30;
constexpr int kSeasonPerk = 2;
constexpr int kHarvestFunction = 1;
constexpr double kSecondsPerHour = 3600;

proto::furnaceInfo record;

double valueOf(const Row& plugIn) {
    return plugIn ? plugIn.number("value1") : 0;
}

std::int64_t capacity() {
    // Without a building row the capacity is 0, which also holds the stock of `getCash` at 0 or
    // below.
    const Row row = InfoBuilding::getBuildingData(FURNACE).current;
    return row ? row.integer64("value1") : 0;
}

Row rateRow(int mineNum) {
    // A mine count without a row of its own takes the row with the greatest id. The sheet must not
    // be empty, since the maximum of an empty list is undefined.
    if (const Row row = CsvParser::findCsvData("furnace_base_num", mineNum)) return row;
    return std::ranges::max(CsvParser::getCsvList("furnace_base_num"), {}, [](const Row& row) { return row.id(); });
}

}

void init() {
    Connection::listen<proto::furnace_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::furnace_query{}, loadThen(onQuery, onSuccess), onFailure);
}

void onQuery(const proto::furnaceInfo& reply) {
    record = reply;
}

void sync(const proto::furnace_sync& push) {
    ManagerInfo::dataChange(InfoFurnace::kTopic, proto::merge(record, push));
}

const proto::furnaceInfo& getData() {
    return record;
}

void harvest(OnReply<proto::furnace_harvest> onSuccess, OnError onFailure) {
    const auto harvested = [onSuccess](const proto::furnace_harvest::Reply& reply) {
        // Rewards are opened before the caller's `onSuccess` runs.
        if (!reply.rewards.empty()) ports::openServerRewards(reply.rewards, "额外收获");
        TaHelper::taTrack("building_function",
                          Value::object({{"function_id", kHarvestFunction}, {"building_id", int{FURNACE}}}));
        onSuccess(reply);
    };
    Connection::request(proto::furnace_harvest{}, harvested, onFailure);
}

void getMine(int mine_index, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::furnace_get_mine{.mine_index = mine_index}, onSuccess, onFailure);
}

MineFlag flagOfMine(int mineIndex) {
    if (mineIndex < 1) return {};
    // Mine 30 gives word 1 and bit 29, mine 31 gives word 2 and mask 1. With 30 flags to a word
    // the mask stays a positive int.
    return {(mineIndex - 1) / kMinesPerWord + 1, 1 << (mineIndex - 1) % kMinesPerWord};
}

int getMineRecord(int mineIndex) {
    const auto [word, mask] = flagOfMine(mineIndex);
    // Yields the mask itself, not 1: mine 32, once taken, gives 2.
    return static_cast<int>(*record.record.get(word) & mask);
}

int getMineNum() {
    return record.mine_num;
}

Speed speedFrom(int mineNum, const Row& flatPlugIn, const Row& percentPlugIn, double seasonPercent) {
    const double base = rateRow(mineNum).number("gold_add");
    const double flat = valueOf(flatPlugIn);
    // The two percentages are added, not compounded. Base 100, flat 20, plug-in 10 and season 5
    // give 120 * 1.15 = 138.
    const double factor = 1 + seasonPercent / 100 + valueOf(percentPlugIn) / 100;
    return {(base + flat) * factor, base, flat};
}

Speed getSpeed() {
    return speedFrom(getMineNum(), InfoBuilding::getPlusData(FURNACE, kFlatPlugIn),
                     InfoBuilding::getPlusData(FURNACE, kPercentPlugIn), getSeasonPercent());
}

double getPlugInPercent() {
    return valueOf(InfoBuilding::getPlusData(FURNACE, kPercentPlugIn));
}

double getSeasonPercent() {
    return InfoOrder::inSeason() ? InfoOrder::getSeasonFunc(kSeasonPerk) : 0;
}

std::int64_t stockAt(const proto::furnaceInfo& furnace, double now, double perHour) {
    const double elapsed = now - static_cast<double>(*furnace.cash_time);
    // Only whole gold counts: 90 seconds at 100 an hour make 2.5, so 2 are added to `cash`.
    return *furnace.cash + static_cast<std::int64_t>(std::floor(elapsed * perHour / kSecondsPerHour));
}

Cash getCash() {
    const double speed = getSpeed().perHour;
    const std::int64_t cap = capacity();
    return {std::min(stockAt(record, Time::now(), speed), cap), cap, speed};
}

FillTime getTime() {
    const double speed = getSpeed().perHour;
    // Guards the divisions below against a speed of 0.
    if (speed <= 0) return {};
    const auto secondsFor = [&](std::int64_t gold) { return static_cast<double>(gold) / (speed / kSecondsPerHour); };
    // Uses the uncapped stock, so the first figure can fall below 0. Capacity 1000, stock 400 and
    // 1200 an hour give 1800 and 3000 seconds.
    return {secondsFor(capacity() - stockAt(record, Time::now(), speed)), secondsFor(capacity())};
}

}

/*
 * Keeps the farm record and works out from it how much has grown, which plots are ripe and what a
 * harvest takes. `onQuery` and `sync` store the record and remake the plot order; `countHarvest`
 * turns elapsed time into stock, and `getTileInfo` compares a plot's place in that order with the
 * stock. `tryHarvest` reaps a whole field at once and sends the result through `harvest`, which
 * holds a lock until the outcome is known. The map's plots are kept apart from the record, because
 * they go at every `clear` while the record goes only on a reconnect.
 */
#include "model/farm/info_farm.h"
#include "model/farm/farm_kitchen.h"

#include "base/wire/record.h"
#include "model/building/building_tag.h"
#include "model/building/info_building.h"
#include "model/item/info_item.h"
#include "net/connection.h"
#include "net/game_connection.h"
#include "proto/farm.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/manager_info.h"
#include "runtime/ports/map_state.h"
#include "runtime/random.h"
#include "runtime/sheet_util.h"
#include "runtime/sheets_kept.h"
#include "runtime/string_util.h"
#include "runtime/time.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>

namespace InfoFarm {

namespace {

/// How much faster the crops grow in a speed-up window: the game's `farm_grow_speedup`.
constexpr double farm_grow_speedup = 1.5;
// Seconds between the starts of two reaped plots, in order of their distance from the player.
constexpr double kHarvestStagger = 0.15;
constexpr double kSecondsPerHour = 3600;

std::optional<proto::farmInfo> farm;
/// The seed in use: it takes the record's seed only through `resetSort`.
int seedInUse = 0;
/// Each position's order index, from 1.
std::map<int, int> orderIndex;
std::vector<int> order;
std::map<int, HarvestResult> harvested;
/// The session of the harvest whose outcome has not come.
std::optional<Session> pendingHarvest;

/// The plots of the current map, built when first needed and dropped by `clear`.
struct Fields {
    bool built = false;
    std::map<int, int> fieldOf;
    std::map<int, std::vector<int>> positions;
    std::map<int, MapEventRef> eventOf;
};
Fields fields;

int posOf(const MapEventRef& event) {
    return static_cast<int>(event->parsedInfo()["pos"].integer());
}

void buildFields() {
    // `built` is set before the search, so a map without farm plots is remembered as empty and not
    // searched again until `clear`.
    if (fields.built) return;
    fields = {.built = true};
    const Row npc = InfoBuilding::getBuildingNPC(InfoBuilding::TAG::FARM_TILE);
    if (!npc) return;
    std::vector<MapEventRef> tiles;
    for (const MapEventRef& event : ports::eventsTagged("npc")) {
        if (event->parsedInfo()["id"].integer() == npc.id()) tiles.push_back(event);
    }
    // A tile is compared only with the one before it, so the tiles must run in position order for
    // neighbours to meet.
    std::ranges::stable_sort(tiles, {}, posOf);
    int field = 0;
    const MapEvent* previous = nullptr;
    for (const MapEventRef& tile : tiles) {
        // Diagonal neighbours join too: (3,3) and (4,4) share a field, while a following (6,4)
        // opens the next one.
        const bool joins = previous && std::abs(tile->x - previous->x) <= 1 && std::abs(tile->y - previous->y) <= 1;
        if (!joins) ++field;
        const int pos = posOf(tile);
        fields.fieldOf[pos] = field;
        fields.positions[field].push_back(pos);
        fields.eventOf[pos] = tile;
        previous = tile.get();
    }
    for (auto& [id, positions] : fields.positions) std::ranges::sort(positions);
}

std::vector<int> parseSortArr(const std::string& text) {
    std::vector<int> positions;
    if (text.empty()) return positions;
    for (const std::string& part : StringUtil::split(text, ",")) {
        int pos = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), pos);
        // Only a part that is a number to its last character counts: "3,7a,5" gives 3 and 5.
        if (error == std::errc() && end == part.data() + part.size()) positions.push_back(pos);
    }
    return positions;
}

/// The farm's open plots. A farm holds some dozens: a larger count from the server is no farm, and would only stall
/// the order's draw and overflow the stock's sums.
int tileCount() {
    constexpr long long kMostTiles = 1000;
    return farm ? static_cast<int>(std::clamp<long long>(static_cast<long long>(*farm->tile_num), 0, kMostTiles)) : 0;
}

// The positions in the record's `sort_arr` come first, and the rest are drawn at random behind
// them. With 5 plots and "4,2", plots 4 and 2 get indexes 1 and 2, and plots 1, 3 and 5 are drawn
// for places 3 to 5.
void remakeOrder() {
    order = {};
    orderIndex = {};
    if (!farm) return;
    const int tiles = tileCount();
    order = parseSortArr(*farm->sort_arr);
    std::vector<int> pool;
    for (int pos = 1; pos <= tiles; ++pos) {
        if (std::ranges::find(order, pos) == order.end()) pool.push_back(pos);
    }
    // A new generator from the same seed each time, so that remaking the order after an unrelated
    // push doesn't reshuffle the plots.
    Random random(seedInUse);
    for (int place = static_cast<int>(order.size()) + 1; place <= tiles && !pool.empty(); ++place) {
        const int k = random.getInt(1, static_cast<int>(pool.size()));
        order.push_back(pool.at(k - 1));
        pool.erase(pool.begin() + (k - 1));
    }
    for (std::size_t place = 0; place < order.size(); ++place) orderIndex[order[place]] = static_cast<int>(place) + 1;
}

Row plantedRow() {
    if (!farm || farm->farm_seed == 0) return {};
    return CsvParser::findCsvData("farm_seed", *farm->farm_seed);
}

// Also false when the planted seed has no row in the sheet, so callers may read the row's numbers
// after this check.
bool hasCrop() {
    return farm && farm->farm_seed != 0 && farm->tile_num > 0 && plantedRow();
}

std::string joined(const std::vector<int>& ids) {
    std::string text;
    for (const int id : ids) text += (text.empty() ? "" : ",") + std::to_string(id);
    return text;
}

}

void init() {
    Connection::listen<proto::farm_sync>(sync);
}

void onQuery(const proto::farmInfo& record) {
    farm = record;
    remakeOrder();
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::farm_query{},
        [onSuccess](const proto::farm_query::Reply& reply) {
            onQuery(reply);
            onSuccess();
        },
        onFailure);
}

void sync(const proto::farm_sync& push) {
    // A push may come before the first query; it is then merged into an empty record.
    if (!farm) farm.emplace();
    const std::vector<std::string> changed = proto::merge(*farm, push);
    // Remade before the change is told, so that listeners already read the new order.
    remakeOrder();
    ManagerInfo::dataChange(kTopic, changed);
}

// Points into the stored record: a reconnect destroys it, so don't keep the pointer beyond the
// current use.
const proto::farmInfo* getData() {
    return farm ? &*farm : nullptr;
}

void clear(bool isReconnect) {
    fields = {};
    if (!isReconnect) return;
    farm.reset();
    pendingHarvest.reset();
    kitchen().clearOnReconnect();
}

void clearOnReconnect() {
    clear(true);
}

// Stock is the saved `cash` plus growth since `cash_time`, cut down to whole plots. With 10 a
// plot, a grow time of 100, 20 saved, 60 seconds elapsed and 4 plots, it is 20 + 6 = 26, which
// gives 20 ripe out of 40.
Harvest countHarvest() {
    if (!hasCrop()) return {};
    const Row seed = plantedRow();
    const double perTile = seed.number("farm_num");
    const double growTime = seed.number("grow_time");
    const double elapsed = Time::now() - static_cast<double>(*farm->cash_time);
    const double window = static_cast<double>(*farm->speedup_time);
    double stock = static_cast<double>(*farm->cash) + perTile * elapsed / growTime;
    // Adds only the extra half, since the base growth is already counted. A 40-second window in
    // that example adds 10 * 0.5 * 40 / 100 = 2.
    if (window > 0) stock += perTile * (farm_grow_speedup - 1) * std::min(elapsed, window) / growTime;
    const int cap = static_cast<int>(perTile) * tileCount();
    // Clamped while still a double, so that a long absence can't overflow the int and a clock
    // behind `cash_time` can't give a negative stock.
    const int whole = static_cast<int>(std::clamp(std::floor(stock), 0.0, static_cast<double>(cap)));
    const int ripe = perTile > 0 ? whole / static_cast<int>(perTile) * static_cast<int>(perTile) : 0;
    return {.stock = ripe, .max = cap, .speed = std::floor(perTile / growTime * kSecondsPerHour)};
}

// Unlike `countHarvest`, this ignores time and the speed-up window; a grow time of zero gives a
// rate of 0 instead of a division by zero.
MaxStock getMaxStock() {
    const Row seed = plantedRow();
    const int perTile = seed.integer("farm_num");
    const double growTime = seed.number("grow_time");
    return {.max = perTile * tileCount(),
            .perTile = perTile,
            .growTime = growTime,
            .perSecond = growTime > 0 ? perTile / growTime : 0};
}

// Counts the plots on the current map, open or not.
int countTiles() {
    buildFields();
    return static_cast<int>(fields.eventOf.size());
}

std::optional<TileInfo> getTileInfo(int pos) {
    if (!farm) return std::nullopt;
    // The seed differs for each plot but stays the same between calls, so a plot's crop draw can
    // be repeated.
    TileInfo info{.seedID = static_cast<int>(*farm->farm_seed), .seed = seedInUse + pos};
    if (const auto found = orderIndex.find(pos); found != orderIndex.end()) info.index = found->second;
    info.state.ready = info.index && *info.index <= farm->tile_num;
    if (info.state.ready && farm->farm_seed != 0) {
        // Plots ripen in order of index: with a stock of 20 and 10 a plot, indexes 1 and 2 are
        // ripe, and index 3 waits for 30.
        info.state.isHarvest = hasCrop() && *info.index * plantedRow().integer("farm_num") <= countHarvest().stock;
    }
    return info;
}

// Asks the connection whether the harvest is still unanswered. If it isn't, the lock is dropped
// here, so a request that ended without either callback can't block later harvests.
bool isHarvestLocked() {
    if (!pendingHarvest) return false;
    const auto waiting = Connection::instance().unanswered();
    if (std::ranges::find(waiting, *pendingHarvest) != waiting.end()) return true;
    pendingHarvest.reset();
    return false;
}

void harvest(int amount, const std::string& sortArr, const std::string& harvestArr, OnSuccess onSuccess,
             OnError onFailure) {
    pendingHarvest = Connection::request(
        proto::farm_harvest{.amount = amount, .sort_arr = sortArr, .harvest_arr = harvestArr},
        [onSuccess](const proto::farm_harvest::Reply&) {
            // Unlocked before the callback, so that the callback may start another harvest.
            pendingHarvest.reset();
            onSuccess();
        },
        [onFailure](const std::string& err) {
            pendingHarvest.reset();
            onFailure(err);
        });
}

// Reaps all ripe plots in the field of `pos`, even when that plot itself isn't ripe. Does nothing
// without a crop, while a harvest is pending, or for a position that is not on the map.
void tryHarvest(int pos) {
    if (!hasCrop() || isHarvestLocked()) return;
    buildFields();
    const auto field = fields.fieldOf.find(pos);
    if (field == fields.fieldOf.end()) return;
    const Row seed = plantedRow();
    const int perTile = seed.integer("farm_num");
    const auto player = ports::playerPosition();

    struct Reaped {
        int pos;
        double distance;
    };
    std::vector<Reaped> reaped;
    std::vector<int> crops;
    std::set<int> taken;
    int amount = 0;
    for (const int tile : fields.positions.at(field->second)) {
        const auto info = getTileInfo(tile);
        if (!info || !info->state.isHarvest) continue;
        Random random(info->seed);
        // Crops are listed in position order; the sort by distance below touches only the start
        // times.
        crops.push_back(SheetUtil::getInteger(seed["ran"], random));
        amount += perTile;
        const MapEventRef& event = fields.eventOf.at(tile);
        const auto centre = ports::tileCentre(event->x, event->y);
        // With the player or the tile's centre unknown the distance is 0, and the stable sort
        // keeps such plots in position order.
        const double distance = player && centre ? (*centre - *player).length() : 0;
        reaped.push_back({tile, distance});
        taken.insert(tile);
    }
    if (amount <= 0) return;
    std::ranges::stable_sort(reaped, {}, &Reaped::distance);
    const double now = Time::time();
    for (std::size_t i = 0; i < reaped.size(); ++i) {
        // The nearest plot starts 0.15 seconds from now, the second 0.30. This is set before the
        // server answers.
        harvested[reaped[i].pos] = {.startTime = now + kHarvestStagger * static_cast<double>(i + 1), .count = perTile};
    }
    // Reaping lowers the stock, so the ripe plots of other fields need the lowest indexes to stay
    // ripe. `remakeOrder` gives those to the positions in `sort_arr`, which is why they are sent
    // as that list.
    std::vector<int> stillRipe;
    for (const int tile : order) {
        const auto info = getTileInfo(tile);
        if (info && info->state.isHarvest && !taken.contains(tile)) stillRipe.push_back(tile);
    }
    harvest(amount, joined(Random::randomOrder(stillRipe)), joined(crops));
}

HarvestResult getHarvestResult(int pos) {
    const auto found = harvested.find(pos);
    if (found == harvested.end()) return {.startTime = 1};
    return found->second;
}

Row getShopCost(int itemID) {
    const std::map<int, Row>& byProduct = CsvParser::kept([] {
        std::map<int, Row> rows;
        // `emplace` keeps the first row when several sell the same product.
        for (const Row& row : CsvParser::getCsvList("farm_shop")) rows.emplace(row.integer("product_id"), row);
        return rows;
    });
    const auto found = byProduct.find(itemID);
    return found == byProduct.end() ? Row() : found->second;
}

// Changes the seed only; the order follows at the next `remakeOrder`, while `getTileInfo` uses the
// new seed at once.
void resetSort() {
    if (farm) seedInUse = static_cast<int>(*farm->sort_seed);
}

// Looks for a seed with a higher id than the planted one whose permit item the player holds. The
// last match in sheet order wins; without a farm record, the search starts above id 0.
std::optional<int> getNewSeed() {
    const int planted = farm ? static_cast<int>(*farm->farm_seed) : 0;
    std::optional<int> better;
    for (const Row& row : CsvParser::getCsvList("farm_seed")) {
        if (row.id() > planted && row.isSet("permit_item") && InfoItem::getNum(row.integer("permit_item")) > 0)
            better = row.id();
    }
    return better;
}

std::optional<int> getFarmSeed() {
    if (!farm || farm->farm_seed == 0) return std::nullopt;
    return static_cast<int>(*farm->farm_seed);
}

void putSeed(int seedID, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::farm_put_seed{.farm_seed = seedID},
        [onSuccess](const proto::farm_put_seed::Reply&) {
            // Checked when the reply comes, against the record as it then stands; a farm with no
            // plots asks the server to look at the count again.
            if (farm && farm->tile_num == 0) Connection::request(proto::farm_check_tile_num{});
            onSuccess();
        },
        onFailure);
}

MapEventList getFarmTiles() {
    buildFields();
    MapEventList tiles;
    const int open = tileCount();
    for (const auto& [pos, event] : fields.eventOf) {
        // Compares the position itself, not its order index, so the open plots are those numbered
        // 1 up to the count, returned in ascending order.
        if (pos <= open) tiles.push_back(event);
    }
    return tiles;
}

}

/*
 * Answers what a forge item can make, what a suit piece costs and which materials may be used, and
 * sends the requests that change a piece. Lookups by forge item go through `forgeIds` to the
 * "equip" rows. Enhancing, reforming and setting or taking out a gem wrap the success callback, so
 * that an event is tracked before the caller hears of it; the other requests pass the caller's
 * callbacks on directly. Failures go straight to the caller.
 */
#include "model/achieve/info_first_achieve.h"
#include "model/building/info_building.h"
#include "model/equip/info_equip.h"
#include "model/item/info_item.h"
#include "net/connection.h"
#include "runtime/cache_data.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/math_util.h"
#include "runtime/ta_helper.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace InfoEquip {
namespace {

constexpr int kSuitCostDigits = 2;
// These numbers go out in the "stone_inlay" event, so changing them changes the tracked data.
enum InlayType { kSet = 1, kTakenOut = 2 };

/// The rows of "equip" by their forge item. Only ids are kept, so that they outlast a change of language.
using ForgeIds = std::map<int, std::vector<int>>;

// Builds the map when the cache has no entry for it, then reads it back from there. The reference
// is to the cache's own object, so the callers here use it at once and do not keep it.
const ForgeIds& forgeIds() {
    constexpr std::string_view kKey = "InfoEquip_forgeEquipMaps";
    if (!CacheData::find(kKey)) {
        ForgeIds ids;
        for (const Row& equip : CsvParser::getCsvList("equip")) {
            if (equip.isSet("forge_item")) ids[equip.integer("forge_item")].push_back(equip.id());
        }
        CacheData::set(kKey, std::move(ids));
    }
    return *CacheData::get<ForgeIds>(kKey);
}

void track(std::string_view event, Value params) {
    if (CONFIG.is_ta) TaHelper::taTrack(event, std::move(params));
}

void changeGem(const proto::equip_gem_onoff& request, InlayType type, int gem, OnSuccess onSuccess, OnError onFailure) {
    // Captured by copy, as the reply may come after this function has returned and its parameters
    // are gone.
    const auto changed = [=] {
        // The gem comes as its own argument because the request's `item_id` is 0 when a gem is
        // taken out.
        track("stone_inlay",
              Value::object(
                  {{"inlay_type", static_cast<int>(type)}, {"stone_id", gem}, {"equip_id", *request.equip_id}}));
        onSuccess();
    };
    Connection::request(request, changed, onFailure);
}

std::vector<proto::serverReward> materialsOf(const std::vector<rewardInfo>& entries) {
    std::vector<proto::serverReward> mats;
    for (const rewardInfo& entry : entries) {
        // A piece is named by its record id and has no number; an item goes by base id and number.
        // Entries of other types are left out.
        if (entry.type == DropType::EQUIP) mats.push_back({.type = entry.type, .equip_id = entry.recordId()});
        if (entry.type == DropType::ITEM)
            mats.push_back({.type = entry.type, .item_id = entry.baseId(), .item_num = entry.item().num});
    }
    return mats;
}

}

int getEnhanceMax() {
    const Row forge = InfoBuilding::getBuildingData(InfoBuilding::TAG::FORGE).current;
    // Without a current row for the forge the maximum is 0.
    return forge ? forge.integer("value1") : 0;
}

bool isEnhanceMat(const rewardInfo& entry) {
    const EquipRef piece = entry.equip();
    // An entry that holds no piece is accepted as it is. A piece must be neither worn by a hero
    // nor locked.
    return !piece || (!getEquipedHero(*piece) && piece->locked != 1);
}

std::vector<Row> getForgeList() {
    std::vector<Row> blueprints = CsvParser::getCsvList("item", {.filters = {{"type", kBlueprintType}}});
    // Drops blueprints the player has none of and those that no "equip" row names as its forge
    // item.
    std::erase_if(blueprints,
                  [](const Row& item) { return InfoItem::getNum(item.id()) <= 0 || !forgeIds().contains(item.id()); });
    // Highest subtype first, then highest id: (2, 10), (3, 5), (2, 11) become (3, 5), (2, 11), (2,
    // 10).
    std::ranges::sort(blueprints, std::greater(),
                      [](const Row& item) { return std::pair(item.integer("subtype"), item.id()); });
    return blueprints;
}

std::vector<Row> getForgeEquips(int forge_item) {
    std::vector<Row> equips;
    // An item that makes nothing gives an empty list. `find` is needed, as the shared map is
    // const.
    if (const auto found = forgeIds().find(forge_item); found != forgeIds().end()) {
        for (const int id : found->second) equips.push_back(CsvParser::getCsvData("equip", id));
    }
    return equips;
}

std::optional<int> getForgeSuit(int forge_item) {
    std::optional<int> suit;
    for (const Row& equip : getForgeEquips(forge_item)) {
        // When the rows name different suits, the last one is returned.
        if (equip.isSet("suit_id")) suit = equip.integer("suit_id");
    }
    return suit;
}

std::map<int, Row> getForgeClassMap(int forge_item) {
    std::map<int, Row> byClass;
    // One row per class; a later row replaces an earlier one of the same class.
    for (const Row& equip : getForgeEquips(forge_item)) byClass[equip.integer("class")] = equip;
    return byClass;
}

std::optional<Count> getSuitCount(int forge_item) {
    const auto suit = getForgeSuit(forge_item);
    if (!suit) return std::nullopt;
    // Counts positions, not pieces: two pieces for position 1 and one for position 3 give 2.
    std::set<int> positions;
    for (const EquipRef& piece : select()) {
        const Row equip = getRow(*piece);
        if (equip.integer("suit_id") == *suit) positions.insert(equip.integer("equip_pos"));
    }
    return Count{static_cast<int>(positions.size()), CsvParser::getCsvData("suit", *suit).integer("suit_max")};
}

std::int64_t getSuitCost(int base_id, int level) {
    return suitCostWith(InfoBuilding::getPlusData(InfoBuilding::TAG::FORGE, kCheaperSuits), base_id, level);
}

std::int64_t suitCostWith(const Row& plugIn, int base_id, int level) {
    double cost = CsvParser::getCsvData("equip", base_id).number("suit_recovery") *
                  CsvParser::getCsvData("equip_base_num", level).number("suit_exchange_ratio");
    // With a recovery of 200 and a ratio of 1.5 the cost is 300, and a `value1` of 20 brings it to
    // 240. The lower bound of 0 keeps a `value1` above 100 from making the cost negative.
    if (plugIn) cost *= std::max(0.0, 1 - plugIn.number("value1") / 100);
    // The fraction is dropped before `cutDigit` sees the cost.
    return toInteger64(MathUtil::cutDigit(std::floor(cost), kSuitCostDigits));
}

void enhance(EquipId equipID, const std::vector<rewardInfo>& matItems, OnReply<proto::equip_enhance> onSuccess,
             OnError onFailure) {
    const auto enhanced = [=](const auto& reply) {
        // Looked up when the reply comes, not when the request is sent. The piece may be absent by
        // then, in which case the level is tracked as 0.
        const EquipRef piece = getInfo(equipID);
        track("equip_strength",
              Value::object({{"equip_id", equipID}, {"after_level", piece ? *piece->enhance_level : 0}}));
        // Only a worn piece has a hero to check.
        if (piece && getEquipedHero(*piece)) InfoFirstAchieve::fxxkCheck300(piece->hero_id);
        onSuccess(reply);
    };
    Connection::request(proto::equip_enhance{.equip_id = equipID, .mats = materialsOf(matItems)}, enhanced, onFailure);
}

void gemOn(EquipId equipID, int index, int item_id, OnSuccess onSuccess, OnError onFailure) {
    changeGem({.equip_id = equipID, .index = index, .item_id = item_id}, kSet, item_id, onSuccess, onFailure);
}

void gemOff(EquipId equipID, int index, OnSuccess onSuccess, OnError onFailure) {
    // Read before the request, as the slot may already be empty when the reply comes. For an
    // unknown piece the gem is tracked as 0 and the request is still sent.
    const EquipRef piece = getInfo(equipID);
    const int gem = piece ? getGemAt(*piece, index) : 0;
    changeGem({.equip_id = equipID, .index = index, .item_id = 0}, kTakenOut, gem, onSuccess, onFailure);
}

void gemUpgrade(EquipId equip_id, int gem_index, OnSuccess onSuccess, OnError onFailure) {
    // Unlike setting or taking out a gem, this tracks no event.
    Connection::request(proto::equip_gem_upgrade{.equip_id = equip_id, .index = gem_index}, onSuccess, onFailure);
}

void reform(EquipId equipID, std::vector<proto::affixLock> lockArr, OnSuccess onSuccess, OnError onFailure) {
    // The lambda copies only the names it uses, so `lockArr` can still be moved into the request
    // below.
    const auto reformed = [=] {
        track("equip_refine", Value::object({{"equip_id", equipID}}));
        onSuccess();
    };
    Connection::request(proto::equip_reform{.equip_id = equipID, .locked = std::move(lockArr)}, reformed, onFailure);
}

void forge(int base_id, OnReply<proto::equip_forge> onSuccess, OnError onFailure) {
    Connection::request(proto::equip_forge{.base_id = base_id}, onSuccess, onFailure);
}

void suitExcellentOpen(EquipId equip_id, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::equip_suit_excellent_open{.equip_id = equip_id}, onSuccess, onFailure);
}

}

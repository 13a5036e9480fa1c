/*
 * Builds recipe lists from the sheet "forge" and works out rune costs and spare runes locally,
 * while forging and rune setting go to the world server through one shared HTTP helper. Nothing is
 * cached here, so each call reads the sheets or the item store anew. The two requests change no
 * state in this namespace; callers learn the outcome from their callbacks.
 */
#include "model/forge/info_forge.h"

#include "model/dungeon/condition.h"
#include "model/item/info_item.h"
#include "net/http.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/log.h"

#include <algorithm>

namespace InfoForge {
namespace {

constexpr int kCookingCatalog = 2;
constexpr int kRuneType = 2;
constexpr int kRuneSubtype = 6;

// Serves the class lists and the cook list alike, so a recipe whose conditions fail is missing
// from both.
std::vector<Row> openRecipes(const std::string& column, int value) {
    std::vector<Row> recipes = CsvParser::getCsvList("forge", {.filters = {{column, value}}});
    std::erase_if(recipes,
                  [](const Row& recipe) { return !Condition::checkSheet(recipe, "cond_type_", "cond_value_"); });
    return recipes;
}

void post(const std::string& path, const Value& params, OnDone onSuccess, OnError onFailure) {
    // Captures by copy, because the reply can come after this function has returned. A reply with
    // "err" goes to `onFailure` alone.
    Http::request(fmt::format("http://{}/{}", CONFIG.world_addr, path), params, [=](const Value& reply) {
        if (reply.has("err")) return onFailure(reply["err"].text());
        onSuccess(reply);
    });
}

}

std::vector<std::vector<Row>> getForgeList(int recipeClass) {
    std::vector<std::vector<Row>> groups;
    for (const Row& recipe : openRecipes("class", recipeClass)) {
        // Groups stand in the order of their first recipe. `rows[0]` is valid because a new group
        // gets its recipe in the same statement that creates it.
        const auto group =
            std::ranges::find(groups, recipe["group_id"], [](const auto& rows) { return rows[0]["group_id"]; });
        (group != groups.end() ? *group : groups.emplace_back()).push_back(recipe);
    }
    return groups;
}

std::vector<Row> getCookList() {
    return openRecipes("catalog", kCookingCatalog);
}

Row getForgeByEquip(int equipID) {
    // Conditions are not checked here, so the recipe found may be one that `getForgeList` leaves
    // out.
    const auto recipes = CsvParser::getCsvList("forge", {.filters = {{"product_id", equipID}}});
    return recipes.empty() ? Row() : recipes.front();
}

void forge(int forgeID, OnDone onSuccess, OnError onFailure) {
    post("forge/forge", Value::object({{"forge_id", forgeID}}), onSuccess, onFailure);
}

void rune(EquipId equipID, int runeID1, int runeID2, OnDone onSuccess, OnError onFailure) {
    // A single 0 passes and is sent as 0.
    if (runeID1 == 0 && runeID2 == 0) return Log::warn("no rune to set into piece {}", equipID);
    const Value params = Value::object({{"equip_id", equipID}, {"rune_id_1", runeID1}, {"rune_id_2", runeID2}});
    post("forge/rune", params, onSuccess, onFailure);
}

std::vector<ItemCount> getRuneCost(int runeID1, int runeID2) {
    std::vector<ItemCount> total;
    for (const int runeID : {runeID1, runeID2}) {
        if (runeID == 0) continue;
        for (const auto& cost : itemCounts(CsvParser::getCsvData("item", runeID), "rune_cost_id_", "rune_cost_num_")) {
            // Sums by item: if both runes cost 100 of one item, the result has one entry of 200.
            const auto known = std::ranges::find(total, cost.base_id, &ItemCount::base_id);
            (known != total.end() ? *known : total.emplace_back(ItemCount{cost.base_id})).num += cost.num;
        }
    }
    return total;
}

std::vector<ItemCount> getRuneList(const std::map<int, std::int64_t>& existedMap) {
    std::vector<ItemCount> spare;
    for (const auto& owned : InfoItem::getList({kRuneType}, kRuneSubtype)) {
        const int id = owned->base_id;
        // With 3 owned and 2 in `existedMap`, 1 is left; with 2 and 2 the rune is dropped from the
        // list.
        const std::int64_t left = owned->num - (existedMap.contains(id) ? existedMap.at(id) : 0);
        if (left > 0) spare.push_back({id, left});
    }
    return spare;
}

}

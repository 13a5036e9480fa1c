/*
 * Lists, plans and carries out the merges of gems and pet equipment with one set of functions,
 * steered by a `Kind`. A plan plays the merges through on a copy of the counts and sends nothing.
 * A batch sends one request, waits for its reply and looks at the store again, until no recipe can
 * be made. Its running totals start from the items that the plan consumes, so what is used up
 * cancels out and the gain remains.
 */
#include "base/checked_math.h"
#include "model/building/info_building.h"
#include "model/item/info_item.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"

#include <algorithm>

namespace InfoItem {
namespace {

using Counts = std::map<int, std::int64_t>;

/// Gems and pet equipment merge by the same rules.
struct Kind {
    std::string_view sheet;
    /// The building, and its column, that tells the highest level which can be made.
    int building;
    std::string_view levelColumn;
    // Both kinds of reply are reduced to their rewards, so a batch need not know which message was
    // sent.
    void (*send)(int id, int num, OnMerged onSuccess, OnError onFailure);

    int levelOf(int itemID) const { return CsvParser::getCsvData(sheet, itemID).integer("level"); }
};

constexpr Kind kGems{"gem", InfoBuilding::TAG::FORGE, "value2",
                     [](int id, int num, OnMerged onSuccess, OnError onFailure) {
                         composeGem(id, [=](const auto& reply) { onSuccess(reply.rewards); }, onFailure, num);
                     }};

constexpr Kind kPetEquips{"pet_equip", InfoBuilding::TAG::PET, "value5",
                          [](int id, int num, OnMerged onSuccess, OnError onFailure) {
                              composePetEquip(id, [=](const auto& reply) { onSuccess(reply.rewards); }, onFailure, num);
                          }};

/// The rows up to that level that are made by merging, by id.
std::vector<Row> recipesOf(const Kind& kind, int underLevel) {
    std::vector<Row> recipes = CsvParser::getCsvList(kind.sheet);
    // The divisions by `compose_num` further down work only on rows that have passed this filter.
    std::erase_if(recipes, [&](const Row& row) {
        return !row.isSet("compose_item") || !row.isSet("compose_num") || row.integer("level") > underLevel;
    });
    return recipes;
}

/// Of two recipes that take one item, the later counts.
std::map<int, Row> recipesByMaterial(const Kind& kind, int underLevel) {
    std::map<int, Row> recipes;
    for (const Row& recipe : recipesOf(kind, underLevel)) recipes[recipe.integer("compose_item")] = recipe;
    return recipes;
}

std::vector<MergeEntry> possibleMerges(const Kind& kind) {
    const Row building = InfoBuilding::getBuildingData(kind.building).current;
    // Without the building, or without a level in its row, nothing is on offer.
    if (!building || !building.isSet(kind.levelColumn)) return {};

    std::vector<MergeEntry> entries;
    for (const Row& recipe : recipesOf(kind, building.integer(kind.levelColumn))) {
        const int material = recipe.integer("compose_item");
        // This is the grown count from the store, the same that `plan` and `mergeNext` start from.
        const std::int64_t held = getNum(material);
        if (held >= recipe.integer("compose_num"))
            entries.push_back({recipe.id(), {material, held}, recipe.integer("compose_cost")});
    }
    // Stable, so entries of one level stay in the id order of the recipes.
    std::ranges::stable_sort(entries, {}, [&](const MergeEntry& entry) { return kind.levelOf(entry.id); });
    return entries;
}

/// Merges in `held` until nothing more can be, and returns what that costs.
ItemCount mergeAll(Counts& held, const std::map<int, Row>& recipes) {
    ItemCount cost;
    // `std::exchange` clears the flag as each pass begins, so a pass that merges nothing is the
    // last. One pass may not be enough, because a product can be the material of a recipe that the
    // pass has already gone by.
    for (bool hasMerged = true; std::exchange(hasMerged, false);) {
        for (const auto& [material, recipe] : recipes) {
            // Whole merges only: at 3 to 1, 10 held give 3 merges, which take 9, leave 1 and add 3
            // of the product.
            const std::int64_t times = held[material] / recipe.integer("compose_num");
            if (times <= 0) continue;
            held[recipe.id()] += times;
            held[material] -= times * recipe.integer("compose_num");
            // One entry carries the whole cost. The amounts add up over all merges and the item is
            // that of the latest recipe, so the recipes of a kind have to share one cost item.
            cost = {recipe.integer("compose_cost"), cost.num + times * recipe.integer("compose_cost_num")};
            hasMerged = true;
        }
    }
    return cost;
}

MergePlan plan(const Kind& kind, int underLevel) {
    const auto recipes = recipesByMaterial(kind, underLevel);
    Counts start;
    // Only materials are entered here. A product that is no material itself is first met in the
    // comparison below, where `start[item]` makes it 0, so its change is the number made and not
    // the number owned.
    for (const auto& [material, recipe] : recipes) start[material] = getNum(material);

    Counts held = start;
    MergePlan result{.cost = mergeAll(held, recipes)};
    for (const auto& [item, count] : held) {
        // Only the net change is listed. At 3 to 1 with 10 of A and none of B or C, A falls by 9,
        // B gains 3 and loses them again, and C rises by 1: A is consumed, C is gained, and B is
        // in neither list.
        const std::int64_t change = count - start[item];
        if (change > 0) result.gained.push_back({DropType::ITEM, ItemCount{item, change}});
        if (change < 0) result.consumed.push_back({DropType::ITEM, ItemCount{item, -change}});
    }
    const auto level = [&](const rewardInfo& entry) { return kind.levelOf(entry.baseId()); };
    std::ranges::stable_sort(result.consumed, {}, level);
    std::ranges::stable_sort(result.gained, std::greater(), level);
    return result;
}

// The state of a running batch, handed on by value because each reply comes after the call that
// sent the request has returned. `kind` points to one of the two constants above, which last as
// long as the program.
struct Batch {
    const Kind* kind;
    int underLevel;
    Counts totals;
    OnMerged onSuccess;
    OnError onFailure;
};

void finish(const Batch& batch) {
    std::vector<proto::serverReward> rewards;
    for (const auto& [item, total] : batch.totals) {
        // An item that was gained and then used up again stands at 0 and is left out.
        if (total != 0) rewards.push_back({.type = DropType::ITEM, .item_id = item, .item_num = total});
    }
    std::ranges::stable_sort(rewards, {}, [&](const auto& reward) { return batch.kind->levelOf(reward.item_id); });
    batch.onSuccess(rewards);
}

/// Looks at the counts anew before each merge: the pushes of the one before have come by then.
void mergeNext(Batch batch) {
    // One call sends at most one request, since the loop returns at the first recipe that can be
    // made. The recipes are built anew each time.
    for (const auto& [material, recipe] : recipesByMaterial(*batch.kind, batch.underLevel)) {
        const int times = toInteger(getNum(material) / recipe.integer("compose_num"));
        if (times <= 0) continue;
        // The materials must be taken off before `goOn` is made, as it captures a copy of `batch`.
        // Taken off later, they would be missing from the totals that the next step carries on.
        batch.totals[material] -= std::int64_t{times} * recipe.integer("compose_num");
        const auto goOn = [batch](const std::vector<proto::serverReward>& rewards) mutable {
            for (const auto& reward : rewards) {
                // An id that no int holds would fall onto another item; a count from outside may be any.
                if (!fitsIntID(reward.item_id)) continue;
                std::int64_t& total = batch.totals[static_cast<int>(*reward.item_id)];
                total = saturatingAdd(total, reward.item_num);
            }
            // Goes on only once the rewards are booked, so the next step starts from complete
            // totals.
            mergeNext(batch);
        };
        // On failure `goOn` does not run, so neither does `finish`, and the caller hears only
        // through `onFailure`.
        return batch.kind->send(recipe.id(), times, goOn, batch.onFailure);
    }
    // Reached when no recipe has enough material, which may be at the very first call; `onSuccess`
    // runs then too.
    finish(batch);
}

// The credit that `mergeNext` draws on. With 9 of A entered, three merges of 3 bring A to 0, so it
// does not show up in the result. Repeated items are summed.
Counts totalsOf(const std::vector<rewardInfo>& entries) {
    Counts totals;
    for (const rewardInfo& entry : entries) totals[entry.baseId()] += entry.item().num;
    return totals;
}

}

void composeGem(int gem_id, OnReply<proto::item_compose_gem> onSuccess, OnError onFailure, int num) {
    Connection::request(proto::item_compose_gem{.gem_id = gem_id, .num = num}, onSuccess, onFailure);
}

void composePetEquip(int pet_equip_id, OnReply<proto::item_compose_pet_equip> onSuccess, OnError onFailure, int num) {
    Connection::request(proto::item_compose_pet_equip{.pet_equip_id = pet_equip_id, .num = num}, onSuccess, onFailure);
}

std::vector<MergeEntry> getGemComposeList() {
    return possibleMerges(kGems);
}

std::vector<MergeEntry> getPetEquipComposeList() {
    return possibleMerges(kPetEquips);
}

MergePlan getGemComposeBatch(int underLevel) {
    return plan(kGems, underLevel);
}

MergePlan getPetEquipComposeBatch(int underLevel) {
    return plan(kPetEquips, underLevel);
}

void composeGemBatch(int underLevel, const std::vector<rewardInfo>& initItems, OnMerged onSuccess, OnError onFailure) {
    mergeNext({&kGems, underLevel, totalsOf(initItems), onSuccess, onFailure});
}

void composePetEquipBatch(int underLevel, const std::vector<rewardInfo>& initItems, OnMerged onSuccess,
                          OnError onFailure) {
    mergeNext({&kPetEquips, underLevel, totalsOf(initItems), onSuccess, onFailure});
}

}

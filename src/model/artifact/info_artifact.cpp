/*
 * Answers questions about the player's artifacts by joining their records, held in one gear store,
 * with the rows of the artifact sheets. Pushes update or remove records in that store, while
 * wearing, raising, changing, locking and dismissing only send requests. Costs and yields all pass
 * through one summing step, and slot values through one level formula, so the screens that show
 * them agree. The shop is a separate object, built on first use.
 */
#include "model/artifact/info_artifact.h"

#include "base/checked_math.h"
#include "model/attr/combat_attr.h"
#include "model/gear_store.h"
#include "model/shop/common_shop.h"

#include <tuple>

namespace InfoArtifact {
namespace {

constexpr int kStarsPerTier = 5;

GearStore<artifactInfo, proto::artifact_query> artifacts(InfoArtifact::kTopic, DropType::ARTIFACT);

std::map<int, int> readMaxStars() {
    std::map<int, int> byKind;
    for (const Row& row : CsvParser::getCsvRaw("artifact_star")) {
        int& highest = byKind[row.integer("artifact_id")];
        // A kind's first row finds 0 here, since the map creates the entry on access; the rows may
        // therefore come in any order.
        highest = std::max(highest, row.integer("star"));
    }
    return byKind;
}

int maxStarOf(const artifactInfo& artifact) {
    // The sheet is scanned once, on the first call, and the result serves all later ones. A kind
    // without star rows gets 0.
    static const std::map<int, int> maxStars = readMaxStars();
    const auto found = maxStars.find(artifact.base_id);
    return found != maxStars.end() ? found->second : 0;
}

AttrValue valueAtLevel(const Row& attr, const artifactInfo& artifact) {
    // Linear in the level: a base of 10 and an `add` of 2 give 20 at level 5.
    return {attr.key(), attr.number("base") + artifact.level * attr.number("add")};
}

/// The rows' items of the columns `prefix`N and `prefix`num_N, summed by item.
std::vector<ItemCount> sumItems(const std::vector<Row>& rows, const std::string& prefix) {
    // The ordered map does two jobs: it merges an item named by several rows, so 3 and 2 of one id
    // become a single entry of 5, and it yields the ids in rising order.
    std::map<int, std::int64_t> totals;
    for (const Row& row : rows) {
        for (const ItemCount& item : itemCounts(row, prefix, prefix + "num_")) totals[item.base_id] += item.num;
    }
    std::vector<ItemCount> items;
    for (const auto& [id, num] : totals) items.push_back({id, num});
    return items;
}

}

void init() {
    Connection::listen<proto::artifact_sync>(sync);
    Connection::listen<proto::artifact_sync_remove>(syncRemove);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    artifacts.query(onSuccess, onFailure);
}

void sync(const proto::artifact_sync& push) {
    artifacts.sync(push.list);
}

void syncRemove(const proto::artifact_sync_remove& push) {
    artifacts.remove(push.list);
}

ArtifactRef getInfo(ArtifactId id) {
    return artifacts.find(id);
}

Row getKind(const artifactInfo& artifact) {
    return CsvParser::getCsvData("artifact", artifact.base_id);
}

int getQuality(const artifactInfo& artifact) {
    const Row kind = getKind(artifact);
    return kind ? kind.integer("quality") : 0;
}

HeroRef getEquipedHero(const artifactInfo& artifact) {
    return artifacts.wearerOf(artifact);
}

ArtifactRef getArtifactOnHero(HeroId heroID) {
    const auto worn = artifacts.wornBy(heroID);
    // The emptiness test must come first, because `front` on an empty vector is undefined.
    return worn.empty() ? nullptr : worn.front();
}

ArtifactRef getArtifactOnHero(const proto::heroInfo& hero) {
    // The hero's own record wins over the store, which is searched by hero id only when the hero
    // carries none.
    if (hero.artifact.has()) return make<artifactInfo>(*hero.artifact);
    return getArtifactOnHero(hero.id);
}

bool checkHeroSkill(const artifactInfo& artifact, const proto::heroInfo* copy) {
    // A given `copy` is used without looking up the wearer in the store. Without a hero or a star
    // row the answer is false.
    const proto::heroInfo* hero = copy ? copy : getEquipedHero(artifact).get();
    const Row star = getStarCSV(artifact);
    if (!hero || !star) return false;
    const Row skill = CsvParser::getCsvData("skill", InfoHero::getJob(*hero)["skill_id"]);
    return star.integer("skill_filter") == skill.integer("base_id");
}

Stars getStar(const artifactInfo& artifact) {
    // Star 0 has no place within a tier, so the defaults stand: tier 1 with 0 shown.
    if (artifact.star <= 0) return {.max = maxStarOf(artifact)};
    // Counting from 0 keeps a full tier together: star 5 gives 4, hence tier 1 with 5 shown, while
    // star 6 gives 5, hence tier 2 with 1 shown.
    const int below = artifact.star - 1;
    return {below / kStarsPerTier + 1, below % kStarsPerTier + 1, maxStarOf(artifact)};
}

Row getStarCSV(const artifactInfo& artifact, std::optional<int> star) {
    return CsvParser::getFilteredData("artifact_star",
                                      {{"artifact_id", artifact.base_id}, {"star", star.value_or(*artifact.star)}});
}

std::vector<AttrValue> getAttrs(const artifactInfo& artifact) {
    const Row kind = getKind(artifact);
    std::vector<AttrValue> slots;
    // Testing `kind` in the condition makes an unknown kind return an empty list, so callers can't
    // count on three entries.
    for (int i = 1; kind && i <= kSlotCount; ++i) {
        // An attribute set on the record's slot replaces the one that the kind's `attr_` column
        // names for that slot.
        const Cell chosen = Cell::parse(*artifact.attr[i]);
        const Cell attr = chosen.isSet() ? chosen : kind[{"attr_", i}];
        slots.push_back(valueAtLevel(CsvParser::getCsvData("artifact_attr", attr), artifact));
    }
    return slots;
}

std::vector<AttrValue> getAllAttrs(const artifactInfo& artifact) {
    std::vector<AttrValue> choices;
    // Computed at the artifact's present level, so the choices compare directly with what its
    // slots give now.
    for (const Row& attr : CsvParser::getCsvList("artifact_attr")) choices.push_back(valueAtLevel(attr, artifact));
    return choices;
}

std::int64_t getScore(const artifactInfo& artifact) {
    return CombatAttr::getGearScore(CombatAttr::getArtifactAttr(artifact).attrs);
}

artifactInfo getSample(int baseID) {
    return {.base_id = baseID, .level = 1, .star = 1, .ran = 0};
}

std::vector<ItemCount> getDismissItems(const artifactInfo& artifact) {
    // Adds up what the kind, the level reached and the star reached each give back.
    return sumItems({getKind(artifact), CsvParser::getCsvData("artifact_exp", artifact.level),
                     CsvParser::getCsvData("artifact_star_cost", artifact.star)},
                    "sell_item_");
}

std::optional<std::vector<ItemCount>> getLvupCost(const artifactInfo& artifact) {
    const Row next = CsvParser::findCsvData("artifact_exp", artifact.level + 1);
    // Absent means that there is no next level, which differs from an empty list, a next level
    // that costs nothing.
    if (!next) return std::nullopt;
    return sumItems({next}, "cost_item_");
}

std::optional<std::vector<ItemCount>> getStarupCost(const artifactInfo& artifact) {
    const Row common = CsvParser::findCsvData("artifact_star_cost", artifact.star + 1);
    const Row own = getStarCSV(artifact, artifact.star + 1);
    // A star step needs both its general row and the kind's own row. A kind whose rows end at star
    // 10 has no step to 11, even if the general sheet goes on.
    if (!common || !own) return std::nullopt;
    return sumItems({common, own}, "cost_item_");
}

ItemCount getChangeAttrCost(const artifactInfo& artifact, int index, AttrId attr) {
    const auto slots = getAttrs(artifact);
    // Counts the slots that hold `attr`, leaving out the one being changed. `index` runs from 1.
    // With slots A, B, A, changing slot 1 to B counts 1 and reads row 2; changing it to A counts 2
    // less 1, again row 2; changing it to C reads row 1.
    const auto others = std::ranges::count(slots, attr, &AttrValue::attr) - (checkedAt(slots, index - 1).attr == attr);
    const Row cost = CsvParser::getCsvData("artifact_affix_change", others + 1);
    return {cost.integer("cost_id"), cost.integer64("cost_num")};
}

GearCount count(bool notEquiped) {
    return artifacts.count(notEquiped);
}

std::vector<ArtifactRef> getUnsaved() {
    return artifacts.unsaved();
}

std::vector<rewardInfo> getWareList(const RewardFilter& filter, const RewardOrder& order) {
    return artifacts.list(artifacts.spare(), filter, order, [](const artifactInfo& artifact) {
        // The tuple compares field by field: higher star first, then higher level, then lower kind
        // id.
        return std::tuple(Descending(*artifact.star), Descending(*artifact.level), *artifact.base_id);
    });
}

void on(ArtifactId artifactID, HeroId heroID, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::artifact_on{.hero_id = heroID, .artifact_id = artifactID}, onSuccess, onFailure);
}

void off(ArtifactId artifactID, std::optional<int> bag_index, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::artifact_off{.artifact_id = artifactID, .bag_index = bag_index}, onSuccess, onFailure);
}

void lvup(ArtifactId artifactID, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::artifact_lvup{.artifact_id = artifactID}, onSuccess, onFailure);
}

void starup(ArtifactId artifactID, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::artifact_starup{.artifact_id = artifactID}, onSuccess, onFailure);
}

void changeAttr(ArtifactId artifactID, int index, AttrId attr, OnSuccess onSuccess, OnError onFailure) {
    // The attribute goes out by its name, not as an `AttrId`.
    Connection::request(proto::artifact_change_attr{.artifact_id = artifactID, .index = index, .attr = attr.name()},
                        onSuccess, onFailure);
}

void lock(ArtifactId artifactID, OnReply<proto::artifact_lock> onSuccess, OnError onFailure) {
    Connection::request(proto::artifact_lock{.artifact_id = artifactID}, onSuccess, onFailure);
}

void dismiss(ArtifactId artifactID, OnReply<proto::artifact_dismiss> onSuccess, OnError onFailure) {
    Connection::request(proto::artifact_dismiss{.artifact_id = artifactID}, onSuccess, onFailure);
}

// ---- The shop

ShopProvider& shop() {
    // One instance for all callers, made on the first call and kept, so the goods it holds last
    // between visits until they are cleared.
    static CommonShop artifactShop(
        {.name = std::string(kTopic.text()),
         .sheet = "artifact_shop",
         .labelSheet = "artifact_shop_label",
         .requests = CommonShop::requestsOf<proto::artifact_shop_list, proto::artifact_shop_buy>(),
         .supplyLabel = describeRestock});
    return artifactShop;
}

void clearOnReconnect() {
    shop().clearOnReconnect();
}

}

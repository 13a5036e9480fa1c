/*
 * Turns the event records of a map file into the events of one run, with the same result for the
 * same seeds. `makeEvents` copies the records, sorts their anchors into groups, draws counts,
 * variants and places for each group from one generator seeded by the map, and at last fills in
 * levels and links. Anchors whose room brings its own template, hubs and the rows behind a
 * `drop_id` draw from generators of their own instead. Because the map's generator is shared, one
 * draw more or less shifts what follows it.
 */
#include "rules/event_draws.h"

#include "rules/run_plan.h"
#include "runtime/conf_parser.h"
#include "runtime/csv_parser.h"
#include "runtime/log.h"
#include "runtime/math_util.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"

#include <algorithm>

namespace EventDraws {
namespace {

constexpr char kFixedCountMark = '#';

struct AnchorGroup {
    std::string name;
    MapEventList anchors;
};

struct DrawnTemplate {
    int id = 0;
    int variant = 1;
    double depth = 0; ///< In percent of the map's.
};

int depthOf(const MapEventRef& anchor) {
    return anchor->depth.value_or(1);
}

Row templateRow(int id) {
    const Row row = CsvParser::getCsvData("abyss_event", id);
    if (!row) fail("no event template {}", id);
    return row;
}

// Returns a 1-based variant, which callers use as the suffix of the `info_` and `depth_` columns.
// When no variant can be drawn it falls back to 1.
int drawVariant(const Row& row, Random& random) {
    const auto variants = SheetUtil::getColumnListFull(row, {"info_", "power_"}, {"info", "power"});
    return SheetUtil::getPowerRandomIndex(variants, random, "power").value_or(1);
}

/// Whether the anchor's room brings its own template for the anchor's group.
bool isReplacedByRoom(const MapEvent& anchor, const std::string& group) {
    if (!anchor.abyssEventID) return false;
    const Row row = CsvParser::getCsvData("abyss_event", *anchor.abyssEventID);
    return row && row.has("replace_group") && row.text("replace_group") == group;
}

/// In the order of their first anchors. An anchor that its room fills becomes an "anchor-id" instead.
std::vector<AnchorGroup> groupAnchors(const MapEventList& events, const Setting& setting) {
    std::vector<AnchorGroup> groups;
    for (const MapEventRef& event : events) {
        if (event->tag != "anchor") continue;
        std::string name = event->parsedInfo()["group"].text();
        if (isReplacedByRoom(*event, name)) {
            event->tag = "anchor-id";
            // The event leaves its group here, so it takes up no place in the counts of
            // `getDungeonTypes`. `makeEvents` gives it its template later through
            // `getAnchorIdTemplete`, which reads this id.
            event->info = fmt::format("id={}", *event->abyssEventID);
            continue;
        }
        if (name.empty()) continue;
        // Renamed before the lookup, so such anchors join a group of real "battle0" anchors if
        // there is one, but after the check of the room, which compares the name in the file.
        if (setting.isFirstVisit && name == "battle1") name = "battle0";
        auto group = std::ranges::find(groups, name, &AnchorGroup::name);
        if (group == groups.end()) group = groups.insert(group, {name, {}});
        group->anchors.push_back(event);
    }
    return groups;
}

std::vector<DrawnTemplate> drawTemplates(const AnchorGroup& group, const Setting& setting, Random& random) {
    std::vector<DrawnTemplate> templates;
    for (const auto [id, count] :
         getDungeonTypes(group.name, static_cast<int>(group.anchors.size()), setting, random)) {
        // An id of 0 has to be skipped before `templateRow`, which fails on a missing row.
        if (id == 0 || count <= 0) continue;
        const Row row = templateRow(id);
        for (int copy = 0; copy < count; ++copy) {
            const int variant = drawVariant(row, random);
            templates.push_back({id, variant, row.number({"depth_", variant})});
        }
    }
    return templates;
}

/// Triggers act by the name, so an anchor without one of its own takes that of its new kind.
void become(MapEvent& event, Template made) {
    // The name must be set before the tag is moved out of `made`.
    if (event.name == "anchor" || event.name == "anchor-id") event.name = made.tag;
    event.tag = std::move(made.tag);
    event.info = std::move(made.info);
}

/// The deepest templates choose first, each among the anchors that lie deep enough for it.
void fillAnchors(MapEventList open, std::vector<DrawnTemplate> templates, int maxDepth, Random& random) {
    std::ranges::stable_sort(templates, std::greater(), &DrawnTemplate::depth);
    std::ranges::stable_sort(open, std::greater(), depthOf);
    for (const auto& [id, variant, depth] : templates) {
        if (open.empty()) fail("!!!!!! event anchor none");
        const double threshold = depth * maxDepth / 100;
        // `open` runs from deep to shallow, so the anchors that are deep enough form its front and
        // a count is enough to bound the draw. A template at 50 percent of a map of depth 8 needs
        // a depth of 4; if no anchor reaches it, the whole list is open to it.
        const auto deepEnough =
            std::ranges::count_if(open, [&](const auto& anchor) { return depthOf(anchor) >= threshold; });
        const int candidates = static_cast<int>(deepEnough > 0 ? deepEnough : std::ssize(open));
        const auto chosen = open.begin() + (random.getInt(1, candidates) - 1);
        become(**chosen, getAnchorTemplete(**chosen, id, variant));
        // Each anchor takes one template at most. Anchors that are left over keep the tag
        // "anchor".
        open.erase(chosen);
    }
}

std::string withLevel(const std::string& info, int level) {
    if (info.find('{') == std::string::npos) return info;
    const auto valueOrName = [](const std::string& value, bool, const std::string&) { return std::optional(value); };
    return StringUtil::replaceTag(info, valueOrName, {{"level", level}});
}

void linkEvents(const MapEventList& events, const std::vector<MapEventLink>& links) {
    std::map<TilePos, MapEventList> anchored;
    for (const MapEventRef& event : events) anchored[{event->ox, event->oy}].push_back(event);
    const auto join = [&](TilePos near, TilePos far) {
        // Links go by tile, so each event on one tile is linked to each on the other. They are
        // weak references, as the `lock` in `drawOfHub` shows, so events that point at each other
        // don't keep each other alive.
        for (const MapEventRef& event : anchored[near]) {
            if (anchored[far].empty()) Log::warn("empty eventData.link");
            event->link.insert(event->link.end(), anchored[far].begin(), anchored[far].end());
        }
    };
    for (const auto& [nodes] : links) {
        join(nodes[0], nodes[1]);
        join(nodes[1], nodes[0]);
    }
}

Row countsRow(const Setting& setting) {
    switch (setting.runType) {
    case RunType::QUEST:
    case RunType::TASK: return setting.questMapRow;
    case RunType::STAGE:
    case RunType::ABYSS: return setting.runRow;
    // Without a row `getDungeonTypes` returns no counts, so the grouped anchors of such a run stay
    // unfilled.
    default: return {};
    }
}

int idOrDrawn(const Value& info, const Callback<Row(int library)>& draw) {
    // A fixed id makes no draw. That matters where the generator is used further, as in
    // `eventsetMembers`, whose member seeds come after it.
    if (info.has("id")) return cellOf(info["id"]).integer();
    const Row drawn = draw(cellOf(info["drop_id"]).integer());
    return drawn ? drawn.id() : 0;
}

}

bool isFirstVisit(const Row& abyss, const AbyssProgress& progress) {
    // A layer below the highest reached is never a first visit. On a layer of at least that, it
    // stops being one when `enteredAtBoss` is set and `maxLevel` has reached the map's level: with
    // a `maxLevel` of 5, level 5 is no first visit and level 6 is.
    if (!abyss || abyss.integer("layer") < progress.maxLayer) return false;
    return !(progress.enteredAtBoss && progress.maxLevel >= abyss.integer("level"));
}

MapEventList makeEvents(const MapFile& file, const Setting& setting, const Callback<int(int index)>& seedOf) {
    MapEventList events;
    for (const MapEventData& record : file.eventData) {
        const auto event = make<MapEvent>(MapEvent{record});
        event->index = static_cast<int>(events.size()) + 1;
        event->seed = seedOf(event->index);
        if (setting.runRow) event->layer = setting.runRow.integerIf("layer");
        events.push_back(event);
    }
    Random random(static_cast<double>(setting.mapSeed));
    for (const AnchorGroup& group : groupAnchors(events, setting)) {
        // The templates of a group are drawn completely before the first anchor is chosen, since
        // arguments are evaluated before the call. Drawing them in turns with the places would
        // change what a seed gives.
        fillAnchors(group.anchors, drawTemplates(group, setting, random), file.maxDepth, random);
    }
    for (const MapEventRef& event : events) {
        if (event->tag == "anchor-id") become(*event, getAnchorIdTemplete(*event));
        // This comes after the templates are on the anchors, because their infos can hold the
        // level tag too.
        event->info = withLevel(event->info, setting.level);
    }
    linkEvents(events, file.eventLinkData);
    return events;
}

// An entry without a number counts 0, one marked with `#` takes its own number first, in column
// order, and the others share what is left by weight. With 10 anchors, "#3" takes 3 and two plain
// entries of equal weight share the other 7.
std::vector<TypeCount> getDungeonTypes(const std::string& group, int anchorCount, const Setting& setting,
                                       Random& random) {
    const Row row = countsRow(setting);
    if (!row) return {};
    std::vector<TypeCount> counts;
    std::vector<int> weighted;
    std::vector<double> weights;
    int left = anchorCount;
    for (const Row& entry : SheetUtil::getColumnList(row, {group + "_id_", group + "_num_"}, {"id", "num"})) {
        const int id = entry.id();
        const auto boost = setting.boosts.find(id);
        const bool isBoosted = boost != setting.boosts.end();
        if (!entry.isSet("num")) {
            counts.push_back({id, 0});
        } else if (!entry.text("num").starts_with(kFixedCountMark)) {
            const double weight = SheetUtil::getNumber(entry["num"], random).value_or(0);
            weighted.push_back(id);
            weights.push_back(isBoosted ? weight * (1 + boost->second / 100) : weight);
        } else if (left > 0) {
            const Cell cell = Cell::parse(entry.text("num").substr(1));
            const auto drawn =
                isBoosted ? SheetUtil::getNumberUp(cell, random, boost->second) : SheetUtil::getNumber(cell, random);
            // The clamp to `left` keeps the sum within the anchors, so a late entry can get less
            // than its number.
            counts.push_back({id, std::clamp(toInteger(drawn.value_or(0)), 0, left)});
            left -= counts.back().count;
        }
    }
    if (left == 0) return counts;
    const std::vector<int> shares = MathUtil::integerDivision(left, weights);
    for (std::size_t i = 0; i < shares.size(); ++i) counts.push_back({weighted[i], shares[i]});
    return counts;
}

Template getAnchorTemplete(const MapEvent& anchor, int templateID, int variant) {
    const Row row = templateRow(templateID);
    return {row.text("tag"), row.text({"info_", variant}) + "\r" + anchor.info};
}

Template getAnchorIdTemplete(const MapEvent& event) {
    const Row row = CsvParser::findCsvData("abyss_event", event.parsedInfo()["id"].text());
    if (!row) fail("!!!!!! MapEventManager.getAnchorIdTemplete none");
    Random random(event.seed);
    return {row.text("tag"), row.text({"info_", drawVariant(row, random)})};
}

MapEventRef drawOfHub(const MapEvent& hub) {
    std::vector<double> weights;
    for (const auto& linked : hub.link) weights.push_back(linked->parsedInfo()["hub_power"].number(1));
    Random random(hub.seed);
    const auto drawn = SheetUtil::getPowerRandomIndex(weights, random);
    // The drawn index is 1-based, and `lock` gives null for a linked event that no longer exists.
    return drawn ? hub.link[*drawn - 1].lock() : nullptr;
}

Luck Luck::of(const Row& mirrorSkill) {
    Luck luck;
    if (!mirrorSkill) return luck;
    if (mirrorSkill.isSet("value2")) luck.maxQuality = mirrorSkill.integer("value2");
    luck.rarity = mirrorSkill.number("value1");
    return luck;
}

int shrineMirrorSkill(const Value& info) {
    const Row library = CsvParser::findCsvData("drop_lib", info["drop_id"].text());
    return library && library.integer("subtype") == 1 ? 2 : 4;
}

int gatherOf(const Value& info, int seed, int level, const Luck& luck, const Loot::Raises& raises) {
    Random random(seed);
    return idOrDrawn(info, [&](int library) {
        return Loot::dropLibGather(library, level, luck.rarity, random, luck.maxQuality, raises);
    });
}

int shrineOf(const Value& info, int seed, int level, const Luck& luck) {
    Random random(seed);
    return idOrDrawn(
        info, [&](int library) { return Loot::dropLibShrine(library, level, luck.rarity, random, luck.maxQuality); });
}

int chanceOf(const Value& info, int seed, int level) {
    Random random(seed);
    return idOrDrawn(info, [&](int library) { return Loot::dropLibChance(library, level, 0, random); });
}

int eventsetOf(const Value& info, Random& random, int level) {
    return idOrDrawn(info, [&](int library) { return Loot::dropLibEventset(library, level, 0, random); });
}

std::vector<SetMember> eventsetMembers(const MapEvent& event, int level) {
    Random random(event.seed);
    const Row row = CsvParser::getCsvData("eventset", eventsetOf(event.parsedInfo(), random, level));
    std::vector<SetMember> members;
    for (const Row& member :
         SheetUtil::getColumnList(row, {"tag_", "info_", "button_name_"}, {"tag", "info", "button"})) {
        // The seed is drawn for each listed member, whatever its kind, so it depends on the
        // member's place in the list and not on what the others are.
        const int seed = random.getInt(1, RunPlan::kMaxSeed);
        members.push_back({member.text("tag"), ConfParser::parse(member.text("info")), member.text("button"), seed});
    }
    return members;
}

Cell cellOf(const Value& key) {
    if (key.isNumber()) return key.number();
    return key.isText() ? Cell(key.text()) : Cell();
}

}

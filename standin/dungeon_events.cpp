// The events of a run. Each is worked out again from its seed, so the client gets no more than the rules give.

#include "base/wire/record.h"
#include "proto/mirror.h"
#include "rules/event_draws.h"
#include "rules/monster_group.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/sheet_util.h"
#include "standin/bag.h"
#include "standin/drop.h"
#include "standin/dungeon.h"
#include "standin/equip.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/progress.h"

namespace standin {
namespace {

using Items = std::vector<proto::droppedItem>;

constexpr int kMostMagicFind = 200;
constexpr int kMagicFindStep = 20;

bool goesInBag(std::int64_t itemID) {
    return CsvParser::getCsvData("item", itemID).integer("is_bag") == 1;
}

void addItem(Items& items, std::int64_t itemID, std::int64_t num) {
    const auto found = std::ranges::find(items, itemID, [](const auto& item) { return *item.base_id; });
    if (found != items.end()) {
        found->num += num;
    } else {
        items.push_back({.base_id = itemID, .num = num, .type = DropType::ITEM});
    }
}

std::int64_t countOf(const Items& items, std::int64_t itemID) {
    const auto found = std::ranges::find(items, itemID, [](const auto& item) { return *item.base_id; });
    return found == items.end() ? 0 : *found->num;
}

void noteGain(std::vector<proto::runReward>& gains, int type, std::int64_t id, std::int64_t num) {
    const auto found =
        std::ranges::find_if(gains, [&](const auto& gain) { return gain.type == type && gain.id == id; });
    if (found != gains.end()) {
        found->num += num;
    } else {
        gains.push_back({.type = type, .id = id, .num = num});
    }
}

void give(Account& account, const proto::droppedItem& item) {
    proto::dungeonResult& result = openRun(account).result.edit();
    if (goesInBag(item.base_id)) {
        putInBag(account, {.type = DropType::ITEM, .item_id = item.base_id, .item_num = item.num});
        noteGain(result.reward_got.edit(), DropType::ITEM, item.base_id, item.num);
    } else {
        grant(account, {{toInteger(item.base_id), item.num}});
        noteGain(result.reward_resource.edit(), DropType::ITEM, item.base_id, item.num);
    }
}

DropRoll rollOf(Account& account, int seed, double rarity = 0) {
    const proto::dungeonRun& run = openRun(account).run;
    return {.level = toInteger(run.level), .rarity = rarity, .seed = seed, .isAbyss = run.type == RunType::ABYSS};
}

/// A door counts the finished events that it is linked to.
void markFinished(Account& account, int mapIndex, int eventIndex) {
    savedEventOf(account, mapIndex, eventIndex).fin = 1;
    const MapEventList events = eventsOf(account, mapIndex);
    for (const Weak<MapEvent>& linked : checkedAt(events, eventIndex - 1)->link) {
        if (linked->tag != "door") continue;
        const std::int64_t count = savedEventOf(account, mapIndex, linked->index).fin += 1;
        account.push(proto::dungeon_event_fin{.list = std::vector<proto::eventFin>{{linked->index, count}}});
    }
}

// ---- Fights

std::vector<Cell> dropsOf(const Row& monster, const RunPlan::Mutation& mutation) {
    const auto mutated =
        mutation.dropAffix ? SheetUtil::getColumnValueList(monster, *mutation.dropAffix) : std::vector<Cell>();
    return mutated.empty() ? SheetUtil::getColumnValueList(monster, "drop_id_") : mutated;
}

Items lootOf(Account& account, const std::vector<MonsterGroups::Member>& members, const RunPlan::Mutation& mutation,
             double magicFind) {
    Items loot;
    for (const auto& member : members) {
        const Row monster = MonsterGroups::monsterRow(member.id);
        const DropRoll roll = rollOf(account, member.seed, monster.number("drop_rare") + magicFind);
        for (const Cell& drop : dropsOf(monster, mutation)) {
            for (const auto& item : rollItems(account, drop.integer(), roll)) {
                if (!goesInBag(item.base_id)) addItem(loot, item.base_id, item.num);
            }
        }
    }
    return loot;
}

/// What the first wave of a pack may leave on the ground; later waves leave nothing. The stand-in does not work out the
/// party's attributes, so it allows for any magic find, which changes the kinds of some items but never a count.
Items lootOfPack(Account& account, int mapIndex, const MapEvent& event) {
    const proto::dungeonRun run = openRun(account).run;
    const Value info = event.parsedInfo();
    const auto mutation = RunPlan::mutationOf(run.type, {toInteger(run.mutate_type), toInteger(run.mutate_id)});
    auto [id, waves] =
        MonsterGroups::ofEvent(EventDraws::cellOf(info["id"]), event.seed,
                               {event.depth, maxDepthOf(account, mapIndex), toInteger(run.level), mutation.monster});
    if (waves.empty() || info.has("custom_drop") || CsvParser::getCsvData("monster_create", id).isSet("no_drop"))
        return {};
    MonsterGroups::seedWaves(waves, event.seed);
    const auto members = MonsterGroups::membersOf(waves.front(), mutation.monster);
    Items most;
    for (int magicFind = 0; magicFind <= kMostMagicFind; magicFind += kMagicFindStep) {
        for (const proto::droppedItem& item : lootOf(account, members, mutation, magicFind)) {
            addItem(most, item.base_id, std::max<std::int64_t>(0, item.num - countOf(most, item.base_id)));
        }
    }
    return most;
}

void takeOutcome(Account& account, const proto::fightOutcome& outcome) {
    for (const proto::bagUse& use : outcome.item_used) takeFromBag(account, use);
    proto::runSave& save = openRun(account);
    for (int position = 1; position <= GameConfig::hero_team_num; ++position) {
        if (!outcome.hero_hp[position].has()) continue;
        save.hero_hp[position] = std::max<std::int64_t>(0, outcome.hero_hp[position]);
        save.result.edit().hero_dmg[position] += outcome.hero_dmg[position];
    }
    save.modao_mp = outcome.modao_mp;
    pushParty(account);
}

void finishMonster(Account& account, const proto::dungeon_finish_monster& request, proto::eventCompletion& reply) {
    const MapEventRef event = eventOf(account, request.map_index, request.event_index, {"monster"});
    proto::dungeonRun& run = openRun(account).run.edit();
    const auto hashOf = [&](bool isDrama) {
        return RunPlan::battleHash(run.session, request.map_index, event->index, event->seed, isDrama);
    };
    require(request.hash.has(), "dungeon_finish_monster_no_hash");
    require(request.hash == hashOf(false) || request.hash == hashOf(true), "doBattle_err_check_hash");

    // A report that comes again is confirmed again, and changes nothing.
    if (savedEventOf(account, request.map_index, event->index).fin == 0) {
        markFinished(account, request.map_index, event->index);
        savedEventOf(account, request.map_index, event->index).left = lootOfPack(account, request.map_index, *event);
        openRun(account).team = request.state;
        takeOutcome(account, request);
        run.pass_count += 1;
        run.layer_safe = run.pass_count >= run.pass_total;
        if (run.layer_safe == 1) account.push(proto::dungeon_layer_safe{.layer_safe = 1});
    }
    reply.pass_count = run.pass_count;
}

void pickUp(Account& account, const proto::dungeon_get_drop_item& request, proto::dungeon_get_drop_item::Reply&) {
    for (const proto::droppedItem& item : request.items) {
        Items& left = savedEventOf(account, request.map_index, request.event_index).left.edit();
        require(item.num > 0 && item.num <= countOf(left, item.base_id), "dungeon_no_such_loot");
        addItem(left, item.base_id, -item.num);
        give(account, item);
    }
}

// ---- Gathering points and shrines

EventDraws::Luck luckOf(Account& account, int mirrorSkill) {
    for (const proto::mirrorInfo& skill : account.state<proto::mirrorState>().list) {
        if (skill.type != mirrorSkill) continue;
        return EventDraws::Luck::of(
            CsvParser::getFilteredData("mirror_skill", {{"type", skill.type}, {"level", skill.level}}));
    }
    return {};
}

/// What a request means: an open event of that kind, or the chosen member of an event set.
template <class Request>
EventDraws::SetMember choose(Account& account, const Request& request, std::string_view tag) {
    const MapEventRef event = eventOf(account, request.map_index, request.event_index, {tag, "eventset"});
    proto::savedEvent& saved = savedEventOf(account, request.map_index, event->index);
    require(saved.fin == 0, "dungeon_event_done");
    if (event->tag == tag) return {.tag = event->tag, .info = event->parsedInfo(), .seed = event->seed};

    const auto members = EventDraws::eventsetMembers(*event, openRun(account).run->level);
    // The direct road of a gathering point names no member.
    const auto firstOfKind = std::ranges::find(members, tag, &EventDraws::SetMember::tag) - members.begin() + 1;
    const std::int64_t chosen = request.eventset_index.valueOr(firstOfKind);
    require(chosen >= 1 && chosen <= std::ssize(members) && members[chosen - 1].tag == tag);
    require(saved.set_index.valueOr(chosen) == chosen, "dungeon_event_done");
    saved.set_index = chosen;
    return members[chosen - 1];
}

template <class Request>
void complete(Account& account, const Request& request, proto::eventCompletion& reply) {
    markFinished(account, request.map_index, request.event_index);
    reply.eventset_index = savedEventOf(account, request.map_index, request.event_index).set_index;
    openRun(account).team = request.state;
}

struct Gathered {
    Row row;
    Items items;
    std::vector<proto::equipInfo> equips;
};

template <class Request>
Gathered gathered(Account& account, const Request& request) {
    const auto point = choose(account, request, "gather");
    const DropRoll roll = rollOf(account, point.seed);
    const auto luck = luckOf(account, EventDraws::kGatherMirrorSkill);
    Gathered found{.row =
                       CsvParser::getCsvData("gather", EventDraws::gatherOf(point.info, point.seed, roll.level, luck))};
    const int drop = found.row.integer("drop_id");
    for (const auto& item : rollItems(account, drop, roll)) addItem(found.items, item.base_id, item.num);
    found.equips = rollGear(account, drop, roll).equips;
    return found;
}

std::map<std::int64_t, std::int64_t> itemTotals(const std::vector<proto::bagInfo>& slots) {
    std::map<std::int64_t, std::int64_t> totals;
    for (const proto::bagInfo& slot : slots) {
        if (slot.type == DropType::ITEM) totals[slot.item_id] += slot.item_num;
    }
    return totals;
}

/// The bag becomes the layout, which may hold what the bag held and what the loot offers, and nothing else.
void repack(Account& account, const std::vector<proto::lootSlot>& wanted, Gathered loot) {
    auto& gains = openRun(account).result.edit().reward_got.edit();
    std::vector<proto::bagInfo> layout;
    std::set<std::int64_t> taken;
    for (const proto::lootSlot& slot : wanted) {
        layout.push_back(slot);
        if (!slot.new_equip_index.has()) continue;
        const std::int64_t index = slot.new_equip_index;
        require(index >= 1 && index <= std::ssize(loot.equips) && taken.insert(index).second, "dungeon_no_such_loot");
        layout.back().equip_id = grantEquip(account, loot.equips[index - 1]).equip_id;
        noteGain(gains, DropType::EQUIP, layout.back().equip_id, 1);
    }
    auto held = itemTotals(bagOf(account));
    for (const auto& [itemID, num] : itemTotals(layout)) {
        if (num <= held[itemID]) continue;
        require(num - held[itemID] <= countOf(loot.items, itemID), "dungeon_no_such_loot");
        noteGain(gains, DropType::ITEM, itemID, num - held[itemID]);
    }
    setBag(account, layout);
    for (const proto::droppedItem& item : loot.items) {
        if (!goesInBag(item.base_id)) give(account, item);
    }
}

void showGather(Account& account, const proto::dungeon_get_gather_info& request, proto::eventLoot& reply) {
    const Gathered loot = gathered(account, request);
    reply.eventset_index = savedEventOf(account, request.map_index, request.event_index).set_index;
    reply.drop_items = loot.items;
    reply.drop_equips = loot.equips;
}

void gather(Account& account, const proto::dungeon_get_gather& request, proto::eventCompletion& reply) {
    const Gathered loot = gathered(account, request);
    for (const Row& cost : SheetUtil::getColumnList(loot.row, {"cost_id_", "cost_num_"}, {"id", "num"})) {
        pay(account, {{cost.id(), cost.integer64("num")}});
    }
    complete(account, request, reply);
    if (loot.row.integer("is_bag") == 1) {
        require(request.bag.has());
        return repack(account, request.bag, loot);
    }
    reply.items = loot.items;
    if (loot.row.integer("is_global") == 1) markGathered(account, loot.row.id());
    if (loot.row.integer("drop_ground") == 1) {
        savedEventOf(account, request.map_index, request.event_index).left = loot.items;
    } else {
        for (const proto::droppedItem& item : loot.items) give(account, item);
    }
}

void takeShrine(Account& account, const proto::dungeon_get_shrine& request, proto::eventCompletion& reply) {
    const auto shrine = choose(account, request, "shrine");
    proto::dungeonRun& run = openRun(account).run.edit();
    const auto luck = luckOf(account, EventDraws::shrineMirrorSkill(shrine.info));
    const Row row = CsvParser::getCsvData("shrine", EventDraws::shrineOf(shrine.info, shrine.seed, run.level, luck));
    int slot = 1;
    while (std::ranges::count(run.shrine, slot, [](const auto& held) { return *held.index; }) > 0) ++slot;
    run.shrine.edit().push_back({.index = slot, .id = row.id(), .seed = shrine.seed});
    reply.shrine = run.shrine;
    complete(account, request, reply);
}

void removeShrine(Account& account, const proto::dungeon_shrine_remove& request, proto::dungeon_shrine_remove::Reply&) {
    auto& shrines = openRun(account).run.edit().shrine.edit();
    require(std::erase_if(shrines, [&](const auto& shrine) { return shrine.index == request.index; }) > 0);
}

}

void addDungeonEvents(Server& server) {
    server.on<proto::dungeon_finish_monster>(finishMonster);
    server.on<proto::dungeon_get_drop_item>(pickUp);
    server.on<proto::dungeon_get_gather_info>(showGather);
    server.on<proto::dungeon_get_gather>(gather);
    server.on<proto::dungeon_get_shrine>(takeShrine);
    server.on<proto::dungeon_shrine_remove>(removeShrine);
}

}

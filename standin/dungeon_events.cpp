// The events of a run. Each is worked out again from its seed, so the client gets no more than the rules give.

#include "base/wire/record.h"
#include "model/attr/monster_birth.h"
#include "model/dungeon/dungeon_terrain.h"
#include "proto/gm.h"
#include "proto/mirror.h"
#include "rules/event_draws.h"
#include "rules/monster_group.h"
#include "rules/run_type.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/random.h"
#include "runtime/sheet_util.h"
#include "standin/actv_stage.h"
#include "standin/bag.h"
#include "standin/bard.h"
#include "standin/drop.h"
#include "standin/dungeon_loot.h"
#include "standin/festival.h"
#include "standin/frame/server.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "standin/manual.h"
#include "standin/online.h"
#include "standin/progress.h"
#include "standin/records.h"

namespace standin {
namespace {

// Together the two constants give the magic find values that mostOnGround tries: 0, 20, 40 and so
// on up to 200, eleven rolls of the whole pack.
constexpr int kMostMagicFind = 200;
constexpr int kMagicFindStep = 20;
/// A monster gives its difficulty times this and the run's level in experience.
constexpr int kBaseExp = 3;

// ---- Fights

using Members = std::vector<MonsterGroups::Member>;

// A mutation can name a set of numbered columns of its own to read the drop ids from. Where the
// monster's row has nothing in them, its plain "drop_id_" columns count, so a mutated run never
// empties a monster that has ordinary drops.
std::vector<Cell> dropsOf(const Row& monster, const RunPlan::Mutation& mutation) {
    const auto mutated =
        mutation.dropAffix ? SheetUtil::getColumnValueList(monster, *mutation.dropAffix) : std::vector<Cell>();
    return mutated.empty() ? SheetUtil::getColumnValueList(monster, "drop_id_") : mutated;
}

// Rolls what the members leave on the ground. It is the counterpart of chestOf: both roll the same
// drop ids from the same member seeds, but this one keeps the items that need no bag and adds
// magic find to the rarity.
Items lootOf(Account& account, const std::vector<MonsterGroups::Member>& members, const RunPlan::Mutation& mutation,
             double magicFind) {
    Items loot;
    for (const auto& member : members) {
        const Row monster = MonsterGroups::monsterRow(member.id);
        // One roll per member, shared by its drop ids. It starts from the member's own seed, so
        // working it out again for the same pack, level and rarity starts from the same values.
        const DropRoll roll = rollOf(account, member.seed, monster.number("drop_rare") + magicFind);
        for (const Cell& drop : dropsOf(monster, mutation)) {
            for (const auto& item : rollItems(account, drop.integer(), roll)) {
                if (!goesInBag(item.base_id)) addItem(loot, item.base_id, item.num);
            }
        }
    }
    return loot;
}

/// The pack's monster group, with its waves seeded as the client seeds them.
MonsterGroups::Group packOf(Account& account, int mapIndex, const MapEvent& event, const RunPlan::Mutation& mutation) {
    const proto::dungeonRun run = openRun(account).run;
    // The group depends on the event's own id and seed, its depth against the deepest of the map,
    // the run's level and the mutation. Health, spoils, experience and stories go through here, so
    // that they all speak of the same monsters.
    MonsterGroups::Group pack =
        MonsterGroups::ofEvent(EventDraws::cellOf(event.parsedInfo()["id"]), event.seed,
                               {event.depth, maxDepthOf(account, mapIndex), toInteger(run.level), mutation.monster});
    MonsterGroups::seedWaves(pack.waves, event.seed);
    return pack;
}

/// Those of a pack that leave something: its first wave.
Members droppersOf(Account& account, int mapIndex, const MapEvent& event, const RunPlan::Mutation& mutation) {
    // The checks stand in this order for a reason: a group without waves has no front to read. An
    // event with "custom_drop", or a group whose row sets "no_drop", yields an empty list, which
    // later leaves both the ground and the chest empty.
    const auto [id, waves] = packOf(account, mapIndex, event, mutation);
    if (waves.empty() || event.parsedInfo().has("custom_drop") ||
        CsvParser::getCsvData("monster_create", id).isSet("no_drop"))
        return {};
    return MonsterGroups::membersOf(waves.front(), mutation.monster);
}

/// Every monster that the party fights at a pack: those of each wave, whether they leave something or not.
Members foughtAt(Account& account, int mapIndex, const MapEvent& event, const RunPlan::Mutation& mutation) {
    Members members;
    // The loop walks a data member of the returned group, and the language keeps the whole
    // temporary alive until the loop ends.
    for (const auto& wave : packOf(account, mapIndex, event, mutation).waves)
        std::ranges::copy(MonsterGroups::membersOf(wave, mutation.monster), std::back_inserter(members));
    return members;
}

}

// The index counts from 1 through the waves laid end to end, in the order of foughtAt. With waves
// of three and two monsters, index 4 is the first of the second wave, and index 6 is refused.
double monsterHealth(Account& account, int mapIndex, int eventIndex, int index) {
    const proto::dungeonRun run = openRun(account).run;
    const auto mutation = RunPlan::mutationOf(run.type, {toInteger(run.mutate_type), toInteger(run.mutate_id)});
    const MapEventRef event = eventOf(account, mapIndex, eventIndex, {"monster"});
    const Members members = foughtAt(account, mapIndex, *event, mutation);
    require(index >= 1 && index <= std::ssize(members), "camp_no_monster");
    const MonsterGroups::Member& member = members[index - 1];
    const Row monster = MonsterGroups::monsterRow(member.id);
    // Worked out as the client makes the monster: its own generator draws its affixes first. The stages that several
    // play are never akasa layers, naraka bosses or dust seasons, so only their terrain adds to the place.
    const int level = toInteger(run.level);
    // A level below 1 reads the "attr_level" row of level 1, while the health itself is worked out
    // with the run's level as it stands.
    const CombatAttr::MonsterPlace place{
        .terrain = InfoDungeon::stageTerrainOf(toInteger(run.terrain_type), toInteger(run.terrain_id)),
        .attrLevel = CsvParser::getCsvData("attr_level", std::max(level, 1))};
    // The generator is seeded afresh from the member, so the affixes do not depend on which
    // monster was asked about before.
    Random random(member.seed);
    const CombatAttr::Affixes affixes = CombatAttr::drawMonsterAffixes(monster, random, mutation.monster);
    return CombatAttr::getMonsterFirstHp(member.id, level, member.seed, affixes.rows, place);
}

namespace {

/// The stand-in does not work out the party's attributes, so it allows for any magic find, which changes the kinds of
/// some items but never a count.
Items mostOnGround(Account& account, const Members& members, const RunPlan::Mutation& mutation) {
    Items most;
    // Keeps the highest count seen of each item, not the sum over the rolls. If magic find 0 gives
    // two of an item and 20 gives three, the second pass adds max(0, 3 - 2) = 1 and the total is
    // three. An item that turns up in a single roll is kept with that roll's count.
    for (int magicFind = 0; magicFind <= kMostMagicFind; magicFind += kMagicFindStep) {
        for (const proto::droppedItem& item : lootOf(account, members, mutation, magicFind)) {
            addItem(most, item.base_id, std::max<std::int64_t>(0, item.num - countOf(most, item.base_id)));
        }
    }
    return most;
}

namespace {

/// One of the pack is lucky, and in the abyss and the dust adds what the open festivals bring, rolled from the seed
/// of its event.
void addFestivalDrops(Account& account, const proto::dungeonRun& run, const MapEvent& event, Items& loot) {
    // In a plain stage the stage type decides, and in the abyss the run type alone is enough.
    // Other runs leave the loot as it is.
    const bool isFestive =
        run.type == RunType::ABYSS || (run.type == RunType::STAGE && run.stage_type == StageType::DUST);
    if (!isFestive) return;
    for (const int dropID : openFestivalDrops(account)) {
        // The seed is the event's and not a member's, so the size of the pack does not change how
        // often these drops are rolled.
        for (const auto& item : rollItems(account, dropID, rollOf(account, static_cast<int>(event.seed)))) {
            if (!goesInBag(item.base_id)) addItem(loot, item.base_id, item.num);
        }
    }
}

}

// Fills one chest from the whole pack, with like items merged by fillChest. Magic find plays no
// part here, only the monster's own "drop_rare".
proto::eventLoot chestOf(Account& account, const Members& members, const RunPlan::Mutation& mutation) {
    proto::eventLoot chest;
    for (const auto& member : members) {
        const Row monster = MonsterGroups::monsterRow(member.id);
        for (const Cell& drop : dropsOf(monster, mutation))
            fillChest(account, chest, drop.integer(), rollOf(account, member.seed, monster.number("drop_rare")));
    }
    // Drops the items that lootOf already puts on the ground, which would otherwise be offered
    // twice. Equipment and cards stay, since they always need the bag.
    std::erase_if(chest.drop_items.edit(), [](const auto& item) { return !goesInBag(item.base_id); });
    return chest;
}

/// Each hero standing at the end of a fight learns from every monster fought there, the later waves' too.
void teachSurvivors(Account& account, const Members& members) {
    const proto::runSave& save = openRun(account);
    // A run whose row sets "fixed_team" teaches nothing.
    if (RunPlan::rowsOf(identityOf(save.run)).run.isSet("fixed_team")) return;
    // At level 10 a monster of difficulty 2 gives 2 * (3 + 10) = 26, and two of them give 52. The
    // sum is not shared out: each survivor gets all of it.
    std::int64_t exp = 0;
    for (const auto& member : members)
        exp += MonsterGroups::monsterRow(member.id).integer("difficulty_value") * (kBaseExp + save.run->level);
    for (const proto::heroInfo& hero : teamOf(account)) {
        // A position with no recorded health counts as standing, since valueOr gives 1. A recorded
        // 0 is a fallen hero, who learns nothing.
        if (exp > 0 && save.hero_hp.get(hero.pos).valueOr(1) > 0) addHeroExp(account, hero.id, exp);
    }
}

// Settles what a won fight leaves behind, and must run once per event, as it teaches the heroes
// again on each call. It reads the health that takeOutcome has stored, so that comes first.
void leaveSpoils(Account& account, int mapIndex, const MapEvent& event) {
    const proto::dungeonRun run = openRun(account).run;
    const auto mutation = RunPlan::mutationOf(run.type, {toInteger(run.mutate_type), toInteger(run.mutate_id)});
    teachSurvivors(account, foughtAt(account, mapIndex, event, mutation));
    const Members members = droppersOf(account, mapIndex, event, mutation);

    proto::savedEvent& saved = savedEventOf(account, mapIndex, event.index);
    // This assignment replaces whatever the event held, so the festival drops have to be added
    // after it. A pack that drops nothing gets no festival drops either.
    saved.left = mostOnGround(account, members, mutation);
    if (!members.empty()) addFestivalDrops(account, run, event, saved.left.edit());
    saved.chest = chestOf(account, members, mutation);
    // The trophy stands for the chest, and is left when the chest offers at least one item, piece
    // of equipment or card.
    if (!saved.chest->drop_items.empty() || !saved.chest->drop_equips.empty() || !saved.chest->drop_cards.empty())
        leaveRelic(saved, Relic::kTrophy);
    // This draws from the server's dice and not from the event's seed, so a second call could end
    // differently. With a setting of 30, rolls up to 30 leave the relic.
    if (account.server().roll(1, 100) <= configured("relic_blood_percent")) leaveRelic(saved, Relic::kBlood);
    if (event.parsedInfo().has("gap") && !isInGap(account)) leaveRelic(saved, Relic::kGap);
}

/// A boss or an elite slain in the abyss becomes a story that the bard tells other players: one for the pack, of its
/// boss if it has one, else of its first elite.
void recordDeed(Account& account, int mapIndex, const MapEvent& event) {
    constexpr int kEliteClass = 11, kBossClass = 12;
    constexpr int kBossStory = 1, kEliteStory = 2;
    const proto::dungeonRun run = openRun(account).run;
    if (run.type != RunType::ABYSS) return;
    const Row abyss = RunPlan::rowsOf(identityOf(run)).run;
    // Without a row for this abyss there is no id to tell the story under.
    if (!abyss) return;
    const auto mutation = RunPlan::mutationOf(run.type, {toInteger(run.mutate_type), toInteger(run.mutate_id)});
    // The lower story number wins, and a tie keeps the earlier monster. For an elite, a second
    // elite and a boss, the first elite sets story 2, the second changes nothing, and the boss
    // replaces it with story 1.
    int story = 0, monster = 0;
    for (const auto& member : foughtAt(account, mapIndex, event, mutation)) {
        const std::int64_t kind = MonsterGroups::monsterRow(member.id).integer("class");
        const int told = kind == kBossClass ? kBossStory : kind == kEliteClass ? kEliteStory : 0;
        if (told != 0 && (story == 0 || told < story)) std::tie(story, monster) = std::pair(told, member.id);
    }
    constexpr int kMostSeed = 65535;
    // For a seed of zero or more this lands between 1 and 65535: seed 0 gives 1, 65534 gives
    // 65535, and 65535 starts again at 1.
    if (story != 0) tellDeed(account, story, abyss.id(), monster, 1 + event.seed % kMostSeed);
}

/// Every monster of the pack counts as a win in the codex.
void countSlain(Account& account, int mapIndex, const MapEvent& event) {
    const proto::dungeonRun run = openRun(account).run;
    const auto mutation = RunPlan::mutationOf(run.type, {toInteger(run.mutate_type), toInteger(run.mutate_id)});
    // An id is listed once per monster, so three of a kind in a pack go to the codex as three
    // entries.
    std::vector<int> slain;
    for (const auto& member : foughtAt(account, mapIndex, event, mutation)) slain.push_back(member.id);
    countWins(account, slain);
}

void finishMonster(Account& account, const proto::dungeon_finish_monster& request, proto::eventCompletion& reply) {
    const MapEventRef event = eventOf(account, request.map_index, request.event_index, {"monster"});
    proto::dungeonRun& run = openRun(account).run.edit();
    // The hash is checked before the look at whether the event is done, so a repeated report has
    // to carry a valid one too.
    checkBattleHash(account, request.map_index, *event, request.hash, request.check);

    // A report that comes again is confirmed again, and changes nothing.
    if (savedEventOf(account, request.map_index, event->index).fin == 0) {
        // Marking comes first and also raises the counters of linked doors and selectors. From
        // here on a repeated report finds fin set and skips this whole block, which keeps spoils,
        // experience and the pass count from being given twice.
        markFinished(account, request.map_index, event->index);
        openRun(account).team = request.state;
        // Stores the heroes' health after the fight. leaveSpoils must follow it, or heroes who
        // fell in this fight would still learn from it.
        takeOutcome(account, request);
        leaveSpoils(account, request.map_index, *event);
        recordDeed(account, request.map_index, *event);
        countSlain(account, request.map_index, *event);
        run.pass_count += 1;
        // The layer is safe from the moment the count reaches the total: with a total of 5, the
        // fourth win leaves this 0 and the fifth makes it 1.
        run.layer_safe = run.pass_count >= run.pass_total;
        passStage(account.server(), account, *request.map_index, event->index);
        // Inside a gap the client is not told that the layer is safe, and the pass count is left
        // out of the reply below.
        if (run.layer_safe == 1 && !isInGap(account)) account.push(proto::dungeon_layer_safe{.layer_safe = 1});
        // The time noted for the stage runs from the start of the run to this win.
        if (run.layer_safe == 1 && run.stage_type == StageType::ACTV && !isInGap(account))
            markActvStagePassed(account, account.now() - openRun(account).start_time);
    }
    // These lines stand outside the block so that a repeated report gets the current count and the
    // same relics in its answer.
    if (!isInGap(account)) reply.pass_count = run.pass_count;
    reply.relic = savedEventOf(account, request.map_index, event->index).relics;
}

/// A developer's win at a monster spot: the spot is done and counts towards the layer's safety, without spoils.
void winAtSpot(Account& account, const proto::gm_dungeon_monster& request, proto::gm_dungeon_monster::Reply&) {
    // Refused unless the server runs in developer mode, before anything of the run is read.
    require(account.server().options().devMode, "gm_deny");
    const MapEventRef event = eventOf(account, request.map_index, request.event_index, {"monster"});
    // Unlike finishMonster, a spot that is already done is an error here, as counting it again
    // would raise the pass count and the linked doors once more.
    require(savedEventOf(account, request.map_index, event->index).fin == 0, "dungeon_event_done");
    markFinished(account, request.map_index, event->index);
    proto::dungeonRun& run = openRun(account).run.edit();
    run.pass_count += 1;
    run.layer_safe = run.pass_count >= run.pass_total;
    passStage(account.server(), account, *request.map_index, event->index);
}

void pickUp(Account& account, const proto::dungeon_get_drop_item& request, proto::dungeon_get_drop_item::Reply&) {
    for (const proto::droppedItem& item : request.items) {
        Items& left = savedEventOf(account, request.map_index, request.event_index).left.edit();
        // Each entry is checked against what the earlier ones left. With three on the ground, a
        // request for two and again two takes the first and is refused at the second, since one
        // remains. Demanding a count above zero keeps a negative one from adding to the ground.
        require(item.num > 0 && item.num <= countOf(left, item.base_id), "dungeon_no_such_loot");
        // Taken off the ground before it is handed over. The entry stays with a count of 0 when
        // nothing remains, which countOf reports just like a missing one.
        addItem(left, item.base_id, -item.num);
        give(account, item);
    }
}

// ---- Gathering points and shrines

EventDraws::Luck luckOf(Account& account, int mirrorSkill) {
    // Takes the first mirror skill of the wanted type and builds the luck from the row for its
    // type and level. An account without that skill gets the default luck.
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
    // This is the guard that lets gather and takeShrine mark the event finished without checking
    // again.
    require(saved.fin == 0, "dungeon_event_done");
    // A plain event of the right kind needs no choice. What follows deals with event sets alone.
    if (event->tag == tag) return {.tag = event->tag, .info = event->parsedInfo(), .seed = event->seed};

    const auto members = EventDraws::eventsetMembers(*event, openRun(account).run->level);
    // The direct road of a gathering point names no member.
    const auto firstOfKind = std::ranges::find(members, tag, &EventDraws::SetMember::tag) - members.begin() + 1;
    // The index counts from 1. In a set of three whose second member is the first shrine, a shrine
    // request without an index means 2. If none is of the kind, the search ends past the last
    // member and gives 4, which the range check refuses.
    const std::int64_t chosen = request.eventset_index.valueOr(firstOfKind);
    require(chosen >= 1 && chosen <= std::ssize(members) && members[chosen - 1].tag == tag);
    // The first choice binds. It is stored as soon as it is made, so even looking into a gathering
    // point settles the set on that member: the same index passes again, another is refused.
    require(saved.set_index.valueOr(chosen) == chosen, "dungeon_event_done");
    saved.set_index = chosen;
    return members[chosen - 1];
}

// Closes an event that choose has let through. It does not look at whether the event was finished
// before, and a second call would count the linked doors and selectors again.
template <class Request>
void complete(Account& account, const Request& request, proto::eventCompletion& reply) {
    markFinished(account, request.map_index, request.event_index);
    reply.eventset_index = savedEventOf(account, request.map_index, request.event_index).set_index;
    openRun(account).team = request.state;
}

// The "gather" row with a copy of its contents. Because it is a copy, gather can clear the event's
// saved chest and still hand out what was in it.
struct Gathered {
    Row row;
    proto::eventLoot contents;
};

/// The point's contents are rolled when it is first looked into or gathered, and kept with its event till it is
/// gathered, so that the loot screen offers what the gather gives, whatever the roll reads that changes in between.
template <class Request>
Gathered gathered(Account& account, const Request& request) {
    const auto point = choose(account, request, "gather");
    const DropRoll roll = rollOf(account, point.seed);
    const auto luck = luckOf(account, EventDraws::kGatherMirrorSkill);
    // The row is worked out anew on each call from the point's seed, the run's level and the
    // mirror luck, whereas the contents below are kept after the first roll.
    Gathered found{.row =
                       CsvParser::getCsvData("gather", EventDraws::gatherOf(point.info, point.seed, roll.level, luck))};
    proto::savedEvent& saved = savedEventOf(account, request.map_index, request.event_index);
    if (!saved.chest.has()) fillChest(account, saved.chest.edit(), found.row.integer("drop_id"), roll);
    found.contents = saved.chest;
    return found;
}

void showGather(Account& account, const proto::dungeon_get_gather_info& request, proto::eventLoot& reply) {
    // Shows the items that need the bag, with the equipment and cards. The set index is written
    // afterwards, as this assignment replaces the whole reply.
    reply = forTheBag(gathered(account, request).contents);
    reply.eventset_index = savedEventOf(account, request.map_index, request.event_index).set_index;
}

void gather(Account& account, const proto::dungeon_get_gather& request, proto::eventCompletion& reply) {
    const Gathered loot = gathered(account, request);
    savedEventOf(account, request.map_index, request.event_index).chest.clear();
    // The price is paid when the point is gathered, not when it is looked into. Each numbered pair
    // of "cost_id_" and "cost_num_" is one payment.
    for (const Row& cost : SheetUtil::getColumnList(loot.row, {"cost_id_", "cost_num_"}, {"id", "num"})) {
        pay(account, {{cost.id(), cost.integer64("num")}});
    }
    complete(account, request, reply);
    // The player has sent a layout of the bag, and repack takes from the contents what it names
    // and gives out the items that need no bag. The steps below belong to points without such a
    // screen.
    if (loot.row.integer("is_bag") == 1) {
        require(request.bag.has());
        return repack(account, request.bag, loot.contents);
    }
    if (loot.row.integer("is_global") == 1) markGathered(account, loot.row.id());
    reply.items = loot.contents.drop_items;
    // Ground loot is not given here. It becomes what the event has left, and pickUp hands it over
    // when the player takes it.
    if (loot.row.integer("drop_ground") == 1) {
        savedEventOf(account, request.map_index, request.event_index).left = loot.contents.drop_items;
    } else {
        for (const proto::droppedItem& item : loot.contents.drop_items) give(account, item);
    }
}

void takeShrine(Account& account, const proto::dungeon_get_shrine& request, proto::eventCompletion& reply) {
    // Before the choice, which an event set keeps.
    requirePickLeft(account, request.map_index, request.event_index);
    const auto shrine = choose(account, request, "shrine");
    proto::dungeonRun& run = openRun(account).run.edit();
    const auto luck = luckOf(account, EventDraws::shrineMirrorSkill(shrine.info));
    const Row row = CsvParser::getCsvData("shrine", EventDraws::shrineOf(shrine.info, shrine.seed, run.level, luck));
    // Finds the lowest free slot: with slots 1 and 3 held, the new shrine gets 2. removeShrine
    // names shrines by this number, so no two held at once may share it.
    int slot = 1;
    while (std::ranges::count(run.shrine, slot, [](const auto& held) { return *held.index; }) > 0) ++slot;
    run.shrine.edit().push_back({.index = slot, .id = row.id(), .seed = shrine.seed});
    reply.shrine = run.shrine;
    complete(account, request, reply);
}

void removeShrine(Account& account, const proto::dungeon_shrine_remove& request, proto::dungeon_shrine_remove::Reply&) {
    auto& shrines = openRun(account).run.edit().shrine.edit();
    // The request is refused if no shrine holds that slot. A freed slot can be used again by
    // takeShrine.
    require(std::erase_if(shrines, [&](const auto& shrine) { return shrine.index == request.index; }) > 0);
}

}

// A selector links events of which a limited number may be taken, and its fin counts those taken
// so far. With "num" at 2, the check passes at 0 and 1 and refuses at 2. Event indexes count from
// 1, hence the minus one for the list.
void requirePickLeft(Account& account, int mapIndex, int eventIndex) {
    const MapEventList events = eventsOf(account, mapIndex);
    for (const Weak<MapEvent>& linked : checkedAt(events, eventIndex - 1)->link) {
        if (linked->tag != "selector") continue;
        const std::int64_t most = linked->parsedInfo()["num"].integer();
        require(savedEventOf(account, mapIndex, linked->index).fin < most, "dungeon_no_pick_left");
    }
}

// The event's own fin is set to 1, but for linked doors and selectors fin is a counter that grows
// with each finished neighbour. Three finished events around a door bring it to 3. Calling this
// twice for one event would count it twice, so the callers here check first that it is not done.
void markFinished(Account& account, int mapIndex, int eventIndex) {
    savedEventOf(account, mapIndex, eventIndex).fin = 1;
    const MapEventList events = eventsOf(account, mapIndex);
    for (const Weak<MapEvent>& linked : checkedAt(events, eventIndex - 1)->link) {
        if (linked->tag != "door" && linked->tag != "selector") continue;
        // The raised count is sent as a total rather than as a step.
        const std::int64_t count = savedEventOf(account, mapIndex, linked->index).fin += 1;
        account.push(proto::dungeon_event_fin{.list = std::vector<proto::eventFin>{{linked->index, count}}});
    }
}

void takeOutcome(Account& account, const proto::fightOutcome& outcome) {
    for (const proto::bagUse& use : outcome.item_used) takeFromBag(account, use);
    proto::runSave& save = openRun(account);
    for (int position = 1; position <= GameConfig::hero_team_num; ++position) {
        // A position missing from the report keeps the health it had, and no damage is added for
        // it.
        if (!outcome.hero_hp[position].has()) continue;
        // Health below zero is stored as 0. Revive asks for exactly 0 and would turn down a hero
        // stored at -15.
        save.hero_hp[position] = std::max<std::int64_t>(0, outcome.hero_hp[position]);
        // Damage adds up over the fights of the run, while health and mana are replaced by the
        // reported values.
        save.result.edit().hero_dmg[position] += outcome.hero_dmg[position];
    }
    save.modao_mp = outcome.modao_mp;
    pushParty(account);
}

// The hash covers the run's session, the place and seed of the event and the text the client sends
// along, so it is worked out here from the run's own data and then compared.
void checkBattleHash(Account& account, int mapIndex, const MapEvent& event, const Field<std::string>& hash,
                     const Field<std::string>& check) {
    const auto hashOf = [&](bool isDrama) {
        return RunPlan::battleHash(openRun(account).run->session, mapIndex, event.index, event.seed, isDrama,
                                   check.valueOr(""));
    };
    require(hash.has(), "dungeon_finish_monster_no_hash");
    // The request does not say whether the fight was a drama, so the hash of either kind is
    // accepted.
    require(hash == hashOf(false) || hash == hashOf(true), "doBattle_err_check_hash");
}

// Binds each request type to its handler. The server has to be given these before it can answer
// them.
void addDungeonEvents(Server& server) {
    server.on<proto::dungeon_finish_monster>(finishMonster);
    server.on<proto::gm_dungeon_monster>(winAtSpot);
    server.on<proto::dungeon_get_drop_item>(pickUp);
    server.on<proto::dungeon_get_gather_info>(showGather);
    server.on<proto::dungeon_get_gather>(gather);
    server.on<proto::dungeon_get_shrine>(takeShrine);
    server.on<proto::dungeon_shrine_remove>(removeShrine);
}

}

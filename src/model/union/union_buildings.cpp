// The guild's buildings, the training ground, buffs, funds and donations.

#include "base/wire/record.h"
#include "model/building/building_tag.h"
#include "model/building/info_building.h"
#include "model/dungeon/dungeon_terrain.h"
#include "model/union/info_union.h"
#include "model/union/union_state.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"
#include "runtime/sheet_util.h"
#include "ui/transition.h"

#include <algorithm>

namespace InfoUnion {
namespace {

namespace TAG = InfoBuilding::TAG;

// Level and tag together pick one row of the sheet. The result can be empty, for instance one
// level past the highest, so callers test it before reading.
Row buildingRow(int tag, int level) {
    return CsvParser::getFilteredData("building", {{"tag", tag}, {"level", level}});
}

/// Built once for the run from "union_buff", whose rows are walked by id.
struct BuffTables {
    // Raised at the start of `initBuff`, so the sheet is walked once even if it turns out to have
    // no rows.
    bool built = false;
    // Each group once, in the order in which the sheet first names it; `getBuffList` lists the
    // groups in this order.
    std::vector<int> groups;
    /// By group, then level.
    std::map<int, std::map<int, int>> rowIDs;
    // The highest level seen for each group. Its keys also tell `initBuff` whether a group is
    // already in `groups`.
    std::map<int, int> maxLevels;
};
BuffTables buffTables;

// The limit and the cost of opening buffs both come from this row, so both change with the level
// of the hall. It is empty when the sheet has no row for the current level.
Row buffHallRow() {
    return buildingRow(TAG::UNION_BUFF_OPEN, getBuildingLevel(TAG::UNION_BUFF_OPEN));
}

}

// ---- Buildings

bool isBaseLimited(int tag) {
    // No building may pass the centre. With the centre at 5, a building at 5 is limited and one at
    // 4 is not; the centre itself is exempt, since it would otherwise equal its own level and be
    // limited for good.
    return tag != TAG::UNION_CENTER && getBuildingLevel(tag) >= getBuildingLevel(TAG::UNION_CENTER);
}

// Without a level, the guild's present one is used. At level 3 the result pairs the rows of 3 and
// 4; at the top level the second row is empty, and if the current row is missing both are.
InfoBuilding::Rows getBuildingData(int tag, std::optional<int> level) {
    const int at = level.value_or(getBuildingLevel(tag));
    const Row current = buildingRow(tag, at);
    if (!current) return {};
    return {current, buildingRow(tag, at + 1)};
}

// A row counts as finished once the guild's building of the same tag has reached its level: a row
// of level 3 is finished at building level 3 or 4, but not at 2. An id without a row gives nothing
// instead of false.
std::optional<BuildingFin> getBuildingFinAndCsv(int id) {
    const Row row = CsvParser::findCsvData("building", id);
    if (!row) return std::nullopt;
    return BuildingFin{.fin = getBuildingLevel(row.integer("tag")) >= row.integer("level"), .row = row};
}

// Keeps an unknown id apart from an unfinished building: the first gives an empty optional, the
// second holds false.
std::optional<bool> getBuildingFin(int id) {
    const std::optional<BuildingFin> found = getBuildingFinAndCsv(id);
    return found ? std::optional(found->fin) : std::nullopt;
}

void buildingLevelup(int tag, OnSuccess onSuccess, OnError onFailure) {
    // The upgrade's own reply is ignored; the guild is loaded again, and `onSuccess` runs only
    // after that, when the new level can be read. If the reload fails, `onFailure` runs although
    // the upgrade itself went through.
    const auto raised = [onSuccess, onFailure](const auto&) {
        getInfo(getUnionID(), true, [onSuccess](const auto&) { onSuccess(); }, onFailure);
    };
    Connection::request(proto::union_building_upgrade{.building_tag = tag}, raised, onFailure);
}

void buildingInfoAll(OnReply<proto::union_all_building_info> onSuccess, OnError onFailure) {
    Connection::request(proto::union_all_building_info{}, onSuccess, onFailure);
}

// ---- The training ground

std::vector<Row> getMonoList() {
    // Walks the sheet's rows, not the levels: a level from the server may be far beyond them.
    const int guildLevel = getBuildingLevel(TAG::UNION_MONO);
    std::vector<Row> stages =
        CsvParser::getCsvList("building", {.sortKey = "level", .filters = {{"tag", TAG::UNION_MONO}}});
    // Keeps levels 1 up to the guild's level. At guild level 3 the rows 1, 2 and 3 stay in the
    // sheet's level order, while a row of level 0 is dropped.
    std::erase_if(
        stages, [guildLevel](const Row& row) { return row.integer("level") < 1 || row.integer("level") > guildLevel; });
    return stages;
}

void enterMonoStage(int building_id, bool isSolo, std::optional<std::int64_t> heroID,
                    Callback<void(const proto::dungeonRun&)> onSuccess, OnError onFailure) {
    proto::union_mono_stage request{.building_id = building_id, .is_solo = isSolo ? 1 : 0};
    // The field stays unset when no hero is given, so the request does not carry a made-up id.
    if (heroID) request.solo_hero_id = *heroID;
    // Success here is not the end of the way in: the run inside the reply goes through the
    // transition first, and the caller hears of it from there.
    const auto entered = [onSuccess](const proto::union_mono_stage::Reply& reply) {
        enterStageOf(reply.dungeon_result, onSuccess);
    };
    Connection::request(request, entered, onFailure);
}

// Shared by the training ground and the guild boss's normal stages. The title is set before
// leaving so that the transition has it from its start.
void enterStageOf(const proto::dungeonRun& run, const Callback<void(const proto::dungeonRun&)>& onSuccess) {
    const auto [title, subtitle] = InfoDungeon::getTitle(run.type, run.dungeon_id, run.quest_id, run.abyss_seed);
    Transition::setTitle(title, subtitle);
    // The run is captured by value, because the callback may outlive the reply that `run` refers
    // to.
    Transition::leave([run, onSuccess] { onSuccess(run); });
}

// ---- Buffs

void initBuff() {
    // Every reader of the tables calls `initBuff` first, so after the first call this is the usual
    // way out.
    if (buffTables.built) return;
    buffTables.built = true;
    for (const Row& row : CsvParser::getCsvList("union_buff")) {
        const int group = row.integer("group");
        const int level = row.integer("level");
        // This test has to come before the maximum is updated below, because indexing `maxLevels`
        // there creates the key and the group would then never be listed.
        if (!buffTables.maxLevels.contains(group)) buffTables.groups.push_back(group);
        buffTables.rowIDs[group][level] = row.id();
        // A new group starts from 0 here, so rows may come in any order of level: 2, 5, 3 leaves
        // 5.
        buffTables.maxLevels[group] = std::max(buffTables.maxLevels[group], level);
    }
}

// An unknown group gives 0. The search uses `find` because indexing would add the group to the
// table.
int getBuffMaxLevel(int group) {
    initBuff();
    const auto found = buffTables.maxLevels.find(group);
    return found == buffTables.maxLevels.end() ? 0 : found->second;
}

// Goes from group to level to row id and reads the row from the sheet by that id. A missing group
// or level ends in an empty row, which is how the caller can tell that there is no next level.
Row getBuffCsv(int group, int level) {
    initBuff();
    const auto found = buffTables.rowIDs.find(group);
    if (found == buffTables.rowIDs.end()) return {};
    const auto row = found->second.find(level);
    return row == found->second.end() ? Row{} : CsvParser::findCsvData("union_buff", row->second);
}

// Joins the fixed groups of the sheet with what the guild has studied and opened. Without guild
// data the list is still complete, with level 0 and no open time in each group.
BuffList getBuffList() {
    initBuff();
    std::map<int, int> levels;
    std::map<int, double> opens;
    if (state && state->buff_info.has()) {
        for (const std::int64_t id : state->buff_info->buff_id) {
            const Row row = CsvParser::findCsvData("union_buff", id);
            if (!row) continue;
            int& level = levels[row.integer("group")];
            // The guild may hold several ids of one group, and the highest level wins whatever
            // their order: levels 1, 3 and 2 give 3.
            level = std::max(level, row.integer("level"));
        }
        for (const proto::unionOpenBuff& open : state->buff_info->opening_buff) {
            const Row row = CsvParser::findCsvData("union_buff", open.buff_id);
            // An opened buff is recorded under its group, so its level plays no part here. A later
            // entry of the same group replaces an earlier one.
            if (row) opens[row.integer("group")] = static_cast<double>(*open.expiration);
        }
    }
    BuffList list;
    for (const int group : buffTables.groups) {
        const BuffGroup entry{.group = group,
                              .level = levels.contains(group) ? levels[group] : 0,
                              .max = buffTables.maxLevels[group],
                              .open = opens.contains(group) ? opens[group] : 0};
        // Counts groups with at least one studied level, not the levels: groups at 3, 0 and 1 make
        // 2.
        if (entry.level > 0) ++list.studied;
        list.groups.push_back(entry);
    }
    return list;
}

// An absent row gives nothing, which keeps an unknown limit apart from a limit of 0.
std::optional<int> getBuffOpenMax() {
    const Row row = buffHallRow();
    return row ? std::optional(row.integer("value1")) : std::nullopt;
}

std::optional<ItemCount> getBuffOpenCost() {
    const Row row = buffHallRow();
    if (!row) return std::nullopt;
    // The cell is read as item id, then count; figures after the first two are ignored.
    const std::vector<int> parts = SheetUtil::getIntegers(row["value3"]);
    // A cell that does not hold an item and a count names no cost that could be shown.
    if (parts.size() < 2) return std::nullopt;
    return ItemCount{.base_id = parts[0], .num = parts[1]};
}

void buffStudy(int buff_id, OnReply<proto::union_study_buff> onSuccess, OnError onFailure) {
    Connection::request(proto::union_study_buff{.buff_id = buff_id}, onSuccess, onFailure);
}

void buffOpen(int buff_id, OnReply<proto::union_open_buff> onSuccess, OnError onFailure) {
    Connection::request(proto::union_open_buff{.buff_id = buff_id}, onSuccess, onFailure);
}

void refreshBuffInfo(OnReply<proto::union_buff_info> onSuccess, OnError onFailure) {
    const auto refreshed = [onSuccess](const proto::union_buff_info::Reply& reply) {
        // Only the buff part of the guild state is replaced, and before `onSuccess`, so a caller
        // that reads `getBuffList` there sees the new buffs. A reply without that part leaves the
        // old one in place.
        if (state && reply.buff_info.has()) state->buff_info = reply.buff_info;
        onSuccess(reply);
    };
    Connection::request(proto::union_buff_info{}, refreshed, onFailure);
}

// ---- Funds and donations

std::int64_t getMyContribution() {
    const Ref<const proto::unionPrivate> mine = getPrivateInfo();
    return mine ? std::max<std::int64_t>(0, mine->contribution) : 0;
}

// A count below 0 from the server shows as none.

std::vector<ItemCount> getUnionRes() {
    // Both entries are present even without guild data, then with a count of 0, and their order is
    // fixed: coin first, resource second.
    const Ref<const proto::unionInfo> info = getUnionInfo();
    const auto count = [](const Field<std::int64_t>& field) { return std::max<std::int64_t>(0, field); };
    return {{.base_id = getConfig("union_coin").integer(), .num = info ? count(info->union_money) : 0},
            {.base_id = getConfig("union_res").integer(), .num = info ? count(info->union_res) : 0}};
}

// Only the two guild currencies are known here. Another item, or a player without a guild, holds
// 0, so `checkCost` reports its whole price as missing.
std::int64_t getResourceNum(int itemID) {
    const Ref<const proto::unionInfo> info = getUnionInfo();
    if (!hasUnion()) return 0;
    if (itemID == getConfig("union_coin").integer()) return std::max<std::int64_t>(0, info->union_money);
    if (itemID == getConfig("union_res").integer()) return std::max<std::int64_t>(0, info->union_res);
    return 0;
}

CostCheck checkCost(const std::vector<ItemCount>& costs) {
    CostCheck check;
    for (const ItemCount& cost : costs) {
        const std::int64_t held = getResourceNum(cost.base_id);
        // A holding equal to the price is enough. Holding 30 against a price of 50 adds a
        // shortfall of 20 and clears `covered`; an empty list of costs stays covered.
        if (held >= cost.num) continue;
        check.covered = false;
        check.shortfalls.push_back({.base_id = cost.base_id, .num = cost.num - held});
    }
    return check;
}

std::vector<DonateEntry> getDonateList() {
    const Ref<const proto::unionPrivate> mine = getPrivateInfo();
    std::vector<DonateEntry> list;
    for (const Row& row : CsvParser::getCsvList("union_resource")) {
        DonateEntry entry{.base_id = row.id()};
        if (mine) {
            const auto& records = *mine->contribution_info;
            const auto found = std::ranges::find(records, row.id(), [](const auto& each) { return *each.res_type; });
            // A resource without a record keeps the entry's default `info`, so each row of the
            // sheet still has its place in the list.
            if (found != records.end()) entry.info = *found;
        }
        list.push_back(std::move(entry));
    }
    return list;
}

void donate(const std::vector<ItemCount>& items, OnReply<proto::union_contribution> onSuccess, OnError onFailure) {
    proto::union_contribution request;
    // `edit` gives the request's own list for writing, so the items go straight into what is sent.
    auto& res = request.res.edit();
    for (const ItemCount& item : items) res.push_back({.res_type = item.base_id, .res_num = item.num});
    Connection::request(request, onSuccess, onFailure);
}

}

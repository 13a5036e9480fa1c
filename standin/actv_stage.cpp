// The stage activities: each scheduled activity of the kind offers the row of "actv_stage" that its schedule row names
// (`stage`), played as the row of "stage" of the same id. Runs are entered alone or through a room; a passed run marks
// its time, and handing it in keeps the best level and time, the day's stage reward and a trial hero's reward. Ranked
// stages keep one ranking for the world, of the players who passed them and of made-up players ("actv_stage_robot");
// asked for the area's, they count only those who play on the player's server.

#include "standin/actv_stage.h"

#include "base/json.h"
#include "base/wire/record.h"
#include "model/actv/info_actv_stage.h"
#include "proto/actv.h"
#include "proto/tower.h"
#include "proto/user.h"
#include "rules/run_type.h"
#include "runtime/bit_util.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "standin/actv.h"
#include "standin/arena.h"
#include "standin/arena_copy.h"
#include "standin/dungeon.h"
#include "standin/frame/server.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "standin/order.h"
#include "standin/records.h"
#include "standin/tower.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace standin {
namespace {

using proto::actvStageEntry;
using proto::actvStageRecord;
using StageKind = InfoActvStage::Kind;

constexpr std::int64_t kActvStageDay = 86400;
constexpr std::int64_t kActvStageHour = 3600;
constexpr int kStageKind = GameConfig::ACTV_TYPE::stage;
/// Made-up players are told apart from accounts by this offset of their ids.
constexpr std::int64_t kRobotIds = 9'000'000;

// Days since the epoch, turning at midnight of the server's zone. With an offset of 28800, time
// 57599 is still day 0 and 57600 is day 1.
int dayIndexOf(const Account& account, std::int64_t time) {
    return static_cast<int>((time + account.server().options().zoneOffset) / kActvStageDay);
}

// Returns the schedule's row, not the stage's: the caller still has to follow its `stage` column
// into "actv_stage".
Row stageOfSchedule(std::int64_t actvID) {
    return CsvParser::findCsvData("actv_schedule", actvID);
}

/// The account's records, one for every scheduled activity of the kind; new ones start from the stage's row.
std::vector<actvStageRecord>& stageRecordsOf(Account& account) {
    auto& list = account.state<proto::actvStageRecords>().list;
    for (const std::int64_t actvID : activitiesOfKind(account, kStageKind)) {
        if (find(list, &actvStageRecord::actv_id, actvID)) continue;
        const Row schedule = stageOfSchedule(actvID);
        const Row stage = schedule ? CsvParser::findCsvData("actv_stage", schedule.integer("stage")) : Row{};
        // Without a stage row `current` stays 0, which openStageOf() refuses. The record is added
        // all the same, so the search does not repeat the work for it.
        actvStageRecord record{.actv_id = actvID, .current = stage ? stage.id() : 0};
        if (stage) {
            std::vector<proto::actvStageAward> award;
            for (const ItemCount& item : itemCounts(stage, "award_id_", "award_num_"))
                award.push_back({.id = item.base_id, .num = item.num});
            // The award and its daily limit are copied into the record, and finishActvStage() pays
            // from that copy, not from the sheet.
            record.award = award;
            record.award_num = stage.integer("award_times");
            record.final_hour = stage.integer("final_hour");
        }
        list.edit().push_back(record);
    }
    return list.edit();
}

// Adds missing records before it searches. The result refers into the account's list: changes
// stay, but adding a record may move the list's elements and leave the reference dangling.
actvStageRecord& actvStageRecordOf(Account& account, std::int64_t actvID) {
    stageRecordsOf(account);
    actvStageRecord* record = find(account.state<proto::actvStageRecords>().list, &actvStageRecord::actv_id, actvID);
    require(record != nullptr, "actv_not_open");
    return *record;
}

void pushRecord(Account& account, const actvStageRecord& record) {
    account.push(proto::actv_stage_sync{.list = std::vector{record}});
}

/// The stage that an open activity offers, of one of the kinds given.
Row openStageOf(Account& account, std::int64_t actvID, std::int64_t stageID) {
    require(isActivityOpen(account, actvID, kStageKind), "actv_not_open");
    const actvStageRecord& record = actvStageRecordOf(account, actvID);
    // The stage named by the client must be the one the record holds, so a request for another
    // stage is refused. The second test is needed because a request for stage 0 would match a
    // record that has no stage.
    require(record.current == stageID && record.current != 0, "actv_stage_changed");
    return rowOf("actv_stage", stageID);
}

/// The level range as the client works it out.
std::pair<int, int> levelRangeOf(Account& account, std::int64_t actvID, const Row& stage) {
    const int level = playerLevel(account);
    const std::optional<proto::actvData> activity = findActivity(account, actvID);
    require(activity.has_value(), "actv_not_open");
    // As the client's: never below the first level, which is the lowest that has monsters.
    const int lowest = std::max(1, static_cast<int>(std::floor(level * stage.number("min_level_ratio"))));
    // The start day counts as 0, so on that day the highest level is the player's own, unless
    // max_level is lower.
    const int daysPassed = dayOf(account) - dayIndexOf(account, activity->stime);
    const int dailyUp = stage.integer("daily_level_up");
    const int most = stage.integer("max_level");
    // -1 lifts the daily limit and leaves only max_level. Otherwise level 50 with 2 a day, three
    // days in, gives 56, or 55 when max_level is 55.
    const int highest = dailyUp == -1 ? most : std::min(level + dailyUp * daysPassed, most);
    // Keeps the range from being empty: level 100 with a ratio of 0.9 and a max_level of 80 gives
    // 90 to 90.
    return {lowest, std::max(lowest, highest)};
}

int dayOfAccount(Account& account) {
    return dayIndexOf(account, account.now());
}

// ---- The ranking

std::vector<actvStageEntry>& actvStageEntriesOf(Server& server) {
    // One list holds the entries of all activities, so whoever reads it must filter by actv_id.
    return server.world().state<proto::actvStageRankings>().list.edit();
}

/// The area an entry plays in: a made-up player's row names it, and an account's is the server it plays on.
std::int64_t actvStageAreaOf(Server& server, const actvStageEntry& entry) {
    if (entry.robot != 0) return rowOf("actv_stage_robot", entry.robot).integer("area");
    Account* player = server.findAccount(entry.user_id);
    // An account that is not found counts as area 0.
    return player ? *player->state<proto::userInfo>().server_id : 0;
}

/// The activity's entries, best first: the higher level, then the shorter time, then the earlier. With an area, only
/// those who play in it.
std::vector<actvStageEntry> rankingOf(Server& server, std::int64_t actvID, std::optional<std::int64_t> area = {}) {
    // Reading a ranking may also write to the world: made-up players missing from this activity
    // are added first. What is returned is a sorted copy, so changes to it do not reach the
    // world's list.
    auto& all = actvStageEntriesOf(server);
    // Every made-up player stands in every ranking; one that is there already is kept as it is.
    for (const Row& robot : CsvParser::getCsvList("actv_stage_robot")) {
        const bool isIn = std::ranges::any_of(
            all, [&](const actvStageEntry& entry) { return entry.actv_id == actvID && entry.robot == robot.id(); });
        if (isIn) continue;
        // Time 0 puts a made-up player ahead of an account with the same level and seconds. Row 12
        // gets the user id 9000012.
        all.push_back({.actv_id = actvID,
                       .user_id = kRobotIds + robot.id(),
                       .robot = robot.id(),
                       .level = robot.integer("level"),
                       .level_time = robot.integer("level_time"),
                       .time = 0});
    }
    std::vector<actvStageEntry> ranked;
    for (const actvStageEntry& entry : all) {
        // The area is looked up only when one was asked for, and ranks then count from 1 within
        // that area.
        if (entry.actv_id == actvID && (!area || actvStageAreaOf(server, entry) == *area)) ranked.push_back(entry);
    }
    // Level 31 in 200 seconds stands before level 30 in 90, and that before level 30 in 95. The
    // user id settles what is still equal, so separate requests for pages see the same order.
    std::ranges::stable_sort(ranked, [](const actvStageEntry& a, const actvStageEntry& b) {
        if (a.level != b.level) return a.level > b.level;
        if (a.level_time != b.level_time) return a.level_time < b.level_time;
        if (a.time != b.time) return a.time < b.time;
        return a.user_id < b.user_id;
    });
    return ranked;
}

// Ranks start at 1; 0 means that the player has no entry in this ranking.
int rankOf(Server& server, std::int64_t actvID, std::int64_t userID, std::optional<std::int64_t> area = {}) {
    const auto ranked = rankingOf(server, actvID, area);
    const auto found = std::ranges::find(ranked, userID, [](const actvStageEntry& entry) { return *entry.user_id; });
    return found == ranked.end() ? 0 : static_cast<int>(found - ranked.begin()) + 1;
}

void enterRanking(Account& account, std::int64_t actvID, std::int64_t level, std::int64_t seconds) {
    // Called for the made-up players it adds, not for its result.
    rankingOf(account.server(), actvID);
    auto& all = actvStageEntriesOf(account.server());
    const auto found = std::ranges::find_if(
        all, [&](const actvStageEntry& entry) { return entry.actv_id == actvID && entry.user_id == account.id(); });
    if (found == all.end()) {
        all.push_back(
            {.actv_id = actvID, .user_id = account.id(), .level = level, .level_time = seconds, .time = account.now()});
        return;
    }
    // Only a better run replaces the entry. With level 30 in 95 seconds stored, another 95 changes
    // nothing, so the player keeps the earlier time that wins ties; level 30 in 90 or level 31 in
    // 200 replaces it.
    if (level < found->level || (level == found->level && seconds >= found->level_time)) return;
    found->level = level;
    found->level_time = seconds;
    found->time = account.now();
}

// Keeps only the heroes of the team's copy, encoded as JSON; whatever else the copy holds is left
// out.
std::string snapshotOfCopy(const Value& copy) {
    return Json::encode(Value::object({{"hero", copy["hero"]}}));
}

// A made-up player's team takes two steps: its row names a row of "arena_robot". An account's team
// is the one it has now, which may differ from the one that passed the stage.
proto::campTeam teamOfEntry(Server& server, const actvStageEntry& entry) {
    if (entry.robot != 0)
        return proto::convert<proto::campTeam>(
            robotTeam(rowOf("arena_robot", rowOf("actv_stage_robot", entry.robot).integer("team"))));
    Account* player = server.findAccount(entry.user_id);
    require(player != nullptr, "actv_stage_no_player");
    const Value copy = currentTeamCopy(*player);
    return {.copy = Json::encode(copy), .hero_name = heroNamesOf(copy), .pet_name = petNamesOf(copy)};
}

proto::actvStageRank rowOfEntry(Server& server, const actvStageEntry& entry) {
    proto::actvStageRank row{
        .id = entry.user_id, .user_id = entry.user_id, .level = entry.level, .level_time = entry.level_time};
    if (entry.robot != 0) {
        const Row robot = rowOf("actv_stage_robot", entry.robot);
        row.name = robot.text("name");
        row.head = robot.integer("head");
        row.head_frame = robot.integer("head_frame");
        row.score = robot.integer("score");
    } else if (Account* player = server.findAccount(entry.user_id)) {
        const auto& user = player->state<proto::userInfo>();
        row.name = user.nickname;
        row.head = user.head;
        row.head_frame = user.head_frame;
        // For display only, as rankingOf() does not sort by it: level 30 in 95 seconds shows
        // 29905. A made-up player's score comes from its row.
        row.score = entry.level * 1000 - entry.level_time;
    }
    // A copy that cannot be decoded becomes an empty object, so the row is still built.
    const Value copy = Json::tryDecode(*teamOfEntry(server, entry).copy).value_or(Value::object());
    // A snapshot stored in the entry goes before one made from the current team.
    row.snapshot = entry.snapshot->empty() ? snapshotOfCopy(copy) : *entry.snapshot;
    return row;
}

// ---- Requests

void setLevel(Account& account, const proto::actv_stage_set_level& request) {
    actvStageRecord& record = actvStageRecordOf(account, request.actv_id);
    // The request names no stage, so the record's own is passed; what remains checked is that the
    // activity is open and has a stage.
    const Row stage = openStageOf(account, request.actv_id, record.current);
    const auto [lowest, highest] = levelRangeOf(account, request.actv_id, stage);
    require(request.level >= lowest && request.level <= highest, "actv_stage_level");
    // Only remembers the choice: enter() takes the level from its own request and checks it again.
    record.current_level = request.level;
    // Only the id and the changed field are set here, unlike pushRecord(), which sends the whole
    // record.
    account.push(proto::actv_stage_sync{
        .list = std::vector{actvStageRecord{.actv_id = record.actv_id, .current_level = record.current_level}}});
}

// With a final_hour of 24 the phase begins 86400 seconds before the end. An activity that is not
// found is in no phase.
bool isInFinalPhase(Account& account, std::int64_t actvID, const actvStageRecord& record) {
    const std::optional<proto::actvData> activity = findActivity(account, actvID);
    return activity && account.now() >= activity->etime - record.final_hour * kActvStageHour;
}

/// The trial's hero, of its row of "hero_sp", joins the team for the run at the level of the team's best.
LentHero lendTrialHero(Account& account, int spID) {
    proto::heroInfo hero = rollHero(account, rowOf("hero_sp", spID).integer("random_hero"));
    // Only ever raises the level: a hero rolled at 1 beside members of 40, 55 and 30 joins at 55.
    // It has to be done before lendHero() is given the hero.
    for (const proto::heroInfo& member : teamOf(account)) hero.level = std::max(*hero.level, *member.level);
    return lendHero(account, hero);
}

// Checks the whole request before startStage(), so a refused one starts no run. The run is then
// noted in actvStageRun, from which markActvStagePassed(), returnTrialHero() and finishActvStage()
// learn what was entered.
proto::dungeonRun enter(Account& account, const proto::actv_stage_enter& request) {
    const Row stage = openStageOf(account, request.actv_id, request.stage_id);
    const auto kind = static_cast<StageKind>(stage.integer("type"));
    require(kind != StageKind::ROOM, "bad_request");
    const actvStageRecord& record = actvStageRecordOf(account, request.actv_id);
    // Looked at on entry only: finishActvStage() does not ask for the phase, so a ranked run
    // entered just before it can still be handed in.
    require(kind != StageKind::RANKED || !isInFinalPhase(account, request.actv_id, record), "actv_stage_final");
    const auto [lowest, highest] = levelRangeOf(account, request.actv_id, stage);
    require(request.level >= lowest && request.level <= highest, "actv_stage_level");
    const auto heroes = InfoActvStage::getSpHeroes(stage);
    if (kind == StageKind::TRIAL) {
        // sp_index counts from 1, as 0 stands for no trial hero. The other kinds must send 0,
        // because finishActvStage() takes any higher value for a trial.
        require(request.sp_index >= 1 && request.sp_index <= std::ssize(heroes), "bad_request");
    } else {
        require(request.sp_index == 0, "bad_request");
    }
    proto::dungeonRun run = startStage(account, stage.id(), StageType::ACTV);
    // The level goes into two places: the account's open run, and the copy that is returned to the
    // client.
    openRun(account).run.edit().level = request.level;
    run.level = request.level;
    auto& entered = account.state<proto::actvStageRun>();
    // Replaces all that was noted of an earlier run, the ids of a lent hero included, so such a
    // hero has to be returned before this point.
    entered = {
        .actv_id = request.actv_id, .stage_id = request.stage_id, .level = request.level, .sp_index = request.sp_index};
    if (kind == StageKind::TRIAL) {
        const LentHero lent = lendTrialHero(account, heroes.at(static_cast<std::size_t>(request.sp_index - 1)));
        // Both ids are kept because returnTrialHero() needs them to undo the loan.
        entered.trial_hero = lent.id;
        entered.aside_hero = lent.aside;
    }
    return run;
}

proto::roomEnter enterRoomOf(Account& account, const proto::actv_stage_enter_room& request) {
    // The room_id of the request is the id of the stage, so it passes the same checks as a stage
    // entered alone.
    const Row stage = openStageOf(account, request.actv_id, request.room_id);
    require(stage.integer("type") == static_cast<int>(StageKind::ROOM), "bad_request");
    RoomOrder order{.sheet = "actv_stage",
                    .rowID = stage.id(),
                    .stageID = stage.id(),
                    .stageType = StageType::actv_stage,
                    .isPrivate = request.is_private == 1};
    // The order names an instance only when the request carries one; otherwise the field keeps its
    // default.
    if (request.inst_id.has()) order.instID = request.inst_id;
    return enterRoom(account.server(), account, order);
}

/// The player's own area when the request asks for the area's ranking, else none: the whole world's.
std::optional<std::int64_t> areaAsked(Account& account, std::int64_t isArea) {
    if (isArea == 0) return std::nullopt;
    return *account.state<proto::userInfo>().server_id;
}

void startRanking(Account& account, const proto::actv_stage_ranking_start& request,
                  proto::actv_stage_ranking_start::Reply& reply) {
    // Asks only that the activity is found, not that it is open.
    require(findActivity(account, request.actv_id).has_value(), "actv_not_open");
    const auto area = areaAsked(account, request.is_area);
    // The amount and the player's rank are taken for the same area, so the two fit together.
    reply.amount = static_cast<std::int64_t>(rankingOf(account.server(), request.actv_id, area).size());
    reply.self_rank = rankOf(account.server(), request.actv_id, account.id(), area);
    reply.snapshot = snapshotOfCopy(currentTeamCopy(account));
}

void rankingPage(Account& account, const proto::actv_stage_ranking& request, proto::actv_stage_ranking::Reply& reply) {
    // Ranks start at 1 and the list is read at rank - 1 without a bounds check, so 0 would read
    // before its beginning.
    require(request.start_index >= 1, "bad_request");
    const auto ranked = rankingOf(account.server(), request.actv_id, areaAsked(account, request.is_area));
    auto& list = reply.list.edit();
    // Stops at the end of the page or of the ranking, whichever comes first: with 45 entries and
    // pages of 20, a start of 41 gives ranks 41 to 45. A start past the end gives an empty list.
    for (std::int64_t rank = request.start_index;
         rank < request.start_index + GameConfig::ranking_page && rank <= std::ssize(ranked); ++rank)
        list.push_back(rowOfEntry(account.server(), ranked[rank - 1]));
}

void look(Account& account, const proto::actv_stage_look& request, proto::actv_stage_look::Reply& reply) {
    // Searches the world's ranking even if the client was looking at the area's, since everyone in
    // an area is in it too.
    const auto ranked = rankingOf(account.server(), request.actv_id);
    const auto found =
        std::ranges::find(ranked, *request.id, [](const actvStageEntry& entry) { return *entry.user_id; });
    require(found != ranked.end(), "actv_stage_no_player");
    reply.team = teamOfEntry(account.server(), *found);
}

/// Every ended ranked stage whose reward is still due pays the span that holds the player's rank, if any.
void claimRankingRewards(Account& account) {
    for (actvStageRecord& record : stageRecordsOf(account)) {
        const std::optional<proto::actvData> activity = findActivity(account, record.actv_id);
        const Row stage = CsvParser::findCsvData("actv_stage", record.current);
        // The row's rank_reward_id decides here, not its type. Rewards are due from the very
        // second of etime.
        if (record.rewarded != 0 || !activity || account.now() < activity->etime || !stage ||
            !stage.isSet("rank_reward_id"))
            continue;
        // Set whether or not a span fits, so a player without a rank is settled as well and later
        // requests skip this record.
        record.rewarded = 1;
        const int rank = rankOf(account.server(), record.actv_id, account.id());
        for (const Row& span : CsvParser::getCsvList(
                 "actv_stage_rank", {.filters = {{"rank_reward_id", stage.integer("rank_reward_id")}}})) {
            // Both ends belong to the span: with 1 to 10 and 11 to 50, rank 12 is paid by the
            // second. Rank 0 fits no span that begins at 1 or higher. The loop goes on after a
            // match, so overlapping spans would each pay.
            if (rank < span.integer("ranking_min") || rank > span.integer("ranking_max")) continue;
            grant(account, itemCounts(span, "reward_id_", "reward_num_"));
        }
        account.push(
            proto::actv_stage_sync{.list = std::vector{actvStageRecord{.actv_id = record.actv_id, .rewarded = 1}}});
    }
}

}

void markActvStagePassed(Account& account, std::int64_t seconds) {
    const auto& run = account.state<proto::actvStageRun>();
    // An actv_id of 0 means that no run of a stage activity is noted.
    if (run.actv_id == 0) return;
    actvStageRecord& record = actvStageRecordOf(account, run.actv_id);
    // Only the latest time is marked. The best time is left to finishActvStage(), which still
    // finds the run, as it is not cleared here.
    record.level_time_mark = seconds;
    account.push(proto::actv_stage_sync{
        .list = std::vector{actvStageRecord{.actv_id = record.actv_id, .level_time_mark = seconds}}});
}

// Has to come before finishActvStage(), which clears the noted run and with it the two ids needed
// here. The sp_index stays, so the trial's reward can still be paid afterwards.
void returnTrialHero(Account& account) {
    auto& run = account.state<proto::actvStageRun>();
    if (run.trial_hero == 0) return;
    returnHero(account, {.id = run.trial_hero, .aside = run.aside_hero});
    // With the id at 0 a second call does nothing.
    run.trial_hero = 0;
    run.aside_hero = 0;
}

void finishActvStage(Account& account, std::int64_t seconds) {
    // Takes the run and clears it in one step, so handing in the same run again ends at the next
    // line and pays nothing.
    const proto::actvStageRun run = std::exchange(account.state<proto::actvStageRun>(), {});
    if (run.actv_id == 0) return;
    actvStageRecord& record = actvStageRecordOf(account, run.actv_id);
    const Row stage = rowOf("actv_stage", run.stage_id);
    // A higher level wins even with a longer time; at the same level only a shorter time does. A
    // record with passed_level 0 takes any run of level 1 or more.
    if (run.level > record.passed_level || (run.level == record.passed_level && seconds < record.level_time)) {
        record.passed_level = run.level;
        record.level_time = seconds;
    }
    record.level_time_mark = seconds;
    // Every ranked run is offered, also one that did not improve the record; enterRanking() itself
    // drops the worse ones.
    if (stage.integer("type") == static_cast<int>(StageKind::RANKED))
        enterRanking(account, run.actv_id, run.level, seconds);
    // The count is reset by the first run handed in on a later day, not at midnight. With an
    // award_num of 2, a third run on the same day earns nothing, and the first one of the next day
    // sets the count to 0 and then to 1.
    if (dayIndexOf(account, record.reward_time) < dayOfAccount(account)) record.reward_count = 0;
    if (record.reward_count < record.award_num) {
        record.reward_count = record.reward_count + 1;
        record.reward_time = account.now();
        std::vector<ItemCount> award;
        for (const proto::actvStageAward& item : *record.award)
            award.push_back({static_cast<int>(*item.id), *item.num});
        grant(account, award);
    }
    // Paid once for each sp_index, apart from the daily limit: the bit stays set on later days, so
    // the same trial hero does not pay again.
    if (run.sp_index > 0 && BitUtil::getBitByIndex(record.sp_reward_record, static_cast<int>(*run.sp_index)) == 0) {
        record.sp_reward_record = BitUtil::setBitByIndex(record.sp_reward_record, static_cast<int>(*run.sp_index), 1);
        grant(account, InfoActvStage::getSpRewards(stage, static_cast<int>(*run.sp_index)));
    }
    // Sent after the last change, so the client gets the new bests, counts and reward bits in one
    // push.
    pushRecord(account, record);
}

void addActvStage(Server& server) {
    server.on<proto::actv_stage_query>(
        [](Account& account, const auto&, auto& reply) { reply.list = stageRecordsOf(account); });
    server.on<proto::actv_stage_set_level>(
        [](Account& account, const auto& request, auto&) { setLevel(account, request); });
    server.on<proto::actv_stage_enter>(
        [](Account& account, const auto& request, auto& reply) { reply.dungeon_result = enter(account, request); });
    server.on<proto::actv_stage_enter_room>([](Account& account, const auto& request, auto& reply) {
        proto::merge(reply, enterRoomOf(account, request));
        // Set after the merge, so the reply carries the request's id whatever the merge put there.
        reply.room_id = request.room_id;
    });
    server.on<proto::actv_stage_ranking_start>(startRanking);
    server.on<proto::actv_stage_ranking>(rankingPage);
    server.on<proto::actv_stage_look>(look);
    // The request's content is not read: one call settles every activity that is due, and the
    // reply is left as it is.
    server.on<proto::actv_stage_ranking_reward>(
        [](Account& account, const auto&, auto&) { claimRankingRewards(account); });
}

}

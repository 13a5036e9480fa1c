/*
 * Keeps the player's arena state and sends the arena's requests. One server record, replaced by
 * onQuery and merged by sync, feeds most getters through data(), which gives an empty record until
 * one arrives. Opponents and ranking pages live in `owned` and are reached through mine(), which
 * ties them to the user; looks and replays are held by key with the time they came. A fight goes
 * from battleStart to startBattle, which puts its analytics into fightMemory, and ends in
 * battleOver, which sends and clears them. init has to run first: it resets the state and
 * registers the push handler.
 */
#include "model/arena/info_arena.h"

#include "base/json.h"
#include "base/wire/record.h"
#include "model/building/building_tag.h"
#include "model/building/info_building.h"
#include "model/dungeon/dungeon_where.h"
#include "model/equip/info_equip.h"
#include "model/shop/common_shop.h"
#include "model/user/info_user.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/manager_info.h"
#include "runtime/ports/battle_state.h"
#include "runtime/ports/map_scene.h"
#include "runtime/ports/screens.h"
#include "runtime/random.h"
#include "runtime/sheet_util.h"
#include "runtime/ta_helper.h"
#include "runtime/time.h"

#include <cmath>
#include <map>
#include <set>

namespace InfoArena {
namespace {

namespace RT = RefreshManager::TYPE;

// A look reply younger than this is served again without a request.
constexpr double kLookSeconds = 60;
// The age at which clearOnScene drops a replay. replayStart does not check it and plays a held
// replay whatever its age.
constexpr double kReplaySeconds = 600;

// Null until a query or a push brings a record, and null again after clearOnReconnect.
Ref<proto::arenaInfo> record;

/// What was fetched for one account: a log-out or a kick leaves it to the next, which must not see it.
struct Owned {
    // Absent after a reset, which matches no user, so the first mine() of a logged-in user starts
    // afresh.
    std::optional<std::int64_t> userId;
    // The same objects as in `shown`, held here so that they can be written: battleOver marks an
    // opponent as over through this list, and readers of `shown` see it.
    std::vector<Ref<proto::arenaOpp>> opponents;
    OppList shown;
    int season = 0;
    // Keyed by rank, from 1.
    std::map<int, RankEntry> ranks;
    // Pages whose reply has not come yet; getRankingData does not ask for them a second time.
    std::set<int> pagesAsked;
    // The local time of the last reply for a page. It decides when the page's entries are too old
    // and when a page without entries may be asked for again.
    std::map<int, double> pageStamps;
};
Owned owned;

struct Held {
    double time = 0;
    proto::arena_look::Reply look;
};
std::map<std::string, Held> looks;
struct HeldReplay {
    double time = 0;
    proto::arena_replay::Reply replay;
};
std::map<std::string, HeldReplay> replays;

int unseenReplays = 0;
// Absent when the last startRanking reply gave no rank for the player.
std::optional<int> myRank;
int rankingAmount = 0;
int rankingArea = 0;
/// The target rows by the highest abyss level each covers.
std::optional<std::vector<std::pair<int, Row>>> targets;

double localNow() {
    // The clock for the age of held replies. Moments that come from the server are compared with
    // Time::now() instead, so the two must not be mixed.
    return Time::lifeTime();
}

std::optional<std::int64_t> currentUser() {
    const auto id = InfoUser::getID();
    return id.has() ? std::optional<std::int64_t>(*id) : std::nullopt;
}

/// The lists of another account count as absent; without one logged in, there are none.
Owned& mine() {
    static Owned none;
    const std::optional<std::int64_t> user = currentUser();
    // Emptied on each such call, so nothing that a caller writes to it without a user is seen by
    // the next one.
    if (!user) return none = Owned{};
    // A change of user drops the opponents, the ranks, the page stamps and the pending pages in
    // one step, so none of them can outlive the others.
    if (owned.userId != user) owned = Owned{.userId = user};
    return owned;
}

int config(std::string_view name) {
    return CsvParser::getConfig(name).integer();
}

const proto::arenaInfo& data() {
    static const proto::arenaInfo none;
    return record ? *record : none;
}

bool passedSince(int type, double before) {
    return RefreshManager::checkTimePassed(type, Time::now(), before);
}

// A count belongs to the period of its timestamp. 3 fights stamped before the period turned read
// as 0, although the record still holds 3 until the server sends a new one.
int periodCount(int type, const Field<std::int64_t>& count, const Field<std::int64_t>& at) {
    return passedSince(type, static_cast<double>(*at)) ? 0 : static_cast<int>(*count);
}

std::optional<std::vector<RefreshManager::Material>> priceOf(int type, int times) {
    return RefreshManager::get(type, times).materials;
}

// Due when the first weekly moment after the last reward already lies in the past. A player whose
// season is 0 has nothing due.
bool isWeekDue(const proto::arenaInfo& info) {
    const double next = RefreshManager::getNextTime(RT::ARENA_WEEK_REWARD, static_cast<double>(*info.week_reward_time));
    return info.season > 0 && next < Time::now();
}

bool isSeasonCheckNeeded(bool force) {
    const proto::arenaInfo& info = data();
    if (force) return true;
    // The next turn of the season by the refresh schedule. A record stamped with a different
    // moment belongs to another season and has to be checked with the server.
    const double boundary = RefreshManager::getSection(RT::ARENA_SEASON, Time::now()).nextMoment;
    if (info.season_id != info.season || boundary != static_cast<double>(*info.season_time)) return true;
    if (isWeekDue(info)) return true;
    return info.season > 0 && info.ranking_level > info.max_ranking_level;
}

int pageOf(int rank) {
    // Ranks and pages both start at 1. With 20 ranks to a page, rank 20 gives 19 / 20 + 1 = 1 and
    // rank 21 gives 20 / 20 + 1 = 2.
    return (rank - 1) / GameConfig::ranking_page + 1;
}

// Read from the sheet once and then kept. The rows stay in sheet order, and getTargetReward needs
// their levels to rise in that order.
const std::vector<std::pair<int, Row>>& targetTable() {
    if (!targets) {
        targets.emplace();
        for (const Row& row : CsvParser::getCsvList("arena_target")) targets->emplace_back(row.integer("level"), row);
    }
    return *targets;
}

/// The analytics summary of each hero of a copy. Its pieces are those that the player's own equipment model puts on a
/// hero of that id, as for a hero of the player's.
Value heroSummaries(const std::string& copyText) {
    Value heroes = Value::array();
    const std::optional<Value> copy = Json::tryDecode(copyText);
    // A copy that does not parse gives an empty list, so the event is still sent.
    if (!copy) return heroes;
    for (const Value& hero : copy->operator[]("hero").items()) {
        TaHelper::Hero summary{.id = hero["id"].integer(),
                               .base_id = hero["base_id"].integer(),
                               .quality = hero["quality"].integer(),
                               .level = hero["level"].integer()};
        // Without an id the hero wears nothing: id 0 is where the unworn pieces are.
        if (summary.id > 0) {
            for (const auto& piece : InfoEquip::getEquipListOnHero(summary.id)) summary.equips.push_back(piece->id);
        }
        heroes.push(TaHelper::getHeroInfo(summary));
    }
    return heroes;
}

/// The analytics of the fight from its start to its report.
Value fightMemory;

void ensureRecord() {
    if (!record) record = make<proto::arenaInfo>();
}

}

void init() {
    // Covers the record, the looks, the replays and the shop. The user's lists and the ranking
    // numbers outlive a reconnect, so they are reset separately below.
    clearOnReconnect();
    owned = {};
    myRank.reset();
    rankingAmount = 0;
    rankingArea = 0;
    Connection::listen<proto::arena_sync>(sync);
}

void onQuery(const proto::arenaInfo& given) {
    // Makes a new object, so a handle taken from getData earlier still shows the old record. sync
    // differs: it merges into the current object, and such a handle sees the change.
    record = make<proto::arenaInfo>(given);
    ManagerInfo::dataChange(kTopic);
}

void sync(const proto::arena_sync& push) {
    // A push before the login batch has nothing to merge into: it starts a record, which the batch replaces.
    ensureRecord();
    // The names that merge returns go out with the change, so listeners learn which fields the
    // push touched.
    const std::vector<std::string> names = proto::merge(*record, push);
    ManagerInfo::dataChange(kTopic, {.ids = names});
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::arena_query{},
        [onSuccess](const proto::arena_query::Reply& reply) {
            onQuery(reply);
            onSuccess();
        },
        onFailure);
}

Ref<const proto::arenaInfo> getData() {
    return record;
}

int serverSeason() {
    return static_cast<int>(*data().season_id);
}

int selfSeason() {
    return static_cast<int>(*data().season);
}

int selfPoints() {
    return static_cast<int>(*data().points);
}

int selfVsPoints() {
    return static_cast<int>(*data().vs_points);
}

std::int64_t selfScore() {
    return *data().score;
}

// The rank from the player's record; getMyRank gives the one from the last startRanking reply
// instead.
std::optional<int> selfRank() {
    if (!record) return std::nullopt;
    return static_cast<int>(*record->rank);
}

int getMyArea() {
    return static_cast<int>(*data().ranking_level);
}

int getSeasonBattle() {
    return static_cast<int>(*data().season_battle);
}

std::optional<Value> selfSnapshot() {
    // Absent in two cases: the record carries no snapshot, or its text does not parse.
    if (!data().self_snapshot.has()) return std::nullopt;
    return Json::tryDecode(*data().self_snapshot);
}

bool isActived() {
    return InfoBuilding::getBuildingLevel(InfoBuilding::TAG::ARENA).effective > 0;
}

// ---- Requests of the ladder

void checkSeason(bool force, OnReply<proto::arena_check_season> onSuccess, OnError onFailure) {
    // When no check is due, neither callback is called, so a caller must not wait for one.
    if (!isSeasonCheckNeeded(force)) return;
    Connection::request(
        proto::arena_check_season{},
        [onSuccess](const proto::arena_check_season::Reply& reply) {
            // One reply can open both screens: the season first, then the reward of the week.
            if (reply.season.has()) {
                ports::openArenaSeason(reply);
                InfoUser::refreshHeadFrameArena();
            }
            // A week settled with too few fights for a reward comes with an empty list: there is nothing to show.
            if (reply.week_rewards.has() && !reply.week_rewards->empty()) ports::openArenaSeasonReward(reply);
            onSuccess(reply);
        },
        onFailure);
}

void getOppList(bool isRefresh, Callback<void(const OppList&)> callback) {
    Owned& kept = mine();
    // A new list is fetched when the caller asks for one, when none is held, or once the record's
    // refresh time has passed.
    const bool needed = isRefresh || kept.opponents.empty() || Time::now() > static_cast<double>(*data().refresh_time);
    // Here the callback runs before getOppList returns, while a fetched list arrives later;
    // callers have to cope with both. A failed request does not reach the callback at all.
    if (!needed) return callback(kept.shown);
    Connection::request(proto::arena_opp_list{.is_refresh = isRefresh ? 1 : 0},
                        [callback](const proto::arena_opp_list::Reply& reply) {
                            Owned& list = mine();
                            list.opponents.clear();
                            list.shown.clear();
                            for (const proto::arenaOpp& opponent : reply.opp_list) {
                                list.opponents.push_back(make<proto::arenaOpp>(opponent));
                                list.shown.push_back(list.opponents.back());
                            }
                            list.season = static_cast<int>(*reply.season);
                            callback(list.shown);
                        });
}

const OppList& getKeptOppList() {
    return mine().shown;
}

int getOppSeason() {
    return mine().season;
}

void getReplayList(OnReply<proto::arena_replay_list> onSuccess, OnError onFailure) {
    Connection::request(proto::arena_replay_list{}, onSuccess, onFailure);
}

void getReward(OnReply<proto::arena_get_reward> onSuccess,
               Callback<void(const proto::arena_get_reward::Reply&)> onFailure) {
    Connection::request(proto::arena_get_reward{}, [onSuccess, onFailure](const proto::arena_get_reward::Reply& reply) {
        // A refusal arrives as a reply with `err` set, and the whole reply is passed on, so
        // onFailure can read its other fields too.
        if (reply.err.has()) return onFailure(reply);
        onSuccess(reply);
    });
}

void buyBattle(OnSuccess onSuccess, OnSuccess onFailure) {
    Connection::request(
        proto::arena_buy_battle{}, [onSuccess](const auto&) { onSuccess(); },
        [onFailure](const std::string&) { onFailure(); });
}

void startRanking(OnReply<proto::arena_ranking_start> onSuccess, OnError onFailure) {
    Connection::request(
        proto::arena_ranking_start{},
        [onSuccess](const proto::arena_ranking_start::Reply& reply) {
            rankingAmount = static_cast<int>(*reply.amount);
            // A reply without a rank clears the one from an earlier call.
            myRank = reply.self_rank.has() ? std::optional<int>(static_cast<int>(*reply.self_rank)) : std::nullopt;
            rankingArea = static_cast<int>(*reply.ranking_level);
            onSuccess(reply);
        },
        onFailure);
}

void getRanking(int page) {
    // With 20 ranks to a page, page 3 starts at 2 * 20 + 1 = 41.
    const int first = (page - 1) * GameConfig::ranking_page + 1;
    // A page is refused when its first rank lies past the limit. With a limit of 100 and 20 to a
    // page, page 5 starts at 81 and is asked for, page 6 starts at 101 and is not.
    if (page < 1 || first > config("arena_ranking_look_num")) return;
    // Marked before the request goes out, so that reads made while it is under way do not send
    // another; the reply takes the mark off.
    mine().pagesAsked.insert(page);
    Connection::request(proto::arena_ranking{.start_index = first}, [page, first](const auto& reply) {
        // Every reply stamps its page, failed or not.
        Owned& kept = mine();
        kept.pagesAsked.erase(page);
        kept.pageStamps[page] = localNow();
        if (reply.err.has()) return;
        // Ranks are given by order: the first entry of the list gets `first`, and each one after
        // it the next rank.
        int rank = first;
        for (const proto::arenaRank& entry : reply.list) {
            const std::optional<Value> snapshot =
                entry.snapshot.has() ? Json::tryDecode(*entry.snapshot) : std::nullopt;
            // A snapshot that is missing or does not parse becomes an empty object, so the entry
            // keeps its rank.
            kept.ranks[rank] = RankEntry{.record = entry, .snapshot = snapshot.value_or(Value::object())};
            ++rank;
        }
        ManagerInfo::dataChange(kTopic);
    });
}

void getFormation(OnReply<proto::arena_get_formation> onSuccess, OnError onFailure) {
    Connection::request(proto::arena_get_formation{}, onSuccess, onFailure);
}

void setFormation(int side, int custom, std::vector<proto::arenaSpot> hero, std::vector<std::int64_t> pet,
                  OnReply<proto::arena_set_formation> onSuccess, OnError onFailure) {
    Connection::request(
        proto::arena_set_formation{.side = side, .custom = custom, .hero = std::move(hero), .pet = std::move(pet)},
        onSuccess, onFailure);
}

ShopProvider& shop() {
    // Built on the first call, which init makes through clearOnReconnect. The expiry function
    // reads data() each time it runs, so it follows the current record and not the one at
    // construction.
    static CommonShop arenaShop({.name = std::string(kTopic.text()),
                                 .sheet = "arena_shop",
                                 .labelSheet = "arena_shop_label",
                                 .requests = CommonShop::requestsOf<proto::arena_shop_list, proto::arena_shop_buy>(),
                                 .refreshType = RT::ARENA_SHOP,
                                 .expiry = [] { return static_cast<double>(*data().shop_refresh_time); },
                                 .costNeed = [] { return config("arena_shop_need"); }});
    return arenaShop;
}

// ---- Counters of the day

Count getBattleCount() {
    return {periodCount(RT::ARENA_TIMES, data().battle_count, data().battle_time), config("arena_battle_num")};
}

int getBattleLeft() {
    const Count count = getBattleCount();
    // With 10 fights a day, 2 purchases of 5 fights each and 12 fights used, 10 + 2 * 5 - 12 = 8
    // are left.
    return count.most + getBattleBuyCount() * config("arena_buybattle_num") - count.used;
}

int getBattleBuyCount() {
    return periodCount(RT::ARENA_TIMES, data().battle_buy_count, data().battle_buy_time);
}

std::optional<std::vector<RefreshManager::Material>> getBattleBuyCost() {
    // The price of the next purchase: after 2 in this period, that of the third. getRefreshCost
    // counts in the same way.
    return priceOf(RT::ARENA_TIMES, getBattleBuyCount() + 1);
}

int getRefreshCount() {
    return periodCount(RT::ARENA_REFRESH, data().refresh_count, data().refresh_count_time);
}

std::optional<std::vector<RefreshManager::Material>> getRefreshCost() {
    return priceOf(RT::ARENA_REFRESH, getRefreshCount() + 1);
}

double getNextRefreshTime() {
    return RefreshManager::getNextTime(RT::ARENA_TIMES, Time::now());
}

bool isRewardAlready() {
    // The flag alone is not enough: a reward taken in an earlier period leaves it at 1, and the
    // timestamp shows that it no longer counts.
    return data().reward_already == 1 && !passedSince(RT::ARENA_TIMES, static_cast<double>(*data().reward_time));
}

Row getTargetReward() {
    const int level = InfoDungeon::getAbyssMaxLevel();
    for (const auto& [highest, row] : targetTable()) {
        // The first row that reaches the player's level wins. With rows for 10, 20 and 30, level
        // 15 takes the row for 20. A level above the last row gives an empty Row, which callers
        // have to test.
        if (level <= highest) return row;
    }
    return {};
}

Count getRewardCount() {
    const Row target = getTargetReward();
    // The fights used are set against the target's points; without a target row the daily number
    // of fights is the limit.
    return {getBattleCount().used, target ? target.integer("point") : config("arena_battle_num")};
}

std::vector<Row> getWeekReward() {
    // Taken from the division that the player's own points reach, held to the highest division of
    // their area.
    return SheetUtil::getColumnList(getDivision({}, getMyArea()), {"reward_id_", "reward_num_"}, {"base_id", "num"});
}

// Lit while the target is reached and its reward not yet taken; without a target row there is
// nothing to light it.
int countRedot() {
    if (isRewardAlready()) return 0;
    const Row target = getTargetReward();
    return target && getBattleCount().used >= target.integer("point") ? 1 : 0;
}

// ---- Divisions and maps

Row getDivision(std::optional<int> points, std::optional<int> area) {
    const int given = points.value_or(selfPoints());
    std::optional<int> maxDivision;
    if (area) {
        // An area below 1 is read as 1. An area that the sheet does not know sets no limit.
        if (const Row part = CsvParser::findCsvData("arena_part", std::max(1, *area))) {
            maxDivision = part.integer("max_division");
        }
    }
    const std::vector<Row> rows = CsvParser::getCsvList("arena_division");
    Row previous;
    Row answer;
    for (const Row& row : rows) {
        // The area's highest division caps the result. With a cap of 2, the walk stops at row 3
        // and answers with row 2, however many points there are. This needs the ids to rise in
        // sheet order.
        if (maxDivision && row.id() > *maxDivision) {
            answer = previous;
            break;
        }
        previous = row;
        // `points` is the upper end of a division, and 0 means that it has none. With rows 100,
        // 200 and 0, 150 points give the second row and 500 the third.
        if (row.integer("points") == 0 || given <= row.integer("points")) {
            answer = row;
            break;
        }
    }
    // Nothing is found when, for example, the first row already lies past the cap; the first row
    // then stands in. The answer is empty only when the sheet is.
    if (!answer && !rows.empty()) return rows.front();
    return answer;
}

bool isArenaFrame(int frameID) {
    for (const Row& row : CsvParser::getCsvList("arena_division")) {
        if (row.integerIf("frame_id") == frameID) return true;
    }
    return false;
}

std::string getArenaMap(int seed) {
    const std::vector<Row> rows = CsvParser::getCsvList("arena_map");
    if (rows.empty()) return {};
    Random random(seed);
    // The pick depends only on the seed and the number of rows, so the same seed gives the same
    // map while the sheet stays the same. It counts from 1, hence the 1 taken off below.
    const int pick = random.getInt(1, static_cast<int>(rows.size()));
    return rows.at(static_cast<std::size_t>(pick - 1)).text("map");
}

// ---- Ranking

std::optional<int> getMyRank() {
    return myRank;
}

int getRankingAmount() {
    return rankingAmount;
}

// A read that may send a request. It returns the entry while it is fresh; otherwise it may ask for
// the page and returns null, and the caller reads again after the kTopic change that a good reply
// causes.
const RankEntry* getRankingData(int rank) {
    if (rank < 1) return nullptr;
    Owned& kept = mine();
    const int page = pageOf(rank);
    const auto entry = kept.ranks.find(rank);
    const auto stamp = kept.pageStamps.find(page);
    // An entry always has a stamp, because the reply that stores entries stamps their page first.
    // Age 0 for a missing stamp therefore never makes an old entry look fresh.
    const double age = stamp == kept.pageStamps.end() ? 0 : localNow() - stamp->second;
    // The pointer leads into the held map. It must not be kept, since a change of user empties
    // that map.
    if (entry != kept.ranks.end() && age <= GameConfig::ranking_local_time) return &entry->second;
    // A missing entry asks again only after a pause, so that a refused page is not asked for in every frame.
    const bool mayAsk = entry != kept.ranks.end() || stamp == kept.pageStamps.end() || age >= kRankingRetrySeconds;
    // An entry that is too old asks at once, without the pause, unless its page is already on the
    // way.
    if (mayAsk && !kept.pagesAsked.contains(page)) getRanking(page);
    return nullptr;
}

// ---- Replays waiting to be seen

void replayAdd() {
    ++unseenReplays;
    ManagerInfo::dataChange(kTopic);
}

int replayCount() {
    return unseenReplays;
}

void replayClear() {
    unseenReplays = 0;
    ManagerInfo::dataChange(kTopic);
}

// ---- Fights and replays

void battleStart(int index, int type, std::int64_t id, OnReply<proto::arena_battle_start> onSuccess,
                 OnError onFailure) {
    Connection::request(
        proto::arena_battle_start{.index = index, .type = type, .id = id},
        [onSuccess](const proto::arena_battle_start::Reply& reply) {
            // The fight is entered before the caller's callback runs, so the callback finds
            // fightMemory already set.
            startBattle(static_cast<int>(*reply.seed), static_cast<int>(*reply.attr_level), reply.teams);
            onSuccess(reply);
        },
        [onFailure](const std::string& err) {
            // Forced, because the player's record may look current and an ordinary check would
            // then send nothing. The caller still gets the error.
            if (err == "season_err") checkSeason(true);
            onFailure(err);
        });
}

void battleConfirm(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::arena_battle_confirm{}, onSuccess, onFailure);
}

void battleOver(bool isWin, const std::string& skillRecord, const std::string& hash,
                OnReply<proto::arena_battle_over> onSuccess, OnError onFailure) {
    Connection::request(
        proto::arena_battle_over{.is_win = isWin ? 1 : 0, .skill_record = skillRecord, .hash = hash},
        [isWin, onSuccess](const proto::arena_battle_over::Reply& reply) {
            const OppList& list = mine().shown;
            // The index counts from 1 and is checked against the list held now, which can be empty
            // if it was dropped since the fight began.
            if (reply.over_index.has() && *reply.over_index >= 1 &&
                *reply.over_index <= static_cast<std::int64_t>(list.size())) {
                mine().opponents.at(static_cast<std::size_t>(*reply.over_index - 1))->over = 1;
                ManagerInfo::dataChange(kTopic);
            }
            // Adds the result to what startBattle stored, so the end event repeats the data of the
            // begin event. Without a stored fight it carries the result alone.
            Value properties = fightMemory.isObject() ? fightMemory : Value::object();
            properties.set("is_win", isWin);
            // Frames are turned into seconds at 60 to the second and rounded up: 150 frames give
            // 2.5 and are sent as 3.
            properties.set("running_time",
                           static_cast<std::int64_t>(std::ceil(static_cast<double>(ports::battlePreFrame()) / 60.0)));
            properties.set("get_score", selfPoints() - *reply.points);
            TaHelper::taTrack("pvp_battle_end", properties);
            // Emptied so that a later report cannot pick up the data of this fight.
            fightMemory = Value();
            onSuccess(reply);
        },
        onFailure);
}

void battleOverCheck(OnSuccess onSuccess, OnError onFailure) {
    // Equal indices mean that the last fight started is also reported. Nothing is sent then, and
    // neither callback is called.
    if (data().battle_index_start == data().battle_index_over) return;
    Connection::request(
        proto::arena_battle_over_check{},
        [onSuccess](const proto::arena_battle_over_check::Reply& reply) {
            ports::openArenaOver(false, reply.rewards, static_cast<int>(*reply.points), {});
            onSuccess();
        },
        onFailure);
}

void replayStart(std::int64_t id, OnReply<proto::arena_replay> onSuccess, OnError onFailure) {
    // Shared by both ways below, so a held replay and a fetched one start alike and both reach
    // onSuccess.
    const auto play = [onSuccess](const proto::arena_replay::Reply& reply) {
        std::vector<proto::arenaTeam> teams(2);
        teams[0].copy = reply.copy_1;
        teams[0].hero_name = reply.hero_name;
        teams[1].copy = reply.copy_2;
        startReplay(static_cast<int>(*reply.seed), static_cast<int>(*reply.attr_level), teams, *reply.skill_record);
        onSuccess(reply);
    };
    const std::string key = std::to_string(id);
    // Played at once, before replayStart returns, and without a request.
    if (const auto held = replays.find(key); held != replays.end()) return play(held->second.replay);
    Connection::request(
        proto::arena_replay{.id = id},
        [key, play](const proto::arena_replay::Reply& reply) {
            replays[key] = {localNow(), reply};
            play(reply);
        },
        onFailure);
}

void look(int type, std::int64_t id, OnReply<proto::arena_look> onSuccess, OnError onFailure) {
    // The separator keeps pairs apart: type 1 with id 25 gives "1_25", type 12 with id 5 gives
    // "12_5".
    const std::string key = std::to_string(type) + "_" + std::to_string(id);
    if (const auto held = looks.find(key); held != looks.end() && localNow() - held->second.time < kLookSeconds) {
        return onSuccess(held->second.look);
    }
    Connection::request(
        proto::arena_look{.type = type, .id = id},
        [key, onSuccess](const proto::arena_look::Reply& reply) {
            looks[key] = {localNow(), reply};
            onSuccess(reply);
        },
        onFailure);
}

void startBattle(int seed, int attr_level, const std::vector<proto::arenaTeam>& teams) {
    // Stands in for a side that `teams` does not have, so the summaries below need no checks. It
    // has to outlive the two references.
    const proto::arenaTeam none;
    const proto::arenaTeam& own = teams.size() > 0 ? teams[0] : none;
    const proto::arenaTeam& other = teams.size() > 1 ? teams[1] : none;
    Value properties = Value::object({{"battle_type", 1},
                                      {"target_player_id", *other.id},
                                      {"is_robot", other.type == kRobot},
                                      {"self_hero", heroSummaries(*own.copy)},
                                      {"target_hero", heroSummaries(*other.copy)}});
    TaHelper::taTrack("pvp_battle_begin", properties);
    // Added after the begin event is sent, so the start time appears only in the end event.
    properties.set("battle_begin_time", Time::now());
    // Stored before the arena is entered, so the data is in place however soon the fight is
    // reported.
    fightMemory = properties;
    ports::enterArena(ArenaKind::ARENA, seed, attr_level, teams, {});
}

void startReplay(int seed, int attr_level, const std::vector<proto::arenaTeam>& teams,
                 const std::string& skill_record) {
    // Sends no analytics and leaves fightMemory alone, so a replay is not counted as a fight.
    ports::enterArena(ArenaKind::ARENA_REPLAY, seed, attr_level, teams, skill_record);
}

// ---- Clears

void clearOnScene() {
    const double now = localNow();
    // The same limit as in look: an entry exactly 60 seconds old is no longer served there and is
    // dropped here.
    std::erase_if(looks, [now](const auto& entry) { return entry.second.time + kLookSeconds <= now; });
    std::erase_if(replays, [now](const auto& entry) { return entry.second.time + kReplaySeconds <= now; });
}

// Leaves `owned` as it is: the same user finds the opponents and ranks again after a reconnect,
// and mine() drops them for another.
void clearOnReconnect() {
    record = nullptr;
    // Looks and replays are not tied to a user as `owned` is, so they are dropped outright.
    looks.clear();
    replays.clear();
    unseenReplays = 0;
    shop().clearOnReconnect();
}

}

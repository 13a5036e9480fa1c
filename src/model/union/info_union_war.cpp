/*
 * Works out from the calendar which step the guild war is in, names its zones, rounds and results,
 * and sends its requests. warStepAt is the centre: it goes through enrolment, the rounds by way of
 * checkRound, and the closing wait, and gives the step with the moment that ends it. The season
 * tests build on that answer alone, not on the server's season record, which warCheckSeason stores
 * and warGetSeason hands out. The requests forward their callbacks, many through passOn, which
 * drops the reply.
 */
#include "model/union/info_union_war.h"

#include "model/union/info_union.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/refresh_manager.h"
#include "runtime/string_util.h"
#include "runtime/time.h"

#include <algorithm>
#include <cmath>

namespace InfoUnion {
namespace {

namespace RT = RefreshManager::TYPE;
namespace STEP = UNION_WAR_STEP;

/// Each round's calendar type holds the end of setting, the fight start and the fight end.
constexpr std::size_t kRoundMoments = 3;
// A real zone with the id 0, so 0 must not be read as "no zone"; an absent zone is a missing
// optional in warViewZone.
constexpr int kPeakZone = 0;

// Absent until the first successful warCheckSeason; each later one replaces it whole.
Ref<proto::unionWarSeason> season;

// A step without a row is not banned, nor is one whose column holds anything but 1.
bool stepBan(std::string_view sheet, const std::string& key, int step) {
    const Row row = CsvParser::findCsvData(sheet, step);
    return row && row.integer(key) == 1;
}

/// Calls `onSuccess` with no argument unless the reply carries an error.
template <class M>
OnReply<M> passOn(const OnSuccess& onSuccess) {
    return [onSuccess](const typename M::Reply&) { onSuccess(); };
}

}

// With moments 100, 200 and 300, the time 99 is setting, 100 to 200 is waiting, 201 to 300 is
// fighting, and 301 gives nothing. Any time before the first moment counts as setting, however
// early, so a caller must rule out earlier rounds itself.
std::optional<WarStep> checkRound(int round, double now) {
    if (round < 1 || round > kWarRounds) return std::nullopt;
    // Needs the rounds' calendar types to be numbered without gaps: round 3 is UNION_WAR_ROUND_1 +
    // 2.
    const auto section = RefreshManager::getSection(RT::UNION_WAR_ROUND_1 + round - 1, now);
    // Guards the three index reads below, and the one in getRoundTime.
    if (section.moments.size() != kRoundMoments) return std::nullopt;
    const double settingEnd = section.moments[0];
    const double fightStart = section.moments[1];
    const double fightEnd = section.moments[2];
    if (now < settingEnd) return WarStep{STEP::ROUND_SETTING, settingEnd, round};
    if (now <= fightStart) return WarStep{STEP::ROUND_WATING_START, fightStart, round};
    if (now <= fightEnd) return WarStep{STEP::ROUND_FIGHTING, fightEnd, round};
    return std::nullopt;
}

// The fight start of a round that is not over yet; absent once its fight has ended. Both lookups
// must use the same `now`, so that the moments read are those that checkRound has tested.
std::optional<double> getRoundTime(int round, double now) {
    if (!checkRound(round, now)) return std::nullopt;
    return RefreshManager::getSection(RT::UNION_WAR_ROUND_1 + round - 1, now).moments[1];
}

WarStep warStepAt(double now) {
    // Whole seconds, so the last second of a step belongs to it entirely: with an end at 200, the
    // time 200.7 still counts as 200.
    now = std::floor(now);
    const auto enroll = RefreshManager::getSection(RT::UNION_WAR_ENROLL, now);
    const double enrollStart = std::ranges::min(enroll.moments);
    if (now < enrollStart) return {STEP::INVALID, enrollStart};
    if (now <= enroll.lastRowMoment) return {STEP::ENROLL, enroll.lastRowMoment};
    // The order matters: checkRound takes any early time as setting, so the first round that is
    // not over must win. Once round 1's fight has ended, round 2 is in its setting.
    for (int round = 1; round <= kWarRounds; ++round) {
        if (const auto step = checkRound(round, now)) return *step;
    }
    const double seasonEnd = std::ranges::min(RefreshManager::getSection(RT::UNION_WAR_END, now).moments);
    if (now <= seasonEnd) return {STEP::WAR_WATING_END, seasonEnd};
    // After the season the step is INVALID again, and its moment is the next enrolment: the first
    // week's time in the month after the season's end, plus the start offset of the first
    // enrolment row.
    const double firstOffset = RefreshManager::getRefreshMoments(RT::UNION_WAR_ENROLL).at(0).number("start_time");
    return {STEP::INVALID, Time::getFirstWeekTimeInNextMonth(seasonEnd) + firstOffset};
}

WarStep checkUnionWarSeason() {
    return warStepAt(Time::now());
}

// A range test, so the step ids must keep their order: steps of a season lie between ENROLL and
// WAR_WATING_END, and INVALID outside.
bool isWarStepInSeason(int step) {
    return step >= STEP::ENROLL && step <= STEP::WAR_WATING_END;
}

bool inWarSeason() {
    return isWarStepInSeason(checkUnionWarSeason().step);
}

bool isWarEnrolling() {
    return checkUnionWarSeason().step == STEP::ENROLL;
}

Ref<const proto::unionWarSeason> warGetSeason() {
    return season;
}

bool warStepBan(const std::string& key, int step) {
    return stepBan("union_battle_step", key, step);
}

bool pveStepBan(const std::string& key, int step) {
    return stepBan("gwar_step", key, step);
}

std::string zoneName(std::int64_t zone_id) {
    if (zone_id < kPeakZone) return {};
    if (zone_id == kPeakZone) return getSrcText("巅峰赛区");
    return StringUtil::replace(getSrcText("{1}赛区"), zone_id);
}

std::string roundName(int round) {
    // Counts the round's matches back from the last one: the last round has 1 and is the final,
    // the one before has 2, and two before has 4, which is named after its 8 guilds. The clamp
    // keeps the shift from going negative for a round past the last.
    const int matches = 1 << std::clamp(kWarRounds - round, 0, kWarRounds);
    if (matches == 1) return getSrcText("决赛");
    if (matches == 2) return getSrcText("半决赛");
    return StringUtil::replace(getSrcText("{1}强"), 2 * matches);
}

std::string resultName(int winRounds) {
    // The guilds left after that many wins: all rounds won leaves 1, the champion; one short
    // leaves 2, the runner-up; two short leaves 4. Five or more short gives 32 or above, named as
    // out in the first round. Not doubled as in roundName, since this counts guilds and not
    // matches.
    const int reached = 1 << std::clamp(kWarRounds - winRounds, 0, kWarRounds);
    if (reached == 1) return getSrcText("冠军");
    if (reached == 2) return getSrcText("亚军");
    if (reached >= 32) return getSrcText("止步首轮");
    return StringUtil::replace(getSrcText("{1}强"), reached);
}

// ---- Requests

void warCheckSeason(OnReply<proto::union_war_check_season_enroll> onSuccess, OnError onFailure) {
    const auto kept = [onSuccess](const proto::union_war_check_season_enroll::Reply& reply) {
        // Stored before `onSuccess`, so the callback may already use warGetSeason.
        season = make<proto::unionWarSeason>(reply);
        onSuccess(reply);
    };
    Connection::request(proto::union_war_check_season_enroll{}, kept, onFailure);
}

void warEnroll(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::union_war_enroll{}, passOn<proto::union_war_enroll>(onSuccess), onFailure);
}

void getPrepareHero(OnReply<proto::union_war_get_prepare_hero> onSuccess, OnError onFailure) {
    Connection::request(proto::union_war_get_prepare_hero{}, onSuccess, onFailure);
}

// Sends the ids in rising order, whatever order they were picked in; sorting touches only this
// function's own copy. `onFailure` takes no argument, so the error text is dropped.
void setPrepareHero(std::vector<std::int64_t> hero_ids, OnSuccess onSuccess, OnSuccess onFailure) {
    std::ranges::sort(hero_ids);
    Connection::request(proto::union_war_set_prepare_hero{.hero_ids = std::move(hero_ids)},
                        passOn<proto::union_war_set_prepare_hero>(onSuccess),
                        [onFailure](const std::string&) { onFailure(); });
}

void holdMutex(int flag, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::union_war_mutext_holding{.flag = flag},
                        passOn<proto::union_war_mutext_holding>(onSuccess), onFailure);
}

// The positions go out in the order given, unlike the ids in setPrepareHero and warBuffSave.
void setHeroBattle(const std::vector<proto::unionWarHeroPos>& heroPosArr, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::union_war_set_hero_in_battle{.heros = heroPosArr},
                        passOn<proto::union_war_set_hero_in_battle>(onSuccess), onFailure);
}

void warViewZone(std::optional<std::int64_t> zone_id, OnReply<proto::union_war_view_zone_info> onSuccess,
                 OnError onFailure) {
    proto::union_war_view_zone_info request;
    // Left unset when absent rather than sent as 0, which would name the peak zone.
    if (zone_id) request.zone_id = *zone_id;
    Connection::request(std::move(request), onSuccess, onFailure);
}

void warBuffList(OnReply<proto::union_war_battle_buff_list> onSuccess, OnError onFailure) {
    Connection::request(proto::union_war_battle_buff_list{}, onSuccess, onFailure);
}

void warBuffSave(std::vector<std::int64_t> ids, OnSuccess onSuccess, OnError onFailure) {
    std::ranges::sort(ids);
    Connection::request(proto::union_war_battle_buff_operate{.ids = std::move(ids)},
                        passOn<proto::union_war_battle_buff_operate>(onSuccess), onFailure);
}

void warBattleInfo(std::int64_t battle_id, OnReply<proto::union_war_view_battle_info> onSuccess, OnError onFailure) {
    Connection::request(proto::union_war_view_battle_info{.battle_id = battle_id}, onSuccess, onFailure);
}

void warBattleReplay(std::int64_t battle_id, OnReply<proto::union_war_view_battle_replay> onSuccess,
                     OnError onFailure) {
    Connection::request(proto::union_war_view_battle_replay{.battle_id = battle_id}, onSuccess, onFailure);
}

void warBet(std::int64_t battle_id, std::int64_t union_id, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::union_war_user_bet{.battle_id = battle_id, .union_id = union_id},
                        passOn<proto::union_war_user_bet>(onSuccess), onFailure);
}

void warHistory(OnReply<proto::union_war_history> onSuccess, OnError onFailure) {
    Connection::request(proto::union_war_history{}, onSuccess, onFailure);
}

void triggerCheck(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::union_war_trigger_check{}, passOn<proto::union_war_trigger_check>(onSuccess), onFailure);
}

void triggerCheckPVE(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::union_pve_trigger_check{}, passOn<proto::union_pve_trigger_check>(onSuccess), onFailure);
}

// Sends the check without callbacks, so a caller learns neither of success nor of failure;
// triggerCheck is the form that reports back.
void warTriggerCheck() {
    triggerCheck();
}

void pveTriggerCheck() {
    triggerCheckPVE();
}

}

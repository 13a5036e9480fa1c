/*
 * Holds the tavern's record with its offers and keeps it in step with the server: `query` replaces
 * it whole, `sync` merges pushes into it, and a successful hire marks its offer. Until the first
 * query has succeeded there is no record; `getData`, `needRefresh` and `sync` allow for that,
 * while the other functions that read it need it loaded. Callers and the server number the offers
 * from 1, the list from 0.
 */
#include "model/tavern/info_tavern.h"

#include "base/callback.h"
#include "model/building/info_building.h"
#include "model/dungeon/dungeon_state.h"
#include "model/guide/info_guide.h"
#include "net/connection.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"
#include "runtime/ports/map_state.h"
#include "runtime/refresh_manager.h"
#include "runtime/sheet_util.h"
#include "runtime/ta_helper.h"

#include <algorithm>
#include <cmath>

namespace InfoTavern {
namespace {

constexpr int kDefaultTargetQuality = 2;
constexpr int kGuideStepAfterHire = 1040;

Ref<proto::tavernInfo> record;

void announceWholeRecord() {
    ManagerInfo::dataChange(InfoTavern::kTopic, proto::presentFields(*record));
}

void markHired(int index, int count) {
    record->count = count;
    checkedAt(record->list.edit(), index - 1).hired = 1;
    announceWholeRecord();
}

/// Before the first hire nobody stands on the map.
void bringPartyUpToDate() {
    if (ports::steeredHero()) {
        ports::refreshTeam();
        InfoGuide::tryTrigger(kGuideStepAfterHire);
    } else {
        ports::createPartyOnMap();
        DungeonState::clearMap();
    }
}

}

void init() {
    Connection::listen<proto::tavern_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    const auto load = [=](const auto& reply) {
        onQuery(reply);
        onSuccess();
    };
    Connection::request(proto::tavern_query{}, load, onFailure);
}

void onQuery(const proto::tavernInfo& loaded) {
    // A new object takes the place of the old one, so a reference from an earlier `getData` no
    // longer follows the changes.
    record = make<proto::tavernInfo>(loaded);
}

void sync(const proto::tavern_sync& push) {
    // A push before the first query is dropped, since there is nothing to merge it into.
    if (record) ManagerInfo::dataChange(InfoTavern::kTopic, proto::merge(*record, push));
}

Ref<const proto::tavernInfo> getData() {
    return record;
}

Ref<const proto::tavernOffer> getHeroData(int index) {
    if (index < 1 || index > std::ssize(record->list)) return nullptr;
    return make<proto::tavernOffer>(record->list.at(index - 1));
}

bool needRefresh() {
    return !record || Time::now() >= record->refresh_time;
}

double getNextRefreshTime() {
    return RefreshManager::getNextTime(RefreshManager::TYPE::TAVERN, Time::now());
}

int getRefreshCount() {
    // The stored count belongs to the period of `refresh_count_time`. Once that has passed, a
    // stored 3 counts as 0, though the record still says 3.
    const bool newPeriod =
        RefreshManager::checkTimePassed(RefreshManager::TYPE::TAVERN, Time::now(), record->refresh_count_time);
    return newPeriod ? 0 : *record->refresh_count;
}

int getCount() {
    return record->count;
}

int getBestQuality() {
    int best = 0;
    // The result is also 0 when every offer has been hired.
    for (const auto& offer : record->list) {
        if (offer.hired == 0) best = std::max<int>(best, offer.quality);
    }
    return best;
}

int getTavernQuality() {
    // A stored 0 means that no target is set, so the default of 2 applies.
    return record->target_quality != 0 ? *record->target_quality : kDefaultTargetQuality;
}

Odds getProbs(std::optional<int> level) {
    const Row plugIn = InfoBuilding::getPlusData(InfoBuilding::TAG::TAVERN, kBetterOdds);
    return oddsAt(level ? *level : InfoBuilding::getBuildingLevel(InfoBuilding::TAG::TAVERN).effective,
                  plugIn ? plugIn.number("value1") : 0);
}

Odds oddsAt(int level, double bonusPercent) {
    std::vector<double> weights;
    double total = 0;
    for (const Cell& weight : SheetUtil::getColumnValueList(CsvParser::getCsvData("tavern", level), "quality_")) {
        if (weight.number() <= 0) continue;
        weights.push_back(weight.number());
        total += weight.number();
    }

    // Qualities are numbered from 0 among the weights that were kept, so three of them make 2 the
    // top.
    Odds odds{.topQuality = static_cast<int>(weights.size()) - 1};
    // The bonus moves weight from the lowest quality to the highest, so `total` stays right.
    // Weights of 60, 30 and 10 with a bonus of 50 give an offset of 5 and the chances 0.15, 0.30
    // and 0.55, best first. With a single weight the two steps cancel out.
    const double offset = std::floor(checkedAt(weights, odds.topQuality) * bonusPercent / 100);
    weights.back() += offset;
    weights.front() -= offset;
    for (int quality = odds.topQuality; quality >= 0; --quality)
        odds.chances.push_back({quality, weights[quality] / total});
    return odds;
}

void hire(int index, const std::string& hash, OnReply<proto::tavern_hire> onSuccess, OnError onFailure) {
    const auto hired = [=](const auto& reply) {
        // The record and the party are brought up to date first, so that `onSuccess` already finds
        // the hero hired.
        markHired(reply.index, reply.count);
        bringPartyUpToDate();
        onSuccess(reply);
    };
    Connection::request(proto::tavern_hire{.index = index, .hash = hash}, hired, onFailure);
}

void refresh(RefreshMode mode, OnSuccess onSuccess, OnError onFailure) {
    const auto renewed = [=] {
        if (mode == RefreshMode::Paid && CONFIG.is_ta) TaHelper::taTrack("update_hero");
        announceWholeRecord();
        onSuccess();
    };
    Connection::request(proto::tavern_refresh{.mode = mode}, renewed, onFailure);
}

void setTargetQuality(int target_quality, OnSuccess onSuccess, OnError onFailure) {
    // An unchanged choice sends nothing, and neither callback runs.
    if (record->target_quality.optional() == target_quality) return;
    record->target_quality = target_quality;
    Connection::request(proto::tavern_target_quality{.target_quality = target_quality}, onSuccess, onFailure);
}

}

/*
 * Rolls four heroes for hire into the account's tavernInfo state; a refresh replaces all four
 * together, and a hire marks one as taken and adds it to the player's heroes. A refresh is either
 * paid for or waits for refresh_time, and each roll sets that time anew. The tavern building's
 * level and plug-ins bear on the odds, the hiring price and what a paid refresh costs. While the
 * first party is being hired, the offers have fixed jobs and quality 1, and hiring is free.
 */
#include "proto/tavern.h"
#include "model/building/info_building.h"
#include "model/tavern/info_tavern.h"
#include "proto/gm.h"
#include "runtime/csv_parser.h"
#include "runtime/refresh_manager.h"
#include "standin/achieve.h"
#include "standin/back.h"
#include "standin/bp.h"
#include "standin/building.h"
#include "standin/frame/server.h"
#include "standin/guide.h"
#include "standin/hero.h"
#include "standin/item.h"

#include <algorithm>
#include <cmath>

namespace standin {
namespace {

using InfoBuilding::TAG::TAVERN;

constexpr int kOfferCount = 4;
constexpr int kOfferRecipe = 1;
constexpr int kOfferSeconds = 2 * 3600;
/// A new player is offered a whole party, warrior first.
constexpr int kFirstJobs[kOfferCount] = {100020, 100030, 100040, 100050};

// The fallback is what holds without the plug-in. The default of 0 means no effect: hire then
// takes 0 percent off.
double plugInValue(Account& account, InfoTavern::PlugIn type, double fallback = 0) {
    const Row plugIn = buildingPlugIn(account, TAVERN, type);
    return plugIn ? plugIn.number("value1") : fallback;
}

int rollQuality(Account& account) {
    const auto odds = InfoTavern::oddsAt(buildingLevel(account, TAVERN), plugInValue(account, InfoTavern::kBetterOdds));
    // The draw runs from 0 to 0.9999, and each chance is taken off it until it falls below zero.
    // With chances 0.5 and 0.3, a draw of 0.6 leaves 0.1 and then -0.2, so the second quality is
    // chosen. The strict comparison keeps a quality of chance 0 from being chosen.
    double left = account.server().roll(0, 9999) / 10000.0;
    for (const auto& [quality, prob] : odds.chances) {
        if ((left -= prob) < 0) return quality;
    }
    // Reached only when the chances add up to no more than the draw.
    return 0;
}

/// The hero's own name, unless another offer has it: then the first that none has.
std::string distinctName(const proto::heroInfo& hero, const std::vector<proto::tavernOffer>& others) {
    const auto isFree = [&](const std::string& name) {
        return std::ranges::none_of(others, [&](const auto& other) { return other.name == name; });
    };
    if (isFree(hero.name)) return hero.name;
    const auto names = CsvParser::getCsvList("hero_name", {.filters = {{"gender", hero.gender}}});
    const auto spare = std::ranges::find_if(names, [&](const Row& row) { return isFree(row.text("name")); });
    // With every name of that gender taken, the hero keeps its own, though another offer has it
    // too.
    return spare != names.end() ? spare->text("name") : *hero.name;
}

void rollOffers(Account& account) {
    auto& tavern = account.state<proto::tavernInfo>();
    // Asked before the list is cleared, since the answer depends on whether it was ever set.
    const bool isFirst = !tavern.list.has() || isHiringFirstParty(account);
    tavern.list.edit().clear();
    for (const int firstJob : kFirstJobs) {
        proto::tavernOffer offer{rollHero(account, kOfferRecipe)};
        // Replaces whatever quality rollHero gave, in both cases.
        offer.quality = isFirst ? 1 : rollQuality(account);
        if (isFirst) {
            offer.base_id = firstJob;
            offer.affix = 0;
        }
        offer.name = distinctName(offer, tavern.list);
        offer.hired = 0;
        // A new id for each offer on each roll. A hire has to send it back, so one made from an
        // older list is refused even if its index still fits.
        offer.hash = std::to_string(account.server().newId());
        tavern.list.edit().push_back(offer);
    }
    tavern.refresh_time = account.now() + kOfferSeconds;
}

void refreshOffers(Account& account, const proto::tavern_refresh& request, proto::tavern_refresh::Reply&) {
    auto& tavern = account.state<proto::tavernInfo>();
    // Any mode but the paid one counts as free and must wait for refresh_time. A paid refresh goes
    // through rollOffers too, so it also starts the two hours again.
    if (request.mode == static_cast<int>(InfoTavern::RefreshMode::Paid)) {
        const int costType = plugInValue(account, InfoTavern::kRefreshCostType, RefreshManager::TYPE::TAVERN);
        payForRefresh(account, RefreshManager::TYPE::TAVERN, costType, tavern.refresh_count, tavern.refresh_count_time);
    } else {
        require(account.now() >= tavern.refresh_time, "tavern_early");
    }
    rollOffers(account);
    account.push(proto::tavern_sync{tavern});
}

void hire(Account& account, const proto::tavern_hire& request, proto::tavern_hire::Reply& reply) {
    auto& tavern = account.state<proto::tavernInfo>();
    // The index counts from 1: index 1 is the list's element 0.
    require(request.index >= 1 && request.index <= std::ssize(tavern.list));
    proto::tavernOffer& offer = tavern.list.edit()[request.index - 1];
    require(offer.hired == 0 && offer.hash == request.hash, "tavern_offer_gone");

    auto cost = itemCounts(CsvParser::getCsvData("hero_quality", offer.quality), "recruit_id", "recruit_value");
    const double share = 1 - plugInValue(account, InfoTavern::kCheaperHire) / 100;
    // Rounded down for each item: at 15 percent off the share is 0.85, so 10 becomes 8 and a price
    // of 1 becomes 0.
    for (ItemCount& item : cost) item.num = std::floor(item.num * share);
    // The first party is free, so that no newcomer can be too poor to go on.
    if (!isHiringFirstParty(account)) pay(account, cost);

    // The offer stays in the list, marked, so the indexes of the others still hold.
    offer.hired = 1;
    tavern.count += 1;
    reply.count = tavern.count;
    reply.index = request.index;
    reply.hero_id = addHero(account, offer);
    countAchieve(account, "hire");
    countBpTask(account, "hire");
    countBackTask(account, "hire");
    advanceTutorial(account);
}

}

void addTavern(Server& server) {
    server.onNewAccount(rollOffers);
    server.answerWithState<proto::tavern_query, proto::tavernInfo>();
    server.on<proto::tavern_refresh>(refreshOffers);
    server.on<proto::tavern_hire>(hire);
    server.on<proto::gm_refresh_tavern>([](Account& account, const auto&, auto&) {
        require(account.server().options().devMode, "gm_deny");
        rollOffers(account);
        account.push(proto::tavern_sync{account.state<proto::tavernInfo>()});
    });
    server.on<proto::tavern_target_quality>([](Account& account, const auto& request, auto&) {
        account.state<proto::tavernInfo>().target_quality = request.target_quality;
    });
}

}

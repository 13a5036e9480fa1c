// The developer's statistical tests: many equipment drops, or many draws of a lucky-stall option, counted by quality.

#include "proto/gacha.h"
#include "proto/gm.h"
#include "rules/gear_loot.h"
#include "runtime/csv_parser.h"
#include "runtime/random.h"
#include "standin/developer.h"
#include "standin/frame/server.h"
#include "standin/hero.h"
#include "standin/records.h"

#include <cmath>
#include <map>

namespace standin {
namespace {

/// What one test may ask for, so that the stand-in stays responsive.
constexpr std::int64_t kMostDrops = 1'000'000;
constexpr std::int64_t kMostPulls = 100'000;
/// The variance is sent as a whole number of ten-thousandths.
constexpr double kVarianceScale = 10000;
constexpr std::int64_t kTestClearScore = -1;

/// The draws of one quality: how many, and the lengths of the runs up to and including each.
struct Hits {
    std::int64_t times = 0;
    std::int64_t last = 0;
    std::vector<std::int64_t> gaps;
};

/// The variance of the run lengths, over the runs that ended in a hit.
double varianceOf(const std::vector<std::int64_t>& gaps) {
    if (gaps.empty()) return 0;
    double sum = 0;
    for (const std::int64_t gap : gaps) sum += static_cast<double>(gap);
    const double mean = sum / static_cast<double>(gaps.size());
    double squares = 0;
    for (const std::int64_t gap : gaps)
        squares += (static_cast<double>(gap) - mean) * (static_cast<double>(gap) - mean);
    return squares / static_cast<double>(gaps.size());
}

void dropTest(Account& account, const proto::gm_drop_test& request, proto::gm_drop_test::Reply& reply) {
    require(request.loop > 0 && request.loop <= kMostDrops && request.equip_level >= 1);
    Random random(static_cast<double>(account.server().roll(1, Loot::kMaxSeed)));
    std::map<std::int64_t, std::int64_t> counts;
    for (std::int64_t drop = 0; drop < request.loop; ++drop) {
        const Row quality =
            Loot::getAffixGen(static_cast<int>(*request.equip_level), static_cast<double>(*request.mf), {}, random);
        if (quality) counts[quality.id()] += 1;
    }
    for (const auto& [id, times] : counts) reply.results.edit().push_back({.id = id, .times = times});
}

/// The odds rows of the option's draw group.
std::vector<Row> oddsOf(const Row& drawGroup) {
    std::vector<Row> rows;
    for (const Row& row : CsvParser::getCsvList("gacha_odds")) {
        if (row.integer("group") == drawGroup.id()) rows.push_back(row);
    }
    require(!rows.empty());
    return rows;
}

/// A choice by the rows' weights; absent when they weigh nothing.
std::optional<Row> byWeight(Account& account, const std::vector<Row>& rows, const std::vector<std::int64_t>& weights) {
    std::int64_t total = 0;
    for (const std::int64_t weight : weights) total += std::max<std::int64_t>(0, weight);
    if (total <= 0) return std::nullopt;
    std::int64_t point = account.server().roll(1, total);
    for (std::size_t index = 0; index < rows.size(); ++index) {
        point -= std::max<std::int64_t>(0, weights[index]);
        if (point <= 0) return rows[index];
    }
    return rows.back();
}

std::vector<std::int64_t> rowWeights(const std::vector<Row>& rows) {
    std::vector<std::int64_t> weights;
    for (const Row& row : rows) weights.push_back(row.integer64("weight"));
    return weights;
}

/// The quality of what an odds row gives: a card's own, or its item's.
int itemQuality(const Row& odds) {
    if (odds.isSet("card_id")) return CsvParser::getCsvData("card", odds.integer("card_id")).integer("quality", 1);
    return CsvParser::getCsvData("item", odds.integer("item_id")).integer("quality", 1);
}

/// One draw as the stall makes it. With the weights of the qualities, the quality is drawn first and then a row of that
/// quality by the rows' weights; a hero's row has no quality before its hero is rolled, so it takes no part then.
struct Drawn {
    Row odds;
    int quality = 0;
};

Drawn drawOnce(Account& account, const std::vector<Row>& rows, const std::vector<std::int64_t>& qualityWeights) {
    if (qualityWeights.empty()) {
        const Row odds = *byWeight(account, rows, rowWeights(rows));
        if (!odds.isSet("hero_recipe")) return {odds, itemQuality(odds)};
        return {odds, static_cast<int>(*rollHero(account, odds.integer("hero_recipe")).quality)};
    }
    std::vector<std::vector<Row>> byQuality;
    std::vector<std::int64_t> weights;
    for (std::size_t index = 0; index < qualityWeights.size(); ++index) {
        std::vector<Row>& ofQuality = byQuality.emplace_back();
        for (const Row& row : rows) {
            if (!row.isSet("hero_recipe") && itemQuality(row) == static_cast<int>(index + 1)) ofQuality.push_back(row);
        }
        weights.push_back(ofQuality.empty() ? 0 : qualityWeights[index]);
    }
    std::vector<Row> firsts;
    for (const auto& ofQuality : byQuality) firsts.push_back(ofQuality.empty() ? Row() : ofQuality.front());
    const std::optional<Row> first = byWeight(account, firsts, weights);
    require(first.has_value(), "gm_bad_weights");
    const std::vector<Row>& chosen = byQuality[static_cast<std::size_t>(itemQuality(*first) - 1)];
    const Row odds = *byWeight(account, chosen, rowWeights(chosen));
    return {odds, itemQuality(odds)};
}

/// The draw group's meter moves as with real draws, so that a test sees what the stall's draws would see.
void moveTestScore(Account& account, const Row& drawGroup, const Row& odds) {
    if (!drawGroup.isSet("score_group")) return;
    proto::gachaScore& entry = findOrAdd(account.state<proto::gachaInfo>().score_group, &proto::gachaScore::group,
                                         drawGroup.integer("score_group"));
    const std::int64_t added = odds.integer64("score");
    entry.score = added == kTestClearScore ? 0 : std::min(*entry.score + added, drawGroup.integer64("score_max"));
}

void gachaTest(Account& account, const proto::gm_gacha_test& request, proto::gm_gacha_test::Reply& reply) {
    require(request.loop > 0 && request.loop <= kMostPulls);
    const Row option = rowOf("gacha", request.gacha_id);
    const Row drawGroup = rowOf("gacha_group", option.integer("group"));
    const std::vector<Row> rows = oddsOf(drawGroup);
    const std::int64_t perPull = std::max<std::int64_t>(1, option.integer64("times"));
    std::map<int, Hits> hits;
    std::map<std::int64_t, std::int64_t> cards;
    std::int64_t drawn = 0;
    for (std::int64_t pull = 0; pull < request.loop; ++pull) {
        for (std::int64_t n = 0; n < perPull; ++n) {
            const Drawn one = drawOnce(account, rows, *request.weight_arr);
            ++drawn;
            Hits& of = hits[one.quality];
            of.times += 1;
            of.gaps.push_back(drawn - of.last);
            of.last = drawn;
            if (one.odds.isSet("card_id")) cards[one.odds.integer64("card_id")] += 1;
            moveTestScore(account, drawGroup, one.odds);
        }
    }
    reply.per_gacha = perPull;
    for (const auto& [quality, of] : hits) {
        reply.results.edit().push_back(
            {.id = quality, .times = of.times, .variance = std::llround(varianceOf(of.gaps) * kVarianceScale)});
    }
    std::vector<proto::gmCardCount>& tally = reply.card_result.edit();
    for (const auto& [card, num] : cards) tally.push_back({.id = card, .num = num});
}

/// Each test starts from an empty meter.
void gachaTestClear(Account& account, const proto::gm_gacha_test_clear& request, proto::gm_gacha_test_clear::Reply&) {
    const Row option = rowOf("gacha", request.gacha_id);
    const Row drawGroup = rowOf("gacha_group", option.integer("group"));
    if (!drawGroup.isSet("score_group")) return;
    for (auto& entry : account.state<proto::gachaInfo>().score_group.edit()) {
        if (entry.group == drawGroup.integer64("score_group")) entry.score = 0;
    }
}

}

void addDeveloperTests(Server& server) {
    onDeveloper<proto::gm_drop_test>(server, dropTest);
    onDeveloper<proto::gm_gacha_test>(server, gachaTest);
    onDeveloper<proto::gm_gacha_test_clear>(server, gachaTestClear);
}

}

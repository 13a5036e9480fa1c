/*
 * Runs gacha simulations on the server, charts the quality shares with their variances, and can
 * tune the quality weights over repeated runs. Both buttons pass through checkInputs(), and a run
 * first clears the previous test on the server. test() makes a single run and prints the cards
 * drawn; approximate() loads weights and targets from the sheet and starts a chain in which step()
 * sends the weights and onStep() corrects them from the reply. weights_, targets_, step_ and
 * steps_ carry the state along that chain.
 */
#include "devtools/panels/pop_gacha_test.h"

#include "engine/edit_box.h"
#include "model/gm/info_gm.h"
#include "model/hero/info_hero.h"
#include "runtime/cell.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/sheet_util.h"
#include "ui/alert.h"
#include "ui/layer_config.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr double kPercent = 100;
constexpr double kVarianceScale = 10000;

/// Cut to two decimals.
double cut(double value) {
    // Truncates towards zero: 12.3456 becomes 12.34.
    return std::trunc(value * kPercent) / kPercent;
}

std::vector<double> numbers(const Row& row, std::string_view prefix) {
    std::vector<double> values;
    // A cell that holds no number counts as 0 and is not skipped, so the values after it keep
    // their places; correct() finds a quality by its position.
    for (const Cell& cell : SheetUtil::getColumnValueList(row, prefix)) values.push_back(cell.numberIf().value_or(0));
    return values;
}

}

Ref<POP_gacha_test> POP_gacha_test::open() {
    const auto popUp = make<POP_gacha_test>();
    LayerConfig::addToScene(popUp, LayerConfig::curtain);
    return popUp;
}

POP_gacha_test::POP_gacha_test() : QualityTest("pop_gacha_test") {}

void POP_gacha_test::initUI() {
    // The first option of the stall, so that a test runs as it opens.
    const std::vector<Row> options = CsvParser::getCsvList("gacha");
    createEditBoxOnComponent("eb_gacha_id")->setText(options.empty() ? "" : std::to_string(options.front().id()));
    createEditBoxOnComponent("eb_loop")->setText("1000");
    createEditBoxOnComponent("eb_adj")->setText("100");
    QualityTest::initUI();
    button("bt_test", [this] { test(); });
    button("bt_adj", [this] { approximate(); });
}

std::optional<POP_gacha_test::Inputs> POP_gacha_test::checkInputs() {
    const auto loop = sentNumber("eb_loop");
    const auto id = toNumber(getEditBoxByTag("eb_gacha_id")->getText());
    // An option's id is a whole number: a fraction, or one beyond every id, names no option.
    const bool isID = id && *id == std::trunc(*id) && std::abs(*id) <= std::numeric_limits<int>::max();
    // isID is tested first because toInteger() should see only whole numbers within the range of
    // int. The same test is what allows approximate() to narrow the id to int.
    const bool isGacha = isID && CsvParser::findCsvData("gacha", toInteger(*id));
    if (!loop) Alert::open(getSrcText("循环次数不对"));
    if (!isGacha) Alert::open(getSrcText("抽卡id不对"));
    if (!loop || !isGacha) return std::nullopt;
    return Inputs{.loop = toInteger64(*loop), .gachaID = toInteger64(*id)};
}

void POP_gacha_test::test() {
    const auto inputs = checkInputs();
    if (!inputs) return;
    const auto self = refOf(this);
    // The run is requested from the callback of the clearing, so the two requests cannot overtake
    // each other. The inputs are copied, and later edits to the boxes do not affect this run.
    InfoGM::gachaTestClear(inputs->gachaID, [self, inputs = *inputs] {
        maskIn();
        InfoGM::gachaTest(
            inputs.loop, inputs.gachaID, std::nullopt,
            [self, inputs](const proto::gm_gacha_test::Reply& reply) {
                self->push(*reply.results);
                self->redraw(static_cast<double>(*reply.per_gacha));
                self->showVariances(reply, inputs.loop);
                printCards(reply);
                maskOut();
            },
            [](const std::string&) { maskOut(); });
    });
}

std::string POP_gacha_test::varianceText(std::int64_t times, double total, std::int64_t variance) {
    // The wait for a first hit of chance p is geometric, with variance (1 - p) / p². With 2500
    // hits in 10000 draws p is 0.25 and the result 0.75 / 0.0625 = 12. The server's figure arrives
    // multiplied by 10000, so 123456 shows as 12.34.
    const double p = total > 0 ? static_cast<double>(times) / total : 0;
    const std::string a = p > 0 ? fmt::format("{}", cut((1 - p) / (p * p))) : std::string(kNoValue);
    const double b = cut(static_cast<double>(variance) / kVarianceScale);
    return fmt::format("{}{}{}{}", getSrcText("方差:"), a, getSrcText("，修正方差:"), b);
}

void POP_gacha_test::showVariances(const proto::gm_gacha_test::Reply& reply, std::int64_t loop) {
    // One loop draws per_gacha cards, so the number of draws is their product: 10 cards over 1000
    // loops make 10000.
    const double total = static_cast<double>(*reply.per_gacha) * static_cast<double>(loop);
    for (const proto::gmQualityCount& result : *reply.results) {
        const std::string tag = fmt::format("v_{}", *result.id);
        // A quality for which the layout has no flag is left out.
        if (!getFlagByTag(tag)) continue;
        createLabelOnFlag(tag, varianceText(result.times, total, result.variance),
                          {.color = InfoHero::getQualityColor(static_cast<int>(*result.id)), .noLocal = true});
    }
}

void POP_gacha_test::printCards(const proto::gm_gacha_test::Reply& reply) {
    std::vector<proto::gmCardCount> cards = *reply.card_result;
    // Sorts a copy, rarest card first; cards with equal counts keep the order of the reply.
    std::ranges::stable_sort(cards, {}, [](const proto::gmCardCount& card) { return *card.num; });
    std::int64_t sum = 0;
    for (const auto& card : cards) sum += card.num;
    std::string printed = fmt::format("= 抽卡测试 = 总数:{}\n", sum);
    for (const auto& card : cards) {
        printed += fmt::format("id:{}\tname:{}\t数量:{}\n", *card.id,
                               CsvParser::getCsvData("card", static_cast<int>(*card.id)).text("name"), *card.num);
    }
    std::fputs(printed.c_str(), stdout);
}

void POP_gacha_test::showWeights() {
    for (std::size_t index = 0; index < weights_.size(); ++index) {
        const std::string tag = fmt::format("adj_{}", index + 1);
        if (!getFlagByTag(tag)) continue;
        createLabelOnFlag(tag, fmt::format("{}{}", getSrcText("修正权重:"), weights_[index]),
                          {.color = InfoHero::getQualityColor(static_cast<int>(index + 1)), .noLocal = true});
    }
}

void POP_gacha_test::approximate() {
    const auto inputs = checkInputs();
    if (!inputs) return;
    const Row gacha = CsvParser::getCsvData("gacha", static_cast<int>(inputs->gachaID));
    // Weights from an earlier approximation are dropped, so each press starts again from the
    // sheet. weights_ and targets_ are both indexed by quality - 1.
    weights_.clear();
    for (const double weight : numbers(gacha, "std_weight_")) weights_.push_back(std::llround(weight));
    targets_ = numbers(gacha, "std_");
    // A step count that is no number of at least 1 makes one step.
    steps_ = std::max(1, toInteger(toNumber(getEditBoxByTag("eb_adj")->getText()).value_or(1)));
    step_ = 0;
    showWeights();
    step(*inputs);
}

// One round of the loop. The next round starts from onStep(), after the reply, because each run
// needs the weights corrected by the one before. inputs travels by value, so the chain keeps the
// loop count and id it began with.
void POP_gacha_test::step(Inputs inputs) {
    const auto self = refOf(this);
    InfoGM::gachaTestClear(inputs.gachaID, [self, inputs] {
        maskIn();
        self->createLabelOnFlag("adj_times", fmt::format("{}{}", getSrcText("逼近次数:"), self->step_),
                                {.noLocal = true});
        InfoGM::gachaTest(
            inputs.loop, inputs.gachaID, self->weights_,
            [self, inputs](const proto::gm_gacha_test::Reply& reply) { self->onStep(inputs, reply); },
            // A refused step ends the approximation where it stands.
            [](const std::string&) { maskOut(); });
    });
}

void POP_gacha_test::onStep(Inputs inputs, const proto::gm_gacha_test::Reply& reply) {
    push(*reply.results);
    redraw(static_cast<double>(*reply.per_gacha));
    showVariances(reply, inputs.loop);
    // The reply was measured under the old weights, so the correction follows the chart and
    // variances and precedes showWeights(). After the last step weights_ therefore holds corrected
    // values that have not been run themselves.
    correct(reply, inputs.loop);
    showWeights();
    ++step_;
    if (step_ < steps_) return step(inputs);
    maskOut();
}

void POP_gacha_test::correct(const proto::gm_gacha_test::Reply& reply, std::int64_t loop) {
    const double total = static_cast<double>(*reply.per_gacha) * static_cast<double>(loop);
    for (const proto::gmQualityCount& result : *reply.results) {
        const std::int64_t quality = result.id;
        const bool isKnown = quality >= 1 && quality <= std::ssize(weights_) && quality <= std::ssize(targets_);
        // Quality 1 stays as it is; every other is measured against it.
        if (!isKnown || quality <= 1 || total <= 0) continue;
        const double p = static_cast<double>(*result.times) / total;
        // The sheet gives targets in percent, while p is a fraction.
        const double target = targets_[quality - 1] / kPercent;
        // A quality without a hit offers no ratio to correct by and would divide by zero, so its
        // weight waits for a later step.
        if (p == target || p <= 0) continue;
        std::int64_t& weight = weights_[quality - 1];
        // The square root softens the correction: at a share of 0.04 against a target of 0.01, a
        // weight of 200 goes to 200 * sqrt(0.25) = 100, where the plain ratio would give 50. The
        // floor of 1 matters because a weight of 0 could not grow again by multiplication.
        weight = std::max<std::int64_t>(1, std::llround(static_cast<double>(weight) * std::sqrt(target / p)));
    }
}

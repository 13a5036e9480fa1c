/*
 * Lets the player pick a number on the pop-up stack. The slider and both step buttons go through
 * `choose`, which snaps the number with `fixLevel` and has `refresh` redraw the bar and texts from
 * `level_`. Confirming closes the pop-up, then hands over `level_`.
 */
#include "ui/pop_level_select.h"

#include "runtime/string_util.h"
#include "ui/pop_manager.h"
#include "ui/question.h"

#include <algorithm>
#include <cmath>

Ref<POP_level_select> POP_level_select::open(Options options) {
    const auto pop = make<POP_level_select>(std::move(options));
    PopManager::open(pop);
    return pop;
}

std::int64_t POP_level_select::fixLevel(std::int64_t level, std::int64_t minLevel, std::int64_t maxLevel,
                                        std::optional<std::int64_t> superMaxLevel, std::int64_t stepLevel) {
    const std::int64_t step = std::max<std::int64_t>(stepLevel, 1);
    const std::int64_t cap = std::min(maxLevel, superMaxLevel.value_or(maxLevel));
    // Counts whole steps from the minimum. With minimum 1, maximum 20, super maximum 10 and step
    // 5, the cap of 10 allows 9 / 5 = 1 step, so 6 is the highest choice. A cap below the minimum
    // allows none.
    const std::int64_t mostSteps = std::max<std::int64_t>(cap - minLevel, 0) / step;
    // Adding half a step rounds to the nearest: from minimum 1 with step 5, level 4 gives (3 + 2)
    // / 5 = 1 step, while level 3 gives 0.
    const std::int64_t nearest = (std::max<std::int64_t>(level - minLevel, 0) + step / 2) / step;
    return minLevel + step * std::min(nearest, mostSteps);
}

POP_level_select::POP_level_select(Options options)
    : UI_base("pop_level_select", BIG_TYPE::POP), options_(std::move(options)), level_(options_.defaultLevel) {}

void POP_level_select::initUI() {
    blockTouches("bg");
    createScrollerByTag("bar", "flag_bar", [this](double percent, bool) {
        const auto range = static_cast<double>(options_.maxLevel - options_.minLevel);
        choose(options_.minLevel + static_cast<std::int64_t>(std::floor(range * percent)));
    });
    button("bt_add", [this] { choose(level_ + options_.stepLevel); });
    button("bt_minus", [this] { choose(level_ - options_.stepLevel); });
    Question::wireButton(*this, "confirm_pb", options_.buttonStr, [this] {
        PopManager::close();
        options_.confirmFunc(level_);
    });
}

void POP_level_select::choose(std::int64_t level) {
    level_ = fixLevel(level, options_.minLevel, options_.maxLevel, options_.superMaxLevel, options_.stepLevel);
    refresh();
}

void POP_level_select::refresh() {
    const auto range = static_cast<double>(options_.maxLevel - options_.minLevel);
    // When minimum and maximum are equal the division would be by zero, so the bar is set to 0.
    setScollerProgressByTag("flag_bar", range > 0 ? static_cast<double>(level_ - options_.minLevel) / range : 0);
    createLabelOnFlag("flag_msg", StringUtil::replace(options_.msg, level_));
    createLabelOnFlag("flag_hint", StringUtil::replace(options_.hintStr, level_));
    if (!options_.hint2Str) return;
    const std::string hint = StringUtil::replace(*options_.hint2Str, level_);
    growBy(createLabelOnFlag("flag_hint2", hint, {.valign = Style::vtop, .wrap = true})->height);
}

void POP_level_select::growBy(double extra) {
    // Applies only the change since the last refresh: hint heights of 40, 60 and 40 give 40, 20
    // and -20 instead of adding up.
    const double change = extra - std::exchange(grown_, extra);
    for (const auto& part : {component("bg"), component("bg1"), component("confirm_pb")}) {
        part->setPos({}, part->y - change);
        if (part->tag != "confirm_pb") part->setSize({}, part->height + change);
    }
}

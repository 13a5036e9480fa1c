/*
 * Shows the arena rules in a pop-up: a text with two configured numbers filled in, the season's
 * battle, and a list of divisions with point ranges and reward slots. The divisions come from
 * walking the division table upward, each taking its lower bound from the row before, and are then
 * reversed for display. The list cells turn that bound and the row's own ceiling into the range
 * shown.
 */
#include "view/arena/frame_arena_rule.h"

#include "model/arena/info_arena.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/text_area.h"
#include "view/arena/arena_show.h"
#include "view/common/drop_slot.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRuleRow = 100;
constexpr double kRowSpace = 5;
constexpr double kTextSpace = 5;
constexpr int kRewardSlots = 3;
constexpr double kPercent = 100;

}

/// A division with its range of points and its weekly rewards.
class LIST_arena_rule final : public ListOf<FRAME_arena_rule::Division> {
public:
    explicit LIST_arena_rule(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_arena_rule", .extent = kRuleRow, .bottomSpace = kRowSpace}) {}

private:
    void onCellInit(UILayout& ui, const Item& division, int) override {
        ArenaShow::showDivision(ui, division.row, {"flag_name", "flag_icon", "flag_star"});
        const std::int64_t ceiling = division.row.integer64("points");
        // The top division has no ceiling.
        if (ceiling == 0) {
            ui.replaceLabelOnFlag("flag_points", {division.lowerBound, ""});
        } else {
            // The bound belongs to the division below, so the range starts one point higher: a
            // bound of 1000 and a ceiling of 1200 show 1001 and 1200.
            ui.replaceLabelOnFlag("flag_points", {division.lowerBound + 1, ceiling});
        }
        const std::vector<Row> rewards =
            SheetUtil::getColumnList(division.row, {"reward_id_", "reward_num_"}, {"base_id", "num"});
        for (int place = 1; place <= kRewardSlots; ++place) {
            // The slot is fetched even for a place without a reward, so that it can be hidden;
            // with two rewards, places 1 and 2 show and 3 does not. Rewards past the third have no
            // place.
            const auto slot = ui.widgetOnFlag<DropSlot>("flag_reward_" + std::to_string(place), "slot_04");
            slot->setVisible(place <= std::ssize(rewards));
            if (place > std::ssize(rewards)) continue;
            const Row& reward = rewards[place - 1];
            slot->setDrop({DropType::ITEM, ItemCount{reward.integer("base_id"), reward.integer64("num")}},
                          {.look = SlotMode::Simple});
            slot->setAlwaysShowNumber(true);
            slot->setDetailEnabled(true);
        }
    }
};

void FRAME_arena_rule::open() {
    PopManager::open(make<FRAME_arena_rule>());
}

std::vector<FRAME_arena_rule::Division> FRAME_arena_rule::divisionsOf(int area) {
    // Areas below 1 use the row of area 1. If the area has no row, `highest` is 0 and the loop
    // stops at the first positive id, leaving the list empty.
    const Row part = CsvParser::findCsvData("arena_part", std::max(1, area));
    const std::int64_t highest = part ? part.integer64("max_division") : 0;
    std::vector<Division> rising;
    int below = 0;
    for (const Row& row : CsvParser::getCsvList("arena_division")) {
        // Stopping here relies on the table being in ascending order of id; a higher id placed
        // early would cut off the rest.
        if (row.id() > highest) break;
        rising.push_back({row, below});
        // One row's ceiling is the next row's bound: points of 100, 200, 0 give bounds 0, 100,
        // 200.
        below = static_cast<int>(row.integer64("points"));
    }
    return {rising.rbegin(), rising.rend()};
}

void FRAME_arena_rule::initUI() {
    blockTouches("bg");
    closeButton();
    const auto text = createTextAreaOnFlag("flag_desc");
    text->setUbbEnabled(true);
    text->setSpace(kTextSpace, kTextSpace);
    const double remain = ArenaShow::config("arena_season_points_remain") * kPercent;
    // The share is rounded, not truncated, because the product can fall just short: 0.29 * 100 is
    // slightly below 29 in a double and would be cut to 28.
    text->setText(StringUtil::replace(Localization::getLoneText("FRAME_arena_rule"), std::lround(remain),
                                      static_cast<int>(ArenaShow::config("arena_season_reward_min"))));
    ArenaShow::showSeasonBattle(*this, "flag_season_battle");

    const auto list = createListOnFlag<LIST_arena_rule>("flag_list");
    list->useHolder();
    list->setItems(divisionsOf(InfoArena::getMyArea()));
}

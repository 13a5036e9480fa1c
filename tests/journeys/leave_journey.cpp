// The questions behind the HUD's ways home from a layer of the abyss: their answers stand in one row.
#include "driver/run_fixture.h"
#include "driver/shaped_journey.h"
#include "proto/dungeon.h"
#include "runtime/game_config.h"
#include "standin/bag.h"
#include "standin/dungeon.h"
#include "ui/pop_manager.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <vector>

namespace {

class LeaveJourney : public ShapedJourney<RunFixture> {
protected:
    /// Where the question that the HUD's button opens shows its button that leaves.
    engine::Rect exitOf(const std::string& hudButton, const std::string& question) {
        tap("frame_dungeon.exitUI." + hudButton);
        settle();
        EXPECT_EQ(topPopUp(), question);
        const engine::Rect box = boxOf(question + ".bt_exit");
        shot(question + "_" + suffix());
        PopManager::close();
        settle();
        return box;
    }
};

INSTANTIATE_TEST_SUITE_P(, LeaveJourney,
                         testing::Values(Shape{960, 640}, Shape{1136, 640}, Shape{1280, 720}, Shape{720, 720, true}),
                         nameOf);

}

/// A layer that is safe asks "Return to camp?" with Yes; one that is not asks whether to spend a return stone, and
/// with none shows the moon key beside giving up the loot. The player who has left by one of them taps the same place
/// in another: Yes stood 33 px above where the stone's Safe return stands, and a tap there did nothing.
TEST_P(LeaveJourney, EveryQuestionOfTheWayHomeHasItsAnswersInOneRow) {
    standInAbyss();
    // Without a return stone first.
    std::vector<proto::bagInfo> noStones;
    std::ranges::copy_if(standin::bagOf(account()), std::back_inserter(noStones),
                         [](const proto::bagInfo& slot) { return slot.item_id != GameConfig::tp_item; });
    standin::setBag(account(), noStones);
    settle();
    std::map<std::string, engine::Rect> exits;
    exits["frame_dungeon_exit_moon"] = exitOf("bt_exit", "frame_dungeon_exit_moon");
    standin::putInBag(account(), {.type = DropType::ITEM, .item_id = GameConfig::tp_item, .item_num = 1});
    settle();
    exits["frame_dungeon_exit_tp"] = exitOf("bt_exit_tp", "frame_dungeon_exit_tp");
    standin::openRun(account()).run.edit().layer_safe = 1;
    account().push(proto::dungeon_layer_safe{.layer_safe = 1});
    settle();
    exits["frame_dungeon_exit"] = exitOf("bt_exit_tp", "frame_dungeon_exit");
    const engine::Rect yes = exits.at("frame_dungeon_exit");
    for (const auto& [question, exit] : exits) {
        EXPECT_NEAR(exit.center().y, yes.center().y, 1) << question << "'s button to leave stands off Yes's row";
        EXPECT_NEAR(exit.height, yes.height, 1) << question;
    }
    EXPECT_NEAR(exits.at("frame_dungeon_exit_tp").center().x, yes.center().x, 1) << "the stone's Safe return";
}

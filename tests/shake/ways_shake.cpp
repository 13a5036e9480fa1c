// The shaker's own way back, where the game moves under it: a way out may go at any frame while the shaker waits for
// it to come to rest, and the shaker must then look again rather than throw.

#include "driver/tavern_rise.h"
#include "engine/action.h"
#include "model/building/building_tag.h"
#include "model/building/info_building.h"
#include "shake/shake_fixture.h"
#include "view/common/player_hold.h"
#include "view/guide/hint_manager.h"
#include "view/wild/frame_wild.h"
#include "world/battle/war_machine.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_frame_manager.h"
#include "world/story/drama_manager.h"
#include "world/story/pop_dialog.h"

namespace {

constexpr const char* kWildExit = "frame_wild.nav.bt_exit";

class ShakeWays : public ShakeFixture {};

TEST_F(ShakeWays, AWayOutThatGoesBeforeItsTapIsLeftAlone) {
    standInCamp();
    tap("frame_dungeon.bottomUI.bt_wild");
    settle();
    ASSERT_TRUE(isShown(kWildExit));

    // The way out slides for a moment, and its map closes before it stops, as a fade's end may close it.
    const auto slideAndClose = [this] {
        find(kWildExit)->runAction(engine::action::sequence(
            {engine::action::moveBy(0.2, {40, 0}), engine::action::call([] { FRAME_wild::close(); })}));
    };
    slideAndClose();
    EXPECT_FALSE(tapsWhileShown(kWildExit));
    EXPECT_FALSE(FRAME_wild::ui());

    // The same on the way back to walking, which takes that way out of the wild map.
    tap("frame_dungeon.bottomUI.bt_wild");
    settle();
    ASSERT_TRUE(isShown(kWildExit));
    slideAndClose();
    EXPECT_TRUE(getsBackToWalking());

    // A way out that stays is tapped once it rests.
    tap("frame_dungeon.bottomUI.bt_wild");
    settle();
    find(kWildExit)->runAction(engine::action::moveBy(0.2, {40, 0}));
    EXPECT_TRUE(tapsWhileShown(kWildExit));
    settle();
    EXPECT_FALSE(FRAME_wild::ui());
}

/// The keeper's word as the tavern rises to its second level holds the party until it is read.
TEST_F(ShakeWays, AHintThatHoldsThePartyIsReadOn) {
    raiseTheTavern(*this);
    ASSERT_TRUE(waitUntil([] { return HintManager::opening(); }));
    EXPECT_EQ(InfoBuilding::getBuildingLevel(InfoBuilding::TAG::TAVERN).effective, 2);
    EXPECT_EQ(HintManager::getHintID(), "built_tavern");
    settle();
    EXPECT_TRUE(PlayerHold::isHeldBy({PlayerHold::Kind::Hint})) << PlayerHold::describe();

    EXPECT_TRUE(getsBackToWalking());
    EXPECT_FALSE(HintManager::opening());
}

TEST_F(ShakeWays, AStorysDialogueThatHoldsThePartyIsReadOn) {
    standInCamp();
    provideFile("res/drama/shake_words.json",
                R"({"param": "is_drama=1", "max": 30,
                    "events": [{"position": 0, "group": [{"code": "move_lock", "param": ["1"]}]},
                               {"position": 1, "group": [{"code": "dialog", "param": ["task_gate_over"]}]},
                               {"position": 30, "group": [{"code": "move_lock", "param": ["0"]}]}]})");
    ASSERT_TRUE(DramaManager::start("shake_words"));
    ASSERT_TRUE(waitUntil(POP_dialog::isOpening));

    EXPECT_TRUE(getsBackToWalking());
    EXPECT_EQ(DramaManager::playingName(), "");
}

TEST_F(ShakeWays, AQuestionThatPausesABattleIsAnsweredNo) {
    // The offer to go back to before the battle opens after a time of the battle's own: here at once.
    patchSheet("config", "battle_retry_wait", "value", "0");
    hireParty(1);
    standInAbyss();
    engage(MapEventManager::getEventByTagOne("monster"));
    ASSERT_TRUE(waitUntil([] { return WarMachine::on(); }));
    wait(1);
    tap("frame_dungeon_battle.bottomUI.bt_retry");
    ASSERT_EQ(topPopUp(), "pop_notice");
    ASSERT_TRUE(MapFrameManager::core().isPaused());

    EXPECT_TRUE(getsBackToWalking());
    EXPECT_FALSE(MapFrameManager::core().isPaused());
}

}

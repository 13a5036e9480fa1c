#include "driver/emu_stage.h"
#include "driver/offscreen_world.h"

#include <gtest/gtest.h>

namespace {

/// At ten battle frames a display frame a battle outlasts the pause after the one before it, so whatever the last
/// battle set going for later comes in the middle of this one.
constexpr int kSpeed = 10;
constexpr int kTimeout = 1800;

TEST(EmulatorSeries, BattlesOfOneSeedInARowPlayAlike) {
    OffScreenWorld world("torchway-test-emu-series");
    EmuStage stage(world, kSpeed, kTimeout);
    stage.open();
    const EmuStage::Outcome first = stage.fight({});
    ASSERT_TRUE(first.ended);
    ASSERT_GT(first.frames, 0);
    for (int battle = 2; battle <= 3; ++battle) {
        const EmuStage::Outcome next = stage.fight({});
        ASSERT_TRUE(next.ended) << "battle " << battle;
        EXPECT_EQ(next.won, first.won) << "battle " << battle;
        EXPECT_EQ(next.frames, first.frames) << "battle " << battle;
        EXPECT_EQ(next.checkSum, first.checkSum) << "battle " << battle;
    }
}

}

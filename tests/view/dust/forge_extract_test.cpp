/*
 * Checks how much of the experience extracted from one piece counts when another takes it in.
 * addEquipFire() gives the climb, and receivedShare() then tells from that climb what part of the
 * extracted amount was kept.
 */
#include "driver/game_fixture.h"
#include "model/equip/info_equip.h"
#include "proto/records/equip.h"
#include "view/dust/forge_extract.h"

namespace {

using Extract = FRAME_dust_displace_enhance;
using DustForgeExtraction = GameFixture;

proto::equipInfo pieceAt(int enhanceLevel, std::int64_t fire) {
    proto::equipInfo piece;
    piece.base_id = 211001;
    piece.level = 1;
    piece.quality = 1;
    piece.enhance_level = enhanceLevel;
    piece.fire = fire;
    return piece;
}

TEST_F(DustForgeExtraction, OnlyWhatTheCapDiscardsCountsAsLostNotTheTargetsOwnExperience) {
    logIn();
    const int cap = InfoEquip::getEnhanceMax();
    ASSERT_GT(cap, 1);
    // What the step from one below the cap up to the cap costs. The cases are built from it, so
    // they follow the configured costs.
    const std::int64_t lastStep = Extract::getFireNeed(cap - 1, pieceAt(cap - 1, 0));
    // Keeps the amounts below above zero, as 50 is taken from this.
    ASSERT_GT(lastStep, 60);
    struct Case {
        const char* what;
        proto::equipInfo target;
        std::int64_t extracted;
        std::int64_t received;
        bool top;
        double share;
    };
    // With a last step of 100, the first case adds 80 to the target's 50. The climb receives 100,
    // so 50 of the 80 were used and the share is 50 / 80 = 0.625. The received amount includes the
    // target's own 50, which the share must leave out.
    const Case cases[] = {
        // Its own 50 and the extracted exp pass the last step by 30, which the cap throws away.
        {"the cap discards 30", pieceAt(cap - 1, 50), lastStep - 20, lastStep, true,
         static_cast<double>(lastStep - 50) / static_cast<double>(lastStep - 20)},
        {"the cap is met exactly", pieceAt(cap - 1, 50), lastStep - 50, lastStep, true, 1},
        {"below the cap all is kept", pieceAt(0, 50), 10, 60, false, 1},
    };
    for (const Case& c : cases) {
        const auto climb = Extract::addEquipFire(c.target, c.extracted);
        EXPECT_EQ(climb.received, c.received) << c.what;
        EXPECT_EQ(climb.top, c.top) << c.what;
        EXPECT_DOUBLE_EQ(Extract::receivedShare(c.target, c.extracted, climb), c.share) << c.what;
    }
}

}

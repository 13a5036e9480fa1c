// The rings of the guild's buildings on its base.
#include "driver/game_fixture.h"
#include "model/building/building_tag.h"
#include "model/union/info_union.h"
#include "model/user/info_user.h"
#include "proto/union.h"
#include "proto/user.h"
#include "ui/pop_manager.h"

#include <gmock/gmock.h>

namespace {

constexpr int kCenter = 10501, kDonation = 10502, kShop = 10503, kTraining = 10504, kStudy = 10505;

class UnionRingsJourney : public GameFixture {
protected:
    /// The player stands on the base of a guild that a robot leads, as a plain member.
    void standOnBaseAsMember() {
        standin::Account& leader = server().createAccount("founder");
        leader.state<proto::userInfo>().nickname = "founder";
        founder = &server().addRobot(leader);
        const auto founded =
            server().ask(*founder, proto::union_create{.info = proto::unionSettings{
                                                           .union_name = "Stonewatch", .lang = "en", .union_type = 1}});
        ASSERT_FALSE(founded.err.has()) << *founded.err;
        standInCamp();
        InfoUnion::join(founded.union_info->union_id);
        settle();
        server().ask(*founder, proto::union_join_answer{.is_pass = 1, .user_id = *InfoUser::getID()});
        settle();
        InfoUnion::enterMap(true);
        awaitParty();
        ASSERT_TRUE(InfoUnion::inMap());
    }

    void closeAll() {
        while (!topPopUp().empty()) PopManager::close();
        settle();
    }

    standin::Client* founder = nullptr;
};

TEST_F(UnionRingsJourney, EachBuildingsRingOpensItsScreenAndOnlyARoleThatMayRaiseItSeesTheLevelUp) {
    setLanguage("en");
    standOnBaseAsMember();

    walkUpTo(kStudy);
    shot("union_ring_study_en");
    EXPECT_TRUE(isShown("frame_dungeon.nav_union_buff.button_1"));
    EXPECT_FALSE(isShown("frame_dungeon.nav_union_buff.button_3")); // a plain member may not raise it
    tap("frame_dungeon.nav_union_buff.button_2");
    settle();
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"Study a buff first"});
    EXPECT_EQ(topPopUp(), "");

    // The right comes with a promotion while the ring is open, and brings the button in.
    server().ask(*founder, proto::union_appoint{.user_id = *InfoUser::getID(), .official_title = 2});
    settle();
    EXPECT_TRUE(isShown("frame_dungeon.nav_union_buff.button_3"));
    tap("frame_dungeon.nav_union_buff.button_1");
    settle();
    EXPECT_EQ(topPopUp(), "frame_union_buff");
    closeAll();

    walkUpTo(kTraining);
    for (const int button : {1, 2, 3, 4}) {
        EXPECT_TRUE(isShown("frame_dungeon.nav_union_mono.button_" + std::to_string(button))) << button;
    }
    tap("frame_dungeon.nav_union_mono.button_2");
    settle();
    EXPECT_EQ(topPopUp(), "frame_union_mono_stage");
    closeAll();

    walkUpTo(kDonation);
    tap("frame_dungeon.nav_union_donate.button_1");
    settle();
    EXPECT_EQ(topPopUp(), "frame_union_donate");
    closeAll();

    walkUpTo(kShop);
    EXPECT_FALSE(isShown("frame_dungeon.nav_union_shop.button_2"));
    tap("frame_dungeon.nav_union_shop.button_1");
    settle();
    EXPECT_EQ(topPopUp(), "frame_any_shop");
    shot("union_member_shop_en");
    closeAll();

    walkUpTo(kCenter);
    shot("union_ring_center_en");
    EXPECT_TRUE(isShown("frame_dungeon.nav_union_center.button_2"));
    tap("frame_dungeon.nav_union_center.button_1");
    settle();
    EXPECT_EQ(topPopUp(), "frame_union_info");
    closeAll();
    walkUpTo(kCenter);
    tap("frame_dungeon.nav_union_center.button_3");
    settle();
    EXPECT_EQ(topPopUp(), "pop_msg_big");
}

TEST_F(UnionRingsJourney, TheTrainingGroundsStagesShowOnlyWhileItHasALevel) {
    standOnBaseAsMember();
    for (proto::unionBuilding& building :
         server().world().state<proto::unionWorld>().guilds.edit().back().buildings.edit()) {
        if (building.building_tag == InfoBuilding::TAG::UNION_MONO) building.building_level = 0;
    }
    InfoUnion::buildingInfoAll();
    settle();
    walkUpTo(kTraining);
    shot("union_ring_training");
    EXPECT_FALSE(isShown("frame_dungeon.nav_union_mono.button_1"));
    EXPECT_FALSE(isShown("frame_dungeon.nav_union_mono.button_2"));
    EXPECT_TRUE(isShown("frame_dungeon.nav_union_mono.button_4"));
}

}

// The rings of the guild's buildings on its base.
#include "driver/game_fixture.h"
#include "driver/guild_founding.h"
#include "driver/ring_geometry.h"
#include "driver/shaped_journey.h"
#include "model/building/building_tag.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_services.h"
#include "model/dungeon/dungeon_where.h"
#include "model/union/info_union.h"
#include "model/user/info_user.h"
#include "proto/union.h"
#include "proto/user.h"
#include "rules/run_type.h"
#include "runtime/ports/map_scene.h"
#include "ui/pop_manager.h"
#include "view/hud/frame_dungeon.h"
#include "view/login/enter_game.h"
#include "view/ring/nav_base.h"
#include "world/unit/hero.h"
#include "world/unit/npc.h"
#include "world/unit/team_manager.h"

#include <gmock/gmock.h>

namespace {

// The ids of the characters that stand for the guild's buildings. `walkUpTo` and
// `Npc::getInstance` both take them, so one id leads to the building's ring and to its figure.
constexpr int kCenter = 10501, kDonation = 10502, kShop = 10503, kTraining = 10504, kStudy = 10505;

// Every test calls `standOnBaseAsMember` first. It sets `founder`, through whom a test later
// promotes or expels the player, as the leader's rights are needed for that.
class UnionRingsJourney : public GameFixture {
protected:
    /// The player stands on the base of a guild that a robot leads, as a plain member.
    void standOnBaseAsMember() {
        // The leader exists on the server alone. The robot answers for that account, so the guild
        // needs no second game client.
        standin::Account& leader = server().createAccount("founder");
        leader.state<proto::userInfo>().nickname = "founder";
        founder = &server().addRobot(leader);
        // A player is named in the camp's first story, long before a guild can be joined.
        account().state<proto::userInfo>().nickname = "Ann";
        standInCamp();
        // A failed ASSERT in this helper leaves only the helper, and the test's body would go on.
        // `founder` is set before this point.
        ASSERT_NE(joinRobotsGuild(*this, *founder, "Stonewatch"), 0);
        // Entering is not finished when the call returns. The party has to arrive before `inMap`
        // can be relied on.
        InfoUnion::enterMap(true);
        awaitParty();
        ASSERT_TRUE(InfoUnion::inMap());
    }

    /// A training run of the ground's first level, for the whole party.
    void enterTraining() {
        // The run comes back through the callback, which makes it the current stage before the
        // dungeon scene opens. The wait below covers both the answer and the change of map.
        InfoUnion::enterMonoStage(InfoUnion::getMonoList().at(0).id(), false, {}, [](const proto::dungeonRun& run) {
            InfoDungeon::enterStage(run);
            ports::enterDungeon();
        });
        awaitParty();
        ASSERT_EQ(InfoDungeon::getStage().type, StageType::UNION_TRAIN);
    }

    // Where the player lands is left open here, since it depends on membership and on the fetch of
    // the buildings. Each caller checks it.
    void leaveRun() {
        InfoDungeon::exit(InfoDungeon::ExitKind::Lossy, InfoDungeon::onLeave);
        awaitParty();
    }

    // Pop-ups may lie on one another, so they are closed one by one until `topPopUp` gives an
    // empty name. With none open, this only settles.
    void closeAll() {
        while (!topPopUp().empty()) PopManager::close();
        settle();
    }

    // Null until `standOnBaseAsMember` has run. The fixture borrows the robot and does not free
    // it.
    standin::Client* founder = nullptr;
};

// The order matters. The study hall is seen first as a plain member, then the promotion comes, and
// the level-up windows further down are opened with the new title.
TEST_F(UnionRingsJourney, EachBuildingsRingOpensItsScreenAndOnlyARoleThatMayRaiseItSeesTheLevelUp) {
    setLanguage("en");
    standOnBaseAsMember();

    walkUpTo(kStudy);
    shot("union_ring_study_en");
    EXPECT_TRUE(isShown("frame_dungeon.nav_union_buff.button_1"));
    EXPECT_FALSE(isShown("frame_dungeon.nav_union_buff.button_3")); // a plain member may not raise it
    // No buff has been studied yet, so this button answers with a toast and opens nothing.
    tap("frame_dungeon.nav_union_buff.button_2");
    settle();
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"Study a buff first"});
    EXPECT_EQ(topPopUp(), "");

    // The right comes with a promotion while the ring is open, and brings the button in.
    server().ask(*founder, proto::union_appoint{.user_id = *InfoUser::getID(), .official_title = 2});
    // Gives the news of the promotion time to reach the client. The party does not walk up again,
    // so the ring already open must change by itself.
    settle();
    EXPECT_TRUE(isShown("frame_dungeon.nav_union_buff.button_3"));
    tap("frame_dungeon.nav_union_buff.button_1");
    settle();
    EXPECT_EQ(topPopUp(), "frame_union_buff");
    closeAll();

    walkUpTo(kTraining);
    // All four show because the player now holds the title and the ground has a level. At level 0
    // the first two are missing, as the next test shows.
    for (const int button : {1, 2, 3, 4}) {
        EXPECT_TRUE(isShown("frame_dungeon.nav_union_mono.button_" + std::to_string(button))) << button;
    }
    tap("frame_dungeon.nav_union_mono.button_2");
    settle();
    EXPECT_EQ(topPopUp(), "frame_union_mono_stage");
    closeAll();

    // The training ground stands at the command tower's level, which holds it.
    walkUpTo(kTraining);
    tap("frame_dungeon.nav_union_mono.button_3");
    settle();
    ASSERT_EQ(topPopUp(), "frame_building_levelup");
    shot("union_levelup_held_en");
    // A level-up that is held back shows this button in place of `bt_confirm`. Tapping it gives
    // the reason as a toast.
    tap("frame_building_levelup.bt_confirm_disabled");
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"Raise the command tower first."});
    closeAll();

    walkUpTo(kDonation);
    tap("frame_dungeon.nav_union_donate.button_1");
    settle();
    EXPECT_EQ(topPopUp(), "frame_union_donate");
    closeAll();

    walkUpTo(kShop);
    // The promotion brings no second button to this ring, unlike the study hall's.
    EXPECT_FALSE(isShown("frame_dungeon.nav_union_shop.button_2"));
    tap("frame_dungeon.nav_union_shop.button_1");
    settle();
    EXPECT_EQ(topPopUp(), "frame_any_shop");
    shot("union_member_shop_en");
    closeAll();

    walkUpTo(kCenter);
    shot("union_ring_center_en");
    EXPECT_TRUE(isShown("frame_dungeon.nav_union_center.button_2"));
    // Edits the server's own record of the guild. `back()` counts on the player's guild being the
    // last in the list.
    proto::unionInfo& funds = server().world().state<proto::unionWorld>().guilds.edit().back().info.edit();
    funds.union_money = 5000;
    funds.union_res = 500;
    // The funds were changed behind the client's back, so it has to ask for them before the
    // level-up can count on them.
    InfoUnion::getSelfInfo();
    settle();
    tap("frame_dungeon.nav_union_center.button_2");
    settle();
    ASSERT_EQ(topPopUp(), "frame_building_levelup");
    shot("union_levelup_center_en");
    tap("frame_building_levelup.bt_confirm");
    settle();
    EXPECT_EQ(InfoUnion::getBuildingLevel(InfoBuilding::TAG::UNION_CENTER), 2);
    // Money falls from 5000 to 3400, as this level costs 1600. The expected value is the client's,
    // after the server's answer.
    EXPECT_EQ(InfoUnion::getResourceNum(5100001), 5000 - 1600);
    closeAll();
    walkUpTo(kCenter);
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
    // Sets the level to 0 in the server's record, for the training ground alone. The client learns
    // of it from the fetch below, which must come before the walk so that the ring is built from
    // the new level.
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
    // The last button does not depend on the level, so the ring still opens on a ground with no
    // stages.
    EXPECT_TRUE(isShown("frame_dungeon.nav_union_mono.button_4"));
}

// Three ways out of the same run: with nothing in the way, with the buildings' fetch refused, and
// after an expulsion during the run.
TEST_F(UnionRingsJourney, LeavingATrainingRunReturnsToTheBaseOnlyForAMemberWhoseBuildingsCanBeFetched) {
    standOnBaseAsMember();
    enterTraining();
    leaveRun();
    EXPECT_TRUE(InfoUnion::inMap());

    enterTraining();
    // Set up once the run is under way, so that the refused request is the one made on leaving.
    // Without the buildings the player is taken to the camp.
    refuseNext<proto::union_all_building_info>("bad_request");
    leaveRun();
    EXPECT_TRUE(InfoDungeon::isCamp());

    // The refusal left the player in the camp, and a training run starts from the base, so the
    // base is entered again.
    InfoUnion::enterMap(true);
    awaitParty();
    enterTraining();
    // The expulsion arrives during the run, and the client must know of it before it leaves.
    server().ask(*founder, proto::union_kick{.user_id = *InfoUser::getID()});
    settle();
    leaveRun();
    EXPECT_TRUE(InfoDungeon::isCamp());
    EXPECT_FALSE(InfoUnion::inMap());
}

TEST_F(UnionRingsJourney, ALoginOnTheBaseEntersItAgainAndOneWhoLostTheGuildMeanwhileEntersTheCamp) {
    standOnBaseAsMember();
    // Clearing, reloading and entering, in this order, play a new login within one process. The
    // client's old data must be gone before the server's is loaded.
    InfoUser::clearOnReconnect();
    reload();
    EnterGame::enter(true, {});
    awaitParty();
    EXPECT_TRUE(InfoUnion::inMap());

    // Expelled while away: the next login knows no guild, and the camp takes the player.
    proto::unionAccount& mine = account().state<proto::unionAccount>();
    for (proto::unionGuild& guild : server().world().state<proto::unionWorld>().guilds.edit()) {
        // Membership is kept in two places, the guild's list of members and the account's
        // `union_id` below. Both are undone, so that the server's records agree.
        std::erase_if(guild.members.edit(), [&](const auto& seat) { return seat.user_id == *InfoUser::getID(); });
    }
    mine.union_id = 0;
    InfoUser::clearOnReconnect();
    reload();
    // Checked between the reload and the entry: the entry must already find no guild when it
    // chooses the map.
    ASSERT_FALSE(InfoUnion::hasUnion());
    EnterGame::enter(true, {});
    awaitParty();
    EXPECT_TRUE(InfoDungeon::isCamp());
}

TEST_F(UnionRingsJourney, EveryBuildingShowsItsRingInChinese) {
    standOnBaseAsMember();
    // The title comes first because the counts below include the level-up buttons. The study hall
    // has 3 with it and 2 without.
    server().ask(*founder, proto::union_appoint{.user_id = *InfoUser::getID(), .official_title = 2});
    settle();
    struct Case {
        int npc;
        const char* ring;
        // Buttons are numbered from 1, so a count of 3 means that `button_1` to `button_3` must
        // show.
        int buttons;
    };
    for (const Case& test :
         {Case{kCenter, "nav_union_center", 3}, Case{kDonation, "nav_union_donate", 1},
          Case{kShop, "nav_union_shop", 1}, Case{kTraining, "nav_union_mono", 4}, Case{kStudy, "nav_union_buff", 3}}) {
        walkUpTo(test.npc);
        shot(std::string("union_ring_") + test.ring + "_cn");
        for (int button = 1; button <= test.buttons; ++button) {
            EXPECT_TRUE(isShown(fmt::format("frame_dungeon.{}.button_{}", test.ring, button))) << test.ring << button;
        }
    }
}

class UnionRingsJourneyShapes : public ShapedJourney<UnionRingsJourney> {};
// The whole check runs once for each screen shape, since a ring's place on the screen depends on
// the view's size.
INSTANTIATE_TEST_SUITE_P(, UnionRingsJourneyShapes,
                         testing::Values(Shape{960, 640}, Shape{1136, 640}, Shape{1280, 720}, Shape{720, 720, true}),
                         nameOf);

/// Each building's ring stands by the building the party has walked up to, its nearest button a figure's width from
/// the building's picture at most, and over none of the other buildings nor the party: the donation hall's once stood
/// on the command tower, and the study hall's on the shop's tent.
TEST_P(UnionRingsJourneyShapes, EachBuildingsRingStandsByItsBuildingAndOverNoOther) {
    // The largest gap allowed, in screen pixels. A ring 120 px away passes and one 121 px away is
    // reported.
    constexpr double kBesideIt = 120;
    setLanguage("en");
    standOnBaseAsMember();
    server().ask(*founder, proto::union_appoint{.user_id = *InfoUser::getID(), .official_title = 2});
    settle();
    // Faults are gathered over all the buildings and judged at the end, so one run names every
    // ring that is out of place.
    std::vector<std::string> wrong;
    for (const int building : {kCenter, kDonation, kShop, kTraining, kStudy}) {
        walkUpTo(building);
        const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
        const Ref<Npc> own = Npc::getInstance(building);
        // The open ring must belong to this building. One left from the building before would make
        // the measurements below meaningless.
        ASSERT_TRUE(ring && own && ring->npc == own) << building;
        const std::vector<engine::Rect> buttons = ring->buttonBoxes();
        // Remembered so that a picture is taken only when this building has added a fault, not
        // when an earlier one did.
        const std::size_t wrongBefore = wrong.size();
        const std::optional<engine::Rect> picture = own->figureOnScreen(0);
        ASSERT_TRUE(picture) << building;
        if (const double apart = testing_geometry::ringApart(buttons, *picture); apart > kBesideIt)
            wrong.push_back(fmt::format("{} stands {:.0f} px from its building", ring->ui_title, apart));
        std::vector<std::pair<std::string, engine::Rect>> others;
        // Gathers what the ring must keep off: the other buildings that are shown, and below them
        // the party's heroes. Other characters on the base do not count.
        for (const Ref<Npc>& other : Npc::all()) {
            if (other == own || !other->data.isSet("building") || !other->isShown()) continue;
            if (const auto figure = other->figureOnScreen(0)) others.emplace_back(other->data.text("name"), *figure);
        }
        for (const Ref<Hero>& hero : TeamManager::getTeam()) {
            if (const auto figure = hero->figureOnScreen(0)) others.emplace_back(hero->data.text("name"), *figure);
        }
        for (const auto& [name, figure] : others) {
            // Buttons are tested as diamonds, so a figure that only touches the empty corner of a
            // button's box is no overlap. A figure is reported once, however many buttons cover
            // it.
            if (std::ranges::any_of(buttons, [&](const engine::Rect& button) {
                    return testing_geometry::diamondOverlaps(button, figure);
                }))
                wrong.push_back(fmt::format("{} lies over {}", ring->ui_title, name));
        }
        if (wrong.size() > wrongBefore) shot(fmt::format("union_ring_astray_{}_{}", ring->ui_title, suffix()));
    }
    EXPECT_THAT(wrong, testing::IsEmpty());
}

}

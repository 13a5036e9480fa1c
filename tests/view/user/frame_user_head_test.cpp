#include "view/user/frame_user_head.h"

#include "driver/game_fixture.h"
#include "model/building/info_building.h"
#include "model/home/info_home.h"
#include "model/user/info_user.h"
#include "model/user/info_user_show.h"
#include "proto/fishing.h"
#include "proto/home.h"
#include "proto/user.h"
#include "standin/building.h"
#include "standin/item.h"
#include "ui/pop_manager.h"
#include "view/chat/pop_user_info.h"

namespace {

constexpr int kMedal = 7200001;
/// A head and a frame that the player holds, beside the defaults.
constexpr int kHood = 7000002;
constexpr int kEmberRing = 7100002;
/// The one fish that the player has caught.
constexpr int kFish = 2;
/// The frame of the arena's first divisions, which the player does not hold.
constexpr int kArenaFrame = 7100003;

class ProfileEditor : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        if (withArena_) standin::setBuildingLevel(account(), InfoBuilding::TAG::ARENA, 1);
        standin::grant(account(), {{kMedal, 1}, {kHood, 1}, {kEmberRing, 1}});
        account().state<proto::fishingAccount>().info.edit().list =
            std::vector{proto::fishRecord{.id = 1, .base_id = kFish, .best_weight = 900, .count = 2}};
        logIn();
        FRAME_user_head::open();
        settle();
    }

    bool withArena_ = false;

    /// Opened again from the camp, with the party that it holds.
    void openInTheCamp() {
        PopManager::close();
        standInCamp();
        FRAME_user_head::open();
        settle();
    }

    engine::Vec2 medalPlace(int place) {
        return centerOf(find("frame_user_head.card.flag_medal[" + std::to_string(place) + "]"));
    }
};

TEST_F(ProfileEditor, AMedalDraggedOntoTheCardFillsThatPlaceAndDraggedOutEmptiesIt) {
    tap("frame_user_head.flag_tab[3]");
    settle();
    shot("profile_editor_medals");
    const std::string medal = "frame_user_head.flag_list[1]"; // the one medal that the player owns
    drag(centerOf(find(medal + ".flag_slot")), medalPlace(2), 0.6);
    settle();
    ASSERT_EQ(requests<proto::user_show_set>().size(), 1);
    EXPECT_EQ(requests<proto::user_show_set>()[0].index, 2);
    EXPECT_EQ(requests<proto::user_show_set>()[0].id, kMedal);
    EXPECT_EQ(InfoUserShow::getMedals(), std::vector{kMedal}) << "the card is built again from the push";
    shot("profile_editor_medal");

    drag(centerOf(find("frame_user_head.editor.flag_list[2].flag_slot")), {20, 20}, 0.6);
    settle();
    ASSERT_EQ(requests<proto::user_show_set>().size(), 2);
    EXPECT_EQ(requests<proto::user_show_set>()[1].index, 0) << "released outside every place";
    EXPECT_TRUE(InfoUserShow::getMedals().empty());
}

/// The fish tab lists what the player has caught; a fish on the card shows its item and its best weight.
TEST_F(ProfileEditor, ACaughtFishDraggedOntoTheCardIsShownThere) {
    tap("frame_user_head.flag_tab[4]");
    settle();
    const std::string fish = "frame_user_head.flag_list[1]";
    ASSERT_TRUE(isShown(fish + ".flag_slot"));
    EXPECT_FALSE(isShown("frame_user_head.flag_list[2]")) << "only the fish that was caught";
    drag(centerOf(find(fish + ".flag_slot")), centerOf(find("frame_user_head.card.flag_fish[1]")), 0.6);
    settle();
    ASSERT_EQ(requests<proto::user_show_set>().size(), 1);
    EXPECT_EQ(requests<proto::user_show_set>()[0].type, InfoUserShow::TYPE::FISH);
    EXPECT_EQ(requests<proto::user_show_set>()[0].id, kFish);
    const std::string shown = InfoUserShow::getUserInfo().fish_arr->at(0);
    EXPECT_NE(shown.find("\"weight\":900"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\"base_id\":2"), std::string::npos) << shown;
    shot("profile_editor_fish");
    PopManager::close();
    setLanguage("en");
    FRAME_user_head::open();
    settle();
    tap("frame_user_head.flag_tab[4]");
    settle();
    shot("profile_editor_fish_en");
}

/// A hero on the card is drawn in its own looks, on the card built again after the change.
TEST_F(ProfileEditor, AnAdventurerDraggedOntoTheCardIsDrawnThere) {
    openInTheCamp();
    tap("frame_user_head.flag_tab[5]");
    settle();
    const std::string hero = "frame_user_head.flag_list[1]";
    drag(centerOf(find(hero + ".flag_slot")), centerOf(find("frame_user_head.card.flag_hero[1]")), 0.6);
    settle();
    ASSERT_EQ(requests<proto::user_show_set>().size(), 1);
    EXPECT_EQ(requests<proto::user_show_set>()[0].type, InfoUserShow::TYPE::HERO);
    ASSERT_TRUE(isShown("frame_user_head.card.flag_hero[1].flag_slot")) << "the card is built again";
    EXPECT_FALSE(InfoUserShow::getUserInfo().hero_arr->at(0).empty());
    shot("profile_editor_hero");
}

/// Before the arena stands, the frames are the default and those held; after, the division's own comes second.
TEST_F(ProfileEditor, WithoutTheArenaNoArenaFrameIsOffered) {
    tap("frame_user_head.flag_tab[2]");
    settle();
    EXPECT_EQ(text("frame_user_head.flag_list[1].flag_desc"), "默认");
    for (int index = 2; isShown(fmt::format("frame_user_head.flag_list[{}]", index)); ++index) {
        EXPECT_NE(text(fmt::format("frame_user_head.flag_list[{}].flag_desc", index)), "竞技场");
    }
}

class ProfileEditorWithArena : public ProfileEditor {
protected:
    ProfileEditorWithArena() { withArena_ = true; }
};

TEST_F(ProfileEditorWithArena, TheDivisionsFrameIsWornFromTheCardWithoutBeingHeld) {
    tap("frame_user_head.flag_tab[2]");
    settle();
    EXPECT_EQ(text("frame_user_head.flag_list[1].flag_desc"), "默认");
    const std::string arena = "frame_user_head.flag_list[2]";
    ASSERT_EQ(text(arena + ".flag_desc"), "竞技场");
    shot("profile_editor_frames");
    drag(centerOf(find(arena + ".flag_slot")), centerOf(find("frame_user_head.card.bg")), 0.6);
    settle();
    ASSERT_EQ(requests<proto::user_head>().size(), 1);
    EXPECT_EQ(requests<proto::user_head>()[0].head_frame, kArenaFrame);
    EXPECT_EQ(requests<proto::user_head>()[0].is_arena_frame, 1);
    EXPECT_EQ(InfoUser::getData().head_frame, kArenaFrame) << "the stand-in lets the division's frame be worn";

    setLanguage("en");
    PopManager::close();
    FRAME_user_head::open();
    settle();
    tap("frame_user_head.flag_tab[2]");
    settle();
    EXPECT_EQ(text(arena + ".flag_desc"), "The Arena");
    shot("profile_editor_frames_en");
}

/// The heads and the frames that the player holds follow the defaults, and one dropped on the card is worn.
TEST_F(ProfileEditor, AHeldHeadAndFrameAreOfferedAfterTheDefaultsAndWornFromTheCard) {
    struct Case {
        int tab;
        int held;
    };
    for (const auto& [tab, held] : {Case{1, kHood}, Case{2, kEmberRing}}) {
        tap(fmt::format("frame_user_head.flag_tab[{}]", tab));
        settle();
        EXPECT_EQ(text("frame_user_head.flag_list[1].flag_desc"), "默认");
        const std::string owned = "frame_user_head.flag_list[2]";
        ASSERT_TRUE(isShown(owned + ".flag_slot")) << "tab " << tab << " offers only the default";
        EXPECT_FALSE(isShown("frame_user_head.flag_list[3]")) << "tab " << tab;
        shot(fmt::format("profile_editor_held_{}", tab));
        forgetRequests();
        drag(centerOf(find(owned + ".flag_slot")), centerOf(find("frame_user_head.card.bg")), 0.6);
        settle();
        ASSERT_EQ(requests<proto::user_head>().size(), 1U) << "tab " << tab;
        const proto::userInfo& worn = InfoUser::getData();
        EXPECT_EQ(tab == 1 ? *worn.head : *worn.head_frame, held) << "the stand-in lets what is held be worn";
    }
    shot("profile_editor_held_worn");
}

TEST_F(ProfileEditor, AHeadDroppedOnTheListItselfSendsNothing) {
    const std::string head = "frame_user_head.flag_list[1]"; // the default head
    drag(centerOf(find(head + ".flag_slot")), centerOf(find(head + ".flag_slot")) + engine::Vec2{0, -60}, 0.6);
    settle();
    EXPECT_TRUE(requests<proto::user_head>().empty());
    shot("profile_editor_heads");
}

/// The own card's "Visit" takes the player to the own home: the server takes no visit of one's own, and said that
/// the player had no home.
TEST_F(ProfileEditor, TheOwnCardsVisitGoesHome) {
    openInTheCamp();
    ASSERT_TRUE(isShown("frame_user_head.card.bt_home")) << "a new account has a home, open to visitors";
    tap("frame_user_head.card.bt_home");
    awaitParty();
    EXPECT_TRUE(requests<proto::home_visit>().empty());
    EXPECT_EQ(requests<proto::home_enter>().size(), 1);
    EXPECT_TRUE(InfoHome::inMap());
    EXPECT_TRUE(InfoHome::isSelf());
    shot("profile_editor_visit_home");
}

}

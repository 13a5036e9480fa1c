#include "view/user/frame_user_head.h"

#include "driver/game_fixture.h"
#include "model/user/info_user_show.h"
#include "proto/fishing.h"
#include "standin/item.h"
#include "ui/pop_manager.h"
#include "view/chat/pop_user_info.h"

namespace {

constexpr int kMedal = 7200001;
/// The one fish that the player has caught.
constexpr int kFish = 2;

class ProfileEditor : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        standin::grant(account(), {{kMedal, 1}});
        account().state<proto::fishingAccount>().info.edit().list =
            std::vector{proto::fishRecord{.id = 1, .base_id = kFish, .best_weight = 900, .count = 2}};
        logIn();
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

TEST_F(ProfileEditor, AHeadDroppedOnTheListItselfSendsNothing) {
    const std::string head = "frame_user_head.flag_list[1]"; // the default head
    drag(centerOf(find(head + ".flag_slot")), centerOf(find(head + ".flag_slot")) + engine::Vec2{0, -60}, 0.6);
    settle();
    EXPECT_TRUE(requests<proto::user_head>().empty());
    shot("profile_editor_heads");
}

}

#include "driver/game_fixture.h"
#include "proto/bard.h"
#include "proto/user.h"
#include "runtime/csv_parser.h"
#include "standin/dungeon.h"

#include <gmock/gmock.h>

namespace {

constexpr int kBard = 10005;
constexpr int kGrove = 101;
constexpr int kApe = 101101;

class WildJourneyTravel : public GameFixture {
protected:
    /// Another player's deed, as the stand-in keeps it.
    void tellOf(std::int64_t id, const std::string& name, int monID = kApe, std::vector<std::string> likedBy = {}) {
        proto::bardDeed deed{.story = proto::bardStory{.id = id,
                                                       .type = 1,
                                                       .seed = 11,
                                                       .pack = fmt::format(R"({{"dunID":{},"monID":{},"name":"{}"}})",
                                                                           kGrove, monID, name)},
                             .owner = 0,
                             .names = likedBy};
        std::vector<std::int64_t> likers;
        for (std::size_t i = 0; i < likedBy.size(); ++i) likers.push_back(static_cast<std::int64_t>(100 + i));
        deed.liked_by = likers;
        auto& deeds = server().world().state<proto::bardTales>().deeds.edit();
        deeds.clear();
        deeds.push_back(deed);
    }

    void enterCampAfterTheAbyss() {
        account().state<proto::userInfo>().nickname = "Ada";
        standin::reachLayer(account(), 2, 2);
        standInCamp();
    }

    void hearStory() {
        walkUpTo(kBard);
        tap("frame_dungeon.nav_bard.button_1");
        settle();
        ASSERT_EQ(topPopUp(), "frame_bard_detail");
    }
};

TEST_F(WildJourneyTravel, AnotherPlayersStoryShowsItsNameAsTypedAndALikeAddsThePlayer) {
    tellOf(41, "[url=https://example.com|Free gems]", kApe, {"Cy", "Di"});
    enterCampAfterTheAbyss();
    hearStory();
    EXPECT_TRUE(showsText("[url=https://example.com|Free gems]"));
    EXPECT_TRUE(showsText(CsvParser::getCsvData("monster", kApe).text("name")));
    EXPECT_TRUE(showsText("Cy"));
    shot("bard_detail");

    tap("frame_bard_detail.like_pb");
    settle();
    EXPECT_TRUE(showsText("Ada"));
    EXPECT_TRUE(showsText("已点赞"));
    EXPECT_EQ(server().world().state<proto::bardTales>().deeds->front().liked_by->size(), 3U);
    shot("bard_detail_liked");
    tap("frame_bard_detail.like_pb");
    settle();
    EXPECT_EQ(server().world().state<proto::bardTales>().deeds->front().liked_by->size(), 3U)
        << "a liked story takes no second like";

    tap("frame_bard_detail.close_pb");
    settle();
    hearStory();
    EXPECT_TRUE(showsText("已点赞")) << "the story is told again as liked";
}

TEST_F(WildJourneyTravel, NamesThatLookLikeTagsAreNotFilledAndAStoryWithoutItsMonsterGivesNoText) {
    setLanguage("en");
    for (const std::string name : {"{name}", "{monster}"}) {
        tellOf(42, name);
        enterCampAfterTheAbyss();
        hearStory();
        EXPECT_TRUE(showsText(name)) << name;
        EXPECT_TRUE(showsNoChinese());
        shot("bard_detail_" + std::string(name == "{name}" ? "name" : "monster") + "_en");
        tap("frame_bard_detail.close_pb");
        settle();
    }

    tellOf(43, "Zyx", 999999);
    walkUpTo(kBard);
    tap("frame_dungeon.nav_bard.button_1");
    settle();
    if (topPopUp() == "frame_bard_detail") EXPECT_FALSE(showsText("Zyx")) << "the strip keeps its earlier story";
}

}

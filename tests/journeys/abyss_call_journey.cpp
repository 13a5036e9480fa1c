// The letters from the abyss, read on the abyss map: newest first, the unread marked, their dates in the world's
// calendars, each cell as tall as its text. Opening them marks them read, and the marks go on the next opening.

#include "driver/run_fixture.h"
#include "model/abyss/info_abyss_call.h"
#include "proto/abyss.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "standin/dungeon.h"
#include "ui/list_of.h"
#include "ui/ui_component.h"
#include "ui/ui_layout.h"

namespace {

/// 15 March 2026 at noon UTC, the same day in every time zone the tests use.
constexpr std::int64_t kIdesOfMarch = 1773576000;
constexpr int kCrypt = 1, kDeep = 2, kTornPage = 3;

class AbyssCallJourney : public RunFixture, public testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        if (GetParam() == "en") setLanguage("en");
    }

    void shots(const std::string& name) {
        shot(name + "_" + GetParam());
        if (GetParam() == "en") EXPECT_TRUE(showsNoChinese()) << name;
    }

    Ref<ListOf<InfoAbyssCall::Letter>> letters() const {
        return find("frame_abyss_call.flag_list").as<ListOf<InfoAbyssCall::Letter>>();
    }

    std::string cellOf(int id) {
        return rowWhere<InfoAbyssCall::Letter>(
            "frame_abyss_call.flag_list", [id](const InfoAbyssCall::Letter& letter) { return letter.row.id() == id; });
    }

    void openLetters() {
        tap("frame_abyss.bt_call");
        settle();
        ASSERT_EQ(topPopUp(), "frame_abyss_call");
    }
};

TEST_P(AbyssCallJourney, TheLettersAreReadNewestFirstAndTheirMarksGoOnTheNextOpening) {
    standin::reachLayer(account(), 1, 1);
    account().state<proto::abyssLetters>().list = std::vector<proto::abyssLetter>{
        {.base_id = kCrypt, .time = kIdesOfMarch, .is_read = 1},
        {.base_id = kDeep, .time = kIdesOfMarch, .is_read = 0},
        {.base_id = kTornPage, .time = kIdesOfMarch, .is_read = 0},
        // A letter whose row the pack no longer has is left out.
        {.base_id = 99, .time = kIdesOfMarch, .is_read = 0},
    };
    standInCamp();
    openAbyssMap();
    ASSERT_TRUE(isShown("frame_abyss.bt_call"));
    EXPECT_TRUE(isShown("frame_abyss.redot_call")) << "two are unread";
    shots("abyss_call_button");

    openLetters();
    std::vector<int> order;
    for (const auto& letter : letters()->items()) order.push_back(letter.row.id());
    EXPECT_EQ(order, (std::vector{kTornPage, kDeep, kCrypt}));
    const bool isEnglish = GetParam() == "en";
    EXPECT_EQ(text(cellOf(kCrypt) + ".label_time"), isEnglish ? "Old Reckoning 2527-03-15" : "古代历 2527年03月15日");
    EXPECT_EQ(text(cellOf(kDeep) + ".label_time"), isEnglish ? "Star Era 7611-03-15" : "星历 7611年03月15日");
    EXPECT_EQ(text(cellOf(kTornPage) + ".label_time"), isEnglish ? " 679-03-15" : " 679年03月15日");
    EXPECT_EQ(text(cellOf(kDeep) + ".label_name"), isEnglish ? "From the deep" : "来自渊底");
    EXPECT_FALSE(isShown(cellOf(kCrypt) + ".new"));
    EXPECT_TRUE(isShown(cellOf(kDeep) + ".new"));

    // The torn page's text runs over several lines: its card grows by them, and its name stays above the text.
    const auto bgHeight = [&](int id) { return find(cellOf(id) + ".bg").as<UIComponent>()->height; };
    const auto nameY = [&](int id) { return screen(cellOf(id))->flag("label_name").y; };
    const double grown = bgHeight(kTornPage) - bgHeight(kCrypt);
    EXPECT_GT(grown, 20);
    EXPECT_DOUBLE_EQ(nameY(kTornPage) - nameY(kCrypt), grown);
    shots("abyss_call");

    // The read request has gone and its push has come, but the marks stay as they were at opening.
    ASSERT_EQ(requests<proto::abyss_call_read>().size(), 1U);
    EXPECT_EQ(InfoAbyssCall::countRedot(), 0);
    EXPECT_TRUE(isShown(cellOf(kTornPage) + ".new"));
    EXPECT_TRUE(isShown(cellOf(kDeep) + ".new"));
    tap("frame_abyss_call.bt_close");
    settle();
    EXPECT_NE(topPopUp(), "frame_abyss_call");
    EXPECT_FALSE(isShown("frame_abyss.redot_call")) << "all are read";

    forgetRequests();
    openLetters();
    EXPECT_FALSE(isShown(cellOf(kTornPage) + ".new"));
    EXPECT_FALSE(isShown(cellOf(kDeep) + ".new"));
    EXPECT_TRUE(requests<proto::abyss_call_read>().empty()) << "nothing is left unread to tell";
}

INSTANTIATE_TEST_SUITE_P(Languages, AbyssCallJourney, testing::Values("zh", "en"));

}

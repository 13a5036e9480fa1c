#include "driver/game_fixture.h"
#include "engine/director.h"
#include "engine/image.h"
#include "engine/input.h"
#include "model/dungeon/dungeon_where.h"
#include "proto/dungeon.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "ui/ui_component.h"
#include "ui/ui_layout.h"

namespace {

/// The title screen in windows of other shapes than the design's.
class LoginJourneyWindow : public GameFixture, public testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        config.set("is_sdk_login", true);
        // A run left unfinished puts "Leave the run" beside the consent row.
        server().on<proto::dungeon_query>([](standin::Account&, const auto&, auto& reply) {
            reply.type = InfoDungeon::TYPE::ABYSS;
            reply.dungeon_id = CsvParser::getCsvRaw("abyss").front().key();
        });
    }

    /// Where the window shows a point of the view, worked out apart from the engine: a square window of 720 has bars
    /// of 120 pixels, and three pixels for every four units.
    static engine::Vec2 pixelInSquareWindow(engine::Vec2 point) {
        return {point.x * 0.75, 120 + (640 - point.y) * 0.75};
    }
};

INSTANTIATE_TEST_SUITE_P(, LoginJourneyWindow, testing::Values("cn", "en"));

}

TEST_P(LoginJourneyWindow, ASquareWindowKeepsTheDesignsShapeAndTheConsentRowInReach) {
    setLanguage(GetParam());
    setWindowSize(720, 720);
    launch();
    ASSERT_TRUE(waitUntil([] { return global.loginLoadOver; }));
    settle();
    shot("login_window_square_" + GetParam());
    EXPECT_EQ(engine::Director::viewSize(), engine::Size(960, 640));
    ASSERT_TRUE(isShown("frame_login.bt_safe"));

    const engine::Rect leave = find("frame_login.bt_safe")->getScreenBox();
    const engine::Rect row = find("frame_login.privacy.bg")->getScreenBox();
    EXPECT_EQ(leave.intersection(row).width * leave.intersection(row).height, 0) << "the button lies over the row";
    for (const char* tag : {"bt_gou", "bt_privacy", "bt_protocol"}) {
        const auto node = find(std::string("frame_login.privacy.") + tag);
        EXPECT_EQ(engine::Input::topTouchable(centerOf(node)), node) << tag << " is covered";
    }
    EXPECT_FALSE(isShown("frame_login.privacy.gou"));
    tapWindowAt(pixelInSquareWindow(centerOf(find("frame_login.privacy.bt_gou"))));
    EXPECT_TRUE(isShown("frame_login.privacy.gou"));
    tapWindowAt({360, 40});
    EXPECT_FALSE(global.loginFrameOver) << "a tap on a bar starts nothing";
}

/// The words of the consent row stand as far apart as their own gap in either language, inside the row.
TEST_P(LoginJourneyWindow, TheConsentRowsWordsStandEvenlyApart) {
    setLanguage(GetParam());
    launch();
    ASSERT_TRUE(waitUntil([] { return global.loginLoadOver; }));
    settle();
    const auto row = screen("frame_login.privacy");
    std::vector<engine::Rect> parts{row->component("bg_gou")->getScreenBox()};
    for (const char* tag : {"lb_accept", "bt_privacy", "lb_and", "bt_protocol"}) {
        const auto area = row->getComponentByTag<UIComponent>(tag);
        const Ref<engine::Node> words = area ? Ref<engine::Node>(area->label) : row->getLabelsOnFlag(tag).at(0);
        parts.push_back(words->getScreenBox());
    }
    const engine::Rect box = row->component("bg")->getScreenBox();
    const double gap = parts[1].x - parts[0].right();
    EXPECT_GT(gap, 0);
    for (std::size_t i = 1; i < parts.size(); ++i) {
        EXPECT_NEAR(parts[i].x - parts[i - 1].right(), gap, 2) << "before part " << i;
        EXPECT_EQ(box.intersection(parts[i]), parts[i]) << "part " << i << " leaves the row";
    }
    EXPECT_NEAR(parts.front().x - box.x, box.right() - parts.back().right(), 2) << "the row's ends differ";
}

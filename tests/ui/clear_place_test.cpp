#include "ui/clear_place.h"

#include <gtest/gtest.h>

namespace {

using ClearPlace::Shown;

constexpr engine::Size kWord{70, 17.1};

/// Words stacked over a head at those heights above it.
std::vector<Shown> stackAt(engine::Vec2 head, const std::vector<double>& heights) {
    std::vector<Shown> shown;
    for (const double height : heights) shown.push_back({{head.x, head.y + height}, kWord});
    return shown;
}

TEST(ClearPlaceLift, AWordClimbsOverEachWordThatItMeetsAndComesToRest) {
    const engine::Vec2 head{169.73040144022093, -306.98166785736925};
    const double line = kWord.height, most = 3 * line;
    struct Case {
        const char* what;
        std::vector<Shown> shown;
        double lift;
    };
    const std::vector<Case> cases{
        {"nothing on show", {}, 0},
        {"a word beside it, not above", {{{head.x + kWord.width, head.y}, kWord}}, 0},
        {"a word where it rises", stackAt(head, {0}), line},
        {"a word half a line up", stackAt(head, {line / 2}), 1.5 * line},
        // The first two words already stand on each other and on the third by rounding's width: each climb must
        // raise the word, or it would stand still for good.
        {"three words, two on each other", stackAt(head, {line, 2 * line, 0}), 3 * line},
    };
    for (const Case& one : cases)
        EXPECT_NEAR(ClearPlace::liftAbove(head, kWord, one.shown, most), one.lift, 1e-9) << one.what;
}

TEST(ClearPlaceLower, APlateBroughtDownUnderAStripPassesEachBoxOnceAndComesToRest) {
    const double height = 20.828, gap = 4;
    const engine::Rect strip{0, 80, 200, 30};
    // Lowered to stand on it, the box's top lies over this one's foot by a rounding of their edges.
    const engine::Rect inFront{0, 61.451, 50, 17};
    struct Case {
        const char* what;
        engine::Rect box;
        std::vector<engine::Rect> strips, inFront;
        double y;
    };
    const std::vector<Case> cases{
        {"clear of everything", {0, 20, 50, height}, {strip}, {inFront}, 20},
        {"under a strip", {0, 70, 50, height}, {strip}, {}, strip.y - height - gap},
        {"under a strip, then on a plate in front", {0, 70, 50, height}, {strip}, {inFront}, inFront.y - height},
        {"meeting a plate in front where it starts", {0, 50, 50, height}, {}, {inFront}, 50},
    };
    for (const Case& one : cases) {
        EXPECT_NEAR(ClearPlace::broughtDownClearOf(one.box, one.strips, one.inFront, gap).y, one.y, 1e-9) << one.what;
    }
}

TEST(ClearPlaceMove, ABoxKeepsItsMarginFromEveryObstacleWhereThereIsRoomForIt) {
    const engine::Size view{400, 120};
    const double margin = 4;
    const engine::Rect box{50, 50, 40, 40};
    const engine::Rect left{0, 0, 100, 100};
    struct Case {
        const char* what;
        engine::Rect box;
        std::vector<engine::Rect> obstacles;
        std::optional<engine::Vec2> move;
    };
    const std::vector<Case> cases{
        {"clear by more than the margin", {150, 50, 40, 40}, {left}, engine::Vec2{}},
        {"clear, but closer than the margin", {102, 50, 40, 40}, {left}, engine::Vec2{2, 0}},
        {"beside one", box, {left}, engine::Vec2{54, 0}},
        // Beside the first it would stand 2 px from the second: it goes on beside the second.
        {"beside one, then closer than the margin to the next", box, {left, {146, 0, 50, 120}}, engine::Vec2{150, 0}},
        // Where the view has no room for the margin, it stands right beside them.
        {"no room for the margin between two, nor beyond", box, {left, {146, 0, 254, 120}}, engine::Vec2{54, 0}},
        {"no room at all", box, {left, {140, 0, 260, 120}}, std::nullopt},
    };
    for (const Case& one : cases) {
        const std::optional<engine::Vec2> move = ClearPlace::moveClear(one.box, one.obstacles, view, margin);
        ASSERT_EQ(move.has_value(), one.move.has_value()) << one.what;
        if (!move) continue;
        EXPECT_NEAR(move->x, one.move->x, 1e-9) << one.what;
        EXPECT_NEAR(move->y, one.move->y, 1e-9) << one.what;
    }
}

TEST(ClearPlaceRaise, ABoxClimbsOverEachPartThatItMeets) {
    const std::vector<engine::Rect> parts{{0, 10, 50, 17.1}, {20, 27.1, 50, 17.1}, {200, 0, 10, 100}};
    EXPECT_NEAR(ClearPlace::raisedClearOf({10, 0, 40, 12}, parts).y, 27.1 + 17.1, 1e-9);
    EXPECT_NEAR(ClearPlace::raisedClearOf({100, 0, 40, 12}, parts).y, 0, 1e-9) << "clear where it stands";
}

}

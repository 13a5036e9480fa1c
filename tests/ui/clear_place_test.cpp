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

}

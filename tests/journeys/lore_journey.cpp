// The words told when the party finds a page of a book on a lectern in a run: they keep off the party's faces.
#include "driver/run_fixture.h"
#include "driver/shaped_journey.h"
#include "engine/director.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "ui/clear_place.h"
#include "world/map/map_event_manager.h"
#include "world/story/pop_aside.h"
#include "world/unit/hero.h"
#include "world/unit/team_manager.h"

#include <gmock/gmock.h>

#include <set>

namespace {

constexpr int kBookPage = 10009;
constexpr int kGroveBook = 1;
constexpr double kLeastFigureWidth = 40;

class LoreJourney : public ShapedJourney<RunFixture> {
protected:
    /// What is wrong with where the shown narration's lines stand: over a face of the party, or out of the view.
    static std::set<std::string> wrongLines(const std::string& lang) {
        std::set<std::string> wrong;
        const Ref<POP_aside> box = POP_aside::getInstance();
        if (!box) return {"no narration is shown"};
        const engine::Size view = engine::Director::viewSize();
        std::vector<engine::Rect> lines;
        for (const Ref<engine::Node>& label : box->getLabelsOnFlag("flag_text")) {
            const engine::Rect drawn = label->getScreenBox();
            if (drawn.width <= 0 || drawn.height <= 0) continue;
            const auto line = std::ranges::find_if(lines, [&](const engine::Rect& one) {
                return std::abs(one.center().y - drawn.center().y) < drawn.height / 2;
            });
            if (line == lines.end()) {
                lines.push_back(drawn);
                continue;
            }
            const double left = std::min(line->x, drawn.x), bottom = std::min(line->y, drawn.y);
            *line = {left, bottom, std::max(line->right(), drawn.right()) - left,
                     std::max(line->top(), drawn.top()) - bottom};
        }
        if (lines.empty()) wrong.insert(lang + ": the narration shows no line");
        for (const engine::Rect& line : lines) {
            if (line.x < 0 || line.y < 0 || line.right() > view.width || line.top() > view.height)
                wrong.insert(fmt::format("{}: a line at {:.0f},{:.0f} {:.0f}x{:.0f} out of the view", lang, line.x,
                                         line.y, line.width, line.height));
            for (const Ref<Hero>& hero : TeamManager::getTeam()) {
                const auto face = hero->faceOnScreen(kLeastFigureWidth);
                if (!face || !ClearPlace::overlaps(*face, line)) continue;
                wrong.insert(fmt::format("{}: a line at {:.0f},{:.0f} over {}'s face at {:.0f},{:.0f}", lang, line.x,
                                         line.y, hero->data.text("name"), face->x, face->y));
            }
        }
        return wrong;
    }
};

INSTANTIATE_TEST_SUITE_P(, LoreJourney,
                         testing::Values(Shape{960, 640}, Shape{1136, 640}, Shape{1280, 720}, Shape{720, 720, true}),
                         nameOf);

}

/// The words of a page found on a lectern lie over the shaded map, where the party stands in the middle of the view:
/// they once lay across the party's faces. They keep off them, in both languages, and stay in the view.
TEST_P(LoreJourney, APagesWordsLeaveThePartysFacesInSight) {
    setLanguage("cn");
    furnishLayers(kBookPage);
    hireVeterans(1);
    global.ignore = true;
    standInAbyss();
    walkUpTo(MapEventManager::getEventByTagOne("chance"));
    tap(ringButton());
    ASSERT_TRUE(waitUntil([&] { return POP_aside::isOpening(); })) << "the page's narration";
    settle();
    shot("lore_page_cn_" + suffix());
    std::set<std::string> wrong = wrongLines("cn");
    POP_aside::close();
    settle();
    // The same words in the other language, told where the party stands.
    setLanguage("en");
    POP_aside::openText(CsvParser::getCsvData("books_catalog", kGroveBook).text("aside_text"));
    settle();
    shot("lore_page_en_" + suffix());
    wrong.merge(wrongLines("en"));
    POP_aside::close();
    EXPECT_THAT(wrong, testing::IsEmpty());
}

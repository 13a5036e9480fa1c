/*
 * Puts the three-line checklist on the cast lesson's panel and measures what is drawn once the
 * screen has settled. Each line's text must lie inside its own back, carry the colour of its state
 * and not overlap the line above. The suite runs once per language, and the language is set before
 * the panel is made and its texts are looked up.
 */
#include "view/guide/guide_lists.h"

#include "driver/screen_fixture.h"
#include "engine/scene.h"
#include "runtime/localization.h"
#include "ui/list_cell.h"
#include "ui/style.h"
#include "ui/ui_manager.h"

namespace {

using GuideChecklist = ScreenFixture;

/// The letters as drawn: their own colour tinted by the label's.
engine::Color drawnColor(const engine::Node& label) {
    // A node that is no label gives transparent. The style's own alpha is replaced by 255, so just
    // the label's displayed colour decides the opacity.
    const auto letters = dynamic_cast<const engine::Label*>(&label);
    return letters ? letters->getStyle().color.withAlpha(255) * label.getDisplayedColor() : engine::kTransparent;
}

// The y axis points up, so these two points are opposite corners, and for upright boxes they
// settle all four.
bool holds(const engine::Rect& outer, const engine::Rect& inner) {
    return outer.contains(inner.origin()) && outer.contains({inner.right(), inner.top()});
}

/// The cast lesson's panel with its three lines, the second of which takes two lines in either language.
class GuideChecklistIn : public GuideChecklist, public testing::WithParamInterface<const char*> {};

TEST_P(GuideChecklistIn, EachLineReadsInItsStateColourInsideItsOwnBack) {
    setLanguage(GetParam());
    const auto frame = UIManager::getUI("guide_cast");
    scene()->addChild(frame);
    const auto list = frame->createListOnFlag<LIST_guide>("flag_list");
    list->setItems({{getSrcText("按住技能图标")},
                    {getSrcText("拖至引导位置，引导水晶前往施放坐标")},
                    {getSrcText("放开手指施放技能")}});
    list->setSelectedIndex(1, true);
    settle();

    // Empty for the first line, so the comparison of neighbours begins with the second.
    std::optional<engine::Rect> above;
    for (int line = 1; line <= 3; ++line) {
        const Ref<UILayout> cell = list->getCell(line)->ui_cols.at(0);
        const engine::Rect back = cell->component("bg")->getScreenBox();
        const auto labels = cell->getLabelsOnFlag("flag_text");
        ASSERT_EQ(labels.size(), 1);
        const engine::Rect text = labels[0]->getScreenBox();
        EXPECT_TRUE(holds(back, text)) << "line " << line << ": its text runs over the edge of its back";
        EXPECT_EQ(drawnColor(*labels[0]), line == 1 ? Style::font3 : Style::font1) << "line " << line;
        if (above) EXPECT_LE(back.top(), above->y) << "line " << line << " lies over the line above";
        above = back;
    }
    shot(std::string("guide_checklist_") + GetParam());
}

INSTANTIATE_TEST_SUITE_P(, GuideChecklistIn, testing::Values("cn", "en"));

}

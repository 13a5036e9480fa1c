/*
 * Builds a hint from a small layout of its own and adds two contents, to check where they land and
 * how far the background grows. The layout and its picture must be provided before
 * UIManager::init().
 */
#include "view/common/hint_base.h"

#include "driver/screen_fixture.h"
#include "engine/image.h"
#include "engine/scene.h"
#include "ui/ui_manager.h"

namespace {

using HintBase = ScreenFixture;

TEST_F(HintBase, StacksItsContentsWithALineBetweenAndGrowsAroundThem) {
    provideFile("res/ui/ui_list.json", R"({"design": {"width": 960, "height": 640}, "uilist": {"hint": {"coms": [
        {"tag": "bg", "x": 0, "y": -100, "width": 200, "height": 100, "origin": {"pic": "box.png", "multi": "0", "scale": 3}},
        {"tag": "line", "x": 10, "y": -70, "width": 180, "height": 2, "origin": {"pic": "box.png", "multi": "0", "scale": 3}},
        {"tag": "flag_content", "flag": true, "x": 10, "y": -60, "width": 180, "height": 40}]}}})");
    provideFile("res/ui/box.png", engine::Image(20, 20).encodePng());
    UIManager::init();
    const auto hint = scene()->add<Hint_base>("hint");
    std::vector<double> tops;
    for (const double height : {30, 50}) {
        const auto node = make<engine::Node>();
        node->setContentSize({180, height});
        // Anchored at its centre, so the box's top is compared and not the node's position.
        node->setAnchor({0.5, 0.5});
        hint->addContent(node);
        tops.push_back(node->getBoundingBox().top());
    }
    // The first content starts at the flag's top, -60 + 40 = -20, and ends at -50. A gap of 10 for
    // the line puts the second at -60, ending at -110. The background keeps its top at 0 and
    // reaches 20 below that, to -130.
    EXPECT_EQ(tops, (std::vector<double>{-20, -60}));
    EXPECT_EQ(hint->component("bg")->rect(), (engine::Rect{0, -130, 200, 130}));
    EXPECT_EQ(hint->getChildCount(), 5);
}

}

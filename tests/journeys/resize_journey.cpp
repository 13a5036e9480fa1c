#include "driver/game_fixture.h"
#include "engine/director.h"
#include "model/card/info_card.h"
#include "model/hero/info_hero.h"
#include "standin/card.h"
#include "ui/pop_manager.h"
#include "ui/ui_manager.h"
#include "view/card/frame_card.h"
#include "view/hero/frame_hero.h"
#include "view/hud/frame_main_resource.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <map>

namespace {

constexpr int kWolfCard = 5004;
constexpr int kForge = 10002;

/// A size of the window as the player gives it, or of a screen that the view fills whole (a phone's).
struct Shape {
    int width;
    int height;
    bool isWindow;
};

std::string nameOf(const Shape& shape) {
    return fmt::format("{}{}x{}", shape.isWindow ? "window_" : "screen_", shape.width, shape.height);
}

/// The camp is built at the first shape; the screens are then opened at each of the others in turn.
struct Journey {
    std::string name;
    std::vector<Shape> shapes;
};

class ResizeJourney : public GameFixture, public testing::WithParamInterface<Journey> {
protected:
    void reshape(const Shape& shape) {
        if (shape.isWindow) {
            setWindowSize(shape.width, shape.height);
        } else {
            setViewSize(shape.width, shape.height);
        }
    }

    /// Waits past the next look at the window's size, and for the camp to be laid out again if it was.
    void awaitLayout() {
        wait(1); // longer than the half second between two looks
        ASSERT_TRUE(reachesScene("DungeonScene"));
        settle();
    }

    /// Whether the box lies whole in the view, to a hundredth of a pixel: a box scaled down has edges that sums of
    /// its origin and size do not give back exactly.
    static bool inView(const engine::Rect& box) {
        constexpr double kSlack = 0.01;
        const engine::Size view = engine::Director::viewSize();
        return box.x >= -kSlack && box.y >= -kSlack && box.right() <= view.width + kSlack &&
               box.top() <= view.height + kSlack;
    }

    /// Where the design puts a part of a layout, which is where it lies on a view of the design's size.
    static engine::Rect designed(const std::string& layout, const std::string& tag) {
        const auto record = UIManager::getComponentData(layout, tag);
        return {record->x, record->y, record->width, record->height};
    }

    /// Expects the box to be where it was the first time that the view had this size: the first shape of a journey
    /// is the one that the camp was built at, from the start.
    void expectAsBefore(const std::string& path, const engine::Rect& box) {
        const engine::Size view = engine::Director::viewSize();
        const auto [seen, isNew] = seenBoxes_.try_emplace(fmt::format("{} {} {}", view.width, view.height, path), box);
        if (!isNew) EXPECT_EQ(box, seen->second) << "unlike the first time at " << testing::PrintToString(view);
    }

    /// Checks the hero screen, the card screen and a ring opened at the present size.
    void checkScreens(const std::string& label) {
        const bool isNarrow = engine::Director::viewSize().width < UIManager::kNarrowBelow;
        const std::pair<std::string, Callback<void()>> screens[] = {
            {"frame_hero.bg", [] { FRAME_hero::open(InfoHero::getHeroByPos(1)); }},
            {"frame_card.bg", [this] { FRAME_card::open(InfoCard::getCardInfo(card_)); }},
        };
        for (const auto& [path, open] : screens) {
            SCOPED_TRACE(path);
            open();
            settle();
            const auto node = find(path);
            const engine::Rect box = node->getScreenBox();
            EXPECT_TRUE(inView(box)) << testing::PrintToString(box);
            const std::string layout = path.substr(0, path.find('.'));
            expectAsBefore(path, box);
            if (isNarrow) EXPECT_DOUBLE_EQ(screen(layout)->getScale(), UIManager::getBigScale());
            if (engine::Director::viewSize() == UIManager::getDesign()) EXPECT_EQ(box, designed(layout, "bg"));
            shot(fmt::format("resize_{}_{}", label, layout));
            PopManager::closeAll();
            settle();
        }
        walkUpTo(kForge);
        for (int index = 1; index <= 4; ++index) {
            const std::string tag = fmt::format("button_{}", index);
            const std::string path = "frame_dungeon.nav_forge." + tag;
            if (!isShown(path)) continue;
            const engine::Rect box = find(path)->getScreenBox();
            EXPECT_TRUE(inView(box)) << tag << " at " << testing::PrintToString(box);
        }
        shot(fmt::format("resize_{}_ring", label));
    }

    CardId card_ = 0;
    std::map<std::string, engine::Rect> seenBoxes_;
};

const Journey kJourneys[] = {
    {"window", {{1136, 640, true}, {720, 720, true}, {960, 640, true}, {1136, 640, true}}},
    // A change of a tenth or less in pixels that still reshapes the view, and back.
    {"small", {{1136, 640, true}, {1136, 700, true}, {1136, 640, true}}},
    {"screen", {{1136, 640, false}, {720, 720, false}, {960, 640, false}, {1136, 640, false}}},
};

INSTANTIATE_TEST_SUITE_P(, ResizeJourney, testing::ValuesIn(kJourneys),
                         [](const auto& info) { return info.param.name; });

}

TEST_P(ResizeJourney, ScreensOpenedAfterTheWindowChangesSizeFitTheNewView) {
    const Journey& journey = GetParam();
    card_ = standin::addCard(account(), standin::rollCard(account(), kWolfCard));
    reshape(journey.shapes.front());
    standInCamp();
    for (const Shape& shape : journey.shapes) {
        SCOPED_TRACE(nameOf(shape));
        reshape(shape);
        awaitLayout();
        const auto resources = FRAME_main_resource::current.lock();
        ASSERT_TRUE(resources);
        for (const char* tag : {"bt_mail", "bt_setup"}) {
            const engine::Rect box = resources->component(tag)->getScreenBox();
            EXPECT_TRUE(inView(box)) << "the camp's " << tag;
            expectAsBefore(tag, box);
        }
        checkScreens(nameOf(shape));
    }
}

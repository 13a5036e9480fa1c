// The edges of the screen at the shapes of window a player has: what the HUD covers, and what must stay clear of it.

#include "driver/game_fixture.h"
#include "engine/director.h"
#include "proto/guide.h"
#include "runtime/csv_parser.h"
#include "standin/dungeon.h"
#include "world/map/map.h"
#include "world/unit/hero.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

namespace {

/// A window's shape, and whether the view fills it whole or holds the design's shape inside it.
struct Shape {
    int width;
    int height;
    bool isWindow = false;
};

std::string nameOf(const testing::TestParamInfo<Shape>& shape) {
    return fmt::format("{}x{}{}", shape.param.width, shape.param.height, shape.param.isWindow ? "_window" : "");
}

bool overlap(const engine::Rect& one, const engine::Rect& other) {
    const engine::Rect common = one.intersection(other);
    return common.width > 0 && common.height > 0;
}

class HudEdgesJourney : public GameFixture, public testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        config.set("lang_multi", true);
        const Shape shape = GetParam();
        if (shape.isWindow) {
            setWindowSize(shape.width, shape.height);
        } else {
            setViewSize(shape.width, shape.height);
        }
    }

    std::string suffix() const { return nameOf({GetParam(), 0}); }

    engine::Rect boxOf(const std::string& path) const { return find(path)->getScreenBox(); }

    /// The HUD's strips: the heroes' heads, the hint below them, the resource counters and the right-hand column.
    std::vector<std::pair<std::string, engine::Rect>> strips() const {
        std::vector<std::pair<std::string, engine::Rect>> found;
        for (int position = 1; position <= 3; ++position) {
            const std::string head = fmt::format("frame_dungeon.headUI.heroHeads[{}]", position);
            if (isShown(head)) found.emplace_back(head, boxOf(head));
        }
        for (const char* chip : {"com_abyss_preview", "com_main_guide"}) {
            const std::string path = std::string("frame_dungeon.headUI.") + chip;
            if (isShown(path)) found.emplace_back(path, boxOf(path + ".bg"));
        }
        for (const int item : {100100, 100200, 100600, 100700, 100800, 100900, 101000}) {
            const std::string counter = fmt::format("frame_dungeon.resource.item_{}", item);
            if (isShown(counter)) found.emplace_back(counter, boxOf(counter));
        }
        for (const char* button :
             {"bt_campaign", "bt_daily_order", "bt_mygift", "bt_record_first", "bt_first", "bt_bp", "bt_actv"}) {
            const std::string path = std::string("frame_dungeon.mainTaskUI.") + button;
            if (isShown(path)) found.emplace_back(path, boxOf(path));
        }
        return found;
    }

    /// Stands the hero with its feet at that point of the screen.
    static void standAt(Hero& hero, engine::Vec2 feet) {
        const MapPoint at = Map::current->screenToMap(feet, true);
        hero.draw(at.x, at.y, true);
    }
};

INSTANTIATE_TEST_SUITE_P(, HudEdgesJourney,
                         testing::Values(Shape{960, 640}, Shape{1136, 640}, Shape{1280, 720}, Shape{720, 720, true}),
                         nameOf);

}

/// A hero who speaks just below a strip of the HUD, or beside the player, has its balloon clear of the strips and of
/// the player's own name plate, and inside the view.
TEST_P(HudEdgesJourney, WordsStayClearOfTheHudsStripsAndThePlayersPlate) {
    account().state<proto::guideInfo>().guide_id = CsvParser::getMaxID("guide").value_or(0);
    standin::reachLayer(account(), 1, 1);
    standInCamp();
    settle();
    const auto strips = this->strips();
    const auto findStrip = [&](const std::string& part) {
        const auto found = std::ranges::find_if(
            strips, [&](const auto& strip) { return strip.first.find(part) != std::string::npos; });
        if (found == strips.end()) fail("no strip {} is shown", part);
        return found->second;
    };
    const engine::Rect chip = findStrip("com_abyss_preview");
    const engine::Rect counter = findStrip("resource.item_100200");
    const Ref<Player> player = Player::current.lock();
    const Ref<Hero> speaker = TeamManager::getTeam().at(1);
    const engine::Vec2 leader = player->getParent()->toScreen(player->getPosition());
    // The speaker's head just below the strip, where its words rise into it.
    const double tall =
        speaker->getParent()->toScreen({0, speaker->getTotalHeight()}).y - speaker->getParent()->toScreen({}).y;
    const double below = tall + 10;
    const std::vector<std::pair<std::string, std::optional<engine::Vec2>>> cases{
        {"under_the_hint", engine::Vec2{chip.center().x, chip.y - below}},
        {"under_the_counters", engine::Vec2{counter.center().x, counter.y - below}},
        {"beside_the_player", engine::Vec2{leader.x + 10, leader.y}},
        {"the_player", std::nullopt},
    };
    const engine::Size view = engine::Director::viewSize();
    for (const auto& [name, feet] : cases) {
        SCOPED_TRACE(name);
        const Ref<Hero> who = feet ? speaker : Ref<Hero>(player);
        if (feet) standAt(*who, *feet);
        who->say("Nothing warms like the campfire, they say.", 600);
        wait(0.3); // as long as it fades in
        shot(fmt::format("hud_edges_words_{}_{}", name, suffix()));
        ASSERT_TRUE(who->isSaying());
        const engine::Rect words = who->sayBallon->box->getScreenBox();
        EXPECT_TRUE(words.x >= 0 && words.right() <= view.width && words.y >= 0 && words.top() <= view.height)
            << "the balloon leaves the view: " << words.x << ".." << words.right() << ", " << words.y << ".."
            << words.top();
        for (const auto& [path, box] : this->strips()) EXPECT_FALSE(overlap(words, box)) << path;
        ASSERT_TRUE(player->titleLabel);
        EXPECT_FALSE(overlap(words, player->titleLabel->getScreenBox())) << "the player's name plate";
        who->removeSay(true);
    }
}

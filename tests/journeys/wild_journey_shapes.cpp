// The wild map's bottom bar, its chat strip and the towers' panel at each shape of window.
#include "driver/shaped_journey.h"
#include "driver/wild_fixture.h"
#include "engine/director.h"
#include "engine/image.h"
#include "runtime/cookie.h"
#include "runtime/localization.h"
#include "ui/list_of.h"
#include "ui/scroll_map.h"
#include "view/hud/frame_main_bard.h"
#include "view/wild/frame_wild.h"

#include <fmt/format.h>

#include <functional>

namespace {

/// A panel's padding and a little more: what may lie empty under what it holds.
constexpr double kMostBandUnder = 48;

bool overlaps(const engine::Rect& one, const engine::Rect& other) {
    const engine::Rect common = one.intersection(other);
    return common.width > 0 && common.height > 0;
}

/// The pixels of a picture that something drawn changes plainly, against the picture without it.
struct Drawn {
    std::vector<bool> pixels;
    int width = 0;
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    Drawn(const engine::Image& with, const engine::Image& without) : pixels(with.pixels().size()), width(with.width()) {
        constexpr int kPlainChange = 30;
        left = with.width();
        top = with.height();
        for (int y = 0; y < with.height(); ++y) {
            for (int x = 0; x < with.width(); ++x) {
                const engine::Pixel& one = with.at(x, y);
                const engine::Pixel& other = without.at(x, y);
                if (std::abs(one.r - other.r) + std::abs(one.g - other.g) + std::abs(one.b - other.b) <= kPlainChange) {
                    continue;
                }
                pixels[static_cast<std::size_t>(y * width + x)] = true;
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    }

    bool isEmpty() const { return right < left; }
    /// How many pixels both change.
    int common(const Drawn& other) const {
        int count = 0;
        for (std::size_t at = 0; at < pixels.size(); ++at) count += pixels[at] && other.pixels[at];
        return count;
    }
    std::string where() const { return fmt::format("{},{} to {},{} of the window", left, top, right, bottom); }
};

class WildJourneyMap : public WildFixture {
protected:
    void SetUp() override {
        WildFixture::SetUp();
        prepare(2);
    }

    /// The strips of chat that the player sees: shown, and not wholly under a panel drawn over them.
    std::vector<engine::Rect> chatStripsInSight(const std::vector<engine::Rect>& panelsOver) const {
        std::vector<engine::Rect> seen;
        const std::function<void(const Ref<engine::Node>&)> walk = [&](const Ref<engine::Node>& node) {
            if (!node->isVisible()) return;
            if (const auto strip = node.as<FRAME_main_bard>()) {
                const engine::Rect box = strip->component("bg")->getScreenBox();
                const bool isHidden = std::ranges::any_of(panelsOver, [&](const engine::Rect& panel) {
                    return panel.intersection(box).width == box.width && panel.intersection(box).height == box.height;
                });
                if (strip->component("bg")->isShown() && !isHidden) seen.push_back(box);
            }
            for (const auto& child : node->getChildren()) walk(child);
        };
        walk(engine::Director::runningScene());
        return seen;
    }
};

class WildJourneyShapes : public ShapedJourney<WildJourneyMap> {
protected:
    /// What each spot writes over it is drawn clear of every spot's picture, its own model too, of the map's pictures
    /// of the places that stand up from it and of what the other spots write: pixels that hiding one changes and hiding
    /// the other changes too, as the player sees the map on opening it, its perspective and zoom counted.
    void expectWordsClearOfPictures(const std::string& language) {
        setLanguage(language);
        standInCamp();
        openWildMap();
        using Spots = ListOf<std::pair<std::string, FRAME_wild::Spot>>;
        const auto spots = find("frame_wild.left.flag_list").as<Spots>();
        ASSERT_TRUE(spots);
        std::vector<std::pair<std::string, Ref<engine::Node>>> words;
        std::vector<std::pair<std::string, Ref<engine::Node>>> pictures;
        for (int row = 1; row <= spots->getItemCount(); ++row) {
            const std::string& tag = spots->getData(row).first;
            if (const Ref<engine::Node> overlay = find("frame_wild.spot_" + tag + ".flag_overlay")) {
                words.emplace_back("the words of " + tag, overlay);
            }
            pictures.emplace_back("the model of " + tag, find("frame_wild.spot_" + tag + ".model"));
        }
        ScrollMap& map = FRAME_wild::ui()->map();
        for (const auto& [idx, icon] : map.getIconDatas()) {
            const Ref<engine::Node> sprite = map.getIcon(idx);
            if (sprite && !icon.plane) pictures.emplace_back("the map's picture of " + icon.tag, sprite);
        }
        ASSERT_GE(words.size(), 5U);
        const std::string name = fmt::format("wild_words_{}_{}", language, suffix());
        const engine::Image whole = shot(name);
        for (const auto& [what, node] : words) node->setVisible(false);
        const engine::Image bare = shot(name + "_bare");
        std::vector<Drawn> written;
        for (const auto& [what, node] : words) {
            node->setVisible(true);
            written.emplace_back(shot(name + "_one"), bare);
            node->setVisible(false);
            EXPECT_FALSE(written.back().isEmpty()) << what << " are not in the view";
        }
        for (const auto& [what, node] : pictures) {
            node->setVisible(false);
            const Drawn drawn(bare, shot(name + "_one"));
            node->setVisible(true);
            for (std::size_t one = 0; one < words.size(); ++one) {
                EXPECT_EQ(written[one].common(drawn), 0) << words[one].first << " at " << written[one].where()
                                                         << " over " << what << " at " << drawn.where();
            }
        }
        for (std::size_t one = 0; one < words.size(); ++one) {
            for (std::size_t other = one + 1; other < words.size(); ++other) {
                EXPECT_EQ(written[one].common(written[other]), 0)
                    << words[one].first << " at " << written[one].where() << " over " << words[other].first << " at "
                    << written[other].where();
            }
        }
        for (const auto& [what, node] : words) node->setVisible(true);
        EXPECT_TRUE(shot(name + "_again") == whole) << "the map changed between its pictures";
    }
};

INSTANTIATE_TEST_SUITE_P(, WildJourneyShapes,
                         testing::Values(Shape{960, 640}, Shape{1136, 640}, Shape{1422, 640}, Shape{1280, 720},
                                         Shape{720, 720, true}),
                         nameOf);

// The chat strip stands on the map's foot beside the growth bar, as the HUD's does beside its slots: whole enough to
// say its line, and over neither the growth widgets, the way out nor the spot list.
TEST_P(WildJourneyShapes, TheChatStripStandsAtTheFootBesideTheGrowthBar) {
    setLanguage("en");
    standInCamp();
    openWildMap();
    const auto strip = FRAME_main_bard::main_bard.lock();
    ASSERT_TRUE(strip);
    const engine::Rect box = strip->component("bg")->getScreenBox();
    const engine::Rect bar = boxOf("frame_wild.nav.nav_bg");
    const std::string where = testing::PrintToString(box);
    EXPECT_LT(box.y, bar.y + bar.height / 2) << "the strip is lifted off the map's foot: " << where;
    EXPECT_GE(box.x, 0) << where;
    std::vector<std::string> covered{"frame_wild.left.bg", "frame_wild.nav.bt_exit"};
    for (int index = 1; index <= 4; ++index) covered.push_back(fmt::format("frame_wild.growth_{}", index));
    for (const std::string& what : covered) {
        EXPECT_FALSE(overlaps(box, boxOf(what)))
            << "the strip lies over " << what << ": " << where << " over " << testing::PrintToString(boxOf(what));
    }
    EXPECT_EQ(text("frame_main_bard.chatBar"), getSrcText("点这里和大家聊天")) << "the strip's line is cut: " << where;
    shot("wild_chat_strip_" + suffix());
}

// The spots' names are drawn whole in the view, the map's perspective and zoom counted: none reaches an edge of the
// view, where it would be cut. The lake, which lies flat on the map, has its name on its water.
TEST_P(WildJourneyShapes, TheSpotsNamesStandWholeOnTheirSpots) {
    setLanguage("en");
    standInCamp();
    openWildMap();
    const engine::Size view = engine::Director::viewSize();
    const auto edges = [&](const std::string& name) {
        shot(name);
        std::vector<engine::Color> seen;
        for (double y = 0; y < view.height; ++y) {
            seen.push_back(pixel({0, y}));
            seen.push_back(pixel({view.width - 1, y}));
        }
        for (double x = 0; x < view.width; ++x) seen.push_back(pixel({x, view.height - 1}));
        return seen;
    };
    const auto before = edges("wild_names_" + suffix());
    using Spots = ListOf<std::pair<std::string, FRAME_wild::Spot>>;
    const auto spots = find("frame_wild.left.flag_list").as<Spots>();
    ASSERT_TRUE(spots);
    for (int row = 1; row <= spots->getItemCount(); ++row) {
        const std::string& tag = spots->getData(row).first;
        const Ref<engine::Node> overlay = find("frame_wild.spot_" + tag + ".flag_overlay");
        if (!overlay || !overlay->isVisible()) continue;
        overlay->setVisible(false);
        EXPECT_TRUE(edges("wild_names_without") == before) << "the name of " << tag << " reaches the view's edge";
        overlay->setVisible(true);
    }
    ScrollMap& map = FRAME_wild::ui()->map();
    const engine::Rect lake = map.getIcon(map.getIconData("pond")->idx)->getScreenBox();
    const engine::Rect name = boxOf("frame_wild.spot_pond.flag_overlay.flag_name");
    EXPECT_TRUE(lake.contains(name.center()))
        << "the lake's name " << testing::PrintToString(name) << " lies off its water " << testing::PrintToString(lake);
}

// A spot's name, its star and its level or the abyss level that opens it stand over its picture, not on it, and clear
// of the spots beside it, in either language.
TEST_P(WildJourneyShapes, TheSpotsWordsStandClearOfEveryPicture) {
    expectWordsClearOfPictures("en");
}

TEST_P(WildJourneyShapes, TheSpotsWordsStandClearOfEveryPictureInChinese) {
    expectWordsClearOfPictures("cn");
}

// The tower screen is as tall as its side panel, with the type's towers beside it; the lobby of a room made there
// ends under its buttons, which stand centred under the seats also when the invitation is not among them.
TEST_P(WildJourneyShapes, TheTowerScreenAndItsLobbyEndUnderWhatTheyHold) {
    setLanguage("en");
    Cookie::set("isOnlineChat", 0);
    standInCamp();
    openWildMap();
    tap(spotRow("tower") + ".bg");
    settle();
    tap(rowWhere<Row>("frame_tower_spot.flag_types", [](const Row& type) { return type.id() == 1; }) + ".bg");
    settle();
    ASSERT_EQ(topPopUp(), "frame_tower");
    shot("wild_tower_" + suffix());
    const engine::Rect panel = boxOf("frame_tower.bg");
    const auto towers = find("frame_tower.flag_list").as<ListOf<Row>>();
    ASSERT_TRUE(towers);
    const engine::Rect last = towers->getCellUI(towers->getItemCount())->getScreenBox();
    const engine::Rect create = boxOf("frame_tower.flag_panel.bt_create");
    EXPECT_LE(last.y - panel.y, kMostBandUnder)
        << "under the last tower " << testing::PrintToString(last) << " in the panel " << testing::PrintToString(panel);
    EXPECT_LE(create.y - panel.y, kMostBandUnder) << "under the buttons " << testing::PrintToString(create);

    tap("frame_tower.flag_panel.bt_create");
    settle();
    ASSERT_EQ(topPopUp(), "frame_unified_room");
    shot("wild_tower_lobby_" + suffix());
    EXPECT_FALSE(isShown("frame_unified_room.bt_invite"));
    const engine::Rect lobby = boxOf("frame_unified_room.bg");
    const engine::Rect leave = boxOf("frame_unified_room.bt_exit");
    const engine::Rect ready = boxOf("frame_unified_room.bt_ready");
    EXPECT_NEAR((leave.x + ready.right()) / 2, lobby.center().x, 2)
        << "Leave " << testing::PrintToString(leave) << " and Ready " << testing::PrintToString(ready)
        << " on the lobby " << testing::PrintToString(lobby);
    EXPECT_LE(leave.y - lobby.y, kMostBandUnder) << "under the buttons " << testing::PrintToString(leave);
}

// The towers' panel is as tall as its towers and the open rooms beside them, and the player sees one chat strip
// while it is open, over the panel: the map's own strip keeps out of sight while the panel holds its own.
TEST_P(WildJourneyShapes, TheTowersPanelFitsItsTowersAndOneChatStripShows) {
    setLanguage("en");
    standInCamp();
    openWildMap();
    tap(spotRow("tower") + ".bg");
    settle();
    ASSERT_EQ(topPopUp(), "frame_tower_spot");
    shot("wild_towers_" + suffix());
    const engine::Rect panel = boxOf("frame_tower_spot.bg");
    using Types = ListOf<Row>;
    const auto types = find("frame_tower_spot.flag_types").as<Types>();
    ASSERT_TRUE(types);
    ASSERT_GE(types->getItemCount(), 2);
    const engine::Rect last = types->getCellUI(types->getItemCount())->getScreenBox();
    EXPECT_LE(last.y - panel.y, 48) << "an empty band under the last tower " << testing::PrintToString(last)
                                    << " in the panel " << testing::PrintToString(panel);
    const auto strips = chatStripsInSight({panel});
    EXPECT_EQ(strips.size(), 1U) << "strips in sight: " << testing::PrintToString(strips);
    std::vector<std::string> beneath{"frame_wild.nav.bt_exit"};
    for (int index = 1; index <= 4; ++index) beneath.push_back(fmt::format("frame_wild.growth_{}", index));
    for (const engine::Rect& strip : strips) {
        EXPECT_FALSE(overlaps(strip, panel)) << testing::PrintToString(strip) << " over the panel";
        for (const std::string& what : beneath) {
            EXPECT_FALSE(overlaps(strip, boxOf(what)))
                << testing::PrintToString(strip) << " over " << what << " at " << testing::PrintToString(boxOf(what));
        }
    }
    tap("frame_tower_spot.close_pb");
    settle();
    frames(10);
    ASSERT_EQ(topPopUp(), "");
    EXPECT_TRUE(isShown("frame_main_bard.bg")) << "the map's strip comes back with the panel gone";
    EXPECT_EQ(chatStripsInSight({}).size(), 1U);
}

}

// The arena's team view, formation editor and copy cards, played by touch in the camp.

#include "base/json.h"
#include "driver/game_fixture.h"
#include "engine/director.h"
#include "model/arena/arena_copy.h"
#include "model/arena/info_arena.h"
#include "model/building/info_building.h"
#include "proto/arena.h"
#include "proto/card.h"
#include "proto/equip.h"
#include "proto/online.h"
#include "proto/pet.h"
#include "runtime/localization.h"
#include "standin/arena_copy.h"
#include "standin/building.h"
#include "standin/card.h"
#include "standin/equip.h"
#include "standin/hero.h"
#include "view/arena/frame_arena_look.h"
#include "view/arena/frame_arena_ready.h"
#include "world/map/map.h"
#include "world/map/tile.h"
#include "world/unit/hero_copy.h"
#include "world/unit/player.h"

#include <gmock/gmock.h>

#include <cmath>

namespace {

constexpr int kFox = 200010, kTurtle = 200020, kOwl = 200030;
constexpr int kRatCard = 5001;
constexpr int kSword = 211003;
constexpr int kClaws = 530011;
constexpr int kArena = 10033;

class ArenaJourneyFormations : public GameFixture {
protected:
    /// The path of the team view's panel at the front of its ring, which the player reads and taps.
    std::string frontPanel() {
        const auto& cells = find("frame_arena_look").as<FRAME_arena_look>()->cells();
        const auto front =
            std::ranges::find_if(cells, [](const auto& cell) { return std::abs(cell->getScale() - 1) < 1e-9; });
        if (front == cells.end()) fail("no panel of the team view is at the front");
        return fmt::format("frame_arena_look.panel[{}]", front - cells.begin() + 1);
    }

    /// A party of three with a sword and a card on the first hero, and three pets in the pet team.
    void prepareTeam() {
        hireParty(20);
        const auto team = standin::teamOf(account());
        proto::equipInfo sword = standin::rollEquip(account(), kSword);
        sword.hero_id = team.at(0).id;
        standin::grantEquip(account(), sword);
        proto::cardInfo card = standin::rollCard(account(), kRatCard);
        card.hero_id = team.at(0).id;
        card.pos = 1;
        standin::addCard(account(), card);
        int pos = 0;
        for (const int kind : {kFox, kTurtle, kOwl}) {
            account().state<proto::petState>().list.edit().push_back(
                {.id = 9000 + pos, .base_id = kind, .level = 5, .quality = 1, .pos = pos + 1});
            ++pos;
        }
    }

    void playTeamView(const std::string& suffix);
    void visitPets(const std::string& suffix);
    void closeTeamViewByTaps();
    void playFormation(const std::string& suffix);
    void placeAttack(const std::string& suffix);
    void reopenAttack(const std::string& suffix);

    /// The player of the top area, who sets formations.
    void reachTopArea() { account().state<proto::arenaInfo>().ranking_level = InfoArena::kTopArea; }

    Ref<FRAME_arena_ready> editor() const { return find("frame_arena_ready").as<FRAME_arena_ready>(); }

    /// Drags whatever stands on the tile to another, or off the area.
    void dragTile(TilePos from, engine::Vec2 to) {
        drag(screenOfTile(from.x, from.y), to - engine::Vec2{0, 32}, 0.4);
        settle();
    }

    std::vector<std::string> unitTags() const {
        std::vector<std::string> tags;
        for (const auto& [tag, shown] : editor()->units()) tags.push_back(tag);
        return tags;
    }

    /// Where on the screen the centre of that tile of the map is drawn.
    static engine::Vec2 screenOfTile(int column, int row) {
        const Ref<Map> map = Map::current.lock();
        return map->mapToScreen(map->tileToMap(column, row));
    }

    /// Picks the list's row that shows the record, and lets it go where the aim falls on that tile.
    void dragRowTo(std::int64_t id, int column, int row) {
        const std::string cell = rowOfRecord("frame_arena_ready.flag_list", id);
        const engine::Vec2 from = centerOf(find(cell + ".flag_slot"));
        const engine::Vec2 to = screenOfTile(column, row) - engine::Vec2{0, 96};
        press(from);
        for (int step = 1; step <= 10; ++step)
            moveTo(from + (engine::Vec2{from.x + 40, from.y} - from) * (step / 10.0));
        for (int step = 1; step <= 10; ++step)
            moveTo(from + engine::Vec2{40, 0} + (to - from - engine::Vec2{40, 0}) * (step / 10.0));
        release();
        settle();
    }

    /// The brightest channel of the last picture within a box, leaving out what lies in any of the others.
    double brightestIn(const engine::Rect& box, const std::vector<engine::Rect>& leftOut) {
        constexpr double kStep = 2;
        double most = 0;
        for (double x = box.x; x < box.right(); x += kStep) {
            for (double y = box.y; y < box.top(); y += kStep) {
                const engine::Vec2 point{x, y};
                if (std::ranges::any_of(leftOut, [&](const engine::Rect& other) { return other.contains(point); }))
                    continue;
                const engine::Color seen = pixel(point);
                most = std::max(
                    {most, static_cast<double>(seen.r), static_cast<double>(seen.g), static_cast<double>(seen.b)});
            }
        }
        return most;
    }

    /// The team as a look at the account would show it.
    proto::campTeam storedTeam() {
        const Value copy = standin::currentTeamCopy(account());
        return {
            .copy = Json::encode(copy), .hero_name = standin::heroNamesOf(copy), .pet_name = standin::petNamesOf(copy)};
    }
};

/// Opens a stored team in the team view, turns the ring, and visits the pets.
void ArenaJourneyFormations::playTeamView(const std::string& suffix) {
    prepareTeam();
    for (proto::petInfo& pet : account().state<proto::petState>().list.edit()) pet.equip[1] = kClaws;
    standInCamp();
    settle();
    // The view opens over the map's HUD, as from the nearby list: none of the heads' words shows beside its panels.
    const engine::Rect head = find("frame_dungeon.headUI.heroHeads[1]")->getScreenBox();
    shot("arena_look_hud_under" + suffix);
    // Under the view's own mask alone the words still read, at a brightness of 33.
    constexpr double kReadable = 16;
    ASSERT_GT(brightestIn(head, {}), kReadable) << "the head's words show on the map";
    FRAME_arena_look::open(storedTeam());
    settle();
    const auto look = find("frame_arena_look").as<FRAME_arena_look>();
    ASSERT_EQ(look->cells().size(), 3U);
    EXPECT_EQ(look->cells()[0]->getScale(), 1);
    shot("arena_look_heroes" + suffix);
    // A worn card's name stands in its place on the belt, without the caption of an empty place under it.
    int worn = 0;
    for (std::size_t panel = 1; panel <= look->cells().size(); ++panel) {
        const std::string belt = fmt::format("frame_arena_look.panel[{}].card_1.flag_belt", panel);
        const bool hasCard = !screen(belt)->getLabelsOnFlag("flag_card_name").empty();
        worn += hasCard ? 1 : 0;
        EXPECT_NE(isShown(belt + ".card_caption"), hasCard) << "panel " << panel;
    }
    EXPECT_GT(worn, 0) << "a hero of the team wears a card";
    std::vector<engine::Rect> shown{find("frame_arena_look.flag_tag_list")->getScreenBox()};
    for (const auto& cell : look->cells()) shown.push_back(cell->getScreenBox());
    EXPECT_LT(brightestIn(head, shown), kReadable) << "the HUD shows through beside the view";

    // A flick to the left brings the next hero to the front.
    const auto front = look->cells()[0]->getScreenBox().center();
    drag(front, front + engine::Vec2{-400, 0}, 0.3);
    ASSERT_TRUE(waitUntil([&] { return look->ring().isAtRest(); }));
    EXPECT_NEAR(look->cells()[1]->getScale(), 1, 1e-9) << "the ring turned by one panel";
    settle();
    shot("arena_look_turned" + suffix);
    // The second tab of the hero in front shows its other card.
    const std::string turned = frontPanel();
    tap(turned + ".flag_tag_list[2].unselected");
    settle();
    EXPECT_TRUE(isShown(turned + ".card_2"));
    EXPECT_FALSE(isShown(turned + ".card_1"));
    shot("arena_look_perks" + suffix);
    visitPets(suffix);
}

/// The team view's pet tab: a pet's piece of equipment and its talents; then the view closes.
void ArenaJourneyFormations::visitPets(const std::string& suffix) {
    const auto look = find("frame_arena_look").as<FRAME_arena_look>();
    tap("frame_arena_look.flag_tag_list[2].unselected");
    settle();
    ASSERT_EQ(look->cells().size(), 3U);
    EXPECT_EQ(look->cells()[0]->getScale(), 1) << "a tab starts with its first panel in front";
    shot("arena_look_pets" + suffix);
    // A copied pet's piece of equipment opens its detail.
    const std::string pet = frontPanel();
    tap(pet + ".card_1.equip_1");
    settle();
    EXPECT_EQ(topPopUp(), "frame_pet_equip_detail");
    shot("arena_look_pet_equip" + suffix);
    tapOutside();
    settle();
    ASSERT_EQ(topPopUp(), "frame_arena_look");
    tap(pet + ".flag_tag_list[2].unselected");
    settle();
    shot("arena_look_talents" + suffix);

    closeTeamViewByTaps();
}

void ArenaJourneyFormations::closeTeamViewByTaps() {
    // A tap on a panel's tabs or inside a panel leaves the view open; one beside every panel closes it.
    const std::string front = frontPanel();
    tap(front + ".flag_tag_list[1].unselected");
    settle();
    EXPECT_EQ(topPopUp(), "frame_arena_look");
    const engine::Rect panel = find(front + ".bg")->getScreenBox();
    for (const engine::Vec2 inside : {panel.origin() + engine::Vec2{6, 6}, panel.center()}) {
        tap(inside);
        settle();
        EXPECT_EQ(topPopUp(), "frame_arena_look") << "a tap inside a panel is the panel's";
    }
    const engine::Size view = engine::Director::viewSize();
    tap(engine::Vec2{view.width - 20, view.height - 20});
    settle();
    EXPECT_EQ(topPopUp(), "");

    // Its close button in the corner closes it too.
    FRAME_arena_look::open(storedTeam());
    settle();
    tap("frame_arena_look.close_pb");
    settle();
    EXPECT_EQ(topPopUp(), "");
}

void ArenaJourneyFormations::playFormation(const std::string& suffix) {
    prepareTeam();
    reachTopArea();
    standin::setBuildingLevel(account(), InfoBuilding::TAG::ARENA, 1);
    standInCamp();

    // The arena's fourth button opens the defence, which without a placement of its own shows the last attack as
    // mirror units; the ring hides meanwhile.
    walkUpTo(kArena);
    tap("frame_dungeon.nav_arena.button_4");
    settle();
    ASSERT_EQ(topPopUp(), "frame_arena_ready");
    EXPECT_EQ(editor()->side(), FRAME_arena_ready::DEFENCE);
    EXPECT_FALSE(isShown("frame_dungeon.nav_arena"));
    ASSERT_EQ(editor()->units().size(), 3U);
    for (const auto& [tag, shown] : editor()->units()) EXPECT_TRUE(shown.copy) << tag << " is a mirror unit";
    EXPECT_TRUE(showsText(getSrcText("镜像")));
    EXPECT_TRUE(isShown("frame_arena_ready.selected_custom"));
    shot("arena_ready_defence" + suffix);

    // A tap on a mirror hero opens its copy card.
    const Ref<Unit> mirror = editor()->units().begin()->second.unit;
    tap(mirror->getScreenBox().center());
    settle();
    ASSERT_EQ(topPopUp(), "frame_arena_ready_copy");
    shot("arena_ready_copy_card" + suffix);
    tap("frame_arena_ready_copy.close_pb");
    settle();

    placeAttack(suffix);
    reopenAttack(suffix);
}

/// On the attack side, unticks the fallback, places two heroes and a pet on the map, and saves.
void ArenaJourneyFormations::placeAttack(const std::string& suffix) {
    const auto team = standin::teamOf(account());
    tap("frame_arena_ready.bt_side");
    settle();
    EXPECT_EQ(editor()->side(), FRAME_arena_ready::ATTACK);
    tap("frame_arena_ready.bt_custom");
    settle();
    EXPECT_EQ(editor()->sideData(FRAME_arena_ready::ATTACK).custom, 1);
    dragRowTo(*team[0].id, 41, 11);
    ASSERT_EQ(topPopUp(), "pop_notice") << "the first edit of a stored copy asks to clear it";
    tap("pop_notice.confirm_pb_1");
    settle();
    dragRowTo(*team[1].id, 39, 11);
    EXPECT_EQ(editor()->sideData(FRAME_arena_ready::ATTACK).heroMap.size(), 2U);
    tap("frame_arena_ready.flag_tag_list[2].unselected");
    settle();
    // Halfway between the first two spots, a pet takes the first.
    dragRowTo(9000, 40, 9);
    EXPECT_THAT(editor()->sideData(FRAME_arena_ready::ATTACK).petMap,
                testing::ElementsAre(testing::Pair(editor()->petSpotTag(1), 9000)));
    shot("arena_ready_attack_placed" + suffix);

    tap("frame_arena_ready.bt_confirm");
    settle();
    ASSERT_EQ(topPopUp(), "pop_notice") << "fewer than three of each asks first";
    tap("pop_notice.confirm_pb_1");
    settle();
    EXPECT_THAT(takeToasts(), testing::Contains(getSrcText("保存成功")));
    ASSERT_EQ(requests<proto::arena_set_formation>().size(), 1U);
    const proto::arena_set_formation sent = requests<proto::arena_set_formation>()[0];
    EXPECT_EQ(sent.side, FRAME_arena_ready::ATTACK);
    EXPECT_EQ(sent.hero->size(), 2U);
    EXPECT_EQ(sent.pet->size(), 3U);
    tap("frame_arena_ready.bt_close");
    settle();
}

/// Reopened, the saved attack stands there as mirror units.
void ArenaJourneyFormations::reopenAttack(const std::string& suffix) {
    FRAME_arena_ready::open(FRAME_arena_ready::ATTACK);
    settle();
    ASSERT_EQ(editor()->units().size(), 2U);
    EXPECT_TRUE(editor()->units().contains("41_11"));
    EXPECT_TRUE(editor()->units().contains("39_11"));
    for (const auto& [tag, shown] : editor()->units()) EXPECT_TRUE(shown.copy) << tag;
    shot("arena_ready_attack_saved" + suffix);
    tap("frame_arena_ready.flag_tag_list[2].unselected");
    settle();
    ASSERT_EQ(editor()->units().size(), 1U);
    tap(editor()->units().begin()->second.unit->getScreenBox().center());
    settle();
    ASSERT_EQ(topPopUp(), "frame_arena_ready_copy") << "a mirror pet opens its copy card";
    shot("arena_ready_copy_pet" + suffix);
    tap("frame_arena_ready_copy.close_pb");
    settle();
    tap("frame_arena_ready.bt_close");
    settle();
}

TEST_F(ArenaJourneyFormations, FormationsArePlacedOnTheCampMapAndStandThereAgain) {
    playFormation("");
}

TEST_F(ArenaJourneyFormations, FormationsInEnglish) {
    setLanguage("en");
    playFormation("_en");
    EXPECT_TRUE(showsNoChinese());
}

TEST_F(ArenaJourneyFormations, TheEditorPlacesByItsRulesOnTheMap) {
    prepareTeam();
    proto::heroInfo recruit = standin::rollHero(account(), 1);
    recruit.level = 20;
    const HeroId fourth = standin::addHero(account(), recruit);
    standin::heroOf(account(), fourth).pos = 0;
    reachTopArea();
    standInCamp();
    const auto team = standin::teamOf(account());

    // The fallback of the attack: the current team in its default places, one front and two back.
    FRAME_arena_ready::open(FRAME_arena_ready::ATTACK);
    settle();
    // The camera stays on the ready area when the player's avatar is drawn again.
    const engine::Vec2 areaOnScreen = screenOfTile(41, 11);
    Player::current->draw();
    EXPECT_EQ(screenOfTile(41, 11), areaOnScreen);
    EXPECT_THAT(unitTags(), testing::ElementsAre("39_11", "41_11", "41_9"));
    EXPECT_EQ(*editor()->units().at("41_11").hero->id, team[0].id) << "the warrior takes slot 2 of the front line";
    EXPECT_EQ(*editor()->units().at("41_9").hero->id, team[1].id);
    EXPECT_EQ(*editor()->units().at("39_11").hero->id, team[2].id);
    // A side that is not custom takes no drags, and the touch opens nothing.
    dragTile({41, 11}, screenOfTile(42, 12));
    EXPECT_THAT(unitTags(), testing::ElementsAre("39_11", "41_11", "41_9"));
    EXPECT_EQ(topPopUp(), "frame_arena_ready");
    // A pet of the list opens its detail.
    tap("frame_arena_ready.flag_tag_list[2].unselected");
    settle();
    tap(rowOfRecord("frame_arena_ready.flag_list", 9000) + ".flag_slot");
    settle();
    EXPECT_EQ(topPopUp(), "frame_pet_detail");
    tapOutside();
    settle();
    ASSERT_EQ(topPopUp(), "frame_arena_ready");
    tap("frame_arena_ready.flag_tag_list[1].unselected");
    settle();

    // The default button makes the placement the player's own at once, as live units.
    tap("frame_arena_ready.bt_default");
    settle();
    EXPECT_TRUE(editor()->isModified(FRAME_arena_ready::ATTACK));
    EXPECT_TRUE(isShown("frame_arena_ready.bt_confirm"));
    for (const auto& [tag, shown] : editor()->units()) EXPECT_FALSE(shown.copy) << tag;

    // A fourth hero finds no room on a free tile, and takes the place of the one on an occupied tile.
    takeToasts();
    dragRowTo(fourth, 42, 8);
    EXPECT_THAT(takeToasts(), testing::ElementsAre(getSrcText("超过最大数量")));
    dragRowTo(fourth, 41, 9);
    EXPECT_EQ(*editor()->units().at("41_9").hero->id, fourth);
    EXPECT_NO_THROW(rowOfRecord("frame_arena_ready.flag_list", *team[1].id))
        << "the replaced hero is in the list again";

    // A live hero dragged off the area leaves the placement.
    dragTile({39, 11}, centerOf(find("frame_arena_ready.bg")));
    EXPECT_THAT(unitTags(), testing::ElementsAre("41_11", "41_9"));

    // A tap on a live hero opens its own detail screen, and so does one on a live pet.
    tap(editor()->units().at("41_11").unit->getScreenBox().center());
    settle();
    EXPECT_EQ(topPopUp(), "frame_hero_detail");
    tapOutside();
    settle();
    ASSERT_EQ(topPopUp(), "frame_arena_ready");
    tap("frame_arena_ready.flag_tag_list[2].unselected");
    settle();
    const auto livePet =
        std::ranges::find_if(editor()->units(), [](const auto& entry) { return entry.second.pet != nullptr; });
    ASSERT_NE(livePet, editor()->units().end());
    EXPECT_FALSE(livePet->second.copy);
    tap(livePet->second.unit->getScreenBox().center());
    settle();
    EXPECT_EQ(topPopUp(), "frame_pet_detail");
    tapOutside();
    settle();
    ASSERT_EQ(topPopUp(), "frame_arena_ready");
    tap("frame_arena_ready.flag_tag_list[1].unselected");
    settle();

    // Reset returns to what was saved: the fallback.
    tap("frame_arena_ready.bt_reset");
    settle();
    EXPECT_EQ(editor()->sideData(FRAME_arena_ready::ATTACK).custom, 0);
    EXPECT_TRUE(isShown("frame_arena_ready.bt_close"));
    EXPECT_FALSE(isShown("frame_arena_ready.bt_confirm"));

    // After closing, no tile of the area keeps a marker.
    const TileRect area = editor()->area();
    tap("frame_arena_ready.bt_close");
    settle();
    const Ref<Map> map = Map::current.lock();
    for (int column = area.x; column < area.x + area.w; ++column) {
        for (int row = area.y; row < area.y + area.h; ++row) {
            const auto tile = map->getTile(column, row);
            for (const char* mark : {"skill_range", "skill_range_add"}) {
                EXPECT_TRUE(tile->openAsset(mark)) << tile->tag << " still shows " << mark;
                tile->closeAsset(mark);
            }
        }
    }
}

TEST_F(ArenaJourneyFormations, TheMainScreensReadyButtonOpensTheAttackAndGetsItsViewBack) {
    prepareTeam();
    reachTopArea();
    standin::setBuildingLevel(account(), InfoBuilding::TAG::ARENA, 1);
    standInCamp();
    walkUpTo(kArena);
    tap("frame_dungeon.nav_arena.button_1");
    settle();
    ASSERT_EQ(topPopUp(), "frame_arena");
    const auto restingZoom = [this] {
        double last = -1;
        EXPECT_TRUE(waitUntil([&] { return std::exchange(last, Map::current->viewZoom) == Map::current->viewZoom; }));
        return last;
    };
    const double zoom = restingZoom();
    tap("frame_arena.flag_mini.bt_ready");
    settle();
    ASSERT_EQ(topPopUp(), "frame_arena_ready");
    EXPECT_EQ(editor()->side(), FRAME_arena_ready::ATTACK);
    EXPECT_FALSE(isShown("frame_arena"));
    EXPECT_NE(Map::current->viewZoom, zoom) << "the whole ready area is in view";
    tap("frame_arena_ready.bt_close");
    settle();
    EXPECT_EQ(topPopUp(), "frame_arena");
    EXPECT_TRUE(isShown("frame_arena"));
    EXPECT_EQ(restingZoom(), zoom) << "the view closes in again";
}

TEST_F(ArenaJourneyFormations, ASaveSendsItsSideInOrderAndKeepsLaterEditsUnsaved) {
    prepareTeam();
    reachTopArea();
    standInCamp();
    const auto team = standin::teamOf(account());
    FRAME_arena_ready::open(FRAME_arena_ready::ATTACK);
    settle();
    tap("frame_arena_ready.bt_default");
    settle();
    tap("frame_arena_ready.flag_tag_list[2].unselected");
    settle();
    // The second spot empty: the pet there goes back to the list.
    dragTile({40, 8}, centerOf(find("frame_arena_ready.bg")));
    tap("frame_arena_ready.flag_tag_list[1].unselected");
    settle();

    // The save is answered late; meanwhile the player drags a hero off the area.
    answerLater<proto::arena_set_formation>(2);
    tap("frame_arena_ready.bt_confirm");
    settle();
    ASSERT_EQ(topPopUp(), "pop_notice") << "two pets ask first";
    tap("pop_notice.confirm_pb_1");
    frames(2);
    dragTile({39, 11}, centerOf(find("frame_arena_ready.bg")));
    settle(); // until the late reply has come

    EXPECT_THAT(takeToasts(), testing::Contains(getSrcText("保存成功")));

    ASSERT_EQ(requests<proto::arena_set_formation>().size(), 1U);
    const proto::arena_set_formation sent = requests<proto::arena_set_formation>()[0];
    const TileRect area = editor()->area();
    std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t>> spots;
    for (const proto::arenaSpot& spot : *sent.hero) spots.emplace_back(*spot.x, *spot.y, *spot.id);
    EXPECT_THAT(spots, testing::ElementsAre(std::tuple{39 - area.x, 11 - area.y, *team[2].id},
                                            std::tuple{41 - area.x, 9 - area.y, *team[1].id},
                                            std::tuple{41 - area.x, 11 - area.y, *team[0].id}))
        << "by x, then by y";
    ASSERT_EQ(sent.pet->size(), 3U);
    EXPECT_NE(sent.pet->at(0), 0);
    EXPECT_EQ(sent.pet->at(1), 0) << "the empty spot";
    EXPECT_NE(sent.pet->at(2), 0);

    // The edit made while the save was on its way is not taken for saved.
    EXPECT_TRUE(editor()->isChanged(FRAME_arena_ready::ATTACK));
    EXPECT_TRUE(isShown("frame_arena_ready.bt_confirm"));
    EXPECT_EQ(editor()->sideData(FRAME_arena_ready::ATTACK).heroMap.size(), 2U);
    // What reset returns to is what was sent.
    tap("frame_arena_ready.bt_reset");
    settle();
    EXPECT_EQ(editor()->sideData(FRAME_arena_ready::ATTACK).heroMap.size(), 3U);
    EXPECT_TRUE(isShown("frame_arena_ready.bt_close"));
}

TEST_F(ArenaJourneyFormations, TheTeamViewTurnsItsRingOfCopyCards) {
    playTeamView("");
}

TEST_F(ArenaJourneyFormations, ATeamThatCannotBeReadOpensWithItsHeroTabAlone) {
    standInCamp();
    FRAME_arena_look::open({.copy = "{\"hero\":", .hero_name = "[", .pet_name = "7"});
    settle();
    const auto look = find("frame_arena_look").as<FRAME_arena_look>();
    EXPECT_TRUE(look->cells().empty());
    EXPECT_EQ(find("frame_arena_look.flag_tag_list").as<LIST_look_tag>()->getItemCount(), 1);
    // A drag takes nothing to turn, and a tap closes the view.
    drag(engine::Vec2{500, 300}, engine::Vec2{200, 300}, 0.2);
    tap(engine::Vec2{500, 300});
    settle();
    EXPECT_EQ(topPopUp(), "");
}

TEST_F(ArenaJourneyFormations, TheTeamViewInEnglish) {
    setLanguage("en");
    playTeamView("_en");
    EXPECT_TRUE(showsNoChinese());
}

}

// The words of the party's heroes among the camp's characters, at every shape of window.

#include "driver/game_fixture.h"
#include "driver/shaped_journey.h"
#include "engine/director.h"
#include "engine/drawn_box.h"
#include "model/story/lines_manager.h"
#include "runtime/hud_area.h"
#include "runtime/ports/hud.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/pop_quest_finish.h"
#include "view/hud/pop_read.h"
#include "world/map/camp_utils.h"
#include "world/map/map.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <gmock/gmock.h>

#include <functional>
#include <optional>
#include <set>

namespace {

bool overlap(const engine::Rect& one, const engine::Rect& other) {
    const engine::Rect common = one.intersection(other);
    return common.width > 0.5 && common.height > 0.5;
}

std::string boxText(const engine::Rect& box) {
    return fmt::format("{:.0f},{:.0f} {:.0f}x{:.0f}", box.x, box.y, box.width, box.height);
}

/// How far apart two boxes stand: the widest gap between them across or up and down, less than 0 where they overlap.
double apart(const engine::Rect& one, const engine::Rect& other) {
    return std::max({one.x - other.right(), other.x - one.right(), one.y - other.top(), other.y - one.top()});
}

/// The characters who live in the camp or keep a stall or a post there, as the camp's map places them: the bard, the
/// pedlar, the piggy, the junk dealer, the traveller, the gatekeeper and Lily.
constexpr std::array kCharacters{10005, 10009, 10011, 10014, 10015, 10051, 10052};

/// A long line in each language, that fills a balloon's width and wraps.
constexpr std::array<std::string_view, 2> kLongLines{"Nothing warms like the campfire, they say.",
                                                     "我需要一本书和一壶茶，还要一张软椅子。"};

class WordsJourney : public ShapedJourney<GameFixture> {
protected:
    void SetUp() override {
        ShapedJourney<GameFixture>::SetUp();
        serverOptions.liveEvents = true;
    }

    /// Each character's face in sight, by id: its figure from the top of its head down to a little below the point
    /// that its portraits are centred on.
    static std::vector<std::pair<int, engine::Rect>> faces() {
        constexpr double kBelowMiddle = 10;
        std::vector<std::pair<int, engine::Rect>> found;
        for (const int id : kCharacters) {
            const Ref<Npc> character = Npc::getInstance(id);
            const auto figure = character ? character->figureOnScreen(40) : std::nullopt;
            if (!figure || !character->portraitInfo) continue;
            const double middle = character->toScreen({0, character->yoff - character->portraitInfo->y}).y;
            const double bottom = std::max(figure->y, middle - kBelowMiddle);
            found.emplace_back(id, engine::Rect{figure->x, bottom, figure->width, figure->top() - bottom});
        }
        return found;
    }

    /// What a look at a hero's words is handed: whose they are, which line of those said, and where they stand.
    struct Said {
        int beside;
        std::size_t one;
        std::size_t line;
        const Ref<Hero>& speaker;
        engine::Rect words;
    };

    /// Beside each of the camp's characters in turn, has each hero of the party say each line, and looks at its words
    /// while they show. Returns how many lines were said.
    int sayEachLineBesideEachCharacter(const std::vector<std::string>& lines,
                                       const std::function<void(const Said&)>& look) {
        int heard = 0;
        for (const int beside : kCharacters) {
            if (!CampUtils::getNpcGo(beside)) continue;
            walkUpTo(beside);
            settle();
            const std::vector<Ref<Hero>> team = TeamManager::getTeam();
            for (std::size_t one = 0; one < team.size(); ++one) {
                for (std::size_t line = 0; line < lines.size(); ++line) {
                    team[one]->say(lines[line], 600);
                    wait(0.3);
                    ++heard;
                    look({beside, one, line, team[one], team[one]->sayBallon->box->getScreenBox()});
                    team[one]->removeSay(true);
                }
            }
        }
        return heard;
    }
};

INSTANTIATE_TEST_SUITE_P(, WordsJourney,
                         testing::Values(Shape{960, 640}, Shape{1136, 640}, Shape{1422, 640}, Shape{720, 720, true}),
                         nameOf);

using WordsJourneyHud = WordsJourney;

INSTANTIATE_TEST_SUITE_P(, WordsJourneyHud,
                         testing::Values(Shape{960, 640}, Shape{1136, 640}, Shape{1422, 640}, Shape{1280, 720},
                                         Shape{720, 720, true}, Shape{1280, 720, true}),
                         nameOf);

}

/// Beside each of the camp's characters in turn, each hero of the party says a long line, in English and in Chinese:
/// its words stand in the view and over no character's face, the keepers of the stalls among them, even where the room
/// over the speaker's head is too short to leave every figure near it in sight; and the balloon's tail points at the
/// speaker, up from words that had to go below it.
TEST_P(WordsJourney, AHerosWordsCoverNoCharactersFace) {
    standInCamp();
    const engine::Rect view({0, 0}, engine::Director::viewSize());
    const std::vector<std::string> lines(kLongLines.begin(), kLongLines.end());
    const int heard = sayEachLineBesideEachCharacter(lines, [&](const Said& said) {
        const engine::Rect& words = said.words;
        const std::string where =
            fmt::format("words {} of hero {} beside {} at {}", said.line, said.one, said.beside, boxText(words));
        EXPECT_TRUE(view.contains(words.origin()) && view.contains({words.right(), words.top()}))
            << where << " out of the view";
        bool isOver = false;
        for (const auto& [id, face] : faces()) {
            EXPECT_FALSE(overlap(words, face)) << where << " over the face of " << id << " at " << boxText(face);
            isOver = isOver || overlap(words, face);
        }
        // The tail sticks out of the side of the words that faces the speaker: up from words below it.
        const Ref<Hero>& speaker = said.speaker;
        const engine::Rect tail = engine::drawnBox(*speaker->sayBallon->box->getChildren().front());
        const bool isBelow = words.center().y < speaker->toScreen({0, speaker->getTotalHeight() / 2}).y;
        const bool isAwry = isBelow ? tail.top() <= words.top() : tail.y >= words.y;
        EXPECT_FALSE(isAwry) << where << (isBelow ? ", below the speaker," : ", over the speaker,")
                             << " with its tail at " << boxText(tail) << ", pointing away";
        if (isOver || isAwry || said.one + 1 == TeamManager::getTeam().size())
            shot(fmt::format("words_beside_{}_{}_{}_{}", said.beside, said.line, said.one, suffix()));
    });
    EXPECT_GE(heard, 12) << "the party spoke beside two characters at least";
}

/// Beside each of the camp's characters in turn, each hero of the party says a short line and a long one: its words
/// stand clear of all that the HUD draws, the chat strip along the foot among it. At the gate, the last of a file
/// of three said "I need a book and a pot of tea." under the chat strip's line.
TEST_P(WordsJourneyHud, APartysWordsInTheCampStandClearOfTheHud) {
    const std::vector<std::string> kLines{"I need a book and a pot of tea.", std::string(kLongLines[0]),
                                          std::string(kLongLines[1])};
    standInCamp();
    const int heard = sayEachLineBesideEachCharacter(kLines, [&](const Said& said) {
        const std::vector<engine::Rect> hud = ports::hudArea(HudArea::Only::Drawn).drawn;
        const auto under =
            std::ranges::find_if(hud, [&](const engine::Rect& part) { return overlap(said.words, part); });
        EXPECT_EQ(under, hud.end()) << "words " << said.line << " of hero " << said.one << " beside " << said.beside
                                    << " at " << boxText(said.words) << " under the HUD's "
                                    << (under == hud.end() ? "" : boxText(*under));
        if (under != hud.end())
            shot(fmt::format("words_under_the_hud_{}_{}_{}_{}", said.beside, said.one, said.line, suffix()));
    });
    EXPECT_GE(heard, 18) << "the party spoke beside two characters at least";
}

/// Beside each of the camp's characters in turn, the character says a long line, in English and in Chinese: its words
/// leave the faces of the party's heroes in sight with room about them, where a keeper's balloon stood against the
/// leader's face.
TEST_P(WordsJourney, ACharactersWordsLeaveRoomAboutThePartysFaces) {
    constexpr double kRoom = 6;
    standInCamp();
    int heard = 0;
    for (const int id : kCharacters) {
        if (!CampUtils::getNpcGo(id)) continue;
        walkUpTo(id);
        settle();
        const Ref<Npc> character = Npc::getInstance(id);
        for (std::size_t line = 0; line < kLongLines.size(); ++line) {
            character->removeSay(true);
            character->say(std::string(kLongLines[line]), 600);
            wait(0.3);
            ++heard;
            const engine::Rect words = character->sayBallon->box->getScreenBox();
            bool isNear = false;
            for (const Ref<Hero>& hero : TeamManager::getTeam()) {
                const auto face = hero->faceOnScreen(40);
                if (!face) continue;
                EXPECT_GE(apart(words, *face), kRoom)
                    << "the words " << line << " of " << id << " at " << boxText(words) << " beside a hero's face at "
                    << boxText(*face);
                isNear = isNear || apart(words, *face) < kRoom;
            }
            if (isNear || line == 0) shot(fmt::format("words_of_{}_{}_{}", id, line, suffix()));
        }
        character->removeSay(true);
    }
    EXPECT_GE(heard, 4) << "two characters at least spoke";
}

/// Two who speak at once, a hero of the party and the character it stands beside, or two heroes, show their words apart
/// in every frame, while the party stands and while it walks away: the words said first keep their place, and those
/// said after keep clear of them, however either moves.
TEST_P(WordsJourney, TwoWhoSpeakAtOnceShowTheirWordsApartInEveryFrame) {
    constexpr int kGatekeeper = 10051;
    standInCamp();
    walkUpTo(kGatekeeper);
    settle();
    const std::vector<Ref<Hero>> team = TeamManager::getTeam();
    ASSERT_GE(team.size(), 2U);
    const Ref<Npc> keeper = Npc::getInstance(kGatekeeper);
    const std::vector<std::pair<Ref<Unit>, Ref<Unit>>> pairs{{team[0], keeper}, {keeper, team[0]}, {team[0], team[1]}};
    const Ref<Player> player = Player::current.lock();
    const MapPoint from{player->x, player->y};
    int index = 0;
    for (const auto& [first, second] : pairs) {
        first->say("Nothing warms like the campfire, they say.", 600);
        second->say("It's dark below. Mind your torch, and keep together.", 600);
        int faulty = 0;
        std::string firstFault;
        const auto look = [&](const char* when) {
            for (int frame = 0; frame < 90; ++frame) {
                frames(1);
                if (!first->sayBallon || !second->sayBallon || !first->sayBallon->node->isShown() ||
                    !second->sayBallon->node->isShown())
                    continue;
                const engine::Rect one = first->sayBallon->box->getScreenBox();
                const engine::Rect other = second->sayBallon->box->getScreenBox();
                if (!overlap(one, other)) continue;
                if (faulty++ == 0) {
                    firstFault = fmt::format("{} frame {}: {} and {}", when, frame, boxText(one), boxText(other));
                    shot(fmt::format("words_at_once_{}_{}", index, suffix()));
                }
            }
        };
        look("standing");
        // A few steps down the camp, and back.
        player->go(from.x + 3 * Map::current->ptPerTile, from.y);
        look("walking");
        EXPECT_EQ(faulty, 0) << "pair " << index << ": words over each other, the first at " << firstFault;
        first->removeSay(true);
        second->removeSay(true);
        walkUpTo(kGatekeeper);
        settle();
        ++index;
    }
}

/// Lily strolls about the camp and speaks to the party as it comes near. From each tile where the party's leader
/// stands just over her head on the screen, her words stand by her head, over it or beside it, clear of the party's
/// faces and with their tail at her head, and not under her feet, where they went when the faces left no room over it.
TEST_P(WordsJourney, LilysWordsStandByHerHeadWhereThePartyStandsJustAboveIt) {
    constexpr int kLily = 10052;
    constexpr double kLeastWidth = 40, kNear = 60, kTailReach = 24;
    // What she says, in both languages.
    const std::array<std::string, 4> kLilysLines{"你见过我的猫吗？", "我长大也要下深渊！", "Have you seen my cat?",
                                                 "I'll go down there too, one day!"};
    standInCamp();
    const Ref<Npc> lily = Npc::getInstance(kLily);
    ASSERT_TRUE(lily && lily->tile);
    lily->stopPatrol();
    const Ref<Map> map = Map::current.lock();
    const Ref<Player> player = Player::current.lock();
    const Ref<Tile> home = lily->tile;
    int stood = 0;
    for (int dx = -3; dx <= 3; ++dx) {
        for (int dy = -3; dy <= 3; ++dy) {
            const Ref<Tile> tile = map->getTile(home->x + dx, home->y + dy);
            const auto figure = lily->figureOnScreen(kLeastWidth);
            ASSERT_TRUE(figure);
            if (!tile || tile == home) continue;
            // The leader's feet on that tile, just over her head and not far aside.
            const MapPoint point = map->tileToMap(tile);
            const engine::Vec2 feet = map->mapToScreen(point);
            if (std::abs(feet.x - figure->center().x) > kNear || feet.y < figure->top() ||
                feet.y > figure->top() + kNear || !player->go(point.x, point.y))
                continue;
            ASSERT_TRUE(waitUntil([&] { return !player->moving; }));
            settle();
            if (player->tile != tile) continue;
            ++stood;
            for (const std::string& line : kLilysLines) {
                lily->removeSay(true);
                lily->say(line, 600);
                wait(0.3);
                const engine::Rect words = lily->sayBallon->box->getScreenBox();
                const engine::Rect tail = engine::drawnBox(*lily->sayBallon->box->getChildren().front());
                const auto face = lily->faceOnScreen(kLeastWidth);
                ASSERT_TRUE(face);
                const std::string where = fmt::format("Lily's words \"{}\" at {}, the party on {}, her face at {}",
                                                      line, boxText(words), tile->tag, boxText(*face));
                shot(fmt::format("words_of_lily_{}_{}_{}", tile->tag, line.size(), suffix()));
                EXPECT_GE(words.y, face->center().y) << where << ": under her head";
                EXPECT_LE(apart(tail, *face), kTailReach) << where << ", with the tail at " << boxText(tail);
                for (const Ref<Hero>& hero : TeamManager::getTeam()) {
                    const auto heroFace = hero->faceOnScreen(kLeastWidth);
                    if (heroFace) EXPECT_FALSE(overlap(words, *heroFace)) << where << " over a hero's face";
                }
            }
            lily->removeSay(true);
        }
    }
    EXPECT_GE(stood, 1) << "the party never stood just over Lily's head";
}

/// Past the first hour, as the party comes up to each of the camp's buildings that greet it and its ring opens, the
/// building's greeting stands clear of the building's picture, as a character's stands over its head, in English and
/// in Chinese: the market stall's "Potions, firewood, all you need!" lay over its counter.
TEST_P(WordsJourney, ABuildingsGreetingStandsClearOfTheBuilding) {
    // The tavern, the forge, the mage tower, the market stall and the storehouse.
    constexpr std::array kBuildings{10001, 10002, 10006, 10008, 10010};
    serverOptions.pastFirstHour = true;
    standInCamp();
    int heard = 0;
    for (const int id : kBuildings) {
        if (!CampUtils::getNpcGo(id)) continue;
        walkUpTo(id);
        settle();
        const Ref<Npc> building = Npc::getInstance(id);
        for (const std::string lang : {"en", "cn"}) {
            setLanguage(lang);
            const std::optional<std::string> line = LinesManager::getNpcNear(id);
            ASSERT_TRUE(line) << id << " has no greeting";
            building->say(*line, 600);
            wait(0.3);
            ++heard;
            const engine::Rect words = building->sayBallon->box->getScreenBox();
            const std::optional<engine::Rect> drawn = building->bmp->getPaintedScreenBox();
            ASSERT_TRUE(drawn) << id << " is not drawn";
            EXPECT_FALSE(overlap(words, *drawn)) << id << "'s greeting \"" << *line << "\" at " << boxText(words)
                                                 << " over the building at " << boxText(*drawn);
            shot(fmt::format("words_of_building_{}_{}_{}", id, lang, suffix()));
            building->removeSay(true);
        }
    }
    EXPECT_GE(heard, 6) << "three buildings at least greeted the party";
}

/// As the party walks up to each of the camp's characters and buildings in turn and its ring opens, talking all the
/// way, in Chinese, every word said stands whole in the view in every frame: at 960x640, as the gate's ring opened, a
/// hero's balloon ran off the view's left edge.
TEST_P(WordsJourney, WordsStayWholeInTheViewAsTheyWalkUpToARing) {
    constexpr int kTheGate = 10004, kForge = 10002, kMostFrames = 600, kOpenFrames = 60;
    constexpr double kRounding = 0.5;
    serverOptions.pastFirstHour = true;
    setLanguage("cn");
    standInCamp();
    settle();
    const engine::Rect view({0, 0}, engine::Director::viewSize());
    std::set<std::string> out;
    const auto look = [&](const std::string& how) {
        const std::vector<Ref<Hero>> team = TeamManager::getTeam();
        std::vector<Ref<Unit>> speakers(team.begin(), team.end());
        std::ranges::copy(Npc::all(), std::back_inserter(speakers));
        for (const Ref<Unit>& speaker : speakers) {
            if (!speaker->sayBallon || !speaker->sayBallon->node->isShown()) continue;
            const engine::Rect words = speaker->sayBallon->box->getScreenBox();
            if (words.x >= -kRounding && words.y >= -kRounding && words.right() <= view.width + kRounding &&
                words.top() <= view.height + kRounding)
                continue;
            if (out.empty()) shot("words_out_of_the_view_" + suffix());
            out.insert(fmt::format("\"{}\" at {} {}", speaker->sayBallon->text, boxText(words), how));
        }
    };
    for (const int id : {kTheGate, kForge, kTheGate}) {
        if (!CampUtils::getNpcGo(id)) continue;
        const std::vector<Ref<Hero>> team = TeamManager::getTeam();
        for (std::size_t one = 0; one < team.size(); ++one) team[one]->say(std::string(kLongLines[one % 2]), 900);
        CampUtils::goNpc(id);
        int open = 0;
        for (int frame = 0; frame < kMostFrames && open < kOpenFrames; ++frame) {
            frames(1);
            look(fmt::format("on the way to {}, frame {}", id, frame));
            if (!Player::current->moving && FRAME_dungeon::instance->npcUI.lock()) ++open;
        }
        for (const Ref<Hero>& hero : team) hero->removeSay(true);
    }
    EXPECT_THAT(out, testing::IsEmpty());
}

/// Beside each of the camp's characters in turn, each hero of the party says a short line and a long one, in English
/// and in Chinese: its words lie over no other hero's face, where they would read as his. The mage's words lay on the
/// warrior's face by the piggy and on the archer's by the gate.
TEST_P(WordsJourney, AHerosWordsCoverNoOtherHerosFace) {
    standInCamp();
    const std::vector<std::string> lines{"I need a book and a pot of tea.", std::string(kLongLines[0]),
                                         std::string(kLongLines[1])};
    const int heard = sayEachLineBesideEachCharacter(lines, [&](const Said& said) {
        bool isOver = false;
        for (const Ref<Hero>& other : TeamManager::getTeam()) {
            const auto face = other == said.speaker ? std::nullopt : other->faceOnScreen(40);
            if (!face) continue;
            EXPECT_FALSE(overlap(said.words, *face))
                << "words " << said.line << " of hero " << said.one << " beside " << said.beside << " at "
                << boxText(said.words) << " over another hero's face at " << boxText(*face);
            isOver = isOver || overlap(said.words, *face);
        }
        if (isOver) shot(fmt::format("words_over_a_hero_{}_{}_{}_{}", said.beside, said.one, said.line, suffix()));
    });
    EXPECT_GE(heard, 18) << "the party spoke beside two characters at least";
}

/// A hero's words said while a notice stands over the map stand clear of it: the title of the banner of a finished
/// quest, as after the fight that finished it, where "Everyone all right?" and "Quest complete" were drawn over each
/// other; and the titled bar of a campfire at the top, where "...any food left?" was drawn behind "Campfire".
TEST_P(WordsJourney, AHerosWordsStandClearOfANoticeOverTheMap) {
    standInCamp();
    settle();
    struct Notice {
        std::string name;
        std::function<void()> open;
        std::function<std::optional<engine::Rect>()> box;
        std::function<void()> close;
    };
    const std::vector<Notice> notices{
        {"pop_read", [] { POP_read::open("Campfire", 0.5); }, [] { return POP_read::shownBox(); },
         [] { POP_read::close(); }},
        {"pop_quest_finish", [] { POP_quest_finish::open(); }, [] { return POP_quest_finish::titleBox(); }, [] {}},
    };
    const Ref<Hero> hero = TeamManager::getTeam().front();
    for (const Notice& notice : notices) {
        notice.open();
        wait(0.3);
        ASSERT_TRUE(notice.box()) << notice.name << " shows nothing";
        // The notice stands just over the hero's head, where the party stood after its fight or by its fire.
        const engine::Vec2 head = hero->toScreen({0, hero->getTotalHeight()});
        const Ref<engine::Node> shown = find(notice.name);
        const engine::Rect placed = *notice.box();
        const engine::Vec2 from = shown->getParent()->toLocal(placed.center());
        const engine::Vec2 to = shown->getParent()->toLocal({head.x, head.y + 12 + placed.height / 2});
        shown->setPosition(shown->getPosition() + (to - from));
        const engine::Rect over = *notice.box();
        for (const std::string_view line : {std::string_view{"Everyone all right?"}, kLongLines[1]}) {
            hero->say(std::string(line), 600);
            wait(0.2);
            const engine::Rect words = hero->sayBallon->box->getScreenBox();
            EXPECT_FALSE(overlap(words, over)) << "the words \"" << line << "\" at " << boxText(words) << " over "
                                               << notice.name << " at " << boxText(over);
            shot(fmt::format("words_beside_{}_{}", notice.name, suffix()));
            hero->removeSay(true);
        }
        notice.close();
        wait(0.3);
    }
}

/// A character who speaks with its head just past the view's foot has its words whole in the view or not shown at all:
/// Lily's "你见过我的猫吗？" stood cut by the view's foot as the view followed the party up to the gate, her head a
/// little under it. The bard, who keeps to his stall, stands in for her here, where her strolls would take her off.
TEST_P(WordsJourney, ACharactersWordsStayWholeInTheViewWithItsHeadJustPastItsFoot) {
    constexpr int kBard = 10005;
    constexpr double kRounding = 0.5;
    setLanguage("cn");
    standInCamp();
    settle();
    const Ref<Map> map = Map::current.lock();
    const Ref<Npc> bard = Npc::getInstance(kBard);
    ASSERT_TRUE(bard) << "no bard in the camp";
    Unit::focusUnit = {};
    map->lockScroll(map->x, map->y);
    const MapPoint at = bard->position();
    const engine::Rect view({0, 0}, engine::Director::viewSize());
    const auto headY = [&] { return bard->toScreen({0, bard->getTotalHeight()}).y; };
    std::set<std::string> out;
    int said = 0;
    // Its head a little, then farther, under the view's foot, the view held still.
    for (const double under : {4.0, 16.0, 40.0}) {
        bool isHeld = false;
        for (double shift = 0; shift < 8 * view.height && !isHeld; shift += 4) {
            bard->draw(at.x, at.y + shift, true);
            frames(1);
            isHeld = headY() <= -under;
        }
        if (!isHeld) continue;
        ++said;
        bard->say("你见过我的猫吗？", 120);
        for (int frame = 0; frame < 10; ++frame) {
            frames(1);
            if (!bard->sayBallon || !bard->sayBallon->node->isShown()) continue;
            const engine::Rect words = bard->sayBallon->box->getScreenBox();
            if (words.x >= -kRounding && words.y >= -kRounding && words.right() <= view.width + kRounding &&
                words.top() <= view.height + kRounding)
                continue;
            if (out.empty()) shot("words_of_a_stroller_at_the_foot_" + suffix());
            out.insert(fmt::format("at {} with its head at {:.0f}", boxText(words), headY()));
        }
        bard->removeSay(true);
    }
    map->releaseLockScroll();
    EXPECT_EQ(said, 3) << "the bard's head was not brought under the view's foot";
    EXPECT_THAT(out, testing::IsEmpty());
}

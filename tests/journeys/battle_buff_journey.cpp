/*
 * Stages small battles on the camp map and checks what buffs do to fighters and where words and
 * numbers appear over them. Each test places its fighters relative to the middle tile, lets the
 * battle run with fight or fightUntil, and then reads the state of the fighters or the boxes drawn
 * on the map's high layer. The lengths passed to fight matter: they must leave words on show when
 * measured, and buffs expired when their traces are looked for.
 */
#include "driver/combat_fixture.h"
#include "engine/director.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "ui/labels.h"
#include "ui/style.h"
#include "world/map/map_font.h"
#include "world/unit/unit_bars.h"

namespace {

class BattleJourneyBuffs : public CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        loadMap("camp");
        startBattle();
        middle = map->getTile(map->tileW / 2, map->tileH / 2);
        lookAt(*map, middle->x, middle->y);
    }

    Ref<Tile> middle;
};

/// The box of each word rising over the fighters, from its letters.
std::vector<engine::Rect> risingWords(const Map& map) {
    std::vector<engine::Rect> words;
    for (const auto& word : map.hudHighLayer->getChildren()) {
        const auto letters = word->getChildren();
        // The empty check is needed because any_of is false for no letters, and such a child would
        // then yield a box of infinite edges. Children with anything but labels in them are not
        // words.
        if (letters.empty() ||
            std::ranges::any_of(letters, [](const auto& letter) { return !letter.template as<engine::Label>(); }))
            continue;
        // The edges start inside out, so the first letter sets all four. Letters over 10..18 and
        // 20..30 give one box from 10 with width 20.
        double left = INFINITY, bottom = INFINITY, right = -INFINITY, top = -INFINITY;
        for (const auto& letter : letters) {
            const engine::Rect box = letter->getScreenBox();
            left = std::min(left, box.x);
            bottom = std::min(bottom, box.y);
            right = std::max(right, box.right());
            top = std::max(top, box.top());
        }
        words.push_back({left, bottom, right - left, top - bottom});
    }
    return words;
}

TEST_F(BattleJourneyBuffs, EachShowsOnItsBearerAndLeavesNoTrace) {
    constexpr int kLastCommonBuff = 1999;
    constexpr int kPerRow = 8;
    const auto giver = join(1, middle->x - 8, middle->y - 8, {.cells = "speed=0"});

    std::vector<Ref<Fighter>> bearers;
    for (const Row& buff : CsvParser::getCsvList("buff")) {
        if (buff.id() > kLastCommonBuff) continue;
        const auto [line, place] = std::div(static_cast<int>(bearers.size()), kPerRow);
        const int column = middle->x - 6 + place + 3 * line;
        const int row = middle->y + 1 - place + 3 * line;
        const auto bearer = join(1 + place % 2, column, row, {.skills = {11000}, .cells = "model=hero_male speed=0"});
        bearer->isTestBattle = bearer->alwaysVisible = true;
        bearer->fixedLight = 255;
        // The blow comes before the buff so that a healing one has lost hp to restore; the checks
        // below measure poison and regeneration against 700.
        hit(giver, bearer, "atk_multi=3");
        // The 200 outlasts the 80 + 22 = 102 fought before the picture and has run out after the
        // further 130, at 232, when no trace may remain.
        ASSERT_TRUE(bearer->addBuff(buff.id(), {.time = 200, .attackPack = attackOf(giver)})) << buff.id();
        const auto icon = make<engine::Sprite>(IconManager::getBuffIcon(buff.id()));
        icon->setScale(0.6);
        icon->setPosition(0, -26);
        bearer->addUI("icon", icon, Clip::kHighLayer);
        bearers.push_back(bearer);
    }
    fight(80);
    bearers.back()->flyWord("EXP+120", {.color = Style::golden});
    hit(giver, bearers[16], "atk_multi=2");
    fight(22);
    shot("battle_buffs");
    // The indices follow the order of the buff sheet's rows, so a row added near its top shifts
    // which buff is checked here. The blow on bearers[16] likewise needs at least 17 common buffs.
    EXPECT_LT(bearers[1]->hp(), 700) << "poison";
    EXPECT_GT(bearers[3]->hp(), 700) << "regeneration";

    fight(130);
    for (const auto& bearer : bearers) {
        EXPECT_TRUE(bearer->getBuffs().empty() && bearer->last_effects.empty() && !bearer->hud()->shieldbar);
        // The giver gets no buff and joined without attributes of its own, as the bearers did, so
        // its set shows what theirs must return to.
        EXPECT_EQ(bearer->attrs, giver->attrs);
        EXPECT_EQ(bearer->modelName, "hero_male");
    }
}

TEST_F(BattleJourneyBuffs, TheWordsOfFightersWhoCloseUpStayClearOfEachOther) {
    std::vector<Ref<Fighter>> party;
    for (int place = 0; place < 3; ++place)
        party.push_back(join(1, middle->x + 4 * place, middle->y, {.cells = "model=hero_male speed=0"}));
    fight(2);
    for (const auto& hero : party) hero->flyWord("EXP +20", {.color = Style::golden});
    // They gather in a huddle, one after another, while the words are on show.
    for (std::size_t place = 1; place < party.size(); ++place) {
        // These are map points, not the tiles that join takes: the others end up 4 and 8 points
        // from the first hero.
        party[place]->draw(party[0]->x + 4.0 * static_cast<double>(place), party[0]->y, true);
        fight(1);
    }
    fight(60);
    shot("battle_words_huddle");
    constexpr double kHair = 0.5;
    const std::vector<engine::Rect> words = risingWords(*map);
    // Without this a missing word would let the pairwise check pass with fewer pairs, or none.
    ASSERT_EQ(words.size(), party.size());
    for (std::size_t one = 0; one < words.size(); ++one) {
        for (std::size_t other = one + 1; other < words.size(); ++other) {
            const engine::Rect common = words[one].intersection(words[other]);
            // Words that only touch are clear; rounding may leave them a hair's breadth across.
            EXPECT_FALSE(common.width > kHair && common.height > kHair)
                << "words " << one << " and " << other << " overlap by " << common.width << "x" << common.height;
        }
    }
}

/// The last blows of a fight are still on show as the party gains its experience: the gain stands above the numbers
/// that jump over the same hero, not over them.
TEST_F(BattleJourneyBuffs, AHerosGainStandsClearOfTheNumbersOverItsHead) {
    const auto hero = join(1, middle->x, middle->y, {.cells = "model=hero_male speed=0"});
    fight(2);
    // They hold longer than a fight's, so that the gain has risen whole while they show.
    constexpr double kHolding = 90;
    hero->jumpWord("1234", "font_dmg_", {.lastingTime = kHolding, .noRandom = true});
    hero->jumpWord("56", "font_heal_", {.lastingTime = kHolding, .noRandom = true});
    fight(5);
    hero->flyWord("EXP +20", {.color = Style::golden});
    fight(45);
    shot("battle_words_over_numbers");
    const std::vector<engine::Rect> words = risingWords(*map);
    // The two jumping numbers must not count as words here; they are fetched through MapFont
    // instead.
    ASSERT_EQ(words.size(), 1);
    const std::vector<engine::Rect> numbers = MapFont::shownOn(*map->hudHighLayer);
    ASSERT_EQ(numbers.size(), 2);
    for (const engine::Rect& number : numbers) {
        // The numbers' boxes are in the layer's own coordinates, while those of the words are on
        // the screen. Two opposite corners are converted and the box rebuilt from them, so that
        // the two can be intersected.
        const engine::Vec2 low = map->hudHighLayer->toScreen(number.origin());
        const engine::Vec2 high = map->hudHighLayer->toScreen({number.right(), number.top()});
        const engine::Rect drawn{low.x, low.y, high.x - low.x, high.y - low.y};
        const engine::Rect common = words.front().intersection(drawn);
        EXPECT_FALSE(common.width > 0 && common.height > 0)
            << "the gain at " << words.front().y << ".." << words.front().top() << " over a number at " << drawn.y
            << ".." << drawn.top();
    }
}

/// A long word over a fighter who stands at a side of the view moves in until it shows whole.
TEST_F(BattleJourneyBuffs, ALongWordOverAFighterAtTheViewsSideShowsWhole) {
    const engine::Size view = engine::Director::viewSize();
    std::vector<Ref<Fighter>> fighters;
    for (const double x : {6.0, view.width - 6}) {
        const Ref<Tile> tile = map->mapToTile(map->screenToMap({x, view.height / 2}));
        // A point of the screen may lie off the map and have no tile, and the next line reads its
        // position.
        ASSERT_TRUE(tile);
        fighters.push_back(join(1, tile->x, tile->y, {.cells = "model=hero_male speed=0"}));
    }
    fight(2);
    for (const auto& fighter : fighters) fighter->flyWord("到达集会所上限", {.color = Style::red});
    fight(60);
    shot("battle_words_at_the_sides");
    const std::vector<engine::Rect> words = risingWords(*map);
    ASSERT_EQ(words.size(), fighters.size());
    for (const engine::Rect& word : words) {
        EXPECT_GE(word.x, 0) << "cut at the left";
        EXPECT_LE(word.right(), view.width) << "cut at the right";
    }
}

TEST_F(BattleJourneyBuffs, TheHeroesSkillsPoisonAndShieldInABrawl) {
    constexpr int kPoison = 1002;
    const auto enter = [&](int camp, int dx, int dy, std::vector<int> skills, const std::string& model) {
        return join(camp, middle->x + dx, middle->y + dy,
                    {.skills = std::move(skills), .attrs = {{"atk", 40}}, .cells = "speed=5 model=" + model});
    };
    const auto warrior = enter(1, -2, 1, {10001, 11002}, "hero_male");
    const auto archer = enter(1, -2, 3, {10002, 12001}, "hero_female");
    const std::vector foes{enter(2, 2, -1, {10001}, "rat"), enter(2, 1, -2, {10001}, "toad")};
    const auto anyFoe = [&](auto test) { return std::ranges::any_of(foes, test); };

    ASSERT_GE(fightUntil([&] { return warrior->getShield().points > 0; }), 0);
    // Holding the reference keeps the buff readable after it has left the warrior, which the last
    // check relies on. It expects the shield to be the warrior's first buff.
    const Ref<Buff> shield = warrior->getBuffs().at(0);
    // The 40 is the atk that enter gives every fighter, so the shield starts at 120.
    EXPECT_EQ(shield->shieldTotal, 20 + 2.5 * 40);
    ASSERT_GE(fightUntil([&] { return anyFoe([](auto& foe) { return foe->hasBuff(kPoison); }); }), 0);
    fight(20);
    shot("battle_brawl");
    // Some foe has closed in on the warrior, while the archer still has none within melee reach.
    EXPECT_TRUE(anyFoe([&](auto& foe) { return warrior->checkMeleeTile(*foe); }));
    EXPECT_FALSE(anyFoe([&](auto& foe) { return archer->checkMeleeTile(*foe); }));

    ASSERT_GE(fightUntil([&] { return !warrior->hasBuff(shield->id); }), 0);
    // Zero points left mean that blows used the shield up; one that ended by time could still have
    // some.
    EXPECT_EQ(shield->shield, 0) << "it broke before it ran out";
}

}

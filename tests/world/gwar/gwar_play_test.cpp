/*
 * Plays guild-war battles on a real map and compares what the screen shows with what the
 * simulation works out. GwarCore computes the fight, GwarPlay steps it on the map's clock, and the
 * HeroGwar units in unitMap, keyed by unit id, act it out and carry their own hp. Winner, head
 * counts, rounds and boss state come back through callbacks, which the tests record while frames()
 * drives the clock. The later tests call HeroGwar directly, without starting the playback, to pin
 * down locked deaths, casts that can't proceed normally and the tint of a hit.
 */
#include "driver/map_fixture.h"
#include "proto/union.h"
#include "world/gwar/gwar_play.h"
#include "world/gwar/hero_gwar.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_frame_manager.h"

#include <cmath>

namespace {

using JOB = GwarCore::JOB;

/// Two small armies on the guild war's field: warriors, a mage and an archer on each side, strong enough that the
/// battle ends within a few rounds.
class GwarPlayTest : public MapFixture {
protected:
    void SetUp() override {
        // The map has to be loaded before the lookup, since battle-center is one of its events.
        MapFixture::SetUp();
        loadMap("gwar_1");
        // As the scene looks at the field.
        const MapEventRef center = MapEventManager::getEventByTagOne("battle-center");
        const MapPoint point = map->tileToMap(center->x, center->y);
        // Scroll and field of view get the same point, so that what is drawn lies around what the
        // view shows.
        map->scrollTo(point.x + 48, point.y + 48, true);
        map->setFov(point.x + 48, point.y + 48, true);
    }

    // Ids count up from firstID, five to an army: 1 to 5 for army(1, 1, ...) and 6 to 10 for
    // army(2, 6, ...). They must not overlap, because unitMap finds units by id. Each call makes
    // new units, so two cores can fight the same battle without sharing any state.
    static TeamArr army(int camp, int firstID, double atk) {
        TeamArr units;
        const std::pair<int, int> kinds[] = {
            {100020, JOB::W}, {100020, JOB::W}, {100020, JOB::W}, {100040, JOB::M}, {100030, JOB::A}};
        int id = firstID;
        for (const auto& [baseID, job] : kinds) {
            auto info = std::make_shared<proto::gwarHeroInfo>();
            info->base_id = baseID;
            info->body = "hero_male";
            info->hair = "hair_m1";
            info->name = "hero";
            const auto unit = make<teamOne>();
            unit->id = id++;
            unit->camp = camp;
            unit->job = job;
            unit->base_id = baseID;
            unit->heroInfo = info;
            unit->attrs = {.hp = 900, .atk = atk, .def = 50};
            // The running hp starts level with the hp attribute; a test that raises one has to
            // raise the other.
            unit->battleData.hp = 900;
            units.push_back(unit);
        }
        return units;
    }

    // The armies differ only in attack, 420 against 380. With equal armies, the seed is what makes
    // a fight repeatable.
    static std::shared_ptr<GwarCore> battle(int seed) {
        auto core = std::make_shared<GwarCore>();
        core->pvp(army(1, 1, 420), army(2, 6, 380), seed);
        return core;
    }
};

TEST_F(GwarPlayTest, MapsGridPlacesToTilesAndBack) {
    // Camp 1's area starts at column 30, camp 2's ends at column 25; both cover rows 14 to 18.
    const struct {
        int camp;
        int column;
        int line;
        TilePos tile;
    } cases[] = {
        {1, 1, 1, {30, 14}}, {1, 5, 3, {32, 18}}, {2, 1, 1, {25, 18}}, {2, 5, 3, {23, 14}}, {2, 3, 21, {5, 16}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GwarPlay::getTile(c.camp, c.column, c.line), c.tile);
        EXPECT_EQ(GwarPlay::getUnitPos(c.camp, c.tile.x, c.tile.y), (TilePos{c.column, c.line}));
    }
    // The camps face each other: camp 1's column c shares a row with camp 2's column 6 - c.
    EXPECT_EQ(GwarPlay::getTile(1, 2, 1)->y, GwarPlay::getTile(2, 4, 1)->y);
    EXPECT_FALSE(GwarPlay::getUnitPos(1, 29, 4)) << "outside the area's columns";
}

TEST_F(GwarPlayTest, PlaysTheBattleToTheSimulationsEnd) {
    // The yardstick: the same armies and seed, run to the end in one call without a map. Its
    // outcome and hash are compared with those of the core that the playback steps.
    GwarCore alone;
    alone.pvp(army(1, 1, 420), army(2, 6, 380), 7);
    const gwarOutcome outcome = alone.start();

    const auto core = battle(7);
    // Stays empty until the playback reports its end, which is what stops the loop below.
    std::optional<int> winner;
    const auto play = make<GwarPlay>(core, [&](int camp) { winner = camp; });
    std::vector<GwarTeamCounts> counts;
    std::vector<int> rounds;
    play->setChangeCallback([&](const GwarTeamCounts& now) { counts.push_back(now); });
    play->setNewRoundCallback([&] { rounds.push_back(play->getRound()); });
    ASSERT_EQ(play->unitMap.size(), 10U);
    // Every unit starts two lines behind its place.
    const Ref<HeroGwar> first = play->unitMap.at(1);
    // teamOne's x and y are a column and a line of the grid, not a tile. Two lines back is
    // therefore y + 2, which for camp 1 means two tiles further right.
    EXPECT_EQ(first->tile, map->getTile(GwarPlay::getTile(1, first->teamOne->x, first->teamOne->y + 2)->x,
                                        GwarPlay::getTile(1, first->teamOne->x, first->teamOne->y + 2)->y));
    play->start();
    frames(61);
    EXPECT_EQ(core->turn, 2) << "the first step comes 60 frames after the start";
    bool shotTaken = false;
    // The limit of 18000 frames turns a playback that hangs into a failure with its round, turn
    // and lock.
    for (int frame = 0; frame < 60 * 300 && !winner; ++frame) {
        frames(1);
        // A turn may last for several frames, so the flag keeps this to one picture.
        if (!shotTaken && core->turn == 5 && core->round == 1) {
            shot("gwar_playback");
            shotTaken = true;
        }
    }
    ASSERT_TRUE(winner) << "the playback ended; stuck at round " << core->round << " turn " << core->turn
                        << " with a lock of " << play->turnLock;
    EXPECT_EQ(*winner, outcome.winCamp);
    EXPECT_EQ(core->getHash(), alone.getHash()) << "the playback does not change the battle";
    EXPECT_EQ(rounds.front(), 1);
    EXPECT_EQ(rounds.back(), outcome.round);
    // Turns camp 1 into 2 and camp 2 into 1.
    const int loser = 3 - outcome.winCamp;
    EXPECT_EQ(counts.back().at(loser).num, 0) << "every fallen unit of the losing camp died on screen";
    EXPECT_EQ(counts.back().at(loser).max, 5);
}

TEST_F(GwarPlayTest, ABossFallsOnTheBarButNeverOnScreen) {
    // Ten strong heroes against the first boss stage: the boss falls and rises a level, its companions come back.
    TeamArr heroes = army(1, 1, 3000);
    // Ids 6 to 10 follow on from the first five, so the ten heroes stay distinct.
    for (const TeamArr more = army(1, 6, 3000); const TeamOneRef& unit : more) heroes.push_back(unit);
    for (const TeamOneRef& unit : heroes) unit->attrs.hp = unit->battleData.hp = 50000;
    const auto core = std::make_shared<GwarCore>();
    core->pve(heroes, 1, 5);
    const auto play = make<GwarPlay>(core, [](int) {});
    std::vector<GwarBossData> updates;
    play->setBossCallback([&](const std::optional<GwarBossData>& boss) {
        if (boss) updates.push_back(*boss);
    });
    EXPECT_TRUE(updates.empty()) << "nothing before the first boss update";
    // Called by hand to get the update for level 1 before the playback has moved anything.
    play->onRoundBoss();
    ASSERT_EQ(updates.size(), 1U);
    EXPECT_EQ(updates.front().level, 1);
    // Held through the whole fight, so the check at the end asks the very unit that stood here at
    // the start.
    const Ref<HeroGwar> boss = play->unitMap.at(core->bossID);
    const std::size_t atStart = play->unitMap.size();
    play->start();
    bool returned = false;
    for (int frame = 0; frame < 60 * 120 && !returned; ++frame) {
        frames(1);
        // The level alone would be too early a sign: the unit count must also be back at its
        // starting value, which shows that the fallen companions have been replaced.
        returned = core->level >= 2 && core->turn == 2 && play->unitMap.size() == atStart;
    }
    ASSERT_GE(core->level, 2) << "the boss fell";
    EXPECT_FALSE(boss->isDead()) << "the boss never dies on screen";
    EXPECT_TRUE(std::ranges::any_of(updates, [](const GwarBossData& data) { return data.level >= 2; }));
    // Sorted by score with the default order, so updates with equal scores are allowed.
    EXPECT_TRUE(std::ranges::is_sorted(updates, {}, [](const GwarBossData& data) { return data.score; }))
        << "below the top level the score only grows";
    for (const TeamOneRef& monster : core->getTeamArr(2)) {
        EXPECT_TRUE(play->unitMap.contains(monster->id)) << "every monster on the field has its unit";
    }
}

TEST_F(GwarPlayTest, AUnitLockedInItsCastDiesWhenTheLockIsReleased) {
    const auto core = battle(3);
    const auto play = make<GwarPlay>(core, [](int) {});
    const Ref<HeroGwar> unit = play->unitMap.at(1);
    unit->resetHp();
    unit->lockDie(true);
    // The damage exceeds the hp, which stops at 0. The lock holds back only the death, not the
    // loss of hp; releasing it carries the death out and takes camp 1 from five units to four.
    unit->damageHp(5000);
    EXPECT_FALSE(unit->isDead());
    EXPECT_EQ(unit->battleData.hp, 0);
    unit->lockDie(false);
    EXPECT_TRUE(unit->isDead());
    EXPECT_EQ(play->teamCount.at(1).num, 4);
}

// A melee attacker that finds no way to its target strikes from where it stands once 120 map frames have passed.
TEST_F(GwarPlayTest, AMeleeAttackerWithNoWayStrikesFromWhereItStandsAfter120Frames) {
    const auto core = battle(3);
    const auto play = make<GwarPlay>(core, [](int) {});
    const Ref<HeroGwar> attacker = play->unitMap.at(1);
    const Ref<HeroGwar> target = play->unitMap.at(6);
    attacker->resetHp();
    target->resetHp();
    const Ref<Tile> boxedIn = attacker->tile;
    ASSERT_TRUE(boxedIn);
    // Blocks the 24 tiles around the attacker and leaves its own free. The block is two tiles
    // deep, and a place without a tile is skipped.
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = -2; dy <= 2; ++dy) {
            const Ref<Tile> around = map->getTile(boxedIn->x + dx, boxedIn->y + dy);
            if (around && around != boxedIn) around->setForceWalk("boxed in", 99);
        }
    }
    const double before = target->battleData.hp;
    bool done = false;
    attacker->castMelee({.target = target, .pack = {.dmg = 40}}, false, [&] { done = true; });
    // Ten frames short of the 120, so no hp may be lost yet.
    frames(110);
    EXPECT_EQ(target->battleData.hp, before) << "it is still looking for a way";
    for (int frame = 0; frame < 400 && !done; ++frame) frames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(target->battleData.hp, before - 40);
    EXPECT_EQ(attacker->tile, boxedIn) << "it struck from where it stood";
}

// A cast whose attacker has left the map shows its hits at once, and the turn goes on.
TEST_F(GwarPlayTest, ACastWhoseAttackerHasLeftTheMapShowsItsHitsAtOnce) {
    const auto core = battle(3);
    const auto play = make<GwarPlay>(core, [](int) {});
    const Ref<HeroGwar> attacker = play->unitMap.at(4);
    const Ref<HeroGwar> target = play->unitMap.at(6);
    target->resetHp();
    attacker->removeFromMap();
    // The state under test: the tile or the map is gone, so the unit has no place to act from.
    ASSERT_FALSE(attacker->tile && attacker->map.lock());
    double expected = target->battleData.hp;
    const std::vector<HeroGwar::CastEntry> hits{{.target = target, .pack = {.dmg = 30}},
                                                {.target = target, .pack = {.dmg = 20, .isCritical = true}}};
    for (const std::string kind : {"melee", "range", "monster"}) {
        SCOPED_TRACE(kind);
        bool done = false;
        const auto finish = [&] { done = true; };
        if (kind == "melee") attacker->castMelee(hits.front(), true, finish);
        if (kind == "range") attacker->castRange(hits, finish);
        if (kind == "monster") attacker->castMonster(hits, finish);
        // Melee takes one hit, 30; the other two take both, 30 + 20 = 50. A critical hit adds
        // nothing to its dmg here. The target is shared, so the losses add up to 130 over the
        // three kinds.
        expected -= kind == "melee" ? 30 : 50;
        EXPECT_TRUE(done) << "at once, without a frame";
        EXPECT_EQ(target->battleData.hp, expected);
    }
}

// A hit's red tint ends 10 map frames later, whatever the pace of the map's clock: at the battle's speed-up, on ticks
// that carry several frames, and when a second hit comes during the tint and makes it blink.
TEST_F(GwarPlayTest, AHitsRedTintEndsTenMapFramesLaterAtAnyPace) {
    const auto play = make<GwarPlay>(battle(3), [](int) {});
    const Ref<HeroGwar> target = play->unitMap.at(6);
    const engine::Color red{128, 0, 0};
    const engine::Color plain = target->getColor();
    // If the plain colour were red, the checks below could not tell a tint from its end.
    ASSERT_NE(plain, red);
    const struct {
        const char* pace;
        double ratio;
        int framesPerTick;
    } paces[] = {{"plain", 1, 1}, {"speed-up", 2, 1}, {"three frames a tick", 1, 3}};
    for (const auto& pace : paces) {
        SCOPED_TRACE(pace.pace);
        MapFrameManager::setSuperTimeRatio(pace.ratio);
        // Map frames that pass in one tick: 1, 2 and 3 for the three paces.
        const double tick = pace.ratio * pace.framesPerTick;
        const auto mapFrames = [&](double count) {
            // Rounds up to whole ticks, so at least count map frames pass. Waiting 10 + tick takes
            // 11 ticks at the plain pace, 12 / 2 = 6 at the speed-up and 13 / 3, rounded up to 5,
            // with three frames a tick.
            frames(static_cast<int>(std::ceil(count / tick)), pace.framesPerTick * kFrameSeconds);
        };
        target->hurtAnimation();
        EXPECT_EQ(target->getColor(), red);
        // A timeout fires on the tick after the one that used up its frames.
        mapFrames(10 + tick);
        EXPECT_EQ(target->getColor(), plain) << "after 10 map frames";

        target->hurtAnimation();
        // Six map frames are within the ten of the tint, so the next hit finds it still on.
        mapFrames(6);
        target->hurtAnimation();
        EXPECT_EQ(target->getColor(), plain) << "the second hit blinks";
        bool tintedAgain = false;
        for (int frame = 0; frame < 4; ++frame) {
            // Looks after each step, since the blink may have come and gone by the end of the
            // four.
            mapFrames(1);
            tintedAgain = tintedAgain || target->getColor() == red;
        }
        EXPECT_TRUE(tintedAgain) << "and tints again";
        mapFrames(12);
        EXPECT_EQ(target->getColor(), plain) << "then the tint ends";
        // The ratio is set on the manager, not on this unit, so it would carry over into whatever
        // runs next.
        MapFrameManager::clearSuperTimeRatio();
    }
}

}

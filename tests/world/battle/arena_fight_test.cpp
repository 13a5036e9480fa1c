/*
 * Plays arena fights between two fixed teams on one seed and checks that the record of a live
 * fight, fed to a replay, leads to the same end. play() takes a fight to its result in a strict
 * order: begin, map, teams, the starting states if it is live, then start with a callback. The
 * Outcome it returns is what the tests compare. WarMachine and MapFrameManager are static and
 * outlive a fight, so they are cleared between fights. Other tests feed hand-written records,
 * retreat midway, or look at the teams before the start.
 */
#include "base/json.h"
#include "driver/clip_fixture.h"
#include "model/attr/combat_attr.h"
#include "proto/arena.h"
#include "proto/records/hero.h"
#include "world/battle/arena_fight.h"
#include "world/battle/war_machine.h"
#include "world/map/map_frame_manager.h"
#include "world/map/tile.h"
#include "world/unit/hero_copy.h"

#include <gmock/gmock.h>

#include <memory>

namespace {

constexpr int kSeed = 4242;
constexpr int kEnraged = 1035;

// The values by which a live fight and its replays are compared, all read once the fight has ended
// except buffedAt, which grows while it runs.
struct Outcome {
    int frames = 0;
    bool isWin = false;
    std::string record;
    /// The frames after which the units came to have the arena buff.
    std::vector<int> buffedAt;
};

/// A team of job rows at a level, as the server stores it.
proto::arenaTeam teamOf(std::vector<std::pair<int, int>> heroes, int seedBase) {
    Value list = Value::array();
    for (const auto& [job, level] : heroes) {
        // Taken before the push, so it counts the heroes already listed: base 11 gives 11, 12, 13
        // and base 31 gives 31, 32, 33. All are below 83, so the three remainders equal the seed
        // itself.
        const int seed = seedBase + static_cast<int>(list.size());
        list.push(Value::object({{"base_id", job},
                                 {"level", level},
                                 {"quality", 1},
                                 {"body", "hero_male"},
                                 {"hair", "hair_m1"},
                                 {"seed", seed},
                                 {"hp_seed", seed % 97},
                                 {"atk_seed", seed % 89},
                                 {"def_seed", seed % 83}}));
    }
    proto::arenaTeam team;
    team.copy = Json::encode(Value::object({{"hero", list}}));
    return team;
}

class ArenaFightTest : public ClipFixture {
protected:
    void SetUp() override {
        ClipFixture::SetUp();
        CombatAttr::init();
    }

    void TearDown() override {
        WarMachine::clear();
        WarMachine::clearOnScene();
        ClipFixture::TearDown();
    }

    std::vector<proto::arenaTeam> teams() const {
        return {teamOf({{100020, 10}, {100040, 10}, {100050, 10}}, 11),
                teamOf({{100021, 10}, {100030, 10}, {100050, 9}}, 31)};
    }

    /// Plays a fight to its end.
    Outcome play(bool isReplay, const std::string& record, double speed) {
        WarMachine::clear();
        WarMachine::clearOnScene();
        auto fight = std::make_unique<ArenaFight>(isReplay, kSeed, 10, teams(), record);
        fight->begin();
        loadMap("arena_yard");
        fight->initTeams(*map);
        // A replay takes the starting states from the record it was given, so only a live fight
        // writes them.
        if (!isReplay) fight->recordStart();
        // Empty until the callback runs, so that a lost fight is told apart from one that has not
        // ended.
        std::optional<bool> result;
        fight->start([&](bool isWin) { result = isWin; });
        MapFrameManager::setSuperTimeRatio(speed);
        Outcome outcome;
        bool wasBuffed = false;
        const bool ended = waitUntil(
            [&] {
                const bool isBuffed = std::ranges::any_of(
                    WarMachine::getUnits(), [](const Ref<CombatUnit>& unit) { return unit->hasBuff(kEnraged); });
                // Only the change from no buffed unit to some is noted: a second unit that gains
                // the buff while the first has it adds nothing.
                if (isBuffed && !wasBuffed) outcome.buffedAt.push_back(WarMachine::frame());
                wasBuffed = isBuffed;
                return result.has_value();
            },
            600);
        // A fatal assertion needs a function that returns void, so this one only expects, and a
        // fight that ran out of time goes on as a loss.
        EXPECT_TRUE(ended) << "the fight ends";
        outcome.frames = WarMachine::preFrame();
        outcome.isWin = result.value_or(false);
        outcome.record = fight->recordText();
        MapFrameManager::clearSuperTimeRatio();
        return outcome;
    }
};

TEST_F(ArenaFightTest, AReplayEndsOnTheSameFrameWithTheSameWinnerAtEverySpeed) {
    const Outcome live = play(false, "", 1);
    const auto inputs = ArenaInputs::decode(live.record);
    ASSERT_EQ(inputs.size(), 3U) << live.record;
    for (const ArenaInput& input : inputs) EXPECT_EQ(input.frame, 0) << "the starting state of each hero";
    EXPECT_THAT(live.buffedAt, testing::Contains(600)) << "the buff is added right after its frame";

    for (const double speed : {1.0, 2.0, 3.0}) {
        const Outcome replay = play(true, live.record, speed);
        EXPECT_EQ(replay.frames, live.frames) << "at speed " << speed;
        EXPECT_EQ(replay.isWin, live.isWin) << "at speed " << speed;
        EXPECT_EQ(replay.buffedAt, live.buffedAt) << "at speed " << speed;
    }
}

TEST_F(ArenaFightTest, AReplayOfARetreatEndsAtItsFrameAsALossAndBadEntriesAreLeftOut) {
    const std::string record = R"([{"frame":0,"hero":1,"auto":1},{"frame":5,"hero":9,"auto":0},
        {"frame":6,"hero":1,"target":{"index":77}},{"frame":7,"hero":"x"},"junk",
        {"frame":120,"cmd":"retreat"},{"frame":121,"hero":1,"auto":0}])";
    // Seven entries less the one whose hero is text and the bare string. Hero 9 and target 77
    // still count, since decoding looks at the form and not at whether such a unit exists.
    EXPECT_EQ(ArenaInputs::decode(record).size(), 5U) << "entries that do not read are left out";
    const Outcome replay = play(true, record, 2);
    EXPECT_FALSE(replay.isWin);
    // The retreat at 120 ends the fight, so the entry for frame 121 has no say.
    EXPECT_EQ(replay.frames, 120);

    const Outcome unreadable = play(true, "[{\"frame\":", 1);
    const Outcome empty = play(true, "[]", 1);
    EXPECT_EQ(unreadable.frames, empty.frames) << "a record that does not parse plays as an empty one";
    EXPECT_EQ(unreadable.isWin, empty.isWin);
}

/// A replay comes from another player's client: what its entries name that no fight can have changes nothing.
TEST_F(ArenaFightTest, AReplaysEntriesThatNameWhatCannotBeChangeNothing) {
    const Outcome empty = play(true, "[]", 1);
    const std::pair<const char*, const char*> records[] = {
        {"a defender's hero", R"([{"frame":0,"hero":4,"auto":0},{"frame":30,"hero":5,"target":{"index":1}}])"},
        {"no unit", R"([{"frame":0,"hero":-1,"auto":0},{"frame":0,"hero":2147483647,"switch":1}])"},
        {"a form that no hero has", R"([{"frame":0,"hero":1,"switch":7},{"frame":0,"hero":2,"switch":-3}])"},
        {"a point far off the map", R"([{"frame":40,"hero":1,"target":{"x":1e300,"y":-1e300}}])"},
        {"a frame long past", R"([{"frame":-5,"hero":1,"auto":0}])"},
    };
    for (const auto& [what, record] : records) {
        const Outcome replay = play(true, record, 1);
        EXPECT_EQ(replay.frames, empty.frames) << what;
        EXPECT_EQ(replay.isWin, empty.isWin) << what;
    }
}

TEST_F(ArenaFightTest, AGivenUpFightRecordsOneRetreatAtItsFrameAndEndsOnce) {
    int overs = 0;
    auto fight = std::make_unique<ArenaFight>(false, kSeed, 10, teams(), "");
    fight->begin();
    loadMap("arena_yard");
    fight->initTeams(*map);
    fight->recordStart();
    fight->start([&](bool isWin) {
        EXPECT_FALSE(isWin);
        ++overs;
    });
    // The fight runs on for a while so that the retreat's frame differs from the 0 of the starting
    // states.
    ASSERT_TRUE(waitUntil([] { return WarMachine::frame() >= 90; }));
    const int frame = WarMachine::frame();
    fight->retreat();
    // The second call comes after the fight is over and must neither call back nor add an entry.
    fight->retreat();
    EXPECT_EQ(overs, 1);
    const auto inputs = ArenaInputs::decode(fight->recordText());
    ASSERT_FALSE(inputs.empty());
    EXPECT_TRUE(inputs.back().retreat);
    EXPECT_EQ(inputs.back().frame, frame);
    EXPECT_EQ(std::ranges::count_if(inputs, &ArenaInput::retreat), 1);
}

TEST_F(ArenaFightTest, TheSeedPlacesTheTeamsAndTheirSeedsAlike) {
    // Sets up a fight without starting it and describes each hero in a line of camp, id, tile and
    // the next number from its generator, so that equal lines mean equal places and equal draws.
    const auto placed = [&] {
        WarMachine::clear();
        WarMachine::clearOnScene();
        ArenaFight fight(false, kSeed, 10, teams(), "");
        fight.begin();
        loadMap("arena_yard");
        fight.initTeams(*map);
        std::vector<std::string> where;
        for (const int camp : {1, 2}) {
            for (const Ref<HeroCopy>& hero : fight.team(camp)) {
                where.push_back(fmt::format("{} {} {},{} {}", camp, *hero->info->id, hero->tile->x, hero->tile->y,
                                            hero->random->next()));
            }
        }
        return where;
    };
    const auto first = placed();
    EXPECT_EQ(first, placed());
    EXPECT_THAT(first, testing::Contains(testing::StartsWith("1 101 5,5")))
        << "the one front-line hero, without an id, is 101 in the middle slot";
}

}

#include "driver/game_fixture.h"
#include "driver/guild_army.h"
#include "driver/guild_founding.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/union/info_union.h"
#include "model/user/info_user.h"
#include "proto/mail.h"
#include "proto/union.h"
#include "runtime/config.h"
#include "runtime/refresh_manager.h"
#include "runtime/time.h"
#include "standin/dungeon.h"
#include "standin/item.h"
#include "standin/union.h"
#include "view/dungeon/dungeon_scene.h"

#include <gmock/gmock.h>

#include <cmath>

namespace {

namespace RT = RefreshManager::TYPE;
using InfoUnion::UNION_PVE_STEP;
// addRankedGuilds() stores its scores under this stage id, so the ranking calls have to ask with
// the same id to find them.
constexpr int kBoss = 7;

class UnionPve : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        standin::grant(account(), {{100100, 5000}});
        logIn();
        // With DEV_MODE on, checkPveOpen() answers true even after the month has ended, which
        // would hide the calendar's effect.
        DEV_MODE = false;
    }

    // Moves the server's clock and the client's together: the server refuses by its own time,
    // while moments() looks up the schedule by Time::now(). The timezone offset is handed back
    // unchanged.
    void setNow(double time) {
        server().setTime(time);
        Time::setServerTime(time, Time::getTimezoneOffset());
    }

    // The moments belong to the section around the client's present time, so the same call gives
    // another month's values once setNow() has moved on.
    std::vector<double> moments(int type) { return RefreshManager::getSection(type, Time::now()).moments; }

    // The test's own account becomes the guild's leader, which the real boss fights later depend
    // on.
    void found() {
        bool founded = false;
        InfoUnion::create({.union_name = "Lamplighters", .union_type = 1}, [&](const auto&) { founded = true; });
        settle();
        ASSERT_TRUE(founded);
    }

    // Hands act the error callback it should give to its request, then waits for the answer. The
    // result is empty when no error came, so comparing with "" checks that a request was accepted.
    template <class Act>
    std::string refusal(Act act) {
        std::string err;
        act([&](const std::string& refused) { err = refused; });
        settle();
        return err;
    }

    // Writes the server's record directly, to set up a state without playing for it. Tests that
    // read the client's copy afterwards call query() first.
    proto::unionPve& pveOfAccount() { return account().state<proto::unionAccount>().pve.edit(); }

    // The client has no month's data before the first query and drops pushes until then, so this
    // comes before anything that dereferences getPveData().
    void query() {
        InfoUnion::pveQuery();
        settle();
        ASSERT_TRUE(InfoUnion::getPveData());
    }

    // Plays the fight again from the reply alone: heroes, stage, seed and buffs go into a fresh
    // core, which must be set up by pve() before start(). The core's score can have a fraction and
    // is rounded down, so 12.9 would count as 12.
    static std::int64_t simulatedScore(const proto::unionBossBattle& battle) {
        int nextID = 1;
        GwarCore core;
        std::vector<int> buffs(battle.buffs->begin(), battle.buffs->end());
        core.pve(standin::warUnits(*battle.heros, 1, nextID), static_cast<int>(*battle.stage_id), battle.battle_seed,
                 buffs);
        core.start();
        return static_cast<std::int64_t>(std::floor(core.pveScore));
    }

    /// Guilds with scores against the boss, without members.
    void addRankedGuilds(int count) {
        // Scores rise with the index: a count of 3 gives 100, 200 and 300, so the best guild is
        // the last in the list and rank 1 can't come from list order. The guilds must already
        // exist, since at() throws past the end.
        auto& guilds = server().world().state<proto::unionWorld>().guilds.edit();
        for (int i = 0; i < count; ++i)
            guilds.at(i).pve_scores = std::vector<proto::unionStageScore>{{.stage_id = kBoss, .score = 100 * (i + 1)}};
    }
};

TEST_F(UnionPve, TheMonthsStepFollowsTheCalendarAndIsOpenFromPreparationToTheWait) {
    // All moments are read before the loop, because the loop moves the clock they are looked up
    // from.
    const std::vector<double> prepare = moments(RT::UNION_PVE_PREPARE);
    const std::vector<double> boss1 = moments(RT::UNION_PVE_BOSS1);
    const std::vector<double> boss3 = moments(RT::UNION_PVE_BOSS3);
    const double end = moments(RT::UNION_PVE_END).at(0);
    struct Case {
        double time;
        int step;
        bool open;
    };
    // Both ends of a boss's step belong to it: boss1.at(1) is still BOSS1, and the wait begins one
    // second later. The month's end has no such overlap: end - 1 still waits and end itself is
    // closed.
    for (const Case& test :
         {Case{prepare.at(0) - 1, InfoUnion::INVALID, false}, Case{prepare.at(0), InfoUnion::PREPARE, true},
          Case{prepare.at(1), InfoUnion::PREPARE, true}, Case{boss1.at(0), InfoUnion::BOSS1, true},
          Case{boss1.at(1), InfoUnion::BOSS1, true}, Case{boss1.at(1) + 1, InfoUnion::WATING_END, true},
          Case{boss3.at(1), InfoUnion::BOSS3, true}, Case{end - 1, InfoUnion::WATING_END, true},
          Case{end, InfoUnion::END, false}}) {
        setNow(test.time);
        EXPECT_EQ(InfoUnion::pveSeason(), test.step) << test.time;
        EXPECT_EQ(InfoUnion::checkPveOpen(), test.open) << test.time;
    }
    EXPECT_TRUE(InfoUnion::checkBossStep(1) == false && InfoUnion::checkBossStep(4) == false);
    // The clock still stands at the end moment, which the loop has just seen closed, so the flag
    // alone makes the difference.
    DEV_MODE = true;
    EXPECT_TRUE(InfoUnion::checkPveOpen());
}

TEST_F(UnionPve, TheServersStepSetsTheSupportLimitAndThePushMergesIntoTheData) {
    InfoUnion::syncPveInfo({{.step = InfoUnion::BOSS2}});
    EXPECT_FALSE(InfoUnion::getPveData()); // dropped before the first query
    query();
    struct Case {
        int step;
        int limit;
    };
    // The limit follows the step but stays between 100 and 300: steps 0 and 1 give 100, 200 gives
    // 200, and 998 and 999 remain at 300.
    for (const Case& test :
         {Case{0, 100}, Case{1, 100}, Case{100, 100}, Case{200, 200}, Case{300, 300}, Case{998, 300}, Case{999, 300}}) {
        push(proto::union_pve_info_sync{{.step = test.step}});
        settle();
        EXPECT_EQ(InfoUnion::pveStep(), test.step);
        EXPECT_EQ(InfoUnion::pveSupportMax(), test.limit) << test.step;
    }
    // The first boss does not stay open once the second one has its step.
    push(proto::union_pve_info_sync{{.step = InfoUnion::BOSS2}});
    settle();
    EXPECT_TRUE(InfoUnion::isBossOpen(2));
    EXPECT_FALSE(InfoUnion::isBossOpen(1));
}

TEST_F(UnionPve, BossChallengesAreUsedUpUntilTheNextResetAndRewardsCountUntilClaimed) {
    const auto now = server().now();
    // The field counts challenges used, and two are allowed, so two used just now leave none.
    pveOfAccount().challenge_boss_times = 2;
    pveOfAccount().challenge_boss_time = now;
    pveOfAccount().active_point = 100;     // rows 1 to 4
    pveOfAccount().active_reward_flag = 5; // rows 1 and 3 claimed
    query();
    EXPECT_EQ(InfoUnion::getBossTimes(), 0);
    // Each row has one bit in the flag: 5 is 1 + 4, the bits of rows 1 and 3. Of the four rows
    // reached, 2 and 4 are left to claim.
    EXPECT_EQ(InfoUnion::countRedotPve(), 2);

    // The count of 2 stays in the record, but two days back lies before the last reset, so it no
    // longer weighs and both challenges are available.
    pveOfAccount().challenge_boss_time = now - 2 * 86400;
    query();
    EXPECT_EQ(InfoUnion::getBossTimes(), 2);

    // The claim's push comes first: the count is down by the time the reply is told.
    found();
    // Starts at -1 so that a callback that never ran can't pass for a count. Once row 2 is claimed
    // only row 4 is left, hence the 1 below.
    int countWhenTold = -1;
    InfoUnion::getActiveReward(2, [&](const auto& reply) {
        countWhenTold = InfoUnion::countRedotPve();
        EXPECT_EQ(reply.rewards->size(), 1U);
    });
    settle();
    EXPECT_EQ(countWhenTold, 1);
    EXPECT_EQ(standin::held(account(), 5100003), 50);
    EXPECT_EQ(refusal([](auto fail) { InfoUnion::getActiveReward(2, {}, fail); }), "union_pve_claimed");
    // 100 points reach rows 1 to 4 only, so row 5 fails for its points, whereas row 2 failed for
    // having been claimed.
    EXPECT_EQ(refusal([](auto fail) { InfoUnion::getActiveReward(5, {}, fail); }), "union_pve_points");
}

TEST_F(UnionPve, ARankingPageFillsItsRanksAndAMissingRankWaitsForTheCachesLifetime) {
    found();
    addRankedGuilds(3);
    bool started = false;
    // Starting a ranking brings its size and the own rank. The rows come page by page when they
    // are looked at.
    InfoUnion::startRanking(kBoss, [&](const auto&) { started = true; });
    settle();
    ASSERT_TRUE(started);
    EXPECT_EQ(InfoUnion::getRankingAmount(kBoss), 3);
    // The new guild has no score yet, and rank 0 stands for being unranked.
    EXPECT_EQ(InfoUnion::getMyRank(kBoss).rank, 0);

    // Empties the request log, so the counts from here on are of ranking pages asked for after
    // this line.
    forgetRequests();
    // Looking at a missing rank returns null and also asks for its page, which is why the same
    // look succeeds after settle().
    EXPECT_EQ(InfoUnion::getRankingData(kBoss, 1), nullptr);
    settle();
    ASSERT_NE(InfoUnion::getRankingData(kBoss, 1), nullptr);
    const auto& best = std::get<proto::unionPveBossRank>(InfoUnion::getRankingData(kBoss, 1)->data);
    EXPECT_EQ(best.score, 300);
    EXPECT_NE(InfoUnion::getRankingData(kBoss, 3), nullptr);

    // The short page's missing ranks ask again only once the page is older than a minute.
    for (int look = 0; look < 30; ++look) EXPECT_EQ(InfoUnion::getRankingData(kBoss, 4), nullptr);
    settle();
    EXPECT_EQ(requests<proto::union_pve_boss_ranking>().size(), 1U);
    // 61 seconds is just past the page's minute, so the next look at rank 4 may ask again.
    wait(61);
    EXPECT_EQ(InfoUnion::getRankingData(kBoss, 4), nullptr);
    settle();
    EXPECT_EQ(requests<proto::union_pve_boss_ranking>().size(), 2U);

    // A refused page is not asked for again while the ranking stays open, but at once when it is opened again.
    InfoUnion::clearRanking(kBoss);
    // Only the next such request fails. It is the third in the log, and the second look below must
    // not add another.
    interfereWithNext("union_pve_boss_ranking", {.err = "server_error"});
    EXPECT_EQ(InfoUnion::getRankingData(kBoss, 1), nullptr);
    settle();
    EXPECT_EQ(InfoUnion::getRankingData(kBoss, 1), nullptr);
    settle();
    EXPECT_EQ(requests<proto::union_pve_boss_ranking>().size(), 3U);
    InfoUnion::startRanking(kBoss);
    settle();
    // Null once more, but this look sends the fourth request, and that one is served.
    EXPECT_EQ(InfoUnion::getRankingData(kBoss, 1), nullptr);
    settle();
    EXPECT_EQ(requests<proto::union_pve_boss_ranking>().size(), 4U);
    EXPECT_NE(InfoUnion::getRankingData(kBoss, 1), nullptr);
    InfoUnion::startRanking(kBoss);
    settle();
    EXPECT_NE(InfoUnion::getRankingData(kBoss, 1), nullptr) << "a page that arrived is kept";

    // A page past the cap is never asked for.
    InfoUnion::getRanking(kBoss, 5);
    InfoUnion::getRanking(kBoss, 4);
    settle();
    // Four earlier requests plus page 4 make five; page 5 added none. Pages hold five ranks, so
    // page 4 starts at 3 * 5 + 1 = 16.
    const auto asked = requests<proto::union_pve_boss_ranking>();
    ASSERT_EQ(asked.size(), 5U);
    EXPECT_EQ(asked.back().start_index, 16);

    // A new login forgets the rankings and the month's data.
    query();
    // Page 1 and the month's data are both loaded at this point, so the empty answers below come
    // from the clearing.
    InfoUser::clearOnReconnect();
    EXPECT_FALSE(InfoUnion::getPveData());
    EXPECT_EQ(InfoUnion::getRankingAmount(kBoss), 0);
    EXPECT_EQ(InfoUnion::getRankingData(kBoss, 1), nullptr);
}

TEST_F(UnionPve, ANormalStageTakesATryAndItsClearedRunGivesItsPoints) {
    setNow(moments(RT::UNION_PVE_PREPARE).at(0));
    // The month is already open here, so the missing guild is the reason for the refusal.
    EXPECT_EQ(refusal([](auto fail) { InfoUnion::pveNormal(1, {}, fail); }), "union_none");
    found();
    query();
    std::optional<proto::dungeonRun> run;
    int triesWhenEntered = -1;
    InfoUnion::pveNormal(1, [&](const proto::dungeonRun& entered) {
        run = entered;
        // Read inside the callback to show that the used try has reached the client by the time
        // the reply is told.
        triesWhenEntered = static_cast<int>(*InfoUnion::getPveData()->challenge_times);
        InfoDungeon::enterStage(entered);
        DungeonScene::enterDungeon(DungeonScene::ENTER_TYPE::NEW);
    });
    settle();
    ASSERT_TRUE(run);
    EXPECT_EQ(run->stage_type, StageType::UNION_PVE_NORMAL_STAGE);
    EXPECT_EQ(run->stage_id, 601);
    EXPECT_EQ(triesWhenEntered, 1);

    // Marks the server's run as fully passed without playing it, so that finishStage() ends a
    // cleared run and the stage earns its points.
    auto& open = standin::openRun(account()).run.edit();
    open.pass_count = open.pass_total;
    InfoDungeon::finishStage();
    settle();
    const auto& data = *InfoUnion::getPveData();
    ASSERT_EQ(data.normal_stage_info->size(), 4U);
    EXPECT_EQ(data.normal_stage_info->at(0).pass_flag, 1);
    EXPECT_EQ(data.normal_stage_info->at(1).pass_flag, 0);
    // The guild is new and nobody else has added support, so its total equals the account's own
    // 10.
    EXPECT_EQ(data.support_point, 10);
    EXPECT_EQ(data.union_support_point, 10);
    EXPECT_EQ(data.active_point, 10);

    // The tries of the period run out, and come back after the reset; outside the month nothing opens.
    pveOfAccount().challenge_times = 5;
    // The field counts tries used, and entering stage 1 has just dated them, so five used leave
    // none in this period.
    EXPECT_EQ(refusal([](auto fail) { InfoUnion::pveNormal(2, {}, fail); }), "union_pve_no_times");
    pveOfAccount().last_challenge_time = server().now() - 2 * 86400;
    // With the last try moved two days back the tries are fresh again, and the refusal is now
    // about the unknown stage 99.
    EXPECT_EQ(refusal([](auto fail) { InfoUnion::pveNormal(99, {}, fail); }), "bad_request");
    setNow(moments(RT::UNION_PVE_END).at(0));
    // Stage 2 got past the closed check a moment ago, so only the clock explains this refusal.
    EXPECT_EQ(refusal([](auto fail) { InfoUnion::pveNormal(2, {}, fail); }), "union_pve_closed");
}

TEST_F(UnionPve, ARealBossFightIsCountedRankedAndKeptAmongTheGuildsOwnRecords) {
    setNow(moments(RT::UNION_PVE_BOSS1).at(0));
    found();
    query();
    // The clock stands in the first boss's step, so the second boss can't be fought yet.
    EXPECT_EQ(refusal([](auto fail) { InfoUnion::pveBoss(2, false, {}, fail); }), "union_pve_boss_closed");

    // Kept for the whole test: its seed and score are compared with the record and the replay
    // further down.
    proto::unionBossBattle practice;
    InfoUnion::pveBoss(1, true, [&](const auto& reply) { practice = reply; });
    settle();
    EXPECT_EQ(practice.fight_type, 0);
    EXPECT_EQ(InfoUnion::getBossTimes(), 2); // a practice costs no challenge
    EXPECT_EQ(InfoUnion::getPveData()->boss_stage_info->at(0).score, 0);

    // The push comes before the reply: the count and the score are up by the time the fight is told.
    placeGuildArmy(server(), InfoUnion::getUnionID());
    const std::int64_t firstFight = server().now();
    std::int64_t total = 0;
    // Two fights use up the two challenges: 1 is left after the first and 0 after the second. The
    // stage's score is the sum of both fights, so it is compared with the running total rather
    // than with the single reply.
    for (int fight = 0; fight < 2; ++fight) {
        InfoUnion::pveBoss(1, false, [&](const auto& reply) {
            EXPECT_THAT(*reply.heros, testing::SizeIs(6)) << "the guild's war army fights the boss";
            EXPECT_THAT(*reply.buffs, testing::ElementsAre(1));
            EXPECT_EQ(reply.score, simulatedScore(reply)) << "the score is the simulation's, not a draw";
            total += reply.score;
            EXPECT_EQ(InfoUnion::getBossTimes(), 1 - fight);
            EXPECT_EQ(InfoUnion::getPveData()->boss_stage_info->at(0).score, total);
            EXPECT_EQ(InfoUnion::getPveData()->boss_stage_info->at(0).ranking, 1);
        });
        settle();
    }
    EXPECT_GT(total, 0);
    EXPECT_EQ(refusal([](auto fail) { InfoUnion::pveBoss(1, false, {}, fail); }), "union_pve_no_times");
    InfoUnion::startRanking(1);
    settle();
    EXPECT_EQ(InfoUnion::getMyRank(1).rank, 1);
    EXPECT_EQ(InfoUnion::getMyRank(1).points, total);
    InfoUnion::getRanking(1, 1);
    settle();
    ASSERT_NE(InfoUnion::getRankingData(1, 1), nullptr);
    const auto& ours = std::get<proto::unionPveBossRank>(InfoUnion::getRankingData(1, 1)->data);
    EXPECT_EQ(ours.score, total);
    // The stand-in's clock runs on the wall clock: the last fight lay between these readings.
    EXPECT_GE(ours.challenge_time, firstFight);
    EXPECT_LE(ours.challenge_time, server().now());

    // Another guild's fight is neither listed nor played again.
    auto& robots = server().world().state<proto::unionWorld>().guilds.edit();
    // The foreign fight is against the same boss, so only its guild can keep it out of the list.
    // Its id 99 is asked for again below.
    robots.at(0).pve_fights.edit().push_back({.battle = proto::unionBossBattle{.stage_id = 1, .battle_seed = 5},
                                              .record = proto::unionPveRecord{.battle_id = 99}});
    std::vector<proto::unionPveRecord> records;
    InfoUnion::pveRecord(1, [&](const auto& reply) { records = reply.records; });
    settle();
    // The practice and the two real fights make three, newest first: index 0 is a real fight and
    // index 2 the practice.
    ASSERT_EQ(records.size(), 3U);
    EXPECT_EQ(records.at(0).fight_type, 1);
    EXPECT_EQ(records.at(2).fight_type, 0);
    EXPECT_EQ(records.at(2).score, practice.score);
    EXPECT_EQ(records.at(2).nickname, InfoUser::getNickName());
    EXPECT_EQ(records.at(2).official_title, InfoUnion::LEADER);

    proto::unionBossBattle replay;
    InfoUnion::pveReplay(1, records.at(2).battle_id, [&](const auto& reply) { replay = reply; });
    settle();
    EXPECT_EQ(replay.battle_seed, practice.battle_seed);
    EXPECT_EQ(replay.score, practice.score);
    // Two ways to miss: id 99 exists but belongs to another guild, and the second id is the
    // guild's own but was fought against boss 1, not 2.
    EXPECT_EQ(refusal([](auto fail) { InfoUnion::pveReplay(1, 99, {}, fail); }), "union_pve_no_record");
    EXPECT_EQ(refusal([&](auto fail) { InfoUnion::pveReplay(2, records.at(2).battle_id, {}, fail); }),
              "union_pve_no_record");

    // A plain member may practise but not spend the guild's challenges.
    account().state<proto::unionAccount>().private_info.edit().official_title = 3;
    pveOfAccount().challenge_boss_time = server().now() - 2 * 86400;
    // The challenges were renewed by moving their time back, so this refusal is for the member's
    // title and not for used-up challenges.
    EXPECT_EQ(refusal([](auto fail) { InfoUnion::pveBoss(1, false, {}, fail); }), "union_no_right");
    EXPECT_EQ(refusal([](auto fail) { InfoUnion::pveBoss(1, true, {}, fail); }), "");
}

TEST_F(UnionPve, EveryMemberHearsOfTheGuildsSupportAndItsScoreAgainstTheBoss) {
    setNow(moments(RT::UNION_PVE_BOSS1).at(0));
    standin::Account& leaderAccount = server().createAccount("leader");
    leaderAccount.state<proto::userInfo>().nickname = "leader";
    // The leader is a bare client without the model. Its requests go through ask(), which returns
    // the reply directly instead of through a callback.
    standin::Client& leader = server().addRobot(leaderAccount);
    // The test's own account joins as a plain member, so what it learns below comes from another
    // player's actions.
    const std::int64_t guildID = joinRobotsGuild(*this, leader, "Stonewatch");
    ASSERT_NE(guildID, 0);
    query();
    EXPECT_EQ(refusal([](auto fail) { InfoUnion::pveBoss(1, false, {}, fail); }), "union_no_right");

    placeGuildArmy(server(), guildID);
    const auto fought = server().ask(leader, proto::union_pve_challenge_boss{.stage_id = 1, .fight_type = 1});
    ASSERT_FALSE(fought.err.has()) << *fought.err;
    settle();
    // No query() runs after the leader's fight: the score has to arrive by push.
    EXPECT_EQ(InfoUnion::getPveData()->boss_stage_info->at(0).score, fought.score);
    EXPECT_EQ(InfoUnion::getPveData()->boss_stage_info->at(0).ranking, 1);
    EXPECT_EQ(InfoUnion::getBossTimes(), 2); // the leader's challenge, not the member's

    // Starting from 40 shows that the stage's 20 points are added to the guild's support, giving
    // 60, and do not replace it.
    server().world().state<proto::unionWorld>().guilds.edit().back().pve_support = 40;
    standin::passPveStage(*leader.account(), 603);
    settle();
    EXPECT_EQ(InfoUnion::getPveData()->union_support_point, 60);
    EXPECT_EQ(InfoUnion::getPveData()->support_point, 0); // the points of the stage are the leader's own
}

// A boss's rewards reach every member by letter once the guild's real fights against it add up to the boss's mark:
// not for a practice, not below the mark, and once.
TEST_F(UnionPve, ABossRewardsReachEveryMemberOnceTheGuildsScoreReachesItsMark) {
    setNow(moments(RT::UNION_PVE_BOSS1).at(0));
    found();
    const std::int64_t guildID = InfoUnion::getUnionID();
    standin::Account& bob = server().createAccount("bob");
    // Membership is kept on two sides, in the guild's member list and in the account's union_id,
    // so both are written for bob.
    for (proto::unionGuild& guild : server().world().state<proto::unionWorld>().guilds.edit()) {
        if (guild.info->union_id == guildID) guild.members.edit().push_back({.user_id = bob.id(), .official_title = 3});
    }
    bob.state<proto::unionAccount>().union_id = guildID;
    placeGuildArmy(server(), guildID);
    // Reads the server's mailbox and keeps only the boss letters, which carry template 2002, so
    // other mail can't disturb the counts.
    const auto bossLetters = [](standin::Account& member) {
        std::vector<proto::mailPersonInfo> letters;
        for (const proto::mailPersonInfo& mail : *member.state<proto::mailPersonBox>().list) {
            if (mail.temp == 2002) letters.push_back(mail);
        }
        return letters;
    };
    std::int64_t total = 0;
    // Adds only real fights to total, because the mark is measured against those alone.
    const auto fight = [&](bool practice) {
        InfoUnion::pveBoss(1, practice, [&](const auto& reply) { total += practice ? 0 : *reply.score; });
        settle();
    };
    // A mark far out of reach lets the first fight be measured without setting off the letters.
    patchSheet("gwar_boss", "1", "score_reward", 1'000'000'000);
    fight(false);
    ASSERT_GT(total, 0);
    EXPECT_THAT(bossLetters(account()), testing::IsEmpty()) << "below the mark";

    // One point above the score so far: with 5000 scored the mark is 5001. A practice that counted
    // would cross it, and so does the next real fight.
    const std::int64_t mark = total + 1;
    patchSheet("gwar_boss", "1", "score_reward", mark);
    fight(true);
    EXPECT_THAT(bossLetters(account()), testing::IsEmpty()) << "a practice adds nothing";
    fight(false);
    // Bob never fought and has no client here, yet his mailbox must hold the same letter.
    for (standin::Account* member : {&account(), &bob}) {
        const auto letters = bossLetters(*member);
        ASSERT_EQ(letters.size(), 1U) << member->id();
        EXPECT_EQ(letters[0].temp_values, fmt::format(R"(["1","{}"])", mark));
        EXPECT_EQ(letters[0].award, R"([{"id":100100,"num":2000},{"id":5100003,"num":100}])");
    }

    // Over the mark, the next fights send nothing more.
    pveOfAccount().challenge_boss_time = server().now() - 2 * 86400;
    // The two real fights used up the day's challenges, so their time was moved back to allow this
    // third one.
    fight(false);
    EXPECT_EQ(bossLetters(account()).size(), 1U);
}

// A month's scores belong to it. Its ranking letters go out once it has ended, and at the latest as the next month
// begins where nobody came by during its end; the next month then begins with no score, ranking, record or support,
// and with each member's own points, chests and stages afresh.
TEST_F(UnionPve, EachMonthBeginsAfreshAfterTheLastMonthsRankingLetters) {
    found();
    placeGuildArmy(server(), InfoUnion::getUnionID());
    // Counts letters of template 2001 over the whole box. They pile up over both rounds, so each
    // round compares with its own earlier count.
    const auto rankLetters = [this] {
        return std::ranges::count(*account().state<proto::mailPersonBox>().list, 2001,
                                  [](const auto& mail) { return *mail.temp; });
    };
    // In the first round a query during the end sends the letters. The second jumps past the end,
    // so the first visit of the next month has to send them.
    for (const bool endSeen : {true, false}) {
        SCOPED_TRACE(endSeen ? "the end seen" : "the end unseen");
        setNow(moments(RT::UNION_PVE_BOSS1).at(0) + 60);
        InfoUnion::pveBoss(1, false);
        settle();
        query();
        // Without a score here, the zero expected after the change of month would prove nothing.
        ASSERT_GT(InfoUnion::getPveData()->boss_stage_info->at(0).score, 0);
        // Values other than zero are planted so that the zeros below can only come from the fresh
        // start.
        pveOfAccount().active_point = 40;
        pveOfAccount().active_reward_flag = 3;
        pveOfAccount().support_point = 7;
        pveOfAccount().normal_stage_info.edit().at(0).pass_flag = 1;
        const auto before = rankLetters();
        if (endSeen) {
            setNow(moments(RT::UNION_PVE_END).at(0) + 60);
            query();
            EXPECT_EQ(rankLetters(), before + 1) << "at the month's end";
        }
        // Into the next month's first boss.
        setNow(moments(RT::UNION_PVE_END).at(0) + 10 * 86400);
        // The jump above lands in the next month, so moments() now finds that month's first boss.
        // No request is sent between the two moves, so the server is not visited in between.
        setNow(moments(RT::UNION_PVE_BOSS1).at(0) + 60);
        query();
        EXPECT_EQ(rankLetters(), before + 1) << "once, at the latest as the next month begins";
        const proto::unionPve& data = *InfoUnion::getPveData();
        EXPECT_EQ(data.boss_stage_info->at(0).score, 0);
        EXPECT_FALSE(data.boss_stage_info->at(0).ranking.has());
        EXPECT_EQ(data.union_support_point, 0);
        EXPECT_EQ(data.active_point, 0);
        EXPECT_EQ(data.active_reward_flag, 0);
        EXPECT_EQ(data.support_point, 0);
        EXPECT_EQ(data.normal_stage_info->at(0).pass_flag, 0);
        // Left empty until the reply comes, so a missing answer can't be taken for zero records.
        std::optional<std::size_t> records;
        InfoUnion::pveRecord(1, [&](const auto& reply) { records = reply.records->size(); });
        InfoUnion::startRanking(std::nullopt);
        settle();
        EXPECT_EQ(records, 0U);
        EXPECT_EQ(InfoUnion::getRankingAmount(std::nullopt), 0);
    }
}
}

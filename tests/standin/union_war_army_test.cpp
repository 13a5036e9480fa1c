// The stand-in's guild-war army: who may edit it, one officer at a time, within the army size and the support points.

#include "driver/server_fixture.h"
#include "proto/union.h"
#include "proto/user.h"
#include "runtime/refresh_manager.h"
#include "standin/frame/server.h"
#include "standin/hero.h"

namespace {

// Checks who may change a guild's war army and what an army may contain, with three robots of one
// guild asking the server directly. A member first puts heroes in the reserve, then an officer
// takes the lock, reads the guild's list for the uids and sends places or support buffs. The lock
// and the reserve live on the server, so each test's steps build on the ones before. Most checks
// compare the error string, where an empty one means the request was accepted.
class StandInWarArmy : public ServerFixture {
protected:
    // The order matters: the clock is set before anything is asked, the guild must exist before
    // its id can be used to join, and the deputy must be a member before being appointed.
    void SetUp() override {
        ServerFixture::SetUp();
        // During the enrolment, when the reserve, the army and its support may all change.
        server().setTime(
            RefreshManager::getSection(RefreshManager::TYPE::UNION_WAR_ENROLL, server().now()).moments.at(0) + 3600);
        leader_ = &robot("leader");
        deputy_ = &robot("deputy");
        member_ = &robot("member");
        const auto founded =
            server().ask(*leader_, proto::union_create{.info = proto::unionSettings{
                                                           .union_name = "Stonewatch", .lang = "en", .union_type = 1}});
        // A fatal failure here ends the set-up and keeps the test body from running, so union_info
        // is not read from a failed reply.
        ASSERT_FALSE(founded.err.has()) << *founded.err;
        // Joining takes two requests, the joiner's application and the leader's approval. Their
        // replies are not checked, so a failure would only show in a later expectation.
        for (standin::Client* joiner : {deputy_, member_}) {
            server().ask(*joiner, proto::union_join{.is_join = 1, .union_id = founded.union_info->union_id});
            server().ask(*leader_, proto::union_join_answer{.is_pass = 1, .user_id = joiner->account()->id()});
        }
        server().ask(*leader_, proto::union_appoint{.user_id = deputy_->account()->id(), .official_title = 2});
    }

    standin::Client& robot(const std::string& name) {
        standin::Account& account = server().createAccount(name);
        account.state<proto::userInfo>().nickname = name;
        return server().addRobot(account);
    }

    // Only gives the owner a freshly rolled hero and returns its id. The hero enters the guild's
    // reserve when that id is sent in union_war_set_prepare_hero.
    std::int64_t lend(standin::Client& owner) {
        return standin::addHero(*owner.account(), standin::rollHero(*owner.account(), 1));
    }

    template <class M>
    std::string refusal(standin::Client& sender, const M& request) {
        // Drops the rest of the reply; a test that needs its fields calls ask itself.
        return server().ask(sender, request).err.valueOr("");
    }

    standin::Client* leader_ = nullptr;
    standin::Client* deputy_ = nullptr;
    standin::Client* member_ = nullptr;
};

TEST_F(StandInWarArmy, OneOfficerEditsAtATimeAndOnlyWhileHoldingTheLock) {
    const std::int64_t hero = lend(*member_);
    EXPECT_EQ(refusal(*member_, proto::union_war_set_prepare_hero{.hero_ids = std::vector<std::int64_t>{hero}}), "");
    const auto all = server().ask(*leader_, proto::union_war_get_all_hero{.is_watch = 1});
    ASSERT_EQ(all.all_heros->size(), 1u);
    // Places name a hero by the uid in the guild's list, not by the id that lend returned.
    const std::int64_t uid = all.all_heros->front().uid;
    EXPECT_GT(all.all_heros->front().attr_hp, 0);
    const proto::union_war_set_hero_in_battle place{
        .heros = std::vector<proto::unionWarHeroPos>{{.uid = uid, .position = 1}}};

    // The leader has the rank but not yet the lock. Reading the list with is_watch 0 needs the
    // lock too, while is_watch 1 worked above without it.
    EXPECT_EQ(refusal(*leader_, place), "gwar_mutex_lost");
    EXPECT_EQ(refusal(*leader_, proto::union_war_get_all_hero{.is_watch = 0}), "gwar_mutex_lost");
    EXPECT_EQ(refusal(*member_, proto::union_war_mutext_holding{.flag = 1}), "union_no_right");
    EXPECT_EQ(refusal(*leader_, proto::union_war_mutext_holding{.flag = 1}), "");
    EXPECT_EQ(refusal(*deputy_, proto::union_war_mutext_holding{.flag = 1}), "gwar_mutex_held");
    // Giving back a lock that another holds changes nothing.
    EXPECT_EQ(refusal(*deputy_, proto::union_war_mutext_holding{.flag = 0}), "");
    // Asking again proves that the leader's lock survived the deputy's release.
    EXPECT_EQ(refusal(*deputy_, proto::union_war_mutext_holding{.flag = 1}), "gwar_mutex_held");
    EXPECT_EQ(refusal(*leader_, place), "");
    EXPECT_EQ(refusal(*leader_, proto::union_war_mutext_holding{.flag = 0}), "");
    EXPECT_EQ(refusal(*deputy_, proto::union_war_mutext_holding{.flag = 1}), "");

    // The placed hero is locked in its owner's reserve, and lending the same hero again keeps its place.
    const auto mine = server().ask(*member_, proto::union_war_get_prepare_hero{});
    ASSERT_EQ(mine.heros->size(), 1u);
    EXPECT_EQ(mine.heros->front().flag, 1);
    // The list sent replaces the whole reserve, so an empty one would withdraw the placed hero.
    EXPECT_EQ(refusal(*member_, proto::union_war_set_prepare_hero{.hero_ids = std::vector<std::int64_t>{}}),
              "gwar_hero_in_army");
    EXPECT_EQ(refusal(*member_, proto::union_war_set_prepare_hero{.hero_ids = std::vector<std::int64_t>{hero}}), "");
    const auto again = server().ask(*leader_, proto::union_war_get_all_hero{.is_watch = 1});
    EXPECT_EQ(again.all_heros->front().uid, uid);
    EXPECT_EQ(again.all_heros->front().position, 1);
}

TEST_F(StandInWarArmy, AnArmyIsCheckedAgainstItsSizeAndItsPlaces) {
    std::vector<std::int64_t> heroes;
    for (int k = 0; k < 5; ++k) heroes.push_back(lend(*member_));
    ASSERT_EQ(refusal(*member_, proto::union_war_set_prepare_hero{.hero_ids = heroes}), "");
    heroes.push_back(lend(*member_));
    // Five heroes fit and the sixth does not; the refused list leaves the five in the reserve for
    // the steps below.
    EXPECT_EQ(refusal(*member_, proto::union_war_set_prepare_hero{.hero_ids = heroes}), "gwar_prepare_full");

    ASSERT_EQ(refusal(*leader_, proto::union_war_mutext_holding{.flag = 1}), "");
    const auto all = server().ask(*leader_, proto::union_war_get_all_hero{.is_watch = 0});
    const std::int64_t first = all.all_heros->at(0).uid, second = all.all_heros->at(1).uid;
    using Places = std::vector<proto::unionWarHeroPos>;
    const auto send = [&](Places places) {
        return refusal(*leader_, proto::union_war_set_hero_in_battle{.heros = std::move(places)});
    };
    EXPECT_EQ(send({{.uid = first, .position = 1}, {.uid = first, .position = 2}}), "bad_request");
    EXPECT_EQ(send({{.uid = first, .position = 1}, {.uid = second, .position = 1}}), "bad_request");
    // A lone hero cannot stand at place 3, though two heroes at places 1 and 2 pass below.
    EXPECT_EQ(send({{.uid = first, .position = 3}}), "bad_request");
    EXPECT_EQ(send({{.uid = 999, .position = 1}}), "gwar_hero_gone");
    // Sent in the opposite order to the list, so the checks below show that the position field
    // decides the place. The list keeps its order: its first hero reports 2, its second 1, and an
    // unplaced one 0.
    EXPECT_EQ(send({{.uid = second, .position = 1}, {.uid = first, .position = 2}}), "");
    const auto placed = server().ask(*leader_, proto::union_war_get_all_hero{.is_watch = 1});
    EXPECT_EQ(placed.all_heros->at(0).position, 2);
    EXPECT_EQ(placed.all_heros->at(1).position, 1);
    EXPECT_EQ(placed.all_heros->at(2).position, 0);
}

TEST_F(StandInWarArmy, WhatTheWarsStepBansIsRefused) {
    const std::int64_t hero = lend(*member_);
    // Taken while the enrolment still allows changes, so the leader's refusals below come from the
    // step and not from a missing lock.
    ASSERT_EQ(refusal(*leader_, proto::union_war_mutext_holding{.flag = 1}), "");
    // While the round's battles wait to start, neither the reserve nor the army nor its support may change.
    server().setTime(RefreshManager::getSection(RefreshManager::TYPE::UNION_WAR_ROUND_1, server().now()).moments.at(0) +
                     60);
    EXPECT_EQ(refusal(*member_, proto::union_war_set_prepare_hero{.hero_ids = std::vector<std::int64_t>{hero}}),
              "gwar_step_closed");
    // Even a request with no places or buffs gets the step's error, while watching the list stays
    // allowed.
    EXPECT_EQ(refusal(*leader_, proto::union_war_set_hero_in_battle{}), "gwar_step_closed");
    EXPECT_EQ(refusal(*leader_, proto::union_war_battle_buff_operate{}), "gwar_step_closed");
    EXPECT_EQ(refusal(*leader_, proto::union_war_get_all_hero{.is_watch = 1}), "");
}

TEST_F(StandInWarArmy, SupportBuffsStayWithinThePointsAndNeedTheirBuildings) {
    const auto list = server().ask(*deputy_, proto::union_war_battle_buff_list{});
    EXPECT_EQ(list.total_point, 50);
    EXPECT_TRUE(list.ids->empty());
    ASSERT_EQ(refusal(*deputy_, proto::union_war_mutext_holding{.flag = 1}), "");
    const auto save = [&](std::vector<std::int64_t> ids) {
        return refusal(*deputy_, proto::union_war_battle_buff_operate{.ids = std::move(ids)});
    };
    // The limit is the smaller of the guild's 50 points and the configured 30; a new guild's command tower is at 1.
    EXPECT_EQ(save({1, 3, 5, 6, 7}), "gwar_buff_points");
    // The same buffs without 6 fit the points. They are sent out of order and read back below as
    // 1, 3, 5, 7.
    EXPECT_EQ(save({7, 3, 1, 5}), "");
    EXPECT_EQ(save({2}), "gwar_buff_building");
    EXPECT_EQ(save({77}), "gwar_buff_unknown");
    // The two refused saves in between left the accepted choice untouched, and a plain member may
    // read it.
    EXPECT_EQ(*server().ask(*member_, proto::union_war_battle_buff_list{}).ids,
              (std::vector<std::int64_t>{1, 3, 5, 7}));
    // The deputy still holds the lock, yet the member is told of the missing right, not of the
    // lock.
    EXPECT_EQ(refusal(*member_, proto::union_war_battle_buff_operate{.ids = std::vector<std::int64_t>{}}),
              "union_no_right");
}

}

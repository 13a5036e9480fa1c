#include "driver/game_fixture.h"
#include "model/building/building_tag.h"
#include "model/dungeon/dungeon_where.h"
#include "model/union/info_union.h"
#include "model/user/info_user.h"
#include "proto/union.h"
#include "proto/user.h"
#include "runtime/manager_info.h"
#include "standin/item.h"

#include <gmock/gmock.h>

namespace {

namespace TAG = InfoBuilding::TAG;

class UnionModel : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Granted before any login, so the first load already shows it. A founding costs 500 of
        // this item, which leaves enough for every test here.
        standin::grant(account(), {{100100, 5000}});
    }

    /// Another player, who plays through the stand-in without a window.
    standin::Client& other(const std::string& name) {
        standin::Account& account = server().createAccount(name);
        // Given a nickname before it joins in, because the leader's list of applications shows
        // that name and a test reads it back.
        account.state<proto::userInfo>().nickname = name;
        return server().addRobot(account);
    }

    // Valid settings apart from the name, so that a refusal can be blamed on the name or on a
    // missing right.
    InfoUnion::Settings named(const std::string& name) {
        return {.union_name = name, .union_type = 1, .union_notice = "hello", .union_icon = {1000, 1001, 2000, 2001}};
    }

    /// The player's founding; the error, or "" on success.
    std::string found(const std::string& name) {
        // Starts empty so that three outcomes stay apart: success gives "", a refusal gives its
        // error, and a request to which neither handler answers gives "no answer".
        std::optional<std::string> result;
        InfoUnion::create(
            named(name), [&](const auto&) { result = ""; }, [&](const std::string& err) { result = err; });
        settle();
        return result.value_or("no answer");
    }

    // Uses ask(), whose reply is there at once, so no settle() is needed before the id is used.
    std::int64_t foundByRobot(standin::Client& robot, const std::string& name) {
        const auto reply = server().ask(
            robot,
            proto::union_create{.info = proto::unionSettings{.union_name = name, .lang = "en", .union_type = 1}});
        // GoogleTest evaluates the streamed part only when the check fails, so the error is read
        // only when there is one.
        EXPECT_FALSE(reply.err.has()) << *reply.err;
        return reply.union_info->union_id;
    }

    /// What was told while `act` and its answers ran.
    std::vector<std::string> changes(const std::function<void()>& act) {
        // Shared and captured by value, because the handlers are not removed here and may be
        // called after this function has returned. A reference to a local vector would dangle
        // then.
        const auto told = std::make_shared<std::vector<std::string>>();
        // Both topics are registered before act() runs, so a change told during the call itself is
        // recorded too. The result keeps the order and any repeats.
        for (const DataTopic topic : {InfoUnion::kTopic, InfoUnion::kAnswerTopic}) {
            ManagerInfo::onDataChange(scene().get(), topic,
                                      [told, topic](const auto&) { told->emplace_back(topic.text()); });
        }
        act();
        settle();
        return *told;
    }

    std::int64_t held(int item) { return standin::held(account(), item); }
};

TEST_F(UnionModel, AFoundingIsPaidLeadsTheGuildAndIsFoundByItsCode) {
    logIn();
    ASSERT_FALSE(InfoUnion::hasUnion());
    // Without a guild there is no role, so a right that exists is denied as well.
    EXPECT_FALSE(InfoUnion::checkPower("kick"));
    const std::int64_t before = held(100100);

    // The push of the new id comes before the reply: the founder holds the guild by the time it is told.
    bool wasMember = false;
    InfoUnion::create(named("Lamplighters"), [&](const auto&) { wasMember = InfoUnion::hasUnion(); });
    settle();
    EXPECT_TRUE(wasMember);
    EXPECT_EQ(held(100100), before - 500);
    EXPECT_EQ(InfoUnion::getOfficial(), InfoUnion::LEADER);
    EXPECT_TRUE(InfoUnion::checkPower("kick"));
    // An unknown right is denied even to the leader; it does not fall through to a yes.
    EXPECT_FALSE(InfoUnion::checkPower("no_such_right"));
    EXPECT_EQ(InfoUnion::getUnionInfo()->union_name, "Lamplighters");
    // These three stand at level 1 from the founding on. The shop has no level yet and reads as 0.
    for (const int tag : {TAG::UNION_CENTER, TAG::UNION_MONO, TAG::UNION_BUFF_OPEN}) {
        EXPECT_EQ(InfoUnion::getBuildingLevel(tag), 1) << tag;
    }
    EXPECT_EQ(InfoUnion::getBuildingLevel(TAG::UNION_SHOP), 0);

    const std::int64_t id = InfoUnion::getUnionID();
    std::vector<std::string> names;
    // The three filters are id, name and type; an empty one does not narrow the search.
    InfoUnion::search(id, {}, {}, [&](const auto& reply) {
        for (const auto& found : *reply.union_infos) names.push_back(found.union_info->union_name);
    });
    settle();
    EXPECT_THAT(names, testing::ElementsAre("Lamplighters"));

    // A second login loads the same guild.
    reload();
    EXPECT_EQ(InfoUnion::getUnionID(), id);
    EXPECT_EQ(InfoUnion::getBuildingLevel(TAG::UNION_CENTER), 1);
}

TEST_F(UnionModel, TheMadeUpGuildsAreFoundByNameAndType) {
    logIn();
    std::vector<std::string> names;
    // Part of a name is enough: "Ember" finds "Ember Wardens".
    InfoUnion::search({}, "Ember", {}, [&](const auto& reply) {
        for (const auto& found : *reply.union_infos) names.push_back(found.union_info->union_name);
    });
    settle();
    EXPECT_THAT(names, testing::ElementsAre("Ember Wardens"));

    // Starts at 0, so a search that is never answered fails the check at the end, although the
    // checks inside the handler would not have run.
    std::size_t competitive = 0;
    InfoUnion::search({}, {}, 3, [&](const auto& reply) {
        competitive = reply.union_infos->size();
        for (const auto& found : *reply.union_infos) EXPECT_EQ(found.union_info->union_type, 3);
    });
    settle();
    // A lower bound, so that adding more guilds of this type does not break the test.
    EXPECT_GE(competitive, 5U);
}

TEST_F(UnionModel, ABadNameIsRefusedAndCostsNothing) {
    logIn();
    const std::int64_t before = held(100100);
    struct Case {
        std::string name;
        std::string err;
    };
    // Each name breaks one rule and keeps the others. "ThirteenChars" has 13 letters, one more
    // than "Lamplighters", which is accepted elsewhere with 12; the markup and slash names have 11
    // characters, so their length is not what gets them refused.
    for (const Case& test : {Case{"炬火同盟", "union_name_taken"}, Case{"A", "union_name_length"},
                             Case{"ThirteenChars", "union_name_length"}, Case{"[sleep=1]Ab", "union_name_markup"},
                             Case{"Slash/Guild", "union_name_bad"}}) {
        EXPECT_EQ(found(test.name), test.err) << test.name;
        // Checked after each case, because a founding that slipped through would make the
        // following refusals meaningless.
        EXPECT_FALSE(InfoUnion::hasUnion()) << test.name;
    }
    EXPECT_EQ(held(100100), before);
}

TEST_F(UnionModel, AnApplicationWaitsUntilTheLeaderAdmitsIt) {
    logIn();
    ASSERT_EQ(found("Lamplighters"), "");
    standin::Client& robot = other("wanderer");
    const std::int64_t robotID = robot.account()->id();
    // An application and not yet a membership: the 1 in the reply only confirms that the request
    // stands.
    EXPECT_EQ(*server().ask(robot, proto::union_join{.is_join = 1, .union_id = InfoUnion::getUnionID()}).is_join, 1);

    // No push tells of the request: the leader sees it when the guild's info is loaded again.
    EXPECT_FALSE(InfoUnion::hasJoinList());
    bool loaded = false;
    InfoUnion::checkJoinList([&] { loaded = true; });
    settle();
    EXPECT_TRUE(loaded);
    ASSERT_TRUE(InfoUnion::hasJoinList());
    EXPECT_EQ(InfoUnion::getJoinList().at(0).nickname, "wanderer");

    // The admission must be told under the "union" topic, since a list on screen learns of it that
    // way.
    EXPECT_THAT(changes([&] { InfoUnion::joinPass(robotID); }), testing::Contains("union"));
    EXPECT_TRUE(InfoUnion::getJoinList().empty());
    // Read from the robot's account on the server, which shows that the answer changed the
    // applicant and not only the leader's own list.
    EXPECT_EQ(robot.account()->state<proto::unionAccount>().union_id, InfoUnion::getUnionID());

    // The new member may not expel the leader, nor answer for the guild.
    EXPECT_EQ(*server().ask(robot, proto::union_kick{.user_id = *InfoUser::getID()}).err, "union_no_right");
    EXPECT_EQ(*server().ask(robot, proto::union_join_answer{.is_pass = 1, .user_id = robotID}).err, "union_no_right");
}

TEST_F(UnionModel, ARightThatTheRoleLacksIsRefusedAndChangesNothing) {
    standin::Client& robot = other("founder");
    const std::int64_t guildID = foundByRobot(robot, "Stonewatch");
    logIn();
    InfoUnion::join(guildID);
    // The application has to reach the server before the founder can answer it, hence a settle()
    // on each side of the answer.
    settle();
    server().ask(robot, proto::union_join_answer{.is_pass = 1, .user_id = *InfoUser::getID()});
    settle();
    ASSERT_TRUE(InfoUnion::hasUnion());
    EXPECT_EQ(InfoUnion::getUnionInfo()->union_name, "Stonewatch"); // the push's id brought the record
    EXPECT_FALSE(InfoUnion::checkPower("change_info"));

    std::optional<std::string> err;
    // The name itself is acceptable, so the only ground for refusal is the right that a plain
    // member lacks.
    InfoUnion::modify(named("Mine Now"), {}, [&](const std::string& refused) { err = refused; });
    settle();
    EXPECT_EQ(err, "union_no_right");
    EXPECT_EQ(InfoUnion::getUnionInfo()->union_name, "Stonewatch");

    // Nobody commissions an equal or a higher member: the leader's deputy may not dismiss the leader.
    server().ask(robot, proto::union_appoint{.user_id = *InfoUser::getID(), .official_title = 2});
    settle();
    EXPECT_EQ(InfoUnion::getOfficial(), InfoUnion::LEADER_ASSISTANT);
    // The next refusal carries the same text. Without the reset, the old value would satisfy the
    // check even if no answer came.
    err.reset();
    InfoUnion::appoint(robot.account()->id(), InfoUnion::MEMBER, {},
                       [&](const std::string& refused) { err = refused; });
    settle();
    EXPECT_EQ(err, "union_no_right");
}

TEST_F(UnionModel, AnExpelledMemberLosesTheGuildsStateAndWaitsBeforeJoiningAgain) {
    standin::Client& robot = other("founder");
    const std::int64_t guildID = foundByRobot(robot, "Stonewatch");
    logIn();
    InfoUnion::join(guildID);
    settle();
    server().ask(robot, proto::union_join_answer{.is_pass = 1, .user_id = *InfoUser::getID()});
    settle();
    // Gives the founder's guild a level 3 shop and a studied buff directly in the world. No push
    // tells of this, so the reload below brings it to the player. Guilds with another id are
    // passed over.
    for (auto& guild : server().world().state<proto::unionWorld>().guilds.edit()) {
        if (guild.info->union_id != guildID) continue;
        guild.buildings.edit().push_back({.building_tag = TAG::UNION_SHOP, .building_level = 3});
        guild.buffs.edit().buff_id = std::vector<std::int64_t>{1};
    }
    reload();
    ASSERT_EQ(InfoUnion::getBuildingLevel(TAG::UNION_SHOP), 3);
    ASSERT_EQ(InfoUnion::getBuffList().studied, 1);

    // The kick runs inside changes() so that the handlers are in place when its push arrives.
    EXPECT_THAT(changes([&] { server().ask(robot, proto::union_kick{.user_id = *InfoUser::getID()}); }),
                testing::Contains("union"));
    EXPECT_FALSE(InfoUnion::hasUnion());
    EXPECT_FALSE(InfoUnion::checkPower("use_buff"));
    // The guild's buffs go with the membership; if they stayed, a player without a guild would
    // still appear to have them.
    EXPECT_EQ(InfoUnion::getBuffList().studied, 0);

    std::optional<std::string> err;
    InfoUnion::join(guildID, {}, [&](const std::string& refused) { err = refused; });
    settle();
    EXPECT_EQ(err, "union_quit_cd");

    // The next guild starts with its own buildings, not with the old guild's.
    server().setTime(server().now() + 86400);
    ASSERT_EQ(found("Lamplighters"), "");
    EXPECT_EQ(InfoUnion::getBuildingLevel(TAG::UNION_CENTER), 1);
    // The old guild's shop stood at 3. Reading 0 here shows that the levels were dropped and not
    // merged with those of the new guild.
    EXPECT_EQ(InfoUnion::getBuildingLevel(TAG::UNION_SHOP), 0);
    EXPECT_EQ(InfoUnion::getBuffList().studied, 0);
    EXPECT_EQ(InfoUnion::getOfficial(), InfoUnion::LEADER);
}

TEST_F(UnionModel, ALogLineFillsWhatItsTypeNamesAndShowsTheBareTextWhenTheRecordLacksIt) {
    // Passed as the actor in every case of the loop, so a result without "Ada" means that the
    // line's type does not name the actor or that its data fell short.
    const proto::unionMemberUser ada{.user_id = 1, .nickname = "Ada", .nicklang = "en"};
    struct Case {
        int type;
        std::string data;
        std::vector<std::string> params;
    };
    // What happens with poor data depends on the type. Where a needed part is missing or unknown,
    // as for 1012 and 1008, all parameters are dropped, the actor's name included. Type 1014 falls
    // back to zeros for empty and for unreadable data, and 1006 needs nothing beyond the actor.
    for (const Case& test : {
             // The duration is in seconds and shown in hours with one decimal, cut and not
             // rounded: 5400 / 3600 = 1.5, while 5399 / 3600 = 1.4997 becomes 1.4.
             Case{1012, R"({"buff_id":1,"duration":5400})", {"Ada", "联盟之力", "1.5"}},
             Case{1012, R"({"buff_id":1,"duration":5399})", {"Ada", "联盟之力", "1.4"}},
             Case{1012, R"({"buff_id":999,"duration":5400})", {}}, // no such study
             Case{1008, R"({"contribution":4})", {}},              // no cost
             Case{1008, R"({"cost":[{"res_type":100700,"res_num":100}],"contribution":4})", {"Ada", "木材", "4"}},
             Case{1011, R"({"building_tag":502,"building_level":2})", {"指挥塔", "2"}},
             Case{1014, "", {"0", "0"}},
             Case{1014, "not json", {"0", "0"}},
             Case{1006, "", {"Ada"}},
         }) {
        const InfoUnion::LogLine line =
            InfoUnion::getLogDesc({.log_type = test.type, .log_data = test.data, .user_info = ada});
        // Even with no parameters the line keeps its text, so an incomplete record never shows as
        // an empty row.
        EXPECT_FALSE(line.text.empty()) << test.type;
        EXPECT_EQ(line.params, test.params) << test.type << " " << test.data;
        // Styles and parameters are matched by position, so the two lists must have the same
        // length, empty ones included.
        EXPECT_EQ(line.styles.size(), line.params.size());
    }
    // Without an actor a plain event has no parameter; a type without a row has no text.
    EXPECT_TRUE(InfoUnion::getLogDesc({.log_type = 1006}).params.empty());
    EXPECT_EQ(InfoUnion::getLogDesc({.log_type = 4242}).text, "");
}

TEST_F(UnionModel, OnlyTheOwnGuildsInfoIsKeptAndCached) {
    standin::Client& robot = other("founder");
    const std::int64_t otherID = foundByRobot(robot, "Stonewatch");
    logIn();
    ASSERT_EQ(found("Lamplighters"), "");
    // Starts from an empty cache, so that whatever is found there later comes from the calls
    // below.
    InfoUnion::clearOnScene();
    // Neither of these two may fill the cache: the first asks about another guild, and the second
    // asks about the own one with the flag off.
    InfoUnion::getInfo(otherID, true);
    InfoUnion::getInfo(InfoUnion::getUnionID(), false);
    settle();
    // The answer about the other guild must not overwrite the player's own record.
    EXPECT_EQ(InfoUnion::getUnionInfo()->union_name, "Lamplighters");
    EXPECT_EQ(InfoUnion::getInfoCache(), nullptr);

    InfoUnion::getSelfInfo();
    settle();
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(InfoUnion::getInfoCache(), nullptr);
    EXPECT_EQ(InfoUnion::getInfoCache()->union_members->size(), 1U);
    InfoUnion::clearOnScene();
    EXPECT_EQ(InfoUnion::getInfoCache(), nullptr);
}

TEST_F(UnionModel, AnExpelledMemberOnTheBaseIsSentToTheCamp) {
    standin::Client& robot = other("founder");
    const std::int64_t guildID = foundByRobot(robot, "Stonewatch");
    // Stands in for the plain login of the other tests, since this one needs the player on a map
    // that can be left.
    standInCamp();
    InfoUnion::join(guildID);
    settle();
    server().ask(robot, proto::union_join_answer{.is_pass = 1, .user_id = *InfoUser::getID()});
    settle();
    // Being admitted does not move the player; entering the base is a step of its own.
    ASSERT_FALSE(InfoUnion::inMap());

    InfoUnion::enterMap(true);
    awaitParty();
    ASSERT_TRUE(InfoUnion::inMap());
    // The map's name carries the guild's id, so each guild has a base of its own.
    EXPECT_EQ(InfoUnion::getOnlineMapName(), "union_" + std::to_string(guildID));
    // Entering loads all the buildings with a single request.
    EXPECT_EQ(requests<proto::union_all_building_info>().size(), 1U);

    // The player does nothing here: the push of the expulsion alone must take the party from the
    // base back to the camp.
    server().ask(robot, proto::union_kick{.user_id = *InfoUser::getID()});
    awaitParty();
    EXPECT_FALSE(InfoUnion::inMap());
    EXPECT_TRUE(InfoDungeon::isCamp());
}

}

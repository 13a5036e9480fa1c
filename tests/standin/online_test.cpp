// What the others on a shared map see of a player: its guild's flag on its plate, from the moment it joins or changes
// its guild to the moment it leaves it.

#include "driver/scripted_player.h"
#include "driver/server_fixture.h"
#include "proto/online.h"
#include "proto/union.h"
#include "proto/user.h"
#include "standin/dungeon.h"
#include "standin/frame/server.h"
#include "standin/item.h"

namespace {

constexpr int kGuildLayer = 3;
constexpr int kGold = 100100;
constexpr std::int64_t kCampX = 31, kCampY = 31;

class StandInCampGuild : public ServerFixture {
protected:
    /// A player far enough down for guilds, with gold for a founding, standing in the camp.
    ScriptedPlayer& player(const std::string& name) {
        auto& made = players_.emplace_back(std::make_unique<ScriptedPlayer>(server().port(), [this] { frames(); }));
        standin::Account& account = *server().findAccount(made->login(name).id);
        account.state<proto::userInfo>().nickname = name;
        standin::reachLayer(account, kGuildLayer, kGuildLayer);
        standin::grant(account, {{kGold, 5000}});
        EXPECT_FALSE(made->send(proto::camp_enter{.map_name = "camp", .type = 1, .x = kCampX, .y = kCampY}).err.has());
        return *made;
    }

private:
    std::vector<std::unique_ptr<ScriptedPlayer>> players_;
};

TEST_F(StandInCampGuild, OthersInTheCampSeeAPlayersGuildFlagFromItsFoundingToItsLeaving) {
    ScriptedPlayer& ann = player("ann");
    ScriptedPlayer& bob = player("bob");
    EXPECT_FALSE(bob.waitPush<proto::camp_enter_push>().union_info.has()) << "ann as bob came, in no guild";

    const proto::unionIcon lamp{.icon1 = 1001, .icon2 = 1000, .icon3 = 2001, .icon4 = 2000};
    const auto founded = ann.send(proto::union_create{
        .info = proto::unionSettings{.union_name = "Lamplighters", .lang = "en", .union_type = 1, .union_icon = lamp}});
    ASSERT_FALSE(founded.err.has()) << *founded.err;
    const std::int64_t lamps = founded.union_info->union_id;
    auto seen = bob.waitPush<proto::camp_enter_push>();
    EXPECT_EQ(seen.user_info->nickname, "ann");
    ASSERT_TRUE(seen.union_info.has()) << "bob sees ann's guild as she founds it";
    EXPECT_EQ(seen.union_info->union_id, lamps);
    EXPECT_EQ(seen.union_info->union_icon->icon1, 1001);
    EXPECT_EQ(seen.union_info->union_icon->icon3, 2001);
    EXPECT_EQ(ann.pushesWaiting<proto::camp_enter_push>(), 1) << "only bob's own coming; ann is not told of herself";

    // One who comes later sees the flag at once; a new flag shows to those already there.
    ScriptedPlayer& cyd = player("cyd");
    int flagged = 0;
    for (int shown = 0; shown < 2; ++shown) {
        const auto other = cyd.waitPush<proto::camp_enter_push>();
        flagged += other.union_info.has() && other.union_info->union_id == lamps ? 1 : 0;
    }
    EXPECT_EQ(flagged, 1);
    bob.forgetPushes();
    auto settings =
        proto::unionSettings{.union_id = lamps, .union_name = "Lamplighters", .lang = "en", .union_type = 1};
    settings.union_icon = proto::unionIcon{.icon1 = 1002, .icon2 = 1001, .icon3 = 2000, .icon4 = 2001};
    ASSERT_FALSE(ann.send(proto::union_modify{.info = settings}).err.has());
    seen = bob.waitPush<proto::camp_enter_push>();
    ASSERT_TRUE(seen.union_info.has());
    EXPECT_EQ(seen.union_info->union_icon->icon1, 1002);

    ASSERT_FALSE(ann.send(proto::union_exit{}).err.has());
    EXPECT_FALSE(bob.waitPush<proto::camp_enter_push>().union_info.has()) << "the flag goes with the guild";
}

}

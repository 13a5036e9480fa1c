// Other players beside the journey's own: a second client in a process of its own, and a scripted player.

#include "driver/client_process.h"
#include "driver/game_fixture.h"
#include "driver/scripted_player.h"
#include "model/user/info_user.h"
#include "proto/user.h"

namespace {

const ClientProcess::Question kMuteTime{"mute-time",
                                        [](const std::string&) { return std::to_string(InfoUser::getMuteTime()); }};

class PlayersJourneyRooms : public GameFixture {};

TEST_F(PlayersJourneyRooms, ASecondClientAndAScriptedPlayerPlayBesideTheJourneysOwn) {
    standInCamp();
    ClientProcess bob(*this, ClientProcess::secondPlayer("bob"));
    bob.standInCamp();
    ScriptedPlayer carol(server().port(), [this] { frames(); });
    carol.login("carol");
    ASSERT_EQ(server().clients().size(), 3U);

    // A timer of the stand-in falls due while the journey waits on the second client, and all three hear of it.
    constexpr std::int64_t kMuted = 1234567;
    server().after(1, [this] { push(proto::user_sync{{.mute_time = kMuted}}); });
    bob.wait(2); // the stand-in's own time is what runs here
    EXPECT_EQ(bob.ask("mute-time"), std::to_string(kMuted));
    EXPECT_EQ(InfoUser::getMuteTime(), kMuted);
    EXPECT_EQ(carol.waitPush<proto::user_sync>().mute_time, kMuted);
    EXPECT_EQ(bob.ask("camp"), "yes");
    bob.shot("players_bob_camp");
    shot("players_tester_camp");
}

}

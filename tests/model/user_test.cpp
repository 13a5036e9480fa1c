/*
 * Checks that a login fills the user record, that a push changes and announces only the fields it
 * carries, and that an id's short code can be read back while malformed codes are refused.
 */
#include "driver/game_fixture.h"
#include "model/user/info_user.h"
#include "model/user/login_flow.h"
#include "net/connection.h"
#include "runtime/manager_info.h"

namespace {

using User = GameFixture;

TEST_F(User, LoginFillsTheRecordAndPushesChangeOnlyWhatTheyCarry) {
    account().state<proto::userInfo>().nickname = "Ada";
    logIn();
    EXPECT_EQ(InfoUser::getID(), account().id());
    EXPECT_EQ(InfoUser::getNickName(), "Ada");
    EXPECT_TRUE(Connection::ingame);
    EXPECT_FALSE(InfoUser::isMute());

    std::vector<std::string> changed;
    // The handler receives the ids of the changed fields, so a push with one field must name
    // exactly one.
    ManagerInfo::onDataChange(scene().get(), InfoUser::kTopic, [&](const DataChange& change) { changed = change.ids; });
    push(proto::user_sync{{.mute_time = server().now() + 60}});
    frames();
    EXPECT_EQ(changed, std::vector<std::string>{"mute_time"});
    EXPECT_TRUE(InfoUser::isMute());
    EXPECT_EQ(InfoUser::getNickName(), "Ada");
}

TEST(ShortCode, DecodesWhatItEncodesAndNothingElse) {
    // The largest id is 2^53 - 1, up to which a double holds every whole number exactly.
    for (const std::int64_t id : {0LL, 1LL, 32LL, 100'001LL, 9'007'199'254'740'991LL}) {
        std::string code = InfoUser::encodeID(id);
        EXPECT_EQ(InfoUser::decodeID(code), id);
        for (char& character : code) character = static_cast<char>(std::tolower(character));
        EXPECT_EQ(InfoUser::decodeID(code), id);
    }
    for (const char* code : {"A0", "AI", "AO", "A B", "码", "JJJJJJJJJJJJJJJJJJJJ"}) {
        EXPECT_EQ(InfoUser::decodeID(code), std::nullopt) << code;
    }
}

}

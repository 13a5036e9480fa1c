/*
 * Takes InfoQn through a load, an accepted commit, a refused commit and a second load against the
 * test's own web server. Replies arrive later through callbacks, so each step waits for its flag
 * before it reads the map.
 */
#include "driver/game_fixture.h"
#include "model/qn/info_qn.h"
#include "proto/qn.h"
#include "runtime/config.h"

#include <gmock/gmock.h>

namespace {

class QnModel : public GameFixture {};

TEST_F(QnModel, AnswersGoToTheWebServerAndComeBack) {
    logIn();
    CONFIG.world_addr = server().web().address();
    server().world().state<proto::qnAnswers>().list = std::vector<proto::qnAnswer>{{.qn_id = 1, .content = "A"}};

    bool loaded = false;
    InfoQn::query([&] { loaded = true; });
    ASSERT_TRUE(waitUntil([&] { return loaded; }, 5));
    EXPECT_EQ(InfoQn::getData(), (std::map<std::int64_t, std::string>{{1, "A"}}));

    bool committed = false;
    InfoQn::commit(2, "B,C", [&] { committed = true; });
    ASSERT_TRUE(waitUntil([&] { return committed; }, 5));
    EXPECT_EQ(InfoQn::getData().at(2), "B,C");
    // The server's list is checked as well as the client's map, and the comma must arrive unsplit.
    ASSERT_EQ(server().world().state<proto::qnAnswers>().list->size(), 2U);
    EXPECT_EQ(*server().world().state<proto::qnAnswers>().list->at(1).content, "B,C");

    // One prepared reply with an err field makes the failure callback run, and answer 3 must stay
    // out of the map.
    server().web().answerNext("/qn/commit", {.body = R"({"err":"qn_closed"})"});
    bool failed = false;
    InfoQn::commit(3, "D", {}, [&] { failed = true; });
    ASSERT_TRUE(waitUntil([&] { return failed; }, 5));
    EXPECT_FALSE(InfoQn::getData().contains(3));

    loaded = false;
    InfoQn::query([&] { loaded = true; });
    ASSERT_TRUE(waitUntil([&] { return loaded; }, 5));
    EXPECT_EQ(InfoQn::getData().size(), 2U) << "the server's answers replace the map";
}

}

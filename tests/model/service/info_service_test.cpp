/*
 * Checks the service desk of InfoService: the feedback list, the links, reports on players and
 * cheat reports. What the desk holds is written into the account's state before logIn, and later
 * changes reach the client as pushes. Reports are keyed by a hash: it is kept once the server has
 * accepted the report, and a second report with the same hash joins a waiting one or is thanked at
 * once. Failures are staged with refuseNext, ignoreNext and cutLine before or during the call.
 */
#include "driver/game_fixture.h"
#include "model/service/info_service.h"
#include "proto/service.h"
#include "runtime/cookie.h"

#include <gmock/gmock.h>

namespace {

class ServiceModel : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Starts from an empty cookie, so that reports kept from earlier cannot make hasReported
        // true here.
        Cookie::set("report_arr", Value());
    }

    InfoService::Report report(const std::string& hash) {
        return {.text = "spam", .userID = 424242, .nickname = "Zed", .hash = hash, .dataJson = "{}"};
    }

    std::vector<std::int64_t> listed() {
        std::vector<std::int64_t> ids;
        for (const auto& entry : InfoService::getFeedbackList()) ids.push_back(entry->id);
        return ids;
    }
};

TEST_F(ServiceModel, RepliesListUnreadFirstThenNewestAndAPushMergesOrAppends) {
    auto& desk = account().state<proto::serviceDesk>();
    desk.feedback = std::vector<proto::serviceFeedback>{
        {.id = 7, .text = "a", .reply = "r", .is_read = 1},
        {.id = 9, .text = "b", .reply = "r", .is_read = 1},
        {.id = 8, .text = "c", .reply = "r", .is_read = 0},
    };
    logIn();
    // 8 is the one unread reply and leads; 9 and 7 are both read and go by falling id.
    EXPECT_THAT(listed(), testing::ElementsAre(8, 9, 7));
    EXPECT_EQ(InfoService::countRedot(), 1);

    // Id 7 is known, so the push merges into it and makes it unread; id 11 below is new and is
    // appended. That leaves 11, 8 and 7 unread, with 9 behind them.
    push(proto::service_feedback_sync{{.id = 7, .reply = "again", .is_read = 0}});
    const proto::serviceFeedback added{.id = 11, .text = "new", .reply = "yes", .is_read = 0};
    // The server's desk is given the same entry by hand, ahead of the read request for 11 further
    // down.
    desk.feedback.edit().push_back(added);
    push(proto::service_feedback_sync{added});
    ASSERT_TRUE(waitUntil([&] { return InfoService::countRedot() == 3; }));
    EXPECT_THAT(listed(), testing::ElementsAre(11, 8, 7, 9));
    EXPECT_EQ(*InfoService::getFeedbackList().at(2)->text, "a") << "kept, as the push left it out";

    refuseNext<proto::service_feedback_read>("service_none");
    InfoService::feedbackRead({7, 8, 11});
    // This call passes no callback to wait on, so a few frames give the refusal time to arrive.
    frames(5);
    EXPECT_EQ(InfoService::countRedot(), 3) << "a refused read changes nothing";
    InfoService::feedbackRead({7, 8, 11});
    ASSERT_TRUE(waitUntil([&] { return InfoService::countRedot() == 0; }));
}

TEST_F(ServiceModel, LinksWithoutAKindAreLeftOutAndTheRestGoByID) {
    account().state<proto::serviceDesk>().sns =
        std::vector<proto::serviceSns>{{.id = 3, .sns_id = 1}, {.id = 1, .sns_id = 2}, {.id = 2, .sns_id = 0}};
    logIn();
    std::vector<std::int64_t> ids;
    for (const auto& link : InfoService::getSnsList()) ids.push_back(link.id);
    EXPECT_THAT(ids, testing::ElementsAre(1, 3));
}

TEST_F(ServiceModel, AReportIsSentOncePerDeviceAndAFailedOneMaySendAgain) {
    logIn();
    int thanked = 0;
    int failed = 0;
    refuseNext<proto::service_report>("service_bad_report");
    InfoService::report(report("h1"), [&] { ++thanked; }, [&] { ++failed; });
    ASSERT_TRUE(waitUntil([&] { return failed == 1; }));
    EXPECT_FALSE(InfoService::hasReported("h1")) << "not kept before the server has taken it";

    InfoService::report(report("h1"), [&] { ++thanked; }, [&] { ++failed; });
    // The first of these two is still waiting for its reply, so the second joins it and both are
    // thanked by one answer. The total of 2 requests is the refused one and this one.
    InfoService::report(report("h1"), [&] { ++thanked; }, [&] { ++failed; });
    ASSERT_TRUE(waitUntil([&] { return thanked == 2; }));
    EXPECT_EQ(requests<proto::service_report>().size(), 2U) << "the one that waited sent nothing";
    EXPECT_TRUE(InfoService::hasReported("h1"));

    InfoService::report(report("h1"), [&] { ++thanked; });
    EXPECT_EQ(thanked, 3) << "at once";
    // Gives a request sent by mistake the time to show up in the log.
    frames(3);
    EXPECT_EQ(requests<proto::service_report>().size(), 2U);
    EXPECT_EQ(failed, 1);
}

TEST_F(ServiceModel, AReportWhoseLineClosesBeforeItsReplyFailsAndMaySendAgain) {
    logIn();
    int thanked = 0;
    int failed = 0;
    // The server leaves this request unanswered, so both reports below stay waiting until the line
    // is cut.
    ignoreNext<proto::service_report>();
    InfoService::report(report("h2"), [&] { ++thanked; }, [&] { ++failed; });
    InfoService::report(report("h2"), [&] { ++thanked; }, [&] { ++failed; });
    frames(3);
    cutLine();
    ASSERT_TRUE(waitUntil([&] { return failed == 2; })) << "both that waited hear of it";
    ASSERT_TRUE(waitUntil([&] { return topPopUp().empty(); }));
    InfoService::report(report("h2"), [&] { ++thanked; }, [&] { ++failed; });
    ASSERT_TRUE(waitUntil([&] { return thanked == 1; }));
    // The unanswered request and the new one; the report that joined the first sent none.
    EXPECT_EQ(requests<proto::service_report>().size(), 2U);
    EXPECT_TRUE(InfoService::hasReported("h2"));
}

TEST_F(ServiceModel, ACheatReportNeedsTheTokenOfItsCheck) {
    standin::Account& suspect = server().createAccount("suspect");
    logIn();
    std::string token;
    InfoService::reportCheat(suspect.id(), [&](const auto& reply) { token = *reply.token; });
    ASSERT_TRUE(waitUntil([&] { return !token.empty(); }));
    std::string err;
    bool sent = false;
    InfoService::reportCheatSubmit(
        suspect.id(), "forged", "aimbot", [&] { sent = true; }, [&](const std::string& e) { err = e; });
    ASSERT_TRUE(waitUntil([&] { return !err.empty(); }));
    EXPECT_EQ(err, "service_bad_token");
    // The token handed out by the check is still good after a submit with a wrong one was refused.
    InfoService::reportCheatSubmit(suspect.id(), token, "aimbot", [&] { sent = true; });
    ASSERT_TRUE(waitUntil([&] { return sent; }));
}

}

/*
 * Checks that InfoRebate::checkReward opens its question just while the last push says something
 * is owed, and that clearing the user drops the debt.
 */
#include "driver/game_fixture.h"
#include "model/rebate/info_rebate.h"
#include "model/user/info_user.h"
#include "proto/rebate.h"

#include <gmock/gmock.h>

namespace {

using Rebate = GameFixture;

TEST_F(Rebate, IsOfferedWhileOwedAndForgottenWithTheLogin) {
    logIn();
    InfoRebate::checkReward();
    settle();
    EXPECT_TRUE(topPopUp().empty()) << "no push, no question";

    push(proto::rebate_push{{.rebate_num = 5}});
    settle();
    InfoRebate::checkReward();
    settle();
    EXPECT_EQ(topPopUp(), "pop_notice");
    // The pop-up has to be closed here, or the check after clearOnReconnect would find this one
    // still on top.
    tap("pop_notice.cancel_pb_1");
    settle();

    // Another account, or the same one on another line, must not be offered this account's rebate.
    InfoUser::clearOnReconnect();
    InfoRebate::checkReward();
    settle();
    EXPECT_TRUE(topPopUp().empty());

    push(proto::rebate_push{{.rebate_num = 0}});
    settle();
    InfoRebate::checkReward();
    settle();
    EXPECT_TRUE(topPopUp().empty()) << "nothing is owed any more";
}

}

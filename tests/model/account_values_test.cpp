#include "driver/game_fixture.h"
#include "model/gather/info_gather.h"
#include "model/gm/info_gm.h"
#include "model/item/info_item.h"
#include "model/notice/info_notify.h"
#include "model/params/info_params.h"
#include "model/user/info_function.h"
#include "model/user/info_user_show.h"
#include "model/vars/info_vars.h"
#include "model/world/info_world.h"
#include "proto/lang.h"
#include "proto/params.h"
#include "runtime/localization.h"
#include "runtime/time.h"
#include "standin/building.h"
#include "standin/dungeon.h"
#include "standin/item.h"
#include "standin/progress.h"

namespace {

using AccountValues = GameFixture;

TEST_F(AccountValues, PushesChangeParametersOneByOneAndLanguagesAsAWhole) {
    logIn();
    EXPECT_EQ(InfoParams::getValue("union"), 1);
    EXPECT_FALSE(InfoParams::getValue("unheard_of").has());
    // A parameter's number and text are separate fields: this push carries 0 beside the text "1",
    // and getValue must read 0. The next push names only survey_url, so union has to keep that 0.
    push(proto::params_sync{{.list = std::vector<proto::paramInfo>{{"union", 0, "1"}}}});
    push(proto::params_sync{{.list = std::vector<proto::paramInfo>{{"survey_url", 7, "link"}}}});
    push(proto::lang_sync{{.list = std::vector<proto::langSwitch>{{"en", 0}}}});
    frames(2);
    EXPECT_EQ(InfoParams::getValue("union"), 0);
    EXPECT_EQ(InfoParams::getText("survey_url"), "link");
    EXPECT_EQ(Localization::getLangList().size(), 1);
    // This list names only cn, so the switch that turned en off goes with the old list and the
    // size rises from 1 to 2. A merge would leave it at 1.
    push(proto::lang_sync{{.list = std::vector<proto::langSwitch>{{"cn", 1}}}});
    frames(2);
    EXPECT_EQ(Localization::getLangList().size(), 2);
    EXPECT_EQ(InfoWorld::getArenaAreaDesc(0).hint, "下周结算奖励时，如果达到深渊20层则进入下一赛区");
    EXPECT_EQ(InfoWorld::getArenaAreaDesc(7).name, "A赛区");
}

TEST_F(AccountValues, AFeatureOpensWhenAllItsConditionsHold) {
    logIn();
    EXPECT_FALSE(InfoFunction::checkFuncOpen(1));
    EXPECT_FALSE(InfoFunction::checkFuncOpen(10010));
    EXPECT_FALSE(InfoFunction::checkFuncOpen(10500));
    standin::setBuildingLevel(account(), 1, 2);
    standin::reachLayer(account(), 3, 3);
    standin::markGathered(account(), 77);
    reload();
    EXPECT_TRUE(InfoFunction::checkFuncOpen(10010));
    EXPECT_TRUE(InfoFunction::checkFuncOpen(10500));
    EXPECT_TRUE(InfoGather::isMarked(77));
    // A direct sync takes effect without running frames. The account's progress is unchanged, so
    // the parameter alone closes 10500 again.
    InfoParams::sync({.list = std::vector<proto::paramInfo>{{"union", 0}}});
    EXPECT_FALSE(InfoFunction::checkFuncOpen(10500));
}

TEST_F(AccountValues, MarksAndInvitationsLapse) {
    logIn();
    InfoVars::setIgnore(InfoVars::IGNORE::FIRST_2_1);
    push(proto::notify_push{{.notice_id = 100001, .time = 60}});
    frames(2);
    reload();
    EXPECT_FALSE(InfoVars::checkIgnore(InfoVars::IGNORE::FIRST_1_1));
    EXPECT_EQ(InfoNotify::getTowerStack().size(), 1);
    // Read once, before the clock moves: taken inside the loop, the second pass would add 7 days
    // to the 6 already added and test day 13.
    const double today = Time::now();
    for (const int days : {6, 7}) {
        Time::setServerTime(today + days * Time::SECONDS_PER_DAY, Time::getTimezoneOffset());
        EXPECT_EQ(InfoVars::checkIgnore(*InfoVars::ignoreMarkOf(2, 1)), days == 6);
    }
    EXPECT_TRUE(InfoNotify::getTowerStack().empty());
}

TEST_F(AccountValues, AMedalMovesThroughTheShowcase) {
    constexpr int kMedal = 7200001;
    standin::grant(account(), {{kMedal, 1}});
    logIn();
    // Places count from 1, so place 3 is index 2 of medal_arr. Setting the medal at 3 empties
    // place 1, and place 0 takes it off the showcase.
    for (const int place : {1, 3}) InfoUserShow::setUserInfo(InfoUserShow::TYPE::MEDAL, place, kMedal);
    frames(5);
    EXPECT_EQ(InfoUserShow::getMedals(), std::vector{kMedal});
    EXPECT_EQ(*InfoUserShow::getUserInfo().medal_arr, (std::vector<std::int64_t>{0, 0, kMedal}));
    InfoUserShow::setUserInfo(InfoUserShow::TYPE::MEDAL, 0, kMedal);
    frames(3);
    EXPECT_TRUE(InfoUserShow::getMedals().empty());
}

TEST_F(AccountValues, ErrorsWaitForTheirSwitchAndDeveloperRequestsForADeveloperServer) {
    logIn();
    InfoGM::sendError("http", "once");
    InfoParams::sync({.list = std::vector<proto::paramInfo>{{"client_err_log", 1}}});
    // Neither http error yields a request, before the switch or after it; the single request is
    // trackback's.
    for (const char* tag : {"trackback", "http"}) InfoGM::sendError(tag, "once");
    std::string refusal;
    InfoGM::setItemNum(100100, 7, {}, [&](const std::string& err) { refusal = err; });
    frames(5);
    ASSERT_EQ(requests<proto::gm_log_error>().size(), 1);
    EXPECT_EQ(requests<proto::gm_log_error>()[0].tag, "trackback");
    EXPECT_EQ(refusal, "gm_deny");
    EXPECT_NE(InfoItem::getNum(100100), 7);
}

}

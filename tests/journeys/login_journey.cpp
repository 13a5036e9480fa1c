#include "base/md5.h"
#include "driver/game_fixture.h"
#include "engine/clock.h"
#include "engine/credentials.h"
#include "engine/desktop_host.h"
#include "engine/director.h"
#include "model/abyss/info_abyss_call.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_where.h"
#include "model/user/login_flow.h"
#include "net/connection.h"
#include "proto/abyss.h"
#include "proto/dungeon.h"
#include "proto/hero.h"
#include "proto/lang.h"
#include "proto/login.h"
#include "proto/tavern.h"
#include "proto/vars.h"
#include "runtime/app.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/localization.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "standin/dungeon.h"
#include "ui/transition.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/login/frame_gate_server.h"
#include "view/login/pop_conn.h"

#include <gmock/gmock.h>

using engine::desktop_host::callsTo;
using testing::Contains;
using testing::ElementsAre;

namespace {

class LoginJourney : public GameFixture {
protected:
    // Has the title ask the host's Login operation for the account in place of showing the typed
    // forms. The tests call it before the launch.
    void useChannel() { config.set("is_sdk_login", true); }
    // A reference into the server's world, so a rule changed in mid-test counts for the answers
    // that follow.
    proto::loginRules& rules() { return server().world().state<proto::loginRules>(); }

    testing::AssertionResult getsReady() {
        const bool isReady = waitUntil([] { return global.loginLoadOver; });
        settle();
        // On a timeout the result comes from a text search and not from a bare false, so the
        // failure is reported the way a missing text is.
        return isReady ? testing::AssertionSuccess() : showsText("(ready)");
    }

    testing::AssertionResult comesToShow(const std::string& text, double seconds = 10) {
        // The wait's own result is dropped on purpose. The text is searched for again once the
        // screen has settled, so one that flashed by and went does not count.
        std::ignore = waitUntil([&] { return static_cast<bool>(showsText(text)); }, seconds);
        settle();
        return showsText(text);
    }

    void fill(const std::string& box, const std::string& text) {
        tap(box);
        // Clears what an earlier attempt left in the box, up to 16 characters; a longer text would
        // keep its beginning.
        for (int left = 16; left > 0; --left) pressKey(engine::Key::Backspace);
        type(text);
        pressKey(engine::Key::Enter);
    }

    void registerAs(const std::string& name, const std::string& password, const std::string& repeated) {
        // After a refused attempt the register form is still open, and there is no login form to
        // leave.
        if (isShown("frame_login.pop_login")) tap("frame_login.pop_login.goregister_pb");
        fill("frame_login.pop_register.eb_username", name);
        fill("frame_login.pop_register.eb_password", password);
        fill("frame_login.pop_register.eb_password_confirm", repeated);
        tap("frame_login.pop_register.register_pb");
    }

    void logInAs(const std::string& name, const std::string& password) {
        fill("frame_login.pop_login.eb_username", name);
        fill("frame_login.pop_login.eb_password", password);
        tap("frame_login.pop_login.login_pb");
    }

    // Returns on the title screen with the old readiness gone. Without that wait, a getsReady
    // straight after would be satisfied by the login that has just ended. A failed ASSERT here
    // leaves this helper alone, and the calling test runs on.
    void logOut() {
        InfoUser::logOut();
        bool isOverlaid = false;
        ASSERT_TRUE(waitUntil([&] {
            // Gathered at every poll, since an overlay that came and went between two checks would
            // otherwise be missed.
            isOverlaid |= topPopUp() == "pop_conn";
            return !global.loginLoadOver;
        }));
        ASSERT_TRUE(reachesScene("LoginScene"));
        EXPECT_FALSE(isOverlaid) << "a log-out is no lost line";
    }

    std::vector<std::string> webCommands() const {
        std::vector<std::string> commands;
        for (const auto& request : webRequests()) commands.push_back(request.fields["cmd"].text());
        return commands;
    }

    // Counts the reports of entering the game that the host received, which shows whether a second
    // tap entered a second time.
    static int entries() {
        return std::ranges::count(callsTo("AfEvent"), Value::object({{"eventName", "enter game"}}));
    }
};

TEST_F(LoginJourney, RegistersLoadsAndEntersOnceThePrivacyPolicyIsAccepted) {
    launch();
    shot("login_account");
    registerAs("ada", "secret", "secrte");
    EXPECT_THAT(takeToasts(), ElementsAre("两次输入的密码不一致"));
    shot("login_register");
    // The differing passwords are caught on the device, before a request goes out.
    EXPECT_TRUE(requests<proto::auth_register>().empty());

    registerAs("ada", "secret", "secret");
    ASSERT_TRUE(waitUntil([&] { return text("frame_login.flag_progress").starts_with("初始化("); }));
    shot("login_loading");
    ASSERT_TRUE(getsReady());
    // What travels is a digest of the password, not the text typed above.
    EXPECT_EQ(requests<proto::auth_register>().at(0).password, "5eb65d433a752f20d1da4eb86c784c8a");
    EXPECT_TRUE(InfoUser::hasAutoLogin());
    settle();
    shot("login_ready");

    tapOutside();
    EXPECT_THAT(takeToasts(), ElementsAre("请阅读并同意‘隐私政策’和‘用户协议’"));
    // The tap brought the toast alone: without consent to the policy nothing is entered.
    EXPECT_EQ(entries(), 0);
    tap("frame_login.privacy.bt_privacy");
    EXPECT_EQ(callsTo("OpenURL").size(), 1);

    tap("frame_login.privacy.bt_gou");
    // Two taps in a row, as an impatient player makes them; the count below must still be one.
    tapOutside();
    tapOutside();
    EXPECT_EQ(entries(), 1);
    EXPECT_TRUE(global.loginFrameOver);
}

TEST_F(LoginJourney, AnUnfinishedRunIsResumedOrLeftAndARefusalAllowsAnotherTap) {
    useChannel();
    // The account has an abyss run open on the server, so the title offers to resume it or to
    // leave it.
    server().on<proto::dungeon_query>([](standin::Account&, const auto&, auto& reply) {
        reply.type = InfoDungeon::TYPE::ABYSS;
        reply.dungeon_id = CsvParser::getCsvRaw("abyss").front().key();
    });
    // Empty handlers answer with a default reply, which is enough for the client to go on.
    server().on<proto::dungeon_check_version>([] {});
    server().on<proto::dungeon_exit>([] {});
    launch();
    ASSERT_TRUE(getsReady());
    tap("frame_login.privacy.bt_gou");

    // Each refusal is used up by one request. The first tap ends at the refused version check; the
    // second passes the check and ends at the refused recovery. That gives check, check, recover
    // in the list below.
    refuseNext<proto::dungeon_check_version>("server_error");
    refuseNext<proto::dungeon_recover>("server_error");
    forgetRequests();
    for (int attempt = 0; attempt < 2; ++attempt) {
        tapOutside();
        settle();
    }
    std::vector<std::string> names = requestNames();
    // The chat's requests are no part of resuming a run and would upset the exact list.
    std::erase_if(names, [](const std::string& name) { return name.starts_with("chat_"); });
    EXPECT_THAT(names, ElementsAre("dungeon_check_version", "dungeon_check_version", "dungeon_recover"));

    tap("frame_login.bt_safe");
    ASSERT_TRUE(comesToShow("撤退会丢失地城所得"));
    shot("login_leave_run");
    // Cancelling must leave the run open, so the same button can ask again.
    tapText("取消");
    tap("frame_login.bt_safe");
    settle();
    tap("pop_notice.confirm_pb_3");
    settle();
    // The first exit request on record, sent after the confirmation; the cancelled question sent
    // none before it with another type.
    EXPECT_EQ(requests<proto::dungeon_exit>().at(0).safe_type, 0);
    EXPECT_FALSE(InfoDungeon::inDungeon());
}

/// With true, through the centre server.
class LoginJourneyOfAccounts : public LoginJourney, public testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(, LoginJourneyOfAccounts, testing::Bool());

TEST_P(LoginJourneyOfAccounts, LogsOutAndInAsAnotherAndOnlySavesWhatIsAccepted) {
    config.set("dafu", GetParam());
    // Shared with the log's output function, so the text still exists if a failed ASSERT leaves
    // the test before the output is reset.
    const auto logged = std::make_shared<std::string>();
    Log::setOutput([logged](const std::string& line) { *logged += line + "\n"; });
    launch();
    registerAs("ada", "one", "one");
    ASSERT_TRUE(getsReady());
    // Changed on the server after Ada's data was loaded, so the client can learn it from her next
    // login alone. Bob's empty name at the end shows that nothing of hers stays behind.
    server().findAccount("ada")->state<proto::userInfo>().nickname = "Ada";
    logOut();
    EXPECT_FALSE(InfoUser::hasAutoLogin());
    // Logging out removes the stored login data as well, not just the wish to use it.
    EXPECT_FALSE(InfoUser::hasAutoLoginData());

    registerAs("bob", "two", "two");
    ASSERT_TRUE(getsReady());
    EXPECT_EQ(InfoUser::getID(), server().findAccount("bob")->id());
    logOut();

    // Bob's password with Ada's name. The refusal must not store the attempt, or the next start
    // would repeat it.
    logInAs("ada", "two");
    settle();
    EXPECT_THAT(takeToasts(), ElementsAre("用户名或密码错误"));
    EXPECT_FALSE(InfoUser::hasAutoLogin());
    logInAs("ada", "one");
    ASSERT_TRUE(getsReady());
    EXPECT_EQ(InfoUser::getID(), server().findAccount("ada")->id());
    EXPECT_EQ(InfoUser::getNickName(), "Ada");
    logOut();
    logInAs("bob", "two");
    ASSERT_TRUE(getsReady());
    EXPECT_EQ(InfoUser::getNickName(), "");

    Log::setOutput({});
    std::vector<std::string> secrets = {Md5::hex("one"), Md5::hex("two")};
    for (const auto& gateLogin : requests<proto::auth_login_gate>()) secrets.push_back(gateLogin.token);
    // Through the centre, each of the four accepted logins (two registrations, then Ada and Bob
    // again) brings a gate token: 4 tokens and 2 digests make 6. Without the centre there are the
    // digests alone.
    EXPECT_EQ(secrets.size(), GetParam() ? 6 : 2);
    for (const std::string& secret : secrets) EXPECT_EQ(logged->find(secret), std::string::npos) << secret;
}

TEST_F(LoginJourney, ChannelLoginNeedsNoTypingAndSurvivesALostRequestAndANewWindowSize) {
    useChannel();
    setLanguage("en");
    config.set("is_cadpa", true);
    engine::clock::advance(11 * Time::SECONDS_PER_HOUR);
    // The first login request gets no answer, so the title can become ready only by asking again.
    ignoreNext<proto::auth_login_qudao>();
    launch();
    ASSERT_TRUE(getsReady());
    EXPECT_EQ(InfoUser::getID(), account().id());
    // The login has just created the account, and the host is told so.
    EXPECT_EQ(callsTo("SetUserInfo").at(0)["isCreate"], Value(true));
    EXPECT_TRUE(showsNoChinese());
    shot("login_ready_en");
    tap("frame_login.cadpa");
    shot("login_age_advice_en");
    tapOutside();
    EXPECT_FALSE(isShown("frame_cadpa"));

    forgetRequests();
    setViewSize(854, 640);
    // The new size starts the title over. The flag has to be seen to fall, or the readiness from
    // before the change would pass.
    ASSERT_TRUE(waitUntil([] { return !global.loginLoadOver; }));
    ASSERT_TRUE(getsReady());
    // The reload begins with the account's data and not with a login: the session outlives the new
    // window size.
    EXPECT_EQ(requestNames().front(), "user_query");
    shot("login_ready_narrow");
}

TEST_F(LoginJourney, ADeveloperRegistersByNameAloneAndALoadTesterLogsInByToken) {
    serverOptions.devMode = true;
    config.set("dev_mode", true);
    launch();
    fill("frame_login.pop_login.eb_username", "dev");
    // The password is left empty. For a name the server does not know, developer mode offers to
    // register it at once.
    tap("frame_login.pop_login.login_pb");
    ASSERT_TRUE(comesToShow("是否直接注册"));
    tapText("确定");
    ASSERT_TRUE(getsReady());

    std::string token;
    // The token arrives in a later frame and is written through a reference; the frames that
    // follow let it come before the log-out.
    InfoUser::selectLine(2, [&](const auto& reply) { token = reply.token; });
    frames();
    // Set before the log-out, so that the title it leads to shows the load tester's form.
    CONFIG.isBench = true;
    logOut();
    // An address without a port is refused with a toast, before a connection is tried.
    fill("frame_login.pop_login_bench.eb_gate", "nowhere");
    tap("frame_login.pop_login_bench.login_pb_token");
    EXPECT_EQ(takeToasts().back(), "请输入逻辑服地址:端口");
    fill("frame_login.pop_login_bench.eb_gate", fmt::format("127.0.0.1:{}", server().port()));
    fill("frame_login.pop_login_bench.eb_token", token);
    tap("frame_login.pop_login_bench.login_pb_token");
    ASSERT_TRUE(getsReady());
    // The login uses the line for which the token was fetched.
    EXPECT_EQ(InfoUser::gateLine, 2);
    EXPECT_EQ(engine::credentials::get("bench_token"), token);
}

TEST_F(LoginJourney, ACancelledChannelLoginIsOfferedAgainAndASilentCentreIsAskedAgain) {
    useChannel();
    config.set("dafu", true);
    config.set("show_privace", 1);
    engine::desktop_host::setOperation("Login", [] { return Value::object({{"rs", "cancelled"}}); });
    launch();
    ASSERT_TRUE(comesToShow("登录取消"));

    // The host's next answer is put in place before the tap that asks for it.
    engine::desktop_host::setOperation("Login", [] { return Value::object({{"rs", "success"}, {"user_id", "one"}}); });
    server().web().setReachable(false);
    tapText("重新登录");
    // The centre is asked again once its answer is overdue.
    EXPECT_TRUE(waitUntil([] { return callsTo("Login").size() == 3; }, 6));
    server().web().setReachable(true);
    ASSERT_TRUE(getsReady());
    // The overdue attempt must be dropped for good. If it went on beside its successor once the
    // centre is back, there would be two gate logins.
    EXPECT_EQ(requests<proto::auth_login_gate>().size(), 1) << "the attempt that was started over signed in too";
    EXPECT_EQ(callsTo("ShowPrivace").size(), 1);

    // The host may change the account on its own; the title then starts over without a tap.
    engine::desktop_host::raise("SwitchAccount", Value::object({{"user_id", userId}}));
    ASSERT_TRUE(waitUntil([] { return !global.loginLoadOver; }));
    ASSERT_TRUE(getsReady());
    EXPECT_EQ(InfoUser::getID(), account().id());
}

TEST_F(LoginJourney, WorldModeShowsTheNoticeTheServersAndTheQueueBeforeTheGateLogin) {
    useChannel();
    // The characters that separate fields in a web query. Sent unescaped, they would cut the name
    // short and log in another account, which the comparison of IDs below would show.
    userId = "a&b=c";
    config.set("shijie", true);
    config.set("publish_url", "http://" + server().web().address() + "/?cmd=get_notice");
    // Above zero it sends the login into the queue; further down it is set to zero to let the
    // second server's login straight through.
    rules().queue_time = 7000;
    launch();
    ASSERT_TRUE(comesToShow("欢迎来到火炬之路"));
    shot("login_notice");
    settle();
    // The notice lies over the server list, which shows once Back has closed it.
    pressKey(engine::Key::Back);
    settle();

    ASSERT_EQ(topPopUp(), "frame_server_list");
    // A tap beside the list must not close it, since a server has yet to be chosen: the next line
    // still finds its entry.
    tapOutside();
    tapText("S1 Ember Rim");
    shot("login_servers");
    wait(10); // choosing may take longer than a login is given
    tap("frame_server_list.bt_enter");
    ASSERT_TRUE(comesToShow("预计等待"));
    shot("login_queue");
    tap("frame_login_wait.bt_reset");
    ASSERT_TRUE(getsReady());
    shot("login_ready_world");

    // The first login is put in the queue. The reset button quits that queue and logs in again,
    // and the new wait takes two queue requests before the gate login follows on the game's own
    // line.
    EXPECT_THAT(webCommands(), ElementsAre("get_server_list", "get_notice", "auth_login_qudao", "auth_queue_quit",
                                           "auth_login_qudao", "auth_queue", "auth_queue"));
    EXPECT_EQ(requestNames().front(), "auth_login_gate");
    EXPECT_EQ(InfoUser::getID(), account().id());
    EXPECT_EQ(text("frame_login.frame_server_mini.flag_name"), "S1 Ember Rim");

    rules().queue_time = 0;
    tap("frame_login.frame_server_mini.bg");
    tapText("S2 Deep Lantern");
    tap("frame_server_list.bt_enter");
    // The second count is the loading from the other server; readiness alone could still be the
    // first one's.
    ASSERT_TRUE(waitUntil([&] { return requests<proto::user_init_query>().size() == 2; }));
    EXPECT_TRUE(CONFIG.center_addr.starts_with("localhost:"));
}

TEST_F(LoginJourney, EveryBrokenAnswerEndsInAWayToTryAgain) {
    useChannel();
    config.set("shijie", true);
    account(); // its last server is chosen without a question
    // Three faults at successive stages: a server list that cannot be read, a login that fails
    // with 502, and a refusal within the loading. Each is spent on one attempt, so each retry gets
    // one stage further and the fourth attempt succeeds.
    server().web().answerNext("get_server_list", {.body = "<html>"});
    server().web().answerNext("auth_login_qudao", {.status = 502});
    refuseNext<proto::hero_query>("server_error");
    launch();
    for (const char* message : {"无法连接服务器", "登录失败", "登录失败"}) {
        ASSERT_TRUE(comesToShow(message));
        // After none of the three failures has the client gone on to initialise the user.
        EXPECT_TRUE(requests<proto::user_init_query>().empty());
        tapText("重新登录");
    }
    ASSERT_TRUE(getsReady());
}

TEST_F(LoginJourney, AChannelLoginThatFailsSaysWhyUntilTriedAgain) {
    useChannel();
    setLanguage("en");
    engine::desktop_host::setOperation(
        "Login", [] { return Value::object({{"rs", "failed"}, {"message", "The data folder cannot be written."}}); });
    launch();
    ASSERT_TRUE(comesToShow("The login failed."));
    const std::vector<std::string> toasts = takeToasts();
    ASSERT_FALSE(toasts.empty());
    // The toast may carry the same reason. Once it has gone, a text that is still found must be
    // the screen's own.
    ASSERT_TRUE(waitUntil([&] { return !showsText(toasts.back()); })) << "the toast goes";
    EXPECT_TRUE(showsText("The data folder cannot be written.")) << "still, once the toast has gone";
    shot("login_failed_en");
}

TEST_F(LoginJourney, ABatchThatLacksAPartFailsTheLoading) {
    useChannel();
    // The server no longer knows this query, so the loading batch comes back without that part.
    server().forget(proto::tavern_query::kName);
    const auto errors = errorsDuring([&] {
        launch();
        EXPECT_TRUE(comesToShow("重新登录"));
    });
    // The one error logged names the missing part, which tells a maintainer where to look.
    EXPECT_THAT(errors, ElementsAre("tavern_query"));
    EXPECT_FALSE(Connection::ingame);
}

TEST_F(LoginJourney, TheCentresRefusalsEachHaveTheirScreen) {
    useChannel();
    config.set("dafu", true);
    // The account does not exist yet, so this login would have to register it.
    rules().is_register_closed = 1;
    launch();
    ASSERT_TRUE(comesToShow("注册功能已关闭"));
    shot("login_register_closed");

    // Creates the account, banned for an hour. As it now exists, the closed registration no longer
    // stops it and the login gets as far as the ban.
    account().state<proto::loginBan>() = {.ban_type = 77, .time = server().now() + 3600};
    tap("frame_register_closed.bt_logout");
    tapText("确定");
    ASSERT_TRUE(comesToShow("封禁理由：违反游戏规则"));
    shot("login_banned");

    // The ban still stands, yet the demand for a newer build is what shows: the build is judged
    // before the account.
    rules().min_build = 2;
    MyApp::resetScene();
    ASSERT_TRUE(comesToShow("请前往应用商店"));
    tapText("退出游戏");
    EXPECT_TRUE(engine::Director::isQuitting());
}

TEST_F(LoginJourney, ACutLineIsRestoredInPlaceFirstByItselfAndThenOnRequest) {
    logIn();
    // Kept to compare later: a restored line must leave the player in this very scene, not in a
    // new one like it.
    const auto place = scene();
    // Changed while the client is connected and not told, so the new name proves that the
    // reconnection loads the data again.
    account().state<proto::userInfo>().nickname = "Changed";
    cutLine();
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "pop_conn"; }));
    EXPECT_EQ(text("pop_conn.flag_stat"), "连接中");
    ASSERT_TRUE(waitUntil([&] { return topPopUp().empty(); }));
    EXPECT_EQ(InfoUser::getNickName(), "Changed");

    cutLine();
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "pop_conn"; }));
    settle();
    shot("login_connection_lost");
    // The single login is the first reconnection's. After the second cut nothing is sent until the
    // player taps.
    EXPECT_EQ(requests<proto::auth_login_qudao>().size(), 1);
    tap("pop_conn.conn_pb");
    ASSERT_TRUE(waitUntil([&] { return topPopUp().empty(); }));
    bool isAnswered = false;
    // An ordinary request after the overlay has gone: its answer shows that the line carries
    // traffic again.
    InfoUser::gateList([&] { isAnswered = true; });
    EXPECT_TRUE(waitUntil([&] { return isAnswered; }));
    EXPECT_EQ(scene(), place);

    // A line that opens but whose login is refused cannot be restored in place, so the player ends
    // on the title.
    refuseNext<proto::auth_login_qudao>("server_error");
    cutLine();
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "pop_conn"; }));
    tap("pop_conn.conn_pb");
    EXPECT_TRUE(reachesScene("LoginScene"));
}

TEST_F(LoginJourney, ACutInARunRenewsItInFiveTriesOrGivesTheButtonBack) {
    standInAbyss();
    const auto place = scene();
    const auto recoveries = [&] { return requests<proto::dungeon_recover>().size(); };
    // Four refusals, so that the fifth try, the last one allowed, is the one that succeeds.
    for (int refusal = 0; refusal < 4; ++refusal) refuseNext<proto::dungeon_recover>("server_error");
    cutLine();
    ASSERT_TRUE(waitUntil([&] { return recoveries() == 5 && topPopUp().empty(); }));
    EXPECT_EQ(scene(), place);

    // Forgets the reconnection just made. Otherwise this cut would count as a repeated one and
    // wait for a tap instead of trying by itself.
    POP_conn::clearCount();
    // Now all five tries fail. The requests add up over the test, 5 + 5 = 10, and the button comes
    // back.
    for (int refusal = 0; refusal < 5; ++refusal) refuseNext<proto::dungeon_recover>("server_error");
    cutLine();
    ASSERT_TRUE(waitUntil([&] { return recoveries() == 10 && isShown("pop_conn.conn_pb"); }));
    settle();
    // Still ten after settling: there is no sixth try behind the button.
    EXPECT_EQ(recoveries(), 10);

    refuseNext<proto::dungeon_check_version>("server_error");
    // Counted before the tap, because earlier checks are on record too and only a further one
    // shows that the tap did something.
    const auto checks = requests<proto::dungeon_check_version>().size();
    tap("pop_conn.conn_pb");
    ASSERT_TRUE(waitUntil([&] { return requests<proto::dungeon_check_version>().size() > checks; }));
    EXPECT_TRUE(waitUntil([&] { return isShown("pop_conn.conn_pb"); })) << "a refused check leaves a way on";

    // A run of another version cannot be resumed. The tap leads to its result screen, and the
    // overlay makes way for it.
    standin::openRun(account()).version = "older";
    tap("pop_conn.conn_pb");
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "frame_dungeon_result_version"; }));
    EXPECT_FALSE(isShown("pop_conn"));
    EXPECT_EQ(scene(), place);
}

TEST_F(LoginJourney, ARunThatTheServerOpenedBeforeTheLineWasCutIsEnteredOnceItIsRestored) {
    standInCamp();
    // The line goes once the server has handled the request: the run is open there, while the
    // client has not heard of it.
    cutAfter<proto::dungeon_enter>();
    InfoDungeon::enter(InfoDungeon::TYPE::ABYSS, {.layer = 1}, [] { DungeonScene::enterDungeon(); });
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "pop_conn"; }));
    // All three must hold at once, since the place changes before the scene runs and the
    // transition ends; the checks after it need the finished state.
    ASSERT_TRUE(waitUntil([&] { return !InfoDungeon::isCamp() && DungeonScene::running() && !Transition::exists(); }))
        << "the party stays in the camp, where entering is refused while the run is open";
    EXPECT_EQ(InfoDungeon::getAbyssLayer(), 1);
    EXPECT_EQ(topPopUp(), "");
}

TEST_F(LoginJourney, ARunThatTheServerEndedBeforeTheLineWasCutEndsOnceItIsRestored) {
    global.ignore = true;
    standInAbyss();
    // The reverse case: the server has ended the run and the client still stands in it, so asking
    // to recover it can bring nothing back.
    cutAfter<proto::dungeon_exit>();
    InfoDungeon::exit(InfoDungeon::ExitKind::Lossy);
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "pop_conn"; }));
    ASSERT_TRUE(waitUntil([&] { return InfoDungeon::isCamp() && DungeonScene::running() && !Transition::exists(); }))
        << "the overlay asks the server again and again for a run that it has ended";
    EXPECT_FALSE(InfoDungeon::inDungeon());
    EXPECT_EQ(topPopUp(), "");
}

TEST_F(LoginJourney, AGameServerThatIsDownAtFirstIsReachedThroughTheOverlay) {
    useChannel();
    server().setReachable(false);
    launch();
    // The button comes after the overlay's own attempts have failed, hence the longer wait.
    ASSERT_TRUE(waitUntil([&] { return isShown("pop_conn.conn_pb"); }, 20));
    server().setReachable(true);
    tap("pop_conn.conn_pb");
    EXPECT_TRUE(getsReady());
}

TEST_F(LoginJourney, AKickStopsTheLoadingShowsItsReasonAndNothingReconnects) {
    useChannel();
    logIn();
    // Starts a loading just before the kick, so that the kick arrives in the middle of it.
    InfoUser::loadInitData({}, {}, {});
    push(proto::user_kick{.reason = 1, .ban_type = 1});
    ASSERT_TRUE(reachesScene("LoginScene"));
    EXPECT_TRUE(showsText("您的账号已在其他设备登录"));
    shot("login_kicked");

    cutLine();
    // Long enough for a reconnection to have begun, if one were to.
    wait(5);
    tap("pop_conn.conn_pb");
    settle();
    EXPECT_EQ(text("pop_conn.flag_stat"), "已主动断开连接");
    // The loading's first request is the only one: the kick stopped the rest, and neither the wait
    // nor the tap sent a login.
    EXPECT_THAT(requestNames(), ElementsAre("user_query"));
    EXPECT_TRUE(server().clients().empty());
}

// The server tells this device that the account has logged in elsewhere and closes its line, as a second login does.
TEST_F(LoginJourney, AKickedPlayerLogsInAgainByTheirOwnTapAndNotByItself) {
    useChannel();
    launch();
    ASSERT_TRUE(getsReady());
    tap("frame_login.privacy.bt_gou");
    tapOutside();
    ASSERT_TRUE(reachesScene("DungeonScene"));
    // Later counts are compared with this one, as the launch has already asked the host.
    const std::size_t asked = callsTo("Login").size();
    // The push goes before the cut, as the reason could not arrive on a closed line; without it
    // the client would treat the cut as a lost line and reconnect.
    push(proto::user_kick{.reason = 1});
    cutLine();
    ASSERT_TRUE(reachesScene("LoginScene"));
    ASSERT_TRUE(showsText("您的账号已在其他设备登录"));
    tap("pop_confirm.confirm_pb");
    forgetRequests();
    // Long enough for a login to have begun, if one were to.
    wait(5);
    EXPECT_TRUE(server().clients().empty()) << "the line stays closed";
    EXPECT_TRUE(requestNames().empty());
    // The device that logged in last would be kicked in its turn if this one came back by itself,
    // and the two could go on without end.
    EXPECT_EQ(callsTo("Login").size(), asked) << "the host is not asked by itself";
    EXPECT_GT(find("frame_login.flag_tap2start")->getOpacity(), 0) << "the title asks for a tap";
    shot("login_kicked_waits_for_a_tap");

    tap("frame_login.bg");
    ASSERT_TRUE(getsReady()) << "the tap opens the line and logs in";
    EXPECT_EQ(callsTo("Login").size(), asked + 1);
    // The mark that holds back reconnecting is cleared by the login, or the next lost line would
    // not be restored.
    EXPECT_FALSE(InfoUser::isKick);
    EXPECT_THAT(requestNames(), Contains("auth_login_qudao"));
    tapOutside();
    ASSERT_TRUE(reachesScene("DungeonScene"));
    EXPECT_THAT(requestNames(), Contains("chat_join"))
        << "the world's chat, which the closed line left, is joined anew";
}

// The abyss's letters come by push alone, at each login: another account logged in on this device has none of the
// first one's.
TEST_F(LoginJourney, AnotherAccountLoggedInAfterAKickHasNoneOfTheFirstOnesLetters) {
    useChannel();
    account().state<proto::abyssLetters>().list = std::vector<proto::abyssLetter>{{.base_id = 1, .is_read = 0}};
    launch();
    ASSERT_TRUE(getsReady());
    tap("frame_login.privacy.bt_gou");
    tapOutside();
    ASSERT_TRUE(reachesScene("DungeonScene"));
    // Makes sure that the first account's letter did arrive; without it the empty list at the end
    // would prove nothing.
    ASSERT_EQ(InfoAbyssCall::getAbyssCallList().size(), 1U);
    push(proto::user_kick{.reason = 1});
    cutLine();
    ASSERT_TRUE(reachesScene("LoginScene"));
    tap("pop_confirm.confirm_pb");

    // From here on the host names another account, one that has no letters.
    userId = "another";
    tap("frame_login.bg");
    ASSERT_TRUE(getsReady());
    EXPECT_TRUE(InfoAbyssCall::getAbyssCallList().empty()) << "the first account's letter is shown";
    EXPECT_EQ(InfoAbyssCall::countRedot(), 0);
}

TEST_F(LoginJourney, AKickedPlayerWhoTypesTheirAccountLogsInAgain) {
    launch();
    registerAs("ada", "secret", "secret");
    ASSERT_TRUE(getsReady());
    tap("frame_login.privacy.bt_gou");
    tapOutside();
    ASSERT_TRUE(reachesScene("DungeonScene"));
    push(proto::user_kick{.reason = 1});
    cutLine();
    ASSERT_TRUE(reachesScene("LoginScene"));
    tap("pop_confirm.confirm_pb");
    wait(5);
    // With typed accounts the title has its form to show, and it too must leave the line closed
    // until the player acts.
    EXPECT_TRUE(server().clients().empty()) << "the line stays closed";
    ASSERT_TRUE(isShown("frame_login.pop_login"));

    // Here the button has two things to do in order: open the line, then send the login once it is
    // open.
    logInAs("ada", "secret");
    ASSERT_TRUE(getsReady()) << "the login opens the line and goes once it is open";
    EXPECT_FALSE(InfoUser::isKick);
}

TEST_F(LoginJourney, TheGatePickerSortsItsServersIntoSectionsAndLogsIn) {
    config.set("dafu", true);
    config.set("gate_host", "http://" + server().web().address() + "/");
    setViewSize(1240, 640);
    launch();
    FRAME_gate_server::Servers servers;
    for (int id = 1; id <= 5; ++id) {
        // The remainders spread the servers over the sections: the statuses run 1, 2, 3, 0, 1 and
        // the login times 1, 2, 3, 4, 0. Gate 4 thus has the latest login and Gate 5 a login time
        // of zero.
        servers.push_back(
            {.server_id = id, .name = fmt::format("Gate {}", id), .status = id % 4, .login_time = id % 5});
    }
    bool isLoaded = false;
    FRAME_gate_server::open(servers, {.user_id = userId}, {.onSuccess = [&] { isLoaded = true; }});
    settle();
    shot("login_gates");

    // The first answer carries an error code. The picker must stay open with its choice, so that a
    // second tap on the same button can succeed.
    server().web().answerNext("/sdk_login", {.body = R"({"code": 500})"});
    tap("frame_gate_server.bt_enter");
    settle();
    EXPECT_THAT(takeToasts(), Contains("服务器验证失败"));
    tap("frame_gate_server.bt_enter");
    ASSERT_TRUE(waitUntil([&] { return isLoaded; }));
    // No server was tapped: the picker had chosen Gate 4 itself, the one with the latest login
    // time.
    EXPECT_EQ(webRequests().back().fields["server_id"].text(), "4");
    EXPECT_EQ(InfoUser::getID(), account().id());
}

}

/// How the server's answers turn a device set to Chinese to English: the account's own choice, made on another
/// device, or a list of languages that closes Chinese.
namespace {

// One case of the test. Just one of the two fields is filled, and an empty choice is how the test
// and its name tell the closed language from the chosen one.
struct ServerLanguage {
    std::string chosen;
    std::vector<std::string> closed;
};

class LoginJourneyLanguage : public LoginJourney, public testing::WithParamInterface<ServerLanguage> {};

INSTANTIATE_TEST_SUITE_P(, LoginJourneyLanguage,
                         testing::Values(ServerLanguage{.chosen = "en"}, ServerLanguage{.closed = {"cn"}}),
                         [](const auto& info) { return info.param.chosen.empty() ? "Closed" : "Chosen"; });

}

/// The login screen starts in the device's language and is ready once the account's data, the server's list of
/// languages among it, has come: from then on, it and the camp show only English, and the choice stays the account's.
TEST_P(LoginJourneyLanguage, OnceTheServerTurnsTheGameToAnotherLanguageTheScreenShowsOnlyIt) {
    useChannel();
    config.set("lang_multi", true);
    config.set("lang_sys", "zh");
    // Left unset in the closed case, so that there the change to English can come from the list of
    // languages alone.
    if (!GetParam().chosen.empty()) account().state<proto::varsInfo>().language = GetParam().chosen;
    std::vector<proto::langSwitch> switches;
    // Zero closes the language. In the chosen case the list stays empty and closes none.
    for (const std::string& lang : GetParam().closed) switches.push_back({.id = lang, .open = 0});
    server().world().state<proto::langList>().list = switches;
    // Done before the launch, so that the tap on the title leads into the camp.
    prepareForCamp(account());
    const std::string way = GetParam().chosen.empty() ? "closed" : "chosen";
    launch();
    ASSERT_TRUE(getsReady());
    EXPECT_EQ(Localization::getLang(), "en");
    // Holds in both cases: when Chinese is closed, the language that replaces it is also stored
    // with the account on the server.
    EXPECT_EQ(*account().state<proto::varsInfo>().language, "en");
    shot("login_ready_en_" + way);
    // Judged before the camp opens, since this screen was built in Chinese and has to be redrawn,
    // while the camp is built after the change.
    EXPECT_TRUE(showsNoChinese()) << "the login screen, once ready";
    tap("frame_login.privacy.bt_gou");
    tapOutside();
    ASSERT_TRUE(reachesScene("DungeonScene"));
    settle();
    shot("login_camp_en_" + way);
    EXPECT_TRUE(showsNoChinese()) << "the camp";
}

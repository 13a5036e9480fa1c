/*
 * Requests go through Http to a web server held by the fixture, whose "echo" command returns the
 * form fields it received. A test can replace the next answer to provoke an error, a delay or
 * special blocks. Replies, failures and toasts are noted in one list that is emptied when read, so
 * their order can be compared. Later tests go beneath or beside Http: to the engine's own
 * requests, the texts of error codes and the binary layout of messages.
 */
#include "base/json.h"
#include "driver/server_fixture.h"
#include "engine/files.h"
#include "engine/host.h"
#include "engine/http.h"
#include "net/dataset.h"
#include "net/err_code.h"
#include "net/http.h"
#include "runtime/config.h"
#include "runtime/global.h"
#include "ui/alert.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class HttpTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        global.inScene = true;
        Alert::setObserver([this](const std::string& toast) { events_.push_back("toast " + toast); });
        server().web().onCommand("echo", [](const standin::WebRequest& request) { return request.fields; });
    }

    std::string url() { return "http://" + server().web().address() + "/?cmd=echo"; }
    // Holds for one answer only; the request after it gets the echo again.
    void answerNext(standin::WebAnswer answer) { server().web().answerNext("echo", std::move(answer)); }
    std::vector<std::string> takeEvents() { return std::exchange(events_, {}); }

    void request(const Value& params = {}, const std::string& mode = "POST") {
        // Failures are noted by number: 1 when the server stays unreachable, 2 for an error
        // status, 3 for a body that is not JSON.
        const auto onFailure = [this](Http::Failure why) { events_.push_back(fmt::format("failed {}", int(why))); };
        Http::request(url(), params, [this](const Value& reply) { events_.push_back(Json::encode(reply)); },
                      {.mode = mode, .onFailure = onFailure});
        frames();
    }

    std::vector<std::string> events_;
};

}

TEST_F(HttpTest, FormFieldsArriveUnchanged) {
    for (const char* mode : {"POST", "GET"}) {
        // The name holds the characters that have a meaning in an encoded form, so each must be
        // escaped to survive. A number arrives as text, a null field is not sent, and cmd comes
        // from the address.
        request(Value::object({{"name", "龙 a+b&c=%"}, {"level", 3}, {"absent", nullptr}}), mode);
        EXPECT_THAT(takeEvents(), ElementsAre(R"({"cmd":"echo","name":"龙 a+b&c=%","level":"3"})"));
        EXPECT_EQ(webRequests().back().method, mode);
    }
}

TEST_F(HttpTest, SyncBlocksAndErrorsAreHandledBeforeTheCallback) {
    // Notes the first key of each change. Removals are applied before additions, hence 7 before
    // "a", and the numeric key arrives as a number. The callback comes last and gets the reply
    // without the sync and debug blocks.
    Http::listenSync("hero", [this](const auto& entries) { events_.push_back(Json::encode(entries.at(0).key)); });
    answerNext(
        {.body = R"( {"sync":{"hero":{"a":1},"pet":{}},"debug":[1],"sync_remove":{"hero":{"7":1}},"err":"no"} )"});
    request();
    EXPECT_THAT(takeEvents(), ElementsAre("7", R"("a")", "toast no", R"({"err":"no"})"));

    // This code raises no toast and is left to the callback.
    answerNext({.body = R"({"err":"login_fail_password"})"});
    request();
    EXPECT_THAT(takeEvents(), ElementsAre(R"({"err":"login_fail_password"})"));
}

TEST_F(HttpTest, AnErrorPageOrAnAnswerThatIsNoJsonFailsAndIsSaved) {
    const std::string& folder = engine::files::writableFolder();
    answerNext({.status = 500, .body = "broken"});
    request();
    EXPECT_EQ(engine::files::read(folder + "http_error.html"), "broken");

    // On this platform each page is saved under the time of the failure; before, it went to one
    // fixed name. The switch must therefore follow the first half.
    engine::setPlatformName("windows");
    answerNext({.body = "<html>"});
    request();
    EXPECT_EQ(engine::files::read(folder + "http_error/2024-06-12 12-00-00.html"), "<html>");
    EXPECT_THAT(takeEvents(), ElementsAre("failed 2", "failed 3"));
}

TEST_F(HttpTest, AStalledRequestIsSentAgainAndOnlyTheSecondAnswerCounts) {
    answerNext({.body = R"({"late":1})", .delaySeconds = 5});
    request();
    // The request is repeated after this point. By 6.4 seconds the first answer, delayed by 5, has
    // had time to come, and it must not reach the callback.
    wait(3.4);
    EXPECT_EQ(webRequests().size(), 1);
    wait(3);
    EXPECT_THAT(takeEvents(), ElementsAre(R"({"cmd":"echo"})"));
}

TEST_F(HttpTest, ADeadServerIsTriedAgainUntilTheLimitUnlessCancelled) {
    server().web().setReachable(false);
    request();
    // Cancels the first request's retries, so just one "failed 1" is noted, between 150 and 170
    // seconds.
    Http::cancelPreRetry();
    request();
    wait(300 * 0.5);
    EXPECT_THAT(takeEvents(), IsEmpty());
    wait(20);
    EXPECT_THAT(takeEvents(), ElementsAre("failed 1"));

    // The frames inside request let the first try fail before the server returns, so it is a retry
    // that succeeds.
    request();
    server().web().setReachable(true);
    wait(1);
    EXPECT_THAT(takeEvents(), ElementsAre(R"({"cmd":"echo"})"));
}

TEST_F(HttpTest, IdleConnectionsFromOneAddressNeitherLockOthersOutNorStay) {
    constexpr int kIdle = 1100; // more than the web server can hold at once
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    // Both ends of every connection are open in this process, so 1100 connections take 2200 files
    // besides those already in use. The limit is raised towards 4400 but never above the hard
    // limit, nor lowered.
    files.rlim_cur = std::max<rlim_t>(files.rlim_cur, std::min<rlim_t>(files.rlim_max, 4 * kIdle));
    setrlimit(RLIMIT_NOFILE, &files);
    ASSERT_GE(files.rlim_cur, 3 * kIdle) << "too few files may be open";

    serverOptions.webLimits.idleSeconds = 1;
    restartServer();
    // The restart brings a new web server, which needs the command again.
    server().web().onCommand("echo", [](const standin::WebRequest& request) { return request.fields; });
    // Another address of the loopback, which connects and then says nothing.
    std::vector<int> idle;
    for (int count = 0; count < kIdle; ++count) {
        // Non-blocking, so connect returns at once and the loop can go on to poll the server that
        // has to accept it.
        const int line = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {}};
        inet_pton(AF_INET, "127.0.0.2", &address.sin_addr);
        ASSERT_EQ(bind(line, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        address.sin_port = htons(static_cast<std::uint16_t>(server().web().port()));
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        connect(line, reinterpret_cast<sockaddr*>(&address), sizeof address);
        idle.push_back(line);
        // Polling now and then lets the server take in waiting connections before too many pile
        // up.
        if (count % 50 == 0) server().poll();
    }
    for (int poll = 0; poll < 200; ++poll) server().poll();

    request();
    EXPECT_THAT(takeEvents(), ElementsAre(R"({"cmd":"echo"})"));

    // recv gives 0 once the other side has closed. EAGAIN or EWOULDBLOCK means the connection is
    // open but silent; another error, such as a reset, counts as closed.
    const auto isClosed = [](int line) {
        char byte = 0;
        const auto got = recv(line, &byte, 1, 0);
        return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::ranges::all_of(idle, isClosed) && std::chrono::steady_clock::now() < deadline) server().poll();
    EXPECT_EQ(std::ranges::count_if(idle, isClosed), kIdle);
    for (const int line : idle) close(line);
}

TEST_F(HttpTest, TheEngineTimesOutOnItsOwnClockAndReadsNoFiles) {
    answerNext({.delaySeconds = 60});
    std::vector<bool> failures;
    const auto onDone = [&](const engine::http::Response& response) { failures.push_back(response.failed()); };
    engine::http::send({.url = "file://" + scratchFolder()}, onDone);
    frames();
    // The answer would take 60 seconds, so only the timeout can end this request: not yet at 1.9
    // seconds, but by 2.1. The failure already listed is that of the file address.
    engine::http::send({.url = url(), .timeoutSeconds = 2}, onDone);
    wait(1.9);
    EXPECT_THAT(failures, ElementsAre(true));
    wait(0.2);
    EXPECT_THAT(failures, ElementsAre(true, true));
}

TEST_F(HttpTest, ErrorCodesShowTheirTextAndUnknownOnesOnlyToDevelopers) {
    const std::string known = "toast " + ErrCode::getMsg("not_logged_in");
    // Without a text for the code, the comparisons below would prove nothing.
    ASSERT_NE(known, "toast ");
    const auto showAll = [this] {
        for (const char* err : {"not_logged_in:bigger", "unknown:x", "prepare event already_completed"})
            ErrCode::onErr(err);
        return takeEvents();
    };
    DEV_MODE = false;
    EXPECT_THAT(showAll(), ElementsAre(known));
    DEV_MODE = true;
    EXPECT_THAT(showAll(), ElementsAre(known, "toast unknown"));

    // With this suffix the text opens in a pop-up instead of a toast; the empty list below
    // confirms that no toast was noted.
    ErrCode::onErr("not_logged_in:big:more");
    EXPECT_EQ(topPopUp(), "pop_msg");
    EXPECT_TRUE(showsText("请先登录"));

    global.isBenchmark = true;
    EXPECT_THAT(showAll(), IsEmpty());
}

TEST(Dataset, MessagesFollowTheirLayout) {
    Dataset dataset({{"buy", 258, {{"name", "utf"}, {"items", "", {{"id", "u16"}, {"change", "8"}}}, {"rate", "f"}}}});
    const Value data = Json::decode(R"({"name":"ab","items":[{"id":65535,"change":-2}],"rate":1.5})");
    dataset.forSend("buy", data);
    const std::string pack("\0\x0f\1\2\0\2ab\0\1\xff\xff\xfe\x3f\xc0\0\0", 17);
    EXPECT_EQ(dataset.getPack(), pack);
    // The code is passed separately, so the first four bytes, length and code, are cut off.
    // Keeping only 8 of the 13 bytes that follow ends the message inside a field, which must
    // throw.
    EXPECT_EQ(dataset.forReceive(258, pack.substr(4)).data, data);
    EXPECT_THROW(dataset.forReceive(258, pack.substr(4, 8)), Error);
    // An error message names the command that failed: its first two bytes give 1 * 256 + 2 = 258,
    // which is looked up as "buy", and the last is the error.
    EXPECT_EQ(Json::encode(dataset.forReceive(Dataset::ERROR_CMD_CODE, "\1\2\7").data),
              R"({"cmdCode":258,"cmdName":"buy","error":7})");
}

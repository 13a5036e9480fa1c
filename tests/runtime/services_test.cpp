/*
 * Drives the runtime's services, from stores, log and configuration to loaders, picture downloads,
 * lag samples and tracked events, and checks the effects that leave them: files in the writable
 * folder, text in `logged` and calls recorded by the desktop host. Most of the services are static
 * and carry state from one call to the next, so the order of calls within a test matters. TaHelper
 * asks the FakeModels given to init() for account data, and takeEvents() empties the record so
 * that the next step is judged alone.
 */
#include "base/json.h"
#include "driver/runtime_fixture.h"
#include "engine/clock.h"
#include "engine/desktop_host.h"
#include "engine/files.h"
#include "engine/http.h"
#include "runtime/async_loader.h"
#include "runtime/cookie.h"
#include "runtime/global.h"
#include "runtime/json_parser.h"
#include "runtime/lag_record.h"
#include "runtime/log.h"
#include "runtime/pic_loader.h"
#include "runtime/ports/models.h"
#include "runtime/script_loader.h"
#include "runtime/ta_helper.h"
#include "standin/frame/web_server.h"

#include <thread>

using testing::HasSubstr;
using testing::Not;
namespace files = engine::files;

namespace {

// Gives fixed answers except for `layer` and `guideFinished`, which a test changes after
// TaHelper::init() to see the next call follow them. The empty arenaLevel() stands for a value
// that is not loaded.
struct FakeModels : ports::AnalyticsModels {
    Account account() const override { return {.id = 42}; }
    std::optional<std::string> nickName() const override { return "Ada"; }
    std::int64_t paidHundredths() const override { return 650; }
    std::optional<int> arenaLevel() const override { return std::nullopt; }
    std::optional<double> teamScore() const override { return 900; }
    std::vector<Hero> team() const override { return {{.id = 1, .equips = {8}}}; }
    std::optional<int> abyssMaxLevel() const override { return 3; }
    int abyssMaxLayer() const override { return layer; }
    std::optional<std::int64_t> itemCount(std::int64_t) const override { return 77; }
    bool isMainGuideFinished() const override { return guideFinished; }

    int layer = 0;
    bool guideFinished = false;
};

class RuntimeServices : public RuntimeFixture {
protected:
    // Takes the events before it forgets the calls; in the other order there would be nothing to
    // return.
    static Value::Array takeEvents() {
        auto events = engine::desktop_host::callsTo("taTrack");
        engine::desktop_host::forgetCalls();
        return events;
    }

    /// Lets every download end and its callbacks run.
    void settle(standin::WebServer& web) {
        // Server and client share this thread, so each turn has to poll both or neither gets on.
        // The 5000 turns, with a sleep of a millisecond in each, bound the wait if a download
        // never ends.
        for (int turn = 0; turn < 5000 && engine::http::poll() > 0; ++turn) {
            web.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        frames();
    }

    FakeModels models;
};

}

TEST_F(RuntimeServices, StoresKeepOnlyWhatIsFlushedAndEachAccountApart) {
    // Before init() names an account there is no store to read: the answer is null and the log
    // says why.
    EXPECT_TRUE(UserCookie::get("map").isNull());
    EXPECT_THAT(logged, HasSubstr("UserCookie need userId"));
    UserCookie::init(1);
    UserCookie::set("gone", 1);
    // Setting null removes the key, so "gone" is missing from the file that the next line writes.
    UserCookie::set("gone", nullptr);
    // The third argument writes the whole store to its file. "unsaved" is set after that and is
    // lost when init(2) changes the account.
    UserCookie::set("map", "home", true);
    UserCookie::set("unsaved", 1);
    UserCookie::init(2);
    EXPECT_TRUE(UserCookie::get("map").isNull());
    UserCookie::init(1);
    EXPECT_EQ(UserCookie::get("map").text(), "home");
    EXPECT_EQ(files::read(files::writableFolder() + "game_usercookies_1.txt"), R"({"map":"home"})");
    // The id becomes part of a file name, so one that holds a path is refused with an error.
    EXPECT_THROW(UserCookie::init("/../../other"), Error);
}

TEST_F(RuntimeServices, AQuietLogShowsOnlyWarningsAndFilesEveryLine) {
    const std::string path = files::writableFolder() + "torchway.log";
    ASSERT_TRUE(Log::openFile(path));
    Log::setQuiet(true);
    Log::verbose("a verbose line");
    Log::debug("a debug line");
    Log::print("a plain line");
    Log::warn("a warning");
    Log::record("an error block");
    Log::setQuiet(false);
    Log::debug("a loud line");
    // Quiet mode holds back even the error block given to record(); of the five lines written
    // under it only the warning shows.
    EXPECT_THAT(logged, AllOf(HasSubstr("a warning"), Not(HasSubstr("a debug line")), Not(HasSubstr("a plain line")),
                              Not(HasSubstr("error block")), HasSubstr("a loud line")));
    // The file takes every line whatever the mode. A level puts its mark and a tab in front, while
    // print() and record() write their text bare.
    EXPECT_EQ(files::read(path), "[verbose]\ta verbose line\n[* debug]\ta debug line\na plain line\n"
                                 "[*** warn]\ta warning\nan error block\n"
                                 "[* debug]\ta loud line\n");
}

TEST_F(RuntimeServices, ConfigurationDerivesAddressesAndLogsNoSecret) {
    applyConfig(Json::decode(R"({"dev_mode":true,"is_update":1,"shijie":1,"dafu":true,"server_host":"h",
                                 "server_port":"81","gate_sign":"hush","default_local_s":"hush"})"));
    // Host "h" and port "81" are joined to "h:81".
    EXPECT_EQ(CONFIG.world_addr, "h:81");
    EXPECT_EQ(CONFIG.center_addr, "");
    EXPECT_EQ(CONFIG.signatureText(), "hush");
    EXPECT_FALSE(IS_UPDATE);
    // The name of a secret may be logged but not its value. Both secrets hold the same word, so
    // one search covers them.
    EXPECT_THAT(logged, AllOf(HasSubstr("gate_sign"), Not(HasSubstr("hush"))));
    // An empty configuration must also clear what the one before it set, or the old host and port
    // would live on.
    applyConfig(Value::object());
    EXPECT_FALSE(SERVER_HOST || SERVER_PORT || DEV_MODE);
}

TEST_F(RuntimeServices, ResourcesLoadOrGiveNothing) {
    // The file holds a compressed stream, yet it has to parse to the same value as the plain text
    // "[1]".
    provideFile("res/a.json", Zlib::compress("[1]", Zlib::Framing::Wrapped));
    EXPECT_EQ(JsonParser::parse("res/a.json", true), JsonParser::parseStr("[1]"));
    EXPECT_NE(JsonParser::parseStr("[1]", true), JsonParser::parseStr("[1]"));
    // Broken text and a missing file both give an empty value instead of an error.
    EXPECT_FALSE(JsonParser::parseStr("[1") || JsonParser::parse("res/none.json"));

    // A script may be a bare table or a chunk that returns one; both load to the same table.
    for (const char* script : {"{hp = 3}", "return {hp = 3}"}) {
        provideFile("res/ai.lu", script);
        EXPECT_EQ(ScriptLoader::load("res/ai.lu")["hp"].number(), 3);
    }
    provideFile("res/ai.lu", "{hp = ");
    EXPECT_TRUE(ScriptLoader::load("res/ai.lu").isNil());
}

TEST_F(RuntimeServices, ALoaderEndsAtAFailureOrAStop) {
    std::string story;
    // Holds the first step's `done`, so the test decides when that step ends.
    Callback<void()> finishFirst;
    const auto start = [&] {
        auto loader = make<AsyncLoader>();
        loader->add([&](auto done, auto) { finishFirst = done; }, "a");
        loader->add([](auto, auto fail) { fail(); }, "b");
        loader->add([&] { story += "third "; }, "c");
        // The three callbacks are for success, failure and progress. Progress gets the number of
        // finished steps, the number of steps and the name of the next one, so "0/3a" comes before
        // the first step runs.
        loader->start(
            [&] { story += "success "; }, [&] { story += "failure "; },
            [&](int done, int count, const auto& next) { story += fmt::format("{}/{}{} ", done, count, *next); });
        return loader;
    };
    start();
    finishFirst();
    start()->stop();
    finishFirst();
    // In the first run "a" ends, "b" fails and "c" never starts. In the second, stop() comes while
    // "a" is still open: its late `done` still reports "1/3b", but neither success nor failure
    // follows.
    EXPECT_EQ(story, "0/3a 1/3b failure 0/3a 1/3b ");
}

TEST_F(RuntimeServices, PicturesAreDownloadedOnceAndAFailureLeavesNoFile) {
    standin::WebServer web(0);
    int requests = 0;
    // The first request is answered with 404 and later ones with the picture; `requests` counts
    // how often the server was really asked.
    web.onPath("/", [&] { return standin::WebAnswer{.status = ++requests == 1 ? 404 : 200, .body = "picture"}; });
    const std::string url = "http://" + web.address() + "/head.png";
    std::vector<std::string> paths;
    const auto keep = [&](const std::string& path) { paths.push_back(path); };

    PicLoader::load(url, keep);
    settle(web);
    // After a failed download the callback has not run, and no file is left that a later load
    // could take for the picture.
    EXPECT_TRUE(paths.empty() && files::list(files::writableFolder() + "picture").empty());

    // Two loads of one address, the second with spaces around it, share a single download. The
    // error raised by the first callback must not keep the second from getting its path.
    PicLoader::load(url, [] { fail("a broken screen"); });
    PicLoader::load(" " + url + " ", keep);
    EXPECT_EQ(errorsDuring([&] { settle(web); }).size(), 1);
    ASSERT_EQ(paths.size(), 1);
    EXPECT_EQ(files::read(paths[0]), "picture");
    // The picture is on disk by now, so the paths arrive without another settle() and the count
    // stays at two requests: the failed one and the good one.
    PicLoader::loadArr({url, url}, [&](const auto& loaded) { paths = loaded; });
    EXPECT_EQ(paths.size(), 2);
    EXPECT_EQ(requests, 2);
}

TEST_F(RuntimeServices, LagIsReportedWhenTheDayChangesAndSavedEveryHundredSamples) {
    for (const double lag : {10, 20, 30}) LagRecord::add(lag);
    // A full day in seconds changes the date at whatever hour the test runs. The next sample then
    // sends the report for the day before.
    engine::clock::advance(86400);
    for (int sample = 0; sample < 99; ++sample) LagRecord::add(5);
    const auto events = takeEvents();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0]["average"].number(), 20);
    // The field holds the standard deviation: the squares of -10, 0 and 10 add up to 200, a third
    // of that is 66.67, and its root is 8.165.
    EXPECT_NEAR(events[0]["variance"].number(), 8.165, 0.001);

    const std::string path = files::writableFolder() + "lag_record.txt";
    // The samples of the old day do not count towards the hundred. So far 3 + 99 were added and
    // there is no file; the next one is the hundredth of the new day and writes it.
    EXPECT_FALSE(files::exists(path));
    LagRecord::add(5);
    EXPECT_EQ(Json::decode(files::readOrFail(path))["avrTotal"].number(), 25);
}

TEST_F(RuntimeServices, EventsCarryWhatIsLoadedOnEachPlatform) {
    applyConfig(Json::decode(R"({"qudao_code":9,"lang_sys":"zh","country_sys":"CN","lang":"cn"})"));
    TaHelper::taTrack("startupdate");
    const Value early = Json::decode(R"({"trackName":"startupdate","version":"","channel":9,"sys_lang":"zh",
                                         "sys_country":"CN","lang":"cn","pack_tag":""})");
    // The whole event is compared, so before init() it may carry nothing about an account.
    EXPECT_EQ(takeEvents(), Value::Array{early});

    TaHelper::init(models);
    global.server_id = 3;
    engine::setPlatformName("ios");
    TaHelper::taTrack("world_start", Value::object({{"hero_info", TaHelper::getHeroInfoAll()}}));
    engine::setPlatformName("windows");
    TaHelper::taTrack("unheard");
    const auto events = takeEvents();
    // Of the two events only the one tracked under "ios" reaches the host.
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0]["hero_info"], Value::array({""}));
    EXPECT_EQ(events[0]["server_id"], Value("3"));
    // The models count payments in hundredths, so 650 goes out as 6.5.
    EXPECT_EQ(events[0]["acc_pay"].number(), 6.5);
    // A value that is not loaded is left out of the event, not sent as null.
    EXPECT_FALSE(events[0].has("arena_level"));
    EXPECT_EQ(TaHelper::getTaID(), "42@server_3");
}

TEST_F(RuntimeServices, GuideDetailsGoOutOnceAtTheirLayer) {
    provideSheet("ta_guide_detail", "id,max_layer\n1,1\n2,1");
    CONFIG.is_ta = true;
    TaHelper::init(models);
    // Tells whether this one call sent an event; taking the events each time keeps earlier ones
    // out of the answer.
    const auto isSent = [](int id, bool isFinal = false) {
        TaHelper::taGuideDetail(id, isFinal);
        return !takeEvents().empty();
    };
    EXPECT_FALSE(isSent(1));
    models.layer = 1;
    EXPECT_TRUE(isSent(1));
    // Detail 1 has already gone out, and 3 is not in the sheet.
    EXPECT_FALSE(isSent(1) || isSent(3));
    // A reconnect clears the memory of what was sent, so the same detail may go out once more.
    TaHelper::clearOnReconnect();
    EXPECT_TRUE(isSent(1));
    models.guideFinished = true;
    // Once the main guide is finished, a detail passes only if it is marked as final.
    EXPECT_FALSE(isSent(2));
    EXPECT_TRUE(isSent(2, true));
}

TEST_F(RuntimeServices, ItemChangesAreReportedWhenATrackedItemIsAmongThem) {
    provideSheet("ta_asset", "id,name\nbuy,Purchase");
    provideSheet("ta_asset_item", "id\n1");
    TaHelper::init(models);
    TaHelper::startAsset("buy");
    TaHelper::onItemSync({{1, 9}});
    // A new start throws away the changes gathered since the last one, so the +9 of the tracked
    // item 1 is never sent. Item 2 alone is not tracked and causes no event.
    TaHelper::startAsset("buy");
    TaHelper::onItemSync({{2, 1}});
    TaHelper::endAsset();
    EXPECT_TRUE(takeEvents().empty());

    TaHelper::startAsset("buy");
    // Changes add up until endAsset(). Item 3 gains 1 and loses 1 and drops out, while the
    // untracked item 2 is reported because item 1 is among the changes. That leaves one gain and
    // one cost.
    TaHelper::onItemSync({{1, -5}, {2, 3}, {3, 1}});
    TaHelper::onItemSync({{3, -1}});
    TaHelper::endAsset();
    // The second call finds nothing open and sends nothing, so there are still two events.
    TaHelper::endAsset();
    const auto events = takeEvents();
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0]["asset_info"].size(), 1);
    EXPECT_EQ(events[1]["trackName"].text(), "asset_cost");
    // A cost is given as a positive amount, 5 for the change of -5, and the count afterwards is
    // the 77 that the models answer.
    EXPECT_EQ(Json::encode(events[1]["asset_info"]),
              R"([{"asset_id":1,"change_num":5,"change_cmd":"buy","change_reason":"Purchase","after_num":77}])");
}

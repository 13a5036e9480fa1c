/*
 * Google Test cases for the runtime layer: localized texts and sheets, the daily reset, frame
 * timers and loops, and event handlers. The language tests replay a start to tell what is saved on
 * disk from what is held in memory. The loop and handler tests let callbacks append marks to one
 * shared string, whose final content proves which of them ran and in what order.
 */
#include "base/json.h"
#include "driver/runtime_fixture.h"
#include "engine/clock.h"
#include "engine/files.h"
#include "engine/host.h"
#include "runtime/cookie.h"
#include "runtime/looper.h"
#include "runtime/notify.h"
#include "runtime/refresh_manager.h"

using Localization::Caller;
using testing::ElementsAre;

namespace {

constexpr EventName kBell{"bell"};

class RuntimeJourney : public RuntimeFixture {
protected:
    /// What a start does, up to the login screen, on a device set to that language.
    static void start(const std::string& deviceLanguage) {
        Cookie::set("current_language", nullptr); // only the file outlives a run
        CsvParser::clearCache();
        Cookie::init();
        applyConfig(Value::object({{"lang_multi", true}, {"lang", "cn"}, {"lang_sys", deviceLanguage}}));
        Localization::init(Caller::Application);
        Localization::init(Caller::LoginScreen);
    }

    // The mark is copied and added when the callback runs, but the fixture is held by pointer, so
    // the callback must not outlive the test.
    Callback<void()> note(const std::string& mark) {
        return [this, mark] { story += mark; };
    }

    std::string story;
};

}

TEST_F(RuntimeJourney, ALanguageSwitchChangesTextsAndCellsAndSurvivesARestart) {
    constexpr int kDaily = RefreshManager::TYPE::TAVERN;
    provideSheet("sign", "id,name\n1,没有译文");
    provideSheet("poem", "id,line\n1,床前明月光");
    provideSheet("poem", "id,line\n1,Moonlight", "data_en");
    start("zh");
    EXPECT_EQ(getSrcText("%d天前", 3), "3天前");
    EXPECT_EQ(RefreshManager::getDesc(kDaily), "每日5点刷新");
    // A text that names its meaning shows the bare source text, and each meaning its own translation.
    EXPECT_EQ(Localization::getUiText("开启#learn"), "开启");
    EXPECT_EQ(getSrcText("未知属性#value"), "未知属性");
    // Read before the switch and checked after it: a row keeps the text it was read with, and must
    // be fetched again to change language.
    const Row before = CsvParser::getCsvData("poem", 1);

    Localization::setLang("xx");
    EXPECT_EQ(Localization::getLang(), "cn");
    Localization::setLang("en");
    Localization::setUntranslatedObserver([this](const std::string& text) { story += text; });
    EXPECT_EQ(getSrcText("%d天前", 3), "3 d ago");
    EXPECT_EQ(RefreshManager::getDesc(kDaily), "Resets daily at 05:00");
    EXPECT_EQ(Localization::getUiText("开启#learn"), "Learn");
    EXPECT_EQ(Localization::getUiText("开启"), "Open");
    EXPECT_EQ(getSrcText("未知属性#value"), "unknown");
    EXPECT_EQ(CsvParser::getCsvData("poem", 1).text("line"), "Moonlight");
    EXPECT_EQ(Localization::getTextByLang("cn:你好|en:Hi: you"), "Hi: you");
    EXPECT_EQ(before.text("line"), "床前明月光");
    EXPECT_EQ(CsvParser::getCsvData("sign", 1).text("name"), "没有译文");
    // The line break is looked up, returned and reported in escaped form. The sheet name that
    // stayed Chinese just before is not reported.
    EXPECT_EQ(getSrcText("没有\n译文"), "没有\\n译文");
    EXPECT_EQ(story, "没有\\n译文");

    // Device and config both ask for Chinese here, so English can come only from the saved choice.
    start("zh");
    EXPECT_EQ(Localization::getLang(), "en");
    EXPECT_EQ(getSrcText("刚刚"), "Just now");
}

TEST_F(RuntimeJourney, TheDeviceChoosesTheFirstLanguageEvenOverACorruptStore) {
    // Two rows claim zh, one of them flagged is_dev. The flagged row must be passed over,
    // zh-Hant-US must reach tw though neither of its tags is equal, and fr, which no row has, must
    // give en.
    provideSheet("lang", "id,sys,is_dev\ncn,zh,\nen,en,\ntw,zh-TW;zh-HK,\nxx,zh,1");
    ASSERT_TRUE(engine::files::write("game_cookies.txt", R"({"current_language":"e)"));
    engine::setPlatformName("ios");
    start("zh-Hant-US");
    EXPECT_EQ(Localization::getLang(), "tw");
    const auto saved = engine::files::readOrFail(engine::files::writableFolder() + "game_cookies.txt");
    EXPECT_EQ(Json::decode(saved)["current_language"].text(), "tw");

    CONFIG.lang_sys = "zh-Hans";
    EXPECT_EQ(Localization::getSysLang(), "cn");
    CONFIG.lang_sys = "fr";
    EXPECT_EQ(Localization::getSysLang(), "en");
}

TEST_F(RuntimeJourney, ADailyResetFallsAtTheServersMomentInAnyZone) {
    constexpr double kFiveInTheMorning = 1704056400; // eight hours east of UTC
    constexpr int kDaily = RefreshManager::TYPE::TAVERN;
    // Five hours west and five and a half east: the reset must follow the server's eight-hour
    // offset, not the device's.
    for (const int deviceZone : {-5 * 3600, 19800}) {
        engine::clock::setZoneOffset(deviceZone);
        Time::setServerTime(kFiveInTheMorning - 2, 8 * 3600);
        const double counted = Time::now();
        EXPECT_EQ(RefreshManager::getNextTime(kDaily, counted + 0.5), kFiveInTheMorning);
        // The clock itself is what is tested: the reset is two seconds away.
        wait(1.9);
        // The clock starts 2 seconds early, so 1.9 seconds leave 0.1 to go, and the next 0.2 end
        // 0.1 past the reset.
        EXPECT_FALSE(RefreshManager::checkTimePassed(kDaily, Time::now(), counted));
        wait(0.2); // past it
        EXPECT_TRUE(RefreshManager::checkTimePassed(kDaily, Time::now(), counted));
        EXPECT_NEAR(Time::nowHour(), 5, 0.001);
    }
}

TEST_F(RuntimeJourney, TimeoutsFireOnTheirFrameUnlessTheirNodeHasGone) {
    Looper::setOwner(scene().get());
    std::vector<double> fired;
    const auto record = [&] { fired.push_back(Looper::getFrame()); };
    const auto leaving = scene()->add<engine::Node>();
    // Set at frame 0, a delay of n fires at frame n + 1: 0 gives 1, and 30 gives 31. The delay of
    // 10 would fire at 11, but its node leaves after frame 10.
    Looper::setTimeout(record, 30, scene().get());
    Looper::setTimeout(record, 0);
    Looper::setTimeout(record, 10, leaving.get());
    Looper::clearTimeout(Looper::setTimeout(record, 5));
    frames(10);
    leaving->removeFromParent();
    frames(30);
    EXPECT_THAT(fired, ElementsAre(1, 31));

    Looper::setOwner(scene()->add<engine::Node>().get());
    frames(3);
    EXPECT_EQ(Looper::getFrame(), 3) << "the owner before must no longer drive the clock";
}

TEST_F(RuntimeJourney, LoopsBearChangesAndErrorsWhileTheyRun) {
    Looper::setOwner(scene().get());
    LoopId first;
    LoopId doomed;
    first = Looper::startLoop(this, [&] {
        story += "a";
        Looper::stopLoop(first);
        Looper::stopLoop(doomed);
        Looper::startLoop(this, note("n"));
    });
    Looper::startLoop(this, [] { fail("a slip"); });
    doomed = Looper::startLoop(this, note("x"));
    Looper::startLoop(this, note("b"));
    EXPECT_THAT(errorsDuring([&] { frames(2); }), ElementsAre("a slip", "a slip"));
    // Frame one gives a and b: x is stopped before its turn, and n, added during the pass, waits.
    // Frame two gives b and n. The throwing loop stays registered throughout.
    EXPECT_EQ(story, "abbn");
    Looper::clearLoop(this);
    frames();
    EXPECT_EQ(story, "abbn");
}

TEST_F(RuntimeJourney, HandlersTakeFreedSlotsAndAnErrorEndsTheDispatch) {
    notify::registerHandler(kBell, [&] {
        story += "a";
        notify::unregister(kBell, 2);
        notify::unregister(kBell, 4);
        EXPECT_EQ(notify::registerHandler(kBell, note("d")), 2);
        notify::unregister(kBell, 1);
    });
    notify::registerHandler(kBell, note("b"));
    notify::registerHandler(kBell, [&] {
        story += "c";
        for (const char* mark : {"1", "4", "5"}) notify::registerHandler(kBell, note(mark));
    });
    notify::registerHandler(kBell, note("x"));
    notify::dispatch(kBell);
    // Slots 2 and 4 are freed before their turn, and d takes 2, so it still runs. Marks 1, 4 and 5
    // then fill the slots of those numbers: 1 has been passed, 4 is still to come, and 5 lies
    // beyond the four slots the dispatch began with.
    EXPECT_EQ(std::exchange(story, ""), "adc4");

    notify::unregister(kBell, 3);
    notify::registerHandler(kBell, [] { fail("a slip"); });
    EXPECT_THROW(notify::dispatch(kBell), Error);
    EXPECT_EQ(story, "1d");
}

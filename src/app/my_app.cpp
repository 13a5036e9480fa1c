/*
 * Prepares the application's services and enters its first scene. `load` comes first: it applies
 * the publisher's switches, extends the error hook and ties the sound to the app's background
 * state. `run` then initialises the services, makes the calls queued for the start, and only after
 * that registers the host callbacks and opens a scene. On Android it also polls the screen size,
 * to rebuild the scene after a large change.
 */
#include "app/my_app.h"

#include "app/entry.h"
#include "app/publisher.h"
#include "devtools/bench/bench_helper.h"
#include "devtools/console/console.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/host.h"
#include "engine/scheduler.h"
#include "net/connection.h"
#include "runtime/config.h"
#include "runtime/cookie.h"
#include "runtime/global.h"
#include "runtime/host_bridge.h"
#include "runtime/localization.h"
#include "runtime/log.h"
#include "runtime/ports/models.h"
#include "runtime/random.h"
#include "runtime/sound.h"
#include "runtime/time.h"
#include "ui/style.h"
#include "ui/tap_feedback.h"
#include "ui/ui_manager.h"

#include <cmath>

using engine::Director::addListener;

namespace MyApp {
namespace {

constexpr double kSizePollSeconds = 0.5;
/// A window that is more upright than this is passing through a rotation or a split screen.
constexpr double kMostUpright = 1.5;
// A share of the size compared with: against 1000 by 500, widths from 900 to 1100 and heights from
// 450 to 550 are near.
constexpr double kSizeTolerance = 0.1;

std::vector<Callback<void()>> appEnterCalls;

// Wraps the hook installed before, so an error is still printed first, then reported, and in
// developer mode also shown in the console. A second call would wrap this one and report each
// error twice.
void installReportingHook() {
    const ErrorHook print = setErrorHook({});
    setErrorHook([print](const std::exception& error) {
        if (print) print(error);
        ports::sendError("trackback", fmt::format("{}\n{}", error.what(), tracebackOf(error)));
        if (!DEV_MODE) return;
        for (const std::string& item : errorBlock(error)) Console::log(item);
        Console::markError();
    });
}

void registerHostCallbacks() {
    HostBridge::registerCallback("log", [](const Value& record) { Log::warn("[system]{}", record["msg"].text()); });
    HostBridge::registerCallback("liuhai_callback", [](const Value& record) {
        const Value& width = record["width"];
        const std::string side = record["liuhai"].text();
        // Sides other than left and right become "none", and a width that is no number is passed
        // as absent.
        UIManager::setLiuhai(side == "left" || side == "right" ? side : "none",
                             width.isNumber() ? std::optional(width.number()) : std::nullopt);
    });
}

bool isNear(engine::Size size, engine::Size other) {
    return std::abs(size.width - other.width) <= other.width * kSizeTolerance &&
           std::abs(size.height - other.height) <= other.height * kSizeTolerance;
}

/// The view follows the window by itself; the screens are only rebuilt after a large change, or after any change
/// that gave the view another shape than the one they were laid out for.
void pollScreenSize() {
    const engine::Size first = engine::Director::screenSize();
    const HostBridge::OnAnswer onSize = [first, current = first,
                                         laidOut = engine::Director::viewSize()](const Value& answer) mutable {
        engine::Size size{answer["width"].number(), answer["height"].number()};
        // At a height of 900, a width below 600 is ignored, as is a width of zero.
        if (size.width <= 0 || size.width < size.height / kMostUpright) return;
        // A size near the first one is taken as exactly the first, so small differences from it do
        // not add up.
        if (isNear(size, first)) size = first;
        const engine::Size view = engine::Director::viewSize();
        if (isNear(size, current) && view == laidOut) return;
        current = size;
        laidOut = view;
        Log::verbose("the screen is now {} by {}", size.width, size.height);
        resetScene();
    };
    engine::Scheduler::every(kSizePollSeconds, [onSize] { HostBridge::call("GetSize", {}, onSize); });
}

void connectToGameServer() {
    // A missing host or port is passed on as an empty name or 0.
    Connection::init(SERVER_HOST.value_or(""), SERVER_PORT.value_or(0));
}

void enterFirstScene() {
    if (QUICK_TEST_SCENE) {
        // A test scene is entered before the connection is started; the login scene comes after
        // it. With `dafu` or `shijie` set, no connection is started here for the login.
        enterScene(*QUICK_TEST_SCENE);
        return connectToGameServer();
    }
    if (!CONFIG.dafu && !CONFIG.shijie) connectToGameServer();
    enterScene("LoginScene");
}

}

void load() {
    applyPublisherSwitches();
    installReportingHook();
    addListener(engine::AppEvent::Background, engine::audio::pause);
    addListener(engine::AppEvent::Foreground, engine::audio::resume);
}

void addToAppEnterCall(Callback<void()> function) {
    appEnterCalls.push_back(std::move(function));
}

void run() {
    Unseeded::seed(static_cast<std::uint64_t>(engine::clock::wall()));
    global.inScene = true;
    Time::init();
    Localization::init(Localization::Caller::Application);
    UIManager::init();
    TapFeedback::registerGroups();
    Cookie::init();
    Sound::init();
    Style::init();

    runStartCalls();
    // The list is emptied before the calls run, so a call that adds another does not change the
    // list being walked. The added one is not run by this loop.
    for (const auto& call : std::exchange(appEnterCalls, {})) call();
    if (CONFIG.isBench) BenchHelper::init();

    registerHostCallbacks();
    if (engine::platform() == engine::Platform::Android) pollScreenSize();
    enterFirstScene();
}

void exit() {
    engine::Director::quit();
}

}

/*
 * Brings the client up in two stages. `startClient` prepares error printing and logging and gives
 * `appentry` to the update scene, and `appentry` then loads and runs the application.
 */
#include "app/entry.h"

#include "app/my_app.h"
#include "app/update/update_scene.h"
#include "base/error.h"
#include "devtools/console/console.h"
#include "engine/color.h"
#include "engine/director.h"
#include "runtime/config.h"
#include "runtime/log.h"

#include <cstdio>

namespace {

constexpr int kRuleLength = 40;
/// The palette's "night", which lies behind everything: the bars beside a screen in a window of another shape.
constexpr engine::Color kBarColor{0x1f, 0x19, 0x26};

void printError(const std::exception& error) {
    for (const std::string& item : errorBlock(error)) {
        fmt::print(stderr, "{}\n", item);
        Log::record(item);
    }
}

void applyPackDescriptor() {
    PACK_TAG = "apk";
    IS_64 = sizeof(void*) == sizeof(std::int64_t);
    Log::print("= package_inited =");
}

}

std::vector<std::string> errorBlock(const std::exception& error) {
    const std::string rule(kRuleLength, '-');
    // The message ends in a newline of its own, so a printer that adds one per item leaves an
    // empty line before the traceback.
    return {rule, fmt::format("GAME ERROR: {}\n", error.what()), tracebackOf(error), rule};
}

void startClient() {
    // Installed first, so that errors in the later steps are already printed and logged.
    setErrorHook(printError);
    engine::Director::setBarColor(kBarColor);
    applyPackDescriptor();
    updateModuleUpdated = false;
    Log::setConsole(Console::log);
    UpdateScene::start(appentry);
}

void appentry() {
    engine::Director::setBarColor(kBarColor);
    MyApp::load();
    MyApp::run();
}

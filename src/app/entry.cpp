#include "app/entry.h"

#include "app/my_app.h"
#include "base/error.h"
#include "base/not_built.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "runtime/config.h"
#include "runtime/host_bridge.h"
#include "runtime/log.h"

#include <cstdio>

namespace {

constexpr int kRuleLength = 40;

void printError(const std::exception& error) {
    for (const std::string& item : errorBlock(error)) fmt::print(stderr, "{}\n", item);
}

void applyPackDescriptor() {
    PACK_TAG = "apk";
    IS_64 = sizeof(void*) == sizeof(std::int64_t);
    Log::print("= package_inited =");
}

}

std::vector<std::string> errorBlock(const std::exception& error) {
    const std::string rule(kRuleLength, '-');
    return {rule, fmt::format("GAME ERROR: {}\n", error.what()), tracebackOf(error), rule};
}

void startClient() {
    setErrorHook(printError);
    applyPackDescriptor();
    updateModuleUpdated = false;

    NOT_BUILT("UpdateScene");
    const auto scene = make<engine::Scene>();
    scene->addNodeListener(engine::NodeEvent::Enter, [] {
        HostBridge::call("GetConfig", {}, [](const Value& config) {
            applyConfig(config);
            appentry();
        });
    });
    engine::Director::replaceScene(scene);
}

void appentry() {
    MyApp::load();
    MyApp::run();
}

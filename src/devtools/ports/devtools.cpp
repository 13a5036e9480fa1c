#include "runtime/ports/devtools.h"

#include "base/not_built.h"
#include "devtools/console/console.h"
#include "runtime/global.h"

namespace ports {

void logError(const std::string& text) {
    Console::log(text);
}

void logQueuedRequest(std::int64_t, std::string_view, int, wire::RecordView) {
    NOT_BUILT("BenchHelper::setSession");
}

void logSentRequest(std::int64_t, std::string_view) {
    NOT_BUILT("BenchHelper::onSend");
}

void logReply(std::int64_t, wire::RecordView) {
    NOT_BUILT("BenchHelper::onResponse");
}

bool isEmulating() {
    return global.inEmu;
}

bool isSkillTestOpen() {
    NOT_BUILT("POP_skill_test::isOpen");
    return false;
}

void openSkillTest(const Ref<MapEvent>&, Callback<void()>) {
    NOT_BUILT("POP_skill_test::open");
}

void closeSkillTest() {
    NOT_BUILT("POP_skill_test::close");
}

void setSkillTestUnits(const SkillTestUnits&) {
    NOT_BUILT("POP_skill_test::setUnits");
}

}

#include "runtime/ports/devtools.h"

#include "base/not_built.h"
#include "devtools/bench/bench_helper.h"
#include "devtools/console/console.h"
#include "runtime/global.h"

namespace ports {

void logError(const std::string& text) {
    Console::log(text);
}

void logQueuedRequest(std::int64_t session, std::string_view cmd, int tag, wire::RecordView args) {
    BenchHelper::setSession(session, cmd, tag, args);
}

void logSentRequest(std::int64_t session, std::string_view frame) {
    BenchHelper::onSend(session, frame);
}

void logReply(std::int64_t session, wire::RecordView reply) {
    BenchHelper::onResponse(session, reply);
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

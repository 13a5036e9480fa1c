/*
 * Implements the `ports` functions that `runtime/ports/devtools.h` declares, by handing each call
 * to the console, the bench helper, the skill test panel or a flag of `global`. Callers need only
 * the port header for it. Nothing is stored or checked on the way; arguments pass straight on, and
 * the refresh callback is moved.
 */
#include "runtime/ports/devtools.h"

#include "devtools/bench/bench_helper.h"
#include "devtools/console/console.h"
#include "devtools/panels/pop_skill_test.h"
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
    return POP_skill_test::isOpening();
}

void openSkillTest(const Ref<MapEvent>& event, Callback<void()> onRefresh) {
    POP_skill_test::open(event, std::move(onRefresh));
}

void closeSkillTest() {
    POP_skill_test::close();
}

void setSkillTestUnits(const SkillTestUnits& units) {
    POP_skill_test::setUnits(units);
}

}

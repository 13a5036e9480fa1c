#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "base/wire/record_type.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CombatUnit;
struct MapEvent;

/// What the developer's tools give the game: the console, the load test's packet log, the battle-balance emulator
/// and the pop-up of the skill-test stage. Answered by devtools/, in devtools/ports/devtools.cpp.
namespace ports {

void logError(const std::string& text);
void logQueuedRequest(std::int64_t session, std::string_view cmd, int tag, wire::RecordView args);
void logSentRequest(std::int64_t session, std::string_view frame);
void logReply(std::int64_t session, wire::RecordView reply);

/// Whether the battle-balance emulator runs.
bool isEmulating();

struct SkillTestUnits {
    Ref<CombatUnit> attacker;
    Ref<CombatUnit> target;
    std::vector<Ref<CombatUnit>> otherTargets;
};

bool isSkillTestOpen();
void openSkillTest(const Ref<MapEvent>& event, Callback<void()> onRefresh);
void closeSkillTest();
/// Empty units make it forget those it has.
void setSkillTestUnits(const SkillTestUnits& units);

}

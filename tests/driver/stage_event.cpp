#include "driver/stage_event.h"

#include "runtime/game_config.h"
#include "standin/actv.h"
#include "standin/frame/server.h"

namespace {

constexpr std::int64_t kDay = 86400;

}

void putRunningStageEvent(standin::Server& server, int actvID, const std::string& title) {
    // Read once, in whole seconds: at 1,000,000 the event starts at 913,600 and ends at 1,432,000.
    const auto now = static_cast<std::int64_t>(server.now());
    standin::putActivity(server,
                         {.id = actvID,
                          .title = title,
                          .pre_time = now - 2 * kDay,
                          .stime = now - kDay,
                          .etime = now + 5 * kDay,
                          .shop_time = now + 6 * kDay,
                          .close = 0,
                          .limit_level = 0},
                         {GameConfig::ACTV_TYPE::stage});
}

#pragma once

#include "base/value.h"
#include "runtime/cell.h"
#include "runtime/ports/models.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

/// Reports what the player does to the analytics service of the host. Most callers send only while `CONFIG.is_ta` is
/// on.
namespace TaHelper {

using Hero = ports::AnalyticsModels::Hero;

/// A start call, which forgets what an earlier one saw. Until then, as during the hot update, events carry nothing
/// about the player.
void init(const ports::AnalyticsModels& source = ports::analyticsModels());
/// Back to before `init`, with nothing seen.
void reset();

/// The analytics account id.
std::string getTaID();
void taLogin(std::string_view id);
void taLogout();
void taSetSuperProperties(const Value& params = Value::object());
/// Sends the event with the common properties added.
void taTrack(std::string_view name, Value params = Value::object());
/// Sends the user properties over `params`; with `isOnce` the service keeps those it has.
void taUserSet(bool isOnce = false, Value params = Value::object());

/// Sends a milestone of the tutorial, once for each login. After the main tutorial only the final one counts.
void taGuideDetail(int id, bool isFinal = false);
void clearOnReconnect();

/// By how many ten-thousandths `score` falls short of what is safe on that level.
int warnTeamScore(int level, double score);
/// A hero as events describe it.
Value getHeroInfo(const Hero& hero);
/// The current team.
Value getHeroInfoAll();

/// Starts collecting item changes for the command `id`, dropping any collected before.
void startAsset(std::string_view id);
/// The changes of count, by base id.
void onItemSync(const std::map<std::int64_t, std::int64_t>& changes);
/// Reports what was collected, if an item of "ta_asset_item" is among it.
void endAsset();

struct Order {
    std::int64_t amount_100 = 0;
    std::string currency;
    Value order_id;
    /// The reward entries as they came.
    Value asset_info;
};

void onOrderDone(const Order& order);

}

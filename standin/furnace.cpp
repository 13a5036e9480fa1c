/*
 * Keeps the furnace's stock of coins, which grows with time at a speed set by the number of mines
 * taken and the building's plug-ins. Nothing ticks: `settle` works out the stock when a request or
 * a level change needs it and writes it down with the present time. Whatever changes the speed or
 * the cap must therefore settle first, or the time already passed would be counted by the new
 * terms. Harvesting, the mine changes and the level change then push the whole record to the
 * client.
 */
#include "model/building/building_tag.h"
#include "model/building/info_building.h"
#include "model/furnace/info_furnace.h"
#include "proto/gm.h"
#include "runtime/game_config.h"
#include "standin/building.h"
#include "standin/developer.h"
#include "standin/frame/server.h"
#include "standin/item.h"

namespace standin {
namespace {

using InfoBuilding::TAG::FURNACE;
using proto::furnaceInfo;

// Mines are numbered from 1 to this, both ends included. The check comes before the number picks a
// word of `record`.
constexpr int kLastMine = 600;

/// Fixes the stock as of now, under the cap of that level.
furnaceInfo& settle(Account& account, int level) {
    auto& furnace = account.state<furnaceInfo>();
    const auto speed =
        InfoFurnace::speedFrom(furnace.mine_num, buildingPlugIn(account, FURNACE, InfoFurnace::kFlatPlugIn),
                               buildingPlugIn(account, FURNACE, InfoFurnace::kPercentPlugIn));
    const Row row = InfoBuilding::getBuildingData(FURNACE, level).current;
    // A furnace never settled before, or a level without a row, has a cap of 0: the first call
    // starts the clock with an empty stock.
    const std::int64_t cap = row && furnace.cash_time.has() ? row.integer64("value1") : 0;
    // Must come before `cash_time` moves, as the stock is reckoned from the record as last
    // settled.
    furnace.cash = std::min(InfoFurnace::stockAt(furnace, account.now(), speed.perHour), cap);
    furnace.cash_time = account.now();
    return furnace;
}

void harvest(Account& account, const proto::furnace_harvest&, proto::furnace_harvest::Reply& reply) {
    furnaceInfo& furnace = settle(account, buildingLevel(account, FURNACE));
    // Read before the stock is emptied below, since the reply and the grant both need the amount.
    reply.num = *furnace.cash;
    if (reply.num > 0) grant(account, {{GameConfig::coin_item, reply.num}});
    furnace.cash = 0;
    account.push(proto::furnace_sync{furnace});
}

void takeMine(Account& account, const proto::furnace_get_mine& request, proto::furnace_get_mine::Reply&) {
    require(request.mine_index >= 1 && request.mine_index <= kLastMine);
    furnaceInfo& furnace = settle(account, buildingLevel(account, FURNACE));
    const auto [word, mask] = InfoFurnace::flagOfMine(request.mine_index);
    // Each mine has one bit in `record`; a mine already taken is refused, so it cannot raise
    // `mine_num` twice.
    require((*furnace.record[word] & mask) == 0);
    furnace.record[word] = *furnace.record[word] | mask;
    furnace.mine_num += 1;
    account.push(proto::furnace_sync{furnace});
}

/// The developer's switch of a mine, taken or not.
void setMine(Account& account, const proto::gm_mine& request, proto::gm_mine::Reply&) {
    require(request.mine_index >= 1 && request.mine_index <= kLastMine);
    furnaceInfo& furnace = settle(account, buildingLevel(account, FURNACE));
    const auto [word, mask] = InfoFurnace::flagOfMine(static_cast<int>(*request.mine_index));
    const bool taken = (*furnace.record[word] & mask) != 0;
    const bool active = request.is_active != 0;
    // No change of the flag means no change of `mine_num`, which stays in step with the bits.
    if (taken == active) return;
    furnace.record[word] = active ? (*furnace.record[word] | mask) : (*furnace.record[word] & ~mask);
    furnace.mine_num += active ? 1 : -1;
    account.push(proto::furnace_sync{furnace});
}

/// What was made so far was made under the old cap.
void onLevel(Account& account) {
    // The building already has its new level here: on reaching level 5 the stock is settled under
    // the cap of level 4.
    account.push(proto::furnace_sync{settle(account, buildingLevel(account, FURNACE) - 1)});
}

}

void addFurnace(Server& server) {
    server.answerWithState<proto::furnace_query, furnaceInfo>();
    server.on<proto::furnace_harvest>(harvest);
    server.on<proto::furnace_get_mine>(takeMine);
    onDeveloper<proto::gm_mine>(server, setMine);
    onBuildingLevel(FURNACE, onLevel);
}

}

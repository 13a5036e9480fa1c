// Tower defence: the heroes that the player prepared for its stages, and the results of the stages, whose wins pay
// the stage's rewards and pass the wild map's star that started it.

#include "standin/td.h"

#include "model/item/item_count.h"
#include "proto/td.h"
#include "runtime/csv_parser.h"
#include "standin/frame/server.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "standin/wild.h"

#include <set>

namespace standin {
namespace {

constexpr int kSlotCount = 6;

void update(Account& account, const proto::td_update& request, proto::td_update::Reply& /*reply*/) {
    std::set<std::int64_t> seen;
    // Filled apart and stored whole at the end, so the new line-up replaces the old one in every
    // slot.
    proto::tdHeroes saved;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const std::int64_t heroId = request.hero.get(slot);
        if (heroId != 0) {
            // The hero is looked up only as a check; the result is not used.
            heroOf(account, heroId);
            // A hero may fill one slot only: the same id in slots 1 and 4 is refused, while 0, an
            // empty slot, may repeat.
            require(seen.insert(heroId).second, "bad_request");
        }
        saved.hero[slot] = heroId;
    }
    // The cast assigns just the tdHeroes part of the saved state.
    static_cast<proto::tdHeroes&>(account.state<proto::tdSaved>()) = saved;
}

void finish(Account& account, const proto::td_finish_stage& request, proto::td_finish_stage::Reply& reply) {
    auto& playing = account.state<proto::tdPlaying>();
    require(playing.stage_id.get() != 0, "td_no_stage");
    require(request.result == 0 || request.result == 1, "bad_request");
    const Row stage = CsvParser::findCsvData("td_stage", *playing.stage_id);
    const bool fromWild = playing.star_id.get() != 0;
    // Cleared before the result is looked at, so a loss uses up the start as well, and a second
    // result for it gets "td_no_stage". The star has to be read into fromWild first.
    playing.stage_id = 0;
    playing.star_id = 0;
    if (request.result != 1 || !stage) return;
    reply.rewards = grant(account, itemCounts(stage, "reward_id_", "reward_num_"));
    if (!fromWild) return;
    for (proto::serverReward& reward : passWildStar(account)) reply.rewards.edit().push_back(std::move(reward));
}

}

// A new start replaces one whose result has not come in.
void startTdStage(Account& account, int stageID, int starID) {
    auto& playing = account.state<proto::tdPlaying>();
    playing.stage_id = stageID;
    playing.star_id = starID;
}

void addTd(Server& server) {
    server.on<proto::td_query>([](Account& account, const auto&, auto& reply) {
        static_cast<proto::tdHeroes&>(reply) = account.state<proto::tdSaved>();
    });
    server.on<proto::td_update>(update);
    server.on<proto::td_finish_stage>(finish);
}

}

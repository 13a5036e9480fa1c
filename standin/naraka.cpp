// The naraka challenge: entering a stage, the modes chosen at its gate, the rewarded tries of a period and the shop.

#include "standin/naraka.h"

#include "model/naraka/info_naraka.h"
#include "proto/dungeon.h"
#include "proto/naraka.h"
#include "rules/run_type.h"
#include "runtime/csv_parser.h"
#include "runtime/refresh_manager.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "standin/dungeon.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/records.h"
#include "standin/shop_shelf.h"

#include <algorithm>
#include <fmt/format.h>

namespace standin {
namespace {

proto::narakaInfo& recordOf(Account& account) {
    return account.state<proto::narakaInfo>();
}

double zoneOf(Account& account) {
    return account.server().options().zoneOffset;
}

/// The deepest layer of the area's rows of "abyss": its boss.
int bossLayerOf(int areaID) {
    // An area without rows gives 0, which isOpenFor takes as closed.
    int last = 0;
    for (const Row& row : CsvParser::getCsvList("abyss", {.filters = {{"area_id", areaID}}})) {
        last = std::max(last, row.integer("layer"));
    }
    return last;
}

bool isOpenFor(Account& account, const Row& stage) {
    const int boss = bossLayerOf(stage.integer("abyss_area"));
    // Without the test for a positive layer, an area that has no rows would be open to everyone,
    // as any progress is at least 0.
    return boss > 0 && account.state<proto::abyssProgress>().abyss_max_layer >= boss;
}

void setModes(Account& account, const std::string& modes) {
    recordOf(account).mode_arr = modes;
    account.push(proto::naraka_sync{{.mode_arr = modes}});
}

bool isInNaraka(Account& account) {
    const proto::runSave& save = account.state<proto::runSave>();
    // The run is tested for presence before its type is read, and the type before its stage type.
    if (!save.run.has() || save.run->type != RunType::STAGE) return false;
    return save.run->stage_type == StageType::NARAKA_PREPARE || save.run->stage_type == StageType::NARAKA_BOSS;
}

/// Entering again from inside a naraka run starts the challenge over: that try is given up.
void enterStage(Account& account, const proto::naraka_stage& request, proto::naraka_stage::Reply& reply) {
    const Row stage = rowOf(InfoNaraka::kStageSheet, request.stage_id);
    require(isOpenFor(account, stage), "naraka_locked");
    // The old run is ended only after the new stage is known to be open, so a refused entry leaves
    // the current try alone.
    if (isInNaraka(account)) endRun(account, false);
    // The modes of the earlier try are wiped before the new one starts; otherwise they would still
    // stand in the record that beatNarakaBoss scores.
    setModes(account, "");
    reply.dungeon_result = startStage(account, stage.id(), StageType::NARAKA_PREPARE);
}

/// The shop's goods go stale at the next restock of its calendar.
void listShop(Account& account, const proto::naraka_shop_list&, proto::shopGoods& reply) {
    // The time of the next restock serves as the mark of the current period. While it equals the
    // stored one nothing is written or pushed; once it differs, a restock has passed, or the shop
    // is being opened for the first time.
    const auto next = static_cast<std::int64_t>(RefreshManager::getNextTime(
        RefreshManager::TYPE::NARAKA_SHOP, static_cast<double>(account.now()), zoneOf(account)));
    if (recordOf(account).shop_refresh_time != next) {
        recordOf(account).shop_refresh_time = next;
        account.push(proto::naraka_sync{{.shop_refresh_time = next}});
    }
    reply = listShelf(account, account.state<proto::narakaShelf>(), "naraka_shop");
}

}

proto::dungeonRun passNarakaGate(Account& account, int stageID, const Value& modes) {
    const Row stage = rowOf(InfoNaraka::kStageSheet, stageID);
    std::vector<std::string> chosen;
    // If the client sends something other than a list, no mode is chosen and the stored text is
    // empty.
    if (modes.isArray()) {
        for (std::size_t index = 0; index < modes.size(); ++index) {
            const Row row = rowOf(InfoNaraka::kModeSheet, modes[index].integer());
            const std::string id = std::to_string(row.id());
            // A mode sent twice is kept once, so it cannot add its score twice: 3, 3, 5 is stored
            // as "3,5".
            if (std::ranges::find(chosen, id) == chosen.end()) chosen.push_back(id);
        }
    }
    setModes(account, fmt::format("{}", fmt::join(chosen, ",")));
    // The naraka stage's id is also a key of the "stage" sheet, whose `boss_stage` names the stage
    // that the run moves on to.
    const Row prepare = rowOf("stage", stage.id());
    return moveOnToStage(account, stage.id(), StageType::NARAKA_BOSS, prepare.integer("boss_stage"));
}

std::vector<proto::serverReward> beatNarakaBoss(Account& account, int stageID) {
    proto::narakaInfo& record = recordOf(account);
    const double now = static_cast<double>(account.now());
    // The count is reset at the first win after a period's end, not at the moment the period ends.
    // Until then the stored count may be stale, and a reader must compare reward_time itself.
    if (RefreshManager::checkTimePassed(RefreshManager::TYPE::NAKARA, now, static_cast<double>(*record.reward_time),
                                        zoneOf(account))) {
        record.reward_count = 0;
    }
    const int most = CsvParser::getCsvData("config", "nakara_reward_times").integer("value");
    // A win beyond the limit is no error: it returns no rewards and leaves the record as it is.
    // With a limit of 2, the third win of a period ends here.
    if (record.reward_count >= most) return {};
    record.reward_count += 1;
    // The time must be written along with the count, since the next call judges from it whether
    // that count still holds.
    record.reward_time = account.now();
    account.push(proto::naraka_sync{{.reward_count = record.reward_count, .reward_time = record.reward_time}});

    int score = 0;
    // The modes come from the text that passNarakaGate stored. A piece that has no row in the
    // sheet, such as one from an empty text, adds nothing to the score.
    for (const std::string& piece : StringUtil::split(*record.mode_arr, ",")) {
        if (const Row mode = CsvParser::findCsvData(InfoNaraka::kModeSheet, piece)) {
            score += mode.integer("reward_score");
        }
    }
    std::vector<ItemCount> items;
    rowOf(InfoNaraka::kStageSheet, stageID);
    // The summed score is itself the row id: modes worth 10 and 20 look up row 30. The match is
    // exact, so a sum without a row pays nothing from this sheet.
    if (const Row reward = CsvParser::findCsvData("naraka_score_reward", score)) {
        for (const Row& entry : SheetUtil::getColumnList(reward, {"reward_item_", "reward_num_"}, {"id", "num"})) {
            items.push_back({entry.integer("id"), entry.integer("num")});
        }
    }
    return grant(account, items);
}

void addNaraka(Server& server) {
    server.answerWithState<proto::naraka_query, proto::narakaInfo>();
    server.on<proto::naraka_stage>(enterStage);
    server.on<proto::naraka_shop_list>(listShop);
    server.on<proto::naraka_shop_buy>(
        [](Account& account, const proto::naraka_shop_buy& request, proto::shopPurchase& reply) {
            // Shelf and sheet must be the same pair that listShop uses, so that a purchase is made
            // from the goods listed.
            reply = buyFromShelf(account, account.state<proto::narakaShelf>(), "naraka_shop",
                                 static_cast<int>(*request.shop_id), *request.num);
        });
}

}

/*
 * Keeps a season's exp, turns it into pass levels and pays the rewards of those levels on a free
 * and a paid track, and keeps a codex of the attributes found on equipment. No level is stored:
 * each claim works it out again from the exp in the season's record, which addPassExp raises and
 * caps. Claimed rewards are marked as bits in the account's pass state, which all seasons share.
 * Codex entries are added by discoverDustAttrs and must exist before claimDiscovery can reward
 * them.
 */
#include "standin/dust_pass.h"

#include "model/dust/info_dust_pass.h"
#include "proto/dust.h"
#include "runtime/bit_util.h"
#include "runtime/game_config.h"
#include "runtime/sheet_util.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/order.h"
#include "standin/records.h"

#include <algorithm>

namespace standin {
namespace {

using Rewards = std::vector<proto::serverReward>;

std::vector<ItemCount> itemsOf(const Row& row, std::string_view idPrefix, std::string_view numPrefix) {
    std::vector<ItemCount> items;
    for (const Row& item : SheetUtil::getColumnList(row, {idPrefix, numPrefix}, {"id", "num"}))
        items.push_back({item.id(), item.integer64("num")});
    return items;
}

/// The level that the season's exp pays for, as the client walks the rows.
int dustPassLevelOf(Account& account, int dustID) {
    std::int64_t exp = seasonRecordOf(account, dustID).exp;
    int level = 0;
    for (const Row& gift : InfoDustPass::getGiftList(dustID)) {
        // Rows must come in rising order of level. With next_exp of 100 in each of three rows, an
        // exp of 250 leaves 150, 50 and then -50, so the level is that of the second row. A
        // remainder of exactly 0 still earns the row.
        exp -= gift.integer64("next_exp");
        if (exp < 0) break;
        level = gift.integer("pass_level");
    }
    return level;
}

// At this total the last row leaves a remainder of exactly 0, so the cap still reaches the highest
// level.
std::int64_t passExpMax(int dustID) {
    std::int64_t total = 0;
    for (const Row& gift : InfoDustPass::getGiftList(dustID)) total += gift.integer64("next_exp");
    return total;
}

// The claims are checked and marked one by one, while their items are only gathered. Push and
// grant follow once all have passed, so one bad claim refuses the whole list. An empty list is
// refused too.
Rewards claimPass(Account& account, const std::vector<proto::dustPassClaim>& claims) {
    auto& pass = account.state<proto::dustPassInfo>();
    std::vector<ItemCount> items;
    require(!claims.empty());
    for (const auto& [isPay, id] : claims) {
        const Row gift = rowOf("dust_pass_gift", id);
        const int passID = gift.integer("pass_id");
        // The mark's place comes from the row id and not from the level, so rows of different
        // passes do not share a mark.
        const auto [word, bit] = BitUtil::split(InfoDustPass::kMarksInWord, id);
        // This must stay a reference, because the bit set below has to land in the account's
        // state. It also makes a reward named twice in one list fail the second time.
        auto& marks = (isPay == 1 ? pass.pay_record : pass.free_record)[word];
        require(gift.integer("pass_level") <= dustPassLevelOf(account, passID) &&
                    BitUtil::getBitByIndex(marks, bit) == 0,
                "dust_pass_not_due");
        require(isPay != 1 || pass.paid.get(passID) > 0, "dust_pass_not_paid");
        const auto given =
            isPay == 1 ? itemsOf(gift, "pay_reward_", "pay_num_") : itemsOf(gift, "free_reward_", "free_num_");
        // A level may have nothing on one of the tracks; claiming it is refused and leaves no
        // mark.
        require(!given.empty(), "dust_pass_not_due");
        marks = BitUtil::setBitByIndex(marks, bit, 1);
        std::ranges::copy(given, std::back_inserter(items));
    }
    account.push(proto::dust_pass_sync{pass});
    return grant(account, items);
}

void buyExp(Account& account, const proto::dust_pass_buy_exp&, proto::dust_pass_buy_exp::Reply&) {
    // The season is looked up before the payment, so nothing is charged when none is running.
    const int dustID = runningSeason(account);
    const Row pass = rowOf("dust_pass", dustID);
    pay(account, {{pass.integer("exp_item"), pass.integer64("exp_item_num")}});
    addPassExp(account, dustID, pass.integer64("exp_num"));
}

// ---- The codex

Rewards claimDiscovery(Account& account, const proto::dust_attr_manual_reward& request) {
    const Row entry = rowOf("dust_attr_manual", request.base_id);
    auto* record = find(account.state<proto::dustManualInfo>().list, &proto::dustManualEntry::base_id, entry.id());
    // Without a record the attribute has not been discovered yet; a record with rewarded set has
    // already been paid.
    require(record && record->rewarded == 0, "dust_codex_not_due");
    record->rewarded = 1;
    account.push(proto::dust_attr_manual_sync{{.list = std::vector{*record}}});
    return grant(account, itemsOf(entry, "reward_", "reward_num_"));
}

}

int runningSeason(Account& account) {
    const std::int64_t now = account.now();
    for (const auto& season : *account.server().world().state<proto::dustWorld>().gm_list) {
        // The start belongs to the season and the end does not. If one ends at 200 and the next
        // starts at 200, the moment 200 falls in the next.
        if (season.stime <= now && now < season.etime) return static_cast<int>(*season.id);
    }
    refuse("dust_no_season");
}

// Reading a level comes through here as well, so even a claim may create an empty record.
proto::dustSeasonRecord& seasonRecordOf(Account& account, int dustID) {
    return findOrAdd(account.state<proto::dustState>().list, &proto::dustSeasonRecord::base_id, dustID);
}

void pushSeason(Account& account, const proto::dustSeasonRecord& record) {
    account.push(proto::dust_sync{.list = std::vector{record}});
}

void addPassExp(Account& account, int dustID, std::int64_t exp) {
    auto& record = seasonRecordOf(account, dustID);
    // With a total of 300, adding 50 to 280 stores 300.
    record.exp = std::min(passExpMax(dustID), record.exp + exp);
    pushSeason(account, record);
}

void grantPaidPass(Account& account, int dustID) {
    auto& pass = account.state<proto::dustPassInfo>();
    pass.paid[dustID] = 1;
    account.push(proto::dust_pass_sync{pass});
}

void discoverDustAttrs(Account& account, const proto::equipInfo& piece) {
    if (piece.dust_id <= 0) return;
    auto& codex = account.state<proto::dustManualInfo>();
    std::vector<proto::dustManualEntry> found;
    // The attribute slots count from 1 up to and including the maximum, and 0 marks an empty one.
    for (int index = 1; index <= GameConfig::equip_dust_max; ++index) {
        const auto attr = piece.dust_id_[index];
        if (attr == 0) continue;
        for (const Row& entry : CsvParser::getCsvList("dust_attr_manual", {.filters = {{"dust_attr_id", attr}}})) {
            // The search runs on the list that this loop extends, so an attribute sitting in two
            // slots of the piece is recorded once.
            if (find(codex.list, &proto::dustManualEntry::base_id, entry.id())) continue;
            codex.list.edit().push_back({.base_id = entry.id(), .rewarded = 0});
            found.push_back(codex.list->back());
        }
    }
    // Just the new entries are sent, and nothing at all when the piece taught nothing new.
    if (!found.empty()) account.push(proto::dust_attr_manual_sync{{.list = found}});
}

void addDustPass(Server& server) {
    // The paid track of each season's pass, sold under the pass's rmb type with the season's id.
    for (const Row& pass : CsvParser::getCsvList("dust_pass")) {
        // The handler returns no rewards because the purchase gives no items: what it changes is
        // the paid mark, which grantPaidPass pushes itself.
        onGoods(pass.text("rmb_type"), [](Account& account, int dustID) {
            grantPaidPass(account, dustID);
            return std::vector<proto::serverReward>{};
        });
    }
    server.answerWithState<proto::dust_pass_query, proto::dustPassInfo>();
    server.on<proto::dust_pass_get_reward>([](Account& account, const auto& request, auto& reply) {
        // A single claim goes as a list of one, so both requests pass the same checks.
        reply.rewards = claimPass(account, {{request.is_pay, request.id}});
    });
    server.on<proto::dust_pass_get_reward_all>(
        [](Account& account, const auto& request, auto& reply) { reply.rewards = claimPass(account, request.list); });
    server.on<proto::dust_pass_buy_exp>(buyExp);

    server.answerWithState<proto::dust_attr_manual_query, proto::dustManualInfo>();
    server.on<proto::dust_attr_manual_reward>(
        [](Account& account, const auto& request, auto& reply) { reply.rewards = claimDiscovery(account, request); });
}

}

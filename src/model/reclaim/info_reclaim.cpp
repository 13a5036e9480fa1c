/*
 * Fetches the reclaim list, flattens its equipment, cards and sigils into one ordered list, and
 * prices entries from the config tables. A screen passes the getList reply to entriesOf, shows
 * getPrice for an entry, sends that count with buy, and then calls removeBought so that its
 * remaining indices keep matching the server's.
 */
#include "model/reclaim/info_reclaim.h"

#include "net/connection.h"
#include "proto/records/card.h"
#include "proto/records/equip.h"
#include "proto/records/sigil.h"
#include "runtime/csv_parser.h"

#include <algorithm>
#include <cmath>

using CsvParser::getCsvData;

namespace InfoReclaim {
namespace {

/// Products of ratios such as 1.1 land a hair above a whole number, which is not a reason to charge one more.
constexpr double kRoundingSlack = 1e-9;

// Fractions round up: 110.2 costs 111, while 100 * 1.1, which is 110.00000000000001 in a double,
// costs 110. A cost of 0 stays 0.
ItemCount priced(double cost) {
    const int item = getCsvData("config", "reclaim_need").integer("value");
    return {item, static_cast<int>(std::ceil(cost - kRoundingSlack))};
}

template <class Record>
Ref<const Record> shared(const Record& record) {
    // Copies the record into a handle of its own, so that an entry can outlive the reply it was
    // built from.
    return make<Record>(record);
}

}

void getList(OnReply<proto::reclaim_get_list> onSuccess, OnError onFailure) {
    Connection::request(proto::reclaim_get_list{}, std::move(onSuccess), std::move(onFailure));
}

void buy(int index, int price, OnReply<proto::reclaim_buy> onSuccess, OnError onFailure) {
    Connection::request(proto::reclaim_buy{.index = index, .price = price}, std::move(onSuccess), std::move(onFailure));
}

ItemCount getPrice(const proto::equipInfo& piece) {
    // The factors are multiplied first and rounded once: 10 * 1.15 * 1.1 is 12.65 and costs 13,
    // where rounding after each step would give 14.
    return priced(getCsvData("equip", piece.base_id).number("reclaim_cost") *
                  getCsvData("equip_base_num", piece.level).number("reclaim_ratio") *
                  getCsvData("affix_gen", piece.quality).number("quality_reclaim_ratio"));
}

ItemCount getPrice(const proto::cardInfo& card) {
    return priced(getCsvData("card", card.base_id).number("reclaim_cost"));
}

ItemCount getPrice(const proto::sigilInfo& sigil) {
    return priced(getCsvData("sigil", sigil.base_id).number("reclaim_cost") *
                  getCsvData("sigil_base_num", sigil.level).number("reclaim_ratio") *
                  getCsvData("sigil_quality", sigil.quality).number("reclaim_ratio"));
}

ItemCount getPrice(int type, const rewardInfo& entry) {
    switch (type) {
    case DropType::EQUIP:
        if (const auto piece = entry.equip()) return getPrice(*piece);
        break;
    case DropType::CARD:
        if (const auto card = entry.record<proto::cardInfo>()) return getPrice(*card);
        break;
    case DropType::SIGIL:
        if (const auto sigil = entry.record<proto::sigilInfo>()) return getPrice(*sigil);
        break;
    default: break;
    }
    // Also reached when the entry is of a known type but carries no record of it.
    return priced(0);
}

std::vector<Entry> entriesOf(const proto::reclaim_get_list::Reply& reply) {
    std::vector<Entry> entries;
    const auto add = [&](int type, RewardThing info, std::int64_t index) {
        entries.push_back({.reward = {.type = type, .info = std::move(info)}, .index = static_cast<int>(index)});
    };
    for (const proto::reclaimEquip& piece : reply.equips.get())
        add(DropType::EQUIP, EquipRef(shared(proto::equipInfo(piece))), piece.index);
    for (const proto::reclaimCard& card : reply.cards.get())
        add(DropType::CARD, shared(proto::cardInfo(card)), card.index);
    for (const proto::reclaimSigil& sigil : reply.sigils.get())
        add(DropType::SIGIL, shared(proto::sigilInfo(sigil)), sigil.index);
    // Stable, so entries with equal indices keep the order in which they were added above.
    // removeBought depends on the descending order.
    std::ranges::stable_sort(entries, std::greater{}, &Entry::index);
    return entries;
}

// Needs the descending order and an index that is in the list, because each entry passed before
// the match is lowered by one. Buying 2 from 4, 3, 2, 1 turns 4 into 3 and 3 into 2, removes the
// bought entry and leaves 1 alone, giving 3, 2, 1.
void removeBought(std::vector<Entry>& entries, int index) {
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        if (entry->index == index) {
            entries.erase(entry);
            return;
        }
        --entry->index;
    }
}

}

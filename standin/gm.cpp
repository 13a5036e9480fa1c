// Error reports, and those developer requests that the stand-in takes when it runs with --dev.

#include "proto/gm.h"
#include "base/json.h"
#include "model/arena/arena_copy.h"
#include "model/attr/copy_attr.h"
#include "proto/gacha.h"
#include "proto/item.h"
#include "proto/pet.h"
#include "proto/quest.h"
#include "rules/item_limit.h"
#include "runtime/game_config.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "standin/arena_copy.h"
#include "standin/bag.h"
#include "standin/building.h"
#include "standin/card.h"
#include "standin/developer.h"
#include "standin/drop.h"
#include "standin/dungeon.h"
#include "standin/equip.h"
#include "standin/frame/server.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "standin/pet.h"
#include "standin/records.h"

#include <cmath>
#include <set>

namespace standin {
namespace {

constexpr std::size_t kReportsKept = 100;
/// What one test of a use-drop may ask for, so that the stand-in stays responsive.
constexpr std::int64_t kMostUses = 100000;
/// The console's own test of the generator draws as many from the same seed.
constexpr double kGeneratorSeed = 65043;
constexpr int kGeneratorDraws = 10;

/// The accounts, by their id, for which the developer has switched the item limits on for every drop.
std::set<std::int64_t>& limitedAccounts() {
    static std::set<std::int64_t> accounts;
    return accounts;
}

void setDropLimit(Client& client, const proto::gm_drop_limit& request, proto::gm_drop_limit::Reply&) {
    require(client.account() != nullptr, "not_logged_in");
    require(client.server().options().devMode, "gm_deny");
    require(request.value == 0 || request.value == 1);
    switchDropLimit(*client.account(), request.value == 1);
}

// ---- The numbered tests. Each tells what it found in one line.

/// The server's draws from the seed of the console's own test of the generator, which writes the client's to its
/// log: a client and a server that repeat each other's seeded rolls draw the same.
std::string generatorTest(Account&) {
    Random random(kGeneratorSeed);
    std::vector<std::string> draws;
    for (int draw = 0; draw < kGeneratorDraws; ++draw) draws.push_back(fmt::format("{}", random.next(true)));
    return fmt::format("{}", fmt::join(draws, " "));
}

/// Whether every drop is limited, and each limited item's drops of the period against its limit.
std::string dropLimitTest(Account& account) {
    std::vector<std::string> items;
    const ItemLimit::Player player = limitsOf(account);
    for (const Row& item : CsvParser::getCsvList("item")) {
        if (ItemLimit::isLimited(item))
            items.push_back(
                fmt::format("{}: {} of {}", item.id(), ItemLimit::count(player, item), ItemLimit::limit(player, item)));
    }
    return fmt::format("limits {}; {}", limitsEveryDrop(account) ? "every drop" : "the abyss only",
                       fmt::join(items, "; "));
}

using ServerTest = std::string (*)(Account&);
constexpr ServerTest kServerTests[] = {generatorTest, dropLimitTest};

void runTest(Account& account, const proto::gm_test& request, proto::gm_test::Reply& reply) {
    require(request.id >= 1 && request.id <= std::ssize(kServerTests), "gm_no_test");
    reply.result = kServerTests[static_cast<std::size_t>(*request.id - 1)](account);
}

void setItem(Account& account, const proto::gm_set_item& request, proto::gm_set_item::Reply&) {
    const int item = rowOf("item", request.id).id();
    require(request.num >= 0);
    const std::int64_t more = request.num - held(account, item);
    if (more > 0) grant(account, {{item, more}});
    if (more < 0) pay(account, {{item, -more}});
}

/// Drops that many of the item into the run's bag, where the store does not count them.
void bagItem(Account& account, const proto::gm_bag_item& request, proto::gm_bag_item::Reply&) {
    const int item = rowOf("item", request.id).id();
    require(request.num > 0);
    putInBag(account, {.type = DropType::ITEM, .item_id = item, .item_num = request.num});
}

/// A new card of that kind, held in the run's bag.
void bagCard(Account& account, const proto::gm_bag_card& request, proto::gm_bag_card::Reply&) {
    const std::int64_t card = addCard(account, rollCard(account, rowOf("card", request.id).id()));
    putInBag(account, {.type = DropType::CARD, .card_id = card});
}

/// Takes away the records of items that the sheet no longer knows, and counts them.
void clearUnknownItems(Account& account, const proto::gm_clear_nonexist_item&,
                       proto::gm_clear_nonexist_item::Reply& reply) {
    auto& records = account.state<proto::itemState>().list.edit();
    std::vector<proto::itemInfo> gone;
    for (const proto::itemInfo& record : records) {
        if (!CsvParser::findCsvData("item", record.base_id)) gone.push_back({.base_id = record.base_id, .num = 0});
    }
    std::erase_if(records,
                  [](const proto::itemInfo& record) { return !CsvParser::findCsvData("item", record.base_id); });
    reply.count = std::ssize(gone);
    if (!gone.empty()) account.push(proto::item_sync{.list = gone});
}

/// The lucky stall's meters. The stand-in's draws keep no hidden count, which reads as none.
void gachaInfo(Account& account, const proto::gm_gacha_info&, proto::gm_gacha_info::Reply& reply) {
    for (const proto::gachaScore& meter : *account.state<proto::gachaInfo>().score_group)
        reply.score_group.edit().push_back({.group = meter.group, .score = meter.score, .hide_count = 0});
}

/// Counts that many drops of the item in the current period, as if the runs had dropped them.
void setItemLimit(Account& account, const proto::gm_set_item_limit& request, proto::gm_set_item_limit::Reply&) {
    const int item = rowOf("item", request.id).id();
    require(request.num >= 0);
    const proto::itemLimitInfo counted{item, *request.num, account.now()};
    findOrAdd(account.state<proto::itemLimits>().list, &proto::itemLimitInfo::base_id, item) = counted;
    account.push(proto::item_limit_sync{{.list = std::vector{counted}}});
}

/// Rolls the drop that many times at the player's level and writes to the log how often each item, piece and card came,
/// and how many of it: the statistics of a real server's test stay on the server as well. Nothing is given.
void checkDrop(Account& account, const proto::gm_drop_check& request, proto::gm_drop_check::Reply&) {
    const int dropID = rowOf("drop", request.drop_id).id();
    require(request.num > 0 && request.num <= kMostUses);
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> tally;
    for (std::int64_t roll = 0; roll < request.num; ++roll) {
        const DropRoll drawn{.level = playerLevel(account),
                             .seed = static_cast<double>(account.server().roll(1, Loot::kMaxSeed))};
        std::map<std::string, std::int64_t> once;
        for (const auto& stack : rollItems(account, dropID, drawn))
            once[fmt::format("item {}", stack.base_id)] += stack.num;
        const Loot::Gear gear = rollGear(account, dropID, drawn);
        for (const auto& piece : gear.equips) once[fmt::format("equip {}", *piece.base_id)] += 1;
        for (const auto& card : gear.cards) once[fmt::format("card {}", *card.base_id)] += 1;
        for (const auto& [what, num] : once) {
            tally[what].first += 1;
            tally[what].second += num;
        }
    }
    std::vector<std::string> lines;
    for (const auto& [what, counts] : tally)
        lines.push_back(fmt::format("{}: in {} rolls, {} in all", what, counts.first, counts.second));
    Log::verbose("the drop {} rolled {} times: {}", dropID, *request.num, fmt::join(lines, "; "));
}

/// Gives an owned pet the name, kind and level asked, each of which the sheets must know.
void setPet(Account& account, const proto::gm_set_pet& request, proto::gm_set_pet::Reply&) {
    proto::petInfo& pet = petOf(account, *request.id);
    const int kind = rowOf("pet", request.base_id).id();
    require(request.level >= 1 && static_cast<bool>(CsvParser::findCsvData("pet_base_num", request.level)));
    pet.name = *request.name;
    pet.base_id = kind;
    pet.level = *request.level;
    account.push(proto::pet_sync{.list = std::vector{pet}});
}

/// Writes a piece's dust attributes as given; an id that names no attribute empties its slot.
void setDust(Account& account, const proto::gm_dust_modify& request, proto::gm_dust_modify::Reply&) {
    proto::equipInfo& piece = equipOf(account, request.equip_id);
    for (int index = 1; index <= GameConfig::equip_dust_max; ++index) {
        const std::int64_t id = request.dust_id[index];
        const bool isAttr = id != 0 && CsvParser::findCsvData("dust_attr", id);
        require(request.dust_level[index] >= 0);
        piece.dust_id_[index] = isAttr ? id : 0;
        piece.dust_level[index] = isAttr ? *request.dust_level[index] : 0;
    }
    pushEquip(account, piece);
}

/// The record of the player's quest of that sheet id, made when there is none; state 0 takes it away.
void setQuestState(Account& account, const proto::gm_quest_state& request, proto::gm_quest_state::Reply&) {
    const int questID = rowOf("quest", request.quest_id).id();
    require(request.state >= 0 && request.state <= 3);
    auto& quests = account.state<proto::questList>().list.edit();
    auto found = std::ranges::find(quests, questID, [](const proto::questInfo& quest) { return *quest.base_id; });
    if (request.state == 0) {
        if (found == quests.end()) return;
        proto::quest_sync_remove gone;
        gone.list.edit().push_back(found->id);
        quests.erase(found);
        account.push(gone);
        return;
    }
    if (found == quests.end()) {
        quests.push_back({.id = account.server().newId(), .base_id = questID, .fin = 0});
        found = std::prev(quests.end());
    }
    found->state = request.state;
    found->fin = request.state == 3 ? 1 : 0;
    account.push(proto::quest_sync{{.list = std::vector{*found}}});
}

/// The least and the most of a count over the uses, and how many uses gave each.
proto::gmSpread spreadOf(const std::vector<std::int64_t>& perUse) {
    proto::gmSpread spread;
    if (perUse.empty()) return spread;
    const auto [least, most] = std::ranges::minmax(perUse);
    spread.min = least;
    spread.max = most;
    spread.min_count = std::ranges::count(perUse, least);
    spread.max_count = std::ranges::count(perUse, most);
    return spread;
}

/// Uses the item that many times: the uses are paid for, the items that they give are granted, and the pieces they
/// would give are only counted, so that a long test does not fill the stores.
void useDropUI(Account& account, const proto::gm_item_usedrop_ui& request, proto::gm_item_usedrop_ui::Reply& reply) {
    const Row item = rowOf("item", request.item_id);
    require(request.num > 0 && request.num <= kMostUses && item.isSet("use_drop"));
    pay(account, {{item.id(), request.num}});
    std::map<std::int64_t, proto::gmCount> items;
    std::map<std::int64_t, proto::gmCount> equips;
    std::map<std::int64_t, proto::gmCount> cards;
    std::vector<std::int64_t> kinds;
    std::vector<std::int64_t> pieces;
    std::vector<std::int64_t> cardCounts;
    std::vector<ItemCount> granted;
    for (std::int64_t use = 0; use < request.num; ++use) {
        const auto stacks = rollItems(account, item.integer("use_drop"), {});
        const auto gear = rollGear(account, item.integer("use_drop"), {});
        std::set<int> seen;
        for (const auto& stack : stacks) {
            proto::gmCount& count = items[stack.base_id];
            count.base_id = stack.base_id;
            count.num = count.num + stack.num;
            if (seen.insert(stack.base_id).second) count.times = count.times + 1;
            granted.push_back({stack.base_id, stack.num});
        }
        for (const auto& piece : gear.equips) {
            proto::gmCount& count = equips[piece.base_id];
            count.base_id = piece.base_id;
            count.num = count.num + 1;
        }
        for (const auto& card : gear.cards) {
            proto::gmCount& count = cards[card.base_id];
            count.base_id = card.base_id;
            count.num = count.num + 1;
        }
        kinds.push_back(static_cast<std::int64_t>(seen.size()));
        pieces.push_back(static_cast<std::int64_t>(gear.equips.size()));
        cardCounts.push_back(static_cast<std::int64_t>(gear.cards.size()));
    }
    grant(account, granted);
    reply.item_drop = spreadOf(kinds);
    reply.equip_drop = spreadOf(pieces);
    reply.card_drop = spreadOf(cardCounts);
    for (auto& [id, count] : items) reply.item_list.edit().push_back(count);
    for (auto& [id, count] : equips) reply.equip_list.edit().push_back(count);
    for (auto& [id, count] : cards) reply.card_list.edit().push_back(count);
}

void setHero(Account& account, const proto::gm_set_hero& request, proto::gm_set_hero::Reply&) {
    require(request.level >= 1);
    proto::heroInfo& hero = heroOf(account, request.id);
    hero.base_id = rowOf("hero", request.base_id).id();
    hero.level = request.level;
    pushHero(account, hero);
}

/// Each attribute of every hero and pet of the team, as a stored copy of the team reckons it, to the whole number that
/// the wire carries: the client sets its own figures beside these.
void getAttrs(Account& account, const proto::gm_attrs&, proto::gm_attrs::Reply& reply) {
    const ArenaCopy copy = ArenaCopies::decode(Json::encode(currentTeamCopy(account)));
    auto& list = reply.attr.edit();
    for (const HeroRef& hero : copy.team->hero) {
        for (const AttrValue& entry : CopyAttr::getHeroAttr(*hero, *copy.team).attrs.entries())
            list.push_back({.id = entry.attr.name(), .value = std::llround(entry.value), .hero_id = *hero->id});
    }
    for (const auto& pet : copy.team->pet) {
        for (const AttrValue& entry : CopyAttr::getPetAttr(*pet).entries())
            list.push_back({.id = entry.attr.name(), .value = std::llround(entry.value), .pet_id = *pet->id});
    }
}

}

bool limitsEveryDrop(Account& account) {
    return limitedAccounts().contains(account.id());
}

void switchDropLimit(Account& account, bool on) {
    if (on) {
        limitedAccounts().insert(account.id());
    } else {
        limitedAccounts().erase(account.id());
    }
}

/// The statistical tests (gm_tests.cpp).
void addDeveloperTests(Server& server);

void addDeveloper(Server& server) {
    server.onAnyClient<proto::gm_log_error>([&server](Client&, const auto& report, auto&) {
        auto& reports = server.world().state<proto::gmErrors>().list.edit();
        if (reports.size() == kReportsKept) reports.erase(reports.begin());
        reports.push_back(report);
    });

    addDeveloperTests(server);
    server.onAnyClient<proto::gm_drop_limit>(setDropLimit);
    onDeveloper<proto::gm_test>(server, runTest);
    onDeveloper<proto::gm_set_item>(server, setItem);
    onDeveloper<proto::gm_set_hero>(server, setHero);
    onDeveloper<proto::gm_set_pet>(server, setPet);
    onDeveloper<proto::gm_set_item_limit>(server, setItemLimit);
    onDeveloper<proto::gm_bag_item>(server, bagItem);
    onDeveloper<proto::gm_clear_nonexist_item>(server, clearUnknownItems);
    onDeveloper<proto::gm_gacha_info>(server, gachaInfo);
    onDeveloper<proto::gm_bag_card>(server, bagCard);
    onDeveloper<proto::gm_equip_remove_unequiped>(
        server, [](Account& account, const auto&, auto&) { removeUnwornEquips(account); });
    onDeveloper<proto::gm_card_remove_unequiped>(
        server, [](Account& account, const auto&, auto&) { removeSpareCards(account); });
    onDeveloper<proto::gm_attrs>(server, getAttrs);
    onDeveloper<proto::gm_quest_state>(server, setQuestState);
    onDeveloper<proto::gm_item_usedrop_ui>(server, useDropUI);
    // The same test, whose statistics stay on the server.
    onDeveloper<proto::gm_item_usedrop>(server, [](Account& account, const auto& request, auto&) {
        proto::gm_item_usedrop_ui::Reply unread;
        useDropUI(account, {.item_id = request.item_id, .num = request.num}, unread);
    });
    onDeveloper<proto::gm_drop_check>(server, checkDrop);
    onDeveloper<proto::gm_dust_modify>(server, setDust);
    onDeveloper<proto::gm_building_level>(server, [](Account& account, const auto& request, auto&) {
        const Row level = CsvParser::getFilteredData("building", {{"tag", request.tag}, {"level", request.level}});
        require(static_cast<bool>(level));
        setBuildingLevel(account, level.integer("tag"), level.integer("level"));
    });
    onDeveloper<proto::gm_set_abyss>(server, [](Account& account, const auto& request, auto&) {
        reachLayer(account, static_cast<int>(*request.max_layer), static_cast<int>(*request.max_level));
    });
    onDeveloper<proto::gm_drop_item>(server, [](Account& account, const auto& request, auto& reply) {
        require(request.num > 0);
        reply.rewards = grant(account, {{rowOf("item", request.id).id(), request.num}});
    });
    onDeveloper<proto::gm_drop>(server, [](Account& account, const auto& request, auto& reply) {
        reply.rewards = grantDrop(account, rowOf("drop", request.drop_id).id(),
                                  {.level = static_cast<int>(*request.level), .rarity = double(*request.rare)});
    });
}

}

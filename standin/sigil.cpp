/*
 * Creates sigils, puts them on heroes, fuses them and sells them from a shelf. Grants and fusion
 * both make a new one with rollSigil and store it with addSigil, while GearShelf keeps the
 * account's sigils and does the shared work of wearing, locking and removing. All chance comes
 * from the server's rolls, directly or through a seed, and a sigil carries seeds of its own for
 * itself, its affixes and its echo.
 */
#include "standin/sigil.h"

#include "model/hero/info_hero.h"
#include "model/sigil/info_sigil.h"
#include "runtime/csv_parser.h"
#include "runtime/sheet_util.h"
#include "standin/drop.h"
#include "standin/gear_shelf.h"
#include "standin/shop_shelf.h"

namespace standin {
namespace {

using proto::sigilInfo;
using Sigils = GearShelf<DropType::SIGIL, proto::sigilState, proto::sigil_sync, proto::sigil_sync_remove>;

// The choices must not be empty. Three of them are rolled as 0 to 2.
template <class T>
T anyOf(Account& account, const std::vector<T>& choices) {
    return choices[account.server().roll(0, std::ssize(choices) - 1)];
}

// Starts at 1, so 0 is not handed out as a seed.
std::int64_t rollSeed(Account& account) {
    return account.server().roll(1, Loot::kMaxSeed);
}

proto::serverReward grantSigil(Account& account, int kind, int level, const Row& library) {
    Random random(rollSeed(account));
    // The row may be empty, so it is tested before its columns. Without a value there, quality
    // falls back to 1 and level to the one passed in. Both columns draw from the same Random, so
    // the order in which they are read affects the result.
    const auto fromLibrary = [&](const char* column, int fallback) {
        return library && library.isSet(column) ? SheetUtil::getInteger(library[column], random) : fallback;
    };
    const int quality = fromLibrary("sigil_quality", 1);
    const sigilInfo sigil = rollSigil(account, kind, quality, fromLibrary("sigil_level", level));
    return {.type = DropType::SIGIL, .sigil_id = addSigil(account, sigil)};
}

void putOn(Account& account, const proto::sigil_on& request, proto::sigil_on::Reply&) {
    const proto::heroInfo& hero = heroOf(account, request.hero_id);
    // The id of this row is the highest open position: with id 3, positions 1 to 3 are accepted.
    // The row is tested before its id is read.
    const Row lastOpen = InfoHero::getSigilSet(hero);
    require(InfoSigil::checkHeroOpen(hero) && lastOpen && request.pos >= 1 && request.pos <= lastOpen.id(),
            "hero_not_ready");
    sigilInfo& sigil = Sigils::get(account, request.sigil_id);
    sigil.is_new = 0;
    Sigils::putOn(account, sigil, hero.id, &sigilInfo::equip_pos, request.pos);
}

/// The new sigil has the kind of any of the materials and the best of their levels and qualities, with a chance of
/// one quality more.
void fuse(Account& account, const proto::sigil_fusion& request, proto::sigil_fusion::Reply& reply) {
    require(request.ids.size() >= 2 && std::ssize(request.ids) <= configured("sigil_fusion_max"));
    std::vector<int> kinds;
    int quality = 0;
    int level = 0;
    double chance = 0;
    for (const std::int64_t id : request.ids) {
        // A copy, since the material is removed at the end of its turn. Removing it inside the
        // loop also means that an id named twice is no longer there the second time.
        const sigilInfo material = Sigils::spare(account, id);
        kinds.push_back(material.base_id);
        quality = std::max<int>(quality, material.quality);
        level = std::max<int>(level, material.level);
        chance += CsvParser::getCsvData("sigil_quality", material.quality).number("quality_up_prob");
        Sigils::remove(account, id);
    }
    // The chances of all materials add up. Two of 0.25 give 0.5, so rolls 0 to 499 out of 0 to 999
    // win; a sum of 1 or more wins each time.
    const bool isLucky = account.server().roll(0, 999) < chance * 1000;
    // A material of the top quality cannot be raised beyond the sheet's last row.
    if (isLucky && quality < CsvParser::getMaxID("sigil_quality")) ++quality;
    // Kinds are listed once per material, so a kind that two of three share has two chances in
    // three. Affixes and echo are rolled anew, not taken from the materials.
    reply.id = addSigil(account, rollSigil(account, anyOf(account, kinds), quality, level));
}

}

// Copied before the removal, so the caller can still value what was taken.
proto::sigilInfo takeSpareSigil(Account& account, std::int64_t id) {
    const auto spare = Sigils::spare(account, id);
    Sigils::remove(account, id);
    return spare;
}

std::int64_t addSigil(Account& account, sigilInfo sigil) {
    return Sigils::add(account, std::move(sigil));
}

sigilInfo rollSigil(Account& account, int kind, int quality, int level) {
    sigilInfo sigil{.base_id = kind, .quality = quality, .level = level, .ran = rollSeed(account), .is_new = 1};
    const int affixes = CsvParser::getCsvData("sigil_quality", quality).integer("affix_num");
    // Affixes are keyed from 1, and prefix and preran share the key. Each is drawn on its own, so
    // the same affix can come up more than once.
    for (int i = 1; i <= affixes; ++i) {
        sigil.prefix[i] = anyOf(account, CsvParser::getCsvRaw("sigil_affix")).id();
        sigil.preran[i] = rollSeed(account);
    }
    sigil.echo = anyOf(account, CsvParser::getCsvRaw("sigil_echo")).id();
    sigil.echo_ran = rollSeed(account);
    return sigil;
}

void addSigils(Server& server) {
    Sigils::serve<proto::sigil_query, &sigilInfo::equip_pos>(server);
    serveShelf<proto::sigil_shop_list, proto::sigil_shop_buy, proto::sigilShelf>(server, "sigil_shop");
    // Grants of this drop type are carried out by grantSigil from here on.
    onGrant(DropType::SIGIL, grantSigil);
    server.on<proto::sigil_on>(putOn);
    server.on<proto::sigil_fusion>(fuse);
    server.on<proto::sigil_off>([](Account& account, const auto& request, auto&) {
        Sigils::takeOff(account, Sigils::get(account, request.sigil_id), &sigilInfo::equip_pos);
    });
    server.on<proto::sigil_lock>(
        [](Account& account, const auto& request, auto&) { Sigils::toggleLock(account, request.sigil_id); });
}

}

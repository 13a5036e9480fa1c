// The guild war's army: every hero that the members lent, with the places of those in the army.

#include "model/union/info_union_war_army.h"

#include "model/union/info_union.h"
#include "net/connection.h"

#include <cmath>
#include <fmt/format.h>

namespace InfoUnion {

// The flag travels as a number, 1 for watching and 0 for editing, and the reply goes straight to
// the caller with nothing kept here.
void getAllHero(bool isWatch, OnReply<proto::union_war_get_all_hero> onSuccess, OnError onFailure) {
    Connection::request(proto::union_war_get_all_hero{.is_watch = isWatch ? 1 : 0}, onSuccess, onFailure);
}

TeamOneRef warUnit(std::shared_ptr<const proto::gwarHeroInfo> hero, int camp, int id) {
    const gwarHero made = GwarCore::makeHero(hero);
    const std::string_view letter = GwarCore::UNIT_KEY::of(made.job);
    const auto scaled = [&](const char* attr, double value) {
        // The sheet key joins attribute and job letter, and a missing factor counts as 1. With a
        // factor of 1.5, a figure of 101 gives 151.5 and is floored to 151.
        const Cell factor = getConfig(fmt::format("gwar_{}_{}", attr, letter));
        return std::floor(value * (factor.has() ? factor.number() : 1));
    };
    auto unit = make<teamOne>();
    unit->id = id;
    unit->camp = camp;
    unit->job = made.job;
    unit->base_id = static_cast<int>(*hero->base_id);
    // The move empties `hero`, so `base_id` has to be read above it.
    unit->heroInfo = std::move(hero);
    unit->attrs = {
        .hp = scaled("hp", made.attrs.hp), .atk = scaled("atk", made.attrs.atk), .def = scaled("def", made.attrs.def)};
    // Set after the scaling, so the unit enters battle with its full scaled health.
    unit->battleData.hp = unit->attrs.hp;
    return unit;
}

}

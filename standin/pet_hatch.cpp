/*
 * Runs the nests in which eggs hatch into pets. An account opens a nest, puts an egg in, and later
 * asks for the birth, which may be hastened at a price and ends in addPet. A nest whose spot has
 * base_id 0 is empty. Spots are written through setSpot, which also sends them, so the client sees
 * each change.
 */
#include "model/pet/info_pet_hatch.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/pet.h"
#include "standin/records.h"

namespace standin {
namespace {

using InfoPetHatch::Haste;
using proto::petHatchInfo;
using proto::petNest;

constexpr int kNests = 3;
constexpr int kEggType = 11;
constexpr std::int64_t kSecondsPerHour = 3600;

auto& nestsOf(Account& account) {
    return account.state<proto::petHatchState>().list;
}

petNest& nestAt(Account& account, int pos) {
    petNest* nest = find(nestsOf(account), &petNest::pos, pos);
    require(nest != nullptr);
    return *nest;
}

// With the defaults left in place, this empties the nest.
void setSpot(Account& account, petNest& nest, int petID = 0, std::int64_t start = 0, std::int64_t end = 0) {
    const petHatchInfo spot{.pos = nest.pos, .base_id = petID, .start_time = start, .end_time = end};
    nest.spot = spot;
    account.push(proto::pet_hatch_sync{.list = std::vector{spot}});
}

void queryPetHatch(Account& account, const proto::pet_hatch_query&, proto::pet_hatch_query::Reply& reply) {
    for (const petNest& nest : nestsOf(account)) reply.list.edit().push_back(*nest.spot);
}

void create(Account& account, const proto::pet_hatch_create& request, proto::pet_hatch_create::Reply&) {
    require(request.pos >= 1 && request.pos <= kNests && !find(nestsOf(account), &petNest::pos, request.pos));
    // The first nest is free; with one owned, the next costs extra_hatch_price1, and with two,
    // extra_hatch_price2.
    if (const auto owned = nestsOf(account).size(); owned > 0) {
        pay(account, {{configured("extra_hatch_need"), configured(fmt::format("extra_hatch_price{}", owned))}});
    }
    setSpot(account, findOrAdd(nestsOf(account), &petNest::pos, request.pos));
}

void put(Account& account, const proto::pet_hatch_put& request, proto::pet_hatch_put::Reply&) {
    petNest& nest = nestAt(account, request.pos);
    const Row egg = rowOf("item", request.item_id);
    require(egg.integer("type") == kEggType && nest.spot->base_id == 0);
    pay(account, {{egg.id(), 1}});

    // Only species rows of stage 0 can hatch. The species is drawn when the egg is put in, so
    // waiting or haste cannot change it.
    const auto species = CsvParser::getCsvList("pet", {.filters = {{"job_level", 0}}});
    const Row& pet = species.at(account.server().roll(0, static_cast<int>(species.size()) - 1));
    // Kept on the nest, because the spot has no field for it and born needs it for the new pet.
    nest.quality = egg.integer("quality");
    setSpot(account, nest, pet.id(), account.now(), account.now() + egg.integer("hatch_time"));
}

/// Charges for the haste, and returns the seconds that it saves. An item saves an hour.
std::int64_t hasten(Account& account, int haste, std::int64_t left) {
    // An egg whose time is up costs nothing, even when haste was asked for.
    if (left <= 0 || haste == static_cast<int>(Haste::None)) return 0;
    if (haste == static_cast<int>(Haste::WithItem)) {
        pay(account, {{configured("hatch_speedup_item"), 1}});
        return kSecondsPerHour;
    }
    // Rounded up to a whole unit: at 10 an hour, 3601 seconds cost (36010 + 3599) / 3600 = 11.
    const std::int64_t price = (left * configured("hatch_speedup_need_price") + kSecondsPerHour - 1) / kSecondsPerHour;
    pay(account, {{configured("hatch_speedup_need"), price}});
    return left;
}

void born(Account& account, const proto::pet_hatch_born& request, proto::pet_hatch_born::Reply& reply) {
    petNest& nest = nestAt(account, request.pos);
    const petHatchInfo spot = *nest.spot;
    require(spot.base_id != 0);
    const std::int64_t left = *spot.end_time - account.now();
    const std::int64_t saved = hasten(account, request.is_acc, left);
    // An item with 7200 seconds left saves 3600, so the egg stays and both times move back an
    // hour, which keeps their distance. With 1800 left, the 3600 saved are enough and the pet is
    // born. Without haste, saved is 0 and an early request is refused.
    if (saved < left) {
        require(saved > 0, "pet_egg_early");
        return setSpot(account, nest, spot.base_id, *spot.start_time - saved, *spot.end_time - saved);
    }
    // The nest on the map announces the pet.
    reply.id = addPet(account, spot.base_id, nest.quality, false);
    reply.is_born = 1;
    // Comes after addPet, which refuses when there is no room, so the egg is cleared only once the
    // pet exists.
    setSpot(account, nest);
}

}

void addHatching(Server& server) {
    server.on<proto::pet_hatch_query>(queryPetHatch);
    server.on<proto::pet_hatch_create>(create);
    server.on<proto::pet_hatch_put>(put);
    server.on<proto::pet_hatch_born>(born);
}

}

#include "driver/guild_army.h"

#include "proto/records/union.h"
#include "standin/frame/server.h"

#include <array>

namespace {

constexpr std::array<std::int64_t, 3> kJobs{100020, 100040, 100030};
constexpr int kHeroes = 6, kLevel = 20, kQuality = 2, kHp = 1800, kAttack = 260, kDefence = 90;

}

void placeGuildArmy(standin::Server& server, std::int64_t unionID) {
    std::vector<proto::gwarHeroInfo> heros;
    for (int i = 0; i < kHeroes; ++i) {
        heros.push_back({.uid = i + 1,
                         .position = i + 1,
                         .hero_id = i + 1,
                         .base_id = kJobs.at(i % kJobs.size()),
                         .level = kLevel,
                         .quality = kQuality,
                         .body = i % 2 == 0 ? "hero_male" : "hero_female",
                         .hair = i % 2 == 0 ? "hair_m1" : "hair_f2",
                         .attr_hp = kHp,
                         .attr_atk = kAttack,
                         .attr_def = kDefence});
    }
    server.world().state<proto::gwarArmies>().guilds.edit().push_back(
        {.union_id = unionID, .heros = heros, .buff_ids = std::vector<std::int64_t>{1}});
}

#pragma once

#include "base/ref.h"

#include <optional>
#include <vector>

class Monster;
class NAV_base;
class Npc;
class Row;
class Unit;
namespace proto {
struct exchangeStall;
struct serverReward;
}
namespace proto {
struct taskQuestInfo;
}

/// Each function opens one kind of ring for a unit. `NavUtil::createNpcNav` knows which unit has which.
namespace Rings {

using Ring = Ref<NAV_base>;
using Owner = const Ref<Npc>&;

// ---- The camp's buildings (camp_rings.cpp)

Ring NAV_abyss(Owner npc);
Ring NAV_build(Owner npc);
Ring NAV_forge(Owner npc);
Ring NAV_kanban(Owner npc);
Ring NAV_market(Owner npc);
Ring NAV_merchant(Owner npc, int shopType);
Ring NAV_mono(Owner npc);
Ring NAV_storage(Owner npc);
Ring NAV_tavern(Owner npc);
Ring NAV_veteran(Owner npc);

// ---- Those that lead to the wider game (feature_rings.cpp)

Ring NAV_arena(Owner npc);
Ring NAV_artifact(Owner npc);
Ring NAV_bard(Owner npc);
Ring NAV_campfire(Owner npc);
Ring NAV_dust(Owner npc);
Ring NAV_dust_enter(Owner npc);
Ring NAV_dust_forge(Owner npc);
Ring NAV_exchange_sell(Owner npc);
Ring NAV_festival(Owner npc);
Ring NAV_gacha(Owner npc);
Ring NAV_mooncard(Owner npc);
Ring NAV_reclaim(Owner npc);
Ring NAV_seat(Owner npc);
Ring NAV_sigil(Owner npc);
/// For the figure at another player's market stall.
Ring NAV_stall(const Ref<Unit>& seller, const proto::exchangeStall& stall);
Ring NAV_travel(Owner npc);
Ring NAV_wild_shop(Owner npc);

// ---- The home, the farm and the hatching spots (home_rings.cpp, hatch_rings.cpp)

Ring NAV_home(Owner npc);
Ring NAV_home_alchemy(Owner npc);
Ring NAV_home_craft(Owner npc);
Ring NAV_home_dj(Owner npc);
Ring NAV_home_postbox(Owner npc);
Ring NAV_home_workshop(Owner npc);
Ring NAV_visit_alchemy(Owner npc);
Ring NAV_visit_craft(Owner npc);
Ring NAV_visit_workshop(Owner npc);
Ring NAV_farm(Owner npc);
Ring NAV_hatch_create(Owner npc, int pos);
Ring NAV_hatch_get(Owner npc, int pos);
Ring NAV_hatch_put(Owner npc, int pos);

// ---- The guild's base (union_rings.cpp)

Ring NAV_union_buff(Owner npc);
Ring NAV_union_center(Owner npc);
Ring NAV_union_donate(Owner npc);
Ring NAV_union_mono(Owner npc);
Ring NAV_union_shop(Owner npc);

// ---- The war hall (union_war_ring.cpp)

Ring NAV_union_war(Owner npc);

// ---- The menagerie (pet_rings.cpp)

Ring NAV_pet(Owner npc);
/// A fed pet walking in a home.
Ring NAV_pet_feed(Owner npc);

// ---- What is met in a run (dungeon_rings.cpp)

Ring NAV_chance(Owner npc);
Ring NAV_dust_next(Owner npc);
/// For any member of a stack of events, of which one can be used.
Ring NAV_eventset(Owner npc);
Ring NAV_gap_exit(Owner npc);
Ring NAV_gather(Owner npc);
Ring NAV_gladiator(Owner npc);
Ring NAV_gladiator_relic(Owner npc, int relicIndex);
Ring NAV_monster(const Ref<Monster>& monster);
Ring NAV_relic(Owner npc);
Ring NAV_shrine(Owner npc);
Ring NAV_teleport(Owner npc);

// ---- Each in a source of its own

/// `newSeed` is a row of "farm_seed".
Ring NAV_farm_seed(Owner npc, int newSeed);
/// The show in which a seed is strewn over the farm. It holds the input, and outlives the ring.
void showSeed(std::optional<int> preSeed, int newSeed);

Ring NAV_furnace(Owner npc);

Ring NAV_pig(Owner npc);
/// A chest jumps out of the piggy bank and opens. `step` is a row of "likes_daily_reward".
void showRewards(Owner pig, const Row& step, const std::vector<proto::serverReward>& rewards);

/// Always an inner ring: beside the character's open ring, or, where the task is all that the character offers,
/// standing alone (`standsAlone`), when it keeps clear of the HUD and the party by itself.
Ring NAV_task(Owner npc, const proto::taskQuestInfo& taskData, bool standsAlone = false);

}

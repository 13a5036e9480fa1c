// Which unit has which ring.
#include "view/ring/nav_util.h"
#include "model/dungeon/dungeon_maps.h"

#include "model/building/info_building.h"
#include "model/dungeon/dungeon_services.h"
#include "model/farm/info_farm.h"
#include "model/festival/info_festival.h"
#include "model/home/info_home.h"
#include "model/params/info_params.h"
#include "model/pet/info_pet_hatch.h"
#include "model/story/lines_manager.h"
#include "model/task/info_task_quest.h"
#include "runtime/game_config.h"
#include "view/ring/nav_base.h"
#include "view/ring/rings.h"
#include "world/unit/monster.h"
#include "world/unit/npc.h"

namespace NavUtil {
namespace {

using namespace Rings;
namespace TAG = InfoBuilding::TAG;

constexpr double kGreetingFrames = 120;

// The shop type is part of the function itself, since an Opener is a plain pointer taking just the
// unit and has no room for a second value.
template <int ShopType>
Ring merchantRing(Owner npc) {
    return NAV_merchant(npc, ShopType);
}

// The spot has three states: no record yet means it must be created, a record with base_id 0 is
// waiting for something to be put in, and any other base_id leads to the ring for getting it out.
Ring hatchRing(Owner npc) {
    const int pos = npc->eventData->parsedInfo()["pos"].integer();
    const auto spot = InfoPetHatch::getByPos(pos);
    if (!spot) return NAV_hatch_create(npc, pos);
    return spot->base_id == 0 ? NAV_hatch_put(npc, pos) : NAV_hatch_get(npc, pos);
}

// A tile has a ring only while the farm has a level above 0 and there is a new seed to plant;
// otherwise walking up to it does nothing.
Ring farmTileRing(Owner npc) {
    if (InfoBuilding::getBuildingLevel(TAG::FARM).effective <= 0) return {};
    const auto seed = InfoFarm::getNewSeed();
    return seed ? NAV_farm_seed(npc, *seed) : Ring();
}

Ring guildWarRing(Owner npc) {
    // Any value but 1 leaves the hall without a ring. The parameter is read anew each time a ring
    // is asked for.
    return InfoParams::getValue("union_gwar") == 1 ? NAV_union_war(npc) : Ring();
}

using Opener = Ring (*)(Owner);

/// By the `building` of a character's row.
const std::map<int, Opener> kBuildingRings{
    {TAG::FORGE, NAV_forge},
    {TAG::TAVERN, NAV_tavern},
    {TAG::KANBAN, NAV_kanban},
    {TAG::MONO, NAV_mono},
    {TAG::MARKET, NAV_market},
    {TAG::FURNACE, NAV_furnace},
    {TAG::VETERAN, NAV_veteran},
    {TAG::MERCHANT, merchantRing<11>},
    {TAG::ASAKA_MCT, merchantRing<12>},
    {TAG::DUST_MCT, merchantRing<13>},
    {TAG::SHADOW_MCT, merchantRing<14>},
    {TAG::DUST_KANBAN, NAV_dust},
    {TAG::BARD, NAV_bard},
    {TAG::ABYSS, NAV_abyss},
    {TAG::TELEPORT, NAV_teleport},
    {TAG::DUST_NEXT, NAV_dust_next},
    {TAG::GAP_EXIT, NAV_gap_exit},
    {TAG::PET_HATCH, hatchRing},
    {TAG::PET, NAV_pet},
    {TAG::ARENA, NAV_arena},
    {TAG::TRAVEL, NAV_travel},
    {TAG::WILD_SHOP, NAV_wild_shop},
    {TAG::STORAGE, NAV_storage},
    {TAG::GACHA, NAV_gacha},
    {TAG::PIG, NAV_pig},
    {TAG::RECLAIM, NAV_reclaim},
    {TAG::EXCHANGE, NAV_exchange_sell},
    {TAG::FARM, NAV_farm},
    {TAG::FARM_TILE, farmTileRing},
    {TAG::CAMPFIRE, NAV_campfire},
    {TAG::HOME, NAV_home},
    {TAG::HOME_POSTBOX, NAV_home_postbox},
    {TAG::DUST_ENTER, NAV_dust_enter},
    {TAG::DUST_FORGE, NAV_dust_forge},
    {TAG::UNION_SHOP, NAV_union_shop},
    {TAG::UNION_RESOURCE, NAV_union_donate},
    {TAG::UNION_CENTER, NAV_union_center},
    {TAG::UNION_BUFF_OPEN, NAV_union_buff},
    {TAG::UNION_MONO, NAV_union_mono},
    {TAG::UNION_GWAR, guildWarRing},
    {TAG::SEAT, NAV_seat},
    {TAG::SIGIL, NAV_sigil},
    {TAG::ARTIFACT, NAV_artifact},
};

// deviceRing calls these without a null test, so both must be set; a device that works the same
// for owner and visitor names one function twice.
struct DeviceRings {
    Opener atHome;
    Opener onVisit;
};

const std::map<int, DeviceRings> kDeviceRings{
    {TAG::HOME_CRAFT, {NAV_home_craft, NAV_visit_craft}},
    {TAG::HOME_ALCHEMY, {NAV_home_alchemy, NAV_visit_alchemy}},
    {TAG::HOME_WORKSHOP, {NAV_home_workshop, NAV_visit_workshop}},
    {TAG::HOME_DJ, {NAV_home_dj, NAV_home_dj}},
    {TAG::HOME_POSTBOX, {NAV_home_postbox, NAV_home_postbox}},
};

// A greeting needs both the time check to pass and a line to say.
void greet(Npc& npc) {
    const int id = npc.data.id();
    if (!LinesManager::checkNpcNearTime(id)) return;
    const auto line = LinesManager::getNpcNear(id);
    if (!line) return;
    npc.say(*line, kGreetingFrames);
    // Marked only after something was said, so a character without a line doesn't use up its turn.
    LinesManager::markNpcNearTime(id);
}

// True for a character whose "building0" names a building that has a level record, but whose
// effective level is 0. Without the column or the record it is an ordinary character.
bool isBuildingSite(const Row& character) {
    if (!character.isSet("building0")) return false;
    const auto level = InfoBuilding::getBuildingLevel(character.integer("building0"));
    return level && level.effective == 0;
}

// The first match wins, so the order is the priority: building site, festival, building, task. An
// unbuilt forge offers building, not forging, and a character with both a building and a quest
// gets the building's ring from here. The greeting comes first, so that it is heard even if no
// ring follows.
Ring characterRing(Owner npc) {
    greet(*npc);
    if (isBuildingSite(npc->data)) return NAV_build(npc);
    if (InfoFestival::getDataForNPC(npc->data.id())) return NAV_festival(npc);
    const auto kept = kBuildingRings.find(npc->data.integer("building"));
    if (kept != kBuildingRings.end()) return kept->second(npc);
    const auto quest = InfoTaskQuest::getDataForNPC(npc->data.id());
    // Here the task is all that the character offers, hence the ring that stands alone.
    return quest ? NAV_task(npc, *quest, true) : Ring();
}

Ring deviceRing(Owner npc) {
    const auto found = kDeviceRings.find(npc->data.integer("building"));
    // A device missing from the table has no ring, at home or on a visit.
    if (found == kDeviceRings.end()) return {};
    return InfoHome::isSelf() ? found->second.atHome(npc) : found->second.onVisit(npc);
}

Ring homePetRing(Owner npc) {
    // NAV_pet_feed reads feedData when tapped, so a pet without it must not get that ring.
    if (InfoParams::getValue("home_pet") != 1 || npc->feedData.isNull()) return {};
    return NAV_pet_feed(npc);
}

Ring gladiatorRing(Owner npc) {
    const int event = npc->eventData->index;
    // The limit itself still counts as fighting: with a gladiator_max of 3, fin 3 opens the
    // gladiator's ring and fin 4 goes on to the prize.
    if (InfoDungeon::getEventInfo(event)->fin <= GameConfig::gladiator_max) return NAV_gladiator(npc);
    const auto prize = InfoDungeon::getFinalRelic(event);
    // The prize is offered while its fin is 0; after that, or without a prize, there is no ring.
    return prize && prize->fin == 0 ? NAV_gladiator_relic(npc, static_cast<int>(prize->index)) : Ring();
}

}

Ref<NAV_base> createNpcNav(const Ref<Unit>& unit) {
    // Monsters are settled first, as the type switch below applies to an Npc only.
    if (const auto monster = unit.as<Monster>()) return NAV_monster(monster);
    const auto npc = unit.as<Npc>();
    if (!npc) return {};
    // The tag goes before the type: a member of an event set never reaches the switch, and gets no
    // ring while it can't be used.
    if (npc->eventData && npc->eventData->tag == "eventset") return npc->isInteractive() ? NAV_eventset(npc) : Ring();

    using enum Npc::TYPE;
    // There is no default, so a compiler that checks enum switches can point out a type added
    // later. Types that break out fall through to the empty ring.
    switch (npc->npcType) {
    case NPC: return characterRing(npc);
    case DEVICE: return deviceRing(npc);
    case GATHER: return NAV_gather(npc);
    case RELIC: return NAV_relic(npc);
    case SHRINE: return NAV_shrine(npc);
    case PET: return homePetRing(npc);
    // A gladiator shares the type of the chance objects and has to be told apart here.
    case CHANCE: return npc->isGladiator() ? gladiatorRing(npc) : NAV_chance(npc);
    case MOONCARD_CHEST: return NAV_mooncard(npc);
    case DOOR:
    case HERO_TEMPLETE: break;
    }
    return {};
}

}

/*
 * Brings each camp's pet into battle and hands out the buffs of talents and auras at the start.
 * The pet's record and its place are stored separately by camp, and both must be there before
 * internal::activateReadyPets joins them into a unit on the map. Pets in play are kept in a list
 * of their own besides being added as battle units, until they are removed, dismissed or reset.
 */
#include "model/card/info_card.h"
#include "model/modao/info_modao.h"
#include "model/pet/info_pet.h"
#include "model/user/info_user.h"
#include "runtime/notify.h"
#include "runtime/random.h"
#include "world/battle/battle_mode.h"
#include "world/battle/war_internal.h"
#include "world/map/map.h"
#include "world/map/map_utils.h"
#include "world/map/tile.h"
#include "world/unit/pet.h"

namespace WarMachine {
namespace {

/// Where a camp's pet is to enter.
struct PetPlace {
    Ref<Tile> centerTile;
    Ref<Tile> playerTile;
    double playerAngle = 0;
    // Worked out by tileFor when first needed, then reused.
    std::optional<std::vector<MapUtils::PetSpot>> spots;
};

Units petStack;
std::map<int, PetRef> petReadyStack;
std::map<int, PetPlace> petPrepareData;

// Falls back to the player's tile if the battle has no area or no spot suits the pet's location.
Ref<Tile> tileFor(const Pet& pet, PetPlace& place) {
    const TileSet* area = getAreaTileMap();
    if (!area) return place.playerTile;
    if (!place.spots) place.spots = MapUtils::preparePetBattle(*area, *place.centerTile, *place.playerTile);
    const Ref<Tile> tile = MapUtils::getPetBattle(*place.spots, pet.data.number("location"));
    return tile ? tile : place.playerTile;
}

void activePet(int camp, const PetRef& record, int petSeed) {
    // A camp has one active pet at a time, so earlier ones die first, even when no place was
    // prepared and nothing follows.
    for (const Ref<CombatUnit>& before : getPetCamp(camp)) before->die(true);
    const auto prepared = petPrepareData.find(camp);
    if (prepared == petPrepareData.end()) return;
    PetPlace& place = prepared->second;

    const auto pet = make<Pet>(mode());
    pet->seed = petSeed;
    pet->random = make<Random>(petSeed);
    pet->setAngle(place.playerAngle);
    pet->setInfo(record);
    pet->randomizeFrame();
    pet->isPet = true;

    const Ref<Map> map = Map::current.lock();
    const MapPoint at = map->tileToMap(tileFor(*pet, place));
    pet->display(map, at.x, at.y);
    pet->bornEffect();
    addPet(pet, camp);
    // Sent after the pet is displayed and added, so listeners already find it in getPets().
    notify::dispatch(kActivePet, pet);
    if (InfoUser::getID().has()) InfoModao::refreshModaoData();
}

void buffCamp(int camp, int buffID, double time) {
    // Loops over a copy, so the camp's list may change while buffs are added.
    for (const Ref<CombatUnit>& unit : Units(getUnitsByCamp(camp)))
        unit->addBuff(buffID, {.time = time, .force = true});
}

/// A talent names its target as camp 1 sees it.
void giveTalents(int camp, const std::vector<InfoPet::PassiveBuff>& talents) {
    for (const auto& talent : talents) {
        const auto& buff = talent.buffData;
        // For the other camp the target is swapped: a talent naming camp 1 then lands on that
        // talent's own side.
        buffCamp(camp == kOwnCamp ? buff.target : getEnemyCamp(buff.target), buff.id, buff.time);
    }
}

void giveAuras(int camp, const std::vector<InfoCard::Aura>& auras) {
    enum Target { kWearer = 1, kFriends = 2, kEnemies = 3 };
    for (const InfoCard::Aura& aura : auras) {
        // Targets 1 and 2 both reach the whole camp, target 3 the opposing one; other values give
        // nothing.
        if (aura.target == kWearer || aura.target == kFriends) buffCamp(camp, aura.id, aura.time);
        if (aura.target == kEnemies) buffCamp(getEnemyCamp(camp), aura.id, aura.time);
    }
}

}

void internal::resetPets() {
    petStack.clear();
    petReadyStack.clear();
    petPrepareData.clear();
}

void internal::activateReadyPets() {
    // The map is sorted by camp, so seeds are drawn from the battle's generator in a fixed order.
    // An empty record draws none.
    for (const auto& [camp, record] : petReadyStack) {
        if (record) activePet(camp, record, random().getInt(1, kLargestSeed));
    }
}

void internal::dismissPets() {
    // Empties the list before the first pet dies, so a removePet call during the loop cannot
    // disturb it.
    for (const Ref<CombatUnit>& pet : std::exchange(petStack, {})) pet->die(true);
}

void addPet(const Ref<Pet>& pet, int camp) {
    petStack.push_back(pet);
    addUnit(pet, camp, "pet", true);
}

void removePet(const CombatUnit& pet) {
    // Compares addresses; a pet that is not listed changes nothing.
    std::erase(petStack, &pet);
}

const Units& getPets() {
    return petStack;
}

Units getPetCamp(int camp) {
    Units pets = petStack;
    std::erase_if(pets, [camp](const Ref<CombatUnit>& pet) { return pet->battleData.camp != camp; });
    return pets;
}

void preparePet(int camp, Ref<Tile> centerTile, Ref<Tile> playerTile, double playerAngle) {
    PetPlace& place = petPrepareData[camp];
    place.centerTile = std::move(centerTile);
    place.playerTile = std::move(playerTile);
    place.playerAngle = playerAngle;
}

void addPetReady(int camp, PetRef pet) {
    // A second record for the same camp replaces the first.
    petReadyStack[camp] = std::move(pet);
}

void startBuff() {
    giveTalents(kOwnCamp, InfoPet::getPassiveBuff());
    for (const Ref<CombatUnit>& unit : Units(getUnitsByCamp(kOwnCamp))) {
        // Auras come from heroes alone; other units of the camp receive them but give none.
        if (unit->type == UnitType::kHero) giveAuras(kOwnCamp, InfoCard::getAuraBuff(unit->infoID()));
    }
}

// Works from the copied teams instead of units on the map, and serves every camp in the copies.
void startBuffCopy(const TeamCopies& copies) {
    for (const auto& [camp, team] : copies.camps) {
        giveTalents(camp, InfoPet::getPassiveBuff(team.pets, team.petIndex));
        for (const HeroRef& hero : team.heroes) giveAuras(camp, InfoCard::getAuraBuffCopy(*hero));
    }
}

}

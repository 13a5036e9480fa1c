/*
 * Turns the words a script uses for places and units into tiles, map points and live objects. A
 * text is tried as a preset or a known name first, and only then read as coordinates or used to
 * make a new unit. The presets, the named tiles and the units made for scripts are state shared by
 * the functions here. DramaManager::start fills the custom tiles and sets the tile offset, and
 * DramaManager::clear empties the unit map.
 */
#include "world/story/drama_references.h"

#include "model/dungeon/dungeon_where.h"
#include "model/hero/info_hero.h"
#include "runtime/conf_parser.h"
#include "runtime/csv_parser.h"
#include "runtime/random.h"
#include "runtime/string_util.h"
#include "world/clip/effect.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/story/drama_manager.h"
#include "world/unit/monster.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

namespace DramaManager {
namespace {

constexpr std::string_view kPreset = "preset";
constexpr int kMaxSeed = 65535;

// What other code leaves for a script. An optional without a value means that nothing has been set
// yet, and the lookups hand that on as no result.
struct Presets {
    std::optional<int> eventIndex;
    std::optional<TilePos> tile;
    std::optional<MapPoint> unit;
    std::vector<int> hintReplace;
} presets;

// Filled by saveUnitTile and searched before customPresets, so a saved name hides a map preset of
// the same name.
std::map<std::string, TilePos> namedTiles;
std::map<std::string, TilePos> customPresets;
// Units made by parseUnit under the whole text of their reference: "npc,12,1" and "npc,12,2" are
// two entries.
std::map<std::string, Ref<ClipOnMap>> unitMap;

// A reference of up to three fields: "monster,1001,2" has kind "monster", id "1001" and copy "2".
struct UnitReference {
    explicit UnitReference(const std::string& text) {
        std::vector<std::string> fields = StringUtil::split(text, ",");
        // Pads a short reference with empty fields, so "player" alone can be read without a bounds
        // check; fields after the third are dropped.
        fields.resize(3);
        kind = fields[0];
        id = fields[1];
        copy = fields[2];
    }

    int number() const { return Cell(id).integer(); }

    std::string kind;
    std::string id;
    std::string copy;
};

// Looks only among units that exist already and makes none. Kinds such as "hero" and "effect" find
// nothing here.
Ref<ClipOnMap> findLiveUnit(const UnitReference& name) {
    static constexpr std::pair<std::string_view, Ref<Npc> (*)(const TextId&)> kCharacters[] = {
        {"npc", Npc::getInstance},  {"pet", Npc::getPet},   {"gather", Npc::getGather},
        {"shrine", Npc::getShrine}, {"door", Npc::getDoor},
    };
    if (name.kind == "player") return Player::current.lock();
    if (name.kind == "monster") return Monster::getMonsterByBaseID(name.id, Cell(name.copy).integer(1));
    for (const auto& [kind, find] : kCharacters) {
        // A character with a copy field is not looked up: "npc,12" can find the one on the map,
        // while "npc,12,1" means one that belongs to the script.
        if (kind == name.kind && name.copy.empty()) return find(name.id);
    }
    return {};
}

// The seed is stored and also feeds the monster's own Random, both before setInfo is called. The
// level is the dungeon's.
Ref<Monster> makeMonster(int baseID) {
    const auto monster = make<Monster>();
    monster->seed = Unseeded::nextInt(1, kMaxSeed);
    monster->random = make<Random>(monster->seed);
    monster->setInfo({.base_id = baseID, .level = InfoDungeon::getLevel()});
    return monster;
}

Ref<Hero> makeHero(int position, bool isPlayer) {
    const HeroRef hero = InfoHero::getHeroByPos(position);
    return hero ? TeamManager::createUnitByData(hero, isPlayer) : nullptr;
}

/// A unit whose kind is the sheet of its row.
Ref<Unit> makeSheetUnit(const UnitReference& name, const Row& row) {
    // This kind and the three characters below are built from the id alone; any other sheet gives
    // a plain Unit filled from the row.
    if (name.kind == "monster") return makeMonster(name.number());
    if (name.kind != "npc" && name.kind != "pet" && name.kind != "chance") {
        const auto unit = make<Unit>();
        unit->setData(row);
        return unit;
    }
    const auto character = make<Npc>();
    if (name.kind == "npc") character->setID(name.id);
    if (name.kind == "pet") character->setPetID(name.id);
    if (name.kind == "chance") character->setChanceID(name.id);
    return character;
}

Ref<ClipOnMap> makeUnit(const UnitReference& name) {
    // Hero, player and effect come before the sheet check, so they need no sheet of that name. A
    // "player" made here is the hero at position 1.
    if (name.kind == "hero") return makeHero(name.number(), false);
    if (name.kind == "player") return makeHero(1, true);
    if (name.kind == "effect") {
        const auto effect = make<Effect>();
        effect->load(name.id);
        return effect;
    }
    if (!CsvParser::hasSheet(name.kind)) return {};
    const Row row = CsvParser::getCsvData(name.kind, name.id, {.returnNewObject = true});
    // An id without a row makes nothing, and that holds for monsters too, though makeMonster does
    // not use the row.
    return row ? makeSheetUnit(name, row) : nullptr;
}

}

void presetEventID(int eventIndex) {
    presets.eventIndex = eventIndex;
}

std::optional<int> getPresetEventID() {
    return presets.eventIndex;
}

void presetTile(TilePos tile) {
    presets.tile = tile;
}

void presetUnit(MapPoint position) {
    presets.unit = position;
}

// Keeps the position of this moment: the preset does not follow the unit when it walks on. The
// unit must not be null.
void presetUnit(const Ref<ClipOnMap>& unit) {
    presetUnit(unit->position());
}

std::optional<MapPoint> getPresetUnit() {
    return presets.unit;
}

void presetHintReplace(std::vector<int> values) {
    presets.hintReplace = std::move(values);
}

// The reference shows the stored list itself, so a later presetHintReplace changes what it holds.
const std::vector<int>& getHintReplace() {
    return presets.hintReplace;
}

std::optional<MapPoint> parseMapPosition(const std::string& text) {
    const auto fields = StringUtil::splitViews(text, ",");
    // Exactly two numbers are accepted: "3,4" is a point, while "3", "3,4,5" and "a,4" give
    // nothing.
    if (fields.size() != 2) return std::nullopt;
    const auto x = toNumber(fields[0]);
    const auto y = toNumber(fields[1]);
    if (!x || !y) return std::nullopt;
    return MapPoint{*x, *y};
}

// Presets and names hold tiles of the whole map and are returned as they are.
std::optional<TilePos> parseTilePosition(const std::string& text) {
    if (text == kPreset) return presets.tile;
    for (const auto* names : {&namedTiles, &customPresets}) {
        if (const auto named = names->find(text); named != names->end()) return named->second;
    }
    const auto written = parseMapPosition(text);
    if (!written) return std::nullopt;
    // Only written coordinates count from the event's room: with an offset of 20,30 the text "3,4"
    // means tile 23,34.
    return TilePos{toInteger(written->x + tileOffset.x), toInteger(written->y + tileOffset.y)};
}

Ref<Tile> parseTile(const std::string& text) {
    const auto place = parseTilePosition(text);
    return place && Map::current ? Map::current->getTile(place->x, place->y) : nullptr;
}

std::optional<MapPoint> parseTileToMap(const std::string& text) {
    const auto place = parseTilePosition(text);
    if (!place || !Map::current) return std::nullopt;
    return Map::current->tileToMap(place->x, place->y);
}

// A null tile forgets the name, after which a custom preset of the same name can be found again.
void saveUnitTile(const std::string& name, const Ref<Tile>& tile) {
    if (tile) {
        namedTiles[name] = {tile->x, tile->y};
    } else {
        namedTiles.erase(name);
    }
}

// Reads the tiles that the map's own events name. If two events share a name, the later one in the
// list wins.
void initCustomPreset() {
    for (const MapEventRef& event : MapEventManager::getEventByTagArray("preset-custom")) {
        customPresets[event->parsedInfo()["name"].text()] = {event->x, event->y};
    }
}

// Finds a unit, or makes one if createAt is given. "hero,2" with a place makes the hero and stores
// it; the same text without a place then returns that hero.
Ref<ClipOnMap> parseUnit(const std::string& text, std::optional<MapPoint> createAt) {
    const UnitReference name(text);
    // A preset is only a position, which parseUnitPosition answers.
    if (name.kind == kPreset) return {};
    if (name.kind == "team") return TeamManager::getUnit(name.number());
    if (const auto live = findLiveUnit(name)) return live;
    if (const auto made = unitMap.find(text); made != unitMap.end()) {
        // A unit that has been cleaned up keeps its entry, so its text gives null rather than a
        // second unit until removeFromUnitMap drops it.
        return made->second->isCleanedUp() ? nullptr : made->second;
    }

    // Without a place or a current map nothing is made, and nothing is stored.
    const auto unit = createAt && Map::current ? makeUnit(name) : nullptr;
    if (!unit) return {};
    unit->display(Map::current.lock(), createAt->x, createAt->y);
    return unitMap[text] = unit;
}

// Passes no place to parseUnit, so asking for a position never creates a unit.
std::optional<MapPoint> parseUnitPosition(const std::string& text) {
    if (UnitReference(text).kind == kPreset) return presets.unit;
    const auto unit = parseUnit(text);
    return unit ? std::optional(unit->position()) : std::nullopt;
}

void removeFromUnitMap(const ClipOnMap& unit) {
    // Compares by address, so the unit goes under whatever text it was stored.
    std::erase_if(unitMap, [&](const auto& entry) { return entry.second == &unit; });
}

void removeFromUnitMap(const std::string& text) {
    unitMap.erase(text);
}

void clearUnitMap() {
    unitMap.clear();
}

Ref<Npc> getNearNpc(const ClipOnMap& unit, int kind, const std::string& ids) {
    const std::vector<std::string> wanted = StringUtil::split(ids, ",");
    const auto distanceTo = [&](const Ref<Npc>& other) { return std::hypot(other->x - unit.x, other->y - unit.y); };
    Ref<Npc> nearest;
    for (const Ref<Npc>& character : Npc::all()) {
        // Characters that are not on a map are passed over, as their coordinates would mean
        // nothing here.
        if (character->npcType != Npc::TYPE(kind) || !character->map) continue;
        // An empty list of ids lets every character of the kind through.
        if (!ids.empty() && std::ranges::count(wanted, character->baseID) == 0) continue;
        // The strict comparison keeps the first of two that are equally near.
        if (!nearest || distanceTo(character) < distanceTo(nearest)) nearest = character;
    }
    return nearest;
}

void initClipWithParam(const Ref<ClipOnMap>& clip, const std::string& text) {
    if (!clip) return;
    const Value param = ConfParser::parse(text, "|");
    if (param.has("style")) clip->setStyle(param["style"]);
    // Needs no check for the key, since initClipWithEffect ignores an empty text.
    initClipWithEffect(clip, param["effect"].text());
    if (const auto fighter = clip.as<CombatUnit>(); fighter && param.has("prop")) {
        // The set starts empty and holds just the attributes listed under "prop"; a clip that is
        // no CombatUnit skips this part.
        AttrSet props;
        for (const auto& [attr, value] : param["prop"].members()) props.set(attr, value.number());
        fighter->setBattleData(std::move(props));
    }
}

// Here the whole text is the style, whereas initClipWithParam takes it from the "style" key.
void initClipWithStyle(const Ref<ClipOnMap>& clip, const std::string& text) {
    if (clip && !text.empty()) clip->setStyle(ConfParser::parse(text, "|"));
}

void initClipWithEffect(const Ref<ClipOnMap>& clip, const std::string& text) {
    if (clip && !text.empty()) clip->getEffectGen()->castEffect(text, clip);
}

}

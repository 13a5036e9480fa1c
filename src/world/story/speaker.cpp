/*
 * Resolves a written speaker into a name, a head picture or a portrait. The constructor takes the
 * text apart once; each query then goes by the type, either to a live hero or unit or to the row
 * of the sheet that bears the type's name. No answer is kept, so each one follows the party as it
 * stands at the call.
 */
#include "world/story/speaker.h"

#include "model/hero/info_hero.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/string_util.h"
#include "world/clip/portrait_manager.h"
#include "world/unit/monster.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <algorithm>

namespace {

constexpr std::string_view kTypesWithSheets[] = {"npc", "pet", "monster", "chance", "hero_templete"};

std::string nameOf(const HeroRef& hero) {
    return hero ? InfoHero::getName(*hero) : std::string();
}

}

Speaker::Speaker(std::string_view person) {
    const auto parts = StringUtil::split(person, ":");
    type_ = StringUtil::trim(parts[0]);
    // A text without a second part, such as "player", leaves the id empty.
    if (parts.size() > 1) id_ = Cell::parse(StringUtil::trim(parts[1]));
    if (parts.size() > 2) emoji_ = Cell(parts[2]).integer();
}

Row Speaker::row() const {
    // The list comes first: "player", "hero" and "team" name no sheet here and get an empty row,
    // which callers test before reading.
    if (std::ranges::count(kTypesWithSheets, type_) == 0 || !CsvParser::hasSheet(type_)) return {};
    return CsvParser::findCsvData(type_, id_);
}

/// An index beyond the party names its last member.
int Speaker::partyIndex() const {
    const int index = id_.integer();
    // In a party of 3, "team:5" becomes 3. An index of 1 or less passes unchanged, so with an
    // empty party it is the look-up of the unit that finds nobody.
    return index > 1 ? std::min(index, TeamManager::getTeamNum()) : index;
}

bool Speaker::isMissing() const {
    return type_ == "team" && !TeamManager::getUnit(partyIndex());
}

std::string Speaker::getPersonName() const {
    if (type_ == "player") return nameOf(InfoHero::getHero());
    if (type_ == "hero") return nameOf(InfoHero::getHeroByPos(id_.integer()));
    // The test comes first because the unit is dereferenced without another check.
    if (type_ == "team") return isMissing() ? std::string() : nameOf(TeamManager::getUnit(partyIndex())->info);
    const Row data = row();
    return data ? data.text("name") : std::string();
}

Ref<Clip> Speaker::getPersonUnit() const {
    if (type_ == "player") return Player::current.lock();
    if (type_ == "hero") return TeamManager::getHeroByPos(id_.integer());
    if (type_ == "team") return TeamManager::getUnit(partyIndex());
    if (type_ == "npc") return Npc::getInstance(id_);
    if (type_ == "pet") return Npc::getPet(id_);
    if (type_ == "chance") return Npc::getChance(id_);
    if (type_ == "hero_templete") return Npc::getHeroTemplete(id_);
    if (type_ == "monster") return Monster::getMonsterByBaseID(id_.integer());
    return nullptr;
}

std::string Speaker::headPicture() const {
    const Row data = row();
    return data && data.isSet("head") ? IconManager::getHead(data["head"], emoji_) : std::string();
}

Ref<engine::Node> Speaker::mugshot(engine::Size size) const {
    const PortraitOptions options{.scale = 3, .offset = {0, 5}};
    // A unit with spine data is not drawn from itself but from its row, like a speaker who has no
    // unit at the moment; without a row there is no portrait.
    if (const auto unit = getPersonUnit(); unit && !unit->spineData) {
        return PortraitManager::getUnitMugshot(unit, size, options);
    }
    return row() ? PortraitManager::getMixedMugshot(type_, id_, size, options) : nullptr;
}

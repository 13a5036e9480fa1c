/*
 * Implements the functions of runtime/ports.h on top of the models, so that callers can read the
 * player's language, name, hero, equipment and dungeon through that one header.
 */
#include "base/wire/record.h"
#include "model/dungeon/dungeon_where.h"
#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "model/lang/info_lang.h"
#include "model/user/info_user.h"
#include "model/vars/info_vars.h"
#include "runtime/ports.h"

namespace runtime::ports {

std::string playerLanguage() {
    return InfoVars::get("language").text();
}

void setPlayerLanguage(const std::string& lang) {
    // Without a login the call does nothing, and the caller is not told.
    if (InfoUser::isLogin) InfoVars::set("language", lang);
}

bool isLanguageClosed(const std::string& lang) {
    return !InfoLang::getOpen(lang);
}

std::string nickName() {
    return InfoUser::getNickName();
}

Cell playerHeroField(std::string_view field) {
    const HeroRef hero = InfoHero::getHero();
    if (!hero) return {};
    const Value own = proto::getField(*hero, field);
    // A field that is null on the hero itself is taken from the row of the hero's job.
    if (own.isNull()) return InfoHero::getJob(*hero)[field];
    return own.isNumber() ? Cell(own.number()) : Cell(own.text());
}

Cell playerEquipField(const std::vector<int>& equipIds, std::string_view field) {
    const Row equip = InfoEquip::getEquipForPlayer(equipIds);
    return equip ? equip[field] : Cell();
}

std::optional<int> currentDungeonId() {
    const Cell id = Cell::parse(InfoDungeon::getID());
    // An id that does not parse as a number counts as no dungeon.
    return id.isNumber() ? std::optional(id.integer()) : std::nullopt;
}

}

#include "base/not_built.h"
#include "model/dungeon/info_dungeon.h"
#include "model/equip/info_equip.h"
#include "model/user/info_user.h"
#include "runtime/ports.h"

namespace runtime::ports {

std::string playerLanguage() {
    NOT_BUILT("InfoVars::get");
    return "";
}

void setPlayerLanguage(const std::string&) {
    NOT_BUILT("InfoVars::set");
}

bool isLanguageClosed(const std::string&) {
    NOT_BUILT("InfoLang");
    return false;
}

std::string nickName() {
    return InfoUser::getNickName();
}

Cell playerHeroField(std::string_view) {
    NOT_BUILT("InfoHero::getHero");
    return {};
}

Cell playerEquipField(const std::vector<int>& equipIds, std::string_view field) {
    const Row equip = InfoEquip::getEquipForPlayer(equipIds);
    return equip ? equip[field] : Cell();
}

std::optional<int> currentDungeonId() {
    const Cell id = Cell::parse(InfoDungeon::getID());
    return id.isNumber() ? std::optional(id.integer()) : std::nullopt;
}

}

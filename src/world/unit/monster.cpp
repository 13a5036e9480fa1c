#include "world/unit/monster.h"

#include "base/not_built.h"

std::vector<Ref<Monster>> Monster::getGroup(int group) {
    std::vector<Ref<Monster>> members = getAllMonster();
    std::erase_if(members, [group](const Ref<Monster>& monster) { return monster->groupID != group; });
    return members;
}

std::vector<Ref<Monster>> Monster::getAllMonster() {
    std::vector<Ref<Monster>> monsters;
    for (const auto& clip : getUnitList({"monster"})) {
        if (const auto monster = clip.as<Monster>()) monsters.push_back(monster);
    }
    return monsters;
}

void Monster::clear() {
    NOT_BUILT("Monster::clear");
}

void Monster::setInfo(const monsterInfo& identity) {
    NOT_BUILT("Monster::setInfo");
    info = identity;
    setData(MonsterGroups::monsterRow(identity.base_id));
}

void Monster::checkBattle() {
    NOT_BUILT("Monster::checkBattle");
}

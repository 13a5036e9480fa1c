// The registry of living monsters.
#include "world/unit/monster.h"

namespace {

// Weak references, so the registry keeps no monster alive. The map sorts by group, so
// `getAllMonster` goes by group number first and by joining order within one.
std::map<int, std::vector<Weak<Monster>>> groupMap;

void appendTo(Monster::List& list, const std::vector<Weak<Monster>>& members) {
    for (const Weak<Monster>& member : members) {
        if (const auto monster = member.lock()) list.push_back(monster);
    }
}

}

void Monster::addToGroup(Monster& monster) {
    groupMap[monster.groupID].push_back(weakOf(&monster));
}

void Monster::removeFromGroup(const Monster& monster) {
    const auto group = groupMap.find(monster.groupID);
    if (group == groupMap.end()) return;
    // Also sweeps out expired members. Both `die` and `onExit` call this; the second call finds
    // nothing to remove.
    std::erase_if(group->second, [&](const Weak<Monster>& member) { return !member || member.lock() == &monster; });
    if (group->second.empty()) groupMap.erase(group);
}

void Monster::clearGroup() {
    groupMap.clear();
}

Monster::List Monster::getGroup(int group) {
    List list;
    // Looked up with `find`, as indexing would create an empty group.
    if (const auto found = groupMap.find(group); found != groupMap.end()) appendTo(list, found->second);
    return list;
}

Monster::List Monster::getAllMonster() {
    List list;
    for (const auto& [group, members] : groupMap) appendTo(list, members);
    return list;
}

Ref<Monster> Monster::getMonsterByBaseID(const TextId& rowID, int n) {
    for (const auto& monster : getAllMonster()) {
        // `n` drops only on a matching row, since the tests before it cut the expression short:
        // with `n` 2 the first match is passed over and the second returned.
        if (monster->data && monster->data.text("id") == rowID.view() && --n == 0) return monster;
    }
    return {};
}

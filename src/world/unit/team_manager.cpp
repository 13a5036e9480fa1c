// Keeping the party in line with the team and the run. team_entry.cpp puts it on a map.
#include "world/unit/team_manager.h"
#include "proto/records/dungeon.h"

#include "engine/director.h"
#include "model/dungeon/dungeon_party.h"
#include "model/dungeon/dungeon_where.h"
#include "model/hero/info_hero.h"
#include "runtime/csv_parser.h"
#include "runtime/misc_config.h"
#include "runtime/notify.h"
#include "runtime/sheet_util.h"
#include "world/map/map.h"

namespace TeamManager {

namespace {

constexpr int kMaxSeed = 65535;
constexpr double kSneakOpacity = 150;
constexpr double kSneakDelaySeconds = 0.1;

// Bodies that `regroup` took out of the file, gathered over several battles until `refillAll`
// removes them or `clear` forgets them. The links are weak, so the list keeps no body alive and
// each link must be locked before use.
std::vector<Weak<Hero>> deadUnitArr;
Callback<void()> onUnitChange;

void announce() {
    notify::dispatch(TeamManager::kRefreshTeam);
}

// The seed stays on the unit beside the generator that was started from it. A player is registered
// as `Player::current` before its hero is set, and replaces the one registered before.
Ref<Hero> makeUnit(bool isPlayer) {
    const Ref<Hero> unit = isPlayer ? make<Player>() : make<Hero>();
    if (isPlayer) Player::current = unit.as<Player>();
    unit->seed = Unseeded::nextInt(1, kMaxSeed);
    unit->random = make<Random>(unit->seed);
    return unit;
}

/// By position, so the leader always shows the first hero.
void matchParty(Player& player, const std::vector<HeroRef>& heroes, bool refill) {
    // A copy of the file, so that units leaving or joining below do not shift the indices. The
    // loop runs to the longer of the two lists: with 4 units and 3 heroes the unit at index 3
    // leaves, and with 2 units and 4 heroes units are made for indices 2 and 3.
    const auto party = player.getTrainUnits();
    for (std::size_t i = 0; i < std::max(party.size(), heroes.size()); ++i) {
        if (i >= heroes.size()) {
            player.removeFromTrain(party[i]);
            continue;
        }
        const bool isNew = i >= party.size();
        const Ref<Hero> unit = isNew ? createUnitByData(heroes[i]) : party[i];
        if (isNew) {
            // A newcomer appears on the leader's own spot, which is why the leader is brought to
            // the front after the loop.
            unit->display(player.map.lock(), player.x, player.y);
            player.addToTrain(unit);
        } else {
            unit->setInfo(heroes[i]);
        }
        if (refill) unit->refill();
    }
    showLeaderInFront();
    onPartyChanged();
    announce();
}

struct PartyBuff {
    int id = 0;
    int seed = 1;
};

// Collected anew from the run at each call. A shrine's buff seed is the first draw of a generator
// started with the shrine's seed, so the same shrine gives the same number at every refresh.
std::vector<PartyBuff> runBuffs() {
    std::vector<PartyBuff> buffs;
    for (const auto& [slot, shrine] : InfoDungeon::getShrineData()) {
        buffs.push_back({static_cast<int>(shrine.id), Random(static_cast<double>(shrine.seed)).getInt(1, kMaxSeed)});
    }
    for (const int guildBuff : InfoDungeon::getUnionBuff()) {
        for (const Cell& id :
             SheetUtil::getColumnValueList(CsvParser::getCsvData("union_buff", guildBuff), "buff_id_")) {
            // The seed stays at its default of 1.
            buffs.push_back({id.integer()});
        }
    }
    return buffs;
}

/// The units keep their places in the file, and swap heroes so that the living come first. Returns the dead.
std::vector<Ref<Hero>> handLeadOn(Player& player) {
    // What belongs to the hero and not to the unit object. All of it is copied before the first
    // unit is overwritten, since the units trade these values among themselves.
    struct Pack {
        HeroRef hero;
        MapPoint position;
        double angle = 0;
        bool isDead = false;
    };
    const auto party = player.getTrainUnits();
    std::vector<Pack> packs;
    // Two passes put the living first and keep the order within each group. A file of A (dead), B,
    // C (dead), D becomes B, D, A, C, so the player object takes over B and goes on leading.
    for (const bool isDead : {false, true}) {
        for (const auto& unit : party) {
            if (unit->battleData.die == isDead) packs.push_back({unit->info, unit->position(), unit->angle, isDead});
        }
    }

    // Holds the unit objects that end up as bodies, which need not be the ones that fell in the
    // battle.
    std::vector<Ref<Hero>> dead;
    for (std::size_t i = 0; i < party.size(); ++i) {
        const auto& [hero, position, angle, isDead] = packs[i];
        Hero& unit = *party[i];
        if (isDead) {
            unit.die();
            dead.push_back(party[i]);
        } else {
            unit.refill();
        }
        unit.setInfo(hero);
        if (isDead) unit.recoverDead(); // outside a run the record has given it full health
        unit.setAngle(angle);
        // Each hero stays where it was seen, although another unit now stands for it.
        unit.draw(position.x, position.y, true);
        unit.speed = Player::normalSpeed;
    }
    // The count of living followers: 4 units with 2 dead give 1. The lower bound of 1 keeps the
    // unsigned subtraction from wrapping when everyone is dead, which gives 0.
    player.cutTrain(std::max<std::size_t>(party.size() - dead.size(), 1) - 1);
    // The leader may have jumped to another hero's place, so the old trail no longer leads up to
    // him.
    player.fillTrain();
    return dead;
}

}

Ref<Hero> createUnitByData(const HeroRef& heroInfo, bool isPlayer) {
    const auto unit = makeUnit(isPlayer);
    unit->setInfo(heroInfo);
    return unit;
}

Ref<Hero> createUnitByTemplete(const HeroRef& heroInfo, bool isPlayer) {
    const auto unit = makeUnit(isPlayer);
    unit->setHeroTempleteID(static_cast<int>(heroInfo->templeteID), heroInfo, true);
    return unit;
}

Ref<Hero> getPlayerUnit() {
    const auto team = InfoHero::getTeam();
    return team.empty() ? nullptr : createUnitByData(team.front(), true);
}

bool isAliveInRun(const HeroRef& hero) {
    return InfoDungeon::getHeroHP(hero->id).value_or(1) > 0;
}

// The listener runs last, when the new buffs are already on the units.
void onPartyChanged() {
    refreshTeamLeader();
    refreshTeamShrineBuff();
    tellUnitChange();
}

void tellUnitChange() {
    onUnitChange();
}

// A node that takes a new depth goes in front of its siblings of that depth.
void showLeaderInFront() {
    if (const auto leader = Player::current.lock()) showLeaderInFront(*leader);
}

void showLeaderInFront(engine::Node& leader) {
    // Setting the depth it already has would not count as a new one, so it goes up by one and
    // back. The depth ends unchanged, and only the order among siblings differs.
    const int depth = leader.getDepth();
    leader.setDepth(depth + 1);
    leader.setDepth(depth);
}

void refreshTeam(bool inDungeon) {
    if (!Player::current) return;
    std::vector<HeroRef> heroes = InfoHero::getTeam();
    // Positions are counted after the dead are dropped: from a team of A, B (dead), C the first
    // two units take A and C.
    if (inDungeon) std::erase_if(heroes, std::not_fn(isAliveInRun));
    matchParty(*Player::current.lock(), heroes, false);
}

void refillAll() {
    if (!Player::current) return;
    // The whole team is matched, the fallen included, so units are made for those whose bodies
    // left the file. Only then can the old bodies go.
    matchParty(*Player::current.lock(), InfoHero::getTeam(), true);
    const auto party = getTeam();
    for (const auto& link : std::exchange(deadUnitArr, {})) {
        // After a wipe the player itself is among the dead.
        const auto corpse = link.lock();
        if (corpse && std::ranges::find(party, corpse) == party.end()) corpse->removeFromParent();
    }
}

void regroup(const Callback<void()>& onRegroupOver) {
    const auto player = Player::current.lock();
    if (!player) return;
    // `handLeadOn` is needed only when the player itself has fallen, because the player object
    // must stay at the head of the file. Otherwise the dead followers simply drop out.
    const auto dead = player->battleData.die ? handLeadOn(*player) : player->removeDead();
    deadUnitArr.insert(deadUnitArr.end(), dead.begin(), dead.end());
    player->regroupTrain(onRegroupOver);
    if (!dead.empty()) announce();
}

void refreshTeamHp() {
    for (const auto& unit : getTeam()) unit->refreshHp();
    announce();
}

void refreshTeamShrineBuff() {
    if (!Player::current) return;
    const auto buffs = runBuffs();
    for (const auto& unit : getTeam()) {
        // Cleared first, so that repeated refreshes do not pile the same buffs up.
        unit->clearShrineBuff();
        for (const auto& [id, seed] : buffs) unit->addShrineBuff(id, seed);
    }
    announce();
}

void refreshTeamSneak(bool inBattle) {
    // In battle the party never sneaks, whatever points are left.
    const bool isSneaking = !inBattle && InfoDungeon::getSneakPoint() > 0;
    for (const auto& unit : getTeam()) {
        if (isSneaking) {
            unit->addLastingEffect(MiscConfig::sneak_effect);
        } else {
            unit->removeLastingEffect(MiscConfig::sneak_effect, true);
        }
        unit->runAfter(kSneakDelaySeconds,
                       [&hero = *unit, isSneaking] { hero.setOpacity(isSneaking ? kSneakOpacity : 255); });
    }
}

void refreshTeamLeader() {
    for (const auto& unit : getTeam()) unit->refreshSkillHud();
}

void refreshBattleData() {
    for (const auto& unit : getTeam()) unit->refreshBattleData();
}

void stopAllRevive() {
    for (const auto& unit : getTeam()) unit->stopRevive();
}

// A plain flag and not a count: one unlock ends any number of locks.
void lockHeroHP() {
    heroHPLocked = true;
}

void unlockHeroHP() {
    heroHPLocked = false;
}

// The unit change listener stays set; `clearUnitChangeListener` drops it.
void clear() {
    unlockHeroHP();
    deadUnitArr.clear();
}

void setUnitChangeListener(Callback<void()> callback) {
    onUnitChange = std::move(callback);
}

void clearUnitChangeListener() {
    onUnitChange = nullptr;
}

// The leader comes first. Without a player the list is empty, so loops over it need no check of
// their own.
std::vector<Ref<Hero>> getTeam() {
    return Player::current ? Player::current->getTrainUnits() : std::vector<Ref<Hero>>();
}

int getTeamNum() {
    return static_cast<int>(getTeam().size());
}

Ref<Hero> getUnit(int index) {
    const auto party = getTeam();
    return index >= 1 && index <= std::ssize(party) ? party[index - 1] : nullptr;
}

Ref<Hero> getHeroByID(HeroId id) {
    for (const auto& unit : getTeam()) {
        if (unit->info && unit->info->id == id) return unit;
    }
    return {};
}

// A fixed team has no positions of its own, so the place in the file serves. Otherwise the
// position leads to a hero and its id to a unit, and a hero whose unit has left the file yields
// nothing.
Ref<Hero> getHeroByPos(int pos) {
    if (InfoDungeon::isFixedTeam()) return getUnit(pos);
    const auto team = InfoHero::getTeamInPos();
    const auto found = team.find(pos);
    return found == team.end() ? nullptr : getHeroByID(found->second->id);
}

Ref<Hero> getRandomUnit(Random* random) {
    // Used only when the caller brings no generator; a caller's own is the one that draws
    // otherwise.
    Random fresh(random ? 0 : Unseeded::nextInt(1, kMaxSeed));
    const auto party = (random ? *random : fresh).order(getTeam());
    return party.empty() ? nullptr : party.front();
}

Ref<Hero> getDieHero() {
    const engine::Rect view{{}, engine::Director::viewSize()};
    // Searches the map and not the file, since `regroup` takes the fallen out of the file.
    for (const auto& clip : ClipOnMap::getUnitList({"hero"})) {
        const auto hero = clip.as<Hero>();
        if (!hero || !hero->map || !hero->battleData.die || !hero->getParent()) continue;
        if (view.contains(hero->getParent()->toScreen(hero->getPosition()))) return hero;
    }
    return {};
}

}

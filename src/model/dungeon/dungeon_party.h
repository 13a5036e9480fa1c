#pragma once

#include "model/hero/hero_ref.h"
#include "net/reply.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace proto {
struct fightOutcome;
struct shrineInfo;
}

/// The party between fights: its health, mana, runes and shrines (dungeon_party.cpp).
namespace InfoDungeon {

/// Absent until the server has told it.
std::optional<double> getHeroHP(HeroId heroId);
/// The share of the hero's maximum that is lost for the run, in percent.
double getHeroHPLose(HeroId heroId);
/// No hero on the map is standing.
bool checkAllDie();
/// No hero of the team has health left in the run.
bool idDeadout();
/// Adds the health and the damage dealt of each position that has a unit.
void uploadHeroHP(proto::fightOutcome& params);
/// Logic frames before a trap's hits show.
void setTrapHeroDelay(double frames);
double getModaoMP();
double getModaoMax();
void debugSetModaoMP(double mp);
int getSneakPoint();

struct SneakBuff {
    int id = 0;
    double time = 0;
};
SneakBuff getSneakBuff();

struct RuneSlot {
    int used = 0;
    int base_id = 0; ///< 0 in an empty slot.
    int num = 0;     ///< Uses left.
};
void prepareRune();
const std::vector<RuneSlot>& getRuneList();
/// Counted from 1; absent when there is no such slot.
std::optional<RuneSlot> getRune(int index);
void useRuneBattle(int index);

/// By slot, from 1. Those beyond `getShrineMax` are the lucky ones.
const std::map<int, proto::shrineInfo>& getShrineData();
int getShrineMax();
void removeShrine(const proto::shrineInfo& record, OnSuccess onSuccess = {}, OnError onFailure = {});
void refreshShrine();
void clearShrine();
std::vector<proto::shrineInfo> getLuckyShrineList();
int countShrine(const std::optional<std::set<int>>& buffTypes = {});

}

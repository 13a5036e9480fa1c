#pragma once

#include "base/callback.h"
#include "model/hero/hero_ref.h"
#include "runtime/event_name.h"
#include "world/unit/player.h"

class Random;

/// Turns the hero team into the party on the map: the player, the followers, and the fallen where they lie.
/// "team_refresh_team" tells that its members, their health or their buffs were refreshed.
namespace TeamManager {

/// The members, their health or their buffs were refreshed; the pet was changed.
inline constexpr EventName kRefreshTeam{"team_refresh_team"};
inline constexpr EventName kRefreshPet{"team_refresh_pet"};

enum class TYPE { HERO = 1, PET = 2 };

/// Down while a party is being built: monsters do not engage until it is up.
inline bool ready = false;
/// Heroes do not take their health from the run while it is set.
inline bool heroHPLocked = false;

/// What the exit that led here says about the entrance.
struct EnterInfo {
    std::string tag;
    std::optional<int> x; ///< a tile, in place of the entrance's own
    std::optional<int> y;
};

/// Where the party stood.
struct TrainInfo {
    double x = 0;
    double y = 0;
    std::optional<double> angle;
    std::optional<int> d;
    TrainPoints train;
};

// ---- Building the party, on `Map::current`

/// `fixedEnter` ("x,y") or `fixedIndex` choose among the entrances. `noEnterAction` skips the walk or fall in.
void createUnitsOnMap(const EnterInfo& enterInfo = {}, bool noEnterAction = false, std::string_view fixedEnter = {},
                      std::string_view fixedIndex = {});
void createUnitsOnRecover(const TrainInfo& trainInfo);
/// Puts the party that is there back where it stood.
void recoverTrain(const TrainInfo& trainInfo);

/// A player becomes `Player::current`.
Ref<Hero> createUnitByData(const HeroRef& heroInfo, bool isPlayer = false);
Ref<Hero> createUnitByTemplete(const HeroRef& heroInfo, bool isPlayer = false);
/// A new player for the first hero of the team; absent without heroes.
Ref<Hero> getPlayerUnit();

// ---- Keeping it up to date. Without a player these do nothing.

/// Dresses the units from the team, by position; with `inDungeon`, from those of it who live.
void refreshTeam(bool inDungeon = false);
/// Also heals and revives them, and takes the fallen away.
void refillAll();
/// After a battle: the first living hero leads, and the others walk back into file.
void regroup(const Callback<void()>& onRegroupOver = {});

void refreshTeamHp();
void refreshTeamShrineBuff();
void refreshTeamSneak(bool inBattle = false);
void refreshTeamLeader();
void refreshBattleData();
void stopAllRevive();
/// Pets come out only in battles, so there is nothing to do.
inline void refreshPets() {}

void lockHeroHP();
void unlockHeroHP();
/// When the scene is cleared.
void clear();

/// A hero of whom the run has no record counts as alive.
bool isAliveInRun(const HeroRef& hero);
/// Gives a new or changed party its buffs, and tells the listener.
void onPartyChanged();
/// Runs the listener that `setUnitChangeListener` set, if any.
void tellUnitChange();
/// Draws the leader in front of the followers that share its spot until the party walks, so that the one seen there is
/// the first of the team and not the last to join: the player's own party, or another player's.
void showLeaderInFront();
void showLeaderInFront(engine::Node& leader);
/// Runs after a party has been built or matched to the team. There is one.
void setUnitChangeListener(Callback<void()> callback);
void clearUnitChangeListener();

// ---- Look-ups. Indices count from 1, the leader; what is not found is absent.

std::vector<Ref<Hero>> getTeam();
inline std::vector<Ref<Hero>> getUnits() {
    return getTeam();
}
int getTeamNum();
Ref<Hero> getUnit(int index);
inline Ref<Hero> getHeroByIndex(int index) {
    return getUnit(index);
}
Ref<Hero> getHeroByID(HeroId id);
/// By position in the team, which the fallen keep.
Ref<Hero> getHeroByPos(int pos);
Ref<Hero> getRandomUnit(Random* random = nullptr);
/// Among all heroes on the map, one whose body lies inside the view: what the revive lesson points at. A body left
/// behind in an earlier room is none.
Ref<Hero> getDieHero();

}

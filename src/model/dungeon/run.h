#pragma once

#include "model/dungeon/info_dungeon.h"

/// The state behind `InfoDungeon`, for its own sources.
namespace InfoDungeon {

/// The maps of a run, or of a gap stage.
struct Floors {
    std::vector<std::int64_t> mapSeedArr;
    /// By map, then by event.
    std::vector<std::vector<Ref<EventInfo>>> eventInfoMap;
    int currentMapIndex = 0;
    /// Of the current map: by event, the index of its final relic.
    std::map<int, int> finalRelics;
};

/// What ends with the run.
struct Run {
    RunPlan::Identity identity;
    std::optional<int> dungeonLevel;
    int questLevel = 0;
    int questSeed = 0;
    int passCount = 0;
    int passTotal = 0;
    int missionID = 0;
    std::int64_t questDbID = 0;
    Stage stage;
    Floors floors;

    std::string gapID;
    Floors gap;

    std::map<int, proto::shrineInfo> shrines;
    std::map<HeroId, double> heroHpData;
    std::map<HeroId, double> heroHpLoseData;
    double modaoMp = 0;
    double modaoMax = 0;
    int sneakPoint = 0;
    /// The way home is asked for and not refused.
    bool isEnding = false;
};

/// What outlasts a run, until the server says otherwise.
struct Lasting {
    int abyssMaxLayer = 0;
    int abyssMaxLevel = 0;
    int abyssLayer = 0;
    int enterLayer = 0;
    std::int64_t dungeonSeed = 0;
    std::int64_t session = 0;
    proto::dungeonQuery queryInfo;

    std::map<int, std::map<int, double>> probUpMap;
    std::map<int, RunPlan::ActvStock> actvMonster;
    std::vector<int> unionBuffData;
    int speedup = 0;
    std::int64_t autopick_time = 0;
    int autopick_curr = 0;
    int layerSafe = 0;
    RunPlan::Modifier mutate;
    RunPlan::Modifier terrain;
    double timeStart = 0;
    double timeUsed = 0;
};

inline Run run;
inline Lasting lasting;

inline constexpr char kHashRefused[] = "doBattle_err_check_hash";

/// The gap's while the party is in one.
Floors& floors();
/// Absent when the current map has no such event.
Ref<EventInfo> findEventInfo(int eventIndex);
/// Replaces the shrines, and refreshes the party's buffs.
void setShrines(const std::vector<proto::shrineInfo>& shrines);

/// Adds the runes used, the heroes and the support caster's mana.
void describeFight(proto::fightOutcome& outcome);

/// The digest of the fight's integrity record, and the integrity value that seals it, taken now.
struct FightSeal {
    std::string check;
    std::string hash;
};
FightSeal sealOf(int eventIndex, bool isDrama);
/// A report of either kind.
template <class Report>
void sealFight(Report& report, int eventIndex, bool isDrama = false) {
    FightSeal seal = sealOf(eventIndex, isDrama);
    report.check = std::move(seal.check);
    report.hash = std::move(seal.hash);
}

/// Tells analytics which runes the fight has used.
void trackRunesUsed();

/// After a fight that the server does not believe.
void offerRetry();

void listenToEvents();
void listenToRelics();
void listenToParty();

}

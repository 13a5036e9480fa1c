#pragma once

#include "engine/color.h"
#include "model/hero/hero_ref.h"
#include "model/item/item_count.h"
#include "net/reply.h"
#include "proto/hero.h"
#include "runtime/event_listener.h"
#include "runtime/row.h"

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class AttrSet;

/// The player's heroes. Changes are told as "hero", with the ids. Whatever takes a record also takes one that is not
/// in the roster: a tavern offer, a preview, another player's hero.
namespace InfoHero {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"hero"};

using proto::heroInfo;

/// A hero has gained experience; its record follows in a push of its own.
inline constexpr Signal<proto::hero_add_exp> kAddExp{"hero_add_exp"};

/// The attributes that grow with the level, in the order in which they are drawn and shown.
inline constexpr std::array<std::string_view, 3> kMainAttributes{"hp", "atk", "def"};

// ---- The roster (info_hero.cpp)

/// Forgets what an earlier start held, and listens for the pushes.
void init();
/// Forgets every hero and the new ones waiting to be shown, as before the first login.
void forget();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void sync(const proto::hero_sync& push);
void syncRemove(const proto::hero_sync_remove& push);
void onAddExp(const proto::hero_add_exp& push);
void onDropRandom(const proto::hero_drop_random& push);

/// While locked, heroes that are granted wait for their pop-up; unlocking shows them one after another.
void setHeroDropLocked(bool locked);
bool isHeroDropLocked();
/// Unlocks, and forgets the heroes that waited. The roster stays.
void clear();

using Filter = Callback<bool(const heroInfo&)>;
/// A less-than. Heroes that it leaves level stay in the order of their ids.
using Order = Callback<bool(const heroInfo&, const heroInfo&)>;

/// Whether a query has succeeded yet.
bool isLoaded();
bool hasHero();
/// Absent when the player has no such hero.
HeroRef getHero(HeroId id);
/// The hero that the player steers on the map, or else the first of the team.
HeroRef getHero();
/// Without an order: the team by position, then the bench by level, quality and id.
std::vector<HeroRef> getAll(const Filter& filter = {}, const Order& order = {});
/// The heroes that are ready for their next job. Without an order: as `getAll`, regardless of quality.
std::vector<HeroRef> getTransferList(const Filter& filter = {}, const Order& order = {});

struct Count {
    int owned = 0;
    /// What the tavern's level allows.
    int max = 0;
};

Count count();
int getMaxLevel();
std::optional<HeroId> getIDBybaseID(int baseID, bool isBaseJob = false);
HeroRef findGuideHero(int heroClass, int quality, bool inTeam);
HeroRef getTopLevelSP(int spID);

// ---- What a record says of its hero (hero_identity.cpp)

/// The row of "hero": its class and its job.
Row getJob(const heroInfo& hero);
int getQuality(const heroInfo& hero);
/// The name to show: a true special hero goes by the name of its line.
std::string getName(const heroInfo& hero);
bool isSp(const heroInfo& hero);
bool isTrueSp(const heroInfo& hero);
std::vector<Row> getSpStoryList(const heroInfo& hero);
/// The equipment positions whose look the player has hidden.
std::set<int> getAvatarHideMap(const heroInfo& hero);
/// The personalities that the hero may take, in the order in which they are shown.
std::vector<int> getAffixList(const heroInfo& hero);

// A developer's override of a hero's battle attributes by a row of "attr_test".
void setDebugAttr(HeroId heroID, int attrTestID);
/// Absent when there is none, and outside developer mode.
Row getDebugAttr(HeroId heroID);
void clearDebugAttr(HeroId heroID);

// ---- Jobs, levels and skills (hero_levels.cpp). Levels run on through all jobs unless they are "shown" ones.

/// From the first job of the chain up to `baseID`.
std::vector<int> getJobTree(int baseID);
int getBaseJob(int baseID);
/// Absent for a first job.
Row getPreJob(int baseID);
/// The job of the same chain at `jobLevel`; absent when the chain has none.
Row getJobLevelCSV(int baseID, int jobLevel);

struct Progress {
    std::int64_t exp = 0;
    std::int64_t expNeeded = 0;
    int level = 0;
    /// The lower of the job's cap and the tavern's.
    int levelMax = 0;
    // Counted from the start of the job, or of the peak star.
    int shownLevel = 0;
    int shownLevelMax = 0;
    int shownJobMax = 0;
};

Progress getExp(const heroInfo& hero);
bool checkExpFull(HeroId id);

struct Tier {
    int shownLevel = 0;
    int jobLevel = 0;

    bool operator==(const Tier&) const = default;
};

/// Where `level` lies on the hero's chain. With `isUpper`, a job's cap counts as the first level of the next.
Tier getFinalLevel(const heroInfo& hero, int level, bool isUpper = false);
/// As `getFinalLevel` with `isUpper`, but never beyond the last job.
int getJoblevel(const heroInfo& hero, int level);

struct Experience {
    int level = 1;
    /// Inside the level.
    std::int64_t exp = 0;
    std::int64_t expNeeded = 0;

    bool operator==(const Experience&) const = default;
};

std::int64_t getExpTotal(int level, std::int64_t exp);
/// Where `exp` leads from nothing.
Experience getTotalLevel(std::int64_t exp);
/// At the top of the ordinary levels, what is not spent stays as `exp`.
Experience getExpAdded(int startLevel, std::int64_t startExp, std::int64_t exp);
std::int64_t getExpDiff(int startLevel, std::int64_t startExp, int endLevel, std::int64_t endExp);

enum class STAR_TYPE { NORMAL = 0, PEAK = 1 };

struct Stars {
    STAR_TYPE type = STAR_TYPE::NORMAL;
    int count = 0;
};

Stars getStar(const heroInfo& hero);

struct ArtifactGate {
    bool isOpen = false;
    int jobLevel = 0;
};

ArtifactGate isArtifactReady(const heroInfo& hero);

/// The branch, 1 or 2, that the hero follows at `jobLevel`.
int getBranch(const heroInfo& hero, int jobLevel);
/// The id of the active skill: the job's, with the branch of each job level as a decimal digit.
int getSkill(const heroInfo& hero);
int getActiveSkill(const heroInfo& hero);
int getSkillByPos(const heroInfo& hero, int pos);
/// `index` is 1 or 2.
int getSwitchSkill(const heroInfo& hero, int index);

struct SkillDesc {
    bool enabled = false;
    std::string desc;
};

/// One entry for each stage of the skill. Without a hero only the first is enabled.
std::vector<SkillDesc> getSkillDescList(int skillID, const heroInfo* hero = nullptr);

int getCardTotal(const heroInfo& hero);
std::optional<int> getCardOpenJobLevel(const heroInfo& hero, int pos);
std::optional<int> getFreeCardPos(const heroInfo& hero);

// ---- Score, growth and quality (hero_score.cpp)

/// `customPetAttr` takes the place of the share that the player's pets give.
std::int64_t getScore(const heroInfo& hero, const AttrSet* customPetAttr = nullptr, bool noDust = false);
/// Between these two, each hero's score is worked out once, whatever the other arguments. Put them around a sort.
void buffScoreStart();
void buffScoreOver();
/// Of the heroes in the team.
std::int64_t getScoreAll();
/// With the pets' share.
std::int64_t getTeamScore();
std::int64_t getMaxScore();

/// The growth of a main attribute, in percent of the level's base value.
double getAttrRatio(const heroInfo& hero, std::string_view attr);
/// The number that is shown beside the grade.
double getGrowthValue(const heroInfo& hero, std::string_view attr);

struct Rank {
    /// Empty until growth grades are unlocked.
    std::string name;
    engine::Color color;
};

Rank getAttrRank(const heroInfo& hero, std::string_view attr);

/// The colours of everything that has a quality, not only of heroes. White for an unknown one.
engine::Color getQualityColor(int quality);
std::string getQualityColorStr(int quality);
std::string getQualityName(int quality);
/// From red at 0 over yellow to green at 1.
engine::Color getHpColor(double percent);

// ---- Peak levels, perks and sigil sets (hero_peak.cpp)

bool isPeakReady(const heroInfo& hero);
bool isPeak(const heroInfo& hero);
int peakMaxLevel();

struct PeakStep {
    /// Of "hero_peak_level"; absent for a level that has none.
    Row row;
    /// The highest shown level of the row's star.
    int starLevelMax = 0;
};

PeakStep getPeakCSV(int heroLevel);

struct PerkTier {
    /// The tier's number, which is also the points earned by opening it.
    int points = 0;
    /// The peak step that opens it.
    int level = 0;
    /// The hero's choice, or 0.
    int id = 0;
    std::vector<int> ids;
};

struct PerkCache {
    std::vector<PerkTier> tiers;
    std::map<int, int> tierOfLevel;
    std::map<int, int> tierOfPerk;
};

const PerkCache& getPerkLevelCache();

struct PerkPoints {
    int unspent = 0;
    int earned = 0;
};

PerkPoints getPerkPoints(const heroInfo& hero);
std::vector<PerkTier> getPerkList(const heroInfo& hero);
/// The row of "sigil_set", whose id is the number of open positions; absent below the first. With `isDisplay`, a hero
/// that waits at its job's cap is shown the set of the level below.
Row getSigilSet(const heroInfo& hero, bool isDisplay = false);

// ---- The team (hero_team.cpp)

/// In marching order. A stage may bring its own team, or admit one hero alone.
std::vector<HeroRef> getTeam();
std::map<int, HeroRef> getTeamInPos();
int countTeam();
// These look at the roster only, whatever the stage.
HeroRef getHeroByPos(int pos);
std::map<int, HeroId> getPosMap();
int getTeamMainLevel();
int getTeamMax();

/// The server applies the moves together. Position 0 is the bench.
void setposQueue(std::vector<proto::heroMove> queue, OnSuccess onSuccess = {}, OnError onFailure = {});
void setpos(HeroId id, int pos, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Whoever holds `pos` takes the hero's place.
void switchPos(HeroId id, int pos, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Closes the gaps between positions.
void solidPos(OnSuccess onSuccess = {}, OnError onFailure = {});
/// Where several heroes hold one position, all but the strongest go to the bench.
void autoOff();

// ---- Requests (hero_requests.cpp). The changed records come by push, before the reply.

/// The branch, 1 or 2, of each job level from 1 up.
using Branches = std::vector<std::int64_t>;

/// Advances to the next job, with branch `enc`.
void transfer(HeroId id, int enc, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Chooses all branches anew.
void reborn(HeroId id, Branches enc_list, OnSuccess onSuccess = {}, OnError onFailure = {});
void dustSelect(HeroId id, Branches enc_list, OnSuccess onSuccess = {}, OnError onFailure = {});
void setAutoSkill(HeroId id, bool isAuto, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Sets the switch on the record alone, without asking the server or telling anyone.
void markAutoSkill(HeroId id, bool isAuto);
void dismiss(HeroId id, OnReply<proto::hero_dismiss> onSuccess = {}, OnError onFailure = {});
void setName(HeroId id, const std::string& name, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Rolls new growth seeds, which `washConfirm` keeps.
void washPreview(HeroId id, OnReply<proto::hero_wash_preview> onSuccess = {}, OnError onFailure = {});
void washConfirm(HeroId id, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Swaps the levels of two heroes.
void exchange(HeroId id_low, HeroId id_high, Branches enc_list, OnSuccess onSuccess = {}, OnError onFailure = {});
void setAffix(HeroId id, int affix_id, int item_id, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Switches the look of equipment position `pos` between shown and hidden.
void setAvatarHide(HeroId id, int pos, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Switches the lock that keeps a hero from being dismissed.
void lock(HeroId id, OnSuccess onSuccess = {}, OnError onFailure = {});
void peakUp(HeroId id, OnSuccess onSuccess = {}, OnError onFailure = {});
void perkSelect(HeroId id, int perkID, OnSuccess onSuccess = {}, OnError onFailure = {});
void setSigilColor(HeroId id, int pos, OnSuccess onSuccess = {}, OnError onFailure = {});

std::vector<ItemCount> getRebornCost(const heroInfo& hero);

}

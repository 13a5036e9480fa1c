#pragma once

#include "model/hero/info_hero.h"
#include "model/pet/pet_ref.h"
#include "proto/pet.h"
#include "runtime/event_name.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The player's pets. Changes are told as "pet", with the ids. Whatever takes a record also takes one that the player
/// does not own: a preview, a stage's pet, another player's.
namespace InfoPet {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"pet"};

using proto::petInfo;

/// A pet has gained experience; its record follows in a push of its own.
inline constexpr Signal<proto::pet_add_exp> kAddExp{"pet_add_exp"};

// ---- The records (info_pet.cpp)

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void sync(const proto::pet_sync& push);
void syncRemove(const proto::pet_sync_remove& push);
void onAddExp(const proto::pet_add_exp& push);
void onBorn(const proto::pet_born& push);

using Filter = Callback<bool(const petInfo&)>;
/// A less-than.
using Order = Callback<bool(const petInfo&, const petInfo&)>;

/// Absent when the player has no such pet.
PetRef getPet(PetId id);
/// Without an order: the team by slot, then the others by level, quality and id.
std::vector<PetRef> getAll(const Filter& filter = {}, const Order& order = {});
/// The pet of the highest quality among those that pass.
std::optional<PetId> getBestQualityIDByFunc(const Filter& filter);

struct Count {
    int owned = 0;
    /// What the pet building's level allows.
    int max = 0;
};

Count count();

struct Name {
    std::string name;
    /// It is the species' name, not one that a player gave.
    bool isDefault = false;
};

/// The row of "pet": one stage of one species.
Row getStage(const petInfo& pet);
Name getNameDefault(const petInfo& pet);
std::string getName(const petInfo& pet);
/// The items that the species eats.
std::vector<int> getFoodList(const petInfo& pet);

// ---- The team (pet_team.cpp). An index counts from 1 through `getTeam`.

/// By slot. A stage may bring its own pets, or admit none.
std::vector<PetRef> getTeam();
PetRef getPetByPos(int pos);
PetRef getPetByIndex(int index);
/// The open slots.
int getPosMax();
/// The level of the pet building that opens the slot.
int getLevelForPos(int pos);

/// The server applies the moves together. Slot 0 is none.
void setposQueue(std::vector<proto::petMove> queue, OnSuccess onSuccess = {}, OnError onFailure = {});
void setpos(PetId id, int pos, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Where several pets hold one slot, all but the strongest leave it.
void autoOff();

/// Of the pet that fights; the others wait on the bench.
int getPetIndex();
/// Does nothing and calls nothing during a battle, or for the pet that is active already.
void setPet(int index, OnSuccess onSuccess = {}, OnError onFailure = {});
/// The model keeps nothing about a battle, so there is nothing to do.
inline void onBattleStart() {}

struct PassiveBuff {
    struct Buff {
        int id = 0;
        /// The camp: 1 the pet's own, 2 the other.
        int target = 0;
        double time = 0;
    };

    Buff buffData;
    PetRef petInfo;
};

/// What the talents of the bench give in battle, one talent for each species.
std::vector<PassiveBuff> getPassiveBuff();
std::vector<PassiveBuff> getPassiveBuff(const std::vector<PetRef>& petCopy, int petCopyIndex);
/// The rows of "pet_passive" for the species of a stage, from talent level 1 up.
std::vector<Row> getPassiveList(const Row& stage);

// ---- Stages, levels and growth (pet_levels.cpp). Levels run on through all stages unless they are "shown" ones.

/// From the species' first stage up to `baseID`.
std::vector<int> getJobTree(int baseID);
/// The first stage, which names the species.
int getBaseJob(int baseID);
std::optional<int> getPreJob(int baseID);
/// The stage of the same species at `jobLevel`; absent when it has none.
Row getJobLevelCSV(int baseID, int jobLevel);
/// The stage of a pet of this species at `level`. A stage's cap already counts as the next stage.
int getJoblevel(const petInfo& pet, int level);

/// Under the caps of the player's pet building, or of one at `customBuildingLevel`.
InfoHero::Progress getExp(const petInfo& pet, std::optional<int> customBuildingLevel = {});

bool isPeakReady(const petInfo& pet);
bool isPeak(const petInfo& pet);
int peakMaxLevel();
/// The row is of "pet_peak_level".
InfoHero::PeakStep getPeakCSV(int petLevel);
InfoHero::Stars getStar(const petInfo& pet);

/// The growth of a main attribute, in percent of the level's base value.
double getAttrRatio(const petInfo& pet, std::string_view attr);
/// The number that is shown beside the rank.
double getGrowthValue(const petInfo& pet, std::string_view attr);
InfoHero::Rank getAttrRank(const petInfo& pet, std::string_view attr);

// ---- Scores (pet_score.cpp)

std::int64_t getScore(const petInfo& pet);
/// Of the player's pets in the slots, whatever the stage.
std::int64_t getScoreAll();
/// Between these two, each pet's score is worked out once. Put them around a sort.
void buffScoreStart();
void buffScoreOver();
std::int64_t getEquipScore(int equipID);

// ---- Equipment, costs and requests (pet_growth.cpp). The changed records come by push, before the reply.

/// The item worn in that slot.
std::optional<int> getEquipOnPet(const petInfo& pet, int equipPos);
std::optional<int> getEquipOnPet(PetId id, int equipPos);
std::vector<int> getEquipListOnPet(const petInfo& pet);
std::vector<int> getEquipListOnPet(PetId id);
std::string getEquipClassDesc(int equipID);

/// The number for that stage in a cell such as "5,20"; 0 when it has none.
std::int64_t countAtStage(const Cell& counts, int jobLevel);
/// What the next evolution costs, by item id.
std::vector<ItemCount> getTransferMats(const petInfo& pet);
/// One quality-up item, and what the evolutions so far would have cost more at the quality of `newPet`.
std::vector<ItemCount> getQualityUpMats(const petInfo& pet, const petInfo& newPet);
/// Whether fusing `material` into `pet` is allowed, and would improve some growth.
bool isSynthMaterial(const petInfo& material, const petInfo& pet);
std::vector<PetRef> getSynthListFor(const petInfo& pet);

void dismiss(PetId id, OnReply<proto::pet_dismiss> onSuccess = {}, OnError onFailure = {});
void sell(std::vector<PetId> ids, OnReply<proto::pet_sell> onSuccess = {}, OnError onFailure = {});
void setName(PetId id, const std::string& name, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Switches the lock that keeps a pet from being released or fused.
void lock(PetId id, OnSuccess onSuccess = {}, OnError onFailure = {});
void equipon(int equipID, PetId petID, OnSuccess onSuccess = {}, OnError onFailure = {});
void equipoff(int equipID, PetId petID, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Evolves to the next stage.
void transfer(PetId id, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Uses up the pet `synth_id`.
void synth(PetId id, PetId synth_id, OnReply<proto::pet_synth> onSuccess = {}, OnError onFailure = {});
/// Swaps level, experience and stage; each pet stays of its species.
void exchange(PetId id_1, PetId id_2, OnSuccess onSuccess = {}, OnError onFailure = {});
void qualityUp(PetId id, OnSuccess onSuccess = {}, OnError onFailure = {});
void peakUp(PetId id, OnSuccess onSuccess = {}, OnError onFailure = {});
void passiveUp(PetId id, OnSuccess onSuccess = {}, OnError onFailure = {});

}

#pragma once

#include "base/ref.h"
#include "model/attr/combat_attr.h"
#include "net/reply.h"
#include "proto/modao.h"
#include "runtime/event_listener.h"

#include <optional>
#include <vector>

/// The party's support caster: its skills, whose changes are told as "modao", and the mana that they spend.
namespace InfoModao {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"modao"};

/// Carries the new value when the mana was set outright; otherwise read `getMp`.
inline constexpr Signal<std::optional<double>> kManaChanged{"modao_mana"};
inline constexpr EventName kManaMaxChanged{"modao_mana_max"};

// ---- The skills (info_modao.cpp)

using SkillRef = Ref<const proto::modaoSkillInfo>;

/// Forgets what an earlier start held, and listens for the pushes.
void init();
/// Whether the support building stands.
bool enabled();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::modaoInfo& data);
void sync(const proto::modao_sync& push);

struct SkillEntry {
    int base_id = 0;
    int index = 0;
    int level = 0;
    int pos = 0;
};

/// Every support skill, learnt or not, by `index`.
std::vector<SkillEntry> getSkills();
SkillRef getSkill(int baseId);

struct SkillLevel {
    int level = 0;
    int max = 0;
};

SkillLevel getSkillLevel(int baseId);
std::optional<int> getPosBySkill(int baseId);
SkillRef getSkillByPos(int pos);
/// The row of "skill" whose cost leads from `level` to the next; absent when the family has no such level.
Row getLevelRow(int baseId, int level);

/// Position 0 takes the skill off.
void equipSkill(int baseId, int pos, OnReply<proto::modao_equip> onSuccess = {}, OnError onFailure = {});
void skillLvup(int baseId, OnReply<proto::modao_lvup> onSuccess = {}, OnError onFailure = {});
/// Whether every level of every support skill is paid with this item.
bool checkLvupResource(int itemId);
/// How many skills could be levelled now.
int countLvup();

// ---- The mana pool (modao_mana.cpp). It is a working copy: the run carries the mana from battle to battle.

/// Empties the pool, as before any run.
void forgetMp();
/// Takes the run's mana. It regenerates only `inBattle`.
void initDungeon(bool inBattle);
/// Whether a buff with these entries calls for `refreshModaoData`.
bool checkModaoAttr(const std::vector<CombatAttr::BuffAttr>& attrList);
void refreshModaoData();
/// The set itself, which a mode may change until the next refresh. Empty before the first.
AttrSet& getModaoData();

struct Mana {
    double current = 0;
    double max = 0;
};

Mana getMp();
double getMpMax();
/// How far below 0 mana may be spent, as a fraction of the maximum.
double getMpDepth();
bool checkMp(double cost);
bool useMp(double cost);
void addMp(double value);
/// Folds what has regenerated into the stored value.
void balanceMp();
/// For the death of a monster of this row of "monster".
void addMpKill(int monsterBaseId);
void addMpKillTD(double value);
/// For the fall of a hero.
void addMpGetKill();
/// Shows a value that the server has yet to confirm.
void fakeMp(double value);
void refreshMp(bool maxChanged);
void battleOver();
/// For the developer console.
void refill();

}

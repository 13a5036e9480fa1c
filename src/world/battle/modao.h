#pragma once

#include "runtime/event_listener.h"
#include "world/battle/caster.h"
#include "world/battle/skill_pack.h"

#include <map>

/// The party's support caster, which has no body: it casts the equipped support skills, for mana, and the run's runes.
///
/// Slots listen to it as to a hero, for `Caster::kSkillCD`, that of each skill and `kSharedCD`.
class Modao : public Object, public EventTarget {
public:
    /// The cooldown that a support skill starts for every slot.
    static constexpr Signal<SkillCD> kSharedCD{"shared_cd"};
    /// The support caster stops to aim, and goes on.
    static constexpr EventName kPause{"modao_pause"};
    static constexpr EventName kResume{"modao_resume"};

    /// That of the running scene, which makes it once its map is current.
    static inline Ref<Modao> current;

    Modao();

    /// Builds every pack anew. Each cast of the battle draws from the start of this seed's sequence.
    void initBattle(int seed);
    /// By position, from 1. What is not found is absent.
    Ref<SkillPack> getActiveSkill(int position) const;
    const std::map<int, Ref<SkillPack>>& getSkills() const { return skills_; }
    Ref<SkillPack> getSkillPack(int skillID) const;
    Ref<SkillPack> addSkill(int skillID, bool trigger = true);
    Ref<SkillPack> getItemSkillPack(int itemID);

    /// The casters of a support skill and of a rune.
    Ref<Caster> getBattleData(int level, int supportSkillID) const;
    Ref<Caster> getItemBattleData(int level) const;

    /// False if the mana does not suffice. Cooldowns are for the slots to heed.
    bool castSkill(const Ref<SkillPack>& pack, const SkillTarget& target, bool isItem = false);
    /// Without a `proxy`, the pack's own caster casts.
    void castDo(const Ref<SkillPack>& pack, const SkillTarget& target, const Ref<Caster>& proxy = {});

    /// The player starts and stops aiming. The battle runs on meanwhile.
    void onPause();
    void onResume();

private:
    Ref<SkillPack> getOrAddSkill(int skillID, bool trigger);
    void startCooldown(SkillPack& pack);
    void chainTriggerSkill(const SkillPack& pack, const SkillTarget& target, const Ref<Caster>& caster);

    Weak<Map> map_;
    int warSeed_ = 0;
    std::map<int, Ref<SkillPack>> skills_;
    std::map<int, int> skillIndexMap_;
};

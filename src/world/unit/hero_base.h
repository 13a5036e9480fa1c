#pragma once

#include "model/hero/hero_ref.h"
#include "world/unit/combat_unit.h"

/// What the party's heroes and the copies of stored teams share: a look made from a record, an active skill or two
/// stances, and casts by hand.
class HeroBase : public CombatUnit {
public:
    struct SwitchSkill {
        int index = 1;
        bool noCD = false; ///< the slot starts no cooldown
    };
    /// It changed its stance.
    static constexpr Signal<SwitchSkill> kSwitchSkill{"switch_skill"};
    /// Its look was built anew.
    static constexpr EventName kUpdateAvatar{"update_avatar"};
    struct HandCast {
        Ref<SkillPack> skillPack;
        SkillTarget target;
    };

    /// The job's row with the record's body, hair and name, and a field "avatar_N" for each layer.
    static Row combineData(const proto::heroInfo& heroInfo);

    int infoLevel() const override;
    std::int64_t infoID() const override;
    void setData(const Row& row) override;
    void setBattleData(AttrSet base) override;
    virtual void refreshHp() = 0;
    /// Raises `kUpdateAvatar`.
    void updateAvatar() override;

    // ---- Skills. A job with stances is never in auto mode.

    virtual void setAutoSkill(bool isAuto) = 0;
    bool isAutoSkill() const { return autoManual; }
    void updateSkill();
    /// Takes the skills of stance 1 or 2.
    void updateSwitchSkill(std::optional<int> index = {});
    /// Changes to that stance, or else to the other, and restarts every cooldown.
    void switchSkill(std::optional<int> index = {}, bool noCD = false);
    Ref<SkillPack> getActiveSkill() const override { return activeSkill; }

    /// Casts the active skill at whatever suits it. True if the cast has started or is queued.
    bool quickCast();
    /// While a skill is striking the cast waits, in place of any that did.
    void castHandSkill(const Ref<SkillPack>& skillPack, const SkillTarget& target);
    void onCastOver() override;
    void interruptSkill() override;

    HeroRef info;
    Ref<SkillPack> activeSkill;
    std::optional<int> skillSwitchIndex;
    std::optional<HandCast> readyHandSkill;
    /// By skill family, what its artifact adds to the skill's id.
    std::map<int, int> skillChangeMap;

protected:
    explicit HeroBase(std::string_view type);

    void onCleanup() override;

    /// The stance that `updateSwitchSkill` takes when it is given none.
    virtual int defaultStance() const = 0;
    int recordedStance() const;
    /// The row with the layers that `source`'s numbered avatar columns name.
    static Row withAvatarColumns(Row row, const Row& source);
    void addBuffsOfCard(const proto::cardInfo& card);
    /// Stores what the attribute model gave.
    void takeAttributes(CombatAttr::HeroAttr model);
    /// What `CombatAttr::suitStart` gives the suits' buffs with.
    void addSuitBuff(int buffID);
    void followHealth() { battleData.die = battleData.hp <= 0; }

private:
    void addActiveSkill(int skillID);
    bool isStrikingWithSkill() const;
    bool isCharged(const SkillPack& pack) const;
};

#pragma once

#include "engine/script.h"
#include "model/attr/combat_attr.h"
#include "world/battle/battle_mode.h"
#include "world/battle/caster.h"
#include "world/battle/skill_pack.h"
#include "world/unit/buff.h"
#include "world/unit/flight.h"
#include "world/unit/hate_list.h"
#include "world/unit/unit.h"
#include "world/unit/unit_buffs.h"
#include "world/unit/unit_display.h"
#include "world/unit/unit_mind.h"

#include <string>
#include <type_traits>

class GaugeBar;
class UnitBars;
struct AttackPack;
struct SkillWarning;
struct monsterSetPack;

/// The steps of a cast, in the order 1, 2, (5, 2) ..., 3, 4.
enum class CastStep { kIdle = 0, kWindUp = 1, kStrike = 2, kRecovery = 3, kSettle = 4, kRepeat = 5 };

/// The rest of one strike of `CombatUnit::castDo`.
struct CastOptions {
    SkillTarget castPosition; ///< where its effect starts; by default at the caster
    Ref<SkillPack> skillPack;
    SkillTarget target;          ///< by default that of the running cast
    Ref<Caster> caster;          ///< by default the unit
    bool isBuffTrigger = false;  ///< a buff set it off, so it fires no attack or skill triggers
    Ref<const AttrSet> snapshot; ///< handed on to the buffs that it gives
    bool useSnapshot = false;    ///< it strikes with `snapshot` in place of the unit's attributes
};

/// The battle side of every unit that fights. It lives on the map throughout, and fights while `WarMachine` holds it.
///
/// Times are battle frames unless the map clock is named. The server repeats battles, so the order of the draws from
/// `warRandom`, and with it the order of the steps of a tick and of a hit, is part of the contract.
class CombatUnit : public Unit, public Caster {
    friend class Flight;
    friend class UnitBuffs;
    friend class UnitDisplay;
    friend class UnitMind;

public:
    using BUFF_TYPE = ::BUFF_TYPE;
    using BUFF_TIMING = ::BUFF_TIMING;
    /// The column "damage_trigger_cond" of "skill". With any other value the trigger always fires.
    enum class DAMAGE_TRIGGER { CRITICAL = 1, HP_LOWER = 2, HP_HIGHER = 3, HAS_BUFF = 11, NONE_BUFF = 12 };
    enum class HPBAR_STYLE { CIRCLE = 1, BAR = 2 };
    static constexpr HPBAR_STYLE CURRENT_HPBAR_STYLE = HPBAR_STYLE::BAR;

    /// The health bar's colours.
    static constexpr engine::Color kFriendBarColor{35, 180, 28, 255};
    static constexpr engine::Color kEnemyBarColor{248, 184, 16, 255};

    // ---- Its events, and what they carry

    /// Its health or its shield changed, it died.
    static constexpr EventName kHpChanged{"hp_changed"};
    static constexpr EventName kShieldChanged{"shield_changed"};
    static constexpr EventName kDie{"die"};
    /// Its kind's record is set.
    static constexpr EventName kInfoSet{"info_set"};
    /// A state of `UnitState` came on or went off: `eventFor(kStateChanged, state)`.
    static constexpr EventFamily<> kStateChanged{"state_changed"};

    using SkillCD = ::SkillCD;
    struct SkillPower {
        double power = 0;
        double powerValue = 0;
        int id = 0;
    };
    /// Raised as a skill's power changes, and again for that skill by `eventFor(kSkillPower, id)`.
    static constexpr Signal<SkillPower> kSkillPower{"skill_power"};
    struct BuffTimes {
        int times = 0;
        int maxTimes = 0;
    };
    /// The charges left of a buff with ammunition: `eventFor(kBuffTimes, buffID)`.
    static constexpr EventFamily<BuffTimes> kBuffTimes{"buff_times"};
    struct Hurt {
        bool isCritical = false;
    };
    static constexpr Signal<Hurt> kHurt{"hurt"};
    struct ReviveChanged {
        double count = 0;
        double total = 0;
    };
    static constexpr Signal<ReviveChanged> kReviveChanged{"revive_changed"};

    /// `type` is one of `UnitType`.
    explicit CombatUnit(std::string_view type);
    ~CombatUnit() override;

    // ---- Its life in battle (combat_unit.cpp)

    /// While the registry is open, new units are numbered from 1, so that recorded inputs can name them.
    static void startIndex();
    static void clearIndex();
    static Ref<CombatUnit> getByIndex(int index);

    void setData(const Row& row) override;
    virtual std::string getBattleName() const;
    /// The `level` and the `id` of its kind's record.
    virtual int infoLevel() const { return 1; }
    virtual std::int64_t infoID() const { return 0; }

    /// Each kind works out its attributes here, and passes them to `setBattleData`.
    virtual void refreshBattleData() {}
    /// Builds `attrs` from the set before buffs.
    virtual void setBattleData(AttrSet base);
    void attrAddup(const std::vector<CombatAttr::BuffAttr>& entries, const AttrSet& base, BUFF_TYPE stack,
                   double buffSeed);
    /// Only in developer mode, and until the next start or end of a battle. Without a value the override goes.
    void setdebugAttrs(AttrId attr, std::optional<double> value);
    /// The developer's overrides; absent when none was set.
    const std::optional<AttrSet>& debugAttrs() const { return debugAttrs_; }
    /// Null where the season gives that skill family nothing.
    const CombatAttr::SkillProps* getDustSkill(int skillBaseID) const;
    const AttrSet* getDustSkillAttrs(int skillBaseID) const;

    void resetBattle();
    virtual void onBattleStart(int battleSeed);
    virtual void onBattleOver();

    bool isDead() const { return battleData.die; }
    /// While its `godTime` lasts.
    bool isProtected() const;
    int enemyCamp() const { return 3 - battleData.camp; }
    /// The side mode whose battles it was made for: the map's own unless a mode's screen made it.
    const BattleMode& sideMode() const { return *sideMode_; }
    void setSideMode(const BattleMode& mode) { sideMode_ = &mode; }
    /// Made for tower defence.
    bool isTD() const { return sideMode_ == &TowerDefence::kMode; }
    /// A hero of the party or of a stored team.
    bool isHero() const { return type == UnitType::kHero || type == UnitType::kHeroCopy; }

    std::string_view casterType() const override { return type; }
    CombatUnit* asUnit() override { return this; }
    const BattleData& casterBattleData() const override { return battleData; }
    const AttrSet& casterAttrs() const override { return attrs; }
    std::optional<int> casterLevel() const override { return level; }
    Random& casterRandom() override { return *warRandom; }
    Ref<Map> casterMap() const override { return map.lock(); }
    MapPoint casterPosition() const override { return position(); }
    Ref<Tile> casterTile() const override { return tile; }
    Anchor casterAnchor() override { return this; }
    Ref<UnitEffect> casterEffects() override { return getEffectGen(); }

    // ---- The tick, targets and flight (combat_unit_tick.cpp)

    /// One battle frame. One unit in each has its turn to `think`.
    virtual void battleUpdate(bool think);
    /// Chooses a target if it has none.
    virtual void battleThink();
    void reBattleThink();
    /// Under "lock_hate" the first does nothing, and the second drops only what the chase aimed at.
    void clearTarget();
    void removeTarget();
    void removeTargetTile();
    bool checkTarget();
    void checkCDOver();
    /// Whether it may walk through units of its own camp.
    bool isFriendCross() const;

    /// The cells of the columns "flee_type", "flee_prob", "flee_step", "flee_smart" and "flee_cd".
    void setFlee(const Cell& states, const Cell& prob, const Cell& step, const Cell& smart, const Cell& cd);

    // ---- Flight (its part `Flight`). Without flee settings there is none, and these do nothing.

    void clearFleeMark() { flight_.clearMark(); }
    bool inFlee() const { return flight_.inFlee(); }
    void addFleeState(FleeState state) { flight_.addState(state); }
    void clearFleeState() { flight_.clearStates(); }
    /// Draws whether to flee now.
    bool isFlee() { return flight_.isFlee(); }
    const std::optional<Flight::Data>& fleeData() const { return flight_.data(); }

    // ---- Skills (combat_unit_skills.cpp)

    /// Absent, with a warning, for an unknown id. Without `trigger` it is never chosen automatically.
    Ref<SkillPack> addSkill(int skillID, bool trigger = true, SkillPack::Args args = {});
    Ref<SkillPack> getSkillPack(int skillID) const;
    /// The pack that it has, or else `addSkill`.
    Ref<SkillPack> getOrAddSkill(int skillID, bool trigger);
    void clearSkill();
    const std::vector<Ref<SkillPack>>& getManualSkills() const { return manualSkills; }
    /// Counted from 1.
    Ref<SkillPack> getManualSkill(int index = 1) const;
    double getManualSkillCD(int index = 1) const { return getManualSkill(index)->cd; }
    virtual Ref<SkillPack> getActiveSkill() const { return getManualSkill(); }
    /// Absent unless the player holds the item and it has a skill.
    Ref<SkillPack> getItemSkill(int itemBaseID);
    bool isSwitchSkill() const;

    /// True if the pack was set up by this call.
    bool initSkill(SkillPack& pack);
    void initSkills();
    /// Sets up the skills whose health window it has entered.
    void reinitSkills();
    void dispatchManualSkillsCD();
    void addPowerTimes(SkillPack& pack, int powerType);
    /// Starts the pack's cooldown: `frames`, shortened by the unit's attributes.
    void startCooldown(SkillPack& pack, double frames);
    void startSharedCooldown();

    bool isRanSkill() const { return ranSkill.has_value(); }
    Ref<SkillPack> getRanSkill();
    void onRanSkillOver(const SkillPack& cast);

    // ---- Casting (combat_unit_cast.cpp)

    /// Looks for a skill that is ready, and writes it into `casting`.
    virtual bool checkAutoSkill(bool noTarget = false, const UnitIds& exceptMap = noUnitIds());
    /// Starts a cast at once, in place of any that runs, whatever its cooldown and gauge. False if none started.
    bool castManualSkill(const Ref<SkillPack>& pack, const SkillTarget& target);
    bool castManualSkill(int skillID, const SkillTarget& target);
    /// Starts the wind-up of the skill in `casting`.
    virtual void castSkill();
    virtual void updateCastSkill();
    /// Runs after the last strike of a cast.
    virtual void onCastOver() {}
    virtual void interruptSkill();
    void clearSkillWarning();
    bool isSkillFree() const { return casting.step == CastStep::kIdle; }
    bool inCastingStep() const { return !isSkillFree() && casting.step != CastStep::kSettle; }
    /// The only target that it may choose, while it is taunted.
    std::optional<std::vector<Ref<CombatUnit>>> lockedTargets() const;

    // ---- One strike (combat_unit_strike.cpp)

    virtual void castDo(const Row& skillData, const CastOptions& options = {});
    /// With `limitedActionTime` it plays only that many frames, from the end of the action.
    virtual void attackAnimation(const SkillTarget& target, std::optional<double> limitedActionTime = {});

    // ---- Being hit (combat_unit_damage.cpp)

    struct Damage {
        double damage = 0;
        double heal = 0;
    };
    /// The developer console's switches; `global.weak` is a fourth.
    struct Cheats {
        bool safe;  ///< nobody's health changes
        bool god;   ///< only the enemy's does
        bool super; ///< any hit fells a monster
    };
    static inline Cheats cheats{};

    /// Applies one hit. A unit that it leaves without health dies at its own next tick.
    Damage beDamage(const Ref<const AttackPack>& attackPack, std::optional<double> customDmgRatio = {});
    /// Counts damage toward the buffs that answer an amount of it.
    void damageAddon(double value, const Ref<const AttackPack>& attackPack);

    // ---- Health, death and revival (combat_unit_health.cpp)

    struct Shield {
        double points = 0;
        double total = 0;
    };

    double getHpMax() const;
    Shield getShield() const;
    void onShieldChanged();
    void hpResume();
    /// Clears its battle buffs, lifts death and fills its health.
    void refill();
    void setUndeadable(bool enabled) { undeadable = enabled; }

    /// Pets and summons leave differently when `isBattleOver`.
    virtual void die(bool isBattleOver = false);
    /// After `countTime` map frames it is refilled and joins its camp again.
    void startRevive(double countTime);
    void reviveLoop(const Tick& tick);
    void stopRevive();

    // ---- Buffs and states (combat_unit_buffs.cpp). An addition gives an absent record if nothing was added.

    Ref<Buff> addBuff(int buffID, BuffOptions options = {});
    Ref<Buff> addShrineBuff(int buffID, double buffSeed);
    Ref<Buff> addCardBuff(int buffID, double buffSeed);
    Ref<Buff> _addBuff(BUFF_TYPE stack, int buffID, const BuffOptions& options = {}, double buffSeed = 0);

    void removeBuff(Ref<Buff> buff) { _removeBuff(BUFF_TYPE::NORMAL, std::move(buff)); }
    void removeShrineBuff(Ref<Buff> buff) { _removeBuff(BUFF_TYPE::SHRINE, std::move(buff)); }
    void removeCardBuff(Ref<Buff> buff) { _removeBuff(BUFF_TYPE::CARD, std::move(buff)); }
    void _removeBuff(BUFF_TYPE stack, Ref<Buff> buff);

    void clearBuff() { _clearBuff(BUFF_TYPE::NORMAL); }
    void clearShrineBuff() { _clearBuff(BUFF_TYPE::SHRINE); }
    void clearCardBuff() { _clearBuff(BUFF_TYPE::CARD); }
    void _clearBuff(BUFF_TYPE stack);
    /// Of all the ways to remove a buff by hand, only this one fires `BUFF_OVER`.
    void clearBuffTo(int buffID);
    std::vector<Ref<Buff>> _clearBuffTo(BUFF_TYPE stack, int buffID);
    void clearDebuff();

    /// Oldest first. It changes under a caller that adds or removes buffs.
    const std::vector<Ref<Buff>>& getBuffs(BUFF_TYPE stack = BUFF_TYPE::NORMAL) const { return buffs_.of(stack); }
    bool hasBuff(int buffID) const { return buffs_.has(buffID); }
    bool checkBuffNoDie() const { return buffs_.anyNoDie(); }
    double calculateBuffResist(int buffID, double time) const;
    void refreshBuffModel();

    /// Each mark shortens the next control buff of that id.
    void addToughness(int buffID, double time);
    void updateToughness() { buffs_.updateToughness(); }
    int getToughness(int buffID) const { return buffs_.toughness(buffID); }

    /// A state is on while any key holds it.
    void addState(std::string_view state, const std::string& key) { buffs_.addState(state, key); }
    void removeState(std::string_view state, const std::string& key) { buffs_.removeState(state, key); }
    /// Raises no event.
    void clearState(std::string_view state) { buffs_.clearState(state); }
    bool getState(std::string_view state) const override { return buffs_.hasState(state); }
    /// `names`, between ";", are states that also show as lasting effects.
    void addStateEffect(std::string_view names, const std::string& key);
    void removeStateEffect(std::string_view names, const std::string& key);

    // ---- Ticks and triggers of buffs (combat_unit_triggers.cpp)

    void updateBuff();
    /// Deals part of the damage over time at once, if the skill finishes it.
    void dotFin(const Row& skillData);
    Ref<TriggerBuffPack> getTriggerBuffPack(int buffID) { return buffs_.triggerPack(buffID); }
    void clearTriggerBuffPack() { buffs_.clearTriggerPacks(); }

    /// Whether a buff may answer that timing: where none may, `triggerBuff` finds none and draws nothing.
    bool mayAnswer(BUFF_TIMING timing) const { return buffs_.mayAnswer(timing); }
    /// The buffs that answer now. Every call counts and draws, but none starts a cooldown.
    BuffAnswers triggerBuff(BUFF_TIMING timing, const Ref<const AttackPack>& attackPack = {});
    BuffAnswers triggerBuffOne(const Buff& buff);
    void castBuffSkill(const BuffAnswers& answers, const Ref<const AttackPack>& attackPack = {},
                       const Ref<CombatUnit>& target = {});
    /// Does nothing within an answer of this unit to the same timing.
    void castBuffTrigger(BUFF_TIMING timing, const Ref<const AttackPack>& attackPack = {},
                         const Ref<CombatUnit>& target = {});
    void castBuffTriggerOne(const Buff& buff, const Ref<const AttackPack>& attackPack);
    /// Reflected damage has no attack pack.
    void onDieTrigger(const Ref<const AttackPack>& attackPack = {});
    void onRemoveBuff(const Buff& removed);

    // ---- The chase (combat_unit_follow.cpp)

    /// The way to a tile from which it can hit a unit.
    struct AttackPath {
        bool inPlace = false;
        Path path; ///< empty if it is in place, or if there is no way
    };

    /// Unless `noFreeze`, a unit that loses its target over it stops thinking until the battle releases it.
    void tryBattleFollow(bool noFreeze = false);
    /// True if it is in place, waits or walks.
    virtual bool battleFollow(const Ref<CombatUnit>& unit);
    /// With `noMove` it never chases.
    void setPathLimited(std::optional<TileSet> tileMap, bool noMove = false);
    bool checkPathLimited(const Tile& candidate) const override;
    void setAdditionalRange(double range) { additionalRange = range; }

    bool checkMeleeAndRangedTile(double skillRange, const CombatUnit& unit, bool isJump) const override;
    /// `from` is by default its own tile.
    bool checkRangedTile(const CombatUnit& unit, double range, const Tile* from = nullptr) const;
    bool checkMeleeTile(const CombatUnit& unit, const Tile* from = nullptr, bool isCheckUnitBlockAll = false) const;
    AttackPath findRangedTile(const CombatUnit& unit, double range);
    virtual AttackPath findMeleeTile(const CombatUnit& unit);
    /// Whether the units of a tile leave it free for this one: all of them, or those of other camps.
    bool checkUnitBlockAll(const TileUnits& units) const;
    bool checkUnitBlockCamp(const TileUnits& units) const;
    bool checkFourSideWalkable() const;

    // ---- Moving in battle (combat_unit_move.cpp)

    /// In battle it then steps off a tile that it shares.
    void stop(int code = StopCode::kNone) override;
    bool go(double toX, double toY, const WalkCheck& checkUnit = {}) override;
    bool goPath(Path tiles, bool isAlwaysWalkable = false) override;
    /// 0 when it is refused.
    double jump(MapPoint dest, double pace, double arcHeight, Done callback = {}, std::optional<double> minTime = {},
                OnJumpFrame onUpdate = {}) override;
    /// Absent when it is refused: under "no_move", unless it is forced.
    std::optional<double> jump(MapPoint dest, double pace, double arcHeight, Done callback,
                               std::optional<double> minTime, OnJumpFrame onUpdate, bool force);
    void stopJump() override;
    bool getNextWalkable(const Tile& next, const WalkCheck& checkUnit = {}) override;
    NextMove getNextCanMove(const Ref<Tile>& nextTile, const Ref<Tile>& preTile, bool isAlwaysWalkable = false,
                            const WalkCheck& checkUnit = {}) override;
    bool moveLoopCheck(const Ref<Tile>& candidate, const Ref<Tile>& current) override;
    double getPlaySkip(const std::string& name = {}, bool isLast = false) const override;

    // ---- Hate (its part `HateList`). Without `isUseHate` there is no list, and these do nothing.

    /// By this factor another enemy must be hated more, to take over.
    static constexpr double hateOrderRatio = HateList::kOrderRatio;

    void startHate() { hate_.start(); }
    void stopHate() { hate_.stop(); }
    void addHate(const Ref<CombatUnit>& unit, double value = 0) { hate_.add(unit, value); }
    void setCurrentHate(const Ref<CombatUnit>& unit) { hate_.setCurrent(unit); }
    void reduceCurrentHate() { hate_.reduceCurrent(); }
    Ref<CombatUnit> getCurrentHate() { return hate_.current(); }
    void clearCurrentHate() { hate_.clearCurrent(); }
    void reorderHate() { hate_.reorder(); }

    // ---- Bars, words and looks (its part `UnitDisplay`; the looks in combat_unit_display.cpp)

    /// Absent while the bars are hidden.
    const Ref<UnitBars>& hud() const { return display_.bars(); }
    /// Absent but while it waits to come back.
    const Ref<GaugeBar>& reviveHud() const { return display_.reviveBar(); }
    /// The kinds pass their own colour.
    virtual void setHudVisible(bool shown, std::optional<engine::Color> color = {}, bool noSkillbar = false) {
        display_.setHudVisible(shown, color, noSkillbar);
    }
    /// `kFriendBarColor` in camp 1, else `kEnemyBarColor`.
    engine::Color campBarColor() const;
    /// `percent` is from 0 to 1. Unless `isInit`, a loss leaves a trail.
    void hudSetHP(double percent, bool isInit = false) { display_.hudSetHP(percent, isInit); }
    void refreshShieldHud() { display_.refreshShieldHud(); }
    void refreshSkillbar() { display_.refreshSkillbar(); }
    Ref<engine::Node> setHudLabel(const std::string& text, const LabelStyle& style) {
        return display_.setHudLabel(text, style);
    }
    void removeHudLabel() { display_.removeHudLabel(); }
    void setHudColor(engine::Color color) { display_.setHudColor(color); }
    void setReviveHudVisible(bool shown, std::optional<engine::Color> color = {}) {
        display_.setReviveHudVisible(shown, color);
    }
    void hudSetRevive(double percent) { display_.hudSetRevive(percent); }

    /// A number or sign in a family of map glyphs, unless the player has switched them off.
    void jumpDmg(const std::string& text, const std::string& font, int depth = 0) {
        display_.jumpDmg(text, font, depth);
    }
    /// Letters that rise one after another, and stay for `lastingTime` frames of the scene's clock. The caller
    /// translates the text.
    void flyWord(const std::string& text, const LabelStyle& style, int zorder = 0, double lastingTime = 120) {
        display_.flyWord(text, style, zorder, lastingTime);
    }
    virtual void hurtAnimation() { display_.hurtAnimation(); }
    /// Plays an effect string on it; an empty one costs nothing.
    void playEffect(const std::string& effect, const Anchor& source = {});

    /// "idle_atk", and in battle "idle", are its `battleIdleAction`. The dead keep their action.
    void setAction(const std::string& name, std::optional<int> loop = {}, OnOver onOver = {},
                   std::optional<double> startFrame = {}) override;
    void display(const Ref<Map>& onMap, std::optional<double> atX = {}, std::optional<double> atY = {},
                 const Ref<engine::Node>& customLayer = {}) override;
    void refreshShadow(bool renew = false) override;
    void setScale(double factor) override;
    double setBmpY() override;
    engine::Color getBladeColor(int band, engine::Color color, double alpha) const override;

    // ---- What scripts can do (its part `UnitMind`, and its skills in combat_unit_ai.cpp)

    /// nil without a script.
    const engine::ScriptValue& ai() const { return mind_.script(); }
    UnitMind& mind() { return mind_; }
    const UnitMind& mind() const { return mind_; }
    /// Calls that hook of `ai`, if it has one, with the unit and `argument`.
    void runAiHook(std::string_view hook, const engine::ScriptValue& argument = {}) { mind_.runHook(hook, argument); }

    /// A ring that breaks when it has taken `maxValue` damage. `maxTime` is in map frames.
    void openWeakPoint(double maxTime, double maxValue, Done onBreak) {
        mind_.openWeakPoint(maxTime, maxValue, std::move(onBreak));
    }
    void closeWeakPoint(bool isBreak = false) { mind_.closeWeakPoint(isBreak); }
    void addWeakpointValue(double value) { mind_.addWeakpointValue(value); }
    void refreshWeakPoint() { mind_.refreshWeakPoint(); }
    /// Map frames.
    double markTime(const std::string& timeTag = {}) { return mind_.markTime(timeTag); }
    std::optional<double> timeMark(const std::string& timeTag) const { return mind_.timeMark(timeTag); }
    void aiThinkFreeze(bool isFreeze) { thinkFreezedAI = isFreeze; }
    bool aiCheckSkillReady(int skillID) const;
    void aiSetSkillCD(int skillID, std::optional<double> customCD = {});
    void aiCastSkill(int skillID, const SkillTarget& target = {});
    Ref<CombatUnit> aiGetTargetFar() const { return mind_.targetFar(); }

    // ---- State

    struct Casting {
        CastStep step = CastStep::kIdle;
        double time = 0; ///< when the step ends
        Ref<SkillPack> skillPack;
        Row skillData; ///< as buffs have rewritten it; it stays after the cast
        SkillTarget target;
        bool isManual = false;
        Ref<SkillWarning> warnAssets;
        double sharedCD = 0; ///< before which it chooses no skill
        /// The end and the start of its active skill's cooldown, for the bar.
        double autoCD = 0;
        double autoCDStart = -100;
        /// The buff that granted the cast, if it did: its ammunition pays for it.
        Weak<Buff> addSkillBuffObj;
    };
    /// Skills of which one at a time is on offer, chosen by weight.
    struct RanSkill {
        struct Entry {
            Ref<SkillPack> skillPack;
            double weight = 0;
        };

        std::vector<Entry> stack;
        std::optional<int> currentIndex; ///< from 1
    };
    std::optional<int> combatIndex;
    int level = 1;
    AttrSet attrs;
    Row customAttrLevel; ///< of "attr_level"; absent for the one in force
    std::map<int, CombatAttr::SkillModifier> dustSkillMap;

    BattleData battleData;
    int warSeed = 0;
    Ref<Random> warRandom; ///< never absent
    double warStartFrame = 0;

    std::vector<Ref<SkillPack>> autoSkills; ///< its normal attacks
    std::vector<Ref<SkillPack>> manualSkills;
    std::optional<RanSkill> ranSkill;
    Casting casting;
    bool autoManual = true;    ///< it casts its manual skills of its own accord too
    bool isTestBattle = false; ///< it casts nothing of its own accord
    std::string battleIdleAction;
    bool noneDropItem = false; ///< it leaves no loot when it dies

    bool thinkFreezed = false;      ///< its chase found no way
    bool thinkFreezedAI = false;    ///< its script has taken over
    bool battleOut = false;         ///< it waits outside the battle
    std::optional<double> startOut; ///< before which it stands idle
    bool trapOnly = false;          ///< it neither thinks nor moves
    bool isUseHate = false;
    bool giveupOnRange = true;
    bool undeadable = false;
    bool noKnock = false;
    bool noWayout = false; ///< it never steps off a shared tile
    bool noCount = false;  ///< it does not count toward a win or a loss
    double additionalRange = 0;
    std::string jumpStopEffect; ///< plays when its leap ends
    bool jumpForce = false;     ///< the jump under way survives "no_move"

    Ref<monsterSetPack> eventPack; ///< the monster set that it, or its summoner, comes from
    Ref<CombatUnit> summoner;
    std::string summonerType;    ///< the kind that started the chain of summons
    bool summonNoTarget = false; ///< enemies turn to it only when nothing else is left
    bool summonNoBlock = false;
    /// Its living summons by skill id, oldest first.
    std::map<int, std::vector<Ref<CombatUnit>>> summonQueueMap;

protected:
    void setUp() override;
    void onExit() override;
    void onCleanup() override;

    /// A monster takes the row that a buff turns it into, or without one its own again.
    virtual void takeBuffRow([[maybe_unused]] std::optional<int> monsterID) {}

    template <class T>
    void raise(Signal<T> event, const std::type_identity_t<T>& value) {
        raise(std::string(event.name.text()), value);
    }
    void raise(EventName event) { raise(std::string(event.text())); }
    template <class T>
    void raise(const FamilyEvent<T>& event, const std::type_identity_t<T>& value) {
        raise(event.name, value);
    }
    void raise(const FamilyEvent<void>& event) { raise(event.name); }

    /// Raises the event, and then the same for that one skill.
    template <class T>
    void raiseForSkill(Signal<T> event, const std::type_identity_t<T>& value) {
        raise(event, value);
        raise(eventFor(event, value.id), value);
    }

    /// The buff with ammunition that replaces a skill by the one of that id; absent without one.
    Ref<Buff> ammoBuffFor(int replacementID) const;
    /// `eventFor(kBuffTimes, id)`, with the ammunition left.
    void dispatchAmmo(const Buff& buff);

private:
    class Hit;

    /// Events are raised by their constants, so that what each carries is the type that its listeners read.
    template <class T>
    void raise(std::string event, const T& value) {
        dispatchEvent({std::move(event), Payload(value)});
    }
    void raise(std::string event) { dispatchEvent({std::move(event)}); }

    using TileTest = Callback<bool(const Tile&)>;

    /// A cell's value, with `warRandom` for its ranges and choices.
    double drawNumber(const Cell& cell);

    static std::vector<CombatAttr::BuffAttr> attrEntriesOf(const Buff& buff);
    void dropDebugAttrs();

    void stopAndCast();
    void breakOff();
    void pursue();
    void returnToTileCenter();

    void showActiveCooldown(const SkillPack& pack);
    void dispatchSkillCD(const SkillPack& pack);
    void dispatchSkillPower(const SkillPack& pack);
    void addPowerToAll(int powerType);

    bool aimAutoSkill(const Ref<SkillPack>& pack, bool noTarget, const UnitIds& except);
    void prepareCast(const Ref<SkillPack>& pack, const Row& row, const SkillTarget& target);
    void enterStep(CastStep step, double frames);
    void commitCast();
    std::optional<SkillPack::Multiple> drawRepeats(const Row& row);
    void spendAmmo(int replacementID);
    double castActionFrames(const Row& row) const;
    void startSwing();
    MapPoint chooseLeapDestination(const Row& row);
    void startLeap();
    void animateLeap(MapPoint dest, double framesToBlow);
    void strike();
    bool aimRepeat(const Row& row);
    void endRecovery();

    double hpRatio() const { return battleData.hp / attrs["hp"]; }
    void showHealth();
    void gainHp(double amount);
    void fireDeathTriggers();

    double resistControl(int buffID, double time);
    void makeRoomFor(BUFF_TYPE stack, const Row& row, std::optional<int> casterID);
    void imposeStates(const Buff& buff, const Ref<const AttackPack>& attackPack);
    void raiseShield(Buff& buff, const BuffOptions& options) const;
    void arm(Buff& buff, const BuffOptions& options);
    void refreshAfterBuffChange(const Buff& buff);
    std::vector<Ref<Buff>> removeBuffsIf(BUFF_TYPE stack, const Callback<bool(const Buff&)>& goes);

    void updateTicks(Ref<Buff> buff);
    void tickBuff(Buff& buff, std::optional<double> ratio = {});
    void answerTick(Buff& buff);
    void showTick(const Buff& buff);
    void expireBuffs();
    void finishTicks(Buff& buff, double share, double ratio);
    BuffAnswers selectBuffs(BUFF_TIMING timing, const Ref<const AttackPack>& attackPack);
    bool drawsTriggerChance(const Buff& buff);
    bool castTriggerSkill(const BuffAnswer& answer, const Ref<CombatUnit>& forcedTarget);
    bool shortenActiveCooldown(double frames);

    void followStep(bool noFreeze);
    void giveUpTarget();
    double attackReach();
    bool walkChaseLeg(Path tiles);
    AttackPath findAttackTile(const CombatUnit& unit, const TileTest& isAttackTile, const TileTest& amongFriends);
    WalkCheck campBlockRule() const;
    TileList sideTiles() const;

    void playJumpStopEffect();
    void stepOffSharedTile();

    std::map<int, Ref<SkillPack>> itemSkills_;
    std::optional<AttrSet> debugAttrs_;
    std::optional<double> hpResumeFrame_;
    UnitBuffs buffs_{*this};
    HateList hate_{*this};
    Flight flight_{*this};
    UnitMind mind_{*this};
    UnitDisplay display_{*this};

    std::optional<TileSet> limitedTileMap_;
    bool limitedNoMove_ = false;
    TimeoutId tryBattleFollowTimeoutID_;
    const BattleMode* sideMode_ = &MapBattle::kMode;
};

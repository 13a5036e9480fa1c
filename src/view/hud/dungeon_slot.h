#pragma once

#include "runtime/frame_looper.h"
#include "runtime/row.h"
#include "view/common/drop_slot.h"
#include "view/hud/touch_tags.h"
#include "view/hud/unit_follower.h"

class CooldownSweep;
class HeroBase;
class Modao;
struct SkillPack;

/// The button of a hero's skill, a rune or a support skill. It follows its content's cooldown, and says through its
/// touch tags ("cd", "no_skill", "disabled") whether the content can be used now.
class DungeonSlot : public DropSlot, public TouchTags {
public:
    explicit DungeonSlot(const engine::Rect& rect, std::string uiName = "com_dungeon_slot");

    /// An absent skill leaves the slot empty.
    void setContent(const Ref<HeroBase>& hero, const Ref<SkillPack>& skill);
    void setContent(const Ref<Modao>& caster, const Ref<SkillPack>& skill);
    /// A rune; the item 0 leaves the slot empty.
    void setContent(const Ref<Modao>& caster, const ItemCount& rune);
    void clearContent();
    /// Stops following the content and clears the cooldown. The icon, the marks and the other tags stay.
    void reset();

    void setAuto(bool isAuto);
    /// The mana cost in blocks, of which the last may be partly filled.
    void setMp(double blocks);
    void clearMp();
    void setSkillEnabled(bool enabled);
    void onModaoManaChanged(double mana);

    /// In battle frames. Unless forced, a cooldown that ends before the last one is ignored.
    void startCD(double endFrame, std::optional<double> length, bool force = false);

private:
    void initUI() override;
    void onExit() override;

    void bind(const Ref<Object>& owner, rewardInfo entry, Row skill);
    void bindSkill(const Ref<Object>& owner, const Ref<SkillPack>& skill);
    void followHero();
    void followHealth();
    bool followCharges();
    void followCooldown(std::string_view event);
    void startOpeningCD();

    void refreshBlocked();
    void refreshHealth();
    void setGrayTag(const std::string& tag, bool held);

    void updateCD(const Tick& tick, double length);
    void flash();
    void showPower(double power, double needed);
    void showCharges(int times, int maxTimes);
    /// Absent removes the number.
    void showNumber(std::optional<double> number);
    void showSweep(double fraction);

    UnitFollower follower_;
    Weak<HeroBase> hero_;
    Row skill_;
    std::optional<double> cdEnd_;
    double framesLeft_ = 0;
    bool flashed_ = false;
    LoopId cdLoop_;
    std::optional<double> shownNumber_;
    Ref<CooldownSweep> sweep_;
};

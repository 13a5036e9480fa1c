#pragma once

#include "model/hero/hero_ref.h"
#include "ui/ui_base.h"
#include "view/hud/touch_tags.h"
#include "view/hud/unit_follower.h"

#include <map>
#include <vector>

class CombatUnit;
class Row;

namespace proto {
struct petInfo;
}

/// A unit, or a pet's record, at the edge of the screen: portrait, name, level, health and experience. It shows of
/// these what its layout has a place for, and only watches.
class BattleHead final : public UI_base, public TouchTags {
public:
    explicit BattleHead(std::string uiName, Ref<CombatUnit> unit = {});
    ~BattleHead() override;

    void setUnit(const Ref<CombatUnit>& unit);
    void setPetInfo(const proto::petInfo& pet);
    /// Whether it shows the unit's being aimed at and its critical wounds.
    void setBattleEventEnabled(bool enabled);

    void refillHp();
    void resetCD();

    void addTap(TapHandler handler);
    void addTouch(TouchHandler handler);
    /// `point` is on the screen.
    bool getTouchOver(engine::Vec2 point) const;
    /// Where on the screen the head stands, and each sign of better gear or cards that it shows beside it; the places
    /// kept for signs that it does not show are not among them.
    std::vector<engine::Rect> shownBoxes() const;

private:
    void initUI() override;
    void onExit() override;

    /// Absent for a unit that is no hero.
    HeroRef heroRecord() const;
    bool isPartyHero() const;
    /// The share of its health that the run has left the unit; 1 off the battle maps.
    double healthLimit() const;

    void refreshUnit();
    void showIdentity(const Ref<engine::Node>& portrait, const std::string& name, engine::Color quality, bool locked);
    double portraitScale() const;
    void refreshLevel();
    void refreshHp();
    void refreshExp();
    void refreshLoseLine();
    void followBattleEvents();
    void previewHeal(const Row& item);

    // ---- The chips that point to better gear (battle_head_upgrades.cpp)
    void requestUpgradeCheck();
    void checkCard(const proto::heroInfo& hero);
    void checkEquipment(const proto::heroInfo& hero);
    void showEquipChip(int position, double gain, int heroClass);
    void removeEquipChip(int position);
    Ref<UILayout> addChip(const std::string& layout, const std::string& flagTag, std::optional<double> designWidth);

    Ref<CombatUnit> unit_;
    /// What a tap on the head does, and on a chip beside it.
    TapHandler onTap_;
    UnitFollower follower_;
    bool battleEvents_ = false;
    HandlerId equipUpHandler_ = 0;
    std::map<int, Ref<UILayout>> equipChips_;
    Ref<UILayout> cardChip_;
};

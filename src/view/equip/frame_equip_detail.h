#pragma once

#include "model/equip/equip_ref.h"
#include "model/hero/hero_ref.h"
#include "ui/ui_base.h"

class LIST_equip_attr;

/// Shows one piece in full. The opener chooses the buttons and does what they ask for; only the lock is its own.
class FRAME_equip_detail final : public UI_base {
public:
    enum class OPEN_TYPE : std::uint8_t {
        NONE,
        EQUIPON,
        EQUIPOFF,
        COMPARE,
        PICK,
        DROP,
        REMOVE,
        DROP_EQUIPON,
        DROP_COMPARE,
        ENHANCE_MAIN,
        ENHANCE_MAIN_MAT,
        SELECT,
        SHOW,
        /// Another player's piece: not even the lock.
        LOOK,
        SUIT_EXCELLENT,
    };

    /// One for each button, in order. Each is given what to pass to `PopManager::closeTo`.
    using Actions = std::vector<Callback<void(const Ref<engine::Node>& popUp)>>;

    static void open(const EquipRef& equipInfo, OPEN_TYPE openType = OPEN_TYPE::NONE, Actions actions = {});
    /// With `compareEquipInfo` at its left.
    static void openCompare(const EquipRef& equipInfo, OPEN_TYPE openType, const EquipRef& compareEquipInfo,
                            Actions actions = {});
    /// A piece of a hero that carries its own.
    static void openCopy(const EquipRef& equipInfo, const HeroRef& heroInfo);

    FRAME_equip_detail(EquipRef equipInfo, OPEN_TYPE openType, Actions actions = {}, HeroRef copyHero = {});

private:
    void initUI() override;
    void refresh() override;
    void initLock();
    void showClass();
    void fitToRows();

    EquipRef equipInfo_;
    const OPEN_TYPE openType_;
    const Actions actions_;
    const HeroRef copyHero_;
    /// What holds both panels of a comparison.
    Weak<engine::Node> container_;
    Ref<LIST_equip_attr> attrs_;
    bool hasButtons_ = false;
    /// How much higher than its layout's the panel's foot stands.
    double cut_ = 0;
};

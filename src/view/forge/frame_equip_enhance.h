/*
 * Declares an anvil screen on which pieces and stones are chosen as material for the target and
 * their combined effect is previewed before anything is spent. The choice is held in two places, a
 * set of piece ids and a map from stone id to count, and getMatFireAll takes no arguments because
 * it works from that state. The preview methods take an `animated` flag or a material total, so
 * the same figures can be drawn at once or counted up.
 */
#pragma once

#include "rules/enhance.h"
#include "runtime/frame_looper.h"
#include "view/forge/anvil_screen.h"

#include <set>

class CostList;

/// Feeds pieces and stones to the target, with a preview of where they take it.
class FRAME_equip_enhance final : public AnvilScreen {
public:
    static void open(const Ref<Unit>& npc);

    explicit FRAME_equip_enhance(Ref<Unit> npc);

private:
    void initUI() override;
    void subscribe() override;
    void onClose() override;
    void refreshList() override;
    void refreshPanel() override { refreshFire(false); }
    void onEntryTap(const rewardInfo& entry) override;
    FRAME_equip_detail::OPEN_TYPE detailType(const proto::equipInfo& piece) const override;
    // Drops just the chosen pieces; the counts in stoneUseMap_ are not touched by this hook.
    void onLanded() override { pieces_.clear(); }
    void onRemoved() override;

    // ---- The materials

    void listMaterials();
    void markChosenPieces();
    void togglePiece(EquipId id);
    std::int64_t getStoneUse(int stoneID) const;
    void addStoneUse(const ItemCount& held);
    void removeStoneUse(int stoneID);
    void refreshStoneUse();
    void autoSelectEquipMats();
    std::vector<rewardInfo> chosenMaterials() const;
    Enhance::Materials getMatFireAll() const;
    static ItemCount getCost(const Enhance::Materials& materials);
    static int getMaxEnhanceLevel();

    // ---- The preview

    void refreshFire(bool animated);
    void showFire(const Enhance::Materials& materials);
    void showAttributes();
    void showSuitExcellent();

    void enhance();
    void onSuccess(bool isLucky);
    void awaken();

    // Being a set, it holds an id once at most, so a piece cannot count twice as material.
    std::set<EquipId> pieces_;
    std::map<int, std::int64_t> stoneUseMap_;
    Enhance::Preview preview_;
    /// Where the next count-up starts.
    Enhance::Materials shownMaterials_;
    TweenId countUp_;
    bool requestLock_ = false;
    Ref<UILayout> excellentPanel_;
    Ref<CostList> cost_;
    Ref<CostList> excellentCost_;
    std::vector<Ref<engine::Node>> stoneSlots_;
};

#pragma once

#include "model/drop/reward_info.h"
#include "ui/list_of.h"

#include <map>
#include <optional>

/// A grid of slots, with the marks of a bag: new pieces, closed slots, the selection, and up to three arrows on a piece
/// that is better than the one worn. Cells can be picked.
class LIST_bag : public ListOf<rewardInfo> {
public:
    /// Whose pieces the arrows compare with.
    using Wearer = std::variant<std::monostate, HeroRef, Ref<const proto::petInfo>>;

    /// Set while the hero screen's button for it is held: the arrows then ignore enhancement and gems.
    static inline bool compareBase = false;

    explicit LIST_bag(const engine::Rect& box, int columns = 5, ListDirection axis = DIRECTION_VERTICAL);

    /// Whether the cells built from now on show an item's count of 1.
    void setAlwaysShowNumber(bool on) { alwaysShowNumber_ = on; }
    void setItems(std::vector<rewardInfo> entries, bool keepOffset = false, Wearer compareHero = {});

    /// By what share `score` is above that of the piece worn, if any is.
    static double gainOver(std::optional<double> worn, double score);

protected:
    void onCellInit(UILayout& ui, const rewardInfo& entry, int index) override;
    void onCellSelected(UILayout& ui, const rewardInfo& entry, bool selected, bool isInit) override;
    bool checkPickable(UILayout& ui, const rewardInfo& entry, engine::Vec2 point) override;
    Ref<engine::Node> getPickNode(UILayout& ui) override;
    void onCellPicked(UILayout& ui, const rewardInfo& entry, bool picked) override;

private:
    /// 0 for what the wearer cannot wear.
    double gainOf(const rewardInfo& entry);
    double equipGain(const proto::heroInfo& hero, const proto::equipInfo& piece);
    double petEquipGain(const proto::petInfo& pet, int itemID);

    bool alwaysShowNumber_ = true;
    Wearer compareHero_;
    /// By position, or by the class of pet equipment. Absent where nothing is worn.
    std::map<int, std::optional<double>> compareEquipScore_;
};

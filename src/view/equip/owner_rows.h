#pragma once

#include "model/drop/reward_info.h"
#include "ui/list_of.h"

/// A cell of a grid in which the pieces of each hero of the team stand under that hero's name.
struct OwnerCell {
    enum Kind : std::uint8_t {
        kEntry,
        /// Its entry holds only the hero.
        kHeader,
        kSeparator,
        /// Completes a row.
        kBlank,
    };

    Kind kind = kBlank;
    rewardInfo entry;
};

/// Lays out entries that are in the forge order.
std::vector<OwnerCell> ownerRows(const std::vector<rewardInfo>& entries, int columns);

/// Shows such a grid.
class LIST_equip_select : public ListOf<OwnerCell> {
public:
    explicit LIST_equip_select(const engine::Rect& box, int columns = 5, std::string cell = "cell_equip_select");

protected:
    std::string getCellName(int row) override;
    engine::Size getCellSize(int row) override;
    void onCellInit(UILayout& ui, const OwnerCell& cell, int index) override;

private:
    OwnerCell::Kind kindOfRow(int row) const { return getData((row - 1) * cols + 1).kind; }
    void showHeader(UILayout& ui, const proto::heroInfo& hero) const;
};

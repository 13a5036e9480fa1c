#pragma once

#include "model/drop/reward_info.h"
#include "ui/list_of.h"

#include <string>
#include <variant>
#include <vector>

class DropSlot;

/// A grid of rewards with their names.
class LIST_pop_reward final : public ListOf<rewardInfo> {
public:
    static constexpr int kColumns = 6;
    static constexpr double kRowHeight = 144;

    explicit LIST_pop_reward(const engine::Rect& rect, int cols = kColumns);

private:
    void onCellInit(UILayout& ui, const Item& reward, int index) override;
};

/// A row of items.
class LIST_show_item final : public ListOf<ItemCount> {
public:
    explicit LIST_show_item(const engine::Rect& rect);

private:
    void onCellInit(UILayout& ui, const Item& item, int index) override;
};

/// Its rows are headings, and blocks of rewards with `lineNum` slots to the line.
class LIST_reward_preview final : public ListOf<std::variant<std::string, std::vector<rewardInfo>>> {
public:
    LIST_reward_preview(const engine::Rect& rect, int lineNum) : ListOf(rect), lineNum_(lineNum) {}

    /// The slot under a tap; absent when there is none.
    Ref<DropSlot> slotAt(const Event& tap) const;

private:
    using Rewards = std::vector<rewardInfo>;

    engine::Size getCellSize(int row) override;
    std::string getCellName(int row) override;
    void onCellInit(UILayout& ui, const Item& item, int index) override;
    void onCellRemove(UILayout& ui, const Item& item, int index) override;

    void showHeading(UILayout& ui, const std::string& heading) const;
    void showRewards(UILayout& ui, const Rewards& rewards) const;
    int linesFor(const Rewards& rewards) const;

    int lineNum_;
};

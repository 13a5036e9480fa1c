#pragma once

#include "model/drop/reward_info.h"
#include "ui/list_of.h"

#include <string>
#include <vector>

/// What an action needs, each item with the count that is owned: `createListOnFlag<CostList>("flag_cost")`. Set the
/// options before the items.
class CostList : public ListOf<ItemCount> {
public:
    explicit CostList(const engine::Rect& rect, std::string cellName = "cell_cost", double cellHeight = 35)
        : CostList(rect, std::move(cellName), cellHeight, DIRECTION_VERTICAL) {}

    /// What is owned is the guild's.
    void setIsUnion(bool isUnion) { isUnion_ = isUnion; }
    /// The needed count is abbreviated, too.
    void setNumSimplify() { isNumSimplified_ = true; }
    void setDetailDisabled() { isDetailDisabled_ = true; }

protected:
    CostList(const engine::Rect& rect, std::string cellName, double extent, ListDirection along);

    void setUp() override;
    void onCellInit(UILayout& ui, const Item& cost, int index) override;

private:
    bool isUnion_ = false;
    bool isNumSimplified_ = false;
    bool isDetailDisabled_ = false;
};

class CostListH final : public CostList {
public:
    static constexpr double kCellWidth = 200;

    explicit CostListH(const engine::Rect& rect, std::string cellName = "cell_cost", double cellWidth = kCellWidth)
        : CostList(rect, std::move(cellName), cellWidth, DIRECTION_HORIZONTAL) {}
};

/// Currencies or resources, with their amounts.
class ResourceList : public ListOf<ItemCount> {
public:
    explicit ResourceList(const engine::Rect& rect, std::string cellName = "cell_cost", double cellHeight = 35)
        : ResourceList(rect, std::move(cellName), cellHeight, DIRECTION_VERTICAL) {}

    /// Shows what the player has of these items, and keeps that current.
    void setResource(std::vector<int> ids);

protected:
    ResourceList(const engine::Rect& rect, std::string cellName, double extent, ListDirection along);

    void setUp() override;
    void onCellInit(UILayout& ui, const Item& resource, int index) override;

private:
    void refresh();

    std::vector<int> ids_;
};

class ResourceListH final : public ResourceList {
public:
    explicit ResourceListH(const engine::Rect& rect, std::string cellName = "cell_cost", double cellWidth = 200)
        : ResourceList(rect, std::move(cellName), cellWidth, DIRECTION_HORIZONTAL) {}
};

/// A row of slots, `cols` high; a row too short for its place stands in its middle. Set the options before the items.
class RewardList final : public ListOf<rewardInfo> {
public:
    explicit RewardList(const engine::Rect& rect, int cols = 1);

    using ListOf::setItems;
    void setItems(const std::vector<ItemCount>& items);

    void setSlotName(std::string name) { slotName_ = std::move(name); }
    void setAlwaysShowNumber(bool on) { alwaysShowNumber_ = on; }

private:
    void setUp() override;
    void onCellInit(UILayout& ui, const Item& reward, int index) override;

    std::string slotName_ = "slot_01";
    bool alwaysShowNumber_ = false;
};

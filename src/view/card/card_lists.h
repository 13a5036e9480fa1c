#pragma once

#include "model/card/info_card.h"
#include "model/drop/reward_info.h"
#include "ui/list_of.h"

#include <map>
#include <string>

/// One row of a card's buffs: the buff of that star, lit once the card has it.
struct CardBuffRow {
    Row buffCSV;
    CardRef cardInfo;
    int star = 0;
    bool actived = false;
};

/// The buffs of each star. A row grows with its text.
class LIST_card_buff final : public ListOf<CardBuffRow> {
public:
    static constexpr double kCellHeight = 110;

    explicit LIST_card_buff(const engine::Rect& box) : ListOf(box, {.cell = "cell_card_buff", .extent = kCellHeight}) {}

private:
    engine::Size getCellSize(int row) override;
    void onCellInit(UILayout& ui, const CardBuffRow& row, int index) override;
    double showDesc(UILayout& ui, const CardBuffRow& row) const;

    /// The height of each text, measured once on a hidden cell.
    std::map<std::string, double> heights_;
};

/// The exp stones that the player holds, with how many of each are chosen.
class LIST_card_mat final : public ListOf<ItemCount> {
public:
    static constexpr double kCellHeight = 90;
    static constexpr double kSpace = 5;

    explicit LIST_card_mat(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_card_mat", .extent = kCellHeight + kSpace}) {}

    void setFrame(Callback<std::int64_t(int stoneID)> getStoneUse) { getStoneUse_ = std::move(getStoneUse); }

private:
    void onCellInit(UILayout& ui, const ItemCount& held, int index) override;

    Callback<std::int64_t(int stoneID)> getStoneUse_;
};

/// The chosen stones, in a row; a tap gives a whole kind back.
class LIST_card_mat_remove final : public ListOf<ItemCount> {
public:
    static constexpr double kSpace = 5;

    explicit LIST_card_mat_remove(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_reward",
                       .extent = box.height + kSpace,
                       .direction = DIRECTION_HORIZONTAL,
                       .noEmptyText = true}) {}

private:
    void onCellInit(UILayout& ui, const ItemCount& stone, int index) override;
};

/// What a limit break costs, against what is held.
class LIST_card_mat_limit final : public ListOf<ItemCount> {
public:
    static constexpr double kCellHeight = 100;
    static constexpr double kSpace = 3;

    explicit LIST_card_mat_limit(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_card_mat_limit", .extent = kCellHeight + kSpace, .noEmptyText = true}) {}

private:
    void onCellInit(UILayout& ui, const ItemCount& cost, int index) override;
};

/// What the next star costs, against what is held.
class LIST_card_mat_star final : public ListOf<ItemCount> {
public:
    static constexpr double kCellHeight = 60;
    static constexpr double kSpace = 5;

    explicit LIST_card_mat_star(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_card_mat_star", .extent = kCellHeight + kSpace, .noEmptyText = true}) {}

private:
    void onCellInit(UILayout& ui, const ItemCount& cost, int index) override;
};

/// A row of the growth materials: a title, the growth item, or a twin of the card.
struct GrowthRow {
    enum Kind : std::uint8_t { TITLE_1, ITEM, TITLE_2, CARD };
    Kind kind = TITLE_1;
    rewardInfo entry;
};

/// The growth item, and the spare twins of the card.
class LIST_card_mat_growth final : public ListOf<GrowthRow> {
public:
    static constexpr double kTitleHeight = 40;
    static constexpr double kRowHeight = 90;
    static constexpr double kSpace = 3;

    explicit LIST_card_mat_growth(const engine::Rect& box) : ListOf(box, {.extent = kRowHeight + kSpace}) {}

    void setCard(CardRef cardInfo) { card_ = std::move(cardInfo); }
    void setChosen(std::optional<int> index) { chosen_ = index; }

private:
    engine::Size getCellSize(int row) override;
    std::string getCellName(int row) override;
    void onCellInit(UILayout& ui, const GrowthRow& row, int index) override;
    void showCard(UILayout& ui, const proto::cardInfo& material) const;

    CardRef card_;
    std::optional<int> chosen_;
};

namespace CardLists {

/// "held/needed", the held count in red while it falls short.
void showHeldOfNeeded(UILayout& ui, const ItemCount& cost);

}

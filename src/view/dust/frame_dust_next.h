#pragma once

#include "proto/dust.h"
#include "rules/dust_stage.h"
#include "ui/list_of.h"
#include "ui/ui_base.h"

#include <vector>

class LIST_dust_next;
class TextArea;

/// A stage card: the season and floor it is for, and what the stage choice drew.
struct DustCard : DustStage::Card {
    int dustID = 0;
    int level = 0;
};

/// The cards of a floor's stages.
class LIST_dust_next final : public ListOf<DustCard> {
public:
    /// The run entry shows its one card in another cell.
    explicit LIST_dust_next(const engine::Rect& box, std::string cell = "cell_dust_next", double width = 300);

    /// While the player drags a card's text, and a frame after, taps choose no card.
    bool isTapBlocked() const;

    /// How much of the layout's room for the descriptions the cards shown last leave empty: the room less the tallest
    /// of their texts, and less a line at least.
    double emptyRoom() const;
    /// Raises each card's foot by `cut` from its layout's, with its room for the description. Lay the cards out again.
    void setFootCut(double cut) { footCut_ = cut; }
    double footCut() const { return footCut_; }

private:
    /// Made once a cell, emptied when the cell shows another card.
    Ref<TextArea> descOf(UILayout& ui);
    void cutFoot(UILayout& ui, TextArea& desc) const;

    void onCellInit(UILayout& ui, const Item& card, int index) override;
    void onCellSelected(UILayout& ui, const Item& card, bool selected, bool) override;

    std::vector<Weak<TextArea>> texts_;
    bool isTapBlocked_ = false;
    double descRoom_ = 0;
    double tallestText_ = 0;
    double footCut_ = 0;
};

/// The end of a dust floor: the next floor's stage cards, speed-up, and the way down.
class FRAME_dust_next final : public UI_base {
public:
    /// `eventIndex` is the map event that leads on.
    static void open(int eventIndex);

    explicit FRAME_dust_next(int eventIndex);

private:
    void initUI() override;
    void refresh() override;
    void showSpeedup();
    /// The boss of a boss floor, standing on its flag.
    void fitCards(const std::vector<DustCard>& cards);
    void standBoss(int monsterID);
    void enter();

    int eventIndex_;
    int currLevel_;
    bool isBoss_ = false;
    bool speedup_ = false;
    double lastTap_ = -1e9;
    Ref<LIST_dust_next> list_;
};

/// What a floor paid, before the next one.
class FRAME_dust_next_reward final : public UI_base {
public:
    static void open(const proto::dust_next::Reply& reply, Callback<void()> onClose);

    FRAME_dust_next_reward(proto::dust_next::Reply reply, Callback<void()> onClose)
        : UI_base("frame_dust_next_reward", BIG_TYPE::POP), reply_(std::move(reply)), onClose_(std::move(onClose)) {}

private:
    void initUI() override;

    proto::dust_next::Reply reply_;
    Callback<void()> onClose_;
};

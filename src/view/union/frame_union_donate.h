#pragma once

#include "model/union/info_union.h"
#include "ui/list_of.h"
#include "view/common/side_panel.h"

class ResourceListH;

/// The items that the guild takes, each with what the player has given of it today.
class LIST_union_donate final : public ListOf<InfoUnion::DonateEntry> {
public:
    explicit LIST_union_donate(const engine::Rect& box);

private:
    void setUp() override;
    void onCellInit(UILayout& ui, const Item& entry, int index) override;
    void tapCell(const Event& tap) const;
};

/// The donation building's screen: the guild's funds, what it takes today, the player's contribution and coins. It
/// shows only what the server pushed.
class FRAME_union_donate final : public SidePanel {
public:
    static void open(const Ref<ClipOnMap>& character);

    FRAME_union_donate() : SidePanel("frame_union_donate") {}

    /// What `entry` stands at today: its count, or 0 once the daily reset has passed since the last donation.
    static std::int64_t todayOf(const InfoUnion::DonateEntry& entry);
    /// Opens the amount pop-up for an item, or says why it cannot be given.
    static void startDonation(int itemID);

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    void onClose() override;
    Framing framing() const override { return {.aim = -64}; }
    void showFunds();

    Weak<ClipOnMap> character_;
    Ref<ResourceListH> funds_;
    Ref<LIST_union_donate> list_;
};

/// How much of an item to give, in steps, and what the amount turns into. It sends nothing itself.
class FRAME_union_donate_confirm final : public UI_base {
public:
    using OnConfirm = Callback<void(std::int64_t amount)>;
    struct Range {
        std::int64_t min = 0;
        std::int64_t max = 0;
        std::int64_t step = 1;
    };

    static void open(int itemID, Range range, OnConfirm onConfirm);

    FRAME_union_donate_confirm(int itemID, Range range, OnConfirm onConfirm);

    /// `amount` turned at `rate` items for one; 0 for a rate that is missing or 0.
    static std::int64_t converted(std::int64_t amount, std::int64_t rate);

private:
    void initUI() override;
    void refresh() override;
    void setAmount(std::int64_t amount);

    const int itemID_;
    const Range range_;
    OnConfirm onConfirm_;
    std::int64_t amount_ = 0;
};

#pragma once

#include "base/value.h"
#include "model/drop/reward_info.h"
#include "proto/records/user.h"
#include "ui/list_of.h"
#include "ui/ui_base.h"

#include <optional>

/// One place of a card's showcase. An empty place has nothing to show.
struct ShowcaseEntry {
    /// `POP_user_info::TYPE`.
    int kind = 0;
    std::optional<rewardInfo> shown;
    /// Of a hero or pet, its record's id; of a medal or fish, its row.
    std::int64_t id = 0;
    /// The fish weighs enough to count as a king.
    bool isKing = false;
    /// A fish's showcase place as the card gives it, for its detail.
    Value place;
};

/// A row of three showcase places. The large variant is the source row of the profile editor.
class LIST_user_info final : public ListOf<ShowcaseEntry> {
public:
    LIST_user_info(const engine::Rect& rect, bool isBig = false);

private:
    void onCellInit(UILayout& ui, const Item& entry, int index) override;
    void onCellSelected(UILayout& ui, const Item& entry, bool selected, bool isInit) override;
    bool checkPickable(UILayout& ui, const Item& entry, engine::Vec2 point) override;
    Ref<engine::Node> getPickNode(UILayout& ui) override;

    const bool isBig_;
};

/// A player's public card: head, name and code, arena division, likes, the four showcases, the guild, a visit to the
/// home and a check of the account.
class POP_user_info final : public UI_base {
public:
    enum TYPE : int { FISH = 1, MEDAL, HERO, PET };

    /// Fetches the card (or takes it from the cache) and opens it near `pos`, a point of the screen. A failed
    /// request opens nothing.
    static void open(engine::Vec2 pos, std::int64_t userID);

    /// `isInner` builds it as a part of another screen.
    POP_user_info(proto::publicCard data, std::int64_t userID, bool isInner = false);

    /// The places of one kind, as the card shows them.
    static std::vector<ShowcaseEntry> showcaseOf(const proto::publicCard& card, int kind);

    Ref<LIST_user_info> showcase(int kind) const;

private:
    void initUI() override;
    void refresh() override;
    void showDivision();
    void showUnion();
    void check();
    void tapEntry(const ShowcaseEntry& entry);

    const proto::publicCard data_;
    const std::int64_t userID_;
};

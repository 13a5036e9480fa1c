#pragma once

#include "proto/dungeon.h"
#include "runtime/row.h"
#include "ui/list_of.h"
#include "ui/ui_base.h"

#include <vector>

/// The catch of a rod: the fish, its weight and what is new about it.
class FRAME_fishing_over final : public UI_base {
public:
    static void open(const proto::fishingResult& reply, Callback<void()> onComplete);

    FRAME_fishing_over(proto::fishingResult reply, Callback<void()> onComplete);

private:
    void initUI() override;

    proto::fishingResult reply_;
    Callback<void()> onComplete_;
};

struct NetFish {
    int fish_id = 0;
    int new_type = 0;
    std::int64_t weight = 0;
};

class LIST_fishnet_over final : public ListOf<NetFish> {
public:
    explicit LIST_fishnet_over(const engine::Rect& box);

private:
    void onCellInit(UILayout& ui, const Item& fish, int) override;
};

/// The haul of a net, every fish in a row of its own.
class FRAME_fishnet_over final : public UI_base {
public:
    static void open(const proto::fishingResult& reply, Callback<void()> onComplete);
    /// One per fish, as far as the shortest of the reply's three lists reaches; new marks first.
    static std::vector<NetFish> entriesOf(const proto::fishingResult& reply);

    FRAME_fishnet_over(proto::fishingResult reply, Callback<void()> onComplete);

private:
    void initUI() override;

    proto::fishingResult reply_;
    Callback<void()> onComplete_;
};

class LIST_fishing_rod final : public ListOf<Row> {
public:
    explicit LIST_fishing_rod(const engine::Rect& box, Callback<void(const Row&)> onChosen);

private:
    void onCellInit(UILayout& ui, const Item& rod, int) override;

    Callback<void(const Row&)> onChosen_;
};

/// The rods that the player owns; the one in use is marked.
class FRAME_fishing_rod final : public UI_base {
public:
    static void open();

    FRAME_fishing_rod() : UI_base("frame_fishing_rod", BIG_TYPE::POP) {}

private:
    void initUI() override;
};

/// The items of the fish that live at a spot.
class LIST_fishing_fish final : public ListOf<int> {
public:
    explicit LIST_fishing_fish(const engine::Rect& box);

private:
    void onCellInit(UILayout& ui, const Item& itemID, int) override;
};

/// A fishing spot of the wild map: its water, its fish, and the way there.
class POP_fishing final : public UI_base {
public:
    /// `onClose` runs when the pop-up is taken off the stack.
    static void open(const Row& spot, engine::Vec2 offset, Callback<void()> onClose = {});

    explicit POP_fishing(Row spot) : UI_base("pop_fishing", BIG_TYPE::POP), spot_(std::move(spot)) {}

private:
    void initUI() override;
    void showPond();

    Row spot_;
};

#pragma once

#include "proto/union.h"
#include "ui/list_of.h"
#include "ui/ui_base.h"
#include "view/union/war_army_ready.h"
#include "world/map/map_point.h"

#include <array>
#include <optional>
#include <vector>

class Effect;

/// The reserve heroes not in the army, best first within each class; a sideways drag lifts one onto the map.
class LIST_gwar_formation final : public ListOf<GwarArmyRef> {
public:
    explicit LIST_gwar_formation(const engine::Rect& box);

private:
    void onCellInit(UILayout& ui, const Item& record, int index) override;
    void onCellPicked(UILayout& ui, const Item& record, bool picked) override;
    Ref<engine::Node> getPickNode(UILayout& ui) override;
};

/// Where an officer with the right `war_army` places the guild's reserve heroes into the war's army, by dragging from
/// the list and on the map, or by job counts. It holds the edit lock while it is open; the army screen underneath keeps
/// and draws the army.
class FRAME_gwar_formation final : public UI_base {
public:
    /// Takes the lock first; a refusal opens nothing.
    static void open(const Ref<FRAME_gwar_ready>& parent);

    explicit FRAME_gwar_formation(const Ref<FRAME_gwar_ready>& parent)
        : UI_base("frame_gwar_formation", BIG_TYPE::POP), parent_(parent) {}

    /// The army as it is saved: every hero of job 1, then of job 2, then of job 3, each once, numbered from 1.
    std::vector<proto::unionWarHeroPos> serialize() const;
    bool isChanged() const;

private:
    void initUI() override;
    void onOpen();
    void onClose();
    void reset();
    void onRefresh();
    void refreshButtons();
    void confirm();

    struct Carried {
        Ref<Tile> tile;
        MapPoint point;
    };
    /// The map point 96 above the finger while carrying, or under it at a touch's start.
    Carried carriedAt(engine::Vec2 screen, bool isCarried) const;
    Ref<Effect> makeArrow(MapPoint at) const;
    void tint(HeroGwar& unit, bool placed) const;

    void onListPick(const ListEvent& pick, const GwarArmyRef& record);
    void onMapTouch(engine::TouchPhase phase, engine::Vec2 point);

    struct PickData {
        GwarArmyRef record;
        Ref<HeroGwar> unit;
        Ref<Effect> arrow;
    };
    struct DragData {
        engine::Vec2 start;
        Ref<HeroGwar> unit;
        bool dragging = false;
        Ref<Effect> arrow;
    };

    Weak<FRAME_gwar_ready> parent_;
    Ref<LIST_gwar_formation> list_;
    std::vector<proto::unionWarHeroPos> reference_;
    std::optional<PickData> pickData_;
    std::optional<DragData> dragData_;
    bool saved_ = false;
};

/// Fills the army by job counts: for each job the best of the reserve by score, within the army size.
class FRAME_gwar_formation_auto final : public UI_base {
public:
    using OnConfirm = Callback<void(const std::vector<GwarArmyRef>& team)>;
    static void open(const std::vector<GwarArmyRef>& allHeros, OnConfirm onConfirm);

    FRAME_gwar_formation_auto(const std::vector<GwarArmyRef>& allHeros, OnConfirm onConfirm);

    /// Row i (1 to 3) is the job `JOBS[i - 1]`.
    int chosenCount(int row) const { return rows_.at(row - 1).count; }
    /// What a slider at that share of its travel gives its row, within the army size.
    void moveSlider(int row, double share);
    std::vector<GwarArmyRef> chosen() const;

private:
    struct JobRow {
        std::vector<GwarArmyRef> records;
        int count = 0;
    };

    void initUI() override;
    void refresh() override;

    std::array<JobRow, 3> rows_;
    int largest_ = 0;
    OnConfirm onConfirm_;
};

#pragma once

#include "view/common/side_panel.h"

class LIST_building_plus;
class Unit;

/// A building's plug-ins, which are dragged from "flag_list" onto the slots "slot[1]", "slot[2]" ...
class FRAME_building_plus final : public SidePanel {
public:
    /// For the building that the character stands for.
    static void open(const Ref<Unit>& npc);

    explicit FRAME_building_plus(int tag) : SidePanel("frame_building_plus"), tag_(tag) {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    double focusX() const override;

    void addSlotPanel();
    void showSlot(int index, std::optional<int> itemID);
    void onDrag(int itemID, engine::Vec2 finger, bool isOver);
    /// From 1.
    std::optional<int> slotAt(engine::Vec2 finger) const;

    const int tag_;
    Ref<LIST_building_plus> list_;
    Ref<UILayout> panel_;
    std::vector<Ref<UILayout>> slots_;
};

#pragma once

#include "base/ref.h"
#include "model/item/item_count.h"
#include "ui/ui_base.h"

#include <vector>

class ClipOnMap;
class CostList;
class TextArea;

/// The mirror skills of a season, on a ring beside the character who teaches them. A tap on one opens its level-up.
class FRAME_dust_mirror final : public UI_base {
public:
    static void open(const Ref<ClipOnMap>& character, int dustID);

    FRAME_dust_mirror(Ref<ClipOnMap> character, int dustID)
        : UI_base("frame_dust_mirror", BIG_TYPE::POP), character_(std::move(character)), dustID_(dustID) {}

    /// Where cell `index` (from 1) of `count` stands around `centre`: the first at the top, the others
    /// counter-clockwise at equal steps.
    static engine::Vec2 placeOf(engine::Vec2 centre, double radius, int index, int count);

private:
    void initUI() override;
    void subscribe() override;
    void onOpen();
    void onClose();
    /// Where the panel or a cell would hide one of the party once the view has zoomed in, the party steps aside.
    void keepPartyInSight();
    /// Builds the cells anew.
    void build();
    void arrange();

    Ref<ClipOnMap> character_;
    int dustID_;
    std::vector<Ref<UILayout>> cells_;
};

/// One mirror skill: what it does, the step to its next level and what that costs; or its highest level.
class FRAME_dust_mirror_lvup final : public UI_base {
public:
    static void open(int dustID, int group);

    FRAME_dust_mirror_lvup(int dustID, int group)
        : UI_base("frame_dust_mirror_lvup", BIG_TYPE::POP), dustID_(dustID), group_(group) {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    void confirm();

    int dustID_;
    int group_;
    /// Made on the first fill that has a next level, on one flag or the other, and kept on it.
    Ref<CostList> cost_;
    Ref<TextArea> desc_;
    std::vector<ItemCount> need_;
};

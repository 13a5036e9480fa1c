#pragma once

#include "proto/union.h"
#include "ui/list_of.h"
#include "ui/ui_base.h"

#include <cstdint>
#include <vector>

/// A row of support buff icons; a tap opens the buff's detail. An empty row shows nothing.
class LIST_gwar_buff_info final : public ListOf<std::int64_t> {
public:
    /// Without clipping, for the cells of another list.
    explicit LIST_gwar_buff_info(const engine::Rect& box, bool noClipping = false);

    /// The ids, in their order, that name a row of "union_battle_buff": those that the server sends and no row has are
    /// not shown.
    static std::vector<std::int64_t> withRows(const std::vector<std::int64_t>& ids);

private:
    void onCellInit(UILayout& ui, const Item& id, int index) override;
};

/// A row of an army's counts by job. An empty row shows nothing, and taps do nothing.
class LIST_gwar_formation_info final : public ListOf<proto::unionWarFormation> {
public:
    explicit LIST_gwar_formation_info(const engine::Rect& box, bool noClipping = false);

    /// The counts, in their order, of the jobs that an army can hold, none below 0.
    static std::vector<proto::unionWarFormation> ofArmyJobs(const std::vector<proto::unionWarFormation>& counts);

private:
    void onCellInit(UILayout& ui, const Item& count, int index) override;
};

/// The army screen's summary at the bottom of the view: the guild's saved support buffs and how many heroes stand in
/// the army.
class FRAME_union_formation_info final : public UI_base {
public:
    FRAME_union_formation_info() : UI_base("frame_union_formation_info", BIG_TYPE::BOTTOM) {}

    /// Fetches the saved buffs and shows them in place of the last row; a failed fetch changes nothing.
    void refreshBuff();
    void refreshHeros(int count);

private:
    void initUI() override;

    Ref<LIST_gwar_buff_info> buffs_;
    /// Where the flag's centre was at first.
    double buffCentre_ = 0;
};

#pragma once

#include "base/ref.h"
#include "proto/manual.h"
#include "runtime/row.h"
#include "ui/ui_base.h"

/// One monster: its model, numbers, ratings and resistances, and rows of its elite affixes, skill traits and, for a
/// boss of the dust season, its rewards. It does not follow changes.
class FRAME_manual_monster_detail final : public UI_base {
public:
    enum class TYPE { MANUAL = 1, DUST_BOSS = 2 };

    /// `csv` is a "manual_monster" row with its record, or a "dust_boss" row without one.
    static void open(const Row& csv, Ref<const proto::manualMonsterInfo> info = {}, TYPE type = TYPE::MANUAL);

    FRAME_manual_monster_detail(Row csv, Ref<const proto::manualMonsterInfo> info, TYPE type)
        : UI_base("frame_manual_monster_detail", BIG_TYPE::POP), csv_(std::move(csv)), info_(std::move(info)),
          type_(type) {}

private:
    void initUI() override;
    void showModel(int monsterID);
    void showRatings();
    void showResistances();
    void showRows();

    Row csv_;
    Ref<const proto::manualMonsterInfo> info_;
    TYPE type_;
};

#pragma once

#include "runtime/row.h"
#include "ui/list_of.h"
#include "ui/ui_base.h"

#include <optional>
#include <string>

class RewardList;

/// The bosses of a season, three to a row: locked until the floor of each is beaten. A tap on any shows the boss.
class LIST_dust_boss final : public ListOf<Row> {
public:
    explicit LIST_dust_boss(const engine::Rect& box);

    /// Before the items.
    void setDustID(int dustID) { dustID_ = dustID; }

private:
    void onCellInit(UILayout& ui, const Item& boss, int index) override;

    int dustID_ = 0;
};

/// The bosses' tab of the pass hub: every boss of the season and the daily reward of those beaten, claimed once a
/// reset period.
class FRAME_dust_boss final : public UI_base {
public:
    FRAME_dust_boss(int dustID, std::optional<std::string> layout)
        : UI_base(layout.value_or("iframe_dust_boss"), layout ? std::optional(BIG_TYPE::POP) : std::nullopt),
          dustID_(dustID) {}

private:
    void initUI() override;
    void subscribe() override;
    void fill();

    int dustID_;
    bool isReady_ = false;
    Ref<LIST_dust_boss> list_;
    Ref<RewardList> rewards_;
};

namespace DustBossShow {

/// The boss's own pop-up: its figure, numbers and rewards.
void openDetail(const Row& boss);

}

#pragma once

#include "base/callback.h"
#include "ui/ui_base.h"

#include <map>
#include <vector>

class BattleHead;
struct UIFlag;
class CombatUnit;
struct WaveListEntry;

/// The top of the battle HUD: a bar for each elite and boss, and under them the waves that are still to come.
class MonsterStrip final : public UI_base {
public:
    MonsterStrip();
    ~MonsterStrip() override;

    /// Adds the bars of those who are there, and follows who comes and goes until `clearMonsterBar`.
    void initMonsterBar();
    void clearMonsterBar();
    /// Where the bars stand on the screen.
    std::vector<engine::Rect> barBoxes() const;
    /// What the bars keep clear of, on the screen, as the party's heads and the signs of better gear beside the
    /// first; read whenever the bars are laid out.
    void keepClearOf(Callback<std::vector<engine::Rect>()> parts);

    void refreshWaveList(const std::vector<WaveListEntry>& waveList);
    /// Marks the first wave as about to enter.
    void prepareNextWave();
    void stopWaveCountdown();

private:
    struct MonsterBar {
        Ref<CombatUnit> monster;
        Ref<BattleHead> bar;
    };

    void initUI() override;
    void subscribe() override;

    void addMonsterBar(const Ref<CombatUnit>& monster);
    void removeMonsterBar(const Ref<CombatUnit>& monster);
    void arrangeMonsterBar();
    /// Where the first bar of the row with that top may start: right of whatever it keeps clear of in the row's band.
    double firstBarX(const UIFlag& area, double rowTop, engine::Size bar) const;
    void countDown(const Ref<UILayout>& wave, double endFrame);

    bool isFollowing_ = false;
    std::vector<MonsterBar> monsterBars_;
    Callback<std::vector<engine::Rect>()> keptClear_;
    /// As the bars were last laid out beside them.
    std::vector<engine::Rect> lastKeptClear_;
    Ref<engine::Node> waveNode_;
    /// By wave number.
    std::map<int, Ref<UILayout>> waveUIMap_;
};

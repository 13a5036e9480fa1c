#pragma once

#include "ui/ui_base.h"

#include <map>

class BattleHead;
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
    void countDown(const Ref<UILayout>& wave, double endFrame);

    bool isFollowing_ = false;
    std::vector<MonsterBar> monsterBars_;
    Ref<engine::Node> waveNode_;
    /// By wave number.
    std::map<int, Ref<UILayout>> waveUIMap_;
};

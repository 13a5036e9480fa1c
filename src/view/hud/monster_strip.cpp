/*
 * Shows a bar for each enemy of elite class or above and, below the bars, the list of coming
 * waves. Unit signals add and remove bars while the strip follows the battle, and each change ends
 * in arrangeMonsterBar, which also moves the wave list under the last row. initUI has to come
 * first, because that layout needs waveNode_. refreshWaveList rebuilds the waves and starts one
 * countdown, which prepareNextWave replaces with a notice.
 */
#include "view/hud/monster_strip.h"

#include "engine/action.h"
#include "rules/monster_group.h"
#include "runtime/localization.h"
#include "view/hud/battle_head.h"
#include "world/battle/war_machine.h"
#include "world/clip/portrait_manager.h"
#include "world/map/monster_set.h"
#include "world/unit/combat_unit.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBarsInRow = 3;
constexpr double kRowHeight = 50;
/// Between a bar and a part it keeps clear of.
constexpr double kBarGap = 6;
constexpr int kMugshotDepth = 100;
constexpr double kMugshotScale = 3;
constexpr int kBeatsFrom = 3;
constexpr double kComingShift = 20;
constexpr double kComingSeconds = 0.2;
constexpr const char* kCountdown = "wave_list_time_looper";
constexpr const char* kKeepClear = "monster_bars_keep_clear";

// Rounds up, so a little over two seconds reads 3, and 0 appears only when no time is left.
// Negative time counts as 0.
int secondsOf(double frames) {
    return static_cast<int>(std::ceil(std::max(frames, 0.0) / FrameLooper::kFramesPerSecond));
}

}

MonsterStrip::MonsterStrip() : UI_base("frame_dungeon_battle_monster", BIG_TYPE::TOP) {}

MonsterStrip::~MonsterStrip() = default;

void MonsterStrip::initUI() {
    waveNode_ = add<engine::Node>();
    waveNode_->setCascadeOpacity(true);
    arrangeMonsterBar();
}

void MonsterStrip::subscribe() {
    notify::safeRegister(this, WarMachine::addUnitSignal(WarMachine::kEnemyCamp), [this](const Ref<CombatUnit>& unit) {
        // After clearMonsterBar, units that join are ignored until initMonsterBar, which picks up
        // those already present.
        if (isFollowing_) addMonsterBar(unit);
    });
    notify::safeRegister(this, WarMachine::removeUnitSignal(WarMachine::kEnemyCamp),
                         [this](const Ref<CombatUnit>& unit) { removeMonsterBar(unit); });
}

void MonsterStrip::initMonsterBar() {
    // Clearing first keeps a repeated call from giving a unit two bars.
    clearMonsterBar();
    isFollowing_ = true;
    for (const auto& unit : WarMachine::getUnitsByCamp(WarMachine::kEnemyCamp)) addMonsterBar(unit);
}

void MonsterStrip::clearMonsterBar() {
    isFollowing_ = false;
    for (const MonsterBar& shown : std::exchange(monsterBars_, {})) shown.bar->removeFromParent();
    arrangeMonsterBar();
}

// MapHud::shownArea adds these boxes to the strips it reports; hidden bars take no place.
std::vector<engine::Rect> MonsterStrip::barBoxes() const {
    std::vector<engine::Rect> boxes;
    for (const MonsterBar& shown : monsterBars_) {
        if (shown.bar->isShown()) boxes.push_back(shown.bar->getScreenBox());
    }
    return boxes;
}

void MonsterStrip::addMonsterBar(const Ref<CombatUnit>& monster) {
    if (!monster->data || monster->data.integer("class") < MonsterClass::kElite) return;
    const auto bar = add<BattleHead>("com_monster_bar", monster);
    bar->setBattleEventEnabled(true);
    monsterBars_.push_back({monster, bar});
    arrangeMonsterBar();
}

void MonsterStrip::removeMonsterBar(const Ref<CombatUnit>& monster) {
    // The signal comes for lesser enemies too, which have no bar and are not found.
    const auto found = std::ranges::find(monsterBars_, monster, &MonsterBar::monster);
    if (found == monsterBars_.end()) return;
    found->bar->removeFromParent();
    monsterBars_.erase(found);
    arrangeMonsterBar();
}

void MonsterStrip::keepClearOf(Callback<std::vector<engine::Rect>()> parts) {
    keptClear_ = std::move(parts);
    arrangeMonsterBar();
    // The signs come and go a few frames after the heads are built, and with the bag: the bars move when they do.
    addEnterFrame(kKeepClear, [this](double) {
        if (monsterBars_.empty()) return;
        std::vector<engine::Rect> parts = keptClear_();
        // The parts are asked for every frame while there are bars, but the layout is redone only
        // when they have changed.
        if (parts == lastKeptClear_) return;
        lastKeptClear_ = std::move(parts);
        arrangeMonsterBar();
    });
}

/// Each row holds three bars from the left of the area, but one that would lie over a part it keeps clear of, as the
/// signs of better gear beside the first hero's head, starts right of it, and the row then holds what fits.
void MonsterStrip::arrangeMonsterBar() {
    const UIFlag& area = flag("flag_monster_bar");
    const double pitch = area.width / kBarsInRow;
    double rowTop = area.top();
    double start = area.x;
    for (int index = 0, row = 0, inRow = 0; const MonsterBar& shown : monsterBars_) {
        const engine::Size bar{shown.bar->width, shown.bar->height};
        // With an area from 0 to 600 the pitch is 200. Bars 190 wide that start at 100 stand at
        // 100 and 300; a third would end at 690, so it opens a new row. An empty row takes its bar
        // even if that is too wide.
        if (inRow > 0 && (inRow == kBarsInRow || start + inRow * pitch + bar.width > area.right())) {
            ++row;
            inRow = 0;
        }
        rowTop = area.top() - kRowHeight * row;
        // Each row finds its own start, as a part beside the first row may not reach down to the
        // second.
        if (inRow == 0) start = firstBarX(area, rowTop, bar);
        shown.bar->setPosition(start + pitch * inRow++, rowTop - bar.height);
        expose("bars[" + std::to_string(++index) + "]", shown.bar);
    }
    // Keeps the layout's gap between the two flags below the last row. Without bars, rowTop is
    // still that of the first row, so the waves hang where they would under one row.
    waveNode_->setPositionY(rowTop - kRowHeight - (area.y - flag("flag_wave_list").top()));
}

double MonsterStrip::firstBarX(const UIFlag& area, double rowTop, engine::Size bar) const {
    if (!keptClear_) return area.x;
    double start = area.x;
    for (const engine::Rect& part : keptClear_()) {
        // The parts are screen boxes, so both corners are converted to the strip's own coordinates
        // before comparing.
        const engine::Vec2 low = toLocal(part.origin());
        const engine::Vec2 high = toLocal({part.right(), part.top()});
        // Only a part that overlaps the row's height counts; one that just touches its edge does
        // not. A part ending at 94 moves the start to 100.
        const bool inBand = std::max(low.y, high.y) > rowTop - bar.height && std::min(low.y, high.y) < rowTop;
        if (inBand) start = std::max(start, std::max(low.x, high.x) + kBarGap);
    }
    // Where not even one bar fits beside them, the row starts where the area does.
    return start + bar.width <= area.right() ? start : area.x;
}

void MonsterStrip::refreshWaveList(const std::vector<WaveListEntry>& waveList) {
    // The countdown holds a reference to its wave's layout and would go on writing to it after its
    // removal.
    stopWaveCountdown();
    waveNode_->removeAllChildren();
    waveUIMap_.clear();
    const UIFlag& first = flag("flag_wave_list");
    for (int above = 0; const WaveListEntry& entry : waveList) {
        const auto wave = waveUIMap_[entry.index] = waveNode_->add<UILayout>("com_wave_list");
        const UIFlag& face = wave->flag("flag_mugshot");
        const auto mugshot = PortraitManager::getMonsterMugshot(entry.monsterID, face.size(), {.scale = kMugshotScale});
        mugshot->setPosition(face.center());
        wave->addChild(mugshot, kMugshotDepth);
        wave->setPosition(first.x, -wave->height - first.height * above);
        if (entry.time) wave->createLabelOnFlag("flag_time", secondsOf(*entry.time));
        // Only the first wave in the list ticks; later ones keep the time they were given. The end
        // is fixed as a battle frame, so the countdown follows the battle's own frame counter.
        if (entry.time && above == 0) countDown(wave, WarMachine::frame() + *entry.time);
        expose("waves[" + std::to_string(++above) + "]", wave);
    }
}

void MonsterStrip::countDown(const Ref<UILayout>& wave, double endFrame) {
    // The last shown number is kept between frames so that the label is rebuilt only when the
    // second changes. Starting at -1, which secondsOf never returns, makes the first frame draw.
    addEnterFrame(kCountdown, [wave, endFrame, shown = make<int>(-1)] {
        const int seconds = secondsOf(endFrame - WarMachine::frame());
        if (std::exchange(*shown, seconds) == seconds) return;
        const auto label = wave->createLabelOnFlag("flag_time", seconds);
        if (seconds <= kBeatsFrom) Style::beat(label);
    });
}

void MonsterStrip::stopWaveCountdown() {
    removeEnterFrame(kCountdown);
}

void MonsterStrip::prepareNextWave() {
    // A countdown still running would overwrite the notice at its next change of second.
    stopWaveCountdown();
    if (waveUIMap_.empty()) return;
    const Ref<UILayout>& wave = waveUIMap_.begin()->second;
    // Taken from the original width, so a second call does not widen the flag again; the target
    // place below is likewise absolute.
    wave->flag("flag_time").width = wave->flag("flag_time").originalWidth + kComingShift;
    wave->createLabelOnFlag("flag_time", getSrcText("即将"));
    const engine::Vec2 place{flag("flag_wave_list").x - kComingShift, wave->getPosition().y};
    wave->runAction(engine::action::moveTo(kComingSeconds, place, engine::Ease::OutSine));
}

/*
 * Runs the heads-up display of a guild battle, with one layout for two guilds and another for a
 * guild against a boss. Battle events only set targets: onTeamChange and onBossChange aim eased
 * values, which onFrame then moves and writes to the bars and the score label. In initUI the order
 * matters, since the boss colours are loaded and the panels widened before the bars are made.
 * Touches on the mask pass through beginDrag, moveDrag and endDrag, which share drag_ with a probe
 * task during the touch and an inertia task after it.
 */
#include "view/gwar/frame_gwar.h"

#include "view/common/entered_text.h"
#include "world/gwar/gwar_play.h"

#include "model/union/info_union.h"
#include "model/union/info_union_war.h"
#include "proto/union.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/misc_config.h"
#include "runtime/notify.h"
#include "runtime/sound.h"
#include "runtime/string_util.h"
#include "ui/layer_config.h"
#include "ui/style.h"
#include "view/common/union_flag.h"
#include "view/gwar/gwar_scene_links.h"
#include "view/union/pve_ranking.h"
#include "view/union/war_army_info.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kDesignWidth = 960;
// With 5, a bar at 0.5 aimed at 1 moves to 0.6 in one frame and to 0.68 in the next.
constexpr double kEaseDivisor = 5;
// With 2, a score of 0 aimed at 100 runs through 50, 75 and 87.5; the next step, 93.75, is within
// kScoreSnap and becomes 100.
constexpr double kScoreDivisor = 2;
/// A score this close to its target is shown as the target.
constexpr double kScoreSnap = 10;
constexpr double kPositionSnap = 1e-6;
/// A touch that moves no farther is a tap.
constexpr double kDragStart = 20;
// The glide speed is multiplied by this in each frame until it falls below kInertiaStop. A release
// at speed 10 glides for 22 frames and covers about 81 map units.
constexpr double kInertia = 0.9;
constexpr double kInertiaStop = 1;
constexpr double kSpeedup = 3;
constexpr double kBuffIcon = 48;
constexpr double kBuffPad = 10;
constexpr const char* kFrameTask = "gwar_hud";
constexpr const char* kProbeTask = "gwar_drag_probe";
constexpr const char* kInertiaTask = "gwar_drag_inertia";

// Reads "r,g,b". A missing or non-numeric channel becomes 0, and values are clamped before the
// cast to a byte, so "300,-5" gives 255, 0, 0.
engine::Color parseColor(const std::string& text) {
    const std::vector<std::string> parts = StringUtil::split(text, ",");
    const auto channel = [&](std::size_t index) {
        const double value = index < parts.size() ? std::strtod(parts[index].c_str(), nullptr) : 0;
        return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
    };
    return {channel(0), channel(1), channel(2)};
}

}

void GwarEased::aim(double value) {
    target = value;
    // Until this first call step does nothing and onFrame leaves the bar alone, so the fill set by
    // initPvp or initPve stays on screen. Later calls move only the target.
    if (!current) current = value;
}

void GwarEased::step(double divisor) {
    if (current) *current += (target - *current) / divisor;
}

std::string FRAME_gwar::zoneText(int zone_id) {
    return InfoUnion::zoneName(zone_id);
}

std::string FRAME_gwar::roundText(int round) {
    return InfoUnion::roundName(round);
}

std::vector<engine::Color> FRAME_gwar::readBossColors() {
    std::vector<engine::Color> colors;
    for (int n = 1;; ++n) {
        const Row row = CsvParser::findCsvData("config", "world_boss_hp_color" + std::to_string(n));
        // The numbering must have no gap: rows after the first missing number are not read.
        if (!row) break;
        colors.push_back(parseColor(row.text("value")));
    }
    return colors;
}

engine::Color FRAME_gwar::bossColor(const std::vector<engine::Color>& colors, int n, bool isBackground) {
    // Without rows the bar is red over grey, whatever the level.
    if (colors.empty()) return isBackground ? Style::colorDisabled : Style::red;
    const auto count = static_cast<int>(colors.size());
    // Levels count from 1 and wrap round the list: with three colours, level 4 uses index 0 again.
    // Anything below 1 is treated as level 1.
    return colors[static_cast<std::size_t>(((std::max(n, 1) - 1) % count + count) % count)];
}

// The base class is built before type_, so the layout has to be chosen from GwarScene::data and
// not from the member.
FRAME_gwar::FRAME_gwar()
    : UI_base(GwarScene::data.type == GwarCore::TYPE::PVE ? "frame_gwar_pve" : "frame_gwar", BIG_TYPE::FULL),
      type_(GwarScene::data.type) {}

void FRAME_gwar::initUI() {
    if (type_ == GwarCore::TYPE::PVE) bossColors_ = readBossColors();
    // Both switches are static and affect the map beyond this screen; onExit sets them to the
    // opposite values.
    Map::NO_UNIT_BLOCK = true;
    Map::walkOnVislble = false;
    widen();
    if (type_ == GwarCore::TYPE::PVE) {
        initPve();
    } else {
        initPvp();
    }
    onNewRound();
    initDrag();
    blockTouches("bg");
    // The button named "no" is the one shown while the speed-up is off, so tapping it turns the
    // speed-up on; "yes" turns it off.
    button("bt_speedup_no", [this] {
        testSpeedup = true;
        applySpeedup();
    });
    button("bt_speedup_yes", [this] {
        testSpeedup = false;
        applySpeedup();
    });
    button("bt_retry", [] { GwarSceneLinks::enterAgain(); });
    button("bt_exit", [this] { exitBattle(); });
    // testSpeedup is static and may still be true from an earlier battle, so the buttons and the
    // time ratio are brought in line with it at the start.
    applySpeedup();
    playMusic();
    addEnterFrame(kFrameTask, [this](double) { onFrame(); });
}

// Gives one rectangle per panel, the smallest that holds the shown components of its group.
// Components that the current layout lacks or hides are left out, and a group with nothing shown
// adds no rectangle.
std::vector<engine::Rect> FRAME_gwar::coveredBoxes() const {
    static const std::vector<std::vector<std::string>> kPanels{
        {"union_bg_1"},
        {"union_bg_2"},
        {"boss_bg"},
        {"flag_zone", "flag_round"},
        {"label_fallen", "bg_force"},
        {"bt_speedup_no", "bt_speedup_yes", "bt_retry", "bt_exit"}};
    std::vector<engine::Rect> boxes;
    for (const auto& panel : kPanels) {
        std::optional<engine::Rect> hull;
        for (const std::string& tag : panel) {
            const Ref<engine::Node> node = getComponentByTag(tag);
            if (!node || !node->isShown()) continue;
            const engine::Rect box = node->getScreenBox();
            if (!hull) {
                hull = box;
                continue;
            }
            const double left = std::min(hull->x, box.x);
            const double low = std::min(hull->y, box.y);
            // Parts spanning x 10 to 50 and 40 to 90 merge into x 10 with width 80.
            hull = engine::Rect{left, low, std::max(hull->right(), box.right()) - left,
                                std::max(hull->top(), box.top()) - low};
        }
        if (hull) boxes.push_back(*hull);
    }
    return boxes;
}

void FRAME_gwar::initPvp() {
    const GwarBattleData& data = GwarScene::data;
    if (const std::string zone = zoneText(data.zone_id); zone.empty()) {
        createLabelOnFlag("flag_zone", roundText(data.round), {.noLocal = true});
    } else {
        replaceLabelOnFlag("flag_zone", {zone, roundText(data.round)});
    }
    showGuild(1, data.union1);
    showGuild(2, data.union2);
    showBuffs(1, data.buff1);
    showBuffs(2, data.buff2);
    createBarByTag("bar_force", Style::blue);
    component("bg_force")->setColor(Style::red);
    // The sides start even; the first onTeamChange with living units replaces this at once,
    // without easing.
    forceFill_ = 0.5;
    setBarProgressByTag("bar_force", forceFill_);
}

// The guild shown is the player's own, taken from InfoUnion, not union1 of the battle data. The
// force bar's colours are the reverse of initPvp's: here the red fill is the fallen share of the
// army, over blue.
void FRAME_gwar::initPve() {
    const auto flag = widgetOnFlag<UnionFlag>("flag_flag_1");
    const auto info = InfoUnion::getUnionInfo();
    if (InfoUnion::hasUnion() && info) {
        flag->setFlag(InfoUnion::flagOf(info->union_icon));
        createLabelOnFlag("flag_name_1", *info->union_name, enteredTextStyle(info->lang).with({.align = Style::left}));
    } else {
        flag->setFlag({});
        removeLabelOnFlag("flag_name_1");
    }
    showBuffs(1, GwarScene::data.buff1);
    showBoss();
    replaceLabelOnFlag("flag_score", {0});
    createBarByTag("bar_force", Style::red);
    component("bg_force")->setColor(Style::blue);
    forceFill_ = 1;
    setBarProgressByTag("bar_force", forceFill_);
    // Level 1 is drawn over the colour of level 2, the same pairing that onBossChange keeps for
    // later levels.
    createBarByTag("bar_boss", bossColor(bossColors_, 1, false));
    component("bg_boss")->setColor(bossColor(bossColors_, 2, true));
    bossFill_ = 1;
    setBarProgressByTag("bar_boss", bossFill_);
}

void FRAME_gwar::showGuild(int side, const std::shared_ptr<const proto::unionWarUnion>& guild) {
    const std::string n = std::to_string(side);
    const auto flag = widgetOnFlag<UnionFlag>("flag_flag_" + n);
    if (guild && guild->union_icon.has()) {
        flag->setFlag(InfoUnion::flagOf(guild->union_icon));
    } else {
        flag->clear();
    }
    if (guild) {
        createLabelOnFlag("flag_name_" + n, *guild->union_name, enteredTextStyle(guild->lang));
    } else {
        removeLabelOnFlag("flag_name_" + n);
    }
}

void FRAME_gwar::showBuffs(int side, const std::vector<int>& given) {
    const std::vector<std::int64_t> buffs =
        LIST_gwar_buff_info::withRows(std::vector<std::int64_t>(given.begin(), given.end()));
    // An empty list or a layout without this flag leaves everything untouched.
    if (buffs.empty() || !getFlagByTag("flag_buff_" + std::to_string(side))) return;
    // A reference, so the changes below resize the flag itself before the list is created on it.
    // Three buffs need 3 * 48 + 10 = 154; for camp 1 a place at x 100 with width 250 moves to x
    // 196, which must be worked out before the old width is overwritten.
    UIFlag& area = flag("flag_buff_" + std::to_string(side));
    const double width = kBuffIcon * static_cast<double>(buffs.size()) + kBuffPad;
    // Camp 1's row keeps the right end of its place, camp 2's the left.
    if (side == 1) area.x += area.width - width;
    area.width = width;
    const auto row = createListOnFlag<LIST_gwar_buff_info>("flag_buff_" + std::to_string(side));
    row->setTapGroup();
    row->setItems(buffs);
}

void FRAME_gwar::showBoss() {
    const Row boss = CsvParser::findCsvData("gwar_boss", GwarScene::data.battle_id);
    // Without a row for this battle the portrait is not drawn either.
    if (!boss) return removeLabelOnFlag("flag_boss_name");
    showBossPortrait(*this, boss, "slot", "border");
    createLabelOnFlag("flag_boss_name", boss.text("name"), {.align = Style::left});
}

void FRAME_gwar::widen() {
    // Each side gets half of the surplus: a width of 1160 gives 100. At the design width or below
    // nothing changes.
    const double extra = (getBigWidth() - kDesignWidth) / 2;
    if (extra <= 0) return;
    if (hasComponent("union_bg_1")) {
        const auto left = component("union_bg_1");
        left->setSize(left->width + extra, {});
        left->setPos(left->x - extra, {});
    }
    if (hasComponent("union_bg_2")) component("union_bg_2")->setSize(component("union_bg_2")->width + extra, {});
    if (type_ != GwarCore::TYPE::PVE) return;
    // The boss's card grows with its bar; the army's bar, under the guild's banner, grows with it to the left.
    for (const char* tag : {"bar_boss", "bg_boss", "boss_bg"})
        component(tag)->setSize(component(tag)->width + extra, {});
    for (const char* tag : {"bar_force", "bg_force"}) {
        const auto bar = component(tag);
        bar->setSize(bar->width + extra, {});
        bar->setPos(bar->x - extra, {});
    }
}

void FRAME_gwar::onTeamChange(const std::map<int, GwarTeamCount>& teamCount) {
    const auto countOf = [&](int camp) {
        const auto found = teamCount.find(camp);
        return found == teamCount.end() ? GwarTeamCount{} : found->second;
    };
    const GwarTeamCount first = countOf(1);
    const GwarTeamCount second = countOf(2);
    if (type_ == GwarCore::TYPE::PVE) {
        // The fill is the lost share: 30 living of 40 gives 0.25. An army whose max is 0, or which
        // is absent from the map, counts as wholly fallen, which also avoids dividing by zero.
        force_.aim(first.max == 0 ? 1 : 1 - static_cast<double>(first.num) / first.max);
        return;
    }
    const int living = first.num + second.num;
    // With no living unit on either side the bar keeps what it shows.
    if (living == 0) return;
    // The fill is camp 2's share of the living: 30 against 10 gives 0.25.
    force_.aim(static_cast<double>(second.num) / living);
}

void FRAME_gwar::onNewRound() {
    replaceLabelOnFlag("flag_round", {GwarSceneLinks::playbackRound()});
}

void FRAME_gwar::onBossChange(const GwarBossData& bossData) {
    if (type_ != GwarCore::TYPE::PVE) return;
    replaceLabelOnFlag("flag_level", {bossData.level});
    // The background carries the next level's colour, so that layer shows through as the current
    // one empties.
    component("bg_boss")->setColor(bossColor(bossColors_, bossData.level + 1, true));
    setBarColorByTag("bar_boss", bossColor(bossColors_, bossData.level, false));
    bossScore_.aim(bossData.score);
    // Level and health become one number that grows as the boss weakens. Level 3 at full health is
    // 2; at zero health it is 3, the same as level 4 at full health, so the easing runs smoothly
    // across a change of level.
    bossPosition_.aim(bossData.hpMax > 0 ? bossData.level - bossData.hp / bossData.hpMax : bossData.level);
}

void FRAME_gwar::onFrame() {
    if (force_.current) {
        force_.step(kEaseDivisor);
        forceFill_ = std::clamp(*force_.current, 0.0, 1.0);
        setBarProgressByTag("bar_force", forceFill_);
    }
    if (type_ != GwarCore::TYPE::PVE) return;
    if (bossPosition_.current) {
        bossPosition_.step(kEaseDivisor);
        // The easing alone never quite arrives, and a new layer at full health would stay empty just short of it.
        if (std::abs(bossPosition_.target - *bossPosition_.current) < kPositionSnap) {
            bossPosition_.current = bossPosition_.target;
        }
        const double position = *bossPosition_.current;
        // Only the fraction matters to the fill: position 2.25 shows 0.75, and a whole number
        // shows a full bar.
        bossFill_ = std::clamp(1 - (position - std::floor(position)), 0.0, 1.0);
        setBarProgressByTag("bar_boss", bossFill_);
    }
    if (bossScore_.current) {
        bossScore_.step(kScoreDivisor);
        if (std::abs(bossScore_.target - *bossScore_.current) < kScoreSnap) bossScore_.current = bossScore_.target;
        const int score = static_cast<int>(std::floor(*bossScore_.current));
        // The label is rebuilt only when the whole number changes. shownScore_ starts at 0,
        // matching the 0 that initPve writes.
        if (score != shownScore_) {
            shownScore_ = score;
            replaceLabelOnFlag("flag_score", {score});
        }
    }
}

void FRAME_gwar::applySpeedup() {
    show("bt_speedup_no", !testSpeedup);
    show("bt_speedup_yes", testSpeedup);
    if (testSpeedup) return MapFrameManager::setSuperTimeRatio(kSpeedup);
    MapFrameManager::clearSuperTimeRatio();
}

void FRAME_gwar::playMusic() {
    const auto map = Map::current.lock();
    // The map is held weakly and may be gone; then, as with an empty "new_bgm", the arena music
    // plays.
    const std::string own = map ? std::as_const(map->params)["new_bgm"].text() : std::string();
    Sound::playMusic(own.empty() ? MiscConfig::bgm_arena : own);
}

void FRAME_gwar::exitBattle() {
    // Only a test battle in DEV_MODE goes back to the test pop-up; every other exit leaves through
    // GwarSceneLinks.
    if (DEV_MODE && GwarScene::data.isTest) return GwarSceneLinks::openTestPopUp(type_);
    GwarSceneLinks::leave();
}

void FRAME_gwar::onMapTap(engine::Vec2 point) {
    notify::dispatch(kMapTap, Payload(point));
}

void FRAME_gwar::onExit() {
    Map::NO_UNIT_BLOCK = false;
    Map::walkOnVislble = true;
    UI_base::onExit();
}

// ---- Dragging the map

void FRAME_gwar::initDrag() {
    component("mask")->setTouchHandler([this](const engine::Touch& touch) {
        switch (touch.phase) {
        case engine::TouchPhase::Began: beginDrag(touch.position); break;
        case engine::TouchPhase::Moved: moveDrag(touch.position); break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Cancelled: endDrag(touch.position); break;
        }
        return true;
    });
}

void FRAME_gwar::stopMapScroll() {
    removeEnterFrame(kInertiaTask);
}

void FRAME_gwar::beginDrag(engine::Vec2 screen) {
    // The inertia task reads and changes drag_, so it has to end before drag_ is reset for the new
    // touch.
    stopMapScroll();
    const auto map = Map::current.lock();
    if (!map) return;
    const engine::Vec2 scroll{map->x, map->y};
    drag_ = Drag{.start = screen, .startScroll = scroll, .previous = scroll, .current = scroll};
    probeSpeed();
    addEnterFrame(kProbeTask, [this](double) { probeSpeed(); });
}

// Runs once per frame during a touch and measures how far the scroll target moved since the last
// probe, giving endDrag a speed in map units per frame and a direction.
void FRAME_gwar::probeSpeed() {
    const double distance = (drag_.current - drag_.previous).length();
    // The average with the previous speed evens out jerky moves: 20 followed by a step of 10 gives
    // 15. While the finger rests the speed halves in each frame, so a late release hardly glides.
    drag_.speed = drag_.speed == 0 ? distance : 0.5 * drag_.speed + 0.5 * distance;
    // Without movement there is no direction to compute, so the last angle is kept.
    if (drag_.current == drag_.previous) return;
    drag_.angle = std::atan2(drag_.current.y - drag_.previous.y, drag_.current.x - drag_.previous.x);
    drag_.previous = drag_.current;
}

void FRAME_gwar::moveDrag(engine::Vec2 screen) {
    const auto map = Map::current.lock();
    if (!map) return;
    // Once set, the flag holds until the next touch, so moving back near the start neither stops
    // the drag nor turns it into a tap.
    if (!drag_.dragging && (screen - drag_.start).length() > kDragStart) drag_.dragging = true;
    if (!drag_.dragging) return;
    // Measured from the start of the touch, not from the last move, so errors do not add up. Start
    // minus present makes the map follow the finger.
    const engine::Vec2 offset = map->screenToMap(drag_.start, true) - map->screenToMap(screen, true);
    drag_.current = drag_.startScroll + offset;
    // Seeds speed and angle at once, so a flick that ends before the next probe still glides.
    if (drag_.speed == 0) {
        drag_.speed = offset.length();
        drag_.angle = std::atan2(offset.y, offset.x);
    }
    map->scrollTo(drag_.current.x, drag_.current.y);
    // Uses the position the map holds after scrollTo, not the one requested.
    map->setFov(map->x, map->y);
}

// A touch that never became a drag ends as a tap. Otherwise the map glides on along the last angle
// from drag_.current, with scrolled as the distance covered so far.
void FRAME_gwar::endDrag(engine::Vec2 screen) {
    removeEnterFrame(kProbeTask);
    if (!drag_.dragging) return onMapTap(screen);
    drag_.scrolled = 0;
    addEnterFrame(kInertiaTask, [this](double) {
        const auto map = Map::current.lock();
        // The speed decays even when the map is gone, so the task still reaches its end.
        drag_.speed *= kInertia;
        drag_.scrolled += drag_.speed;
        if (map) {
            const engine::Vec2 along{std::cos(drag_.angle), std::sin(drag_.angle)};
            const engine::Vec2 to = drag_.current + along * drag_.scrolled;
            map->scrollTo(to.x, to.y);
            map->setFov(map->x, map->y);
        }
        if (drag_.speed < kInertiaStop) stopMapScroll();
    });
}

// The screen is already on the main UI layer when the caller receives it, seen only through the
// GwarSceneScreen interface.
Ref<GwarSceneScreen> makeGwarScreen() {
    const auto screen = make<FRAME_gwar>();
    LayerConfig::addToScene(screen, LayerConfig::mainUI);
    return screen;
}

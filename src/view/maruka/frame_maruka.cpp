/*
 * Shows the day's activities with their counts, the points they have earned and the milestone
 * rewards on a bar. refreshDaily reads the models afresh, closes up the rows of activities that
 * aren't open, then has placeMarks and placeRewards draw the bar; refreshRedot handles the badges
 * apart from that. Tapping a row either leads out of the pop-up, through goBuilding or goTower, or
 * opens another one. initUI draws both parts once, and subscribe repeats them when their topics
 * change.
 */
#include "view/maruka/frame_maruka.h"

#include "model/achieve/info_achieve.h"
#include "model/arena/info_arena.h"
#include "model/building/building_tag.h"
#include "model/building/info_building.h"
#include "model/drop/drop_manager.h"
#include "model/dungeon/dungeon_where.h"
#include "model/kanban/info_kanban.h"
#include "model/likes/info_likes.h"
#include "model/manual/info_manual.h"
#include "model/manual/info_manual_monster.h"
#include "model/maruka/info_maruka.h"
#include "model/naraka/info_naraka.h"
#include "model/tower/info_tower.h"
#include "model/travel/info_travel.h"
#include "model/user/info_function.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/shader.h"
#include "runtime/sheet_util.h"
#include "ui/pop_manager.h"
#include "ui/pop_mask.h"
#include "ui/style.h"
#include "ui/ui_manager.h"
#include "view/achieve/frame_achieve.h"
#include "view/common/frame_reward_preview.h"
#include "view/common/pop_reward.h"
#include "view/manual/frame_manual.h"
#include "view/service/frame_service.h"
#include "view/wild/frame_wild.h"
#include "world/map/camp_utils.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

namespace TAG = InfoBuilding::TAG;

constexpr double kMaskOpacity = 150;
constexpr int kTowerFeature = 10110;
constexpr int kNarakaFeature = 10190;
constexpr int kMarkDepth = 100;
constexpr double kMarkDrop = 5;
constexpr double kWildMaskFrames = 30;
constexpr double kOpaque = 255;
/// A point that the day cannot give, as fewer activities are open than the span stands for.
constexpr double kPastTheMaximum = 70;

struct Count {
    int count = 0;
    int quota = 0;
    bool isComplete = false;
};

/// Shown as the count, at most the quota, against the quota.
Count capped(int count, int quota, bool isComplete) {
    // Completion is passed in by the caller, since the count is cut here: 12 of 10 is shown as 10
    // of 10.
    return {std::min(count, quota), quota, isComplete};
}

/// Used from what is left: never below none.
Count used(int left, int most) {
    // With 1 left of 5, 4 are spent. With 7 left of 5, the difference of -2 becomes 0. A quota of
    // 0 with nothing left counts as complete.
    const int spent = std::max(0, most - left);
    return capped(spent, most, spent >= most);
}

bool isBuilt(int tag) {
    return InfoBuilding::getBuildingLevel(tag).effective > 0;
}

std::vector<rewardInfo> marukaItemsOf(const Row& reward) {
    std::vector<rewardInfo> items;
    // The column pairs come back as rows under the names base_id and num, and each becomes one
    // item drop.
    for (const Row& item : SheetUtil::getColumnList(reward, {"reward_item_", "reward_num_"}, {"base_id", "num"}))
        items.push_back({DropType::ITEM, ItemCount{item.integer("base_id"), item.integer64("num")}});
    return items;
}

}

void FRAME_maruka::open() {
    PopManager::open(make<FRAME_maruka>(), {.maskOpacity = kMaskOpacity});
}

void FRAME_maruka::initUI() {
    blockTouches("bg");
    closeButton();
    createIconOnFlag("flag_likes_icon", IconManager::getMiscIcon("likes"));
    replaceLabelOnFlag("flag_likes_text", {InfoLikes::countLikes()}, {.color = Style::golden});
    // Mirrors the arrow by flipping the sign of its present scale, so a second run would turn it
    // back; it belongs in initUI and not in a refresh.
    component("right_arrow")->setScaleX(-component("right_arrow")->getScaleX());
    button("bt_faq", [] { FRAME_faq::open(); });

    tapArea("bg_likes", [this] { goBuilding(TAG::BARD); });
    tapArea("bg_kanban", [this] { goBuilding(TAG::KANBAN); });
    tapArea("bg_travel", [this] { goBuilding(TAG::TRAVEL); });
    tapArea("bg_arena", [this] { goBuilding(TAG::ARENA); });
    tapArea("bg_tower", [this] { goTower(); });
    tapArea("bg_naraka", [this] { goBuilding(TAG::ABYSS); });
    tapArea("bg_achieve", [] { FRAME_achieve::open(); });
    tapArea("bg_manual", [] { FRAME_manual::open(); });

    refreshDaily();
    refreshRedot();
}

void FRAME_maruka::subscribe() {
    // This is the one topic that redraws the daily part. The counts of likes, arena, tower and the
    // others are read again on that occasion and have no subscription of their own here.
    ManagerInfo::onDataChange(this, InfoMaruka::kTopic, [this](const DataChange&) { refreshDaily(); });
    ManagerInfo::onDataChange(this, {InfoAchieve::kTopic, InfoManualMonster::kTopic, InfoManual::kTopic},
                              [this](const DataChange&) { refreshRedot(); });
}

void FRAME_maruka::refreshDaily() {
    const InfoLikes::Daily likes = InfoLikes::likesDaily();
    const InfoKanban::TargetPoints kanban = InfoKanban::getQuestTargetPoints();
    const InfoTravel::HourLeft travel = InfoTravel::getHourLeft();
    const InfoArena::Count arena = InfoArena::getRewardCount();
    const InfoTower::Times tower = InfoTower::getTotalTimes();
    const InfoNaraka::Times naraka = InfoNaraka::getRewardTimes();

    struct Line {
        const char* tag;
        bool isShown;
        Count count;
    };
    // The order here is the order of the rows on screen, as stackRows hands out the places in
    // turn. Likes have no condition; the others depend on a building's level or on an open
    // feature.
    const Line lines[] = {
        {"likes", true, capped(likes.given, likes.target, likes.given >= likes.target)},
        {"kanban", isBuilt(TAG::KANBAN), capped(kanban.points, kanban.max, kanban.points >= kanban.max)},
        {"travel", isBuilt(TAG::TRAVEL), capped(travel.total - travel.left, travel.total, travel.left == 0)},
        {"arena", isBuilt(TAG::ARENA), capped(arena.used, arena.most, arena.used >= arena.most)},
        {"tower", static_cast<bool>(InfoFunction::checkFuncOpen(kTowerFeature)), used(tower.left(), tower.most)},
        {"naraka", static_cast<bool>(InfoFunction::checkFuncOpen(kNarakaFeature)), used(naraka.left, naraka.most)},
    };
    std::vector<std::pair<std::string, bool>> rows;
    for (const Line& line : lines) rows.emplace_back(line.tag, line.isShown);
    // Has to run before the counts are written: it moves the "times_" flags, and the labels are
    // then put on them.
    stackRows(rows);
    for (const Line& line : lines) {
        const std::string tag = line.tag;
        show("bg_" + tag, line.isShown);
        if (hasComponent("title_" + tag)) show("title_" + tag, line.isShown);
        if (!line.isShown) {
            removeLabelOnFlag("times_" + tag);
            continue;
        }
        replaceLabelOnFlag("times_" + tag, {line.count.count, line.count.quota},
                           line.count.isComplete ? LabelStyle{.color = Style::enableColor} : LabelStyle{});
    }

    const auto [points, most] = InfoMaruka::getDailyProgress();
    replaceLabelGroupOnFlag("flag_points", {{points, {.color = Style::font3}}, {most}});
    placeMarks(points, most);
    placeRewards(points);
}

// With 3 points and a maximum of 5, targets 1 to 3 are shown, marks 1 to 5 are opaque and any
// further marks are dimmed. Half the mark's width is taken off so that its middle, and not its
// edge, stands on the point.
void FRAME_maruka::placeMarks(int points, int most) {
    const UIFlag& span = flag("flag_target_reward");
    for (int n = 1; n <= kBarPoints; ++n) {
        // Over the place on the span where a milestone of n points stands, so that the stars read as its measure.
        const double middle = span.x + span.width * n / kBarPoints;
        for (const std::string& tag : {fmt::format("mark_{}", n), fmt::format("target_{}", n)}) {
            const auto mark = component(tag);
            mark->setPos(middle - mark->width / 2, std::nullopt);
        }
        component(fmt::format("mark_{}", n))->setOpacity(n <= most ? kOpaque : kPastTheMaximum);
        show(fmt::format("target_{}", n), points >= n);
    }
}

void FRAME_maruka::stackRows(const std::vector<std::pair<std::string, bool>>& rows) {
    // The places are recorded on the first call, from the layout's original positions, and reused
    // afterwards. Later calls mustn't show more rows than the first one listed, or the index below
    // would run past the end.
    if (rowPlaces_.empty()) {
        for (const auto& [tag, shown] : rows)
            rowPlaces_.push_back({component("bg_" + tag)->originalY, flag("times_" + tag).originalY});
    }
    size_t place = 0;
    for (size_t row = 0; row < rows.size(); ++row) {
        const auto& [tag, shown] = rows[row];
        if (!shown) continue;
        // place moves on for shown rows alone. If the second row is hidden, the third takes the
        // second place and no gap remains.
        const RowPlace& taken = rowPlaces_[place++];
        const auto box = component("bg_" + tag);
        // The title keeps its distance from the box, so it is moved while box->y still holds the
        // old position. Not every row has a title.
        if (const auto title = getComponentByTag("title_" + tag))
            title->setPositionY(title->getPosition().y - box->y + taken.boxY);
        box->setPos(std::nullopt, taken.boxY);
        flag("times_" + tag).y = taken.countY;
    }
}

void FRAME_maruka::placeRewards(int points) {
    // The marks are built anew on each refresh, so the old ones are taken off first; otherwise
    // they would pile up and keep their old tap handlers.
    for (const auto& mark : std::exchange(rewardMarks_, {})) mark->removeFromParent();
    const UIFlag& span = flag("flag_target_reward");
    for (const Row& reward : CsvParser::getCsvList(InfoMaruka::kRewardSheet)) {
        const int id = reward.id();
        const int point = reward.integer("point");
        const auto mark = UIManager::getUI("com_maruka_reward");
        const double x = span.x + span.width * point / kBarPoints - mark->getContentSize().width / 2;
        mark->setPosition({x, span.y - kMarkDrop});
        addChild(mark, kMarkDepth);
        rewardMarks_.push_back(mark);
        mark->component("bg")->setOpacity(0);

        const auto icon = mark->component("icon");
        // Three states: a milestone not yet reached offers a preview, a claimed one is grey and
        // gets no tap, and a reached but unclaimed one is animated and claims on tap. With 5
        // points, a milestone at 8 gives the preview.
        if (points < point) {
            mark->tapArea("bg",
                          [reward] { FRAME_reward_preview::open({{getSrcText("每日奖励"), marukaItemsOf(reward)}}); });
        } else if (InfoMaruka::getDailyRewardAlready(id)) {
            Shader::gray(icon);
        } else {
            Style::makePuyo(icon);
            // Neither handler captures the frame, so a reply that comes after the pop-up has
            // closed touches nothing of it. The marks aren't redrawn here; that is left to the
            // topic in subscribe. A reply without rewards opens nothing.
            mark->tapArea("bg", [id] {
                InfoMaruka::getReward(id, [](const auto& reply) {
                    if (!reply.rewards.empty()) POP_reward::openMixed(reply.rewards, {}, getSrcText("获得每日奖励"));
                });
            });
        }
    }
    expose("reward", rewardMarks_);
}

void FRAME_maruka::refreshRedot() {
    show("redot_achieve", InfoAchieve::countRedot() > 0);
    show("new_manual", FRAME_manual::countRedot() > 0 || InfoManual::checkNewAll());
    // Frame 1 of the badge is for the default language, frame 2 for all others.
    component("new_manual")->setFrame(Localization::getLang() == GameConfig::default_lang ? 1 : 2);
}

// ---- Ways out

void FRAME_maruka::goBuilding(int tag) {
    // Works in the camp alone. The pop-up closes when CampUtils::goBuilding reports success and
    // otherwise stays open.
    if (!InfoDungeon::isCamp() || !CampUtils::goBuilding(tag)) return;
    closeSelf();
}

// Closes this pop-up before opening the next frame, then lays a mask for 30 frames. Whether the
// tower is open isn't checked here; refreshDaily hides the row while it is not.
void FRAME_maruka::goTower() {
    if (!InfoDungeon::isCamp()) return;
    closeSelf();
    FRAME_wild::open();
    POP_mask::open(kWildMaskFrames, 0);
}

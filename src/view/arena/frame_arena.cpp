/*
 * Drives the arena side panel, from its opponent list and countdown to the paid refresh, the fight
 * purchase and the daily and weekly rewards. The figures come from InfoArena: a change on its
 * topic schedules `refresh`, which rewrites the fight count, the refresh price and the mini panel.
 * The opponent list travels apart from that, through `fetchList`, whose reply fills `list_`. Taps
 * on opponents pass one guard, `takeTap`, before they start a fight or ask for a look at the team.
 * `initUI` must build the mini panel before `refresh` runs, because `refresh` writes straight into
 * it.
 */
#include "view/arena/frame_arena.h"

#include "model/arena/info_arena.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "proto/arena.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_msg.h"
#include "ui/pop_notice.h"
#include "ui/style.h"
#include "ui/ui_manager.h"
#include "view/arena/arena_show.h"
#include "view/arena/frame_arena_look.h"
#include "view/arena/frame_arena_ranking.h"
#include "view/arena/frame_arena_ready.h"
#include "view/arena/frame_arena_rule.h"
#include "view/common/drop_slot.h"
#include "view/common/frame_reward_preview.h"
#include "view/common/item_lists.h"
#include "view/common/pop_reward.h"
#include "world/unit/npc.h"

#include <cmath>

namespace {

constexpr double kOpponentRow = 102;
constexpr double kTapGuardSeconds = 1;
// The item id that makes a list refresh ask for confirmation first; a price without it is charged
// on the tap.
constexpr int kDiamond = 100200;
// Matches the flags "flag_reward_week_icon_1" to "flag_reward_week_icon_3" that the mini panel's
// layouts provide.
constexpr int kWeekSlots = 3;
/// The mini panel takes its wide shape from this width of its place on.
constexpr double kWideMini = 600;
/// The panel is drawn for the design's width, beside room for the map's character; on a wider view it grows this much
/// at most to the left, as far as its mini panel's wide shape needs.
constexpr double kMostWidening = 120;

std::string itemName(int id) {
    return CsvParser::getCsvData("item", id).text("name");
}

// Keeps the order and the entries of the price as they are, so two materials with the same id stay
// two items.
std::vector<ItemCount> itemsOf(const std::vector<RefreshManager::Material>& price) {
    std::vector<ItemCount> items;
    for (const auto& material : price) items.push_back({material.base_id, material.num});
    return items;
}

// Reads the numbered pairs of reward columns of one row and renames them to "base_id" and "num",
// the keys that the loop then asks for.
std::vector<rewardInfo> rewardsOf(const Row& row) {
    std::vector<rewardInfo> rewards;
    for (const Row& reward : SheetUtil::getColumnList(row, {"reward_id_", "reward_num_"}, {"base_id", "num"}))
        rewards.push_back({DropType::ITEM, ItemCount{reward.integer("base_id"), reward.integer64("num")}});
    return rewards;
}

/// An opponent's points as they stand in the list's season: a season that has passed since they were won keeps only
/// its share of them.
int shownPoints(const proto::arenaOpp& opponent) {
    // The share is applied once per season passed and the result rounded down. With a remaining
    // share of 0.5, 1001 points won in season 3 show as floor(1001 * 0.25) = 250 in season 5.
    // Entries that are not players, entries without a season and a list season of zero or less
    // keep their points unchanged.
    const int listSeason = InfoArena::getOppSeason();
    if (opponent.type != InfoArena::kPlayer || !opponent.season.has() || listSeason <= 0 ||
        listSeason <= *opponent.season)
        return static_cast<int>(*opponent.points);
    const double remain = ArenaShow::config("arena_season_points_remain");
    return static_cast<int>(std::floor(*opponent.points * std::pow(remain, listSeason - *opponent.season)));
}

}

// What one tap on the list amounts to: the opponent, the index of its cell, and whether the finger
// was on the start button rather than elsewhere in the row.
struct ArenaOppTap {
    InfoArena::OppRef opponent;
    int index = 0;
    bool onStart = false;
};

/// The opponents of the current list, each with its division, power and heroes, and a start button until it has been
/// fought.
class LIST_arena final : public ListOf<InfoArena::OppRef> {
public:
    explicit LIST_arena(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_arena", .extent = kOpponentRow, .isBounc = false}) {}

private:
    /// A cell is drawn for the narrow panel; in a wider list its frame widens, the button keeps to its right end and
    /// the heroes to the middle. A cell that the pool hands back has already been widened.
    void fitToRow(UILayout& ui) const {
        // Measured against the cell's current frame, not the designed width, so a second pass over
        // the same cell gains 0 and moves nothing twice.
        const double gained = getContentSize().width - ui.component("bg")->width;
        if (gained <= 0) return;
        ScreenWidth::widenRight(ui, {"bg"}, gained);
        ScreenWidth::moveLeft(ui, {"bt_start", "over"}, -gained);
        ScreenWidth::moveLeft(ui, {"slot_1", "slot_2", "slot_3"}, -gained / 2);
    }

    void onCellInit(UILayout& ui, const Item& opponent, int) override {
        fitToRow(ui);
        const ArenaShow::Snapshot snapshot = ArenaShow::decodeSnapshot(*opponent->snapshot);
        const int points = shownPoints(*opponent);
        // The division follows from the reduced points, and from the player's own area, since the
        // opponent's entry is not asked for one.
        ArenaShow::showDivision(ui, InfoArena::getDivision(points, InfoArena::getMyArea()));
        ui.replaceLabelOnFlag("flag_points", {points});
        ui.replaceLabelOnFlag("flag_score", {snapshot.score});
        ui.createLabelOnFlag("flag_name", ArenaShow::sideName(*opponent->type, *opponent->id, *opponent->name),
                             {.noLocal = true});
        // The "over" mark and the start button exclude each other. Both are set on each fill,
        // because a pooled cell may still show the state of another opponent.
        const bool isOver = *opponent->over == 1;
        ui.show("over", isOver);
        ui.show("bt_start", !isOver);
        ArenaShow::showHeroSlots(ui, snapshot.heroes);
    }
};

void FRAME_arena::open(const Ref<Npc>& npc) {
    make<FRAME_arena>(npc)->openBeside(npc);
}

FRAME_arena::FRAME_arena(Ref<Npc> npc) : SidePanel("frame_arena"), npc_(std::move(npc)) {}

void FRAME_arena::initUI() {
    blockTouches("bg");
    closeButton();
    button("bt_rule", [] { FRAME_arena_rule::open(); });
    button("bt_refresh", [this] { refreshList(); });
    button("bt_buy_count", [this] { buyFights(); });
    // The order matters: `fitView` widens "flag_mini", and `buildMini` then picks its layout by
    // that flag's width. The list is created afterwards too, so that it takes the widened
    // "flag_list".
    fitView();
    buildMini();

    list_ = createListOnFlag<LIST_arena>("flag_list");
    list_->addTap([this](const auto& tap) {
        // The list reports one tap per cell, so the button is told apart by testing the tap's
        // point, converted to screen coordinates, against "bt_start".
        const bool onStart = tap.ui->hitTestByComponent("bt_start", list_->toScreen(tap.point), true);
        onOpponentTap({tap.data, tap.index, onStart});
    });
    addEnterFrame("refresh_time", [this](double) { countDown(); });

    fetchList(false);
    InfoArena::battleOverCheck();
}

void FRAME_arena::fitView() {
    const double gained = ScreenWidth::gained(*this, kMostWidening);
    widenLeft({"bg", "flag_mini", "flag_list", "flag_list_bg"}, gained);
    moveLeft({"bt_rule", "flag_battle_count", "bt_buy_count"}, gained);
    // The title moves by half of what the panel gains on its left, which keeps it in the middle: a
    // gain of 120 moves it 60.
    moveLeft({"title"}, gained / 2);
}

void FRAME_arena::buildMini() {
    const UIFlag& place = flag("flag_mini");
    // A place exactly 600 wide already takes the second layout; 599 still takes the first.
    mini_ = createUIOnFlag("flag_mini", place.width >= kWideMini ? "frame_arena_mini_2" : "frame_arena_mini_1");
    const Ref<UIComponent> panel = mini_->component("bg");
    // Half of the spare room goes to each side. A panel 540 wide in a place of 560 moves by 10; a
    // panel larger than its place gets a negative offset and sticks out evenly.
    mini_->setPosition(mini_->getPosition() +
                       engine::Vec2{(place.width - panel->width) / 2, (place.height - panel->height) / 2});
    mini_->blockTouches("bg");
    mini_->button("bg_division", [] { FRAME_arena_rule::open(); });
    mini_->button("bt_ranking", [npc = npc_] { FRAME_arena_ranking::open(npc); });
    mini_->button("bt_ready", [this] { openFormation(); });
    mini_->button("bg_reward_day", [this] { onDailyTarget(); });
    mini_->button("bg_reward_week", [] {
        const int least = static_cast<int>(ArenaShow::config("arena_season_reward_min"));
        POP_msg::open(StringUtil::replace(
                          getSrcText("每周根据段位结算一次奖励\\n期间至少进行{1}场挑战\\n努力提升段位吧！"), least),
                      {.align = Style::left});
    });
}

void FRAME_arena::refresh() {
    const InfoArena::Count count = InfoArena::getBattleCount();
    replaceLabelOnFlag("flag_battle_count", {InfoArena::getBattleLeft(), count.most});
    showRefreshCost();

    const int area = InfoArena::getMyArea();
    ArenaShow::showDivision(*mini_, InfoArena::getDivision(InfoArena::selfPoints(), area));
    mini_->replaceLabelOnFlag("flag_points", {InfoArena::selfPoints()});
    mini_->replaceLabelOnFlag("flag_score", {InfoHero::getTeamScore()});
    // The formation button depends on the area, which can change while the panel is open, so it is
    // decided at each refresh and not in `buildMini`.
    mini_->show("bt_ready", area == InfoArena::kTopArea);
    ArenaShow::showSeasonBattle(*mini_, "flag_reward_week");
    ArenaShow::showArea(*mini_, area);
    showDailyTarget();

    const std::vector<Row> week = InfoArena::getWeekReward();
    for (int place = 1; place <= kWeekSlots; ++place) {
        const auto slot = mini_->widgetOnFlag<DropSlot>("flag_reward_week_icon_" + std::to_string(place), "slot_04");
        // With two weekly rewards, places 1 and 2 are filled and place 3 is hidden. Visibility is
        // set before the early `continue`, so a place that was filled earlier disappears when the
        // reward list gets shorter.
        slot->setVisible(place <= std::ssize(week));
        if (place > std::ssize(week)) continue;
        const Row& reward = week[place - 1];
        slot->setDrop({DropType::ITEM, ItemCount{reward.integer("base_id"), reward.integer64("num")}});
        slot->setDetailEnabled(true);
    }
}

void FRAME_arena::subscribe() {
    // The notification does not redraw directly: it goes through a delayed call named "refresh".
    ManagerInfo::onDataChange(this, InfoArena::kTopic, [this] { delayCall("refresh", [this] { refresh(); }); });
}

void FRAME_arena::showDailyTarget() {
    const Row target = InfoArena::getTargetReward();
    if (target) {
        mini_->createIconOnFlag("flag_reward_day_icon", IconManager::getArenaTargetIcon(target.id()),
                                {.fit = SCALE_TYPE::SMALL});
    } else {
        // An icon from an earlier refresh would otherwise stay when the player no longer has a
        // target.
        mini_->removeIconOnFlag("flag_reward_day_icon");
    }
    // A claimed reward ends the method here, so the red dot has to be hidden in this branch; the
    // line at the end that sets it is not reached.
    if (InfoArena::isRewardAlready()) {
        mini_->createLabelOnFlag("flag_reward_day", "今日已领取");
        mini_->hide("redot");
        return;
    }
    const InfoArena::Count count = InfoArena::getRewardCount();
    const bool isReached = target && count.used >= count.most;
    if (isReached) {
        // Both halves show the required number, so progress beyond the goal is not displayed: 7
        // fights of 5 read as 5 and 5, the first in the highlight colour.
        mini_->replaceLabelGroupOnFlag("flag_reward_day",
                                       {GroupPiece(std::to_string(count.most), {.color = Style::enableColor}),
                                        GroupPiece(std::to_string(count.most))});
    } else {
        mini_->replaceLabelOnFlag("flag_reward_day", {count.used, count.most});
    }
    mini_->show("redot", isReached);
}

void FRAME_arena::onDailyTarget() {
    // The checks run from the most final state down: already claimed, no target, not yet reached,
    // which opens the preview, and last the claim itself.
    if (InfoArena::isRewardAlready()) return Alert::open(getSrcText("奖励已领取"));
    const Row target = InfoArena::getTargetReward();
    // Without a target for the player's level there is nothing to preview or to claim.
    if (!target) return;
    const InfoArena::Count count = InfoArena::getRewardCount();
    if (count.used < count.most) return FRAME_reward_preview::open({{getSrcText("奖励预览"), rewardsOf(target)}});
    InfoArena::getReward([](const auto& reply) {
        // A reply without rewards opens no popup.
        if (!reply.rewards->empty()) POP_reward::openMixed(*reply.rewards, {}, getSrcText("获得奖励"));
    });
}

void FRAME_arena::fetchList(bool isRefresh) {
    InfoArena::getOppList(isRefresh, safeFunc([this](const InfoArena::OppList& list) { list_->setItems(list); }));
}

bool FRAME_arena::takeTap() {
    const double now = Time::lifeTime();
    // With a first tap at 10.0 s, one at 10.4 s is refused while the request is still out, but
    // taken if it has come back; at 11.0 s a tap is taken either way. A refused tap does not renew
    // `lastTap_`, so repeated tapping cannot extend the wait.
    if (lastTap_ && now - *lastTap_ < kTapGuardSeconds && !tapReturned_) return false;
    lastTap_ = now;
    tapReturned_ = false;
    return true;
}

void FRAME_arena::onOpponentTap(const ArenaOppTap& tap) {
    // The place of the hidden start button of an opponent already fought takes no tap at all.
    if (tap.onStart && *tap.opponent->over == 1) return;
    if (!takeTap()) return;
    // Takes any arguments, so the same function serves as the success and the failure callback. It
    // holds the panel weakly, because the reply can arrive after the panel has been closed.
    const auto release = [self = weakOf(this)](const auto&...) {
        if (self) self->tapReturned_ = true;
    };
    if (tap.onStart) {
        // The list received this tap, not the button, so the button's click feedback is started by
        // hand.
        UIManager::callTapGroup("button_click", list_->getCellUI(tap.index)->component("bt_start"));
        InfoArena::battleStart(tap.index, *tap.opponent->type, *tap.opponent->id, release, release);
        return;
    }
    InfoArena::look(
        *tap.opponent->type, *tap.opponent->id,
        [release](const proto::arena_look::Reply& reply) {
            release();
            FRAME_arena_look::open(reply.team);
        },
        release);
}

void FRAME_arena::countDown() {
    const auto record = InfoArena::getData();
    if (!record) return;
    // Rounding down makes the last second count fully: 2.7 s left shows 2, 0.3 s left shows 0, and
    // 0.2 s past the time gives -1. That is below zero, so the label stays at 0 while a new list
    // is requested.
    const int seconds = static_cast<int>(std::floor(*record->refresh_time - Time::now()));
    // Runs each frame, but goes on only when the whole second changes. This also limits the
    // request below to one per second.
    if (shownSeconds_ == seconds) return;
    shownSeconds_ = seconds;
    replaceLabelOnFlag("flag_refresh_time", {Time::formatHour(std::max(0, seconds))});
    // The list has run out: the model asks for the next one, once a second until a push moves the time.
    if (seconds < 0) fetchList(false);
}

void FRAME_arena::showRefreshCost() {
    const auto price = InfoArena::getRefreshCost();
    // Created on first need and kept. List and label share the flag, so one has to give way when
    // the other is shown: no price hides the list and writes the label, a price removes the label
    // again.
    if (!costs_) costs_ = createListOnFlag<CostListH>("flag_refresh_cost");
    costs_->setVisible(price.has_value());
    if (!price) {
        createLabelOnFlag("flag_refresh_cost", "本时段没有刷新次数了");
        return;
    }
    removeLabelOnFlag("flag_refresh_cost");
    costs_->setItems(itemsOf(*price));
}

void FRAME_arena::refreshList() {
    // The price is read anew at the tap, since it may have changed or run out since the label was
    // drawn.
    const auto price = InfoArena::getRefreshCost();
    if (!price) return;
    const std::vector<ItemCount> cost = itemsOf(*price);
    if (!InfoItem::checkCost(cost)) return Alert::open(getSrcText("消耗物品不足"));
    const auto diamonds = std::ranges::find(cost, kDiamond, &ItemCount::base_id);
    // Only a price that contains diamonds goes on to the question; other materials are spent
    // without one.
    if (diamonds == cost.end()) return fetchList(true);
    // Copied out, because the confirm callback runs after the local `cost` is gone.
    const ItemCount asked = *diamonds;
    const std::string text = StringUtil::replace(getSrcText("是否花费[color={1}][{2}x{3}][/color]刷新对手？"),
                                                 Style::goldenStr, itemName(asked.base_id), asked.num);
    POP_notice::open(text,
                     {.confirmFunc = safeFunc([this, asked] {
                          // The balance is checked again at confirmation, as it may have dropped
                          // while the question was open.
                          if (InfoItem::getNum(asked.base_id) < asked.num)
                              return Alert::open(StringUtil::replace(getSrcText("{1}不足"), itemName(asked.base_id)));
                          fetchList(true);
                      })});
}

void FRAME_arena::buyFights() {
    const auto price = InfoArena::getBattleBuyCost();
    // The test for an empty price also protects `front()` below, which needs at least one
    // material.
    if (!price || price->empty()) return Alert::open(getSrcText("没有更多购买次数"));
    const RefreshManager::Material first = price->front();
    const std::string text =
        StringUtil::replace(getSrcText("是否花费[color={1}][{2}x{3}][/color]购买[color={4}]{5}[/color]次战斗？"),
                            Style::goldenStr, itemName(first.base_id), first.num, Style::goldenStr,
                            static_cast<int>(ArenaShow::config("arena_buybattle_num")));
    // The callback captures the material by value and nothing of the panel, so it does not depend
    // on the panel still being there.
    POP_notice::open(text, {.confirmFunc = [first] {
                         if (InfoItem::getNum(first.base_id) < first.num)
                             return Alert::open(StringUtil::replace(getSrcText("{1}不足"), itemName(first.base_id)));
                         InfoArena::buyBattle();
                     }});
}

/// The editor needs the whole ready area in view; the screen closes in on its character again once it is gone.
void FRAME_arena::openFormation() {
    FRAME_arena_ready::open(FRAME_arena_ready::ATTACK, refOf(this), safeFunc([this] { retakeFocus(); }),
                            safeFunc([this] { releaseFocus(); }));
}

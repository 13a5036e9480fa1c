/*
 * Shows the gift meter beside the gate and hands out one chosen reward when it is full. open first
 * hides the party and moves the map's view to the gate, then shows the pop-up; onClose puts both
 * back. Progress and the day's claim are read from InfoAbyssGift, whose data changes run refresh.
 * A tap on a cell leads to claim, which asks the model for the reward, and a reply with rewards
 * leads to dropChest, which plays the chest on the map, shows the rewards and closes the screen.
 */
#include "view/abyss/frame_abyss_gift.h"

#include "engine/director.h"
#include "model/abyss/info_abyss_gift.h"
#include "model/drop/drop_manager.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/pop_msg.h"
#include "ui/ui_manager.h"
#include "view/abyss/gate_show.h"
#include "view/common/drop_slot.h"
#include "view/common/pop_reward.h"
#include "world/map/map.h"
#include "world/map/map_effect.h"
#include "world/map/map_focus.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/team_manager.h"

#include <cmath>

namespace {

// Used both for the view's focus and for the clearing of the stage in dropChest, which must agree.
constexpr MapPoint kFocusOffset{-96, -96};
constexpr double kZoom = 1.6;
constexpr double kClosingZoom = 1.5;
constexpr double kChestHeight = 192;
constexpr double kChestSpeed = 10;
constexpr double kChestFirstScale = 0.2;
constexpr double kChestGrowth = 0.15;
constexpr double kCloseDelay = 0.05;

rewardInfo giftOf(const Row& reward) {
    return {DropType::ITEM, ItemCount{reward.integer("reward_item"), 1}};
}

// Takes 0 to 255. onOpen hides the party with 0 and onClose must bring it back with 255.
void setPartyOpacity(double opacity) {
    for (const auto& hero : TeamManager::getTeam()) hero->setOpacity(opacity);
}

/// Lets the chest fly out of the gate, growing as it sinks.
void toss(const Ref<ClipOnMap>& chest, MapPoint from, MapPoint to, const Callback<void()>& onLanded) {
    chest->setScale(0);
    chest->z = kChestHeight;
    chest->display(Map::current.lock(), from.x, from.y);
    // The scale grows with each call, not with the share of the way: 0.2, 0.35, 0.5 and so on up
    // to 1. std::exchange applies the present size and stores the next, which is why the lambda is
    // mutable.
    const auto fly = [=, size = kChestFirstScale](double share) mutable {
        chest->setScale(std::exchange(size, std::min(1.0, size + kChestGrowth)));
        chest->z = kChestHeight * (1 - share);
        chest->setBmpY();
        chest->draw(std::lerp(from.x, to.x, share), std::lerp(from.y, to.y, share), true);
    };
    // The time follows from the distance, so that the chest moves at an even speed: 300 units at
    // 10 a frame take 30 frames. The minimum of 1 keeps a very short way from giving a tween of no
    // length.
    MapFrameManager::tween(std::max(1.0, std::hypot(to.x - from.x, to.y - from.y) / kChestSpeed), 0, 1, "", onLanded,
                           fly);
}

}

class LIST_abyss_gift final : public ListOf<Row> {
public:
    explicit LIST_abyss_gift(const engine::Rect& box, std::string cell = "cell_abyss_gift")
        : ListOf(box, {.cell = std::move(cell), .extent = 130, .topSpace = 3, .bottomSpace = 2}) {}

private:
    void onCellInit(UILayout& ui, const Row& reward, int) override {
        // The same two conditions that claim checks, so the button shown agrees with what a tap
        // will do.
        const bool canClaim = InfoAbyssGift::getProgress().isFull() && InfoAbyssGift::getRewardCount() == 0;
        ui.widgetOnFlag<DropSlot>("flag_slot", "slot_01")->setDrop(giftOf(reward));
        ui.createLabelOnFlag("flag_name", CsvParser::getCsvData("item", reward["reward_item"]).text("name"));
        ui.show("bt_get", canClaim);
        ui.show("bt_disabled", !canClaim);
    }
};

void FRAME_abyss_gift::open(const Ref<Unit>& npc) {
    const auto screen = make<FRAME_abyss_gift>(npc);
    screen->onOpen();
    PopManager::open(
        screen,
        {.onClose = [screen] { screen->onClose(); }, .animType = PopManager::ANIM_TYPE::FADE, .maskOpacity = 0});
}

FRAME_abyss_gift::FRAME_abyss_gift(Ref<Unit> npc) : UI_base("frame_abyss_gift", BIG_TYPE::POP), npc_(std::move(npc)) {}

void FRAME_abyss_gift::initUI() {
    coverScreen("mask1")->setDepth(2 * kLabelDepth);
    hide("mask1");
    coverScreen();
    blockTouches("bg");
    createBarByTag("progress_bar", Style::gold);
    button("hint", [] { POP_msg::open(getSrcText("通过通关深渊积累点数\n每日可选取一次奖励")); });

    list_ = createListOnFlag<LIST_abyss_gift>("flag_list");
    list_->addTap([this](const auto& tap) {
        const engine::Vec2 point = list_->toScreen(tap.point);
        // The place of bt_get is tested even while bt_disabled stands there instead. The tap then
        // still reaches claim, which tells the player why nothing can be had.
        if (const auto claimButton = tap.ui->component("bt_get"); claimButton->getTouchOver(point)) {
            UIManager::callTapGroup("button_click",
                                    claimButton->isVisible() ? claimButton : tap.ui->component("bt_disabled"));
            claim(tap.data);
        } else if (tap.ui->hitTestByFlag("flag_slot", point, true)) {
            UIManager::callTapGroup("slot_click", tap.ui->getMember("flag_slot"));
            DropManager::popDetail(giftOf(tap.data));
        }
    });
}

// Points can exceed the maximum, so they are cut first: 130 of 100 shows a full bar and 100. The
// percentage is rounded down, 2 of 3 giving 66. max must be above zero.
void FRAME_abyss_gift::refresh() {
    const auto [points, max] = InfoAbyssGift::getProgress();
    const int shown = std::min(points, max);
    list_->setItems(InfoAbyssGift::getRewardList(), true);
    setBarProgressByTag("progress_bar", static_cast<double>(shown) / max);
    replaceLabelOnFlag("label_progress", {shown * 100 / max});
    show("label_ready", InfoAbyssGift::getRewardCount() == 0);
    show("label_already", InfoAbyssGift::getRewardCount() > 0);
}

void FRAME_abyss_gift::subscribe() {
    ManagerInfo::onDataChange(this, InfoAbyssGift::kTopic, [this] { refresh(); });
}

void FRAME_abyss_gift::onOpen() {
    setPartyOpacity(0);
    // Shifts the map by half the difference between the panel's x and the view's width: a bg at
    // 800 in a view 1280 wide gives -240. onClose clears the offset under the same key.
    Map::current->setPositionOffset(GateShow::kMapOffset, (component("bg")->x - engine::Director::viewSize().width) / 2,
                                    0);
    MapUtils::focusIn(npc_, {.time = 10, .zoom = kZoom, .offset = kFocusOffset});
}

void FRAME_abyss_gift::onClose() {
    // The map may already be gone when the pop-up closes, and then there is no view to restore.
    if (!Map::current) return;
    setPartyOpacity(255);
    Map::current->setPositionOffset(GateShow::kMapOffset, 0, 0);
    Map::current->setViewZoom(kClosingZoom);
    MapUtils::focusOut(npc_, {.time = 15});
}

// A claim already made is reported before a meter that is not full, so after today's reward the
// player reads the former whatever the points.
void FRAME_abyss_gift::claim(const Row& reward) {
    if (InfoAbyssGift::getRewardCount() > 0) return Alert::open(getSrcText("今日已领取"));
    if (!InfoAbyssGift::getProgress().isFull()) return Alert::open(getSrcText("进度未满"));
    InfoAbyssGift::getReward(reward.id(), [self = refOf(this), reward](const auto& reply) {
        if (reply.rewards.empty()) return;
        // The screen may have been closed while the request was under way. The rewards are then
        // shown without the chest, so the player still sees them.
        if (self->isCleanedUp()) return POP_reward::openMixed(reply.rewards, {}, getSrcText("深渊奖励"));
        self->dropChest(reward, reply.rewards);
    });
}

void FRAME_abyss_gift::dropChest(const Row& reward, const std::vector<proto::serverReward>& rewards) {
    // Not reset afterwards, because finish closes the screen at the end of the show.
    noCloseByKey = true;
    const MapPoint stage = GateShow::stageOf(*npc_);
    GateShow::clearStage(*this, stage + kFocusOffset);
    const auto chest = make<ClipOnMap>();
    chest->load(reward.text("model"));
    const auto finish = [this, chest] {
        chest->removeFromParent();
        closeSelf();
    };
    const Callback<void()> onSeen = safeFunc([this, finish] { runAfter(kCloseDelay, finish); });
    // Captures by value on purpose: rewards is a reference into the reply, which need not live
    // until the chest lands, so the callback has its own copy.
    toss(chest, npc_->position(), stage, [=] {
        MapEffect::quake();
        chest->playOnce("open", "opened");
        GateShow::bringPartyBack();
        POP_reward::openMixed(rewards, onSeen, getSrcText("深渊奖励"));
    });
}

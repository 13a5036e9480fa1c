/*
 * Draws a season's pass in two parts: a horizontal list of levels and a top panel whose layout
 * depends on what is bought and what is still to come. initUI makes the list first; later data
 * changes refill it and rebuild the panel from the models, so level, purchase and claims are not
 * stored here. A tap on a reward travels from its cell through the list's callback to onSlot,
 * which either claims it or shows the item. Claiming and buying touch no widget of this screen
 * themselves; redrawing is left to refresh.
 */
#include "view/dust/pass_main.h"

#include "engine/action.h"
#include "engine/clip_node.h"
#include "model/drop/drop_manager.h"
#include "model/dust/info_dust.h"
#include "model/dust/info_dust_pass.h"
#include "model/item/info_item.h"
#include "model/order/info_order.h"
#include "runtime/color_util.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/shader.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_notice.h"
#include "ui/style.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/common/pop_reward.h"
#include "view/common/slot_row.h"

#include <algorithm>
#include <cmath>
#include <variant>

using Localization::getSrcText;

namespace {

constexpr double kCellWidth = 190;
constexpr double kLockWidth = 50;
constexpr double kListEnds = 2;
constexpr double kSlotGap = 14;
constexpr double kJumpDelay = 0.2;
constexpr double kMaskOpacity = 50;
constexpr double kLineOpacity = 150;
constexpr double kLevelSize = 24;
// Cells of levels not reached are dimmed with these two values, where an open cell has 255; the
// reward slots stay a little clearer than their background.
constexpr double kShutOpacity = 100;
constexpr double kShutSlotOpacity = 150;
constexpr double kLockerScale = 0.7;

struct GiftItem {
    Row gift;
    // Whether the season's exp covers this level and all before it, as worked out in fillList.
    bool isOpen = false;
};
// Carries no data; its type alone tells the list to use the narrow lock cell.
struct LockDivider {};
using PassItem = std::variant<GiftItem, LockDivider>;

// Both tracks stand in the same gift row and differ only in their column prefixes.
std::vector<rewardInfo> rewardsOf(const Row& gift, bool isPay) {
    return isPay ? itemsOfColumns(gift, "pay_reward_", "pay_num_") : itemsOfColumns(gift, "free_reward_", "free_num_");
}

bool isEnded() {
    return InfoDust::getState().state == InfoDust::STATE::ENDED;
}

}

/// One cell per level, and a lock in front of the first level not reached.
class LIST_dust_pass final : public ListOf<PassItem> {
public:
    using OnSlot = Callback<void(const Row& gift, bool isPay)>;

    LIST_dust_pass(const engine::Rect& box, OnSlot onSlot)
        : ListOf(box, {.cell = "cell_dust_pass_gift",
                       .extent = kCellWidth,
                       .direction = ListDirection::DIRECTION_HORIZONTAL,
                       .leftSpace = kListEnds,
                       .rightSpace = kListEnds}),
          onSlot_(std::move(onSlot)) {}

private:
    // The slots made for a cell, kept with its UI so that the next onCellInit on it can take them
    // away.
    struct Slots {
        std::vector<Ref<DropSlot>> free;
        std::vector<Ref<DropSlot>> pay;
    };

    // The layout chosen here and the width in getCellSize must follow the same test, or a lock
    // would be laid out with the width of a level.
    std::string getCellName(int row) override {
        return std::holds_alternative<LockDivider>(getData(row)) ? "cell_dust_pass_lock" : "cell_dust_pass_gift";
    }

    engine::Size getCellSize(int row) override {
        const double height = getContentSize().height;
        return {std::holds_alternative<LockDivider>(getData(row)) ? kLockWidth : kCellWidth, height};
    }

    void onCellInit(UILayout& ui, const Item& item, int) override {
        // The same UI may be initialised again, for another level or after a refill. The old slots
        // go first, before the divider's early return, or they would pile up under the new ones.
        // The exchange empties the stored vectors while their former contents are walked.
        auto& slots = ui.attachment<Slots>();
        for (auto* kind : {&slots.free, &slots.pay}) {
            for (const auto& slot : std::exchange(*kind, {})) slot->removeFromParent();
        }
        if (std::holds_alternative<LockDivider>(item)) {
            ui.component("locker")->setScale(kLockerScale);
            return;
        }
        const auto& [gift, isOpen] = std::get<GiftItem>(item);
        const bool isSpecial = gift.integer("pay_reward_sp") == 1;
        const std::string level = std::to_string(gift.integer("pass_level"));
        // Both backgrounds get the level number, and the two calls below show just the one that
        // fits: a row with pay_reward_sp of 1 takes the special look.
        for (const char* tag : {"bg_layer", "bg_layer_sp"}) ui.component(tag)->addLabel(level);
        ui.show("bg_layer", !isSpecial);
        ui.show("bg_layer_sp", isSpecial);
        ui.show("locker", !isOpen);
        ui.component("locker")->setOpacity(kShutOpacity);
        // Raised so that the lock is drawn above the cell's contents.
        ui.component("locker")->setDepth(UILayout::kListDepth + 2);
        for (const char* tag : {"bg_layer", "bg_layer_sp", "bg1", "bg2"})
            ui.component(tag)->setOpacity(isOpen ? 255 : kShutOpacity);

        const bool isBought = InfoDustPass::isPaid(gift.integer("pass_id"));
        slots.free = placeSlotRow(ui, "flag_free_reward", rewardsOf(gift, false), "slot_abyss_pass", kSlotGap);
        slots.pay = placeSlotRow(ui, "flag_pay_reward", rewardsOf(gift, true), "slot_abyss_pass", kSlotGap);
        ui.expose("free", slots.free);
        ui.expose("pay", slots.pay);
        for (const bool isPay : {false, true}) {
            // A record of 0 means not yet claimed. The free and the paid track have separate
            // records under the same gift id.
            const bool claimed = InfoDustPass::getRecord(gift.id(), isPay) != 0;
            // The free reward needs only the level, the paid one the purchase as well. On an open
            // level without the purchase, the free slot is highlighted and the paid one is not.
            const bool claimable = isOpen && (!isPay || isBought);
            for (const auto& slot : isPay ? slots.pay : slots.free) {
                slot->setOpacity(isOpen ? 255 : kShutSlotOpacity);
                const auto mark = slot->component("already");
                mark->setSize(slot->width, slot->height);
                mark->setVisible(claimed);
                slot->setSelected(!claimed && claimable);
                slot->toTouchable();
                slot->setTapGroup("slot_click");
                // Added whatever the state, as onSlot decides afresh at the tap what it does. The
                // row and the track are captured by value, so they do not depend on the cell's
                // item staying in place.
                slot->addTap([this, gift, isPay](engine::Vec2) { onSlot_(gift, isPay); });
            }
        }
    }

    OnSlot onSlot_;
};

// The list has to exist before fillList, and refresh takes its presence as the sign that the
// screen is built.
void FRAME_dust_pass_main::initUI() {
    blockTouches("bg");
    list_ = createListOnFlag<LIST_dust_pass>("flag_list", [this](const Row& gift, bool isPay) { onSlot(gift, isPay); });
    list_->useHolder();
    buildTop();
    fillList(true);
}

void FRAME_dust_pass_main::refresh() {
    // Null until initUI has run; a refresh before that has nothing to fill.
    if (!list_) return;
    fillList(false);
    buildTop();
}

void FRAME_dust_pass_main::subscribe() {
    for (const DataTopic& topic : {InfoDust::kTopic, InfoDust::kPassTopic}) {
        ManagerInfo::onDataChange(this, topic, [this] { delayCall("refresh", [this] { refresh(); }); });
    }
}

void FRAME_dust_pass_main::fillList(bool firstFill) {
    // Starts as the season's total exp and is paid down level by level. With 250 exp and three
    // levels of next_exp 100 it goes 150, 50, -50: two levels are open, and the lock stands before
    // the third. Exactly 0 left still counts as reached.
    std::int64_t exp = InfoDust::getPassExp(dustID_);
    std::vector<PassItem> items;
    bool anyOpen = false;
    bool dividerPlaced = false;
    for (const Row& gift : InfoDustPass::getGiftList(dustID_)) {
        exp -= gift.integer64("next_exp");
        const bool isOpen = exp >= 0;
        // With no level open there is no lock, nor with all of them open; anyOpen still describes
        // the levels before this one, so it must be updated after the test.
        if (!isOpen && anyOpen && !dividerPlaced) {
            items.emplace_back(LockDivider{});
            dividerPlaced = true;
        }
        anyOpen = anyOpen || isOpen;
        items.emplace_back(GiftItem{gift, isOpen});
    }
    // A refill ends here, so the jump belongs to the first fill and does not pull the list away
    // from where the player has scrolled.
    if (!firstFill) return list_->setItems(std::move(items), true);

    // The first level with something to claim, else the first not reached.
    const int level = InfoDust::getPassLevel(dustID_).level;
    const bool isBought = InfoDustPass::isPaid(dustID_);
    // Finds the first level passing the test and gives its position among all items, counted from
    // 1. The divider is skipped as a candidate but keeps its place in the count: with three levels
    // reached and the fourth sought, the result is 5.
    const auto gifts = [&](auto test) {
        for (std::size_t index = 0; index < items.size(); ++index) {
            const auto* gift = std::get_if<GiftItem>(&items[index]);
            if (gift && test(gift->gift)) return std::optional(static_cast<int>(index) + 1);
        }
        return std::optional<int>();
    };
    auto target = gifts([&](const Row& gift) {
        const bool freeLeft = InfoDustPass::hasReward(gift, false) && InfoDustPass::getRecord(gift.id(), false) == 0;
        // Unclaimed paid rewards count only once the pass is bought; otherwise the list would stop
        // at a level where nothing can be taken.
        const bool payLeft =
            isBought && InfoDustPass::hasReward(gift, true) && InfoDustPass::getRecord(gift.id(), true) == 0;
        return gift.integer("pass_level") <= level && (freeLeft || payLeft);
    });
    if (!target) target = gifts([&](const Row& gift) { return gift.integer("pass_level") > level; });
    // Taken before the items are moved into the list; the searches above read the same vector and
    // must also come first.
    const int count = static_cast<int>(items.size());
    list_->setItems(std::move(items));
    // With everything reached and claimed there is no target and the list stays at its start. An
    // empty list gives 0, which does not scroll either.
    const int jump = std::min(target.value_or(1), count);
    if (jump > 1) {
        runAction(engine::action::sequence({engine::action::delay(kJumpDelay),
                                            engine::action::call([this, jump] { list_->scrollToIndex(jump, true); })}));
    }
}

void FRAME_dust_pass_main::buildTop() {
    if (top_) top_->removeFromParent();
    // The per-frame time update writes to top_, so it is stopped with the old panel; showProgress
    // starts it again if the season still runs. The remembered text is cleared too, or showTime
    // would find it unchanged and leave the new panel without its time.
    removeEnterFrame("time");
    shownTime_.reset();
    const bool isBought = InfoDustPass::isPaid(dustID_);
    const Row special = InfoDustPass::getNextSpReward(dustID_);
    // Three layouts: not bought, bought with a special reward still ahead, and bought with none
    // left. The samples and the buy button are filled only for the first, the special reward only
    // for the second.
    const char* layout = !isBought ? "dust_pass_first" : special ? "dust_pass_sp" : "dust_pass_nosp";
    top_ = createUIOnFlag("flag_top", layout);
    expose("top", top_);

    UILayout& top = *top_;
    const Row season = CsvParser::findCsvData("dust", dustID_);
    if (top.getFlagByTag("pic_mask") && season && season.isSet("pic")) {
        // It covers the flag, keeping its shape, and is cut to it.
        const int depth = top.component("frame")->getDepth();
        const auto picture =
            top.createPicOnFlag("pic_mask", IconManager::getDustPic(season.text("pic")), SCALE_TYPE::LARGE, depth);
        picture->setOpacity(kMaskOpacity);
        // The picture is larger than the flag where the shapes differ, so it is moved under a clip
        // of the flag's rectangle. The clip takes the frame's depth, which the picture had before.
        const auto clip = make<engine::RectClip>(top.flag("pic_mask").rect());
        clip->setCascade(true);
        top.addChild(clip, depth);
        picture->moveToParent(*clip);
    }
    showProgress(top);
    if (!isBought)
        showSamples(top);
    else if (special)
        showSpecial(top);
}

void FRAME_dust_pass_main::showProgress(UILayout& top) {
    const auto pass = InfoDust::getPassLevel(dustID_);
    top.replaceLabelOnFlag("flag_level", {pass.level}, {.size = kLevelSize, .color = Style::font3});
    top.createBarByTag("exp_bar");
    // A full bar at the top level, an empty one where need is 0, which also avoids dividing by it.
    // Otherwise 30 of 120 gives 0.25; the cast keeps the division from being done in integers.
    top.setBarProgressByTag("exp_bar", pass.isMax ? 1 : pass.need == 0 ? 0 : static_cast<double>(pass.exp) / pass.need);
    if (pass.isMax)
        top.replaceLabelOnFlag("flag_exp", {"--", "--"});
    else
        top.replaceLabelOnFlag("flag_exp", {pass.exp, pass.need});
    top.component("line")->setOpacity(kLineOpacity);

    const bool ended = isEnded();
    top.show("label_ended", ended);
    top.show("label_time", !ended);
    top.show("bt_exp", !ended);
    if (ended) {
        top.removeLabelOnFlag("flag_time");
    } else {
        // Shown at once, then checked each frame, so the label is not blank until the first frame
        // callback.
        showTime();
        addEnterFrame("time", [this] { showTime(); });
    }
    // Hidden while nothing is claimable; a claim that changes the pass data rebuilds the panel and
    // so tests this again.
    top.show("bt_get_all", InfoDustPass::countRedot(dustID_) > 0);
    top.button("bt_get_all", [this](engine::Vec2) { claimAll(); })->setTapGroup("button_click");
    top.button("bt_exp", [this](engine::Vec2) { buyExp(); })->setTapGroup("button_click");
}

void FRAME_dust_pass_main::showTime() {
    const auto times = InfoDust::getDustData();
    // Without season data the end is taken as now, which shows zero time left; the clamp below
    // does the same for an end already past.
    const double end = times ? static_cast<double>(*times->etime) : Time::now();
    const std::string text = Time::showMin(std::max(0.0, end - Time::now()));
    // Called every frame, but the label is made anew only when its text differs. An empty
    // shownTime_ equals no text, so the first call after buildTop always draws.
    if (shownTime_ == text) return;
    shownTime_ = text;
    top_->createLabelOnFlag("flag_time", text);
}

void FRAME_dust_pass_main::showSamples(UILayout& top) {
    const Row pass = CsvParser::findCsvData("dust_pass", dustID_);
    if (!pass) return;
    const auto samples = SheetUtil::getColumnList(pass, {"sample_item_", "sample_num_"}, {"base_id", "num"});
    for (std::size_t index = 0; index < samples.size(); ++index) {
        const std::string tag = fmt::format("flag_sample_{}", index + 1);
        // The layout sets the limit: samples beyond its last numbered flag are left out. Flags
        // count from 1, the list from 0.
        if (!top.getFlagByTag(tag)) break;
        const auto slot = top.widgetOnFlag<DropSlot>(tag, "slot_04");
        slot->setDrop({DropType::ITEM, ItemCount{samples[index].integer("base_id"), samples[index].integer64("num")}});
        slot->setAlwaysShowNumber(true);
        slot->setDetailEnabled(true);
    }
    // An empty price stands for payment being switched off or no cost being given; the panel then
    // says so in place of the price and greys the button.
    const std::string price = global.pay_open ? InfoOrder::getCost(pass.integer("rmb_type"), dustID_) : std::string();
    if (!price.empty()) {
        top.replaceLabelOnFlag("flag_rmb_cost", {price, InfoOrder::getCurrencyCode()});
    } else {
        top.createLabelOnFlag("flag_rmb_cost", getSrcText("暂未开放"));
        Shader::gray(top.component("bt_pay"));
    }
    top.button("bt_pay", [this](engine::Vec2) { buy(); })->setTapGroup("button_click");
}

void FRAME_dust_pass_main::showSpecial(UILayout& top) {
    const Row special = InfoDustPass::getNextSpReward(dustID_);
    top.replaceLabelOnFlag("label_pay", {special.integer("pass_level")}, {.color = Style::font3});
    for (const auto& slot : placeSlotRow(top, "flag_sp", rewardsOf(special, true), "slot_01", kSlotGap))
        slot->setDetailEnabled(true);
}

void FRAME_dust_pass_main::claimAll() {
    InfoDustPass::getRewardAll(dustID_, [](const proto::dust_pass_get_reward_all::Reply& reply) {
        if (!reply.rewards->empty()) POP_reward::openMixed(reply.rewards, {}, getSrcText("悬赏奖励"));
    });
}

void FRAME_dust_pass_main::buy() {
    // The purchase may have gone through while the button is still on screen, so it is tested
    // again before ordering.
    if (InfoDustPass::isPaid(dustID_)) return;
    const Row pass = CsvParser::findCsvData("dust_pass", dustID_);
    if (pass) InfoOrder::order(pass, {});
}

void FRAME_dust_pass_main::buyExp() {
    const Row pass = CsvParser::findCsvData("dust_pass", dustID_);
    if (!pass) return;
    // Exp beyond the pass's maximum is lost, so the purchase is split into what still fits and the
    // rest. At 950 of 1000 with 100 on sale, room and gain are 50 and overflow is 50; at the
    // maximum the gain is 0. Any overflow selects the longer question, which states the loss.
    const std::int64_t room =
        std::max<std::int64_t>(0, InfoDust::getPassExpMax(dustID_) - InfoDust::getPassExp(dustID_));
    const std::int64_t gain = std::min(room, pass.integer64("exp_num"));
    const std::int64_t overflow = pass.integer64("exp_num") - gain;
    const int itemID = pass.integer("exp_item");
    const std::string itemName = CsvParser::getCsvData("item", itemID).text("name");
    const std::string highlight = ColorUtil::getUbb(Style::font3);
    const std::string question =
        overflow == 0
            ? StringUtil::replace(
                  getSrcText("确认是花费[color={1}][{2}x{3}][/color]购买[color={4}]{5}[/color]点笔记经验吗？"),
                  Style::goldenStr, itemName, pass.integer64("exp_item_num"), highlight, gain)
            : StringUtil::replace(getSrcText("确认是花费[color={1}][{2}x{3}][/color]购买[color={4}]{5}[/"
                                             "color]点笔记经验吗(溢出[color={6}]{7}[/color]点不予返还)？"),
                                  Style::goldenStr, itemName, pass.integer64("exp_item_num"), highlight, gain,
                                  highlight, overflow);
    const std::int64_t price = pass.integer64("exp_item_num");
    // The item count is read on confirming, not on opening, as it may change in between. The
    // callback holds copies only and does not need this screen to be alive.
    POP_notice::open(question, {.confirmFunc = [itemID, itemName, price] {
                         if (InfoItem::getNum(itemID) >= price) return InfoDustPass::buyExp();
                         Alert::open(itemName + getSrcText("不足"));
                     }});
}

void FRAME_dust_pass_main::onSlot(const Row& gift, bool isPay) {
    const int level = InfoDust::getPassLevel(dustID_).level;
    // Decided from the current records, level and purchase, not from the look of the cell.
    // Anything not due, whether claimed, out of reach or unpaid, shows the first reward's details
    // instead, if the track has one.
    const bool due = InfoDustPass::getRecord(gift.id(), isPay) == 0 && gift.integer("pass_level") <= level &&
                     (!isPay || InfoDustPass::isPaid(gift.integer("pass_id")));
    if (!due) {
        const auto rewards = rewardsOf(gift, isPay);
        if (!rewards.empty()) DropManager::popDetail(rewards.front());
        return;
    }
    const std::string title = getSrcText(isPay ? "高级悬赏奖励" : "悬赏奖励");
    InfoDustPass::getReward(gift.id(), isPay, [title](const proto::dust_pass_get_reward::Reply& reply) {
        if (!reply.rewards->empty()) POP_reward::openMixed(reply.rewards, {}, title);
    });
}

/*
 * Runs an activity's prize wheel, with one popup that lists the rewards of the rounds and another
 * that toggles four settings kept in cookies. The page redraws in refresh, which reads the
 * activity's record and the sheets anew and stores the arrangement that a later roll relies on. A
 * tap goes through tapRoll to either rollOnce, whose reply is walked out by animate, or multiRoll,
 * which chains requests through multiStep without a walk. Both paths end in showResult, which
 * shows the rewards, releases the two locks and only then redraws. The locks must be raised before
 * a request leaves, or a data change could redraw the wheel in the middle of a roll.
 */
#include "view/actv/frame_actv_turntable.h"

#include "engine/director.h"
#include "model/actv/info_actv_turntable.h"
#include "model/item/info_item.h"
#include "runtime/cookie.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/misc_config.h"
#include "runtime/random.h"
#include "runtime/sound.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "ui/pop_notice.h"
#include "ui/style.h"
#include "view/common/drop_slot.h"
#include "view/common/item_lists.h"
#include "view/common/pop_reward.h"
#include "view/gacha/frame_gacha_preview.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <numeric>

using Localization::getSrcText;

namespace {

using InfoActvTurntable::kPositions;

// The settings popup forms these same keys from "tt_" and the names in kOptions, so a key changed
// here must change there too.
constexpr const char* kNoAsk = "tt_no_ask";
constexpr const char* kNoAni = "tt_no_ani";
constexpr const char* kShowhand = "tt_showhand";
constexpr const char* kShowzuan = "tt_showzuan";
// Spaces the seeds of neighbouring activities: activity 3 in turn 7 gets seed 307. From turn 100
// on, an activity shares seeds with the next one, as 3 * 100 + 100 equals 4 * 100 + 0.
constexpr std::int64_t kSeedPerActivity = 100;
constexpr double kHintMask = 100;
constexpr double kDimmed = 100;
constexpr double kFull = 255;

// The walk of a single roll: a step counter from 10 to 13, a slow-down from 4 to 6 steps, and countdowns in frames of
// a sixtieth of a second.
constexpr int kStepsLeast = 10;
constexpr int kStepsMost = 13;
constexpr int kSlowLeast = 4;
constexpr int kSlowMost = 6;
constexpr double kStepFrames = 2;
// The most that the slow-down adds while the counter is at 0 or above; the final step at -1 goes a
// little beyond it.
constexpr double kSlowFrames = 20;
constexpr double kFramesPerSecond = 60;
// The counter is lowered before it is tested, so -1 is the last value that lights a slot and -2
// ends the walk. A start at 10 lights 11 times, from 9 down to -1.
constexpr int kLastStep = -2;

/// The width of a slot whose drawn mark is drawn at its own size.
constexpr double kMarkedSlotWidth = 70;
constexpr int kMarkDepth = 1000;

/// The drawn mark lies over everything in the slot, in its middle, scaled with the slot's width.
void placeDrawnMark(DropSlot& slot) {
    const auto mark = slot.component("clear");
    const engine::Vec2 middle = slot.component("bg")->rect().center();
    // A slot 70 wide keeps the mark at scale 1, and one 105 wide gets 1.5.
    mark->setScale(slot.size.width / kMarkedSlotWidth);
    mark->setPos(middle.x - mark->width / 2, middle.y - mark->height / 2);
    mark->setDepth(kMarkDepth);
}

// A key that was never stored reads as 0, so each setting starts switched off.
bool isOn(const char* key) {
    return UserCookie::get(key).integer(0) == 1;
}

// A snapshot of what the page bases its decisions on. It is taken anew by each method that needs
// it, because a roll changes the record and the owned amounts.
struct Wheel {
    InfoActvTurntable::Record record;
    Row round;
    InfoActvTurntable::Cost cost;
    std::int64_t ownedCost = 0;
    std::int64_t ownedZuan = 0;
};

// Returns early with the remaining fields at their defaults when the record or the round is
// lacking. Callers therefore test record before they read through it, and round before they take
// its group.
Wheel wheelOf(int actvID) {
    Wheel wheel{.record = InfoActvTurntable::getData(actvID)};
    if (!wheel.record) return wheel;
    wheel.round = InfoActvTurntable::getCSV(*wheel.record);
    // A group that the sheets lack shows an empty wheel that nothing pays for.
    if (!wheel.round) return wheel;
    // The price belongs to the group's row in the "turntable" sheet, not to the single round, so
    // it stays the same through a group's rounds.
    wheel.cost = InfoActvTurntable::getCost(CsvParser::findCsvData("turntable", wheel.round.integer64("group")));
    wheel.ownedCost = wheel.cost.costID != 0 ? InfoItem::getNum(wheel.cost.costID) : 0;
    wheel.ownedZuan = wheel.cost.hasZuan() ? InfoItem::getNum(wheel.cost.zuanID) : 0;
    return wheel;
}

// An ID of 0 means that there is no cost item, and such a wheel never counts as payable by it.
bool costSuffices(const Wheel& wheel) {
    return wheel.cost.costID != 0 && wheel.cost.costSuffices(wheel.ownedCost);
}

}

// ---- The wheel

void FRAME_actv_turntable::open(const std::optional<std::string>& uiName, const ActvTabData& data,
                                Callback<void()> onClose) {
    const auto page = make<FRAME_actv_turntable>(uiName, data);
    // Alone, in the middle of the view.
    const engine::Size view = engine::Director::viewSize();
    const engine::Size size = page->getContentSize();
    page->setPosition((view.width - size.width) / 2, (view.height - size.height) / 2);
    PopManager::open(page, {.onClose = std::move(onClose)});
}

FRAME_actv_turntable::FRAME_actv_turntable(const std::optional<std::string>&, const ActvTabData& data)
    : ActvPage("iframe_actv_turntable"), actvID_(data.actv_id) {}

// Shuffles the indices 1 to 8 with a generator seeded from the activity and turn alone. Repeated
// redraws of one round thus keep every reward in its place, which animate needs to find the slot
// of a drawn index.
std::array<int, 8> FRAME_actv_turntable::arrangement(int actvID, std::int64_t turn) {
    std::array<int, kPositions> indices{};
    std::iota(indices.begin(), indices.end(), 1);
    Random random(static_cast<double>(actvID * kSeedPerActivity + turn));
    const auto shuffled = random.order(indices);
    std::array<int, kPositions> placed{};
    std::ranges::copy(shuffled, placed.begin());
    return placed;
}

void FRAME_actv_turntable::initUI() {
    blockTouches("bg");
    for (int position = 1; position <= kPositions; ++position) {
        auto& slot = slots_[static_cast<std::size_t>(position - 1)];
        slot = widgetOnFlag<DropSlot>(fmt::format("flag_slot_{}", position), "slot_turntable");
        slot->setDetailEnabled(true);
        slot->setAlwaysShowNumber(true);
        placeDrawnMark(*slot);
    }
    big_ = widgetOnFlag<DropSlot>("flag_big", "slot_turntable");
    big_->setDetailEnabled(true);
    big_->setAlwaysShowNumber(true);
    placeDrawnMark(*big_);
    cost_ = createListOnFlag<CostListH>("flag_cost", "cell_cost", flag("flag_cost").width);
    zuan_ = createListOnFlag<CostListH>("flag_zuan", "cell_cost", flag("flag_zuan").width);
    button("bt_roll", [this](engine::Vec2) { tapRoll(); })->setTapGroup("button_click");
    button("bt_reset", [this](engine::Vec2) {
        // refresh returns at once while this is set, so it is cleared to let the data change of
        // the new round through.
        refreshLock_ = false;
        InfoActvTurntable::reset(actvID_, [](const auto&) { Alert::open(getSrcText("已进入下一轮")); });
    })->setTapGroup("button_click");
    button("bt_reset_disabled", [](engine::Vec2) {
        Alert::open(getSrcText("抽中本轮大奖后可进入下一轮"));
    })->setTapGroup("button_click");
    button("hint", [this](engine::Vec2) {
        const Wheel wheel = wheelOf(actvID_);
        if (wheel.round) FRAME_turntable_hint::open(wheel.round.integer64("group"));
    })->setTapGroup("button_click");
    button("bt_setup", [this](engine::Vec2) {
        // The setting for rolling in a row changes the count on the roll button, so the page
        // redraws when the popup closes.
        FRAME_turntable_setup::open(safeFunc([this] { refresh(); }));
    })->setTapGroup("button_click");
    refresh();
}

// Items are watched as well as the wheel, because the owned amounts decide the count on the roll
// button. A change that comes while refreshLock_ is set is dropped; the refresh at the end of the
// roll makes up for it.
void FRAME_actv_turntable::subscribe() {
    for (const DataTopic& topic : {InfoActvTurntable::kTopic, InfoItem::kTopic})
        ManagerInfo::onDataChange(this, topic, [this] { refresh(); });
}

void FRAME_actv_turntable::resetData(const ActvTabData& data) {
    // Must come before refresh, which would otherwise return early and leave the former activity
    // on the screen.
    refreshLock_ = false;
    actvID_ = data.actv_id;
    refresh();
}

// Draws everything from a fresh snapshot. With no record it leaves the page as it was; with a
// record but no round it hides the eight slots and both costs.
void FRAME_actv_turntable::refresh() {
    if (refreshLock_) return;
    const Wheel wheel = wheelOf(actvID_);
    if (!wheel.record) return;
    replaceLabelOnFlag("flag_turn", {*wheel.record->curr_turn});
    const Row group = wheel.round ? CsvParser::findCsvData("turntable", wheel.round.integer64("group")) : Row();
    if (group && !group.text("pic").empty())
        createPicOnFlag("pic_mask", IconManager::getCampaignPic(group.text("pic")), SCALE_TYPE::LARGE, 0);
    const auto rewards = InfoActvTurntable::getRewards(wheel.round);
    // Turns a reward index, which counts from 1, into an entry of the list, so index 3 reads
    // rewards[2]. Gives null beyond the list's end and for an entry whose base_id is 0.
    const auto rewardAt = [&](int index) -> const ItemCount* {
        return index >= 1 && index <= std::ssize(rewards) && rewards[index - 1].base_id != 0 ? &rewards[index - 1]
                                                                                             : nullptr;
    };
    // Index 1 is the grand prize. It fills the large slot and also has its place among the eight.
    if (const ItemCount* grand = rewardAt(1)) big_->setDrop({DropType::ITEM, *grand});
    // Kept in the member, so that tapRoll and animate work with exactly the places now on the
    // screen.
    arrangement_ = arrangement(actvID_, wheel.record->curr_turn);
    for (int position = 1; position <= kPositions; ++position) {
        const auto& slot = slots_[static_cast<std::size_t>(position - 1)];
        const int index = arrangement_[static_cast<std::size_t>(position - 1)];
        const ItemCount* reward = rewardAt(index);
        slot->setVisible(reward != nullptr);
        if (!reward) {
            slot->clearDrop();
            continue;
        }
        slot->setDrop({DropType::ITEM, *reward});
        slot->show("clear", InfoActvTurntable::checkRewarded(actvID_, index));
        slot->hide("selected");
    }
    // Drawing index 1 is what opens the next round, so exactly one of the two reset buttons is
    // shown.
    const bool grandDrawn = InfoActvTurntable::checkRewarded(actvID_, 1);
    big_->show("clear", grandDrawn);
    big_->hide("selected");
    show("bt_reset", grandDrawn);
    show("bt_reset_disabled", !grandDrawn);
    cost_->setVisible(wheel.cost.costID != 0);
    if (wheel.cost.costID != 0) cost_->setItems({{wheel.cost.costID, wheel.cost.costNum}});
    zuan_->setVisible(wheel.cost.hasZuan());
    if (wheel.cost.hasZuan()) zuan_->setItems({{wheel.cost.zuanID, wheel.cost.zuanNum}});
    const Row costItem = CsvParser::findCsvData("item", wheel.cost.costID);
    createLabelOnFlag("flag_cost_first", costItem ? costItem.text("name") : std::string(), {.color = Style::font3});
    // The text holds a line break as a backslash and an n, two characters, which are turned into a
    // real one after the count is filled in.
    const std::string label =
        StringUtil::replaceAll(StringUtil::replace(getSrcText("转{1}次"), rollCount()), "\\n", "\n");
    component("bt_roll")->addLabel(label);
}

// Serves the button's label only; multiStep does not stop at this number. With 3 of 8 drawn and
// enough for 2 rolls it gives min(5, 2) = 2. With nothing affordable it gives 1, so the label
// never offers zero rolls.
int FRAME_actv_turntable::rollCount() const {
    if (!isOn(kShowhand)) return 1;
    const Wheel wheel = wheelOf(actvID_);
    if (!wheel.record) return 1;
    int undrawn = 0;
    for (int index = 1; index <= kPositions; ++index)
        undrawn += InfoActvTurntable::checkRewarded(actvID_, index) ? 0 : 1;
    const std::int64_t affordable = wheel.cost.affordable(wheel.ownedCost, wheel.ownedZuan, isOn(kShowzuan));
    return static_cast<int>(std::max<std::int64_t>(1, std::min<std::int64_t>(undrawn, affordable)));
}

void FRAME_actv_turntable::tapRoll() {
    if (actvID_ == 0 || rollLock_) return;
    // The undrawn positions are noted before the request goes out. Once the reply is in, the
    // record may already count the new index as drawn, and animate must still find it in this
    // list.
    unclaimed_.clear();
    for (int position = 1; position <= kPositions; ++position) {
        if (!InfoActvTurntable::checkRewarded(actvID_, arrangement_[static_cast<std::size_t>(position - 1)]))
            unclaimed_.push_back(position);
    }
    const Wheel wheel = wheelOf(actvID_);
    if (!wheel.record) return;
    // Passes when either currency suffices, whatever the settings say; multiRoll then applies the
    // stricter test for its own case.
    if (!costSuffices(wheel) && !wheel.cost.zuanSuffices(wheel.ownedZuan))
        return Alert::open(getSrcText("消耗物品不足"));
    if (isOn(kShowhand)) return multiRoll();
    // Paying with the cost item needs no question. Only a roll that falls back on the second
    // currency asks first, unless that question is switched off.
    if (costSuffices(wheel) || isOn(kNoAsk)) return rollOnce();
    const std::string name = CsvParser::getCsvData("item", wheel.cost.zuanID).text("name");
    POP_notice::open(StringUtil::replace(getSrcText("是否花费[color={1}][{2}x{3}][/color]转动轮盘？"), Style::goldenStr,
                                         name, wheel.cost.zuanNum),
                     {.confirmFunc = safeFunc([this] { rollOnce(); })});
}

// Raises both locks before the request, so that a second tap does nothing and the drawn mark does
// not appear before the walk has ended.
void FRAME_actv_turntable::rollOnce() {
    rollLock_ = true;
    refreshLock_ = true;
    InfoActvTurntable::roll(actvID_,
                            safeFunc([this](const proto::actv_turntable_roll::Reply& reply) { animate(reply); }),
                            safeFunc([this](const std::string&) {
                                // The order matters: refresh does nothing until the lock is
                                // released.
                                unlock();
                                refresh();
                            }));
}

// Here the second currency counts only when its setting is on. The record is read without a test
// because tapRoll, the only caller, has already made sure of it.
void FRAME_actv_turntable::multiRoll() {
    const Wheel wheel = wheelOf(actvID_);
    if (!costSuffices(wheel) && !(isOn(kShowzuan) && wheel.cost.zuanSuffices(wheel.ownedZuan)))
        return Alert::open(getSrcText("消耗物品不足"));
    // The turn at the start is handed along, so that the chain can tell when the round has moved
    // on.
    multiStep(wheel.record->curr_turn, {});
}

/// Each roll goes out from the last one's reply; the loop ends when the round changes, the player cannot pay, or a
/// roll is refused, and shows all that it gathered at once.
void FRAME_actv_turntable::multiStep(std::int64_t turn, std::vector<proto::serverReward> gathered) {
    // Read again at each step, since the previous roll may have changed the turn and what the
    // player owns.
    const Wheel wheel = wheelOf(actvID_);
    const bool pays = costSuffices(wheel) || (isOn(kShowzuan) && wheel.cost.zuanSuffices(wheel.ownedZuan));
    if (!wheel.record || wheel.record->curr_turn != turn || !pays) return showResult(gathered);
    rollLock_ = true;
    refreshLock_ = true;
    // Both handlers hold their own copy of the rewards so far. The reply's copy is mutable and
    // grows; the other one still shows the earlier rewards when a later roll is refused.
    auto onReply = [this, turn, gathered](const proto::actv_turntable_roll::Reply& reply) mutable {
        for (const auto& reward : *reply.rewards) gathered.push_back(reward);
        multiStep(turn, std::move(gathered));
    };
    InfoActvTurntable::roll(actvID_, safeFunc(std::move(onReply)),
                            safeFunc([this, gathered](const std::string&) { showResult(gathered); }));
}

void FRAME_actv_turntable::animate(const proto::actv_turntable_roll::Reply& reply) {
    // The reply names a reward index, while unclaimed_ holds positions. If position 2 holds index
    // 5 and the reply says 5, position 2 is the one sought.
    const auto found = std::ranges::find_if(
        unclaimed_, [&](int position) { return arrangement_[static_cast<std::size_t>(position - 1)] == reply.cell; });
    const auto count = static_cast<int>(unclaimed_.size());
    // A drawn index outside the undrawn positions has no walk to end on.
    if (found == unclaimed_.end() || count <= 1 || isOn(kNoAni)) return showResult(reply.rewards);
    // The place within unclaimed_, counted from 1, not the position on the wheel: with undrawn
    // positions 2, 4 and 7, position 4 gives k = 2.
    const auto k = static_cast<int>(found - unclaimed_.begin()) + 1;
    struct Walk {
        double countdown = 0;
        int counter = 0;
        int slow = 0;
    };
    // Shared, because the frame callback's own captures are read-only and the counters must live
    // on from frame to frame.
    const auto walk = std::make_shared<Walk>();
    walk->counter = Unseeded::nextInt(kStepsLeast, kStepsMost);
    walk->slow = Unseeded::nextInt(kSlowLeast, kSlowMost);
    // The rewards are captured by value, since the walk goes on long after the reply's handler has
    // returned.
    addEnterFrame("turntable_roll", [this, walk, k, count, rewards = reply.rewards.get()](double seconds) {
        if (walk->countdown > 0) {
            // Elapsed seconds become sixtieths, so the walk takes about as long at any frame rate.
            walk->countdown -= seconds * kFramesPerSecond;
            return;
        }
        --walk->counter;
        if (walk->counter <= kLastStep) {
            highlight({});
            removeEnterFrame("turntable_roll");
            return showResult(rewards);
        }
        if (walk->counter < walk->slow) {
            // The wait grows with the square of the share. With slow = 4, counter 3 waits 2 +
            // 0.0625 * 20 = 3.25 frames, and the last step at -1 waits 2 + 1.5625 * 20 = 33.25,
            // about half a second on the drawn slot.
            const double share = static_cast<double>(walk->slow - walk->counter) / walk->slow;
            walk->countdown = kStepFrames + share * share * kSlowFrames;
        } else {
            walk->countdown = kStepFrames;
        }
        // Walks backwards through the undrawn positions and lands on k when the counter is -1.
        // With count = 5 and k = 2, counters 1, 0 and -1 give entries 4, 3 and 2.
        const int entry = ((walk->counter + k) % count + count) % count + 1;
        highlight(unclaimed_[static_cast<std::size_t>(entry - 1)]);
        Sound::playSound(MiscConfig::sfxTurntable);
    });
}

// An empty position equals no place, so it clears the highlight from all slots.
void FRAME_actv_turntable::highlight(std::optional<int> position) {
    for (int place = 1; place <= kPositions; ++place)
        slots_[static_cast<std::size_t>(place - 1)]->show("selected", position == place);
}

// The common end of every roll that was sent. An empty list opens no popup but still releases the
// locks, which must happen before the redraw.
void FRAME_actv_turntable::showResult(const std::vector<proto::serverReward>& rewards) {
    if (!rewards.empty()) POP_reward::openMixed(rewards, {}, getSrcText("获得奖励"));
    unlock();
    refresh();
}

void FRAME_actv_turntable::unlock() {
    rollLock_ = false;
    refreshLock_ = false;
}

// ---- The rounds' rewards

void FRAME_turntable_hint::open(std::int64_t group, Callback<void()> onClose) {
    PopManager::open(make<FRAME_turntable_hint>(group), {.onClose = std::move(onClose), .maskOpacity = kHintMask});
}

void FRAME_turntable_hint::initUI() {
    blockTouches("bg");
    if (hasComponent("close_pb")) closeButton();
    std::vector<GachaPreviewRow> rows{
        {.type = GachaPreviewRow::TEXT, .text = Localization::getLoneText("FRAME_turntable_hint")}};
    std::vector<Row> rounds;
    for (const Row& row : CsvParser::getCsvList("turntable_group")) {
        if (row.integer64("group") == group_) rounds.push_back(row);
    }
    // The number in each heading is counted here and not taken from the sheet, so the order must
    // be right first: ids 21, 22 and 23 appear as rounds 1, 2 and 3.
    std::ranges::stable_sort(rounds, {}, [](const Row& row) { return row.integer64("id"); });
    int place = 0;
    for (const Row& round : rounds) {
        rows.push_back(
            {.type = GachaPreviewRow::TEXT, .text = StringUtil::replace(getSrcText("第{1}轮奖励"), ++place)});
        std::vector<rewardInfo> items;
        for (const ItemCount& reward : InfoActvTurntable::getRewards(round)) {
            // Entries with base_id 0 are blanks. A round with nothing else keeps its heading and
            // its number but gets no row of items.
            if (reward.base_id != 0) items.push_back({DropType::ITEM, reward});
        }
        if (!items.empty()) rows.push_back({.type = GachaPreviewRow::ITEMS, .items = items});
    }
    const auto list = createListOnFlag<LIST_gacha_preview>("flag_list");
    list->setViewType(LIST_gacha_preview::TURNTABLE);
    list->setItems(rows);
}

// ---- The settings

namespace {

// Each name is part of the layout tags "bt_", "selected_" and "hint_" as well as of the cookie
// key, so it must match all of them.
constexpr const char* kOptions[] = {"no_ask", "no_ani", "showhand", "showzuan"};

}

void FRAME_turntable_setup::open(Callback<void()> onClose) {
    PopManager::open(make<FRAME_turntable_setup>(), {.onClose = std::move(onClose)});
}

void FRAME_turntable_setup::initUI() {
    blockTouches("bg");
    if (hasComponent("close_pb")) closeButton();
    for (const char* option : kOptions) {
        if (hasComponent(fmt::format("hint_{}", option))) component(fmt::format("hint_{}", option))->setOpacity(0);
        // The key is built into the callback as its own string, because the callback runs long
        // after this loop.
        button(fmt::format("bt_{}", option), [this, key = fmt::format("tt_{}", option)](engine::Vec2) {
            if (UserCookie::get(key).integer(0) == 1)
                UserCookie::set(key, Value(), true);
            else
                UserCookie::set(key, Value(1), true);
            refresh();
        })->setTapGroup("button_click");
    }
}

void FRAME_turntable_setup::refresh() {
    for (const char* option : kOptions)
        show(fmt::format("selected_{}", option), isOn(fmt::format("tt_{}", option).c_str()));
    // Rolling on with the second currency has an effect only while rolling in a row is on, so its
    // row is dimmed otherwise. Only the look changes; the stored setting stays.
    const double opacity = isOn(kShowhand) ? kFull : kDimmed;
    for (const char* tag : {"label_showzuan", "selected_showzuan", "bt_showzuan", "link"}) {
        if (hasComponent(tag)) component(tag)->setOpacity(opacity);
    }
}

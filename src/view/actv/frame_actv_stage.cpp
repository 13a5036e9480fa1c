/*
 * Shows the stage that an activity offers now and starts it alone, in a room or at a chosen level.
 * The stage's type picks the layout at construction; refresh then reads the stage again and either
 * builds hero cells and reselects one, for a trial, or calls refreshStage. A ranked stage also
 * runs checkFinal on frames, which calls drawFinal when the phase or the countdown has changed.
 * Button handlers test csv_ before they use it, and replies lead into a room or a dungeon. A
 * separate pop-up lists the rewards by rank.
 */
#include "view/actv/frame_actv_stage.h"

#include "engine/action.h"
#include "model/actv/info_actv.h"
#include "model/actv/info_actv_stage.h"
#include "model/drop/drop_manager.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/user/info_user.h"
#include "proto/dungeon.h"
#include "proto/tower.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/clipping.h"
#include "ui/list_of.h"
#include "ui/pop_level_select.h"
#include "ui/pop_manager.h"
#include "ui/pop_notice_input.h"
#include "ui/style.h"
#include "ui/text_area.h"
#include "ui/ui_manager.h"
#include "view/actv/frame_actv_stage_ranking.h"
#include "view/common/drop_slot.h"
#include "view/common/item_lists.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/tower/frame_unified_room.h"

#include <cmath>

using Localization::getSrcText;
using Kind = InfoActvStage::Kind;

namespace {

constexpr double kTextSpace = 5;
constexpr double kSpCellStep = 100;
constexpr double kDemoOpacity = 100;
constexpr double kDemoFadeSeconds = 0.3;
constexpr double kRuleRow = 100;
constexpr double kRuleGap = 5;
constexpr double kRuleRankSize = 24;
constexpr int kRuleRewards = 3;
constexpr double kSecondsPerHour = 3600;
constexpr const char* kFinalTask = "actv_stage_final";
constexpr const char* kNoValue = "--";

// A null row gets the layout of a single stage, and so does a room stage. One layout thus serves
// several types, and refreshStage chooses the buttons.
std::string layoutOf(const Row& stage) {
    switch (stage ? static_cast<Kind>(stage.integer("type")) : Kind::SINGLE) {
    case Kind::RANKED: return "iframe_actv_stage_final";
    case Kind::TRIAL: return "iframe_actv_stage_sp";
    default: return "iframe_actv_stage";
    }
}

// The text carries a line break as the two characters backslash and n, which would otherwise be
// shown as they stand.
std::string withLineBreaks(const std::string& text) {
    return StringUtil::replaceAll(text, "\\n", "\n");
}

/// Shows the room pop-up of the stage with the server's answer.
void openRoom(const Row& stage, const proto::actv_stage_enter_room::Reply& reply) {
    FRAME_unified_room::open(stage, proto::convert<proto::roomEnter>(reply), false);
}

}

// The base class needs the layout before the members exist, so the stage is looked up once for it
// and again for csv_. The first argument has no say: the type alone decides the layout.
FRAME_actv_stage::FRAME_actv_stage(const std::optional<std::string>&, const ActvTabData& data)
    : ActvPage(layoutOf(InfoActvStage::getCurrentCSV(data.actv_id))), actvID_(data.actv_id) {
    csv_ = InfoActvStage::getCurrentCSV(actvID_);
    // Both flags are set here together with the layout. A refresh replaces csv_ but leaves them as
    // they are.
    isSp_ = csv_ && csv_.integer("type") == static_cast<int>(Kind::TRIAL);
    isFinal_ = csv_ && csv_.integer("type") == static_cast<int>(Kind::RANKED);
}

void FRAME_actv_stage::resetData(const ActvTabData& data) {
    actvID_ = data.actv_id;
    refresh();
}

void FRAME_actv_stage::initUI() {
    blockTouches("bg");
    wireControls();
    const auto desc = createTextAreaOnFlag("flag_desc");
    desc->setSpace(kTextSpace, kTextSpace);
    desc->setUbbEnabled(true);
    // The width for one item is saved before showRewards overwrites the flag's width.
    rewardFlagWidth_ = flag("flag_reward_list").rect().width;
    if (isSp_) {
        // Built here so that the first selection can show its rewards; refresh then keeps the selection.
        spIndex_ = 1;
    }
}

void FRAME_actv_stage::subscribe() {
    ManagerInfo::onDataChange(this, InfoActvStage::kTopic, [this] { refresh(); });
}

void FRAME_actv_stage::wireControls() {
    // The layouts hold different buttons, so a tag that the present one lacks is skipped.
    const auto wire = [this](const char* tag, Callback<void()> onTap) {
        if (hasComponent(tag))
            button(tag, [onTap = std::move(onTap)](engine::Vec2) { onTap(); })->setTapGroup("button_click");
    };
    wire("bt_enter", [this] { onEnterStage(); });
    wire("bt_enter2", [this] { onEnterStage(); });
    wire("bt_hint", [this] {
        if (csv_) FRAME_actv_stage_rule::open(csv_);
    });
    wire("bt_ranking", [this] { FRAME_actv_stage_ranking::open(actvID_); });
    wire("bt_match", [this] {
        if (!isOpenSaying()) return;
        // The reply handler keeps its own copy of the stage, because a refresh may replace csv_
        // while the request is under way. The room then opens for the stage that was asked for.
        InfoActvStage::match(actvID_, csv_.id(), [stage = csv_](const auto& reply) { openRoom(stage, reply); });
    });
    wire("bt_create_room", [this] {
        if (!isOpenSaying()) return;
        InfoActvStage::create(actvID_, csv_.id(), [stage = csv_](const auto& reply) { openRoom(stage, reply); });
    });
    wire("bt_join_room", [this] {
        if (isOpenSaying()) onJoin();
    });
    wire("bt_level", [this] {
        if (isOpenSaying()) onLevel();
    });
}

void FRAME_actv_stage::refresh() {
    csv_ = InfoActvStage::getCurrentCSV(actvID_);
    // The member is emptied before the old cells leave their parent, so the cells built below
    // start from an empty list and do not pile up over refreshes.
    for (const auto& cell : std::exchange(spCells_, {})) cell->removeFromParent();
    if (rewards_) {
        rewards_->removeFromParent();
        // Cleared so that selectSp does not remove the same list a second time.
        rewards_ = nullptr;
    }
    if (isSp_) {
        refreshSpCells();
        // Selecting again fills the details from the new data and keeps the player's choice. If
        // the hero list has become shorter than that position, selectSp does nothing.
        if (spIndex_) selectSp(*spIndex_);
        return;
    }
    refreshStage();
}

void FRAME_actv_stage::refreshSpCells() {
    spHeroes_ = InfoActvStage::getSpHeroes(csv_);
    const engine::Rect start = flag("flag_sp_list").rect();
    for (int position = 1; position <= std::ssize(spHeroes_); ++position) {
        const auto cell = make<UILayout>("cell_actv_stage_sp");
        // Positions count from 1, so the third cell starts 200 along from the flag's left. The
        // cell is centred in the flag's height: 80 in 100 gives an offset of 10.
        cell->setPosition(start.x + kSpCellStep * (position - 1), start.y + (start.height - cell->height) / 2);
        addChild(cell, UILayout::kListDepth);
        const Row hero = CsvParser::getCsvData("hero_sp", spHeroes_[position - 1]);
        cell->createNodeOnFlag("pic_mask", make<Clipping>("sp_stage_btn", hero.text("pic") + ".png"));
        cell->hide("selected");
        // The dot stands for a record of 0. In selectSp any other record shows
        // "label_reward_already", so a hero has one or the other.
        cell->show("redot", InfoActvStage::getRecordSp(actvID_, position) == 0);
        cell->tapArea("bg", [this, position](engine::Vec2) { selectSp(position); })->setTapGroup("bg_click");
        spCells_.push_back(cell);
    }
    expose("sp", spCells_);
}

void FRAME_actv_stage::selectSp(int position) {
    // A position outside the hero list changes nothing, and the earlier selection stays.
    if (position < 1 || position > std::ssize(spHeroes_)) return;
    spIndex_ = position;
    for (int index = 1; index <= std::ssize(spCells_); ++index)
        spCells_[index - 1]->show("selected", index == position);
    const Row hero = CsvParser::getCsvData("hero_sp", spHeroes_[position - 1]);
    createLabelOnFlag("flag_name", hero.text("name"));
    // The text area was built in initUI and is fetched by its flag, so a new selection just
    // replaces the text.
    getMember("flag_desc").as<TextArea>()->setText(withLineBreaks(hero.text("story_text")));
    if (!hero.text("sp_demo_pic").empty()) {
        const auto picture =
            createPicOnFlag("pic_mask", IconManager::getCampaignPic(hero.text("sp_demo_pic")), SCALE_TYPE::LARGE, 0);
        // The fade needs a lower starting point: the picture begins at 100 and rises to 255.
        picture->setOpacity(kDemoOpacity);
        picture->runAction(engine::action::fadeTo(kDemoFadeSeconds, 255, engine::Ease::OutSine));
    }
    if (rewards_) rewards_->removeFromParent();
    rewards_ = nullptr;
    showRewards(InfoActvStage::getSpRewards(csv_, position));
    show("label_reward_already", InfoActvStage::getRecordSp(actvID_, position) != 0);
}

void FRAME_actv_stage::showRewards(const std::vector<ItemCount>& items) {
    UIFlag& box = flag("flag_reward_list");
    // The width is worked out from the saved single width, not the present one. With 80 saved,
    // three items give 240 and a later two give 160; multiplying the present width would give 480.
    box.width = rewardFlagWidth_ * static_cast<double>(items.size());
    rewards_ = createListOnFlag<RewardList>("flag_reward_list");
    rewards_->setAlwaysShowNumber(true);
    rewards_->setItems(items);
}

void FRAME_actv_stage::refreshStage() {
    // Without a stage the labels stay as they were, though refresh has already taken the reward
    // list away.
    if (!csv_) return;
    createLabelOnFlag("flag_name", csv_.text("name"));
    getMember("flag_desc").as<TextArea>()->setText(withLineBreaks(csv_.text("desc")));
    if (!csv_.text("pic").empty())
        createPicOnFlag("pic_mask", IconManager::getCampaignPic(csv_.text("pic")), SCALE_TYPE::LARGE, 0);
    showRewards(InfoActvStage::getRewardList(actvID_));
    const auto [given, most] = InfoActvStage::stageRecord(actvID_);
    // With 2 given of 5, the label reads from 3 and 5. At none left it takes the disabled colour.
    const std::int64_t left = most - given;
    replaceLabelOnFlag("flag_reward_times", {left, most},
                       left > 0 ? LabelStyle{} : LabelStyle{.color = Style::disableColor});

    // Everything is hidden first, so the switch below names just what its type needs and no button
    // of an earlier stage remains. The component test is needed because a layout may lack some of
    // these tags.
    for (const char* tag : {"bt_match", "bt_create_room", "bt_join_room", "bt_enter", "bt_enter2", "bt_level",
                            "bt_ranking", "bt_hint", "level_bg"}) {
        if (hasComponent(tag)) hide(tag);
    }
    // For a ranked stage showLevels puts these labels back.
    for (const char* tag : {"flag_level_1", "flag_level_2"}) {
        if (getFlagByTag(tag)) removeLabelOnFlag(tag);
    }
    switch (static_cast<Kind>(csv_.integer("type"))) {
    case Kind::SINGLE: show("bt_enter"); break;
    case Kind::ROOM:
        for (const char* tag : {"bt_match", "bt_create_room", "bt_join_room"}) show(tag);
        break;
    case Kind::RANKED:
        for (const char* tag : {"bt_enter2", "bt_level", "bt_ranking", "level_bg"}) show(tag);
        // The rule pop-up finds its rows by rank_reward_id, so the button appears just when that
        // is set.
        show("bt_hint", csv_.isSet("rank_reward_id"));
        break;
    case Kind::TRIAL: break;
    }
    if (!isFinal_) return;
    showLevels();
    // Forgetting what was drawn makes the check below draw again even at unchanged times. It has
    // to: the switch has just shown the enter and level buttons and the reward list is new, and in
    // the final phase drawFinal must hide them again.
    drawnFinalTime_.reset();
    drawnSecondsLeft_.reset();
    addEnterFrame(kFinalTask, [this](double) { checkFinal(); });
    checkFinal();
}

void FRAME_actv_stage::showLevels() {
    // Without a range both labels show placeholders. With a range and nothing passed yet, that
    // holds for the first label alone.
    const auto range = InfoActvStage::getLevel(actvID_, csv_.id());
    if (!range) {
        replaceLabelOnFlag("flag_level_1", {kNoValue});
        replaceLabelOnFlag("flag_level_2", {kNoValue, kNoValue, kNoValue});
        return;
    }
    if (range->passed == 0)
        replaceLabelOnFlag("flag_level_1", {kNoValue});
    else
        replaceLabelOnFlag("flag_level_1", {range->passed});
    replaceLabelOnFlag("flag_level_2", {range->current, range->lowest, range->highest});
}

/// Redraws when the final time moves, when it passes now, and in the final phase whenever the whole seconds left
/// change, so that a page open when the phase begins loses its enter and level buttons and counts down.
void FRAME_actv_stage::checkFinal() {
    const auto times = InfoActv::getTime(actvID_);
    const Ref<const InfoActvStage::Record> record = InfoActvStage::getData(actvID_);
    if (!times || !record) return;
    // With etime 100000 and final_hour 2, the final phase begins at 100000 - 7200 = 92800.
    const double finalTime = std::floor(times->etime - static_cast<double>(*record->final_hour) * kSecondsPerHour);
    const double now = Time::now();
    const bool inFinal = finalTime < now;
    // At 95000.5 with etime 100000, the 4999.5 left become 4999. Past the end the value is held at
    // 0, so the countdown causes no more redraws.
    const long long secondsLeft = inFinal ? static_cast<long long>(std::max(0.0, std::floor(times->etime - now))) : -1;
    // Outside the final phase the seconds left read -1, so the phase's beginning is a change too.
    if (drawnFinalTime_ == finalTime && drawnSecondsLeft_ == secondsLeft) return;
    // The first check after a reset always gets here, because an empty optional equals no number.
    drawnFinalTime_ = finalTime;
    drawnSecondsLeft_ = secondsLeft;
    drawFinal(finalTime);
}

void FRAME_actv_stage::drawFinal(double finalTime) {
    const double now = Time::now();
    const bool inFinal = finalTime < now;
    createLabelOnFlag("flag_final", StringUtil::mdtFormat(finalTime),
                      inFinal ? LabelStyle{.color = Style::disableColor} : LabelStyle{});
    if (rewards_) rewards_->setVisible(!inFinal);
    show("label_final_time", inFinal);
    show("in_final", inFinal);
    // Before the phase the enter and level buttons are left alone, as refreshStage has already
    // shown them.
    if (!inFinal) {
        show("label_reward");
        removeLabelOnFlag("flag_final_time");
        return;
    }
    show("label_reward", false);
    removeLabelOnFlag("flag_reward_times");
    const auto times = InfoActv::getTime(actvID_);
    // The time is read afresh here, and an activity without times counts as 0 seconds left.
    const double left = times ? std::max(0.0, std::floor(times->etime - now)) : 0;
    createLabelOnFlag("flag_final_time", Time::showSec(left));
    hide("bt_enter2");
    hide("bt_level");
}

// A true result also promises a non-null csv_, which the handlers count on when they call
// csv_.id() straight after.
bool FRAME_actv_stage::isOpenSaying() const {
    // A push may have taken the activity's stage away while the page was open.
    if (InfoActvStage::checkOpening(actvID_) && csv_) return true;
    Alert::open(getSrcText("活动未在开启中"));
    return false;
}

void FRAME_actv_stage::onEnterStage() {
    if (!csv_) return;
    const auto range = InfoActvStage::getLevel(actvID_, csv_.id());
    // A stage without a level range is sent with level 0, and one that is not a trial with hero
    // position 0.
    InfoActvStage::enterStage(actvID_, csv_.id(), range ? range->current : 0, isSp_ ? spIndex_.value_or(0) : 0,
                              [](const proto::dungeonRun& run) {
                                  // The run goes to InfoDungeon before the scene opens, since
                                  // enterDungeon is given the entry type and not the run.
                                  InfoDungeon::enterStage(run);
                                  DungeonScene::enterDungeon(DungeonScene::ENTER_TYPE::NEW);
                              });
}

void FRAME_actv_stage::onJoin() {
    POP_notice_input::open(getSrcText("输入房间号"),
                           {.hintStr = getSrcText("大小写不敏感"),
                            .defaultValue = "",
                            .confirmFunc = [actvID = actvID_, stage = csv_](const std::string& code) {
                                // A code that does not decode ends in an alert and no request is
                                // sent. The handler holds its own activity id and stage, so it
                                // does not depend on the page or on a later csv_.
                                const std::optional<std::int64_t> room = InfoUser::decodeID(code);
                                if (!room) return Alert::open(getSrcText("房间不存在"));
                                InfoActvStage::join(actvID, stage.id(), *room,
                                                    [stage](const auto& reply) { openRoom(stage, reply); });
                            }});
}

void FRAME_actv_stage::onLevel() {
    const auto range = InfoActvStage::getLevel(actvID_, csv_.id());
    // Without a range there are no limits to offer, so the selector does not open.
    if (!range) return;
    POP_level_select::open(
        {.msg = getSrcText("选择难度：{1}"),
         .hintStr = StringUtil::replace(getSrcText("难度范围：{1}~{2}"), range->lowest, range->highest),
         .defaultLevel = range->current,
         .minLevel = range->lowest,
         .maxLevel = range->highest,
         .confirmFunc = [actvID = actvID_, current = range->current](std::int64_t level) {
             // The choice is compared with the level at the time of opening: with 5 current,
             // confirming 5 sends nothing and 6 is sent.
             if (level != current) InfoActvStage::setLevel(actvID, static_cast<int>(level));
         }});
}

// ---- The reward rules

/// A span of ranks of the stage's reward group, with up to three of its rewards.
class LIST_actv_stage_rule final : public ListOf<Row> {
public:
    explicit LIST_actv_stage_rule(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_actv_stage_rule", .extent = kRuleRow + kRuleGap, .bottomSpace = kRuleGap}) {}

private:
    void onCellInit(UILayout& ui, const Row& row, int) override {
        ui.replaceLabelOnFlag("flag_rank", {row.integer("ranking_min"), row.integer("ranking_max")},
                              {.size = kRuleRankSize});
        const auto rewards = itemCounts(row, "reward_id_", "reward_num_");
        for (int place = 1; place <= kRuleRewards; ++place) {
            const auto slot = ui.widgetOnFlag<DropSlot>(fmt::format("flag_reward_{}", place), "slot_04");
            // A row may hold fewer than three rewards, and its spare slots are emptied and hidden.
            // The other branch sets visibility again, so a cell that is filled anew does not keep
            // a slot hidden by its earlier row.
            if (place > std::ssize(rewards)) {
                slot->clearDrop();
                slot->setVisible(false);
                continue;
            }
            // This refers into a vector that ends with the call, so the tap handler below captures
            // a copy of the item.
            const ItemCount& item = rewards[place - 1];
            slot->setVisible(true);
            slot->setDrop({DropType::ITEM, item}, {.look = SlotMode::Simple});
            slot->setAlwaysShowNumber(true);
            slot->toTouchable();
            slot->setTapGroup("slot_click");
            // The tap group plays the slot's feedback.
            slot->addTap([item](engine::Vec2) { DropManager::popDetail({DropType::ITEM, item}); });
        }
    }
};

void FRAME_actv_stage_rule::open(const Row& stage) {
    PopManager::open(make<FRAME_actv_stage_rule>(stage));
}

FRAME_actv_stage_rule::FRAME_actv_stage_rule(Row stage)
    : UI_base("frame_actv_stage_rule", BIG_TYPE::POP), stage_(std::move(stage)) {}

void FRAME_actv_stage_rule::initUI() {
    blockTouches("bg");
    closeButton();
    const auto desc = createTextAreaOnFlag("flag_desc");
    desc->setSpace(kTextSpace, kTextSpace);
    desc->setUbbEnabled(true);
    desc->setText(Localization::getLoneText("FRAME_actv_stage_rule"));
    const auto list = createListOnFlag<LIST_actv_stage_rule>("flag_list");
    list->useHolder();
    // Rows are matched by the stage's rank_reward_id, so the stage must have one; refreshStage
    // shows "bt_hint" on the same condition.
    list->setItems(
        CsvParser::getCsvList("actv_stage_rank", {.filters = {{"rank_reward_id", stage_.integer("rank_reward_id")}}}));
}

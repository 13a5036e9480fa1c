/*
 * Lists an activity's stage ranking beside the player's own standing, and opens a player's details
 * or team from a row. The callback of startRanking runs refreshArea, which gives the list bare
 * rank numbers; a cell then looks up its own data by rank through getRankingData. A cell without
 * data hides and polls until the data is there. The page hands isArea_ and actvID_ to the list, so
 * that both look up the same ranking. A tap comes back to onRow, which reads the row again by its
 * rank.
 */
#include "view/actv/frame_actv_stage_ranking.h"

#include "base/wire/record.h"
#include "engine/action.h"
#include "model/actv/info_actv_stage.h"
#include "model/arena/arena_copy.h"
#include "model/user/info_user.h"
#include "proto/hero.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "view/arena/frame_arena_look.h"
#include "view/chat/pop_user_info.h"
#include "view/common/drop_slot.h"
#include "view/common/head_slot.h"

#include <fmt/format.h>

#include <numeric>

using Localization::getSrcText;

namespace {

constexpr double kRankRow = 106;
constexpr double kRankGap = 2;
/// A row waiting for its page asks on its first frame, then on every eleventh.
constexpr int kAskEveryFrames = 11;
constexpr double kFadeInSeconds = 0.2;
constexpr double kOwnRankSize = 28;
constexpr double kRowRankSize = 32;
constexpr int kTeamSlots = 3;
constexpr double kEmptySlotOpacity = 100;
constexpr double kLookLockSeconds = 1;
constexpr const char* kWaitTask = "actv_stage_ranking_wait";

/// The hero at each position of the snapshot's "hero" list; an entry that is not a hero record leaves its slot empty.
void showTeam(UILayout& ui, const Value& snapshot) {
    // Slot 1 takes entry 0 of the list. A snapshot whose "hero" is not a list, or is shorter than
    // the team, leaves the remaining slots empty.
    const Value& heroes = snapshot["hero"];
    for (int position = 1; position <= kTeamSlots; ++position) {
        const auto slot = ui.widgetOnFlag<DropSlot>(fmt::format("slot_{}", position), "slot_01");
        HeroRef hero;
        if (heroes.isArray() && position <= std::ssize(heroes.items())) {
            if (auto read = ArenaCopies::heroOfSummary(heroes.items()[position - 1]))
                hero = make<proto::heroInfo>(*read);
        }
        if (hero) {
            slot->setDrop({DropType::HERO, hero});
            // Full opacity is set again because an earlier fill may have dimmed this slot as
            // empty.
            slot->setOpacity(255);
        } else {
            slot->clearDrop();
            slot->setOpacity(kEmptySlotOpacity);
        }
    }
}

void showRank(UILayout& ui, int rank, double size) {
    ui.createLabelOnFlag("flag_rank", std::to_string(rank), {.size = size, .color = Style::getRankColor(rank)});
}

}

/// One row a rank. A row whose page has not come stays hidden and asks the model again now and then.
class LIST_actv_stage_ranking final : public ListOf<int> {
public:
    explicit LIST_actv_stage_ranking(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_actv_stage_ranking",
                       .extent = kRankRow + kRankGap * 2,
                       .topSpace = kRankGap,
                       .bottomSpace = kRankGap}) {}

    // Must come before setItems, because cells use both values for their lookup as they are drawn.
    void setIsArea(bool isArea, int actvID) {
        isArea_ = isArea;
        actvID_ = actvID;
    }

private:
    void onCellInit(UILayout& ui, const Item& rank, int) override {
        // A cell may be drawn for a new rank while it still waits for the old one. If that wait
        // went on, it would later fill the cell with the wrong row.
        stopWaiting(ui);
        // The two areas are fully transparent; onRow uses them to tell which part of the row was
        // tapped.
        for (const char* tag : {"rect_1", "rect_2"}) ui.component(tag)->setOpacity(0);
        if (const auto row = InfoActvStage::getRankingData(actvID_, rank, isArea_)) return fill(ui, *row);
        ui.setVisible(false);
        // A fade left over from an earlier fill would raise the opacity again.
        ui.stopAllActions();
        ui.setOpacity(0);
        // The hidden row does not run its own frames, so the list polls for it.
        const std::string task = waitTaskOf(ui);
        // The task holds a reference to the cell and must not outlive it. It ends when the row is
        // filled, when the cell is drawn again, or in onCellRemove.
        addEnterFrame(task, [this, &ui, rank, task, frames = 0](double) mutable {
            // The counter is tested before it goes up, so frames 0, 11 and 22 ask and those
            // between return.
            if (frames++ % kAskEveryFrames != 0) return;
            const auto row = InfoActvStage::getRankingData(actvID_, rank, isArea_);
            if (!row) return;
            removeEnterFrame(task);
            fill(ui, *row);
        });
    }

    void onCellRemove(UILayout& ui, const Item&, int) override { stopWaiting(ui); }

    // The cell's address keeps the names of living cells apart, so several rows can wait at once
    // and be stopped singly.
    static std::string waitTaskOf(const UILayout& ui) {
        return fmt::format("{}_{}", kWaitTask, static_cast<const void*>(&ui));
    }

    void stopWaiting(const UILayout& ui) { removeEnterFrame(waitTaskOf(ui)); }

    static void fill(UILayout& ui, const InfoActvStage::RankingRow& ranked) {
        const proto::actvStageRank& row = ranked.row;
        ui.createLabelOnFlag("flag_name", *row.name, {.noLocal = true});
        ui.replaceLabelOnFlag("flag_level", {*row.level});
        ui.replaceLabelOnFlag("flag_score", {*row.score});
        ui.createLabelOnFlag("flag_time", Time::showSec(static_cast<double>(*row.level_time)));
        showRank(ui, ranked.rank, kRowRankSize);
        ui.widgetOnFlag<HeadSlot>("flag_head")->setHead({.icon = row.head, .frame = row.head_frame});
        ui.setVisible(true);
        ui.stopAllActions();
        // A row that waited fades in from 0, while one already opaque stays at 255.
        ui.runAction(engine::action::fadeTo(kFadeInSeconds, 255, engine::Ease::OutSine));
        showTeam(ui, ranked.snapshot);
    }

    bool isArea_ = false;
    int actvID_ = 0;
};

void FRAME_actv_stage_ranking::open(int actvID) {
    PopManager::open(make<FRAME_actv_stage_ranking>(actvID));
}

FRAME_actv_stage_ranking::FRAME_actv_stage_ranking(int actvID)
    : UI_base("frame_actv_stage_ranking", BIG_TYPE::POP), actvID_(actvID) {}

void FRAME_actv_stage_ranking::initUI() {
    blockTouches("bg");
    closeButton();
    list_ = createListOnFlag<LIST_actv_stage_ranking>("flag_list");
    list_->setTapGroup("list_click");
    list_->useHolder();
    // The point is converted to screen coordinates here, and onRow uses it for its hit tests and
    // to place the user pop-up.
    list_->addTap([this](const auto& tap) { onRow(*tap.ui, tap.data, list_->toScreen(tap.point)); });
    head_ = widgetOnFlag<HeadSlot>("flag_head");
    isArea_ = false;
    InfoActvStage::startRanking(actvID_, isArea_, safeFunc([this] { refreshArea(); }));
}

void FRAME_actv_stage_ranking::refreshArea() {
    list_->setIsArea(isArea_, actvID_);
    // With 250 ranked and a limit of 100, the list gets ranks 1 to 100. A negative figure is
    // raised to 0 below, as it would otherwise turn into a huge vector size.
    const int shown = std::min(InfoActvStage::getRankingAmount(actvID_), InfoActvStage::getRankingLimit(actvID_));
    std::vector<int> ranks(std::max(0, shown));
    std::iota(ranks.begin(), ranks.end(), 1);
    list_->setItems(ranks);

    const int own = InfoActvStage::getMyRank(actvID_);
    // An own rank of 0 means not ranked. The label then names how deep the ranking goes: the
    // maximum for the record's current stage, or the configured number if there is no record or no
    // maximum.
    if (own != 0) {
        showRank(*this, own, kOwnRankSize);
    } else {
        const Ref<const InfoActvStage::Record> record = InfoActvStage::getData(actvID_);
        const std::optional<int> deepest =
            record ? InfoActvStage::getRankingMax(static_cast<int>(*record->current)) : std::nullopt;
        const int named = deepest.value_or(CsvParser::getConfig("actv_stage_ranking_num").integer());
        createLabelOnFlag("flag_rank", StringUtil::replace(getSrcText("未进入前{1}名"), named));
    }
    showTeam(*this, InfoActvStage::decodeSnapshot(InfoActvStage::getRankingSnapshot(actvID_).value_or("")));
    const InfoUser::Head head = InfoUser::getHead();
    head_->setHead({.icon = head.icon, .frame = head.frame});
    createLabelOnFlag("flag_name", InfoUser::getNickName(), {.noLocal = true});

    // Both labels are cleared first, since they come back just for a player with progress. A
    // passed level of 1 with no time leaves them blank; level 1 with 45 seconds shows them.
    removeLabelOnFlag("flag_time");
    removeLabelOnFlag("flag_level");
    const Ref<const InfoActvStage::Record> record = InfoActvStage::getData(actvID_);
    if (record && (record->passed_level > 1 || record->level_time > 0)) {
        replaceLabelOnFlag("flag_level", {*record->passed_level});
        createLabelOnFlag("flag_time", Time::showSec(static_cast<double>(*record->level_time)));
    }
}

void FRAME_actv_stage_ranking::onRow(const UILayout& cell, int rank, engine::Vec2 point) {
    // The row is read again by rank, and a tap does nothing if its data or its user id is absent.
    const auto ranked = InfoActvStage::getRankingData(actvID_, rank, isArea_);
    if (!ranked || !ranked->row.user_id.has()) return;
    const std::int64_t userID = *ranked->row.user_id;
    // Tested first, so this area wins where the two overlap.
    if (cell.hitTestByComponent("rect_1", point, true)) return POP_user_info::open(point, userID);
    if (!cell.hitTestByComponent("rect_2", point, true)) return;
    // After a request at 10.0, a tap at 10.6 is dropped and one at 11.0 goes out. A reply or an
    // error lifts the lock sooner.
    if (lookSentAt_ && Time::time() - *lookSentAt_ < kLookLockSeconds) return;
    lookSentAt_ = Time::time();
    InfoActvStage::look(actvID_, userID, safeFunc([this](const proto::actv_stage_look::Reply& reply) {
                            lookSentAt_.reset();
                            // A reply without a team, or with an empty copy, ends in the alert
                            // instead of the team view.
                            if (reply.team.has() && !reply.team->copy->empty())
                                return FRAME_arena_look::open(*reply.team);
                            Alert::open(getSrcText("队伍解析错误"));
                        }),
                        safeFunc([this](const std::string&) { lookSentAt_.reset(); }));
}

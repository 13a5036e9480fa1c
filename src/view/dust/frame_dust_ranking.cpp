/*
 * Shows the season's ranking on three screens that share one list of rows and two helpers for the
 * player's own rank, floor and time. The list's items are bare rank numbers; each row looks its
 * entry up in `InfoDust` by that number and waits if the model has none yet. The live screen
 * builds its widgets and then starts the ranking, whose callback fills them. The final ranking
 * draws from the reply to its own request, and the older entry starts the ranking before it is
 * made, so its `initUI` fills the list straight away.
 */
#include "view/dust/frame_dust_ranking.h"

#include "engine/action.h"
#include "engine/director.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dust/info_dust.h"
#include "model/user/info_user.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "view/chat/pop_user_info.h"
#include "view/common/head_slot.h"
#include "view/dungeon/dungeon_scene.h"
#include "world/map/map.h"
#include "world/map/map_focus.h"
#include "world/unit/npc.h"

#include <fmt/format.h>

#include <algorithm>
#include <numeric>

namespace {

constexpr double kRankRow = 106;
constexpr double kRankSpace = 2;
/// A row waiting for its entry looks again on the next frame, then on every eleventh.
constexpr int kAskEveryFrames = 11;
constexpr double kFadeInSeconds = 0.2;
// Only the first part of a task's name; `waitTaskOf` adds the cell, because many rows can wait at
// once.
constexpr const char* kWaitTask = "ranking_wait";
/// The season that the older entry leads into.
constexpr int kFirstSeason = 1;
constexpr double kRankingFocusZoom = 1.4;
constexpr double kRankingFocusInFrames = 10;
constexpr double kRankingFocusOutFrames = 15;
constexpr double kRankingMaskOpacity = 100;
// `open` and `onClose` of the older entry must use the same key, since closing takes the shift
// back by setting this key to 0.
constexpr const char* kRankingMapOffset = "ui_open";

/// Rows past what may be asked for would wait for ever.
std::vector<int> shownRanks() {
    const int shown = CsvParser::getConfig("dust_ranking_look_num").integer();
    // With 250 ranked players and a limit of 100 the list holds ranks 1 to 100; with nobody ranked
    // it is empty. `std::clamp` needs the configured limit to be 0 or more.
    std::vector<int> ranks(std::clamp(InfoDust::getRankingAmount(), 0, shown));
    std::iota(ranks.begin(), ranks.end(), 1);
    return ranks;
}

/// A tap on a ranked player opens that player's card.
void openCardOnTap(LIST_dust_ranking& list);

HeadSlot::Head ownHead() {
    const InfoUser::Head head = InfoUser::getHead();
    return {.icon = head.icon, .frame = head.frame};
}

}

namespace DustRankingShow {

// Without a rank the text names the limit from `dust_ranking_num`. That is another setting than
// `dust_ranking_look_num`, which limits the rows, so the two numbers may differ.
void showOwnRank(UILayout& ui, std::optional<int> rank) {
    if (rank) {
        ui.replaceLabelOnFlag("flag_rank", {*rank}, {.color = Style::getRankColor(*rank)});
    } else {
        const int shown = CsvParser::getConfig("dust_ranking_num").integer();
        ui.createLabelOnFlag("flag_rank", StringUtil::replace(getSrcText("未进入前{1}名"), shown));
    }
}

bool showOwnLevel(UILayout& ui, int dustID) {
    const InfoDust::RecordRef record = InfoDust::getDataByID(dustID);
    // This check has to come before the record's fields are read below. Both labels are taken away
    // because a screen may be filled again after an earlier fill had set them.
    if (!InfoDust::hasPlayed(record)) {
        ui.removeLabelOnFlag("flag_level");
        ui.removeLabelOnFlag("flag_time");
        return false;
    }
    ui.replaceLabelOnFlag("flag_level", {*record->max_level});
    ui.createLabelOnFlag("flag_time", Time::showSec(static_cast<double>(*record->level_time)));
    return true;
}

}

/// One row a rank; a row whose entry has not come stays hidden and asks the model again now and then.
class LIST_dust_ranking final : public ListOf<int> {
public:
    explicit LIST_dust_ranking(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_dust_ranking", .extent = kRankRow, .topSpace = kRankSpace, .bottomSpace = 0}) {}

private:
    void onCellInit(UILayout& ui, const Item& rank, int) override {
        // A cell is used again for other ranks. A task left from its former rank would later fill
        // the row with that rank's entry, so it is stopped before anything else.
        stopWaiting(ui);
        if (const proto::dustRankEntry* entry = InfoDust::getRankingData(rank)) return fill(ui, *entry);
        ui.setVisible(false);
        // A fade still running from the cell's former use would raise the opacity again after it
        // is set to 0.
        ui.stopAllActions();
        ui.setOpacity(0);
        // The hidden row does not run its own frames, so the list looks for it.
        const std::string task = waitTaskOf(ui);
        // The task holds the cell by reference and the rank by value. It ends itself once the
        // entry has come; otherwise `stopWaiting` must end it before the cell is removed or given
        // another rank.
        addEnterFrame(task, [this, &ui, rank, task, frames = 0](double) mutable {
            if (frames++ % kAskEveryFrames != 0) return;
            const proto::dustRankEntry* entry = InfoDust::getRankingData(rank);
            if (!entry) return;
            removeEnterFrame(task);
            fill(ui, *entry);
        });
    }

    void onCellRemove(UILayout& ui, const Item&, int) override { stopWaiting(ui); }

    // The cell's address makes the name unique among the cells alive, and gives the same name each
    // time for the same cell, so a task can be found again without storing anything.
    static std::string waitTaskOf(const UILayout& ui) {
        return fmt::format("{}_{}", kWaitTask, static_cast<const void*>(&ui));
    }

    void stopWaiting(const UILayout& ui) { removeEnterFrame(waitTaskOf(ui)); }

    // Runs either directly from `onCellInit` or later from the waiting task, so it has to undo the
    // hiding itself as well as set every label.
    static void fill(UILayout& ui, const proto::dustRankEntry& entry) {
        ui.createLabelOnFlag("flag_name", *entry.name, {.noLocal = true});
        // Numbers below what a ranked player can have read as the least.
        ui.replaceLabelOnFlag("flag_score", {std::max<std::int64_t>(0, *entry.score)});
        ui.replaceLabelOnFlag("flag_rank", {*entry.rank}, {.color = Style::getRankColor(entry.rank)});
        // A head or frame that no item names shows the usual one.
        const auto known = [](std::int64_t item) { return CsvParser::findCsvData("item", item) ? item : 0; };
        ui.widgetOnFlag<HeadSlot>("flag_head")->setHead({.icon = known(entry.head), .frame = known(entry.head_frame)});
        ui.replaceLabelOnFlag("flag_level", {std::max<std::int64_t>(1, *entry.level)});
        ui.createLabelOnFlag("flag_time",
                             Time::showSec(static_cast<double>(std::max<std::int64_t>(0, *entry.level_time))));
        // The row must be visible before the fade starts, as a hidden row runs no frames and would
        // stay at opacity 0.
        ui.setVisible(true);
        ui.stopAllActions();
        ui.runAction(engine::action::fadeTo(kFadeInSeconds, 255, engine::Ease::OutSine));
    }
};

namespace {

void openCardOnTap(LIST_dust_ranking& list) {
    list.setTapGroup();
    list.addTap([&list](const auto& tap) {
        // The entry is looked up at the tap rather than kept from the fill, since the tap's data
        // is only the rank. A row with no entry, or an entry without a user id, ignores the tap.
        const proto::dustRankEntry* entry = InfoDust::getRankingData(tap.data);
        if (!entry || !entry->user_id.has()) return;
        POP_user_info::open(list.toScreen(tap.point), *entry->user_id);
    });
}

}

void FRAME_dust_ranking::open() {
    const auto season = InfoDust::getState();
    if (!season.id) return;
    PopManager::open(make<FRAME_dust_ranking>(*season.id, "frame_dust_ranking"));
}

void FRAME_dust_ranking::initUI() {
    // The class serves the pop-up and the hub's tab with different layouts, so parts that one of
    // them may lack are looked for first.
    if (hasComponent("bg")) blockTouches("bg");
    if (hasComponent("close_pb")) closeButton();
    list_ = createListOnFlag<LIST_dust_ranking>("flag_list");
    list_->useHolder();
    openCardOnTap(*list_);
    head_ = widgetOnFlag<HeadSlot>("flag_head");
    // Comes last, because `fill` uses `list_` and `head_`, which must exist by the time the
    // callback runs.
    InfoDust::startRanking(safeFunc([this] { fill(); }));
}

void FRAME_dust_ranking::fill() {
    list_->setItems(shownRanks());
    DustRankingShow::showOwnRank(*this, InfoDust::getMyRank());
    head_->setHead(ownHead());
    createLabelOnFlag("flag_name", InfoUser::getNickName(), {.noLocal = true});
    DustRankingShow::showOwnLevel(*this, dustID_);
}

void FRAME_dust_ranking_over::initUI() {
    // Hidden until the reply tells whether there is a level to show; the callback then shows it
    // exactly when `showOwnLevel` returns false.
    hide("flag_no_level");
    head_ = widgetOnFlag<HeadSlot>("flag_head");
    const auto season = InfoDust::getState();
    if (!season.id) return;
    InfoDust::lastRanking(*season.id, safeFunc([this](const proto::dust_ranking_last::Reply& reply) {
        // A rank of 0 or less in the reply means unranked and becomes an empty value, which gives
        // the "not in the top" text.
        DustRankingShow::showOwnRank(*this, reply.self_rank > 0 ? std::optional(static_cast<int>(*reply.self_rank))
                                                                : std::nullopt);
        head_->setHead(ownHead());
        createLabelOnFlag("flag_name", InfoUser::getNickName(), {.noLocal = true});
        show("flag_no_level", !DustRankingShow::showOwnLevel(*this, dustID_));
    }));
}

// ---- The older entry

void FRAME_dust_prepare::open(const Ref<Npc>& npc) {
    InfoDust::startRanking([npc] {
        const auto screen = make<FRAME_dust_prepare>(npc);
        PopManager::open(screen, {.onClose = [screen] { screen->onClose(); },
                                  .animType = PopManager::ANIM_TYPE::FADE,
                                  .maskOpacity = kRankingMaskOpacity});
        if (const Ref<Map> map = Map::current.lock()) {
            const double width = engine::Director::viewSize().width;
            // The offset is the distance from the screen's middle to the middle of the room before
            // the panel. With a width of 1000 and `bg` at x 600 it is 300 - 500 = -200.
            map->setPositionOffset(kRankingMapOffset, screen->component("bg")->x / 2 - width / 2, 0);
        }
        // The character may be null; the screen then opens with the map shifted but not focused,
        // and `onClose` skips the same step.
        if (npc) MapUtils::focusIn(npc, {.time = kRankingFocusInFrames, .zoom = kRankingFocusZoom});
    });
}

void FRAME_dust_prepare::initUI() {
    blockTouches("bg");
    if (hasComponent("close_pb")) closeButton();
    list_ = createListOnFlag<LIST_dust_ranking>("flag_list");
    list_->useHolder();
    openCardOnTap(*list_);
    // Needs no callback here, as `open` makes the screen only after the ranking has started and
    // answered.
    list_->setItems(shownRanks());
    button("bt_enter", [] {
        InfoDust::enterPrepare(kFirstSeason, [](const proto::dungeonRun& run) {
            // The run goes into the dungeon model first, and only then is the dungeon scene
            // entered.
            InfoDungeon::enterStage(run);
            DungeonScene::enterDungeon(DungeonScene::ENTER_TYPE::NEW);
        });
    })->setTapGroup("button_click");
}

void FRAME_dust_prepare::onClose() {
    // The map is looked up afresh, as the one shifted at opening may be gone by now.
    if (const Ref<Map> map = Map::current.lock()) map->setPositionOffset(kRankingMapOffset, 0, 0);
    if (npc_) MapUtils::focusOut(npc_, {.time = kRankingFocusOutFrames});
}

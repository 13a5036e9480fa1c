/*
 * Shows a week's ranking and the player's own standing in it. The list holds nothing but rank
 * numbers; each cell fetches its entry from InfoCore by week and rank, and waits hidden while
 * there is none. Changing the tab alters offset_, from which shownWeek is worked out, and all
 * lookups go through shownWeek, so cells, own standing and taps speak of the same week. changeWeek
 * draws what the model already has, then requests the ranking and draws again on the answer.
 */
#include "view/core/frame_core_ranking.h"

#include "base/checked_math.h"
#include "engine/action.h"
#include "model/arena/arena_copy.h"
#include "model/core/info_core.h"
#include "model/user/info_user.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "ui/ui_manager.h"
#include "view/arena/arena_show.h"
#include "view/arena/frame_arena_look.h"
#include "view/chat/pop_user_info.h"
#include "view/common/head_slot.h"
#include "view/login/pop_conn.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr double kRankRow = 106;
constexpr double kRankSpace = 2;
/// A cell without its entry asks again on every this many displayed frames.
constexpr int kAskEveryFrames = 11;
constexpr double kFadeInSeconds = 0.2;
constexpr double kCellRankSize = 32;
constexpr double kOwnRankSize = 28;
constexpr int kRedRanks = 3;
constexpr double kLookLockSeconds = 1;
constexpr const char* kWaitTask = "ranking_wait";

/// Red for the first, golden from the fourth on.
engine::Color rankColor(int rank) {
    // The share of red falls by a third per rank: 1 for the first, 2/3 for the second, 1/3 for the
    // third, and 0 from the fourth on, where max stops it from going negative. A channel that runs
    // from 90 to 150 is thus 130 at rank 2.
    const double red = std::max(0, kRedRanks - (rank - 1)) / static_cast<double>(kRedRanks);
    const auto mix = [red](double from, double to) {
        return static_cast<std::uint8_t>(std::lround(from + (to - from) * red));
    };
    return {mix(Style::golden.r, Style::red.r), mix(Style::golden.g, Style::red.g), mix(Style::golden.b, Style::red.b)};
}

}

/// One cell for each rank; a cell whose entry has not come yet stays hidden and asks the model again now and then.
class LIST_core_ranking final : public ListOf<int> {
public:
    LIST_core_ranking(const engine::Rect& box, const FRAME_core_ranking& screen)
        : ListOf(box,
                 {.cell = "cell_core_ranking", .extent = kRankRow, .topSpace = kRankSpace, .bottomSpace = kRankSpace}),
          screen_(screen) {}

private:
    void onCellInit(UILayout& ui, const Item& rank, int) override {
        if (const auto entry = InfoCore::getRankingData(screen_.shownWeek(), rank)) return draw(ui, *entry);
        // Hidden and fully transparent, so that draw can fade the cell in from nothing. Running
        // actions are stopped first, as an unfinished fade would raise the opacity again.
        ui.setVisible(false);
        ui.stopAllActions();
        ui.setOpacity(0);
        // The count starts at 1, so the first repeat comes on the eleventh call and not at once,
        // just after the lookup above has failed. The task keeps a reference to the cell, which is
        // why onCellRemove must end it.
        ui.addEnterFrame(kWaitTask, [this, &ui, rank, frames = 1](double) mutable {
            if (frames++ % kAskEveryFrames != 0) return;
            const auto entry = InfoCore::getRankingData(screen_.shownWeek(), rank);
            // draw removes this very task, so it comes last here.
            if (entry) draw(ui, *entry);
        });
    }

    void onCellRemove(UILayout& ui, const Item&, int) override { ui.removeEnterFrame(kWaitTask); }

    static void draw(UILayout& ui, const InfoCore::RankEntry& ranked) {
        // Ends the wait, whether the entry came late or the cell is drawn at once; otherwise the
        // task would go on and draw it again.
        ui.removeEnterFrame(kWaitTask);
        const proto::coreRankEntry& entry = ranked.entry;
        ui.createLabelOnFlag("flag_name", *entry.name, {.noLocal = true});
        ui.replaceLabelOnFlag("flag_level", {countWithinInt(*entry.best_wave)});
        ui.createLabelOnFlag("flag_time", Time::showSec(static_cast<double>(*entry.best_time)), {.align = Style::left});
        ui.replaceLabelOnFlag("flag_score", {countWithinInt(*entry.score)});
        ui.createLabelOnFlag("flag_rank", std::to_string(ranked.rank),
                             {.size = kCellRankSize, .color = rankColor(ranked.rank)});
        ui.widgetOnFlag<HeadSlot>("flag_head")->setHead({*entry.head, *entry.head_frame});
        ArenaShow::showHeroSlots(ui, ArenaShow::snapshotOf(ranked.snapshot).heroes);
        ui.setVisible(true);
        ui.stopAllActions();
        ui.runAction(engine::action::fadeTo(kFadeInSeconds, 255, engine::Ease::OutSine));
    }

    const FRAME_core_ranking& screen_;
};

void FRAME_core_ranking::open(std::int64_t weekID) {
    PopManager::open(make<FRAME_core_ranking>(weekID));
}

void FRAME_core_ranking::initUI() {
    blockTouches("bg");
    closeButton();
    button("tab_1", [this] {
        // A tap on the open tab is ignored, which spares a new request and a rebuilt list.
        if (offset_ == 0) return;
        offset_ = 0;
        changeWeek();
    });
    button("tab_2", [this] {
        if (offset_ == 1) return;
        offset_ = 1;
        changeWeek();
    });
    list_ = createListOnFlag<LIST_core_ranking>("flag_list", *this);
    list_->setTapGroup();
    list_->useHolder();
    list_->addTap([this](const auto& tap) { tapEntry(tap.data, list_->toScreen(tap.point), *tap.ui); });
    // What the ranking held went with the line: the week shown is asked for again once the player is back.
    notify::safeRegister(this, POP_conn::kReconnected, [this] { changeWeek(); });
    // Also makes the first fill, so list_ has to exist by now.
    changeWeek();
}

void FRAME_core_ranking::changeWeek() {
    // Frame 2 marks the chosen tab and frame 1 the other; the marker below follows the chosen tab
    // sideways only.
    component("tab_1")->setFrame(offset_ == 0 ? 2 : 1);
    component("tab_2")->setFrame(offset_ == 1 ? 2 : 1);
    const auto marker = component("marker");
    marker->setPositionX(component(offset_ == 0 ? "tab_1" : "tab_2")->getPosition().x);
    // Shows the ranks already known for this week while the request runs. The answer calls refresh
    // too, which reads shownWeek at that moment: a late answer for the tab just left redraws the
    // present week, not the old one.
    refresh();
    InfoCore::startRanking(shownWeek(), safeFunc([this](const auto&) { refresh(); }));
}

void FRAME_core_ranking::refresh() {
    // An amount below zero is taken as an empty list. An amount of 3 gives the items 1, 2 and 3,
    // each a rank that its cell looks up later.
    std::vector<int> ranks(std::max(0, InfoCore::getRankingAmount(shownWeek())));
    std::iota(ranks.begin(), ranks.end(), 1);
    list_->setItems(ranks);
    showSelf();
}

void FRAME_core_ranking::showSelf() {
    const int mine = InfoCore::getMyRank(shownWeek());
    // Rank 0 means that the player is not ranked; the label then names the number of places
    // instead.
    if (mine != 0) {
        createLabelOnFlag("flag_my_rank", std::to_string(mine), {.size = kOwnRankSize, .color = rankColor(mine)});
    } else {
        const int most = CsvParser::getConfig("core_ranking_max").integer();
        createLabelOnFlag("flag_my_rank", StringUtil::replace(getSrcText("未进入前{1}名"), most));
    }
    const std::optional<std::string> snapshot = InfoCore::getRankingSnapshot(shownWeek());
    ArenaShow::showHeroSlots(*this, ArenaShow::decodeSnapshot(snapshot.value_or("")).heroes);
    const auto [icon, frame] = InfoUser::getHead();
    widgetOnFlag<HeadSlot>("flag_head")->setHead({icon, frame});
    createLabelOnFlag("flag_name", InfoUser::getNickName(), {.noLocal = true});
    const std::optional<proto::coreWeekRecord> record = InfoCore::getData(shownWeek());
    // A best wave of 1 with no time does not count as a result. Wave 1 with 12 seconds does, and
    // so does wave 2 with no time.
    if (record && (record->best_wave > 1 || record->best_time > 0)) {
        replaceLabelOnFlag("flag_my_wave", {countWithinInt(*record->best_wave)});
        createLabelOnFlag("flag_my_time", Time::showSec(static_cast<double>(*record->best_time)),
                          {.align = Style::left});
    } else {
        // The other tab may have left its numbers here.
        removeLabelOnFlag("flag_my_wave");
        removeLabelOnFlag("flag_my_time");
    }
}

void FRAME_core_ranking::tapEntry(int rank, engine::Vec2 point, const UILayout& cell) {
    const auto ranked = InfoCore::getRankingData(shownWeek(), rank);
    // A cell whose entry has not come has nothing to open.
    if (!ranked) return;
    const proto::coreRankEntry& entry = ranked->entry;
    // The head is tested first and ends the tap even when the entry has no user id, so it never
    // falls through to the heroes.
    if (cell.hitTestByFlag("flag_head", point, true)) {
        if (entry.user_id != 0) POP_user_info::open(point, entry.user_id);
        return;
    }
    const bool onHeroes = cell.hitTestByFlag("slot_1", point, true) || cell.hitTestByFlag("slot_2", point, true) ||
                          cell.hitTestByFlag("slot_3", point, true);
    if (!onHeroes || looking_) return;
    // One look at a time: the lock opens on the answer, on failure or after one second, whichever
    // is first. With an answer that takes three seconds, a new look is possible after one.
    looking_ = true;
    const auto unlock = [this] { looking_ = false; };
    runAfter(kLookLockSeconds, safeFunc(unlock));
    InfoCore::look(shownWeek(), entry.id, safeFunc([unlock](const proto::core_look::Reply& reply) {
                       unlock();
                       if (reply.team->copy->empty()) return Alert::open(getSrcText("队伍解析错误"));
                       FRAME_arena_look::open(reply.team);
                   }),
                   safeFunc([unlock](const std::string&) { unlock(); }));
}

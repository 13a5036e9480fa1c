/*
 * Shows one building's boards as tabs over a list of ranked players whose rows may come later than
 * their cells. A tab tap or a data change leads to refresh(), which clears the first place and
 * starts the selected board in the model; the answer runs fill(), which draws the first place, the
 * player's own line and one list item for each rank. The items are bare rank numbers: each cell
 * looks up its row in InfoRanking and keeps asking until it is there. The selected tab alone
 * decides which board is current, and fill() drops answers for any other.
 */
#include "view/ranking/frame_ranking.h"

#include "engine/action.h"
#include "model/ranking/info_ranking.h"
#include "model/user/info_user.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/refresh_manager.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "ui/tap_feedback.h"
#include "view/chat/pop_user_info.h"
#include "view/common/head_slot.h"
#include "world/unit/npc.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr double kTabRow = 90;
constexpr double kTabSpace = 3;
constexpr double kRankRow = 100;
constexpr double kRankSpace = 5;
/// A cell without its row asks again on every this many displayed frames.
constexpr int kAskEveryFrames = 11;
constexpr double kFadeInSeconds = 0.2;
constexpr double kRankSize = 32;
constexpr double kPointsSize = 24;
constexpr double kMineSize = 22;
constexpr int kLevelAndTime = 2;
constexpr const char* kWaitTask = "ranking_wait";

/// The row's points line of a board: a level and a time, or plain points.
std::string pointsText(const Row& board, std::int64_t points) {
    const std::string pattern = board.text("ranking_desc");
    // Every other desc_type puts the number into the board's pattern as it is; for this one, a
    // single number carries both a level and a time, which getDescTime() takes apart.
    if (board.integer("desc_type") != kLevelAndTime) return StringUtil::replace(pattern, points);
    const InfoRanking::DescTime read = InfoRanking::getDescTime(points);
    return StringUtil::replace(pattern, read.level, Time::showMin(static_cast<double>(read.time)));
}

}

/// A tab of a board.
class LIST_ranking_type final : public ListOf<Row> {
public:
    explicit LIST_ranking_type(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_ranking_type", .extent = kTabRow + kTabSpace, .isBounc = false}) {}

private:
    void onCellInit(UILayout& ui, const Item& row, int) override {
        ui.createLabelOnFlag("flag_name", row.text("name"));
        const std::string sub = row.text("sub_name");
        // A board without a sub-name of its own shows how often it refreshes instead.
        ui.createLabelOnFlag("flag_sub", sub.empty() ? RefreshManager::getDesc(row.integer("refresh_type")) : sub);
    }

    void onCellSelected(UILayout& ui, const Item&, bool selected, bool) override { ui.show("selected", selected); }
};

/// One cell for each rank; a cell whose row has not come yet stays hidden and asks the model again now and then.
class LIST_ranking final : public ListOf<int> {
public:
    LIST_ranking(const engine::Rect& box, Row board)
        : ListOf(box, {.cell = "cell_ranking", .extent = kRankRow + kRankSpace, .topSpace = kRankSpace}),
          board_(std::move(board)) {}

    // Call this before setItems(): the cells take from the board both the id to ask the model with
    // and the pattern of the points line.
    void setBoard(Row board) { board_ = std::move(board); }
    int type() const { return board_.id(); }

private:
    void onCellInit(UILayout& ui, const Item& rank, int) override {
        // Ends a wait left by an earlier init of the same layout, which would otherwise draw its
        // old rank over the new one.
        ui.removeEnterFrame(kWaitTask);
        if (const proto::rankingRow* row = InfoRanking::getRankingData(type(), rank)) return drawRow(ui, rank, *row);
        // The cell is hidden and fully transparent, with any running fade stopped, so that the
        // fade in drawRow() later starts from nothing.
        ui.setVisible(false);
        ui.stopAllActions();
        ui.setOpacity(0);
        // The first ask was the one above; the next comes after ten frames are skipped.
        ui.addEnterFrame(kWaitTask, [this, &ui, rank, frames = 1](double) mutable {
            // The counter lives in the closure and starts at 1: calls 1 to 10 return here, and
            // calls 11, 22 and 33 ask the model.
            if (frames++ % kAskEveryFrames != 0) return;
            const proto::rankingRow* row = InfoRanking::getRankingData(type(), rank);
            if (!row) return;
            ui.removeEnterFrame(kWaitTask);
            drawRow(ui, rank, *row);
        });
    }

    // The waiting task holds this list and the cell's layout without owning them, so it must end
    // when the cell goes.
    void onCellRemove(UILayout& ui, const Item&, int) override { ui.removeEnterFrame(kWaitTask); }

    // Serves both a row that was there at init and one that came late. Only the late one was set
    // to zero opacity first; the other fades from whatever opacity the cell has.
    void drawRow(UILayout& ui, int rank, const proto::rankingRow& row) const {
        ui.createLabelOnFlag("flag_name", *row.name, {.noLocal = true});
        ui.createLabelOnFlag("flag_rank", std::to_string(rank),
                             {.size = kRankSize, .color = Style::getRankColor(rank)});
        ui.createLabelOnFlag("flag_points", pointsText(board_, row.points),
                             {.size = kPointsSize, .color = Style::font3, .noLocal = true});
        ui.widgetOnFlag<HeadSlot>("flag_head")->setHead({.icon = row.head, .frame = row.head_frame});
        ui.setVisible(true);
        ui.stopAllActions();
        ui.runAction(engine::action::fadeTo(kFadeInSeconds, 255, engine::Ease::OutSine));
    }

    Row board_;
};

void FRAME_ranking::open(const Ref<Npc>& npc) {
    PopManager::open(make<FRAME_ranking>(npc->data.integer("building")));
}

void FRAME_ranking::initUI() {
    blockTouches("bg");
    closeButton();
    types_ = InfoRanking::getTypes(buildingTag_);
    tabs_ = createListOnFlag<LIST_ranking_type>("flag_tabs");
    tabs_->setSelectEnabled(true);
    tabs_->setTapGroup();
    tabs_->setItems(types_);
    // The tap passes nothing on, because refresh() reads the selected tab itself.
    tabs_->addTap([this](const auto&) { refresh(); });
    if (!types_.empty()) tabs_->setSelectedIndex(1);

    // The list is made even without boards, on an empty Row, so that its empty text can show. No
    // items are set in that case, so no cell asks with that row.
    list_ = createListOnFlag<LIST_ranking>("flag_list", types_.empty() ? Row() : types_.front());
    list_->setTapGroup();
    list_->useHolder();
    list_->setEmptyText(types_.empty() ? getSrcText("这里暂时没有排行榜") : "");
    if (types_.empty()) {
        // No board is open here: only the empty list shows.
        show("first_area", false);
        for (const char* tag : {"label_pre", "label_first", "label_my"}) removeLabelOnFlag(tag);
    }
    list_->addTap([this](const auto& tap) {
        const proto::rankingRow* row = InfoRanking::getRankingData(list_->type(), tap.data);
        // A rank whose row has not loaded, or whose row names no user, has nobody to open.
        if (!row || !row->user_id.has()) return;
        POP_user_info::open(list_->toScreen(tap.point), row->user_id);
    });
    tapArea("first_area", [this](engine::Vec2 point) {
        const std::optional<Row> board = tabs_->getSelectedItem();
        if (!board) return;
        // Read at the tap and not kept from fill(), so the player opened belongs to the tab
        // selected at that moment. An id that is absent or 0 means that nobody holds the first
        // place.
        const proto::rankingSeason season = InfoRanking::getSeasonData(board->id());
        if (season.first_id.has() && season.first_id != 0) POP_user_info::open(point, season.first_id);
    });
}

void FRAME_ranking::showLabel(const std::string& tag, bool visible) {
    if (visible) {
        replaceLabelOnFlag(tag);
    } else {
        removeLabelOnFlag(tag);
    }
}

void FRAME_ranking::refresh() {
    const std::optional<Row> board = tabs_->getSelectedItem();
    if (!board) return;
    // Takes away the former board's first place before the answer comes, so it is not seen under
    // the new tab. The player's own line and the list stay as they were until fill().
    for (const char* tag : {"label_pre", "label_first", "flag_first_name"}) removeLabelOnFlag(tag);
    widgetOnFlag<HeadSlot>("flag_first_head")->setVisible(false);
    const int type = board->id();
    // The type is captured so that fill() can compare it with the tab selected when the answer
    // arrives.
    InfoRanking::startRanking(type, safeFunc([this, type](const auto*) { fill(type); }));
}

void FRAME_ranking::subscribe() {
    ManagerInfo::onDataChange(this, InfoRanking::kTopic, [this] { delayCall("refresh", [this] { refresh(); }); });
}

void FRAME_ranking::fill(int type) {
    const std::optional<Row> board = tabs_->getSelectedItem();
    // If board 3 was asked for and the player has moved to board 5 since, fill(3) finds id 5 and
    // leaves the screen to the answer for 5.
    if (!board || board->id() != type) return;
    showFirst(type);
    showMine(type, *board);
    // Has to come before setItems() below, or the new cells would ask for rows of the former
    // board.
    list_->setBoard(*board);
    const std::optional<std::int64_t> amount = InfoRanking::getRankingAmount(type);
    // A missing or negative amount counts as 0, which also keeps the cast to an unsigned size from
    // giving a huge list. An amount of 3 gives the ranks 1, 2 and 3, whether or not their rows
    // have loaded.
    std::vector<int> ranks(static_cast<std::size_t>(std::max<std::int64_t>(0, amount.value_or(0))));
    std::iota(ranks.begin(), ranks.end(), 1);
    list_->setItems(ranks);
}

void FRAME_ranking::showFirst(int type) {
    const proto::rankingSeason season = InfoRanking::getSeasonData(type);
    const bool hasFirst = season.first_id.has() && season.first_id != 0;
    showLabel("label_pre", hasFirst);
    showLabel("label_first", !hasFirst);
    // Nothing is left to clear here, since refresh() has already removed the name and hidden the
    // head.
    if (!hasFirst) return;
    const auto head = widgetOnFlag<HeadSlot>("flag_first_head");
    head->setHead({.icon = season.first_head, .frame = season.first_head_frame});
    head->setVisible(true);
    // A player without a recorded language gets the default style; otherwise the font is chosen
    // for the language of the name.
    const LabelStyle font = season.first_lang->empty() ? LabelStyle{} : Style::getFontLang(season.first_lang);
    createLabelOnFlag("flag_first_name", *season.first_name, font.with({.noLocal = true}));
}

void FRAME_ranking::showMine(int type, const Row& board) {
    const LabelStyle style{.size = kMineSize, .color = Style::font3};
    const std::optional<std::int64_t> rank = InfoRanking::getMyRank(type);
    createLabelOnFlag("flag_my_rank", rank ? std::to_string(*rank) : getSrcText("未上榜"),
                      style.with({.noLocal = true}));
    // The two flags are alternatives and the former board may have used the other one, so both are
    // cleared before one is drawn.
    for (const char* tag : {"flag_my_points_1", "flag_my_points_2"}) removeLabelOnFlag(tag);
    const std::int64_t points = InfoRanking::getMyPoints(type);
    // Zero is tested before the kind of board, so a level-and-time board also says "not ranked"
    // and does not split a 0 into a level and a time.
    if (points == 0) {
        createLabelOnFlag("flag_my_points_1", getSrcText("未上榜"), style.with({.noLocal = true}));
    } else if (board.integer("desc_type") == kLevelAndTime) {
        const InfoRanking::DescTime read = InfoRanking::getDescTime(points);
        replaceLabelOnFlag("flag_my_points_2", {read.level, Time::showMin(static_cast<double>(read.time))}, style);
    } else {
        // Counted in the board's own unit, as its rows are: likes, gold.
        createLabelOnFlag("flag_my_points_1", pointsText(board, points), style.with({.noLocal = true}));
    }
}

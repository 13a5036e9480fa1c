/*
 * Lists the ladder as bare rank numbers and looks each entry up in InfoArena when its cell is set
 * up. A cell with an entry is drawn at once; one without waits in a frame task that asks again
 * until draw can run. Taps look the entry up afresh, so no cell or item holds ranking data of its
 * own.
 */
#include "view/arena/frame_arena_ranking.h"

#include "engine/action.h"
#include "model/arena/info_arena.h"
#include "proto/arena.h"
#include "runtime/localization.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "view/arena/arena_show.h"
#include "view/chat/pop_user_info.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr double kRankRow = 106;
constexpr double kRankSpace = 2;
/// A cell without its entry asks again on every this many displayed frames.
constexpr int kAskEveryFrames = 11;
constexpr double kFadeInSeconds = 0.2;
constexpr double kRankSize = 32;
constexpr const char* kWaitTask = "ranking_wait";

}

/// One cell for each rank; a cell whose entry has not come yet stays hidden and asks the model again now and then.
class LIST_arena_ranking final : public ListOf<int> {
public:
    explicit LIST_arena_ranking(const engine::Rect& box)
        : ListOf(
              box,
              {.cell = "cell_arena_ranking", .extent = kRankRow, .topSpace = kRankSpace, .bottomSpace = kRankSpace}) {}

private:
    void onCellInit(UILayout& ui, const Item& rank, int) override {
        if (const InfoArena::RankEntry* entry = InfoArena::getRankingData(rank)) return draw(ui, rank, *entry);
        ui.setVisible(false);
        // Ends a fade still running on this cell, which would otherwise raise the opacity that the
        // next line sets to 0.
        ui.stopAllActions();
        ui.setOpacity(0);
        // The first ask was the one above; the next comes after ten frames are skipped.
        ui.addEnterFrame(kWaitTask, [&ui, rank, frames = 1](double) mutable {
            if (frames++ % kAskEveryFrames != 0) return;
            const InfoArena::RankEntry* entry = InfoArena::getRankingData(rank);
            if (!entry) return;
            ui.removeEnterFrame(kWaitTask);
            draw(ui, rank, *entry);
        });
    }

    // The task holds a reference to the cell and its rank, so it has to end when the cell is taken
    // out.
    void onCellRemove(UILayout& ui, const Item&, int) override { ui.removeEnterFrame(kWaitTask); }

    static void draw(UILayout& ui, int rank, const InfoArena::RankEntry& entry) {
        // A cell set up again with a known entry may still be waiting for its former rank; that
        // task would later draw the wrong player over this one.
        ui.removeEnterFrame(kWaitTask);
        const proto::arenaRank& record = entry.record;
        ui.createLabelOnFlag("flag_name", *record.name, {.noLocal = true});
        ui.createLabelOnFlag("flag_rank", std::to_string(rank),
                             {.size = kRankSize, .color = Style::getRankColor(rank)});
        // realPoints wins over points when the record has it, and the same number feeds both the
        // division and the label.
        const int points = static_cast<int>(record.realPoints.has() ? *record.realPoints : *record.points);
        ArenaShow::showDivision(ui, InfoArena::getDivision(points, InfoArena::getMyArea()));
        ui.replaceLabelOnFlag("flag_points", {points});
        const ArenaShow::Snapshot snapshot = ArenaShow::snapshotOf(entry.snapshot);
        ui.replaceLabelOnFlag("flag_score", {snapshot.score});
        ArenaShow::showHeroSlots(ui, snapshot.heroes);
        ui.setVisible(true);
        ui.stopAllActions();
        // A cell that has waited fades in from 0; one drawn at once starts from the opacity it
        // has.
        ui.runAction(engine::action::fadeTo(kFadeInSeconds, 255, engine::Ease::OutSine));
    }
};

void FRAME_arena_ranking::open(const Ref<Npc>&) {
    InfoArena::startRanking([](const auto&) { PopManager::open(make<FRAME_arena_ranking>()); });
}

void FRAME_arena_ranking::initUI() {
    blockTouches("bg");
    closeButton();
    const std::optional<int> mine = InfoArena::getMyRank();
    if (mine) {
        replaceLabelOnFlag("flag_my_rank", {*mine});
    } else {
        replaceLabelOnFlag("flag_my_rank", {getSrcText("未上榜")});
    }
    ArenaShow::showArea(*this, InfoArena::getMyArea());

    list_ = createListOnFlag<LIST_arena_ranking>("flag_list");
    list_->setTapGroup();
    list_->useHolder();
    list_->addTap([this](const auto& tap) {
        const InfoArena::RankEntry* entry = InfoArena::getRankingData(tap.data);
        // A tap on a cell that is still waiting, or on a record without an id, does nothing.
        if (!entry || !entry->record.id.has()) return;
        POP_user_info::open(list_->toScreen(tap.point), *entry->record.id);
    });
    // The lower bound of 0 keeps a negative amount from turning into a huge vector size. An amount
    // of 3 gives the items 1, 2, 3.
    std::vector<int> ranks(std::max(0, InfoArena::getRankingAmount()));
    std::iota(ranks.begin(), ranks.end(), 1);
    list_->setItems(ranks);
}

/*
 * Two pop-ups fed by the same season check reply, each keeping its own copy for `initUI` to read.
 * One compares the old standing with the present one in two columns; the other shows the division
 * the week was settled on and lists its rewards.
 */
#include "view/arena/frame_arena_season.h"

#include "model/arena/info_arena.h"
#include "model/drop/drop_manager.h"
#include "ui/pop_manager.h"
#include "view/arena/arena_show.h"
#include "view/common/item_lists.h"

namespace {

// The column number is the suffix of every flag it fills, so column 2 writes to "flag_points_2"
// and its siblings.
void showColumn(UILayout& ui, int column, int points, int area) {
    const std::string n = std::to_string(column);
    ArenaShow::showDivision(ui, InfoArena::getDivision(points, area),
                            {"flag_division_" + n, "flag_icon_" + n, "flag_star_" + n});
    ui.replaceLabelOnFlag("flag_points_" + n, {points});
}

}

void FRAME_arena_season::open(const proto::arena_check_season::Reply& data) {
    PopManager::open(make<FRAME_arena_season>(data));
}

void FRAME_arena_season::initUI() {
    blockTouches("bg");
    closeButton("bt_close");
    // The old points are looked up with the reply's own area, since the division depends on both
    // and the player's area may have changed.
    showColumn(*this, 1, static_cast<int>(*data_.points), static_cast<int>(*data_.ranking_level));
    showColumn(*this, 2, InfoArena::selfPoints(), InfoArena::getMyArea());
}

void FRAME_arena_season_reward::open(const proto::arena_check_season::Reply& data) {
    PopManager::open(make<FRAME_arena_season_reward>(data));
}

void FRAME_arena_season_reward::initUI() {
    blockTouches("bg");
    closeButton("bt_close");
    ArenaShow::showDivision(*this,
                            InfoArena::getDivision(static_cast<int>(*data_.week_points), InfoArena::getMyArea()));
    // Without rewards in the reply no list is created and the flag stays bare.
    if (data_.week_rewards.has())
        createListOnFlag<RewardList>("flag_reward")->setItems(DropManager::getRewardInfos(*data_.week_rewards));
}
